#!/usr/bin/env python3
"""Checks that the architecture page names every source file's role.

A source file is a .h, .cpp or .qrc file or a man page (.1) under src/. The
page names it when, anywhere between backticks, it gives
  - its file name (`trelvane.qrc`, `DialogUnits.h`);
  - its path from src/, or a path that ends in it (`cli/main.cpp`,
    `src/ui/main.cpp`, `ui/TrelvaneApp.*`);
  - for a C++ file, its class name (`RunSummary`, `RunSummary.*`), and a
    header and its .cpp count as one: naming either names both.
A name that files in several folders share (main.cpp) counts only in a path.
A path of a source file between backticks that leads to no file under src/
is listed too, so that the page follows files that move.

  check_architecture.py ARCHITECTURE.md SRC_DIR
      lists what is missing and exits 1; exits 0 when the page names all
"""
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".cpp", ".qrc", ".1")
CLASS_SUFFIXES = (".h", ".cpp")  # named after their class
SPAN = re.compile(r"`([^`\n]+)`")
TOKEN = re.compile(r"[A-Za-z0-9_./*+-]+")


def source_files(src_root):
    """Paths from src_root, with "/" between folders, sorted."""
    found = []
    for folder, _, names in os.walk(src_root):
        for name in names:
            if name.endswith(SOURCE_SUFFIXES):
                path = os.path.relpath(os.path.join(folder, name), src_root)
                found.append(path.replace(os.sep, "/"))
    return sorted(found)


def given_tokens(page_text):
    """Every name or path the page gives between backticks; paths from src/."""
    found = set()
    for span in SPAN.findall(page_text):
        for token in TOKEN.findall(span):
            token = token.rstrip(".")
            found.add(token[len("src/") :] if token.startswith("src/") else token)
    return found


def split(path):
    folder, _, name = path.rpartition("/")
    return folder, name, name.rsplit(".", 1)[0]


def names_of(path):
    """(the bare names, the paths) that name a file."""
    folder, name, stem = split(path)
    bare = {name}
    if name.endswith(CLASS_SUFFIXES):
        bare |= {stem, stem + ".*"} | {stem + s for s in CLASS_SUFFIXES}
    prefix = folder + "/" if folder else ""
    return bare, {prefix + n for n in bare}


def missing_files(page_text, src_root):
    """The source files (paths from src/) the page does not name."""
    files = source_files(src_root)
    given = given_tokens(page_text)
    given_paths = [t for t in given if "/" in t]
    folders_of = {}  # bare name: the folders where it names a file
    for path in files:
        for n in names_of(path)[0]:
            folders_of.setdefault(n, set()).add(split(path)[0])
    missing = []
    for path in files:
        bare, paths = names_of(path)
        by_name = any(n in given and len(folders_of[n]) == 1 for n in bare)
        by_path = any(t == p or p.endswith("/" + t) for t in given_paths for p in paths)
        if not (by_name or by_path):
            missing.append(path)
    return missing


def stale_paths(page_text, src_root):
    """Paths of source files the page gives that lead to no file under src/."""
    files = source_files(src_root)
    top_folders = {p.split("/")[0] for p in files if "/" in p}
    known = set()
    for path in files:
        for p in names_of(path)[1]:
            parts = p.split("/")
            known.update("/".join(parts[i:]) for i in range(len(parts) - 1))
    return sorted(
        t
        for t in given_tokens(page_text)
        if "/" in t
        and t.split("/")[0] in top_folders
        and t.endswith(SOURCE_SUFFIXES + (".*",))
        and t not in known
    )


def suggestion(path, src_root):
    """What to write between backticks for a missing file."""
    folder, name, stem = split(path)
    if not name.endswith(CLASS_SUFFIXES):
        return name
    elsewhere = [p for p in source_files(src_root) if split(p)[2] == stem and split(p)[0] != folder]
    return f"{folder}/{name}" if elsewhere else stem


def main(argv):
    if len(argv) != 3:
        print("usage: check_architecture.py ARCHITECTURE.md SRC_DIR", file=sys.stderr)
        return 2
    page, src_root = argv[1], argv[2]
    with open(page, encoding="utf-8") as f:
        text = f.read()
    missing = missing_files(text, src_root)
    stale = stale_paths(text, src_root)
    if missing:
        print(
            f"{page} does not name these source files. Add each one's role to the page,"
            " with the name shown here between backticks, as a line in its folder's list"
            ' under "The other files, one line each" (a new folder gets a list of its own):'
        )
        for path in missing:
            print(f"  src/{path}: `{suggestion(path, src_root)}`")
    if stale:
        print(f"{page} gives these paths, which lead to no file under src/; correct them:")
        for token in stale:
            print(f"  `{token}`")
    return 1 if missing or stale else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

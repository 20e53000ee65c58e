#!/usr/bin/env python3
"""Runs every command a documentation page shows with its output, and
compares what the program prints with what the page shows.

A shown command lives in a fenced block marked `console`: each line that
starts with "$ " is a command (a line ending in a backslash continues it),
and the lines after it, up to the next command or the end of the block, are
what it prints, standard output and standard error together. Trailing spaces
and tabs at the ends of lines are not compared, since editors strip them.

Each block runs in a fresh temporary folder holding a copy of samples/ and
build/trelvane-cli (the program under test, with the bat call presets beside
it as in the build folder), with that program's folder first
on PATH, so a page may show `build/trelvane-cli ...` as after scripts/run or
`trelvane-cli ...` as after an install, both from the repository's top.

  check_doc_commands.py TRELVANE_CLI SAMPLES_DIR PAGE.md...
  check_doc_commands.py --update TRELVANE_CLI SAMPLES_DIR PAGE.md...
      writes what the program prints into the pages instead of comparing
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

FENCE = re.compile(r"^(\s*)```(\S*)\s*$")


def blocks(lines):
    """(first line index, end line index) of each console block's body."""
    found = []
    i = 0
    while i < len(lines):
        m = FENCE.match(lines[i])
        if not m:
            i += 1
            continue
        j = i + 1
        while j < len(lines) and not FENCE.match(lines[j]):
            j += 1
        if m.group(2) == "console":
            found.append((i + 1, j))
        i = j + 1
    return found


def commands(body):
    """[(command text, [shown output lines])] of one block body."""
    result = []
    i = 0
    while i < len(body):
        line = body[i]
        if not line.startswith("$ "):
            raise ValueError(f"output before any command: {line!r}")
        command = line[2:]
        # bash itself joins a line ending in a backslash with the next.
        while body[i].endswith("\\") and i + 1 < len(body):
            i += 1
            command += "\n" + body[i]
        i += 1
        output = []
        while i < len(body) and not body[i].startswith("$ "):
            output.append(body[i])
            i += 1
        result.append((command, output))
    return result


def run_block(cli, samples, cmds):
    with tempfile.TemporaryDirectory(prefix="trelvane-doc-") as top:
        shutil.copytree(samples, os.path.join(top, "samples"))
        os.mkdir(os.path.join(top, "build"))
        shutil.copy2(cli, os.path.join(top, "build", "trelvane-cli"))
        # The presets beside the program, as in the build folder.
        presets = os.path.join(os.path.dirname(cli), "presets")
        if os.path.isdir(presets):
            shutil.copytree(presets, os.path.join(top, "build", "presets"))
        env = dict(os.environ)
        env["PATH"] = os.path.join(top, "build") + os.pathsep + env.get("PATH", "")
        env["LC_ALL"] = "C"
        printed = []
        for command, _ in cmds:
            done = subprocess.run(["bash", "-c", command], cwd=top, env=env,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
            text = done.stdout.decode("utf-8", "replace").replace("\r\n", "\n")
            if text.endswith("\n"):
                text = text[:-1]
            printed.append(text.split("\n") if text else [])
        return printed


def strip(lines):
    return [line.rstrip(" \t") for line in lines]


def main(argv):
    update = False
    if argv and argv[0] == "--update":
        update = True
        argv = argv[1:]
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    cli, samples, pages = os.path.abspath(argv[0]), os.path.abspath(argv[1]), argv[2:]
    failures = 0
    for page in pages:
        with open(page, encoding="utf-8") as f:
            lines = f.read().split("\n")
        found = blocks(lines)
        if not found:
            print(f"{page}: no console block to check", file=sys.stderr)
            failures += 1
            continue
        # From the last block back, so an update keeps earlier line numbers.
        for start, end in reversed(found):
            cmds = commands(lines[start:end])
            printed = run_block(cli, samples, cmds)
            for (command, shown), got in zip(cmds, printed):
                if strip(shown) != strip(got) and not update:
                    failures += 1
                    print(f"{page}:{start + 1}: `{command}` printed something else.\n"
                          f"--- shown\n" + "\n".join(shown) + "\n--- printed\n" + "\n".join(got),
                          file=sys.stderr)
            if update:
                body = []
                i = start
                for (command, shown), got in zip(cmds, printed):
                    # The command's lines as written, then what it printed.
                    count = command.count("\n") + 1
                    body.extend(lines[i:i + count])
                    i += count + len(shown)
                    body.extend(strip(got))
                lines[start:end] = body
        if update:
            with open(page, "w", encoding="utf-8") as f:
                f.write("\n".join(lines))
        else:
            print(f"{page}: {len(found)} blocks checked")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

#!/usr/bin/env python3
"""The architecture check on a small tree of its own: which files it takes
as named, which it lists, and which paths it calls stale."""
import os
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_architecture  # noqa: E402

FILES = [
    "a/Named.h", "a/Named.cpp",  # by class name
    "a/ByHeader.h", "a/ByHeader.cpp",  # by the header's path: the .cpp goes with it
    "a/Unnamed.cpp",
    "b/main.cpp", "c/main.cpp",  # a shared name counts only in a path
    "d/res.qrc",  # not a class: only its file name counts
    "d/tool.1",
    "e/deep/Inner.h",  # by the end of its path
]
PAGE = """
`Named` and `a/ByHeader.h`; `main.cpp` alone names neither main;
`src/b/main.cpp`, the program `res`, the man page `tool.1`, `deep/Inner.h`.
Stale: `a/Gone.h`, `src/c/Moved.*`; not ours: `tests/a/Fake.h`, `Gone.h`.
"""


class CheckArchitecture(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        for path in FILES:
            full = os.path.join(self.folder.name, *path.split("/"))
            os.makedirs(os.path.dirname(full), exist_ok=True)
            open(full, "w").close()

    def tearDown(self):
        self.folder.cleanup()

    def test_lists_exactly_the_files_the_page_does_not_name(self):
        self.assertEqual(
            check_architecture.missing_files(PAGE, self.folder.name),
            ["a/Unnamed.cpp", "c/main.cpp", "d/res.qrc"],
        )

    def test_lists_paths_that_lead_to_no_file(self):
        self.assertEqual(
            check_architecture.stale_paths(PAGE, self.folder.name), ["a/Gone.h", "c/Moved.*"]
        )

    def test_suggests_a_path_only_where_the_name_is_shared(self):
        self.assertEqual(
            [check_architecture.suggestion(p, self.folder.name)
             for p in ["a/Unnamed.cpp", "c/main.cpp", "d/res.qrc"]],
            ["Unnamed", "c/main.cpp", "res.qrc"],
        )


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env python3
"""`trelvane-cli run --quiet` shows no progress, even where progress is shown:
standard error a terminal and a run long enough (a year-long survey) for the
progress line to appear. Without --quiet the same run shows it, so the check
means something.

usage: check_quiet.py TRELVANE_CLI MAKE_YEAR_SURVEY
"""

import os
import pty
import subprocess
import sys
import tempfile


def run_on_terminal(cli, folder, options):
    """Exit status and everything the run wrote to its terminal."""
    controller, terminal = pty.openpty()
    process = subprocess.Popen([cli, "run"] + options + ["year_activity.txt"], cwd=folder,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=terminal)
    os.close(terminal)
    shown = b""
    while True:
        try:
            chunk = os.read(controller, 4096)
        except OSError:  # the terminal closes with the process
            break
        if not chunk:
            break
        shown += chunk
    os.close(controller)
    return process.wait(), shown


def main():
    cli, make_survey = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([make_survey, folder], check=True)
        status, shown = run_on_terminal(cli, folder, [])
        if status != 0 or b"trelvane-cli: " not in shown or b"%" not in shown:
            print(f"without --quiet: status {status}, no progress shown: {shown[:200]!r}")
            return 1
        status, shown = run_on_terminal(cli, folder, ["--quiet"])
        if status != 0 or shown != b"":
            print(f"with --quiet: status {status}, shown {shown[:200]!r}")
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

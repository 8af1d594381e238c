#!/usr/bin/env python3
"""Usage: setup_fault_test.py PROGRAM STEP EXPECTED [ARGS...]

Runs a benchmark program with --fail STEP and checks that exactly the benchmarks whose names
match the regular expression EXPECTED end with a set-up error instead of timing anything, that
the others still run, and that the program exits with 1."""

import json
import re
import subprocess
import sys


def main():
    program, step, expected, *extra = sys.argv[1:]
    done = subprocess.run([program, "--fail", step, "--benchmark_format=json", *extra],
                          stdout=subprocess.PIPE, text=True)
    benchmarks = json.loads(done.stdout)["benchmarks"]
    wrong = []
    for b in benchmarks:
        should_fail = re.search(expected, b["name"]) is not None
        failed = b.get("error_occurred", False)
        if should_fail and not (failed and b["error_message"].startswith("set-up:")):
            wrong.append(f"{b['name']} ran though its set-up failed")
        elif not should_fail and failed:
            wrong.append(f"{b['name']} failed: {b['error_message']}")
    if not any(re.search(expected, b["name"]) for b in benchmarks):
        wrong.append(f"no benchmark matches {expected}")
    if done.returncode != 1:
        wrong.append(f"exit code {done.returncode}, not 1")
    for w in wrong:
        print(f"FAIL {w}")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())

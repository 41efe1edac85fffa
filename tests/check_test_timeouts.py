"""Every test of the build has a timeout above 0, none longer than a hung test may
hold a CI run, and every test that runs the game has room above the bound of
one run of it, so that the test reports the hung run before ctest ends it.
Reads ctest's listing of the build's tests.

Usage: check_test_timeouts.py CTEST BUILD_FOLDER MOST PROGRAM_BOUND
  MOST           the longest timeout allowed, in seconds
  PROGRAM_BOUND  the seconds a test gives one run of the game
"""

import json
import os
import subprocess
import sys

# What runs the game: the application tests' program and the tools.
GAME_RUNNERS = ("test_app", "heavy_storage.py", "idle_cpu.py")


def problems(tests, most, bound):
    """The tests' faults, one line each."""
    found = []
    for test in tests:
        name = test["name"]
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        timeout = properties.get("TIMEOUT")
        if timeout is None:
            found.append("%s: no timeout" % name)
            continue
        if timeout <= 0:
            # ctest runs a test with a timeout of 0 or below without a limit.
            found.append("%s: a timeout of %s s, which sets no limit" % (name, timeout))
            continue
        if timeout > most:
            found.append("%s: a timeout of %d s, over %d" % (name, timeout, most))
        runs_game = any(os.path.basename(word) in GAME_RUNNERS for word in test.get("command", []))
        if runs_game and timeout <= bound:
            found.append("%s: a timeout of %d s, not above a run's bound of %d" % (name, timeout, bound))
    return found


def main():
    ctest, folder, most, bound = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    listing = subprocess.run([ctest, "--show-only=json-v1"], cwd=folder, capture_output=True, text=True,
                             check=True, timeout=120)
    tests = json.loads(listing.stdout)["tests"]
    if not tests:
        print("ctest lists no tests in " + folder)
        return 1
    found = problems(tests, most, bound)
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())

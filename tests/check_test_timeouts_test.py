"""check_test_timeouts.py finds every test that could hold a CI run: one
without a limit, one over the longest, one that runs the game without room
above a run's bound."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_test_timeouts  # noqa: E402

MOST = 900
BOUND = 300


def listed(name, timeout=None, command=("test_store",)):
    properties = [] if timeout is None else [{"name": "TIMEOUT", "value": timeout}]
    return {"name": name, "command": list(command), "properties": properties}


class TimeoutCheckTest(unittest.TestCase):
    def test_each_fault_is_named_and_sound_tests_pass(self):
        game = ("/build/tests/test_app", "--gtest_filter=Shop.*")
        rows = [
            (listed("Fine", 60), None),
            (listed("FineGame", 345, game), None),
            (listed("AtTheMost", MOST), None),
            (listed("NoTimeout"), "NoTimeout: no timeout"),
            # ctest takes 0 and below as no limit at all.
            (listed("Zero", 0), "Zero: a timeout of 0 s, which sets no limit"),
            (listed("Negative", -5), "Negative: a timeout of -5 s, which sets no limit"),
            (listed("Long", MOST + 1), "Long: a timeout of 901 s, over 900"),
            (listed("GameAtTheBound", BOUND, game), "GameAtTheBound: a timeout of 300 s, not above a run's bound of 300"),
            (listed("ToolRunsTheGame", 200, ("python3", "/src/tools/idle_cpu.py")),
             "ToolRunsTheGame: a timeout of 200 s, not above a run's bound of 300"),
        ]
        for test, expected in rows:
            with self.subTest(test["name"]):
                found = check_test_timeouts.problems([test], MOST, BOUND)
                self.assertEqual(found, [] if expected is None else [expected])


if __name__ == "__main__":
    unittest.main()

#!/usr/bin/env bash
# The headless player on the game's own levels: every level with twenty seeds,
# each played until won (or lost), with the time used and the money of each.
# Usage: tools/play_levels.sh   (uses build/test, as tools/test.sh builds it)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${GAME_BUILD_DIR:-$root/build/test}
cmake --build "$build" --target test_gamefield
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy GAME_FIELD_FULL_RUN=1
exec "$build/tests/test_gamefield" --gtest_filter='GameFieldDataTest.FullRunOfEveryLevelWithTwentySeeds:GameFieldMemoryTest.*'

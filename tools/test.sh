#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless.
# Extra arguments go to ctest (for example -L storage).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
setup=(--tests)
[[ "${CXX:-}" == clang* ]] && setup+=(--clang)
"$root/tools/setup.sh" "${setup[@]}"
build=${GAME_BUILD_DIR:-$root/build/test}
"$root/tools/build.sh" "$build" RelWithDebInfo ${GAME_CMAKE_OPTIONS:-}
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" "$@"

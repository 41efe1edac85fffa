#!/usr/bin/env bash
# Installs what is missing, builds the game (Release) and starts it on data/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
"$root/tools/build.sh" "$root/build/release" Release -DGAME_BUILD_TESTS=OFF -DGAME_BUILD_BENCHMARKS=OFF
cd "$root/data"
exec "$root/build/release/src/aquarium" "$@"

#!/usr/bin/env bash
# Configures and builds the project. Usage: tools/build.sh BUILD_DIR BUILD_TYPE [cmake options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1 type=$2
shift 2
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
if [[ -f "$dir/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
else
  cmake -S "$root" -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE="$type" "$@"
fi
cmake --build "$dir" --parallel "$(nproc)"

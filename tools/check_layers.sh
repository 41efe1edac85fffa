#!/usr/bin/env bash
# Fails when a module includes a header of a module above it. Layers, from
# the bottom: platform Utilites xml storage render controls widgets app
# gamefield aquarium shop scenes. The program's entry (src/app/main.cpp) is
# no part of its folder's module: the program links every module, and the
# entry registers the classes of the modules above the shell.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
layers=(platform Utilites xml storage render controls widgets app gamefield aquarium shop scenes)
status=0
for ((i = 0; i < ${#layers[@]}; ++i)); do
  module=${layers[i]}
  [[ -d "$root/src/$module" ]] || continue
  higher=$(IFS='|'; echo "${layers[*]:i+1}")
  [[ -n "$higher" ]] || continue
  hits=$(grep -rnE "#include[[:space:]]*\"($higher)/" "$root/src/$module" | grep -v "^$root/src/app/main.cpp:" || true)
  if [[ -n "$hits" ]]; then
    echo "src/$module reaches a higher module:"
    echo "$hits"
    status=1
  fi
done
exit $status

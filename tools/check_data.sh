#!/usr/bin/env bash
# Checks that tools/make_data.py rebuilds the committed data byte for byte:
# two runs into fresh folders, each file compared with the other run and with
# the repository's copy. Exits 77 (skipped) when the generator's packages are
# missing (tools/setup.sh --data installs them).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if ! /usr/bin/python3 -c 'import PIL' 2>/dev/null || [[ ! -d /usr/share/fonts/truetype/dejavu ]]; then
  echo "skipped: the data generator needs tools/setup.sh --data"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The two runs share nothing but the sources: they go side by side.
/usr/bin/python3 "$root/tools/make_data.py" "$work/first" >/dev/null &
first=$!
second=0
/usr/bin/python3 "$root/tools/make_data.py" "$work/second" >/dev/null || second=$?
wait "$first"
[[ $second -eq 0 ]] || exit "$second"
status=0
count=0
while IFS= read -r -d '' file; do
  relative=${file#"$work/first/"}
  count=$((count + 1))
  if ! cmp -s "$file" "$work/second/$relative"; then
    echo "differs between two runs: $relative"
    status=1
  fi
  if ! cmp -s "$file" "$root/$relative"; then
    echo "differs from the committed file: $relative"
    status=1
  fi
done < <(find "$work/first" -type f -print0)
if [[ $status -eq 0 ]]; then
  echo "$count generated files identical in both runs and in the repository"
fi
exit $status

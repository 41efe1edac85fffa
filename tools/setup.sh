#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test.
# Usage: tools/setup.sh [--tests] [--data] [--clang]
#   --tests  also prepares what only the test suite needs (a German locale
#            for the number-format tests; an X server without a screen,
#            Xvfb, for drawing in another program's window, which SDL's
#            offscreen driver cannot host).
#   --clang  also installs Clang and its sanitizer runtimes, for the
#            sanitizer build with Clang (CC=clang CXX=clang++).
#   --data   also installs what tools/make_data.py needs to redraw the game's
#            data (Pillow for Debian's python3 and the DejaVu glyphs). Building,
#            playing and testing never need them: the data is committed.
set -euo pipefail

packages=(
  cmake ninja-build ccache g++ pkg-config
  liblua5.2-dev libluabind-dev libboost-dev
  libpng-dev libjpeg62-turbo-dev zlib1g-dev libminizip-dev
  libtinyxml-dev
  libsdl2-dev libsdl2-mixer-dev libx11-dev
  libgl1-mesa-dev libgl1-mesa-dri libegl-mesa0
  libgtest-dev libgmock-dev libbenchmark-dev
)
want_tests=0
want_data=0
want_clang=0
for arg in "$@"; do
  case "$arg" in
    --tests) want_tests=1 ;;
    --data) want_data=1 ;;
    --clang) want_clang=1 ;;
    *) echo "usage: $0 [--tests] [--data] [--clang]" >&2; exit 2 ;;
  esac
done
(( want_tests )) && packages+=(locales xvfb)
(( want_data )) && packages+=(python3-pil fonts-dejavu-core)
(( want_clang )) && packages+=(clang libclang-rt-dev)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if (( ${#missing[@]} )); then
  if [[ $(id -u) -ne 0 ]]; then
    echo "Missing packages. Run as root:" >&2
    echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi

if (( want_tests )) && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  if [[ $(id -u) -eq 0 ]]; then
    sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' >> /etc/locale.gen
    locale-gen >/dev/null
  else
    echo "note: de_DE.UTF-8 is not installed; the locale tests will be skipped" >&2
  fi
fi

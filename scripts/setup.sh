#!/usr/bin/env bash
# Installs the Debian packages still missing: ./scripts/setup.sh play for what building and
# playing need, ./scripts/setup.sh test (the default) for that and what the tests need too.
set -euo pipefail

play_packages=(
  build-essential cmake pkg-config
  libsdl2-dev libpng-dev zlib1g-dev
  unifont
)
test_packages=(
  libgtest-dev
  xvfb xdotool x11-xserver-utils x11-utils imagemagick python3-xlib
  python3 time clang libclang-rt-dev
)

case "${1:-test}" in
  play) packages=("${play_packages[@]}") ;;
  test) packages=("${play_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: scripts/setup.sh [play | test]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "setup: not root and no sudo: as root, run apt-get install ${missing[*]}" >&2
    exit 1
  fi
  sudo=(sudo)
fi
echo "setup: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

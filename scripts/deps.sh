#!/usr/bin/env bash
# Installs the Debian packages the program needs, only those missing:
#   scripts/deps.sh run    to build and run the program
#   scripts/deps.sh test   also what the tests need (Xvfb, weston, xdotool, xclip, ...)
#   scripts/deps.sh bench  also what the benchmarks need (Xvfb, X damage headers, ...)
set -euo pipefail

build=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-svg-dev qt6-multimedia-dev qt6-qpa-plugins libgl-dev
       fonts-dejavu-core)
test=(xvfb xauth xdotool xclip imagemagick x11-utils e2fsprogs desktop-file-utils appstream dpkg-dev
      pulseaudio pulseaudio-utils sox qt6-gtk-platformtheme weston qt6-wayland)
bench=(libx11-dev libxdamage-dev xvfb python3 util-linux)

want=("${build[@]}")
case "${1:-run}" in
  run) ;;
  test) want+=("${test[@]}") ;;
  bench) want+=("${bench[@]}") ;;
  *) echo "usage: scripts/deps.sh [run|test|bench]" >&2; exit 2 ;;
esac

missing=()
for pkg in "${want[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

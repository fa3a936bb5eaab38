#!/usr/bin/env bash
# Installs the Debian packages the program needs, only those missing:
#   scripts/deps.sh run    to build and run the program
#   scripts/deps.sh test   also what the tests need (Xvfb, xdotool, xclip, ...)
set -euo pipefail

build=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-svg-dev qt6-multimedia-dev qt6-qpa-plugins libgl-dev
       fonts-dejavu-core)
test=(xvfb xauth xdotool xclip imagemagick x11-utils e2fsprogs desktop-file-utils appstream dpkg-dev
      pulseaudio pulseaudio-utils sox qt6-gtk-platformtheme)

want=("${build[@]}")
[ "${1:-run}" = test ] && want+=("${test[@]}")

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

#!/usr/bin/env bash
# Installs the Debian packages the program needs, only those missing:
#   scripts/deps.sh run    to build and run the program
#   scripts/deps.sh test   also what the tests need (Xvfb, weston, xdotool, xclip, valgrind,
#                          clang and libFuzzer, clang-format, ..., and the W3C Nu Html Checker,
#                          parse5, Lighthouse, open-graph-scraper and robots-parser from npm into build/tools/)
#   scripts/deps.sh bench  also what the benchmarks need (Xvfb, X damage headers, ...)
set -euo pipefail

build=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-svg-dev qt6-multimedia-dev qt6-qpa-plugins libgl-dev
       fonts-dejavu-core libgumbo-dev libcsv-dev python3 help2man libharfbuzz-dev fonts-liberation2
       libabsl-dev)
test=(xvfb xauth xdotool xclip imagemagick x11-utils e2fsprogs desktop-file-utils appstream dpkg-dev
      pulseaudio pulseaudio-utils sox qt6-gtk-platformtheme weston qt6-wayland python3 python3-html5lib gir1.2-atspi-2.0 dbus-x11
      default-jre-headless chromium lintian groff-base libreoffice-calc-nogui valgrind libtsan2 clang
      libclang-rt-14-dev clang-format-14 libxml2-utils ruby-html-proofer)
bench=(libx11-dev libxdamage-dev xvfb python3 util-linux time)

want=("${build[@]}")
case "${1:-run}" in
  run) ;;
  test) want+=("${test[@]}") ;;
  bench) want+=("${bench[@]}") ;;
  *) echo "usage: scripts/deps.sh [run|test|bench]" >&2; exit 2 ;;
esac
# npm from Debian only where the machine has no npm of its own (a Node.js
# from elsewhere brings its own, which Debian's would conflict with).
[ "${1:-run}" = test ] && ! command -v npm >/dev/null && want+=(npm)

missing=()
for pkg in "${want[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The W3C Nu Html Checker, for the page tests: a Java program from npm, kept
# in the build folder, not in the repository.
vnu_version=26.10.12
tools=$(cd "$(dirname "$0")/.." && pwd)/build/tools
if [ "${1:-run}" = test ] && [ ! -f "$tools/node_modules/vnu-jar/build/dist/vnu.jar" ]; then
  echo "Installing: vnu-jar $vnu_version (npm) into $tools"
  mkdir -p "$tools"
  npm install --prefix "$tools" --no-audit --no-fund --loglevel=error "vnu-jar@$vnu_version" >/dev/null
fi
# parse5, a parser that follows today's HTML standard, for the same tests.
parse5_version=8.1.1
if [ "${1:-run}" = test ] &&
   ! grep -qs "\"version\": \"$parse5_version\"" "$tools/node_modules/parse5/package.json"; then
  echo "Installing: parse5 $parse5_version (npm) into $tools"
  mkdir -p "$tools"
  npm install --prefix "$tools" --no-audit --no-fund --loglevel=error "parse5@$parse5_version" >/dev/null
fi
# Lighthouse and open-graph-scraper, the search and sharing clients the
# clients tests read the pages with (Lighthouse drives Debian's chromium), and
# robots-parser, the robots.txt parser Lighthouse uses, which the robots.txt
# clients test holds the program's answers to.
# open-graph-scraper stays before 6.13, which refuses to fetch from 127.0.0.1.
for tool in lighthouse@12.2.3 open-graph-scraper@6.12.0 robots-parser@3.0.1; do
  if [ "${1:-run}" = test ] &&
     ! grep -qs "\"version\": \"${tool##*@}\"" "$tools/node_modules/${tool%@*}/package.json"; then
    echo "Installing: ${tool%@*} ${tool##*@} (npm) into $tools"
    mkdir -p "$tools"
    npm install --prefix "$tools" --no-audit --no-fund --loglevel=error "$tool" >/dev/null
  fi
done

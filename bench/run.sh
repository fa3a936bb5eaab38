#!/usr/bin/env bash
# Installs what the benchmarks need (only what is missing, with apt-get, via
# sudo when not root), builds them with the program in Release into
# build-bench/, runs them and prints the table. A few minutes in all.
#   bench/run.sh            the full run
#   bench/run.sh --quick    one or three runs each, to try the script out
set -euo pipefail
cd "$(dirname "$0")/.."

need=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-svg-dev qt6-multimedia-dev qt6-qpa-plugins libgl-dev
      fonts-dejavu-core libx11-dev libxdamage-dev xvfb python3 util-linux)
missing=()
for pkg in "${need[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Built on its own from bench/, which brings in the program without its tests.
if [ ! -f build-bench/build.ninja ]; then
  cmake -S bench -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build build-bench --parallel "$(nproc)" >/dev/null

exec python3 bench/run.py build-bench "$@"

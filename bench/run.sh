#!/usr/bin/env bash
# Installs what the benchmarks need (only what is missing, through
# scripts/deps.sh), builds them with the program in Release into
# build-bench/, runs them and prints the table. A few minutes in all.
#   bench/run.sh            the full run
#   bench/run.sh --quick    one or three runs each, to try the script out
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh bench >&2

# Built on its own from bench/, which brings in the program without its tests.
if [ ! -f build-bench/build.ninja ]; then
  cmake -S bench -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build build-bench --parallel "$(nproc)" >/dev/null

exec python3 bench/run.py build-bench "$@"

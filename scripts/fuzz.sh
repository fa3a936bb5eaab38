#!/usr/bin/env bash
# The fuzz targets (tests/fuzz/targets.txt), built with clang and libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer into build-fuzz/:
#   scripts/fuzz.sh TARGET [SECONDS]   runs one target from its kept corpus
#                                      (default 60 s); what it finds new goes
#                                      to build-fuzz/scratch/TARGET/
#   scripts/fuzz.sh --check [SECONDS]  every target over its kept corpus, then
#                                      each for its share of SECONDS (default
#                                      60), on inputs up to 64 KiB (deeply
#                                      nested pages); what scripts/test.sh runs
# An input that fails is written into the target's corpus folder
# (tests/fuzz/corpus/TARGET/crash-..., leak-..., timeout-...) and stays there:
# commit it with the fix.
set -euo pipefail
cd "$(dirname "$0")/.."
fuzz=tests/fuzz

usage() {
  echo "usage: scripts/fuzz.sh TARGET [SECONDS] | --check [SECONDS]" >&2
  exit 2
}

# name and dictionary of each target
targets=()
declare -A dictionary
while read -r name dict _; do
  [ -z "$name" ] || [[ $name == \#* ]] && continue
  targets+=("$name")
  dictionary[$name]=$dict
done <"$fuzz/targets.txt"

build() {
  CXX=clang++ scripts/build.sh build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DLARKSPIRE_FUZZ=ON \
    -DLARKSPIRE_BUILD_TESTS=OFF -DLARKSPIRE_BUILD_BENCH=OFF -- larkspire_fuzz
  # A fuzz run counts only if the project's code in it is instrumented: the
  # page core's library must carry the sanitizer and the coverage hooks.
  # (grep reads all of nm's output: with -q it would stop early, and pipefail
  # would take nm's broken pipe for a missing symbol.)
  local symbols
  symbols=$(nm build-fuzz/liblarkspire_pages.a 2>/dev/null || true)
  if ! grep -qx 'LARKSPIRE_FUZZ:BOOL=ON' build-fuzz/CMakeCache.txt ||
     ! grep '__asan_' <<<"$symbols" >/dev/null || ! grep '__sanitizer_cov_8bit_counters_init' <<<"$symbols" >/dev/null; then
    echo "build-fuzz/ is not built for fuzzing" >&2
    exit 1
  fi
}

# The parser's own leaks (it is not the project's to fix) are suppressed by
# its function names; nothing of the project's own code is.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=suppressions=$PWD/$fuzz/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# run TARGET [libFuzzer options...]
run() {
  local name=$1
  shift
  local options=(-timeout=10 -rss_limit_mb=2048 -artifact_prefix="$fuzz/corpus/$name/")
  [ "${dictionary[$name]}" = - ] || options+=(-dict="$fuzz/${dictionary[$name]}")
  "build-fuzz/tests/fuzz/fuzz_$name" "${options[@]}" "$@"
}

# explore TARGET SECONDS [libFuzzer options...]: new inputs into the scratch
# folder, the kept corpus read only
explore() {
  local name=$1 seconds=$2 scratch=build-fuzz/scratch/$1
  shift 2
  mkdir -p "$scratch"
  run "$name" -max_total_time="$seconds" -print_final_stats=1 "$@" "$scratch" "$fuzz/corpus/$name"
}

# quietly NAME WHAT COMMAND...: the command's summary lines, and all of its
# output when it fails
quietly() {
  local name=$1 what=$2
  shift 2
  local log
  log=$(mktemp)
  if "$@" >"$log" 2>&1; then
    grep -E '^(#[0-9]+ *(INITED|DONE)|stat::number_of_executed_units|Done [0-9]+ runs)' "$log" || true
    rm -f "$log"
    return 0
  fi
  tail -60 "$log"
  rm -f "$log"
  echo "fuzz_$name failed $what: the input is kept in $fuzz/corpus/$name/"
  return 1
}

case "${1:-}" in
  --check)
    seconds=${2:-60}
    build
    status=0
    for name in "${targets[@]}"; do
      echo "== fuzz_$name: the kept corpus"
      quietly "$name" "on its kept corpus" run "$name" -runs=0 "$fuzz/corpus/$name" || status=1
    done
    share=$((seconds / ${#targets[@]}))
    for name in "${targets[@]}"; do
      echo "== fuzz_$name: $share s"
      quietly "$name" "in its $share s" explore "$name" "$share" -max_len=65536 || status=1
    done
    exit $status
    ;;
  -* | '') usage ;;
  *)
    name=$1
    [ -n "${dictionary[$name]+set}" ] || { echo "no fuzz target $name (tests/fuzz/targets.txt)" >&2; exit 2; }
    build
    explore "$name" "${2:-60}"
    ;;
esac

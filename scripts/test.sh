#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds (warnings are
# errors), and runs every test: the unit and window tests offscreen (the page
# core's bounds under valgrind among them), the same again built with
# AddressSanitizer and UndefinedBehaviorSanitizer, the site tests built with
# ThreadSanitizer, the fuzz targets over their kept inputs and for a minute,
# then the real-window tests under a private Xvfb.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test || exit 1

runtime=$(mktemp -d)
export XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=offscreen
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  pulseaudio --kill >/dev/null 2>&1
  rm -rf "$runtime"
}
trap cleanup EXIT
status=0

echo "== Formatting (scripts/format.sh --check)"
scripts/format.sh --check || status=1

scripts/build.sh build || exit 1
scripts/build.sh build-asan -DLARKSPIRE_SANITIZE=ON -DLARKSPIRE_BUILD_BENCH=OFF || exit 1
# The sanitizer pass counts only if its build really is one. (grep reads all
# of nm's output: with -q it would stop early, and pipefail would take nm's
# broken pipe for a missing symbol.)
if ! grep -qx 'LARKSPIRE_SANITIZE:BOOL=ON' build-asan/CMakeCache.txt ||
   ! nm build-asan/tests/tst_metatags 2>/dev/null | grep '__asan_init' >/dev/null; then
  echo "build-asan/ is not built with AddressSanitizer"
  exit 1
fi
# The site layer's threads, with only what its tests need.
scripts/build.sh build-tsan -DLARKSPIRE_TSAN=ON -DLARKSPIRE_BUILD_BENCH=OFF -- tst_siteinsert || exit 1
if ! grep -qx 'LARKSPIRE_TSAN:BOOL=ON' build-tsan/CMakeCache.txt ||
   ! nm build-tsan/tests/tst_siteinsert 2>/dev/null | grep '__tsan_init' >/dev/null; then
  echo "build-tsan/ is not built with ThreadSanitizer"
  exit 1
fi

passed=0 failed=0
run_ctest() {
  local log
  log=$(mktemp)
  ctest --output-on-failure --no-tests=error "$@" 2>&1 | tee "$log"
  local rc=${PIPESTATUS[0]}
  local line
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -1)
  if [ -n "$line" ]; then
    local total fails
    fails=$(sed -E 's/.*tests passed, ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$line")
    total=$(sed -E 's/.*tests passed, ([0-9]+) tests failed out of ([0-9]+).*/\2/' <<<"$line")
    passed=$((passed + total - fails))
    failed=$((failed + fails))
  fi
  [ "$rc" -eq 0 ] || status=1
  rm -f "$log"
}

echo "== Unit and window tests (offscreen)"
run_ctest --test-dir build -LE realwindow

echo "== The same under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_ctest --test-dir build-asan -LE "realwindow|install|clients|spreadsheet|valgrind"

echo "== The site tests under ThreadSanitizer"
# Qt is not built with the sanitizer, and its mutexes (futexes) are invisible
# to it: the thread pool's own bookkeeping, allocated and grown by its
# threads, would read as races inside Qt. The system calls Qt makes itself
# are not watched; every access and lock of the program's own code is.
TSAN_OPTIONS=suppressions=$PWD/tests/tsan.supp:halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1 \
  run_ctest --test-dir build-tsan -R '^tst_siteinsert$'

echo "== Fuzz targets: every input kept, then a short run of each"
if scripts/fuzz.sh --check 60; then
  passed=$((passed + 1))
else
  failed=$((failed + 1))
  status=1
fi

echo "== Real-window tests (Xvfb, and PulseAudio with a null sink to hear the sound)"
pulseaudio --daemonize=yes --exit-idle-time=-1 -n --load="module-native-protocol-unix" \
  --load="module-null-sink sink_name=larkspire_test" >/dev/null 2>&1 || echo "PulseAudio did not start: the sound test is skipped"
displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displayfile" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$displayfile" ] && break; sleep 0.1; done
if [ -s "$displayfile" ]; then
  DISPLAY=:$(head -1 "$displayfile") QT_QPA_PLATFORM=xcb run_ctest --test-dir build -L realwindow
else
  echo "Xvfb did not start"
  status=1
fi
rm -f "$displayfile"

echo "$passed passed, $failed failed"
exit $status

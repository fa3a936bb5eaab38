#!/usr/bin/env bash
# The program on a Wayland desktop, natively: under a headless weston that
# this script starts and stops, the window is drawn, and a request to end the
# program (as a logout sends) ends it at once, without a farewell.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
command -v weston >/dev/null && command -v weston-screenshooter >/dev/null || { echo "SKIP: weston is missing"; exit 77; }

export XDG_RUNTIME_DIR=$WORK/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket=larkspire-$$
# --debug lets weston-screenshooter take pictures of the screen.
weston --backend=headless-backend.so --use-pixman --width=1024 --height=768 --socket="$socket" \
  --idle-time=0 --debug --no-config --log="$WORK/weston.log" &
BACKGROUND_PIDS+=("$!")
wait_for 20 test -S "$XDG_RUNTIME_DIR/$socket" || fail "weston did not start"
unset DISPLAY
export WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland

# shoot NAME: the whole screen as NAME.png.
shoot() {
  rm -f "$WORK"/shots/wayland-screenshot-*.png
  mkdir -p "$WORK/shots"
  (cd "$WORK/shots" && weston-screenshooter) >/dev/null 2>&1 || return 1
  mv "$WORK"/shots/wayland-screenshot-*.png "$WORK/$1.png"
}
# changed A B: how many pixels differ between two pictures.
changed() { compare -metric AE "$WORK/$1.png" "$WORK/$2.png" null: 2>&1 | cut -d' ' -f1; }
# The window (668 x 493 pixels) is drawn: most of its place changed.
drawn() { shoot "$1" && [ "$(changed desktop "$1")" -gt 200000 ]; }

wait_for 20 shoot desktop || fail "no screenshot of the empty desktop"

# The protocol log shows each window the program opens, by its title.
WAYLAND_DEBUG=client "$PROGRAM" >"$WORK/program.out" 2>"$WORK/program.log" &
PROGRAM_PID=$!
titled() { grep -c "set_title(\"$1\")" "$WORK/program.log"; }
wait_for 20 drawn window || fail "the window was not drawn"
grep -q 'wl_registry@[0-9]*\.bind' "$WORK/program.log" || fail "the program did not talk Wayland"

kill -TERM "$PROGRAM_PID"
program_ends 2 "SIGTERM"
[ "$(titled 'Thank You!')" -eq 0 ] || fail "a farewell was shown after the request to end"
echo "PASS: the window is drawn on Wayland and ends at once on a request to end"

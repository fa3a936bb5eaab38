#!/usr/bin/env bash
# A request from outside to end the program (kill's SIGTERM, as a logout
# sends it; Ctrl+C's SIGINT; SIGHUP when its terminal closes) ends it within
# two seconds with status 0, whatever it shows: no farewell, no window left.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

# A farewell ends the wait as well as the program's end does: it must not show.
gone_or_farewell() { find_window "Thank You!" >/dev/null || program_gone; }

# ends_at_once SIGNAL WHAT: the program, showing WHAT, ends on SIGNAL.
ends_at_once() {
  local signal=$1 what=$2
  kill -"$signal" "$PROGRAM_PID"
  wait_for 2 gone_or_farewell || fail "SIG$signal $what: still running after 2 seconds"
  ! find_window "Thank You!" >/dev/null || fail "SIG$signal $what: a farewell was shown"
  program_ends 2 "SIG$signal $what"
  ! xdotool search --pid "$program_pid" >/dev/null 2>&1 || fail "SIG$signal $what: a window of the program is left"
}

for signal in TERM INT HUP; do
  start_program
  program_pid=$PROGRAM_PID
  ends_at_once "$signal" "on the entry screen"
done

# With a message box open (the empty form's "Enter Company Name"), and with
# the farewell itself open: the box goes unanswered and no other follows.
start_program
program_pid=$PROGRAM_PID
click_at $generate
window_named "Enter Company Name" >/dev/null
ends_at_once TERM "with a message box open"

start_program
program_pid=$PROGRAM_PID
click_at $exit_button
window_named "Thank You!" >/dev/null
kill -INT "$PROGRAM_PID"
program_ends 2 "SIGINT with the farewell open"

echo "PASS: SIGTERM, SIGINT and SIGHUP end the program at once, with no box and no window left"

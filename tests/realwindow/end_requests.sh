#!/usr/bin/env bash
# A request from outside to end the program (kill's SIGTERM, as a logout
# sends it; Ctrl+C's SIGINT; SIGHUP when its terminal closes) ends it within
# two seconds with status 0, whatever it shows: no farewell, no window left.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

# ends_at_once SIGNAL WHAT: the program, showing WHAT, ends on SIGNAL.
ends_at_once() {
  local signal=$1 what=$2 end
  kill -"$signal" "$PROGRAM_PID"
  end=$((SECONDS + 2))
  while kill -0 "$PROGRAM_PID" 2>/dev/null; do
    find_window "Thank You!" >/dev/null && fail "SIG$signal $what: a farewell was shown"
    [ "$SECONDS" -ge "$end" ] && fail "SIG$signal $what: still running after 2 seconds"
    sleep 0.05
  done
  local status=0
  wait "$PROGRAM_PID" || status=$?
  PROGRAM_PID=
  [ "$status" -eq 0 ] || fail "SIG$signal $what: the program ended with status $status"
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
wait_for 2 bash -c "! kill -0 $PROGRAM_PID" || fail "SIGINT with the farewell open: still running after 2 seconds"
status=0
wait "$PROGRAM_PID" || status=$?
PROGRAM_PID=
[ "$status" -eq 0 ] || fail "SIGINT with the farewell open: the program ended with status $status"

rm -rf "$WORK"
echo "PASS: SIGTERM, SIGINT and SIGHUP end the program at once, with no box and no window left"

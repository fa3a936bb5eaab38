#!/usr/bin/env bash
# The generate sound really plays: the test script's PulseAudio server has a
# null sink, and what reaches it is recorded from its monitor.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
RECORDER_PID=
trap '[ -n "$PROGRAM_PID" ] && kill "$PROGRAM_PID" 2>/dev/null; [ -n "$RECORDER_PID" ] && kill "$RECORDER_PID" 2>/dev/null; rm -rf "$WORK"' EXIT

sink=larkspire_test
# grep reads all of pactl's output: with -q it could stop early, and pipefail
# would take pactl's broken pipe for a missing sink and skip the test.
if ! pactl list short sinks 2>/dev/null | grep "$sink" >/dev/null; then
  echo "SKIPPED: no PulseAudio server with the $sink null sink"
  exit 77
fi

start_program
fill_form

parecord -d "$sink.monitor" --file-format=wav "$WORK/heard.wav" &
RECORDER_PID=$!
sleep 0.3
click_at $generate
results_shown() { grab "$WORK/now.png" && [ "$(convert "$WORK/now.png" -crop 1x1+30+360 -format '%[fx:intensity]' info:)" = 1 ]; }
wait_for 10 results_shown || fail "the results screen did not show"
sleep 0.5
kill "$RECORDER_PID"; wait "$RECORDER_PID" 2>/dev/null || true
RECORDER_PID=

peak=$(sox "$WORK/heard.wav" -n stat 2>&1 | awk '/Maximum amplitude/ {print $3}')
awk -v p="$peak" 'BEGIN { exit !(p > 0.1) }' || fail "no sound reached the sink (peak $peak)"

exit_program
echo "PASS: the generate sound plays (peak $peak)"

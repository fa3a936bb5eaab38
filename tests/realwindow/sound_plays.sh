#!/usr/bin/env bash
# The generate sound really plays: the test script's PulseAudio server has a
# null sink, and what reaches it is recorded from its monitor.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

sink=larkspire_test
# grep reads all of pactl's output: with -q it could stop early, and pipefail
# would take pactl's broken pipe for a missing sink and skip the test.
if ! pactl list short sinks 2>/dev/null | grep "$sink" >/dev/null; then
  echo "SKIPPED: no PulseAudio server with the $sink null sink"
  exit 77
fi

start_program
fill_form

# Raw samples with a short latency, so that what was heard so far can be read
# while the recording goes on.
rate=44100 channels=2
parecord --raw --format=s16le --rate=$rate --channels=$channels --latency-msec=50 -d "$sink.monitor" \
  >"$WORK/heard.raw" 2>"$WORK/recorder.log" &
recorder=$!
BACKGROUND_PIDS+=("$recorder")
# The server lists the recorder's stream, by its process, once it is connected.
recording() { pactl list source-outputs | grep "application.process.id = \"$recorder\"" >/dev/null; }
wait_for 10 recording || fail "the recorder did not connect to the $sink sink"

click_at $generate
results_shown() { grab "$WORK/now.png" && [ "$(convert "$WORK/now.png" -crop 1x1+30+360 -format '%[fx:intensity]' info:)" = 1 ]; }
wait_for 10 results_shown || fail "the results screen did not show"

# peak: the loudest sample heard so far, 0 to 1.
peak() {
  sox -t raw -e signed -b 16 -c $channels -r $rate "$WORK/heard.raw" -n stat 2>&1 | awk '/Maximum amplitude/ {print $3}'
}
heard() { awk -v p="$(peak)" 'BEGIN { exit !(p > 0.1) }'; }
wait_for 10 heard || fail "no sound reached the sink (peak $(peak))"
heard_peak=$(peak)

exit_program
echo "PASS: the generate sound plays (peak $heard_peak)"

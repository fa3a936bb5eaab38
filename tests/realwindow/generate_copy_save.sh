#!/usr/bin/env bash
# A user types the three fields, clicks Generate, sees the pause and the
# results, copies the tags and pastes them in another program, saves them
# through the real save dialog, and leaves.
set -euo pipefail
PROGRAM=$1
WORK=$(mktemp -d)
PROGRAM_PID=
trap '[ -n "$PROGRAM_PID" ] && kill "$PROGRAM_PID" 2>/dev/null; true' EXIT
source "$(dirname "$0")/lib.sh"

start_program

# Places in the window, in pixels.
company="444 180" description="444 232" keywords="444 324" generate="260 447"
copy="197 444" save="308 448" exit_button="642 476"
generating_label="321x33+174+230" tags_box="633x185+18+192"

click_at $company;     xdotool type --delay 10 "Acme"
click_at $description; xdotool type --delay 10 "Widgets"
click_at $keywords;    xdotool type --delay 10 "a, b"
grab "$WORK/entry.png"

click_at $generate
grab "$WORK/generating.png"
region_differs "$WORK/entry.png" "$WORK/generating.png" "$generating_label" \
  || fail "the generating screen did not show"

settled() { grab "$WORK/results.png" && region_differs "$WORK/generating.png" "$WORK/results.png" "$tags_box"; }
wait_for 10 settled || fail "the results screen did not show"

click_at $copy
answer "Successful!" Return
expected_tags >"$WORK/expected.txt"
xclip -o -selection clipboard >"$WORK/clipboard.txt"
cmp "$WORK/expected.txt" "$WORK/clipboard.txt" || fail "the clipboard does not hold the tags exactly"

click_at $save
dialog=$(window_named "Save META Tags")
xdotool windowfocus --sync "$dialog"
xdotool type --delay 5 "$WORK/saved tags"
xdotool key Return
wait_for 10 window_gone "Save META Tags" || fail "the save dialog did not close"
answer "Successful!" Return
{ expected_tags; printf '\r\n'; } >"$WORK/expected-file.txt"
cmp "$WORK/expected-file.txt" "$WORK/saved tags" || fail "the saved file does not hold the tags exactly"

click_at $exit_button
answer "Thank You!" Return
wait_for 10 bash -c "! kill -0 $PROGRAM_PID" || fail "the program did not end"
wait "$PROGRAM_PID" || fail "the program ended with status $?"
PROGRAM_PID=
rm -rf "$WORK"
echo "PASS: generate, copy, save and exit in a real window"

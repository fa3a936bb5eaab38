#!/usr/bin/env bash
# A user types the three fields, clicks Generate, sees the pause and the
# results, copies the tags and pastes them in another program, saves them
# through the real save dialog, and leaves.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

start_program

generating_label="321x33+174+230" tags_box="633x185+18+192"

fill_form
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

exit_program
echo "PASS: generate, copy, save and exit in a real window"

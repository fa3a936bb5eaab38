#!/usr/bin/env bash
# On a dark desktop (Qt's GTK 3 theme with Adwaita dark, as GNOME users run
# it) the window looks exactly as it does with no theme: its own colours over
# its own artwork. Its message boxes are the desktop's and turn dark.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

# The text cursor blinks in the company box, and its height follows the
# desktop's font: its place there is left out of every comparison.
cursor_place="rectangle 250,170 256,190"

# same PICTURE REFERENCE...: the picture is pixel for pixel one of the
# references, but for the text cursor's place.
same() {
  local picture=$1 reference diff; shift
  convert "$picture" -fill white -draw "$cursor_place" "$WORK/masked-a.png" || return 1
  for reference in "$@"; do
    convert "$reference" -fill white -draw "$cursor_place" "$WORK/masked-b.png" || return 1
    diff=$(compare -metric AE "$WORK/masked-a.png" "$WORK/masked-b.png" null: 2>&1 || true)
    [ "$diff" = 0 ] && return 0
  done
  return 1
}

# intensity PICTURE: its mean brightness, 0 black to 1 white.
intensity() { convert "$1" -colorspace Gray -format '%[fx:mean]' info:; }

stop_program() {
  # A request to end ends the program at once, without a farewell.
  kill "$PROGRAM_PID"
  program_ends 10 "a request to end"
  wait_for 10 window_gone "META Tag Larkspire" || fail "the window is still shown"
}

# The empty form's message box, from Generate; prints its brightness.
message_box_intensity() {
  click_at $generate
  local id
  id=$(window_named "Enter Company Name")
  import -window "$id" "$WORK/message.png"
  answer "Enter Company Name" Return
  intensity "$WORK/message.png"
}

# Settings of the machine's user must not choose the theme for either run.
export XDG_CONFIG_HOME=$WORK/config NO_AT_BRIDGE=1
unset QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE GTK_THEME

# With no theme: the entry screen and the About screen.
start_program
grab "$WORK/entry-1.png"
click_at $about
about_shown() { grab "$WORK/about.png" && ! same "$WORK/about.png" "$WORK"/entry-*.png; }
wait_for 5 about_shown || fail "the About screen did not show"
click_at $go_back
light=$(message_box_intensity)
awk "BEGIN { exit !($light > 0.5) }" || fail "the message box is not light with no theme ($light)"
stop_program

QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark start_program
dark_entry() { grab "$WORK/dark-entry.png" && same "$WORK/dark-entry.png" "$WORK"/entry-*.png; }
wait_for 5 dark_entry || fail "the entry screen differs under the dark theme (see $WORK/dark-entry.png)"
click_at $about
dark_about() { grab "$WORK/dark-about.png" && same "$WORK/dark-about.png" "$WORK/about.png"; }
wait_for 5 dark_about || fail "the About screen differs under the dark theme (see $WORK/dark-about.png)"
click_at $go_back
dark=$(message_box_intensity)
awk "BEGIN { exit !($dark < 0.5) }" || fail "the dark theme did not reach the message box ($dark): no dark desktop to test"
stop_program

echo "PASS: the window looks the same under a dark desktop theme"

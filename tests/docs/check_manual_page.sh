#!/usr/bin/env bash
# The manual page renders without a single groff warning, and its OPTIONS
# section shows every option that --help lists, as a term of its own.
#   check_manual_page.sh MANUAL_PAGE PROGRAM
set -euo pipefail
page=$1
program=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

[ -s "$page" ] || fail "no manual page at $page"
warnings=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$page" 2>&1) || fail "groff failed: $warnings"
[ -z "$warnings" ] || fail "groff warns about $page:"$'\n'"$warnings"

# The page as plain text, and its OPTIONS section: from that heading to the next.
text=$(LC_ALL=C groff -man -Tascii -P-cbou -rLL=200n "$page")
options_section=$(awk '/^[A-Z]/ { inside = ($0 == "OPTIONS") } inside' <<<"$text")
[ -n "$options_section" ] || fail "the page has no OPTIONS section"

# Each option line of --help starts with its names, such as "-o, --output".
mapfile -t options < <(QT_QPA_PLATFORM=offscreen "$program" --help |
  sed -nE 's/^ {1,10}((-[[:alnum:]], )?--[[:alnum:]][[:alnum:]-]*).*/\1/p')
[ ${#options[@]} -gt 0 ] || fail "no options found in --help"
for option in "${options[@]}"; do
  grep -qE -- "^ +${option}( |$)" <<<"$options_section" || fail "the page does not show $option in OPTIONS"
done
echo "PASS: manual page renders without warnings and shows ${#options[@]} options"

#!/usr/bin/env bash
# A user opens a site in the site window, edits one page's description with
# the keyboard, applies, and then undoes the apply: html5lib reads the new
# description from that page, no other page changes, and the undo puts back
# the page's bytes exactly.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

# Settings and the undo kept in the test's own folder.
export HOME=$WORK XDG_CONFIG_HOME=$WORK/config XDG_CACHE_HOME=$WORK/cache
site=$WORK/site
mkdir -p "$site/news"
for page in about index news/one; do
  printf '<!DOCTYPE html>\n<html lang="en"><head>\n<meta charset="utf-8">\n<title>%s</title>\n</head>\n<body><p>%s</p></body></html>\n' \
    "$page" "$page" >"$site/$page.html"
done
# Each page already holds the block with its own description, as an earlier
# run wrote it; the site defaults give the same company and keywords.
printf 'page,description\nsite/about.html,About the company\nsite/index.html,The home page\nsite/news/one.html,The first news\n' \
  >"$WORK/values.csv"
(cd "$WORK" && "$PROGRAM" --company Acme --keywords "a, b" --insert site --values values.csv 2>/dev/null)
key=$(printf %s "$(realpath "$site")" | sha256sum | cut -c1-32)
mkdir -p "$XDG_CONFIG_HOME/larkspire"
printf '[sites]\n%s\\company=Acme\n%s\\keywords="a, b"\n' "$key" "$key" >"$XDG_CONFIG_HOME/larkspire/larkspire.conf"
for page in about index news/one; do cp "$site/$page.html" "$WORK/$(basename $page).before"; done

env --default-signal=INT "$PROGRAM" --site "$site" >"$WORK/program.log" 2>&1 &
PROGRAM_PID=$!
# The title names the folder once its pages are in the table.
WID=$(window_named "site - META Tag Larkspire Site")
xdotool windowfocus --sync "$WID"

# The rows are sorted by page: about, index, news/one. The second row's
# description, from the keyboard.
xdotool key --delay 50 Down Right F2 ctrl+a
xdotool type --delay 10 "A new home page description, typed in the table"
xdotool key Return

xdotool key ctrl+Return
dialog=$(window_named "Apply")
xdotool windowfocus --sync "$dialog"
# The write button works once the dry run has found the page to update.
write_pages() { xdotool key alt+w; sleep 0.1; window_gone "Apply"; }
wait_for 10 write_pages || fail "the Apply dialog did not close"

description() {
  /usr/bin/python3 - "$1" <<'PY'
import sys, html5lib
tree = html5lib.parse(open(sys.argv[1], 'rb').read(), namespaceHTMLElements=False)
print([m.get('content') for m in tree.iter('meta') if (m.get('name') or '').lower() == 'description'])
PY
}
written() { [ "$(description "$site/index.html")" = "['A new home page description, typed in the table']" ]; }
wait_for 10 written || fail "the new description is not in index.html: $(description "$site/index.html")"
cmp "$site/about.html" "$WORK/about.before" || fail "about.html changed"
cmp "$site/news/one.html" "$WORK/one.before" || fail "news/one.html changed"
[ "$(stat -c %a "$XDG_CACHE_HOME/larkspire")" = 700 ] || fail "the undo's folder is readable by others"

# Undo Apply works once the site is read again after the apply.
xdotool windowfocus --sync "$WID"
ask_undo() { xdotool key ctrl+shift+u; sleep 0.1; find_window "META Tag Larkspire Site"; }
wait_for 10 ask_undo || fail "Undo Apply did not ask"
question=$(window_named "META Tag Larkspire Site")
xdotool windowfocus --sync "$question"
xdotool key Return
restored() { cmp -s "$site/index.html" "$WORK/index.before"; }
wait_for 10 restored || fail "the undo did not put back index.html's bytes"
cmp "$site/about.html" "$WORK/about.before" || fail "about.html changed at the undo"

# The undone edit is back in the table as an edit: reverted, the window
# quits without asking (asked, the question is cancelled and it is tried again).
quit_reverted() {
  xdotool windowfocus --sync "$WID"
  xdotool key --delay 100 ctrl+a ctrl+shift+r ctrl+q
  sleep 0.3
  if find_window "META Tag Larkspire Site"; then xdotool key Escape; fi
  program_gone
}
wait_for 20 quit_reverted || fail "the program did not end"
wait "$PROGRAM_PID" || fail "the program ended with status $?"
PROGRAM_PID=
rm -rf "$WORK"
echo "PASS: the site window edits a description, applies and undoes the apply"

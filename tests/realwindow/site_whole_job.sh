#!/usr/bin/env bash
# The whole job on a documentation generator's site of a few dozen pages,
# most without a description: the empty descriptions filled from the
# description pattern, two titles edited, the edits applied with the
# keyboard alone, the apply undone; the edits, back in the table, applied
# again and the write stopped by closing the window, and that step undone
# too. The pages come back byte for byte each time.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

export HOME=$WORK XDG_CONFIG_HOME=$WORK/config XDG_CACHE_HOME=$WORK/cache
FIXTURE=$(cd "$(dirname "$0")/../pages/sphinx" && pwd)
site=$WORK/site
# The fixture's pages, and 36 more of the same shape: each module's page
# with a paragraph of its own, long enough that a write takes a moment; a
# few hold a description of their own.
cp -a "$FIXTURE" "$site"
/usr/bin/python3 - "$site" <<'PY'
import os, sys
site = sys.argv[1]
template = open(os.path.join(site, 'library', 'os.html'), encoding='utf-8').read()
filler = ' '.join(['More about reading and writing files, paths and processes.'] * 4000)
for i in range(1, 37):
    page = template.replace('os — Miscellaneous operating system interfaces', f'mod{i} — Module {i} of the library')
    page = page.replace('library/os.html', f'library/mod{i}.html')
    page = page.replace('<p>Text of the page.</p>',
                        f'<p>How module {i} reads <em>files</em> and what it gives back.</p>\n<p>{filler}</p>')
    if i % 12 == 0:
        page = page.replace('<meta charset="utf-8" />',
                            f'<meta charset="utf-8" />\n    <meta name="description" content="Module {i}, described." />')
    with open(os.path.join(site, 'library', f'mod{i}.html'), 'w', encoding='utf-8') as out:
        out.write(page)
PY
cp -a "$site" "$WORK/original"
key=$(printf %s "$(realpath "$site")" | sha256sum | cut -c1-32)
mkdir -p "$XDG_CONFIG_HOME/larkspire"
printf '[sites]\n%s\\company=Acme\n%s\\keywords="python, library"\n' "$key" "$key" \
  >"$XDG_CONFIG_HOME/larkspire/larkspire.conf"
store=$XDG_CACHE_HOME/larkspire/undo/$(printf %s "$(realpath "$site")" | sha256sum | cut -c1-64)

start_site_window() {
  env --default-signal=INT "$PROGRAM" --site "$site" >>"$WORK/program.log" 2>&1 &
  PROGRAM_PID=$!
  WID=$(window_named "site - META Tag Larkspire Site")
  xdotool windowfocus --sync "$WID"
}
same_as_original() { diff -r "$site" "$WORK/original" >/dev/null; }
values() {
  /usr/bin/python3 - "$site" <<'PY'
import os, sys, html5lib
site = sys.argv[1]
for folder, _, files in sorted(os.walk(site)):
    for name in sorted(files):
        path = os.path.join(folder, name)
        tree = html5lib.parse(open(path, 'rb').read(), namespaceHTMLElements=False)
        descriptions = [m.get('content') for m in tree.iter('meta') if (m.get('name') or '').lower() == 'description']
        print(os.path.relpath(path, site), '|', tree.find('.//title').text, '|', descriptions)
PY
}
ask_undo() { xdotool key ctrl+shift+u; sleep 0.1; find_window "META Tag Larkspire Site"; }
undo_apply() {
  xdotool windowfocus --sync "$WID"
  wait_for 30 ask_undo || fail "Undo Apply did not ask"
  xdotool windowfocus --sync "$(window_named "META Tag Larkspire Site")"
  xdotool key Return
  wait_for 30 same_as_original || fail "$1: the undo did not bring back every byte: $(diff -rq "$site" "$WORK/original" | head -3)"
}
apply_edits() {
  xdotool windowfocus --sync "$WID"
  wait_for 30 bash -c "xdotool key ctrl+Return; sleep 0.2; xdotool search --onlyvisible --name '^Apply\$'" ||
    fail "the Apply dialog did not open"
  xdotool windowfocus --sync "$(window_named "Apply")"
  write_pages() { xdotool key alt+w; sleep 0.1; window_gone "Apply"; }
  wait_for 30 write_pages || fail "the Apply dialog did not close"
}

start_site_window
# Edit, Description Pattern (offered once the pages are read): its first
# paragraph for every page without a description.
ask_pattern() { xdotool key ctrl+shift+t; sleep 0.2; find_window "Description Pattern"; }
wait_for 30 ask_pattern || fail "the description pattern was not offered"
xdotool windowfocus --sync "$(window_named "Description Pattern")"
xdotool key Return
wait_for 10 window_gone "Description Pattern" || fail "the pattern dialog did not close"
# Two titles, from the keyboard: the first row's and the second's.
xdotool windowfocus --sync "$WID"
xdotool key --delay 50 F2 ctrl+a
xdotool type --delay 10 "The documentation, edited"
xdotool key --delay 50 Return Down F2 ctrl+a
xdotool type --delay 10 "The library, edited"
xdotool key Return

apply_edits
written() { values | grep 'library/mod5.html | mod5 — Module 5 of the library .*| \[.How module 5 reads files and what it gives back..\]' >/dev/null; }
wait_for 30 written || fail "the pattern's description is not in library/mod5.html: $(values | grep mod5.html)"
values >"$WORK/applied.txt"
grep -q '| The documentation, edited |' "$WORK/applied.txt" || fail "the first title was not written"
grep -q '| The library, edited |' "$WORK/applied.txt" || fail "the second title was not written"
grep -q "library/mod12.html .*\['Module 12, described.'\]" "$WORK/applied.txt" || fail "a page's own description changed"
sleep 1 # the site read again after the apply
undo_apply "first apply"

# The undone edits are back in the table: applied again, and the write
# stopped by closing the window, which asks first.
apply_edits
entries() { find "$store" -name '*.page' 2>/dev/null | wc -l; }
begun() { [ "$(entries)" -ge 1 ]; }
wait_for 30 begun || fail "no page was kept for Undo Apply"
xdotool windowfocus --sync "$WID"
xdotool key ctrl+q
xdotool windowfocus --sync "$(window_named "META Tag Larkspire Site")"
xdotool key Return # Yes: stop writing
# Once the write has stopped and the site is read again: the edits not
# written are asked about (kept, with Escape), or, all written, the window closes.
settled() { program_gone || find_window "META Tag Larkspire Site"; }
wait_for 30 settled || fail "the window neither closed nor asked about the edits after the write stopped"
echo "stopped with $(entries) of $(find "$site" -name '*.html' | wc -l) pages written"
if program_gone; then
  wait "$PROGRAM_PID" || fail "the program ended with status $?"
  PROGRAM_PID=
  start_site_window
else
  xdotool windowfocus --sync "$(window_named "META Tag Larkspire Site")"
  xdotool key Escape
  wait_for 10 window_gone "META Tag Larkspire Site" || fail "the edits question did not close"
fi
undo_apply "stopped apply"
kill "$PROGRAM_PID"
wait "$PROGRAM_PID" 2>/dev/null || true
PROGRAM_PID=
rm -rf "$WORK"
echo "PASS: the whole job: pattern, titles, apply, undo, a stopped apply and its undo, every byte back"

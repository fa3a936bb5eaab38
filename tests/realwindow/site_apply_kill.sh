#!/usr/bin/env bash
# The site window's Apply killed (SIGKILL) while it writes the pages: every
# page is then whole, either as it was or as the Apply writes it. Started
# again, the window offers Undo Apply of the step cut short, and the undo
# brings back every byte of every page.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

export HOME=$WORK XDG_CONFIG_HOME=$WORK/config XDG_CACHE_HOME=$WORK/cache
PAGES=600
site=$WORK/site
/usr/bin/python3 - "$WORK" "$PAGES" <<'PY'
import os, sys
work, count = sys.argv[1], int(sys.argv[2])
with open(os.path.join(work, 'values.csv'), 'w') as values:
    values.write('page,description\n')
    for i in range(1, count + 1):
        name = f'{i % 10}/page{i}.html'
        os.makedirs(os.path.join(work, 'site', str(i % 10)), exist_ok=True)
        with open(os.path.join(work, 'site', name), 'w') as page:
            page.write('<!DOCTYPE html>\n<html lang="en"><head>\n<meta charset="utf-8">\n'
                       f'<title>Page {i}</title>\n</head>\n<body><p>{i}</p></body></html>\n')
        values.write(f'site/{name},Page {i} of the site\n')
PY
# Each page holds a block of an earlier company; the window's defaults name
# another, so Apply rewrites every page.
(cd "$WORK" && "$PROGRAM" --company Earlier --keywords "a, b" --insert site --values values.csv 2>/dev/null)
cp -a "$site" "$WORK/old"
# The same pages as the Apply writes them.
cp -a "$site" "$WORK/new-site"
sed 's|^site/|new-site/|' "$WORK/values.csv" >"$WORK/new-values.csv"
(cd "$WORK" && "$PROGRAM" --company Acme --keywords "a, b" --insert new-site --values new-values.csv 2>/dev/null)
key=$(printf %s "$(realpath "$site")" | sha256sum | cut -c1-32)
mkdir -p "$XDG_CONFIG_HOME/larkspire"
printf '[sites]\n%s\\company=Acme\n%s\\keywords="a, b"\n' "$key" "$key" >"$XDG_CONFIG_HOME/larkspire/larkspire.conf"
store=$XDG_CACHE_HOME/larkspire/undo/$(printf %s "$(realpath "$site")" | sha256sum | cut -c1-64)

start_site_window() {
  env --default-signal=INT "$PROGRAM" --site "$site" >>"$WORK/program.log" 2>&1 &
  PROGRAM_PID=$!
  WID=$(window_named "site - META Tag Larkspire Site")
  xdotool windowfocus --sync "$WID"
}

start_site_window
wait_for 30 bash -c "xdotool key ctrl+Return; sleep 0.2; xdotool search --onlyvisible --name '^Apply\$'" ||
  fail "the Apply dialog did not open"
dialog=$(window_named "Apply")
xdotool windowfocus --sync "$dialog"
# No page has edits: Apply covers every page, for the changed defaults.
xdotool key alt+v
write_pages() { xdotool key alt+w; sleep 0.1; window_gone "Apply"; }
wait_for 30 write_pages || fail "the Apply dialog did not close"

# Killed once a few dozen pages are in the step, while the rest are written.
entries() { find "$store" -name '*.page' 2>/dev/null | wc -l; }
some_written() { [ "$(entries)" -ge 20 ]; }
wait_for 30 some_written || fail "no page was kept for Undo Apply"
kill -KILL "$PROGRAM_PID"
wait "$PROGRAM_PID" 2>/dev/null || true
PROGRAM_PID=
grep -q '"writing"' "$store"/*/step.json || fail "the Apply had ended before the kill: nothing was cut short"

# Each page whole, as it was or as the Apply writes it.
counts=$(/usr/bin/python3 - "$site" "$WORK/old" "$WORK/new-site" <<'PY'
import os, sys
site, old, new = sys.argv[1:]
counts = {'old': 0, 'new': 0}
for folder, _, files in os.walk(site):
    for name in files:
        page = os.path.relpath(os.path.join(folder, name), site)
        now = open(os.path.join(site, page), 'rb').read()
        if now == open(os.path.join(old, page), 'rb').read():
            counts['old'] += 1
        elif now == open(os.path.join(new, page), 'rb').read():
            counts['new'] += 1
        else:
            sys.exit(f'{page} is neither as it was nor as the Apply writes it')
print(counts['old'], counts['new'])
PY
) || fail "a page is cut short or mixed (named above)"
read -r old new <<<"$counts"
[ $((old + new)) -eq "$PAGES" ] || fail "pages are missing: $old old and $new new of $PAGES"
[ "$new" -gt 0 ] || fail "the kill came before any page was written"
extra=$(cd "$site" && find . ! -name '*.html' ! -type d)
[ -z "$extra" ] || fail "stray files in the site: $extra"
echo "killed with $new pages written and $old as they were"

start_site_window
ask_undo() { xdotool key ctrl+shift+u; sleep 0.1; find_window "META Tag Larkspire Site"; }
wait_for 30 ask_undo || fail "Undo Apply did not ask"
question=$(window_named "META Tag Larkspire Site")
xdotool windowfocus --sync "$question"
xdotool key Return
restored() { diff -r "$site" "$WORK/old"; }
wait_for 60 restored || fail "the undo did not bring back every page: $(diff -rq "$site" "$WORK/old" | head -3)"

xdotool windowfocus --sync "$WID"
xdotool key ctrl+q
wait_for 10 bash -c "! kill -0 $PROGRAM_PID" || fail "the program did not end"
wait "$PROGRAM_PID" || fail "the program ended with status $?"
PROGRAM_PID=
rm -rf "$WORK"
echo "PASS: the window's Apply killed mid-way, and Undo Apply after a restart brings back every byte"

#!/usr/bin/env bash
# A screen reader reads the site window's table through AT-SPI: its column
# headers, and each page's path, title, description, robots, indexability,
# the pages linking to it and its findings, the names of the clear buttons,
# and the findings box by its label, its choice as its value.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
/usr/bin/python3 -c "import gi; gi.require_version('Atspi', '2.0')" 2>/dev/null || { echo "SKIP: no AT-SPI"; exit 77; }

export HOME=$WORK XDG_CONFIG_HOME=$WORK/config XDG_CACHE_HOME=$WORK/cache
site=$WORK/site
mkdir -p "$site"
printf '<!DOCTYPE html>\n<html><head>\n<title>Home</title>\n<meta name="description" content="Fresh bread">\n</head><body></body></html>\n' >"$site/index.html"
printf '<!DOCTYPE html>\n<html><head>\n<title>Old news</title>\n<meta name="robots" content="noindex">\n</head><body></body></html>\n' >"$site/old.html"

# A session bus of its own, on which the accessibility bus starts; an
# accessibility bus an earlier program named on the display is not used.
xprop -root -remove AT_SPI_BUS 2>/dev/null || true
eval "$(dbus-launch --sh-syntax)"
trap '[ -n "$PROGRAM_PID" ] && kill "$PROGRAM_PID" 2>/dev/null; kill "$DBUS_SESSION_BUS_PID" 2>/dev/null; true' EXIT
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$PROGRAM" --site "$site" >"$WORK/program.log" 2>&1 &
PROGRAM_PID=$!
window_named "site - META Tag Larkspire Site" >/dev/null

/usr/bin/python3 "$(dirname "$0")/site_atspi.py" >"$WORK/read.txt" || fail "the table could not be read"
printf 'Page\tTitle\tDescription\tRobots\tIndexable\tLinks in\tFindings\n' >"$WORK/expected.txt"
printf 'index.html\tHome\tFresh bread\t\tyes\t0\ttitle-short description-short\n' >>"$WORK/expected.txt"
printf 'old.html\tOld news\t\tnoindex\tno\t0\tdescription-missing title-short robots-noindex\n' >>"$WORK/expected.txt"
# Each clear button says what it clears.
printf 'Clear %s\n' Company Keywords Robots "Base URL" Image Crawler "filter text" >>"$WORK/expected.txt"
printf 'Findings:\tAll pages: 2\n' >>"$WORK/expected.txt"
diff "$WORK/expected.txt" "$WORK/read.txt" || fail "AT-SPI reads another table"

kill "$PROGRAM_PID"
wait "$PROGRAM_PID" || true
PROGRAM_PID=
rm -rf "$WORK"
echo "PASS: AT-SPI reads the site window's table"

#!/usr/bin/env bash
# Renders every screen of the window, and the site window on a small site,
# into docs/screenshots/, at 100 % and 200 %.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run
scripts/build.sh build >/dev/null
mkdir -p docs/screenshots
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
QT_SCALE_FACTOR=1 build/tests/screenshots docs/screenshots ""
QT_SCALE_FACTOR=2 build/tests/screenshots docs/screenshots "@2x"
ls docs/screenshots

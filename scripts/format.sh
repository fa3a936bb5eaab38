#!/usr/bin/env bash
# Formats the C++ sources of src/, tests/ and bench/ with the project's
# .clang-format (clang-format 14, Debian 12's):
#   scripts/format.sh          rewrites the files in place
#   scripts/format.sh --check  changes nothing; fails, naming each file, when one drifts
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$format" ]; then
  scripts/deps.sh test >&2
  format=$(command -v clang-format-14)
fi
mapfile -t files < <(git ls-files -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h')
case "${1:-}" in
  --check) exec "$format" --dry-run --Werror "${files[@]}" ;;
  "") exec "$format" -i "${files[@]}" ;;
  *) echo "usage: scripts/format.sh [--check]" >&2; exit 2 ;;
esac

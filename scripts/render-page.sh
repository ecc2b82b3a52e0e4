#!/usr/bin/env bash
# Renders a month page with typed text and a border at 60 % and 100 %, its
# bitmap and its PDF print (turned back into a 96-dpi picture), so they can
# be looked at. Usage: scripts/render-page.sh [output folder]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$here/build/page-shots}"
cmake -S "$here" -B "$here/build" -G Ninja >/dev/null
cmake --build "$here/build" -j4 --target test_calendar_print >/dev/null
mkdir -p "$out"
DW_RENDER_DIR="$out" QT_QPA_PLATFORM=offscreen "$here/build/tests/test_calendar_print" -silent
echo "Pictures in $out"

#!/usr/bin/env bash
# Renders every page layout on Letter and A4 to PNG (screen drawing and a
# 96-dpi print), prints one month to PDF and turns it into a PNG, so the
# pages can be looked at. Usage: scripts/render-layouts.sh [output folder]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$here/build/layouts}"
cmake -S "$here" -B "$here/build" -G Ninja >/dev/null
cmake --build "$here/build" -j4 --target test_calendar_look >/dev/null
mkdir -p "$out"
DW_RENDER_DIR="$out" QT_QPA_PLATFORM=offscreen "$here/build/tests/test_calendar_look" -silent
if command -v pdftoppm >/dev/null; then
  pdftoppm -png -r 96 -singlefile "$out/month.pdf" "$out/month-pdf"
fi
echo "Pictures in $out"

#!/usr/bin/env bash
# Renders every page layout on Letter and A4 to PNG (screen drawing and a
# 96-dpi print), prints one month to PDF and turns it into a PNG, so the
# pages can be looked at. Usage: scripts/render-layouts.sh [output folder]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$here/build/layouts}"
"$here/scripts/render-test.sh" test_calendar_look "$out"
if command -v pdftoppm >/dev/null; then
  pdftoppm -png -r 96 -singlefile "$out/month.pdf" "$out/month-pdf"
fi
echo "Pictures in $out"

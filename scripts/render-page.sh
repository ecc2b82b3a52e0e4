#!/usr/bin/env bash
# Renders a month page with typed text and a border at 60 % and 100 %, its
# bitmap and its PDF print (turned back into a 96-dpi picture), so they can
# be looked at. Usage: scripts/render-page.sh [output folder]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$here/build/page-shots}"
"$here/scripts/render-test.sh" test_calendar_print "$out"
echo "Pictures in $out"

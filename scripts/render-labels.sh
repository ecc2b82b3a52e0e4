#!/usr/bin/env bash
# Renders 3D text labels with shadow and highlight at all four angles on
# an A4 page: the screen at 60 % and 100 %, the page bitmap and its PDF
# print (turned back into a 96-dpi picture), so they can be looked at.
# Usage: scripts/render-labels.sh [output folder]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$here/build/label-shots}"
cmake -S "$here" -B "$here/build" -G Ninja >/dev/null
cmake --build "$here/build" -j4 --target test_label_layout >/dev/null
mkdir -p "$out"
DW_RENDER_DIR="$out" QT_QPA_PLATFORM=offscreen "$here/build/tests/test_label_layout" -silent \
  screenAndPaperShowTheSameLettering
echo "Pictures in $out"

#!/usr/bin/env bash
# Builds one of the rendering tests and runs it with its pictures going to
# a folder; the render-*.sh scripts call it.
# Usage: scripts/render-test.sh <test target> <output folder>
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
test="$1"
out="$2"
cmake -S "$here" -B "$here/build" -G Ninja >/dev/null
cmake --build "$here/build" -j4 --target "$test" >/dev/null
mkdir -p "$out"
DW_RENDER_DIR="$out" QT_QPA_PLATFORM=offscreen "$here/build/tests/$test" -silent

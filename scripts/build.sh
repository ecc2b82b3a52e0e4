#!/usr/bin/env bash
# Installs what is missing, configures build/ and builds there:
#   scripts/build.sh            the program and what it finds beside itself
#                               (help, borders, clip art, icon collections,
#                               textures)
#   scripts/build.sh all        everything: the tests, benchmarks and fuzz
#                               replays too
#   scripts/build.sh <target>   any targets of the build
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/install-deps.sh"
cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build" --parallel "$(nproc)" --target "${@:-Datewright}"

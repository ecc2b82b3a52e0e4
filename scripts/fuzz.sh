#!/usr/bin/env bash
# Runs one fuzz target with libFuzzer: scripts/fuzz.sh <name> <seconds>
# Builds build-fuzz/ with clang and -DDW_FUZZ=ON, then fuzzes a copy of
# fuzz/corpus/<name>/ so the committed seeds stay as they are.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
name="${1:?usage: fuzz.sh <name> <seconds>}"
seconds="${2:-60}"
cmake -S "$here" -B "$here/build-fuzz" -G Ninja -DDW_FUZZ=ON -DDW_BUILD_BENCH=OFF \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build-fuzz" --target "fuzz_$name" -j4
work="$here/build-fuzz/corpus-$name"
rm -rf "$work"
mkdir -p "$work"
cp -r "$here/fuzz/corpus/$name/." "$work/"
export QT_QPA_PLATFORM=offscreen
exec "$here/build-fuzz/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 "$work"

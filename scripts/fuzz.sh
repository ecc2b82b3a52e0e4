#!/usr/bin/env bash
# Runs one libFuzzer target for a while: scripts/fuzz.sh <name> <seconds>
# Builds build-fuzz with clang, ASan and UBSan, and fuzzes a copy of the
# seed corpus fuzz/corpus/<name>/ so the committed seeds stay as they are;
# the copy goes when it ends. Crashing inputs are left in
# build-fuzz/artifacts/<name>/.
set -euo pipefail

name="${1:?usage: scripts/fuzz.sh <name> <seconds>}"
seconds="${2:-60}"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"

cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDW_FUZZ=ON -DDW_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j4 --target "fuzz_$name"

work="$build/corpus/$name"
artifacts="$build/artifacts/$name"
rm -rf "$work"
mkdir -p "$work" "$artifacts"
trap 'rm -rf "$work"' EXIT
if [ -d "$root/fuzz/corpus/$name" ]; then
  cp -r "$root/fuzz/corpus/$name/." "$work/"
fi

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
"$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$artifacts/" "$work"

#!/usr/bin/env bash
# Builds everything (installing what it needs) and runs the whole test suite
# headless through ctest; then builds it again in build-asan/ with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs the suite once
# more, so that a memory fault, a leak or undefined behaviour anywhere a
# test reaches fails the run.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/build.sh" all
cd "$here/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" "$@"

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$here" -B "$here/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDW_SANITIZE=ON -DDW_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$here/build-asan" --parallel "$(nproc)"
cd "$here/build-asan"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" "$@"

#!/usr/bin/env bash
# Sets up, builds (with ASan+UBSan) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD=${BUILD_DIR:-build-test}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DTAVRIN_SANITIZE=ON >/dev/null
cmake --build "$BUILD" -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_AUDIODRIVER=dummy
# Fuzz the decoders of backend data for a bounded time (FUZZ_SECONDS each;
# 0 skips), before the tests so CTest's summary closes the run.
if [ "${FUZZ_SECONDS:-60}" != "0" ]; then
  FUZZ_SECONDS=${FUZZ_SECONDS:-60} bash fuzz/run.sh 2>&1 | tail -n 20
fi
cd "$BUILD" && ctest --output-on-failure -j"$(nproc)" --timeout 600

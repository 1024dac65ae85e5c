#!/bin/bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test, as many at once as there
# are cores (tests/CMakeLists.txt tells what the tests must not share).
set -e
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD=${BRENTA_TEST_BUILD:-build-test}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DBRENTA_SANITIZE=ON >/dev/null
cmake --build "$BUILD" -j"$(nproc)"
# The Windows build, for the tests under Wine (tests/wine/), when the cross
# compiler, NSIS and Wine are here; without them those tests are skipped.
if command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v makensis >/dev/null &&
   command -v wine >/dev/null; then
  bash scripts/windows.sh --tests
fi
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1
cd "$BUILD" && ctest --output-on-failure --timeout 600 -j"$(nproc)"

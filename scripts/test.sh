#!/bin/bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test, as many at once as there
# are cores (tests/CMakeLists.txt tells what the tests must not share).
set -e
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD=${BRENTA_TEST_BUILD:-build-test}
# Line tables only (-g1): the sanitizers' reports still name file and line,
# and the tree takes a gigabyte or so less of disk.
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DBRENTA_SANITIZE=ON -DCMAKE_CXX_FLAGS_DEBUG=-g1 >/dev/null
cmake --build "$BUILD" -j"$(nproc)"
# The Windows build, for the tests under Wine (tests/wine/), when the cross
# compiler, NSIS and Wine are here; without them those tests are skipped.
# Qt for Windows is the prefix in ../shared/windows/ (or BRENTA_QT_WINDOWS,
# or one scripts/windows-qt.sh built before); building it from the sources
# here would take an hour, so without one those tests are skipped too.
QT_WINDOWS_ARCHIVE=${BRENTA_QT_WINDOWS_ARCHIVE:-../shared/windows/qt-6.4.2-mingw-w64-posix.tar.xz}
if command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v makensis >/dev/null &&
   command -v wine >/dev/null; then
  if [ -n "${BRENTA_QT_WINDOWS:-}" ] || [ -f "$QT_WINDOWS_ARCHIVE" ] || [ -f build-win/qt-mingw/.built ]; then
    bash scripts/windows.sh --tests
  else
    echo "no Qt for Windows ($QT_WINDOWS_ARCHIVE): the tests under Wine are skipped"
  fi
fi
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0
export UBSAN_OPTIONS=print_stacktrace=1
cd "$BUILD" && ctest --output-on-failure --timeout 600 -j"$(nproc)"

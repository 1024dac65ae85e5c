#!/bin/bash
# The cross-built tests of the floors (frames, the settings file, CSV, the
# journal, the book, ...) run under Wine, each a QtTest program of its own.
#   wine_units.sh WIN_BUILD WORK
WIN_BUILD=$1 WORK=$2
source "$(dirname "$0")/common.sh"
tests=("$WIN_BUILD"/build/tests/tst_*.exe)
[ -f "${tests[0]}" ] || skip "no cross-built tests in $WIN_BUILD/build/tests (bash scripts/windows.sh --tests)"
make_prefix "$WORK/prefix"
# Qt's DLLs (QtTest among them) and the compiler's, Qt's plugins.
export WINEPATH="Z:$WIN_BUILD/qt-mingw/bin;Z:$WIN_BUILD/brenta"
export QT_PLUGIN_PATH="Z:$WIN_BUILD/qt-mingw/plugins"
export QT_QPA_PLATFORM=offscreen
for t in "${tests[@]}"; do
  name=$(basename "$t" .exe)
  t0=$(date +%s.%N)
  # QtTest under Wine writes its report only into a file named by -o.
  rm -f "$WORK/$name.log"
  if wine "$t" -o "Z:$WORK/$name.log,txt" >"$WORK/$name.out" 2>&1; then
    pass "$name ($(grep -a '^Totals:' "$WORK/$name.log" | tr -d '\r'), $(echo "$(date +%s.%N) - $t0" | bc) s)"
  else
    fail "$name"; cat "$WORK/$name.log" "$WORK/$name.out" 2>/dev/null | tr -d '\r' | grep -a -A3 -E '^(FAIL|QFATAL|Totals)' | head -40
  fi
done
finish

#!/bin/bash
# Builds brenta for Windows x86-64 on Debian 12 (cross-compiled with
# mingw-w64 GCC), gathers the programs with what they need beside them, and
# makes the installer and the portable zip:
#
#   bash scripts/windows.sh           brenta.exe and brenta-cli.exe,
#                                     brenta-setup.exe, brenta-windows.zip
#   bash scripts/windows.sh --tests   the same, and the tests that run under
#                                     Wine (tests/CMakeLists.txt, WIN32 part)
#
# Everything goes into build-win/ (BRENTA_WINDOWS_BUILD to change it):
# qt-mingw/ (Qt for Windows), build/ (CMake and Ninja), brenta/ (the files of
# the zip and the installer), brenta-setup.exe, brenta-windows.zip.
#
# Qt 6.4.2 for Windows comes from, in this order: BRENTA_QT_WINDOWS (the
# folder of an unpacked prefix); the prefix archive in ../shared/windows/
# (BRENTA_QT_WINDOWS_ARCHIVE to name another), unpacked once; else it is
# built from the sources by scripts/windows-qt.sh (an hour on two cores).
# BRENTA_JOBS sets the build's parallel jobs (default: one per core).
set -e
cd "$(dirname "$0")/.."
ROOT=$PWD
WITH_TESTS=0
for arg in "$@"; do
  case $arg in
    --tests) WITH_TESTS=1 ;;
    *) echo "usage: bash scripts/windows.sh [--tests]" >&2; exit 2 ;;
  esac
done
START=$(date +%s)
bash scripts/deps.sh

OUT=${BRENTA_WINDOWS_BUILD:-build-win}
JOBS=${BRENTA_JOBS:-$(nproc)}
mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
TRIPLE=x86_64-w64-mingw32

# Qt for Windows.
if [ -n "$BRENTA_QT_WINDOWS" ]; then
  QT=$BRENTA_QT_WINDOWS
else
  QT=$OUT/qt-mingw
  ARCHIVE=${BRENTA_QT_WINDOWS_ARCHIVE:-$ROOT/../shared/windows/qt-6.4.2-mingw-w64-posix.tar.xz}
  if [ -f "$ARCHIVE" ]; then
    SUM=$(sha256sum "$ARCHIVE" | cut -d' ' -f1)
    if [ "$(cat "$QT/.archive" 2>/dev/null)" != "$SUM" ]; then
      echo "unpacking $ARCHIVE"
      rm -rf "$QT" "$OUT/qt-unpack"
      mkdir -p "$OUT/qt-unpack"
      tar -xJf "$ARCHIVE" -C "$OUT/qt-unpack"
      mv "$OUT/qt-unpack/qt-mingw" "$QT"
      rmdir "$OUT/qt-unpack"
      echo "$SUM" > "$QT/.archive"
    fi
  elif [ ! -f "$QT/.built" ]; then
    echo "no Qt for Windows at $ARCHIVE: building it from the sources"
    bash scripts/windows-qt.sh "$QT"
    touch "$QT/.built"
  fi
fi
[ -f "$QT/lib/cmake/Qt6/qt.toolchain.cmake" ] || { echo "windows.sh: $QT is no Qt prefix" >&2; exit 1; }

# The build.
cmake -S . -B "$OUT/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$QT/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$ROOT/packaging/windows/mingw64-posix.cmake" \
  -DBRENTA_TESTS=$([ $WITH_TESTS = 1 ] && echo ON || echo OFF) >/dev/null
if [ $WITH_TESTS = 1 ]; then
  cmake --build "$OUT/build" -j"$JOBS"
else
  cmake --build "$OUT/build" -j"$JOBS" --target brenta brenta-cli
fi

# The program's folder: the two programs, every DLL they need that is not
# Windows' own (followed through the DLLs' own imports), Qt's plugins for the
# window and for brenta-cli report, Qt's Czech texts, the licence.
STAGE=$OUT/brenta
rm -rf "$STAGE"
mkdir -p "$STAGE/platforms" "$STAGE/styles" "$STAGE/translations"
cp "$OUT/build/src/brenta.exe" "$OUT/build/cli/brenta-cli.exe" "$STAGE/"
cp "$QT/plugins/platforms/qwindows.dll" "$QT/plugins/platforms/qoffscreen.dll" "$STAGE/platforms/"
cp "$QT/plugins/styles/qwindowsvistastyle.dll" "$STAGE/styles/"
cp /usr/share/qt6/translations/qtbase_cs.qm "$STAGE/translations/"
cp packaging/windows/qt.conf "$STAGE/"
sed 's/$/\r/' LICENSE > "$STAGE/LICENSE.txt"
# Where the DLLs that are not Windows' own come from: Qt, the compiler's
# runtime, the threads library.
DLL_DIRS=("$QT/bin" "$(dirname "$($TRIPLE-g++-posix -print-file-name=libstdc++-6.dll)")" "/usr/$TRIPLE/lib")
find_dll() {
  local d f
  for d in "${DLL_DIRS[@]}"; do
    f=$(find "$d" -maxdepth 1 -iname "$1" -print -quit 2>/dev/null)
    if [ -n "$f" ]; then echo "$f"; return 0; fi
  done
  return 0
}
queue=("$STAGE"/*.exe "$STAGE"/platforms/*.dll "$STAGE"/styles/*.dll)
while [ ${#queue[@]} -gt 0 ]; do
  pe=${queue[0]}
  queue=("${queue[@]:1}")
  for name in $($TRIPLE-objdump -p "$pe" | sed -n 's/^\s*DLL Name: //p'); do
    [ -e "$STAGE/$name" ] && continue
    dll=$(find_dll "$name")
    [ -n "$dll" ] || continue  # one of Windows' own
    cp "$dll" "$STAGE/$name"
    queue+=("$STAGE/$name")
  done
done
# Without symbols (the compiler's libstdc++-6.dll alone carries 20 MB).
find "$STAGE" -iname "*.exe" -o -iname "*.dll" | xargs $TRIPLE-strip --strip-unneeded

# The installer: its file list and its texts (from the string table).
files=$OUT/files.nsh
{
  echo "!macro InstallFiles"
  for dir in . platforms styles translations; do
    echo "  SetOutPath \"\$INSTDIR$([ $dir = . ] || echo "\\$dir")\""
    for f in $(cd "$STAGE/$dir" && find . -maxdepth 1 -type f | sed 's|^\./||' | sort); do
      echo "  File \"$STAGE/$dir/$f\""
    done
  done
  echo "!macroend"
  echo "!macro RemoveFiles"
  for f in $(cd "$STAGE" && find . -type f | sed 's|^\./||' | sort); do
    echo "  Delete \"\$INSTDIR\\${f//\//\\}\""
  done
  for dir in platforms styles translations; do echo "  RMDir \"\$INSTDIR\\$dir\""; done
  echo "!macroend"
} > "$files"
texts=$OUT/texts.nsh
{
  printf '\xef\xbb\xbf'  # UTF-8 for makensis
  for id in 990; do
    printf 'LangString str%s ${LANG_CZECH} "%s"\n' $id "$(awk -F'\t' -v id=$id '$1 == id {print $2}' res/strings.tsv)"
    printf 'LangString str%s ${LANG_ENGLISH} "%s"\n' $id "$(awk -F'\t' -v id=$id '$1 == id {print $2}' res/strings.en.tsv)"
  done
} > "$texts"
VERSION=$(sed -n 's/^project(brenta VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
SIZE_KB=$(du -sk "$STAGE" | cut -f1)
makensis -V2 -DVERSION="$VERSION" -DSIZE_KB="$SIZE_KB" -DSTAGE="$STAGE" -DFILES="$files" -DTEXTS="$texts" \
  -DOUTFILE="$OUT/brenta-setup.exe" packaging/windows/brenta.nsi

# The portable zip: the same files in a folder brenta\.
rm -f "$OUT/brenta-windows.zip"
(cd "$OUT" && cmake -E tar cf brenta-windows.zip --format=zip brenta)

echo
echo "brenta for Windows ($(( $(date +%s) - START )) s):"
echo "  installer:   $OUT/brenta-setup.exe ($(du -h "$OUT/brenta-setup.exe" | cut -f1))"
echo "  portable:    $OUT/brenta-windows.zip ($(du -h "$OUT/brenta-windows.zip" | cut -f1))"
echo "  its files:   $STAGE"
[ $WITH_TESTS = 0 ] || echo "  tests:       $OUT/build/tests/*.exe"

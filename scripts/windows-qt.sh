#!/bin/bash
# windows-qt.sh PREFIX: builds Qt 6.4.2 for Windows x86-64 into PREFIX with
# Debian's mingw-w64 GCC (posix threads), shared and Release, for
# scripts/windows.sh (which calls it when no prebuilt prefix is there):
#   - qtbase from Debian's source package qt6-base 6.4.2+dfsg-10 with its
#     patches (apt-get source; needs a deb-src line for bookworm in the apt
#     sources), with the host tools of the same version (qt6-base-dev-tools);
#   - QtKeychain 0.15.0 with the Windows Credential Manager, from
#     ../shared/windows/src/ or Debian's archive, with
#     packaging/windows/qtkeychain-0.15.0-mingw-no-msvc-utf8-flag.patch (its
#     CMake file passes MSVC's /utf-8 to any Windows compiler).
# (brenta on Windows talks to the port with Win32 calls of its own and needs
# no qtserialport.) Takes about 7,000 CPU-seconds (an hour on two cores); the sources and the
# build stay in PREFIX.src/.
set -e
[ -n "$1" ] || { echo "usage: bash scripts/windows-qt.sh PREFIX" >&2; exit 2; }
cd "$(dirname "$0")/.."
ROOT=$PWD
PREFIX=$(realpath -m "$1")
WORK=$PREFIX.src
SHARED=$ROOT/../shared/windows/src
TOOLCHAIN=$ROOT/packaging/windows/mingw64-posix.cmake
JOBS=$(nproc)
mkdir -p "$WORK"
cd "$WORK"

# fetch NAME URL SHA256: NAME from ../shared/windows/src/ or from URL, checked.
fetch() {
  if [ ! -f "$1" ]; then
    if [ -f "$SHARED/$1" ]; then cp "$SHARED/$1" .; else curl -fL -o "$1" "$2"; fi
  fi
  echo "$3  $1" | sha256sum -c --quiet
}

# qtbase: the flags leave out what Debian's +dfsg source lacks (the wintab
# headers: tablet events) and what does not link without Direct2D
# (DirectWrite: fonts go through GDI, as Qt 6.4 does by default).
if [ ! -f qtbase.done ]; then
  [ -d qt6-base-6.4.2+dfsg ] || apt-get source qt6-base=6.4.2+dfsg-10
  rm -rf qtbase-build && mkdir qtbase-build && cd qtbase-build
  ../qt6-base-6.4.2+dfsg/configure -prefix "$PREFIX" -platform win32-g++ -qt-host-path /usr -release -shared \
    -nomake tests -nomake examples -no-opengl -no-feature-vulkan \
    -no-dbus -no-icu -no-glib -no-openssl -schannel -no-feature-sql \
    -no-feature-tabletevent -no-direct2d -no-feature-directwrite -no-feature-zstd -no-pkg-config \
    -qt-zlib -qt-pcre -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-doubleconversion \
    -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  cmake --build . --parallel "$JOBS"
  cmake --install .
  cd .. && touch qtbase.done
fi

# build_module SOURCE_FOLDER [CMAKE_ARGS...]: a module on the new qtbase.
build_module() {
  local src=$1
  shift
  rm -rf "$src-build" && mkdir "$src-build"
  (cd "$src-build" && "$PREFIX/bin/qt-configure-module" "../$src" "$@" &&
     cmake --build . --parallel "$JOBS" && cmake --install .)
}

if [ ! -f qtkeychain.done ]; then
  fetch qtkeychain_0.15.0.orig.tar.gz \
    https://deb.debian.org/debian/pool/main/q/qtkeychain/qtkeychain_0.15.0.orig.tar.gz \
    f4254dc8f0933b06d90672d683eab08ef770acd8336e44dfa030ce041dc2ca22
  rm -rf qtkeychain-0.15.0 && tar -xzf qtkeychain_0.15.0.orig.tar.gz
  patch -d qtkeychain-0.15.0 -p1 < "$ROOT/packaging/windows/qtkeychain-0.15.0-mingw-no-msvc-utf8-flag.patch"
  build_module qtkeychain-0.15.0 -DBUILD_WITH_QT6=ON
  touch qtkeychain.done
fi
echo "Qt for Windows is in $PREFIX"

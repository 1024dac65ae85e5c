#!/bin/bash
# Installs the Debian packages brenta needs to build, run and test (as root).
# Idempotent: does nothing when everything is there.
set -e
PKGS="build-essential cmake qt6-base-dev qt6-serialport-dev clang libclang-rt-14-dev xvfb xauth fonts-dejavu-core"
# The desktop keyring: QtKeychain, and for its tests a keyring daemon in a D-Bus session of their own.
PKGS="$PKGS qtkeychain-qt6-dev gnome-keyring dbus"
# Qt's own texts in Czech (file and print dialogs, message-box buttons).
PKGS="$PKGS qt6-translations-l10n"
# The accessibility bus a screen reader listens on, for the test of the events it gets.
PKGS="$PKGS at-spi2-core"
# The package check: Debian's package checker, the AppStream and desktop entry validators.
PKGS="$PKGS lintian appstream desktop-file-utils"
# The Windows build (scripts/windows.sh): the mingw-w64 cross compiler with
# posix threads (the one Qt for Windows in ../shared/windows/ was built with),
# Ninja for the cross build, NSIS for the installer, and Wine with its fonts
# to run the Windows programs and their tests here.
PKGS="$PKGS g++-mingw-w64-x86-64-posix ninja-build nsis wine64 wine fonts-wine"
# The Wine window test clicks and takes its picture through libX11 and the
# XTest extension from Python (tests/wine/xscreen.py).
PKGS="$PKGS python3 libxtst6"
# The printed papers are read back as text and looked at as pictures
# (pdftotext, pdftoppm); a shared book is tested with two Syncthing instances.
PKGS="$PKGS poppler-utils syncthing"
# The spreadsheet the lists' round trip is tested with (headless Calc only;
# its recommendations, a desktop's worth, are not needed), GNU time for the
# benchmarks' peak memory.
LEAN_PKGS="libreoffice-calc-nogui time"
missing_of() {
  local p out=""
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || out="$out $p"
  done
  echo "$out"
}
missing=$(missing_of $PKGS)
lean=$(missing_of $LEAN_PKGS)
if [ -n "$missing$lean" ]; then
  echo "installing:$missing$lean"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  [ -z "$missing" ] || DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
  [ -z "$lean" ] || DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $lean
fi

#!/bin/bash
# Installs the Debian packages brenta needs to build, run and test (as root).
# Idempotent: does nothing when everything is there.
set -e
PKGS="build-essential cmake qt6-base-dev qt6-serialport-dev clang libclang-rt-14-dev xvfb xauth fonts-dejavu-core qtkeychain-qt6-dev gnome-keyring dbus"
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  echo "installing:$missing"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
fi

#!/bin/bash
# Pictures of brenta's nine pages, one PNG each, taken from a virtual X
# screen: the simulated panel runs on a pseudo-terminal, brenta's main window
# finds it, and brenta-shots clicks each tab and the page's read button and
# saves the screen cut to the window; last the comparison window
# ("porovnej" after two typed changes); then the main window after
# "načti celou ústřednu" on a second visit (the changes since the first) and
# the window "kniha ústředen", a prepared change waiting at a third visit
# (its window, the fields changed on both sides) and the template window,
# and the settings file dialog. All of it in
# Czech, then again in English in FOLDER/en; last the window fitted to a
# laptop's screen (FOLDER/fit). Usage:
# scripts/screenshots.sh [FOLDER] (default: screenshots/ in the repository).
set -e
cd "$(dirname "$0")/.."
OUT=$(realpath -m "${1:-screenshots}")
BUILD=build-shots
bash scripts/deps.sh
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DBRENTA_TESTS=ON >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target brenta-sim brenta-shots

# The simulated panel writes its port's path to the link file and then prints
# it; reading that line waits until the port is there.
LINK=$(mktemp)
coproc SIM { exec ./"$BUILD"/sim/brenta-sim --link "$LINK" </dev/null; }
SIM_PID=$!
trap 'kill "$SIM_PID" 2>/dev/null; rm -f "$LINK"' EXIT
if ! read -r _ <&"${SIM[0]}"; then
  echo "brenta-sim did not start" >&2
  exit 1
fi
PORT=$(cat "$LINK")

# No session bus: without one, D-Bus would start one on the virtual screen
# and the desktop keyring would ask there for a new keyring's password.
export DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent
mkdir -p "$OUT/en"
BRENTA_PORTS="$PORT" QT_QPA_PLATFORM=xcb LC_ALL=cs_CZ.UTF-8 \
  xvfb-run -a -s "-screen 0 1280x1024x24" ./"$BUILD"/tests/screenshots/brenta-shots "$OUT"
BRENTA_PORTS="$PORT" QT_QPA_PLATFORM=xcb LC_ALL=en_US.UTF-8 \
  xvfb-run -a -s "-screen 0 1280x1024x24" ./"$BUILD"/tests/screenshots/brenta-shots "$OUT/en"
# The window on a laptop's screen: 1366 × 768 with a 40-pixel taskbar, and
# 1920 × 1080 at 125 % (1536 × 864 logical pixels, the taskbar 32 of them),
# in Czech and in English, into FOLDER/fit.
for lang in cs_CZ en_US; do
  BRENTA_PORTS="$PORT" QT_QPA_PLATFORM=xcb LC_ALL=$lang.UTF-8 \
    xvfb-run -a -s "-screen 0 1366x768x24" ./"$BUILD"/tests/screenshots/brenta-shots --fit 1366x728 "$OUT/fit/1366-$lang"
  BRENTA_PORTS="$PORT" QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1.25 LC_ALL=$lang.UTF-8 \
    xvfb-run -a -s "-screen 0 1920x1080x24" ./"$BUILD"/tests/screenshots/brenta-shots --fit 1536x832 "$OUT/fit/1920-125-$lang"
done
echo "$OUT"

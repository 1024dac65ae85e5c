#!/bin/bash
# Pictures of the Windows build under Wine on a virtual X screen (1280 ×
# 1024), one PNG each, into FOLDER (default screenshots/windows/):
#   basic.png   brenta.exe after "načti celou ústřednu" from brenta-sim's
#               demonstration house (it finds the panel on COM5 by itself),
#   wired.png   its wired inputs page,
#   book.png    the window "kniha ústředen",
#   setup-welcome.png, setup-licence.png, setup-folder.png, setup-finish.png
#               the installer's pages, clicked through.
# The window speaks Czech (chosen in its settings), the installer the
# system's language (English here).
# Needs the Windows build (bash scripts/windows.sh) in BRENTA_WINDOWS_BUILD
# (default build-win/) and brenta-sim of a Linux build (BUILD, default
# build-test/). The Wine prefix is kept in WINDOWS_BUILD/shots/.
# usage: bash scripts/windows-shots.sh [FOLDER]
set -e
cd "$(dirname "$0")/.."
OUT=$(realpath -m "${1:-screenshots/windows}")
WIN_BUILD=$(realpath -m "${BRENTA_WINDOWS_BUILD:-build-win}")
BUILD=$(realpath -m "${BUILD:-build-test}")
SIM_EXE=$BUILD/sim/brenta-sim
[ -x "$SIM_EXE" ] || { echo "windows-shots: no $SIM_EXE (cmake --build $BUILD --target brenta-sim)" >&2; exit 1; }
[ -f "$WIN_BUILD/brenta-setup.exe" ] || { echo "windows-shots: no $WIN_BUILD/brenta-setup.exe (bash scripts/windows.sh)" >&2; exit 1; }
if [ -z "${BRENTA_ON_XVFB:-}" ]; then
  BRENTA_ON_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$OUT"
fi
set +e
WORK=$WIN_BUILD/shots
source tests/wine/common.sh
X="python3 tests/wine/xscreen.py"
make_prefix "$WORK/prefix"
mkdir -p "$OUT"
D=$WORK/files
rm -rf "$D" && mkdir -p "$D"
export BRENTA_BOOK="Z:$D/book"
unset LC_ALL LANG LC_MESSAGES
# The window in Czech, as its "jazyk" box leaves it.
INI="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/brenta/brenta.ini"
mkdir -p "$(dirname "$INI")"
printf '[ui]\r\nlanguage=cs\r\n' >"$INI"

# shot NAME: the screen once the window had time for its last paint.
shot() {
  sleep 1
  $X shot "$OUT/$1.png" && echo "$OUT/$1.png"
}

start_sim --log "$D/log"
wine "$WIN_BUILD/brenta/brenta.exe" >"$D/out" 2>&1 &
win=$!
timeout 60 tail -n+1 -f "$D/log" | grep -m1 -q 'cmd' || { echo "windows-shots: brenta.exe found no panel" >&2; exit 1; }
# "načti celou ústřednu", below the pages on the left, clicked until the
# panel hears the read (the window may not be on the screen yet).
for _ in $(seq 10); do
  lines=$(wc -l <"$D/log")
  $X click 206 814
  timeout 5 tail -n+$((lines + 1)) -f "$D/log" | grep -m1 -q 'cmd' && break
done
for _ in $(seq 120); do
  [ -n "$(find "$D/book" -name '*.cfg' 2>/dev/null)" ] && break
  sleep 1
done
shot basic
$X click 282 170  # the tab "drátové vstupy"
shot wired
$X click 332 814  # "kniha ústředen"
shot book
$X key Escape
kill $win 2>/dev/null
wait $win 2>/dev/null
stop_sim

# The installer, in a prefix where brenta is not installed yet.
wine "$WIN_BUILD/brenta/../brenta-setup.exe" >"$D/setup.out" 2>&1 &
setup=$!
# Its "Next", "I Agree", "Install" and "Finish" all stand there.
NEXT="751 679"
sleep 4
shot setup-welcome
$X click $NEXT
shot setup-licence
$X click $NEXT
shot setup-folder
$X click $NEXT
# The files are in once the finish page shows.
for _ in $(seq 60); do
  [ -f "$WINEPREFIX/drive_c/Program Files/brenta/uninstall.exe" ] && break
  sleep 1
done
sleep 2
shot setup-finish
$X click $NEXT
wait $setup
wine "$WINEPREFIX/drive_c/Program Files/brenta/uninstall.exe" /S >/dev/null 2>&1
wineserver -w

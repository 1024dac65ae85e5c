#!/bin/bash
# brenta.exe under Wine on a virtual X screen: it finds the panel on COM5 by
# itself, "načti celou ústřednu" reads the whole panel into the pages and
# the book, and the book's configuration holds the bytes the Linux
# brenta-cli backs up. Screenshots in WORK/*.png.
#   wine_window.sh WIN_BUILD WORK SIM_EXE CLI_EXE
WIN_BUILD=$1 WORK=$2 SIM_EXE=$3 CLI_EXE=$4
source "$(dirname "$0")/common.sh"
command -v xvfb-run >/dev/null || skip "no xvfb-run"
if [ -z "${BRENTA_ON_XVFB:-}" ]; then
  BRENTA_ON_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
make_prefix "$WORK/prefix"
X="python3 $(dirname "$0")/xscreen.py"
D=$WORK/files
rm -rf "$D" && mkdir -p "$D"
export BRENTA_BOOK="Z:$D/book"
unset LC_ALL LANG LC_MESSAGES
start_sim --log "$D/log"
"$CLI_EXE" --port "$SIM_PTY" backup "$D/n.cfg" >/dev/null 2>&1 || { echo "native backup failed"; exit 1; }
: >"$D/log"

t0=$(date +%s.%N)
wine "$WIN_BUILD/brenta/brenta.exe" >"$D/out" 2>&1 &
win=$!
# The window probes the ports when it starts: its first request reaching
# the panel is the panel found.
timeout 60 tail -n+1 -f "$D/log" | grep -m1 -q '^cmd'
echo "brenta.exe's first request to the panel $(echo "$(date +%s.%N) - $t0" | bc) s after the start"
# "načti celou ústřednu", below the pages on the left, clicked until the
# panel hears the read (the window may not be on the screen yet).
for _ in $(seq 10); do
  lines=$(wc -l <"$D/log")
  $X click 206 814
  timeout 5 tail -n+$((lines + 1)) -f "$D/log" | grep -m1 -q '^cmd' && break
done
t1=$(date +%s.%N)
got=
for _ in $(seq 120); do
  got=$(find "$D/book" -name '*.cfg' 2>/dev/null | head -n1)
  [ -n "$got" ] && break
  sleep 1
done
echo "whole read: $(echo "$(date +%s.%N) - $t1" | bc) s"
sleep 1  # the window's last paint, for the picture only
$X shot "$WORK/whole.png"
if [ -n "$got" ] && cmp -s "$got" "$D/n.cfg"; then
  pass "brenta.exe found the panel on COM5 and read it whole: its book file holds the Linux backup's bytes"
else fail "whole read: book file '${got:-none}' $( [ -n "$got" ] && cmp "$got" "$D/n.cfg")"; fi
kill $win 2>/dev/null
finish

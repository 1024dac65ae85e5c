#!/bin/bash
# CPU of the Windows build under Wine against brenta-sim at 19200 baud, the
# panel on a pseudo-terminal mapped to COM5 of a Wine prefix of the
# benchmark's own:
#   1. brenta-cli.exe backup of the whole panel: wall time, line time of
#      the bytes on the wire, CPU of brenta-cli.exe, of wineserver and of
#      Wine's other processes of the prefix, each in % of one core over the
#      wall time;
#   2. brenta.exe on a virtual X screen with the port open and nothing on
#      the line: the same shares over IDLE_S seconds;
#   3. for comparison, a bare Win32 read loop (bench/wine_readloop.c) that
#      only reads as many bytes as the backup's answers hold, paced at the
#      same baud rate, once with a blocking read and once overlapped.
#
# usage: bench/wine_cpu.sh [WIN_BUILD [LINUX_BUILD]]
#        (defaults: build-win, build-test; scripts/windows.sh --tests makes
#        the first; LINUX_BUILD needs brenta-sim and brenta-cli)
# IDLE_S (default 20) sets the idle measurement's length.
set -u
cd "$(dirname "$0")/.."
ROOT=$PWD
WIN_BUILD=$(realpath -m "${1:-build-win}")
LINUX_BUILD=$(realpath -m "${2:-build-test}")
SIM_EXE=$LINUX_BUILD/sim/brenta-sim
CLI_EXE=$LINUX_BUILD/cli/brenta-cli
IDLE_S=${IDLE_S:-20}
BAUD=19200
WORK=$WIN_BUILD/bench-wine
for program in "$SIM_EXE" "$CLI_EXE"; do
  [ -x "$program" ] || { echo "wine_cpu: $program is missing (build it first)" >&2; exit 1; }
done
command -v xvfb-run >/dev/null || { echo "wine_cpu: no xvfb-run" >&2; exit 1; }
if [ -z "${BRENTA_ON_XVFB:-}" ]; then
  BRENTA_ON_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$WIN_BUILD" "$LINUX_BUILD"
fi
source tests/wine/common.sh
make_prefix "$WORK/prefix"
D=$WORK/files
rm -rf "$D" && mkdir -p "$D"
export BRENTA_BOOK="Z:$D/book"
unset LC_ALL LANG LC_MESSAGES

# Nanoseconds on a CPU of every Wine process of the prefix (wineserver and
# each Windows program: Wine's binaries carrying its WINEPREFIX; the
# simulated panel and the pacer have it too, but are no Wine binary), as
# "wineserver others".
prefix_cpu() {
  local p ns server=0 others=0
  for p in /proc/[0-9]*; do
    case $(readlink "$p/exe" 2>/dev/null) in */wine*) ;; *) continue ;; esac
    { tr "\0" "\n" <"$p/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
    ns=$( { cut -d" " -f1 "$p/schedstat"; } 2>/dev/null) || continue
    [ -n "$ns" ] || continue
    if [[ "$(cat "$p/comm" 2>/dev/null)" == wineserver* ]]; then server=$((server + ns)); else others=$((others + ns)); fi
  done
  echo "$server $others"
}
# share NS SECONDS: NS of CPU time in % of one core over SECONDS.
share() { awk -v ns="$1" -v s="$2" 'BEGIN { printf "%.2f %%", ns / 1e7 / s }'; }
# Starts wineserver and Wine's own services of the prefix, so that the
# figures hold what the program makes them do, not their start.
warm() {
  wineserver -p 2>/dev/null
  wine cmd /c exit >/dev/null 2>&1
  sleep 2
}

echo "Wine $(wine --version 2>/dev/null), $BAUD baud, $(nproc) cores"

# 1. The backup.
start_sim --baud "$BAUD" --seed 1 --log "$D/requests.log"
warm
read -r s0 o0 < <(prefix_cpu)
/usr/bin/time -f '%e %U %S' -o "$D/time" wine "$WIN_BUILD/brenta/brenta-cli.exe" --port COM5 \
  backup "Z:$D/panel.cfg" >"$D/out" 2>"$D/err" || { echo "wine_cpu: backup failed: $(cat "$D/err")" >&2; exit 1; }
read -r s1 o1 < <(prefix_cpu)
read -r wall user sys < <(tail -n1 "$D/time")
exe_ns=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%d", (u + s) * 1e9 }')
line=$(awk -v baud="$BAUD" '
  $1 == "cmd" {
    for (i = 1; i < NF; ++i) if ($i == "len") n = $(i + 1)
    requests++
    if ($3 == "r") { out += 17; back += 17 + n + 2 } else { out += 17 + n + 2; back += 17 }
  }
  END { printf "%d %d %.2f", requests, back, (out + back) * 10 / baud }' "$D/requests.log")
read -r requests back line_s <<<"$line"
echo "brenta-cli.exe backup: $requests requests, $(stat -c %s "$D/panel.cfg") bytes saved"
echo "  wall time            $wall s (line time $line_s s)"
echo "  brenta-cli.exe       $(share "$exe_ns" "$wall")"
echo "  wineserver           $(share $((s1 - s0)) "$wall")"
echo "  other Wine processes $(share $((o1 - o0)) "$wall")"
echo "  in all               $(share $((exe_ns + s1 - s0 + o1 - o0)) "$wall")"

# 2. The window, idle with the port open.
: >"$D/requests.log"
wine "$WIN_BUILD/brenta/brenta.exe" >"$D/window.out" 2>&1 &
win=$!
timeout 60 tail -n+1 -f "$D/requests.log" | grep -m1 -q '^cmd' || { echo "wine_cpu: brenta.exe found no panel" >&2; exit 1; }
sleep 5  # the window's start and its first requests are over
read -r s0 o0 < <(prefix_cpu)
n0=$(wc -l <"$D/requests.log")
sleep "$IDLE_S"
read -r s1 o1 < <(prefix_cpu)
n1=$(wc -l <"$D/requests.log")
echo "brenta.exe idle with COM5 open, ${IDLE_S} s, $((n1 - n0)) requests meanwhile:"
echo "  wineserver           $(share $((s1 - s0)) "$IDLE_S")"
echo "  brenta.exe and Wine  $(share $((o1 - o0)) "$IDLE_S")"
kill $win 2>/dev/null
wait $win 2>/dev/null
stop_sim
wineserver -k 2>/dev/null; wineserver -w 2>/dev/null

# 3. The bare read loop, on a pseudo-terminal of its own that a pacer
# writes to at the line's pace.
LOOP=$WORK/wine_readloop.exe
x86_64-w64-mingw32-gcc-posix -O2 -o "$LOOP" bench/wine_readloop.c || exit 1
for mode in blocking overlapped; do
  coproc PACER { exec python3 bench/pace.py "$BAUD" "$back"; }
  pacer=$PACER_PID pacer_in=${PACER[1]}
  read -r PTY <&"${PACER[0]}"
  wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
  wine reg add 'HKLM\Software\Wine\Ports' /v COM5 /t REG_SZ /d "$PTY" /f >/dev/null 2>&1
  wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
  warm
  read -r s0 o0 < <(prefix_cpu)
  echo go >&"$pacer_in"
  /usr/bin/time -f '%e %U %S' -o "$D/time" wine "$LOOP" COM5 "$back" $mode >"$D/loop.out" 2>&1
  read -r s1 o1 < <(prefix_cpu)
  read -r wall user sys < <(tail -n1 "$D/time")
  exe_ns=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%d", (u + s) * 1e9 }')
  echo "bare $mode read loop, $back bytes at $BAUD baud: $(tr -d '\r' <"$D/loop.out")"
  echo "  wall time            $wall s"
  echo "  the loop             $(share "$exe_ns" "$wall")"
  echo "  wineserver           $(share $((s1 - s0)) "$wall")"
  echo "  other Wine processes $(share $((o1 - o0)) "$wall")"
  echo "  in all               $(share $((exe_ns + s1 - s0 + o1 - o0)) "$wall")"
  kill "$pacer" 2>/dev/null
  wait "$pacer" 2>/dev/null
  wineserver -k 2>/dev/null; wineserver -w 2>/dev/null
done

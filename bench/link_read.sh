#!/bin/bash
# Link benchmark: reads 64 KiB in 512-byte chunks with brenta-cli from
# brenta-sim paced at 19200 baud, and compares the time with the line time,
# the time the bytes of both directions need on the wire (10 bits a byte).
# A ratio near 1 means the link adds next to nothing to the line itself.
#
# Then the time until the link gives up on an endless line: brenta-cli info
# (its firmware query has a time-out of 2 s) against garbage at the line's
# pace that never stops, and against a header announcing 0xFFFFFFF0 payload
# bytes followed by a byte every half second; beside it the deadline of the
# query (its time-out and the line time of the query and of the longest text
# answer, 1024 bytes).
#
# usage: bench/link_read.sh [BUILD_DIR]        (default: build)
#        BRENTA_SIM and BRENTA_CLI may name the two programs instead.
set -euo pipefail
BUILD=${1:-build}
SIM=${BRENTA_SIM:-$BUILD/sim/brenta-sim}
CLI=${BRENTA_CLI:-$BUILD/cli/brenta-cli}
BAUD=19200
ADDRESS=0
LENGTH=65536
CHUNK=512

for program in "$SIM" "$CLI"; do
  [ -x "$program" ] || { echo "link_read: $program is missing (build first)" >&2; exit 1; }
done

WORK=$(mktemp -d)
SIM_PID=
SIM_OPTIONS=()
stop_sim() {
  if [ -n "$SIM_PID" ]; then
    kill "$SIM_PID" 2>/dev/null && wait "$SIM_PID" 2>/dev/null
    SIM_PID=
  fi
  return 0
}
cleanup() {
  stop_sim
  rm -rf "$WORK"
}
trap cleanup EXIT

# Starts brenta-sim at $BAUD with the control commands given, one a line,
# and sets PORT once it has taken them all.
start_sim() {
  rm -f "$WORK/link" "$WORK/sim.out"
  printf '%s\n' "$@" | "$SIM" --baud "$BAUD" --seed 1 "${SIM_OPTIONS[@]}" --link "$WORK/link" >"$WORK/sim.out" &
  SIM_PID=$!
  for _ in $(seq 100); do
    [ -s "$WORK/link" ] && [ "$(grep -c '^ok$' "$WORK/sim.out")" -ge "$#" ] && break
    sleep 0.05
  done
  [ -s "$WORK/link" ] || { echo "link_read: brenta-sim did not start" >&2; exit 1; }
  PORT=$(head -n 1 "$WORK/link")
}

start_sim

# brenta-cli keeps to its own settings folder, so only the panel's factory
# password matters here.
export HOME="$WORK" XDG_CONFIG_HOME="$WORK/config"
start=$(date +%s.%N)
"$CLI" --port "$PORT" read "$ADDRESS" "$LENGTH" -o "$WORK/read.bin"
end=$(date +%s.%N)

size=$(stat -c %s "$WORK/read.bin")
[ "$size" -eq "$LENGTH" ] || { echo "link_read: read $size bytes, not $LENGTH" >&2; exit 1; }

# Each chunk: a 17-byte request, and an answer of 17 header bytes, the
# payload, its checksum and '\n'.
awk -v start="$start" -v end="$end" -v len="$LENGTH" -v chunk="$CHUNK" -v baud="$BAUD" 'BEGIN {
  chunks = int((len + chunk - 1) / chunk)
  wire = chunks * (17 + 17 + 2) + len
  line = wire * 10 / baud
  took = end - start
  printf "read %d bytes in %d chunks of %d at %d baud\n", len, chunks, chunk, baud
  printf "time      %.2f s\n", took
  printf "line time %.2f s (%d bytes on the wire)\n", line, wire
  printf "ratio     %.3f\n", took / line
}'

stop_sim

# The deadline of the firmware query: 2 s, and 17 request bytes and an answer
# of 17 + 1024 + 2 bytes at the line's pace.
deadline=$(awk -v baud="$BAUD" 'BEGIN { printf "%.2f", 2 + (17 + 17 + 1024 + 2) * 10 / baud }')
echo
echo "brenta-cli info on an endless line at $BAUD baud (deadline of one query $deadline s)"
echo "  with the password given, info's firmware query is the first request; without"
echo "  it, brenta-cli first asks for the IMEI to find the panel's password, and the"
echo "  firmware query then waits for the IMEI's answer up to that query's deadline"
endless() {  # NAME SIM-COMMAND...
  local name=$1 rc begin end
  shift
  for given in yes no; do
    start_sim "$@"
    rc=0
    begin=$(date +%s.%N)
    if [ "$given" = yes ]; then
      printf 'bench\n' | "$CLI" --port "$PORT" --password-stdin info >"$WORK/info.out" 2>"$WORK/info.err" || rc=$?
    else
      "$CLI" --port "$PORT" info >"$WORK/info.out" 2>"$WORK/info.err" </dev/null || rc=$?
    fi
    end=$(date +%s.%N)
    stop_sim
    awk -v name="$name" -v given="$given" -v begin="$begin" -v end="$end" -v rc="$rc" \
      -v said="$(grep -v '^brenta-cli: panel password' "$WORK/info.err" | head -n 1)" \
      'BEGIN { printf "  %-48s password given: %-3s  gave up after %5.2f s (exit %d: %s)\n",
                      name, given, end - begin, rc, said }'
  done
}
SIM_OPTIONS=(--password bench)
endless "garbage at the line's pace, never ending" "endless 0"
endless "header announcing 0xFFFFFFF0, a byte each 0.5 s" "announce 0xFFFFFFF0" "endless 500"

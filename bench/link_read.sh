#!/bin/bash
# Link benchmark: reads 64 KiB in 512-byte chunks with brenta-cli from
# brenta-sim paced at 19200 baud, and compares the time with the line time,
# the time the bytes of both directions need on the wire (10 bits a byte).
# A ratio near 1 means the link adds next to nothing to the line itself.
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
cleanup() {
  [ -n "$SIM_PID" ] && kill "$SIM_PID" 2>/dev/null && wait "$SIM_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

"$SIM" --baud "$BAUD" --seed 1 --link "$WORK/link" </dev/null >/dev/null &
SIM_PID=$!
for _ in $(seq 100); do [ -s "$WORK/link" ] && break; sleep 0.05; done
[ -s "$WORK/link" ] || { echo "link_read: brenta-sim did not start" >&2; exit 1; }
PORT=$(head -n 1 "$WORK/link")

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

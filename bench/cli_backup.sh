#!/bin/bash
# Whole-panel benchmark: brenta-cli backup, then restore of the same file,
# against brenta-sim paced at 19200 baud. For each it prints the time, the
# bytes on the wire in both directions (from the panel's request log, so
# resends count too), the line time of those bytes (10 bits a byte) and the
# ratio of the two. A ratio near 1 means the program adds next to nothing to
# the line itself; the target is at most 1.10.
#
# usage: bench/cli_backup.sh [BUILD_DIR]        (default: build)
#        BRENTA_SIM and BRENTA_CLI may name the two programs instead.
set -euo pipefail
BUILD=${1:-build}
SIM=${BRENTA_SIM:-$BUILD/sim/brenta-sim}
CLI=${BRENTA_CLI:-$BUILD/cli/brenta-cli}
BAUD=19200
CFG_SIZE=91872

for program in "$SIM" "$CLI"; do
  [ -x "$program" ] || { echo "cli_backup: $program is missing (build first)" >&2; exit 1; }
done

WORK=$(mktemp -d)
SIM_PID=
cleanup() {
  [ -n "$SIM_PID" ] && kill "$SIM_PID" 2>/dev/null && wait "$SIM_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT

"$SIM" --baud "$BAUD" --seed 1 --link "$WORK/link" --log "$WORK/requests.log" \
  </dev/null >/dev/null &
SIM_PID=$!
for _ in $(seq 100); do [ -s "$WORK/link" ] && break; sleep 0.05; done
[ -s "$WORK/link" ] || { echo "cli_backup: brenta-sim did not start" >&2; exit 1; }
PORT=$(head -n 1 "$WORK/link")

# brenta-cli keeps to its own settings folder, so only the panel's factory
# password matters here.
export HOME="$WORK" XDG_CONFIG_HOME="$WORK/config" BRENTA_BOOK="$WORK/book"

# Runs brenta-cli and prints "seconds requests" (requests from the log);
# what brenta-cli prints goes to $WORK/stdout.
timed() {
  local before start end
  before=$(wc -l <"$WORK/requests.log")
  start=$(date +%s.%N)
  "$CLI" --port "$PORT" "$@" >"$WORK/stdout" 2>"$WORK/stderr" || {
    echo "cli_backup: brenta-cli $* failed:" >&2
    cat "$WORK/stderr" >&2
    exit 1
  }
  end=$(date +%s.%N)
  echo "$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }') $before"
}

# Wire bytes of the log lines after the first $1: a read is a 17-byte
# request and an answer of 17 header bytes, the payload, its checksum and
# '\n'; a write is the request with its payload (+2) and a 17-byte answer.
report() {
  local what=$1 seconds=$2 skip=$3
  awk -v what="$what" -v took="$seconds" -v skip="$skip" -v baud="$BAUD" '
    NR > skip && $1 == "cmd" {
      for (i = 1; i < NF; ++i) if ($i == "len") n = $(i + 1)
      requests++
      if ($3 == "r") { out += 17; back += 17 + n + 2 } else { out += 17 + n + 2; back += 17 }
    }
    END {
      wire = out + back
      line = wire * 10 / baud
      printf "%s: %d requests at %d baud\n", what, requests, baud
      printf "  time       %.2f s\n", took
      printf "  wire bytes %d to the panel, %d back, %d in all\n", out, back, wire
      printf "  line time  %.2f s\n", line
      printf "  ratio      %.3f\n", took / line
    }' "$WORK/requests.log"
}

read -r seconds skip < <(timed backup "$WORK/panel.cfg")
size=$(stat -c %s "$WORK/panel.cfg")
[ "$size" -eq "$CFG_SIZE" ] || { echo "cli_backup: backup holds $size bytes" >&2; exit 1; }
report backup "$seconds" "$skip"

# The identity queries and the whole read, saved into the panel book.
read -r seconds skip < <(timed backup --book)
report "backup --book" "$seconds" "$skip"

# A restore reads the whole panel into the book first, then writes.
read -r seconds skip < <(timed restore "$WORK/panel.cfg")
report restore "$seconds" "$skip"

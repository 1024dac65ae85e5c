#!/bin/bash
# The readers of files from outside on files that never end or hold no line
# break, with the time and peak resident memory of each (GNU time):
#   bench/bounded_read.sh BUILD       (BUILD holds brenta-cli and bench_history_load:
#                                      cmake --build BUILD --target brenta-cli bench_history_load)
#   - brenta-cli import of a list from /dev/zero, from 1 GB of NUL bytes
#     and from 1 GB of letters, none with a line break, and of a good list
#     for comparison: each stops after its first row (1 MiB at most);
#   - the history page's "načti" (the window, no panel) of a small *.hst
#     file, of one at the limit (16 MiB), and of 1 GB: refused unread.
# The 1 GB files of NUL bytes are sparse; the one of letters takes 1 GB of
# the temporary folder for the run.
set -e
build=$(cd "$1" && pwd)
cli=${BRENTA_CLI:-$build/cli/brenta-cli}
history=${BRENTA_HISTORY_LOAD:-$build/bench/bench_history_load}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -c 91872 /dev/zero >"$work/blank.cfg"

run() {  # NAME INPUT COMMAND...
  local name=$1 input=$2 size
  shift 2
  size=$(stat -L -c %s "$input" 2>/dev/null || echo 0)
  /usr/bin/time -f '%e %M' -o "$work/time" "$@" >"$work/out" 2>"$work/err" || true
  read -r secs kb < <(tail -1 "$work/time")
  printf '%-34s %8.1f MB %7.2f s %8.1f MB peak   %s\n' "$name" "$(echo "$size" | awk '{print $1/1048576}')" \
    "$secs" "$(echo "$kb" | awk '{print $1/1024}')" "$(cat "$work/err" "$work/out" | grep -v '^QStandardPaths' | head -1)"
}

import() {  # NAME CSV
  run "$1" "$2" "$cli" import users "$work/blank.cfg" "$2" -o "$work/new.cfg"
  rm -f "$work/new.cfg"
}

printf 'brenta-cli import (%s)\n' "$cli"
"$cli" export users "$work/blank.cfg" "$work/users.csv"
import "a good list" "$work/users.csv"
import "/dev/zero" /dev/zero
truncate -s 1G "$work/nul.csv"
import "1 GB of NUL bytes, no line break" "$work/nul.csv"
rm -f "$work/nul.csv"
head -c 1G /dev/zero | tr '\0' x >"$work/letters.csv"
import "1 GB of letters, no line break" "$work/letters.csv"
rm -f "$work/letters.csv"

printf '\nhistory page, "načti" (%s)\n' "$history"
for i in $(seq 1000); do printf '05.09.2013 08:07:%02d poplach z\xf3na %d\n' $((i % 60)) $((i % 16)); done >"$work/small.hst"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
run "1000 records" "$work/small.hst" "$history" "$work/small.hst"
for i in $(seq 600); do cat "$work/small.hst"; done | head -c 16777216 >"$work/limit.hst"
run "at the limit (16 MiB)" "$work/limit.hst" "$history" "$work/limit.hst"
rm -f "$work/limit.hst"
truncate -s 1G "$work/large.hst"
run "1 GB" "$work/large.hst" "$history" "$work/large.hst"

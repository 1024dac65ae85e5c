#!/bin/bash
# Imports CSV lists of 4 and 40 MB with brenta-cli and prints, for each, the
# time and brenta-cli's peak resident memory:
#   bench/csv_import.sh BUILD
#   - flood: wired-input rows none of which can be taken (a number out of
#     range, then the same rows again): the report lists 50 and counts the
#     rest, nothing is written;
#   - notes: the 256 keypad users, each with a long note in a column the
#     import passes over: the new settings file is written.
# The memory should not grow with the file: it is read one row at a time.
# Uses GNU time (Debian: time, installed by scripts/deps.sh).
set -e
build=$(cd "$1" && pwd)
cli=${BRENTA_CLI:-$build/cli/brenta-cli}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
head -c 91872 /dev/zero >"$work/blank.cfg"
"$cli" export wired "$work/blank.cfg" "$work/wired.csv"

flood() {  # MEGABYTES FILE
  awk -v bytes=$(($1 * 1048576)) -F, -v OFS=, '
    NR == 1 { printf "%s\n", $0; n = length($0) + 1; next }
    NR == 2 {
      sub(/\r$/, "")
      $3 = "Vstup s dlouhým názvem, který se sem nevejde ani náhodou"
      gsub(/,/, " ", $3)
      $6 = 70000
      for (i = 0; n < bytes; i++) {
        $1 = int(i / 16) % 17; $2 = i % 16
        line = $0 "\r\n"; printf "%s", line; n += length(line)
      }
    }' "$work/wired.csv" >"$2"
}

notes() {  # MEGABYTES FILE
  awk -v bytes=$(($1 * 1048576)) 'BEGIN {
    printf "uživatel,název,podsystém,poznámka\r\n"
    note = "poznámka"; while (length(note) < bytes / 256) note = note note
    note = substr(note, 1, int(bytes / 256) - 24)
    for (u = 1; u <= 256; u++) printf "%d,Uživatel %d,0,\"%s\"\r\n", u, u, note
  }' >"$2"
}

run() {  # NAME LIST FILE
  local size
  size=$(stat -c %s "$3")
  /usr/bin/time -f '%e %M' -o "$work/time" "$cli" import "$2" "$work/blank.cfg" "$3" -o "$work/new.cfg" \
    >/dev/null 2>"$work/err" || true
  read -r secs kb < <(tail -1 "$work/time")
  printf '%-8s %6.1f MB %5d rows %7.2f s %7.1f MB peak   %s\n' "$1" "$(echo "$size" | awk '{print $1/1048576}')" \
    "$(grep -c '' "$3")" "$secs" "$(echo "$kb" | awk '{print $1/1024}')" "$(tail -1 "$work/err")"
  rm -f "$work/new.cfg"
}

printf 'brenta-cli import (%s)\n' "$cli"
for mb in 4 40; do
  flood $mb "$work/flood.csv"
  run flood wired "$work/flood.csv"
  notes $mb "$work/notes.csv"
  run notes users "$work/notes.csv"
done

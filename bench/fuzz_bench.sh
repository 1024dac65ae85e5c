#!/bin/bash
# Runs each fuzzer for RUNS inputs over its seed corpus and prints its
# figures: inputs run, seconds, inputs a second, coverage, peak memory.
# The runs are made by the fast build (FUZZ_BUILD_DIR/fast/NAME: coverage
# only, -O2); every input that run kept (its corpus, the seeds with what it
# found) is then run once more under the checked build (FUZZ_BUILD_DIR/NAME:
# AddressSanitizer and UBSan), and the last column counts them.
#   bench/fuzz_bench.sh FUZZ_BUILD_DIR RUNS NAME:MAX_LEN:CORPUS...
# (cmake --build BUILD --target fuzz_bench runs it for every fuzzer with
# 10 million inputs each.) With FUZZ_SECONDS set, each stops after that many
# seconds if it has not run RUNS inputs by then, and the column "RUNS runs in" says
# how long RUNS would take at its rate; with FUZZ_ONLY="NAME..." only those
# run (two of these side by side use both cores). Run it with nice on a
# shared machine.
set -e
dir=$1; runs=$2; shift 2
# The checked pass: AddressSanitizer without the fill of new blocks and the
# stack of every allocation (a finding is run again from its file for the
# whole report).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}max_malloc_fill_size=0:malloc_context_size=0"
time_limit=()
[ -n "$FUZZ_SECONDS" ] && time_limit=(-max_total_time="$FUZZ_SECONDS")
printf '%-10s %12s %9s %10s %6s %8s %14s %9s\n' fuzzer runs seconds "runs/s" cov "rss MB" "$runs runs in" "checked"
for target in "$@"; do
  IFS=: read -r name max_len corpus <<<"$target"
  if [ -n "$FUZZ_ONLY" ] && [[ " $FUZZ_ONLY " != *" $name "* ]]; then continue; fi
  work=$(mktemp -d)
  # A copy of the seeds: the run adds what it finds to its corpus folder.
  if [ -d "$corpus" ]; then cp -r "$corpus"/. "$work"/; fi
  log="$dir/$name-bench.log"
  start=$(date +%s.%N)
  "$dir/fast/$name" -runs="$runs" "${time_limit[@]}" -max_len="$max_len" -seed=1 -print_final_stats=1 \
      -artifact_prefix="$dir/$name-" "$work" >"$log" 2>&1 || { echo "$name: finding, see $log"; rm -rf "$work"; exit 1; }
  end=$(date +%s.%N)
  kept=$(find "$work" -type f | wc -l)
  "$dir/$name" -runs=0 -max_len="$max_len" -artifact_prefix="$dir/$name-checked-" "$work" \
      >"$dir/$name-checked.log" 2>&1 || { echo "$name: finding under the sanitizers, see $dir/$name-checked.log"; rm -rf "$work"; exit 1; }
  rm -rf "$work"
  done_runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log")
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  secs=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')
  rate=$(awk -v n="$done_runs" -v s="$secs" 'BEGIN { printf "%d", n / s }')
  whole=$(awk -v n="$runs" -v r="$rate" 'BEGIN { s = n / (r > 0 ? r : 1); printf "%dh %02dm", s / 3600, s % 3600 / 60 }')
  printf '%-10s %12s %9.1f %10s %6s %8s %14s %9s\n' "$name" "$done_runs" "$secs" "$rate" "$cov" "$rss" "$whole" "$kept"
done

#!/bin/bash
# Runs each fuzzer for RUNS inputs over its seed corpus and prints its
# figures: inputs run, seconds, inputs a second, coverage, peak memory.
#   bench/fuzz_bench.sh FUZZ_BUILD_DIR RUNS NAME:MAX_LEN:CORPUS...
# (cmake --build BUILD --target fuzz_bench runs it for every fuzzer with
# 10 million inputs each.)
set -e
dir=$1; runs=$2; shift 2
printf '%-10s %12s %9s %10s %6s %8s\n' fuzzer runs seconds "runs/s" cov "rss MB"
for target in "$@"; do
  IFS=: read -r name max_len corpus <<<"$target"
  work=$(mktemp -d)
  # A copy of the seeds: the run adds what it finds to its corpus folder.
  if [ -d "$corpus" ]; then cp -r "$corpus"/. "$work"/; fi
  log="$dir/$name-bench.log"
  start=$(date +%s.%N)
  "$dir/$name" -runs="$runs" -max_len="$max_len" -seed=1 -print_final_stats=1 \
      -artifact_prefix="$dir/$name-" "$work" >"$log" 2>&1 || { echo "$name: finding, see $log"; rm -rf "$work"; exit 1; }
  end=$(date +%s.%N)
  rm -rf "$work"
  done_runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log")
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  secs=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')
  rate=$(awk -v n="$done_runs" -v s="$secs" 'BEGIN { printf "%d", n / s }')
  printf '%-10s %12s %9.1f %10s %6s %8s\n' "$name" "$done_runs" "$secs" "$rate" "$cov" "$rss"
done

#!/usr/bin/env bash
# Builds the benchmark programs and runs each one as the README says, its
# repetitions interleaved (--benchmark_repetitions=5
# --benchmark_enable_random_interleaving=true): every program in bench/, or
# only those named as arguments (e.g. `dao_bench export_bench`). Not a test: it
# times, and on the large building (ZNT_BENCH_ROOMS unset) it takes long; set
# ZNT_BENCH_ROOMS=500 for a quick pass.
#
# Each program's whole output goes to $BENCH_LOG_DIR/<program>.log (default
# build/bench-logs/); at the end a summary lists each program, whether it finished
# (status 0: its outcome checks passed and its ratios are printed) and its
# ratio lines. Ends with status 1 when any program did not finish.
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
LOG_DIR=${BENCH_LOG_DIR:-$BUILD_DIR/bench-logs}
REPETITIONS=${BENCH_REPETITIONS:-5}

programs=("$@")
if [ ${#programs[@]} -eq 0 ]; then
  for f in bench/*_bench.cpp; do programs+=("$(basename "$f" .cpp)"); done
fi
mkdir -p "$LOG_DIR"
if ! bash scripts/build.sh "${programs[@]}" >"$LOG_DIR/build.log" 2>&1; then
  tail -n 30 "$LOG_DIR/build.log"
  echo "The benchmarks did not build (see $LOG_DIR/build.log)."
  exit 1
fi

failed=()
summary=""
for p in "${programs[@]}"; do
  log="$LOG_DIR/$p.log"
  echo "== $p (log: $log)"
  start=$(date +%s)
  QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$BUILD_DIR/bench/$p" \
    --benchmark_repetitions="$REPETITIONS" --benchmark_enable_random_interleaving=true >"$log" 2>&1
  status=$?
  seconds=$(( $(date +%s) - start ))
  # The lines after the runs, without the console's colour codes.
  ratios=$(sed 's/\x1b\[[0-9;]*m//g' "$log" | grep -E '^(ratio |sizes:|same |layout|report [0-9]+:|report window|report cancelled|check )' || true)
  if [ $status -eq 0 ]; then
    result="finished in ${seconds} s"
  else
    result="FAILED (status $status after ${seconds} s): $(grep -m1 -E 'error' "$log" || tail -n 1 "$log" | sed 's/\x1b\[[0-9;]*m//g')"
    failed+=("$p")
  fi
  echo "   $result"
  [ -n "$ratios" ] && echo "$ratios" | sed 's/^/   /'
  summary+="$p: $result"$'\n'
  [ -n "$ratios" ] && summary+="$(echo "$ratios" | sed 's/^/    /')"$'\n'
done

echo
echo "Summary (ZNT_BENCH_ROOMS=${ZNT_BENCH_ROOMS:-unset, the large building}):"
printf '%s' "$summary"
if [ ${#failed[@]} -gt 0 ]; then
  echo "Did not finish: ${failed[*]}"
  exit 1
fi

#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (build/fuzz) and runs each for a
# bounded time on a scratch copy of its seed corpus, after replaying its
# regression inputs once.  Crash, leak, time-out and out-of-memory inputs
# are kept under build/fuzz/findings/<target>/.
#
# Usage: scripts/fuzz.sh [options] [SECONDS] [TARGET...]
#   SECONDS        time per target (default 60)
#   TARGET         names from fuzz/corpus/ (default: every target)
#   --runs N       stop a target after N executions, if sooner than SECONDS
#   --seed N       fixed libFuzzer seed (default: a random one)
#   --keep-going   go on past findings (libFuzzer's fork mode), to measure
#                  a target whose known crash is being fixed elsewhere
#   --no-build     use the programs already in build/fuzz
#   --from DIR     use the programs already built in DIR (a build configured
#                  with -DVANTREL_FUZZ=ON, as scripts/test.sh does); its
#                  findings, logs and scratch copies go under DIR too
#   --list         print the target names and stop
# Exit status: 0 when every replay passed and nothing was found.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/fuzz"

seconds=60
runs=""
seed=""
do_build=1
keep_going=0
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --no-build) do_build=0; shift ;;
    --from) build=$(cd "$2" && pwd); do_build=0; shift 2 ;;
    --keep-going) keep_going=1; shift ;;
    --list) ls "$root/fuzz/corpus"; exit 0 ;;
    -h|--help) sed -n '2,21p' "$0"; exit 0 ;;
    [0-9]*) seconds=$1; shift ;;
    *) targets+=("$1"); shift ;;
  esac
done
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(ls "$root/fuzz/corpus")
fi
for t in "${targets[@]}"; do
  [ -d "$root/fuzz/corpus/$t" ] || { echo "no such fuzz target: $t (see --list)" >&2; exit 2; }
done

if [ "$do_build" = 1 ]; then
  "$root/scripts/setup.sh" "$build" -DCMAKE_CXX_COMPILER=clang++ -DVANTREL_FUZZ=ON \
    -DVANTREL_TESTS=OFF -DVANTREL_BENCH=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only"
  jobs=$(nproc)
  cmake --build "$build" -j "$jobs" --target $(printf 'fuzz_%s ' "${targets[@]}")
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

passed=0
failed=0
summary=()
for t in "${targets[@]}"; do
  program="$build/fuzz/fuzz_$t"
  findings="$build/findings/$t"
  scratch="$build/scratch/$t"
  log="$build/logs/$t.log"
  mkdir -p "$findings" "$(dirname "$log")"
  rm -rf "$scratch"
  mkdir -p "$scratch"
  cp -r "$root/fuzz/corpus/$t/." "$scratch/"

  # Inputs that once crashed must keep passing.
  regressions="$root/fuzz/regressions/$t"
  if [ -d "$regressions" ] && [ -n "$(ls -A "$regressions")" ]; then
    if "$program" -runs=1 "$regressions"/* >"$build/logs/$t.regressions.log" 2>&1; then
      echo "$t: $(ls "$regressions" | wc -l) regression inputs pass"
    else
      echo "$t: a regression input fails again, see $build/logs/$t.regressions.log"
      tail -n 30 "$build/logs/$t.regressions.log"
      failed=$((failed + 1))
      summary+=("$(printf '%-14s a regression input fails' "$t")")
    fi
  fi

  before=$(ls "$findings" | wc -l)
  args=(-max_total_time="$seconds" -timeout=25 -print_final_stats=1 -artifact_prefix="$findings/")
  [ -n "$runs" ] && args+=(-runs="$runs")
  [ -n "$seed" ] && args+=(-seed="$seed")
  [ "$keep_going" = 1 ] && args+=(-fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
  # Flags of the target's own (fuzz/options/<target>, one a line, # comments).
  if [ -f "$root/fuzz/options/$t" ]; then
    while read -r flag; do
      case "$flag" in ''|'#'*) ;; *) args+=("$flag") ;; esac
    done < "$root/fuzz/options/$t"
  fi
  start=$(date +%s.%N)
  status=0
  "$program" "${args[@]}" "$scratch" >"$log" 2>&1 || status=$?
  end=$(date +%s.%N)
  after=$(ls "$findings" | wc -l)
  found=$((after - before))
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  # Fork mode prints no final stats: its last progress line has the count.
  [ -z "$execs" ] && execs=$(sed -n 's/^#\([0-9][0-9]*\):* .*/\1/p' "$log" | tail -n 1)
  elapsed=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')
  rate=$(awk -v n="${execs:-0}" -v s="$elapsed" 'BEGIN { if (s > 0) printf "%d", n / s; else print "?" }')
  line=$(printf '%-14s %10s execs %8ss %8s exec/s  %d findings' "$t" "${execs:-?}" "$elapsed" "${rate:-?}" "$found")
  summary+=("$line")
  echo "$line"
  if [ "$status" -ne 0 ] || [ "$found" -gt 0 ]; then
    failed=$((failed + 1))
    echo "$t: finding kept in $findings (log: $log)"
    grep -m 3 -E "^(==[0-9]+==ERROR|SUMMARY|.*runtime error|fuzz oracle failed)" "$log" || tail -n 20 "$log"
  else
    passed=$((passed + 1))
  fi
done

echo
printf '%s\n' "${summary[@]}"
echo "fuzz targets: $passed clean, $failed with findings"
[ "$failed" -eq 0 ]

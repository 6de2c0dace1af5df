#!/usr/bin/env bash
# Runs the test command as a shared CI machine runs it: beside busy processes
# (one per core by default) and/or on some cores only, several times in a
# row, so that a change can be checked for tests that lean on the machine's
# speed before it lands.  Each run is from a fresh clone with the compiler
# cache off (scripts/build-cost.sh, which prints the build's and the tests'
# wall time and CPU), or with it as CI runs (--cache), or with --here in this
# checkout's build/test, with the cache.  The cache is off by default so that
# a run builds everything under the load too, as a machine with a cold cache
# does, and its figures compare with earlier ones; --cache is the quicker
# check of the tests alone.  Prints each run's verdict, wall time and
# user+sys CPU.
#
# Usage: scripts/test-under-load.sh [--busy N] [--cores LIST] [--runs K] [--cache|--here]
#   --busy N      N busy processes beside the tests (default: one per core
#                 the tests may use; 0 for a quiet run)
#   --cores LIST  the tests (and the busy processes) on these cores only,
#                 as taskset -c LIST
#   --runs K      K runs in a row (default 1), stopping at the first failure
#   --cache       a fresh clone built through the compiler cache, as CI does
#   --here        scripts/test.sh in this checkout instead of a fresh clone
# For example:
#   scripts/test-under-load.sh --runs 3               # a busy process per core, three times
#   scripts/test-under-load.sh --cores 0,1 --busy 0   # two quiet cores
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

busy=""
cores=""
runs=1
here=0
cost_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --busy) busy=$2; shift 2 ;;
    --cores) cores=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --here) here=1; shift ;;
    --cache) cost_args+=(--cache); shift ;;
    -h|--help) sed -n '2,25p' "$0"; exit 0 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done

pin=()
[ -n "$cores" ] && pin=(taskset -c "$cores")
# The cores the tests may use: nproc counts only those of the affinity mask.
[ -n "$busy" ] || busy=$("${pin[@]}" nproc)

# The busy processes spin in the shell, at the tests' own priority; they are
# ended by their ids when this script ends, however it ends.
spinners=()
stop_spinners() {
  for pid in "${spinners[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${spinners[@]}"; do wait "$pid" 2>/dev/null || true; done
  spinners=()
}
trap stop_spinners EXIT
for _ in $(seq 1 "$busy"); do
  "${pin[@]}" bash -c 'while :; do :; done' &
  spinners+=($!)
done
echo "load: $busy busy processes${cores:+, on cores $cores}; $(nproc) cores in the machine"

logs=$(mktemp -d /tmp/vantrel-test-under-load.XXXXXX)
failed=0
for run in $(seq 1 "$runs"); do
  log="$logs/run-$run.log"
  status=0
  if [ "$here" = 1 ]; then
    /usr/bin/time -o "$logs/time" -f "%e %U %S" "${pin[@]}" "$root/scripts/test.sh" >"$log" 2>&1 || status=$?
    read -r wall user sys <"$logs/time"
    figures=$(awk -v w="$wall" -v u="$user" -v s="$sys" \
      'BEGIN { printf "wall %d:%04.1f, CPU %d:%04.1f", w / 60, w % 60, (u + s) / 60, (u + s) % 60 }')
  else
    "${pin[@]}" "$root/scripts/build-cost.sh" "${cost_args[@]}" >"$log" 2>&1 || status=$?
    figures=$(grep -E '^(clean build|fuzz smoke and tests|whole test command) ' "$log" |
      sed -E 's/  +/ /g' | paste -sd ';' -)
  fi
  summary=$(grep -E '^[0-9]+% tests passed' "$log" || true)
  verdict=passed
  [ "$status" = 0 ] || { verdict="FAILED (status $status)"; failed=1; }
  echo "run $run: $verdict; $figures${summary:+; $summary}; log: $log"
  if [ "$failed" = 1 ]; then
    grep -A 40 -E '^The following tests FAILED' "$log" || tail -n 40 "$log"
    break
  fi
done
[ "$failed" = 0 ]

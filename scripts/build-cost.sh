#!/usr/bin/env bash
# What the test command costs a fresh clone: clones the committed tree into a
# scratch folder and runs scripts/test.sh there with the compiler cache off
# (or with it, as CI runs it, --cache), in two timed steps: the clean build
# (configure and compile, --build-only), then the rest of the same command
# (fuzz smoke and tests, on the finished build).  Prints wall time and
# user+sys CPU time of each and of the whole, the cost per source file and the
# slowest compile steps.
#
# Usage: scripts/build-cost.sh [--keep] [--cache] [--build-only|--whole] [--rev REV] [SCRATCH]
#   SCRATCH       where to clone (default: a new folder under /tmp), removed
#                 afterwards unless --keep
#   --build-only  time the clean build alone
#   --whole       time the test command as one step (for revisions whose
#                 scripts/test.sh has no --build-only)
#   --rev REV     measure that commit instead of the checked-out one
#   --cache       compile through the compiler cache, as CI does, and print
#                 how many compile steps it served
# On a quiet machine's two cores:  taskset -c 0,1 scripts/build-cost.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

keep=0
cache=0
build_only=0
whole=0
rev=""
scratch=""
while [ $# -gt 0 ]; do
  case "$1" in
    --keep) keep=1; shift ;;
    --cache) cache=1; shift ;;
    --build-only) build_only=1; shift ;;
    --whole) whole=1; shift ;;
    --rev) rev=$2; shift 2 ;;
    -h|--help) sed -n '2,19p' "$0"; exit 0 ;;
    *) scratch=$1; shift ;;
  esac
done
if [ -z "$scratch" ]; then
  scratch=$(mktemp -d /tmp/vantrel-build-cost.XXXXXX)
  rmdir "$scratch"
fi
[ -e "$scratch" ] && { echo "$scratch exists; give a new folder" >&2; exit 2; }
[ "$keep" = 1 ] || trap 'rm -rf "$scratch"' EXIT

git clone -q "$root" "$scratch"
[ -n "$rev" ] && git -C "$scratch" checkout -q "$rev"
echo "fresh clone of $(git -C "$scratch" log -1 --format='%h %s') in $scratch"
echo "cores: $(nproc), taskset: $(taskset -pc $$ 2>/dev/null | sed 's/.*: //')"
if [ "$cache" = 1 ]; then
  # The run's own record of hits and misses, apart from the cache's totals
  # (which other builds on the machine move too).
  export CCACHE_STATSLOG="$scratch/.ccache-stats"
  echo "compiler cache: on"
else
  export CCACHE_DISABLE=1
  echo "compiler cache: off"
fi

# step NAME COMMAND...: runs the command, keeping its output in a log, and
# appends "NAME wall user sys" to the figures.  A failing step is reported
# (and the clone kept), but its figures still count.
figures="$scratch/.build-cost-figures"
: >"$figures"
failed=0
step() {
  local name=$1
  shift
  local log="$scratch/build-cost-$name.log"
  local status=0
  /usr/bin/time -o "$scratch/.time" -f "%e %U %S" "$@" >"$log" 2>&1 || status=$?
  echo "$name $(tail -n 1 "$scratch/.time")" >>"$figures"
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$log"
    echo "$name failed (status $status), log: $log" >&2
    keep=1
    failed=1
    trap - EXIT
  fi
}

if [ "$whole" = 1 ]; then
  step whole "$scratch/scripts/test.sh"
else
  step build "$scratch/scripts/test.sh" --build-only
  [ "$build_only" = 1 ] || [ "$failed" = 1 ] || step rest "$scratch/scripts/test.sh"
fi

sources=$(cd "$scratch" && find kit src backend demo tests bench fuzz -name '*.cpp' | wc -l)
units=$(ninja -C "$scratch/build/test" -t targets all | grep -c '\.o:' || true)
echo
awk -v files="$sources" -v units="$units" '
  function mmss(s) { return sprintf("%d:%04.1f", int(s / 60), s - 60 * int(s / 60)) }
  { wall[$1] = $2; cpu[$1] = $3 + $4; order[n++] = $1; tw += $2; tc += $3 + $4 }
  END {
    printf "%-28s %10s %14s\n", "", "wall", "user+sys CPU"
    for (i = 0; i < n; i++) {
      name = order[i] == "build" ? "clean build" : order[i] == "rest" ? "fuzz smoke and tests" : "whole test command"
      printf "%-28s %10s %14s\n", name, mmss(wall[order[i]]), mmss(cpu[order[i]])
    }
    if (n > 1) printf "%-28s %10s %14s\n", "whole test command", mmss(tw), mmss(tc)
    if ("build" in cpu)
      printf "\n%d source files in %d compile units: %.2f CPU-s of clean build per source file\n",
        files, units, cpu["build"] / files
  }' "$figures"

if [ "$cache" = 1 ] && [ -s "$scratch/.ccache-stats" ]; then
  echo
  echo "compiler cache, this run:"
  ccache --show-log-stats -v | sed -n '1,/^  Misses/p'
fi

# The slowest compile steps, by wall time on this run (.ninja_log: start and
# end in milliseconds, then the output).  sed reads the list to its end: head
# would leave sort writing into a closed pipe, and under pipefail the run
# would end with SIGPIPE's status after a test command that passed.
echo
echo "slowest compile steps (wall seconds):"
awk -F'\t' 'NR > 1 && $4 ~ /\.o$/ { printf "%6.1f  %s\n", ($2 - $1) / 1000, $4 }' \
  "$scratch/build/test/.ninja_log" | sort -rn | sed -n '1,12p'
[ "$failed" = 0 ]

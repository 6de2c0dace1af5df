#!/usr/bin/env bash
# Builds the explorer on the run build (scripts/run.sh's) and walks every way
# through the client: from each tab, as a visitor, as the demo's user and as a
# new account, in a fresh home and in that home kept.  One line per screen
# reached, each finding with the demo script that leads to it, then
# "explored: S screens, T taps, F findings"; status 1 when F > 0.
#   scripts/explore.sh [--size WxH] [--home DIR] [--tabs 0123] [--accounts visitor,10086,new]
#                      [--depth N] [--relaunches N] [--verbose]
# VANTREL_JOBS=N builds with N jobs instead of one per core.
#   scripts/explore.sh --build-only   builds it and prints the program's path
#                                     (scripts/test.sh's walks run it)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/run"
"$root/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_TESTS=OFF -DVANTREL_BENCH=OFF >&2
cmake --build "$build" -j "${VANTREL_JOBS:-$(nproc)}" --target vantrel_explore >&2
if [ "${1:-}" = "--build-only" ]; then
  echo "$build/demo/vantrel_explore"
  exit 0
fi
exec "$build/demo/vantrel_explore" "$@"

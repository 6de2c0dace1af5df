#!/usr/bin/env bash
# Builds the client and starts it against the stand-in back end embedded in
# the same process.  Arguments are passed to the demo (see README);
# --window shows it in a desktop window.  --jobs N (or VANTREL_JOBS=N)
# builds with N jobs instead of one per core.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/run"
jobs="${VANTREL_JOBS:-$(nproc)}"
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --jobs) jobs="${2:?--jobs needs a number}"; shift 2 ;;
    --jobs=*) jobs="${1#--jobs=}"; shift ;;
    *) args+=("$1"); shift ;;
  esac
done
case "$jobs" in
  ''|*[!0-9]*|0) echo "run.sh: --jobs takes a number of jobs above 0, not '$jobs'" >&2; exit 2 ;;
esac
"$root/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_TESTS=OFF -DVANTREL_BENCH=OFF >&2
cmake --build "$build" -j "$jobs" --target vantrel_demo >&2
exec "$build/demo/vantrel_demo" --settings "$root/settings/standin.json" ${args[@]+"${args[@]}"}

#!/usr/bin/env bash
# Builds the client and starts it against the stand-in back end embedded in
# the same process.  Arguments are passed to the demo (see README);
# --window shows it in a desktop window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/run"
"$root/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_TESTS=OFF -DVANTREL_BENCH=OFF >&2
cmake --build "$build" -j "$(nproc)" --target vantrel_demo >&2
exec "$build/demo/vantrel_demo" --settings "$root/settings/standin.json" "$@"

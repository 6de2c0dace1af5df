#!/usr/bin/env bash
# Takes the README's pictures (docs/readme/*.png) again, each with the texts
# of its screen beside it (docs/readme/*.txt), which the test
# demo_tests.readme_pictures compares with what the screens show now.
# Arguments go to scripts/run.sh (e.g. --jobs 4).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
for script in pictures live; do
  "$root/scripts/run.sh" "$@" --script "$root/demo/$script.txt" --pictures "$root/docs/readme" >/dev/null
done
echo "took docs/readme/*.png and *.txt again" >&2

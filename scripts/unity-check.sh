#!/usr/bin/env bash
# Finds file-local names (in an unnamed namespace, or static) that two files
# of one library folder share: in a unity batch they collide, and batches
# shift as files are added, so a pair that builds today can fail tomorrow.
# Compiles each library target as a single translation unit for the
# diagnostics only (clang -fsyntax-only, in build/unity-check) and prints its
# errors; rename the name in one file (after the file's class) or list the
# file in its folder's vantrel_own_unit(...).
# Exit status: 0 when every folder compiles as one unit.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/unity-check"
"$root/scripts/setup.sh" "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DVANTREL_PCH=OFF -DVANTREL_UNITY=ON -DVANTREL_UNITY_BATCH=0 -DVANTREL_TESTS=OFF -DVANTREL_BENCH=OFF \
  -DVANTREL_CCACHE=OFF
# Set after the first configure, so that CMake's own compiler checks still link.
cmake "$build" -DCMAKE_CXX_FLAGS="-fsyntax-only -ferror-limit=0" >/dev/null
mapfile -t units < <(ninja -C "$build" -t targets all | sed -n 's/: .*//p' |
  grep -E '^(kit|src|backend|demo)/.*\.o$')
log="$build/unity-check.log"
if ninja -C "$build" -k 0 -j "$(nproc)" "${units[@]}" >"$log" 2>&1; then
  echo "every library folder compiles as one unit (${#units[@]} units)"
  exit 0
fi
grep -E "(error|note): " "$log" | grep -vE "note: (candidate|in instantiation)" | sed "s|$root/||" | sort -u
echo "file-local names collide; the whole log: $log" >&2
exit 1

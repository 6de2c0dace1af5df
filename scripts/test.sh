#!/usr/bin/env bash
# Builds everything under AddressSanitizer and UndefinedBehaviorSanitizer,
# unoptimised (the sanitizers double compile time at -O1, and the tests are
# light), with warnings as errors, runs a short smoke of every fuzz target, then
# every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/test"
"$root/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=Debug -DVANTREL_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
jobs=$(nproc)
cmake --build "$build" -j "$jobs"

# Every fuzz target (clang, libFuzzer) replays its regression inputs, then
# fuzzes from its seed corpus for at most 20000 inputs or 8 seconds, with a
# fixed seed so that a run repeats.
"$root/scripts/fuzz.sh" --runs 20000 --seed 1 8

cd "$build"
ctest -j "$jobs" --output-on-failure --timeout 300

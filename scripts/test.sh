#!/usr/bin/env bash
# Builds everything once, with clang, under AddressSanitizer and
# UndefinedBehaviorSanitizer and with libFuzzer's coverage, unoptimised (the
# sanitizers double compile time at -O1, and the tests are light), with
# warnings as errors; runs a short smoke of every fuzz target, then every
# test, the explorer's walks among them.  The test programs and the fuzz
# targets link the same libraries, so the code is compiled once for both.
# --build-only stops after the build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_only=0
[ "${1:-}" = "--build-only" ] && build_only=1
build="$root/build/test"
jobs=$(nproc)
# The explorer's walks (tests/CMakeLists.txt) run the explorer of the
# optimised build scripts/explore.sh keeps: under the sanitizers at -O0 they
# would cost most of the tests' time.  The compiler cache makes its build cheap.
explorer=$(VANTREL_JOBS="$jobs" "$root/scripts/explore.sh" --build-only)
"$root/scripts/setup.sh" "$build" -DCMAKE_CXX_COMPILER=clang++ -DVANTREL_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=Debug -DVANTREL_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
  -DVANTREL_EXPLORER="$explorer"
cmake --build "$build" -j "$jobs"
[ "$build_only" = 1 ] && exit 0

# Every fuzz target (clang, libFuzzer) replays its regression inputs, then
# fuzzes from its seed corpus for at most 20000 inputs or 4 seconds, with a
# fixed seed so that a run repeats.  Nearly every target stops at the time,
# not the count, so the time is what the smoke costs: longer fuzzing is
# scripts/fuzz.sh's own run.
"$root/scripts/fuzz.sh" --from "$build" --runs 20000 --seed 1 4

cd "$build"
# Long programs run in shards and each demo script's screen check apart
# (tests/CMakeLists.txt), so every test here takes a minute or two on a quiet
# machine; the time-out is for hangs, far above that even on a loaded or
# two-core machine.
ctest -j "$jobs" --output-on-failure --timeout 900

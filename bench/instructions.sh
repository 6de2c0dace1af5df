#!/usr/bin/env bash
# Instructions per run of the property-list store and the JSON reader
# (bench_instruction_counts under callgrind), for one or more Release build
# folders side by side: for example the main branch's build and a change's,
# measured in the same run.  The store's goals are printed beside them.
#
# Usage: bench/instructions.sh BUILD_DIR [BUILD_DIR...] [-- OPERATION...]
# Needs valgrind (scripts/packages.txt).
set -euo pipefail

builds=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  builds+=("$1")
  shift
done
[ $# -gt 0 ] && shift
[ ${#builds[@]} -gt 0 ] || { sed -n '2,8p' "$0"; exit 2; }
command -v valgrind >/dev/null || { echo "valgrind is not installed (scripts/setup.sh installs it)" >&2; exit 2; }

programs=()
for b in "${builds[@]}"; do
  p="$b/bench/bench_instruction_counts"
  [ -x "$p" ] || { echo "$p is missing: cmake --build $b --target bench_instruction_counts" >&2; exit 2; }
  programs+=("$p")
done

# The store's goals, in instructions per run.
declare -A goal=(
  [store_one_key_update/1000]=2660000
  [store_cold_read/10000]=64000000
)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# thousands N: N with its thousands apart.
thousands() { echo "$1" | sed ':a;s/\B[0-9]\{3\}\>/,&/;ta'; }

# count PROGRAM OPERATION RUNS: instructions per counted run.
count() {
  local out="$scratch/callgrind.out"
  valgrind --tool=callgrind --callgrind-out-file="$out" --collect-atstart=no \
    --toggle-collect='benchcount::countedRun*' "$1" "$2" >"$scratch/log" 2>&1 ||
    { cat "$scratch/log" >&2; return 1; }
  awk -v runs="$3" '/^summary:/ { printf "%d", $2 / runs }' "$out"
}

if [ $# -gt 0 ]; then
  wanted=("$@")
else
  mapfile -t wanted < <("${programs[0]}" list | cut -d' ' -f1)
fi

printf '%-28s' "instructions per run"
for b in "${builds[@]}"; do printf ' %16s' "$(basename "$(cd "$b/../.." && pwd)")/$(basename "$b")"; done
[ ${#builds[@]} -eq 2 ] && printf ' %8s' "ratio"
printf ' %12s\n' "goal"
for op in "${wanted[@]}"; do
  runs=$("${programs[0]}" list | awk -v op="$op" '$1 == op { print $2 }')
  [ -n "$runs" ] || { echo "no operation $op" >&2; exit 2; }
  printf '%-28s' "$op"
  figures=()
  for p in "${programs[@]}"; do
    n=$(count "$p" "$op" "$runs")
    figures+=("$n")
    printf ' %16s' "$(thousands "$n")"
  done
  if [ ${#builds[@]} -eq 2 ]; then
    awk -v a="${figures[0]}" -v b="${figures[1]}" 'BEGIN { printf " %8.3f", b / a }'
  fi
  if [ -n "${goal[$op]:-}" ]; then printf ' %12s\n' "$(thousands "${goal[$op]}")"; else printf ' %12s\n' "-"; fi
done

#!/usr/bin/env bash
# Takes the pictures of the README (docs/readme/*.png) and of its pages
# (docs/*.png) again, each with the texts of its screen beside it (NAME.txt),
# which the test demo_tests.readme_pictures compares with what the screens
# show now.  Each "take SCRIPT FOLDER" line runs demo/SCRIPT.txt and keeps
# the pictures of it that FOLDER holds; its other pictures are steps nobody
# shows.  A new picture is taken once it is in its folder (copy it there from
# a run of its script with --pictures DIR).
# Arguments go to scripts/run.sh (e.g. --jobs 4).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

take() {
  local script=$1 folder=$2 taken="$scratch/$1-${2//\//-}" picture name
  mkdir -p "$taken"
  "$root/scripts/run.sh" "${args[@]+"${args[@]}"}" --script "$root/demo/$script.txt" --pictures "$taken" >/dev/null
  for picture in "$taken"/*.png; do
    name=$(basename "$picture" .png)
    [ -f "$root/$folder/$name.png" ] || continue
    cp "$picture" "$root/$folder/$name.png"
    cp "$taken/$name.txt" "$root/$folder/$name.txt"
    echo "took $folder/$name.png" >&2
  done
}

args=("$@")
take pictures docs/readme
take live docs/readme
take pictures docs
take topics docs
take rankings docs
take favourites docs
take notices docs
take imagenews docs
take search docs
take tour docs

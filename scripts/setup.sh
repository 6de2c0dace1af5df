#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), then
# configures a build folder, unless it is already configured with the same
# arguments (the build re-runs CMake itself when a CMakeLists.txt changes).
# Usage: scripts/setup.sh BUILD_DIR [cmake args...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")

# One query for every package: one each costs seconds at every start.
wanted=()
while read -r pkg; do
  [ -n "$pkg" ] && wanted+=("$pkg")
done < "$here/packages.txt"
installed=" $(dpkg-query -W -f='${Package}=${Status}\n' "${wanted[@]}" 2>/dev/null |
  sed -n 's/=install ok installed$//p' | tr '\n' ' ' || true)"
missing=()
for pkg in "${wanted[@]}"; do
  case "$installed" in
    *" $pkg "*) ;;
    *) missing+=("$pkg") ;;
  esac
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -q
  # Some packages (the chat broker, the web server) come with system services:
  # a policy that forbids starting any is in place for the install only, so
  # nothing starts; the build and tests run their own servers.
  policy=/usr/sbin/policy-rc.d
  own_policy=""
  if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' | $sudo_cmd tee "$policy" >/dev/null
    $sudo_cmd chmod 755 "$policy"
    own_policy=1
  fi
  status=0
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -q "${missing[@]}" || status=$?
  [ -n "$own_policy" ] && $sudo_cmd rm -f "$policy"
  [ "$status" -eq 0 ] || exit "$status"
fi

build=${1:?build folder}
shift
# What the folder was last configured with, written once CMake succeeded; a
# cache written since (CMake run by hand, say) configures it again.
stamp="$build/setup-arguments.txt"
arguments=$(printf '%s\n' "$root" "$@")
if [ -f "$stamp" ] && [ -f "$build/build.ninja" ] && [ -f "$build/CMakeCache.txt" ] &&
   ! [ "$build/CMakeCache.txt" -nt "$stamp" ] && [ "$(cat "$stamp")" = "$arguments" ]; then
  exit 0
fi
rm -f "$stamp"
cmake -S "$root" -B "$build" -G Ninja "$@" >/dev/null
printf '%s\n' "$arguments" >"$stamp"

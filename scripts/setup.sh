#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), then
# configures a build folder.  Usage: scripts/setup.sh BUILD_DIR [cmake args...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")

missing=()
while read -r pkg; do
  [ -z "$pkg" ] && continue
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done < "$here/packages.txt"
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
cmake -S "$root" -B "$build" -G Ninja "$@" >/dev/null

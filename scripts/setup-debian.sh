#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need;
# with --build, only those that building and running need
# (deps-debian-build.txt), as the quick start does. Safe to run again: it
# installs only what is missing. apt's own progress shows, on stderr, so
# that a long download is seen to go on.
# Usage: scripts/setup-debian.sh [--build]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lists=("$here/deps-debian-build.txt" "$here/deps-debian.txt")
case ${1:-} in
  --build) lists=("$here/deps-debian-build.txt") ;;
  "") ;;
  *) echo "usage: $0 [--build]" >&2; exit 2 ;;
esac
mapfile -t wanted < <(cat "${lists[@]}" | grep -v '^\s*#' | grep -v '^\s*$')
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "setup: installing ${missing[*]}" >&2
  $sudo apt-get update >&2
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}" >&2
fi

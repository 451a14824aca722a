#!/usr/bin/env bash
# Sets up what building and running need (not what the tests need), builds
# gyrelle and the plug-in, and renders the built-in default panorama
# as a Mollweide map (output mode 46, code Fo45). Options given are passed to
# gyrelle after the map setting, so they win: for example
#   scripts/run-default.sh --set Foky=Fo70 --set 0034=-90 --set 0037=110 --canvas 1024x1024
#   (a little planet, the ground at the centre)
# Usage: scripts/run-default.sh [gyrelle options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup-debian.sh" --build
# A tree made here holds the program and the plug-in alone: the test suites
# and the benchmarks need packages the picture does not (the test command
# installs them and turns them on); a tree already configured keeps its
# settings.
configure=()
[ -f "$root/build/CMakeCache.txt" ] || configure=(-DGYRELLE_TESTS=OFF -DGYRELLE_BENCH=OFF)
GYRELLE_NINJA_TARGETS="gyrelle gyrelle2" bash "$root/scripts/build.sh" "$root/build" "${configure[@]}"
mkdir -p "$root/out"
result="$root/out/default_result.png"
gyrelle="$root/build/gyrelle"

# The settings the filter used say what was rendered, whatever the options
# set it by (a code, a name, a descriptor): a --record given is read, else
# gyrelle hands them over on its standard output, so that no file of ours
# is written (and named) only to be thrown away.
record=""
previous=""
for arg in "$@"; do
  [ "$previous" = --record ] && record=$arg
  case $arg in --record=*) record=${arg#--record=} ;; esac
  previous=$arg
done
if [ -z "$record" ]; then
  settings=$("$gyrelle" --set Foky=Fo45 "$@" --record /dev/stdout "$root/resources/default_panorama.png" "$result")
else
  "$gyrelle" --set Foky=Fo45 "$@" "$root/resources/default_panorama.png" "$result"
  settings=$(cat "$record" 2>/dev/null || true)
fi

what="the built-in panorama"
code=$(printf '%s\n' "$settings" | sed -n 's/^Foky enum Foty \(....\)$/\1/p' | head -n 1)
if [ -n "$code" ]; then
  # "Fo70, output mode 16: stereographic" from the mode's own --list entry.
  name=$("$gyrelle" --list "$code" | sed -n "s/^$code, output mode [0-9]*: //p" | head -n 1)
  what="$what as ${name:-output mode} ($code)"
fi
echo "result: $result ($what)"

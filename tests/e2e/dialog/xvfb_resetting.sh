#!/usr/bin/env bash
# A bare X server (no window manager), as scripts and test machines start
# it, resets whenever its last client leaves, and drops the connections
# that come before it has seen that client go. Here another program looks
# at the display over and over, and the server has the processor only in
# short turns (as on a core it shares with busy programs), so that it sees
# a client go late and resets often: the dialog, opened on it again and
# again, shows its window every time.
# Usage: xvfb_resetting.sh GYRELLE ROOT [TRIES]. Exit 77 (skipped) without
# Xvfb or xdpyinfo, or without windowing support in gyrelle.
set -u
gyrelle=$1
root=$2
tries=${3:-30}
for tool in Xvfb xdpyinfo; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
work=$(mktemp -d)
cleanup() {
  [ -n "${turns:-}" ] && kill "$turns" 2>/dev/null && wait "$turns" 2>/dev/null
  [ -n "${neighbour:-}" ] && kill "$neighbour" 2>/dev/null && wait "$neighbour" 2>/dev/null
  [ -n "${xpid:-}" ] && kill -CONT "$xpid" 2>/dev/null && kill "$xpid" 2>/dev/null && wait "$xpid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# A server left stopped would outlive the test: it is let go on every way out.
trap 'exit 1' INT TERM HUP
. "$root/tests/e2e/own_display.sh"
# A display number of the server's own choosing: no other test's.
with_parent_death Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/number" 2>"$work/xvfb.log" &
xpid=$!
# Until it names its display or gives up: a loaded machine only delays it.
while [ ! -s "$work/number" ] && kill -0 "$xpid" 2>/dev/null; do sleep 0.1; done
[ -s "$work/number" ] || { cat "$work/xvfb.log"; echo "no X server could start: skipped"; exit 77; }
export DISPLAY=":$(head -1 "$work/number")"
(while :; do xdpyinfo >/dev/null 2>&1; done) &
neighbour=$!
(while :; do kill -STOP "$xpid"; sleep 0.03; kill -CONT "$xpid"; sleep 0.01; done) &
turns=$!
# The loops first: the turns would stop the server again.
ends_with_script "$turns" "$neighbour" "$xpid"
printf 'window xparams\nkey escape\n' >"$work/cancel.txt"
opened=0
for try in $(seq "$tries"); do
  env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME HOME="$work" \
    "$gyrelle" --dialog-script "$work/cancel.txt" "$root/resources/default_panorama.png" "$work/out.png" \
    2>"$work/err.txt"
  if grep -q "cannot open the display.*SDL2" "$work/err.txt"; then
    cat "$work/err.txt"
    echo "gyrelle has no windowing support here: skipped"
    exit 77
  fi
  if grep -q 'gyrelle: opened "Gyrelle 2" on the display' "$work/err.txt"; then
    opened=$((opened + 1))
  else
    echo "try $try opened no window:"
    cat "$work/err.txt"
  fi
  [ -e "$work/out.png" ] && { echo "try $try: the cancelled dialog wrote its output"; exit 1; }
done
echo "the dialog opened its window $opened times in $tries on $DISPLAY, a server that resets"
[ "$opened" -eq "$tries" ]

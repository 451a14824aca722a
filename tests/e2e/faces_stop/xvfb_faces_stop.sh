#!/usr/bin/env bash
# The faces export of geodesic 12 I 5 (1,500 groups) started by a dialog
# script's clicks in the real window on a display (a virtual X server of its
# own when none is set), SIGTERM 3 s into the run: it ends within a second
# (on a loaded machine, that second scaled by the load per core), exits 143
# and leaves neither the document nor a temporary. Exit 77 (skipped) when no
# X server or no windowing support is at hand.
set -u
gyrelle=$1
root=$2
slowdown=${3:-1}  # 3 for a sanitized build
work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${xpid:-}" ] && kill "$xpid" 2>/dev/null' EXIT
# A stop or a runner's time limit ends the script through its exit, and the
# server with it.
trap 'exit 1' INT TERM HUP
. "$root/tests/e2e/own_display.sh"
own_display 141 190 || exit 77
mkdir -p "$work/run" "$work/home"
cat >"$work/home/steps.txt" <<SCRIPT
window xparams
click 83
window Export polyhedron
popup 7 1
fill 3 256
chooser $work/run/faces.psd
click 1
window xparams
settle
click 2
SCRIPT
# Leaks are checked with the real window too (under a sanitizer): what the
# display's own libraries keep until exit is suppressed by the sanitized
# program itself, with no options, the rest counts.
# The run keeps to its own home, and handles SIGTERM whatever this script
# was started with.
env --default-signal=HUP,INT,TERM -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME HOME="$work/home" \
  "$gyrelle" --set Foky=Fq17 --dialog-script "$work/home/steps.txt" --canvas 512x256 \
  "$root/resources/default_panorama.png" "$work/run/out.png" 2>"$work/err.txt" &
pid=$!
sleep 3
if ! kill -0 "$pid" 2>/dev/null; then
  cat "$work/err.txt"
  grep -q "no window can be opened\|cannot open the display" "$work/err.txt" && { echo "no windowing: skipped"; exit 77; }
  echo "the run ended before the signal"
  exit 1
fi
sent=$(date +%s.%N)
kill -TERM "$pid"
wait "$pid"
status=$?
ended=$(date +%s.%N)
cat "$work/err.txt"
grep -q "no window can be opened\|cannot open the display" "$work/err.txt" && { echo "no windowing: skipped"; exit 77; }
grep -q 'opened "Gyrelle 2" on the display' "$work/err.txt" || { echo "no real window was opened"; exit 1; }
cores=$(nproc)
load=$(cut -d' ' -f1 /proc/loadavg)
allowed=$(awk -v l="$load" -v c="$cores" -v s="$slowdown" 'BEGIN { f = l / c; if (f < 1) f = 1; print f * s }')
took=$(awk -v a="$sent" -v b="$ended" 'BEGIN { print b - a }')
[ "$status" -eq 143 ] || { echo "exit $status, not 143"; exit 1; }
awk -v t="$took" -v a="$allowed" 'BEGIN { exit !(t < a) }' || { echo "took $took s after the signal (allowed $allowed)"; exit 1; }
left=$(ls -A "$work/run")
[ -z "$left" ] || { echo "left behind: $left"; exit 1; }
echo "stopped $took s after SIGTERM, exit 143, nothing left"

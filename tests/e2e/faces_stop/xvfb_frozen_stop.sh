#!/usr/bin/env bash
# The dialog's real window up on a display that stops answering (its X
# server stopped with SIGSTOP), then SIGINT or SIGTERM: every try ends with
# the status of the signal and with the one "cancelled" line, the progress
# line ended first, and leaves no file. Exit 77 (skipped) when no X server
# or no windowing support is at hand. By hand: FROZEN_FOR=SECONDS holds the
# server stopped that long before the signal (0.2), WITH_WM=1 runs openbox
# and clicks into the window before the server is stopped.
set -u
gyrelle=$1
root=$2
tries=${3:-6}
work=$(mktemp -d)
trap '[ -n "${wmpid:-}" ] && kill "$wmpid" 2>/dev/null; [ -n "${xpid:-}" ] && { kill -CONT "$xpid"; kill "$xpid"; } 2>/dev/null; rm -rf "$work"' EXIT
# A stop or a runner's time limit ends the script through its exit, and the
# server and window manager with it.
trap 'exit 1' INT TERM HUP
. "$root/tests/e2e/own_display.sh"
own_display 191 240 || exit 77
[ -n "${xpid:-}" ] || { echo "the display is not this script's own to stop: skipped"; exit 77; }
mkdir -p "$work/run" "$work/home"
# With a window manager, as on a desktop, when one is at hand.
if [ -n "${WITH_WM:-}" ] && command -v openbox >/dev/null; then
  with_parent_death openbox --sm-disable >/dev/null 2>&1 &
  wmpid=$!
  ends_with_script "$wmpid"
fi
# A stopped run is checked for leaks as any other; only what the system's
# libraries keep until exit is let pass (the sanitized program knows which).
export SDL_FRAMEBUFFER_ACCELERATION=0
failed=0
said=0
for try in $(seq "$tries"); do
  if [ $((try % 2)) -eq 1 ]; then sig=INT; want=130; else sig=TERM; want=143; fi
  # Started in the background, where the shell ignores SIGINT for it (which
  # the run would keep): the stops are handled by default.
  env --default-signal=HUP,INT,TERM -u XDG_CACHE_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME HOME="$work/home" \
    XDG_CONFIG_HOME="$work/home/config" "$gyrelle" --dialog \
    "$root/resources/default_panorama.png" "$work/run/out.png" 2>"$work/err.txt" &
  pid=$!
  up=0
  for _ in $(seq 600); do
    grep -q 'opened "Gyrelle 2" on the display' "$work/err.txt" 2>/dev/null && { up=1; break; }
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  if [ "$up" -eq 0 ]; then
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    cat "$work/err.txt"
    grep -q "no window can be opened\|cannot open the display" "$work/err.txt" && { echo "no windowing: skipped"; exit 77; }
    echo "try $try: the window did not open"
    exit 1
  fi
  # Some moments after the window showed, so that the stop lands while the
  # window waits on the server at different points of its work.
  sleep "0.$((try * 13 % 10))"
  [ -n "${WITH_WM:-}" ] && xdotool mousemove 300 300 click 1 >/dev/null 2>&1
  kill -STOP "$xpid"
  sleep "${FROZEN_FOR:-0.2}"
  kill -"$sig" "$pid"
  status=
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    status=hung
  fi
  wait "$pid" 2>/dev/null
  rc=$?
  [ -n "$status" ] || status=$rc
  kill -CONT "$xpid"
  end=$(tail -c 1 "$work/err.txt" | od -An -c | tr -d ' ')
  line=$(tail -n 1 "$work/err.txt")
  if [ "$status" = "$want" ] && [ "$line" = "gyrelle: cancelled; $work/run/out.png was not written" ] &&
    [ "$end" = '\n' ] && [ -z "$(ls -A "$work/run")" ]; then
    said=$((said + 1))
  else
    failed=$((failed + 1))
    echo "try $try (SIG$sig): exit $status, stderr ends:"
    tail -n 3 "$work/err.txt"
    ls -A "$work/run"
  fi
  rm -f "$work/run/"* "$work/run/".[!.]* 2>/dev/null
  sleep 0.3
done
echo "the cancelled line came in $said of $tries frozen-display stops"
[ "$failed" -eq 0 ]

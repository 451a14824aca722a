# Sourced by the scripts that run the dialog in a real window. With no
# DISPLAY set, starts a virtual X server of the script's own on the first
# free number from $1 to $2 (each script its own range, so runs side by side
# never share one), sets DISPLAY and xpid, and logs to $work/xvfb.log.
# Answers 77 (skipped) when no X server can start.
own_display() {
  [ -n "${DISPLAY:-}" ] && return 0
  command -v Xvfb >/dev/null || { echo "no Xvfb: skipped"; return 77; }
  for n in $(seq "$1" "$2"); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xpid=$!
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
    if kill -0 "$xpid" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ]; then export DISPLAY=":$n"; return 0; fi
    xpid=""
  done
  echo "no X server could start: skipped"
  return 77
}

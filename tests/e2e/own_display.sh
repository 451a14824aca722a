# Sourced by the scripts that run the dialog in a real window. With no
# DISPLAY set, starts a virtual X server of the script's own on the first
# free number from $1 to $2 (each script its own range, so runs side by side
# never share one), sets DISPLAY and xpid, and logs to $work/xvfb.log.
# Answers 77 (skipped) when no X server can start. The server ends with the
# script however the script ends (see ends_with_script).
own_display() {
  [ -n "${DISPLAY:-}" ] && return 0
  command -v Xvfb >/dev/null || { echo "no Xvfb: skipped"; return 77; }
  for n in $(seq "$1" "$2"); do
    [ -e "/tmp/.X$n-lock" ] && continue
    with_parent_death Xvfb ":$n" -screen 0 1280x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xpid=$!
    # Until the server listens or gives up (a number another one took):
    # a loaded machine stretches the one, never turns it into the other.
    while kill -0 "$xpid" 2>/dev/null && [ ! -e "/tmp/.X11-unix/X$n" ]; do sleep 0.1; done
    if kill -0 "$xpid" 2>/dev/null && [ -e "/tmp/.X11-unix/X$n" ]; then
      ends_with_script "$xpid"
      export DISPLAY=":$n"
      return 0
    fi
    xpid=""
  done
  echo "no X server could start: skipped"
  return 77
}

# Becomes a program that is sent SIGTERM when the script (its parent) ends,
# where the system can ask for that: for a background job (`&`), whose pid
# is then the program's own.
with_parent_death() {
  if setpriv --pdeathsig TERM true 2>/dev/null; then
    exec setpriv --pdeathsig TERM "$@"
  fi
  exec "$@"
}

# Ends processes (a server, a window manager) once this script has ended,
# however it ended: its own traps cover an exit and a stop signal, this a
# SIGKILL too. A stopped server is let go first, or its SIGTERM would wait
# behind the stop. The watcher holds nothing of the script's open.
ends_with_script() {
  local script=$$
  (
    trap '' INT TERM HUP
    tail --pid="$script" -f /dev/null
    for p in "$@"; do kill -TERM "$p" && kill -CONT "$p"; done 2>/dev/null
    for _ in $(seq 50); do
      alive=0
      for p in "$@"; do kill -0 "$p" 2>/dev/null && alive=1; done
      [ "$alive" -eq 0 ] && exit 0
      sleep 0.1
    done
    for p in "$@"; do kill -KILL "$p"; done 2>/dev/null
  ) </dev/null >/dev/null 2>&1 &
}

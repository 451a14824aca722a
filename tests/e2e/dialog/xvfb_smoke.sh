#!/usr/bin/env bash
# The dialog in a real window: gyrelle --dialog on a display (a virtual X
# server of its own when none is set) opens the parameter window, and a
# scripted run saves the settings through the chooser's own window, exports
# a cube map and closes it with OK, after picking from a popup's menu (a
# window of its own) and a resize; only the dialog's own window is
# announced. Exit 77 (skipped) when no X server or no windowing support is
# at hand.
set -u
gyrelle=$1
root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${xpid:-}" ] && kill "$xpid" 2>/dev/null' EXIT
# A stop or a runner's time limit ends the script through its exit, and the
# server with it.
trap 'exit 1' INT TERM HUP
. "$root/tests/e2e/own_display.sh"
own_display 91 140 || exit 77
cat >"$work/ok.txt" <<'SCRIPT'
window xparams
expect window xparams
popup 51 2
menu 51 46
expect value 51 46
resize 1000 700
screenshot WORK/shown.png
chooser window
click 26
window chooser
fill 4 WORK/typed.q2q
click 8
window xparams
chooser WORK/face.png
click 65
window cubemap
fill 3 64
click 1
settle
expect command-ok
window xparams
click 2
SCRIPT
sed -i "s|WORK|$work|" "$work/ok.txt"
# Leaks are checked with the real window too (under a sanitizer): what the
# display's own libraries keep until exit is suppressed by the sanitized
# program itself, with no options, the rest counts.
# The run's home is its own, and so are its configuration and cache folders
# (the thumbnail of the saved settings).
env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME HOME="$work" \
  "$gyrelle" --dialog-script "$work/ok.txt" "$root/resources/default_panorama.png" "$work/out.png" \
  2>"$work/err.txt"
status=$?
cat "$work/err.txt"
if grep -q "no window can be opened\|cannot open the display" "$work/err.txt"; then
  echo "gyrelle has no windowing support here: skipped"
  exit 77
fi
[ $status -eq 0 ] || { echo "gyrelle failed ($status)"; exit 1; }
grep -q 'gyrelle: opened "Gyrelle 2" on the display' "$work/err.txt" || { echo "no real window was opened"; exit 1; }
[ -s "$work/out.png" ] && [ -s "$work/shown.png" ] || { echo "no result or screenshot"; exit 1; }
# The windows opened over the dialog's (the popup's menu, the chooser, the
# cube-map sheet, the export's progress window) come and go without a line.
opened=$(grep -c 'opened ' "$work/err.txt")
[ "$opened" -eq 1 ] || { echo "$opened lines say a window opened; only the dialog's should"; exit 1; }
[ -s "$work/typed.q2q" ] || { echo "the chooser did not save under the typed name"; exit 1; }
# The export's line ends done, its six faces named right below it.
grep -A6 '^gyrelle: exporting: ' "$work/err.txt" | head -7 >"$work/export.txt"
grep -q ' - done\.$' <(head -1 "$work/export.txt") || { echo "the export's line did not end done"; exit 1; }
[ "$(grep -c "^gyrelle: wrote $work/face_.\.png$" "$work/export.txt")" -eq 6 ] ||
  { echo "the export's faces were not named below its line"; exit 1; }
echo "the dialog opened on $DISPLAY and closed with OK"

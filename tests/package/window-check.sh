#!/usr/bin/env bash
# The window part of the Windows package check (scripts/package-windows
# --check), run on a virtual X display: starts the program, works it with
# real keys through xdotool and reads what it shows through the probe plugin.
#   WINE      the Wine program (or any program that runs its second argument)
#   APP       the unpacked package; the program is APP/bin/trelvane.exe
#   PROBE_OUT the file the probe writes; the probe plugin is in
#             APP/bin/generic, where Qt finds it
#   DEFINITIONS  the sample definitions folder as the program names it
#   EXPECTED  the Dmax text the window must show
#   SHOT, SHOT_CHOOSER  where the pictures of the window and chooser go
#   DRIVE     a drive the folder chooser must list (default C:\)
#   UNIX_DRIVE  what the program puts before a Unix path (default Z:, Wine's
#             drive of the Unix root)
set -euo pipefail
fail() { echo "package-windows: CHECK FAILED - $1" >&2; cat "$PROBE_OUT" >&2 2>/dev/null || true; exit 1; }
# Waits until the probe reports that line.
wait_for() {
  for _ in $(seq 240); do
    grep -qxF "$1" "$PROBE_OUT" 2>/dev/null && return 0
    sleep 0.25
  done
  fail "$2"
}
# The widget with the keyboard focus, as the probe last wrote it.
focused() { sed -n 's/^focus	//p' "$PROBE_OUT" 2>/dev/null; }
# Tabs until the widget of that object name has the focus, waiting after
# each Tab until the probe has seen the focus move.
focus_on() {
  local before
  for _ in $(seq 30); do
    [ "$(focused)" = "$1" ] && return 0
    before=$(focused)
    xdotool key Tab
    for _ in $(seq 20); do
      [ "$(focused)" != "$before" ] && break
      sleep 0.1
    done
  done
  fail "the keyboard never reached $1"
}
# Gives the X window of that caption the keyboard (there is no window
# manager on the virtual display to do it).
focus_window() {
  local id
  id=$(xdotool search --name "^$1\$" | head -n 1)
  [ -n "$id" ] || fail "no X window is captioned \"$1\""
  xdotool windowfocus --sync "$id" || true
  sleep 0.5
}
title="Trelvane - for calculating bat detection volumes"
chooser="Select Path to definition files "
cd "$APP/bin"
drive=${UNIX_DRIVE-Z:}
TRELVANE_PROBE_OUT="$drive$PROBE_OUT" "$WINE" trelvane.exe -plugin trelvaneprobe >"$(dirname "$PROBE_OUT")/trelvane.log" 2>&1 &
pid=$!
wait_for "window	$title" "the main window did not appear"
for _ in $(seq 40); do
  xwininfo -name "$title" >/dev/null 2>&1 && break
  sleep 0.25
done
xwininfo -name "$title" >/dev/null 2>&1 || fail "no X window is captioned \"$title\""
echo "package-windows: the main window appeared: \"$title\""
focus_window "$title"
xdotool key alt+o
sleep 0.5
xdotool key p
wait_for "window	$chooser" "Options > Path for Definition files opened no folder chooser"
drive_shown=${DRIVE-C:\\}
wait_for "drive	$drive_shown" "the folder chooser lists no drive $drive_shown"
echo "package-windows: the folder chooser lists the drives $(sed -n "s/^drive	//p" "$PROBE_OUT" | tr "\n" " ")"
sleep 0.5
import -window "$chooser" "$SHOT_CHOOSER" || true
focus_window "$chooser"
focus_on edit3306
xdotool type --delay 30 "$DEFINITIONS"
xdotool key Return
for _ in $(seq 40); do
  grep -qx "window	$chooser" "$PROBE_OUT" || break
  sleep 0.25
done
if grep -qx "window	$chooser" "$PROBE_OUT"; then
  import -window "$chooser" "$SHOT_CHOOSER" || true
  fail "the folder chooser did not take $DEFINITIONS"
fi
focus_window "$title"
focus_on list1033
xdotool key p
sleep 0.5
focus_on list1035
xdotool key a
sleep 0.5
focus_on edit1004
xdotool key ctrl+a
xdotool type --delay 30 6
xdotool key Return
wait_for "dmax	$EXPECTED" "the window never showed \"$EXPECTED\" (the Linux trelvane-cli's)"
echo "package-windows: the window shows \"$EXPECTED\", as the Linux trelvane-cli does"
sleep 1 # let the plot paint
import -window "$title" "$SHOT"
xdotool key alt+f
sleep 0.5
xdotool key x
for _ in $(seq 120); do
  kill -0 $pid 2>/dev/null || break
  sleep 0.25
done
kill -0 $pid 2>/dev/null && fail "File > Exit did not end the program"
code=0
wait $pid || code=$?
[ $code = 0 ] || fail "trelvane.exe ended with status $code"
echo "package-windows: File > Exit ended trelvane.exe with status 0"

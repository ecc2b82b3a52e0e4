#!/usr/bin/env bash
# End to end without a window manager, where nothing hands the program the
# keyboard or raises its windows (run by hand):
#   1. the main window has the keyboard as soon as it is up: Page Down
#      zooms in, as DW.ini keeps after File > Exit;
#   2. Help > Contents opens beside the main window, or centred on it when
#      there is no room beside it, never over its menu at the screen's corner;
#   3. with the About box open, a second start ends at once and the About
#      box, not the main window, is in front with the keyboard;
#   4. once the About box is closed, Ctrl+S saves the document.
#
#   scripts/e2e-no-wm.sh [--wm] [screenshot folder]
#
# With --wm the same steps run under a window manager (openbox), which
# must not change what the user gets. The program is installed into a
# temporary folder and started with a home of its own, on Xvfb display
# $DW_E2E_DISPLAY (default :22). Everything it made goes when it passes;
# after a failure it stays, with the screenshots (unless a folder was
# given) and the program's log.
set -euo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/e2e-lib.sh"
begin_check e2e-no-wm :22 "$@"
install_with_home
doc="$home/Documents/Month.DWF"
cp "$here/fuzz/corpus/document/v1_plain.dwf" "$doc"
# The document reopens at start, as the last one used.
printf "[Zooming]\r\nMain=60\r\n[MRU]\r\nF0=%s\r\n" "$doc" >"$ini"

start_xvfb 1600x1200
start_installed
main="$(wait_for '^Datewright .*Month' 30)" || fail "the main window did not appear with the document"
sleep 2
shot 1-started

# 1. The keyboard, with no click first.
case "$(focused)" in Datewright*) ;; *) fail "the main window has not the keyboard at start" ;; esac
xdotool key Next
sleep 1
shot 2-zoomed

# 2. Help beside (or centred on) the main window.
menu 57 30
help="$(wait_for '^Datewright Help' 10)" || fail "Help > Contents showed no help window"
shot 3-help
eval "$(geometry "$main")"; mx=$X; my=$Y; mw=$WIDTH; mh=$HEIGHT
eval "$(geometry "$help")"
dx=$(( X + WIDTH / 2 - mx - mw / 2 )); dy=$(( Y + HEIGHT / 2 - my - mh / 2 ))
beside=$(( X >= mx + mw || X + WIDTH <= mx ))
centred=$(( ${dx#-} <= 2 && ${dy#-} <= 2 ))
[ "$beside" = 1 ] || [ "$centred" = 1 ] ||
  fail "the help window at $X,$Y is neither beside nor centred on the main window at $mx,$my"
xdotool windowmove "$help" 900 650
sleep 0.5

# 3. A second start while the About box is open.
menu 57 52
about="$(wait_for '^About' 10)" || fail "Help > About showed no About box"
xdotool windowraise "$main"
sleep 0.5
run_installed >"$work/second.log" 2>&1 &
second=$!
for _ in $(seq 80); do kill -0 "$second" 2>/dev/null || break; sleep 0.25; done
if kill -0 "$second" 2>/dev/null; then kill "$second"; fail "the second start did not end by itself"; fi
sleep 1
shot 4-second-start
[ "$(focused)" = "About Datewright" ] || fail "after a second start the keyboard is with \"$(focused)\""

# 4. Ctrl+S once the About box is closed.
xdotool key Escape
sleep 1
touch -d '2000-01-01' "$doc"
xdotool key ctrl+s
sleep 2
[ "$(stat -c %Y "$doc")" -gt 946684800 ] || fail "Ctrl+S after the About box closed saved nothing"
shot 5-saved

# File > Exit keeps the zoom that Page Down chose.
file_exit
grep -q '^Main=70' "$ini" || fail "Page Down at start did not zoom in (DW.ini: $(grep '^Main=' "$ini"))"
check_passed

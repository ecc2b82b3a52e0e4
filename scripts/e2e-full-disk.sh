#!/usr/bin/env bash
# End to end, as a user would: a document saved onto a small file system,
# the file system filled up, a day typed into and saved again. The program
# must say it could not save, keep the unsaved mark and the earlier file;
# after space is freed the save goes through and the document reopens.
#
#   scripts/e2e-full-disk.sh [screenshot folder]
#
# The program is installed into a temporary folder and started with a home
# of its own, under Xvfb (display $DW_E2E_DISPLAY, default :21), and driven
# with xdotool. Everything it made goes when it passes; after a failure it
# stays, with the screenshots (unless a folder was given) and the
# program's log. Mounting the small file system (a 200 KB tmpfs) needs
# root: run as another user, it skips and says so.
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
  echo "e2e-full-disk: skipped (mounting a small file system needs root)"
  exit 0
fi

. "$(dirname "${BASH_SOURCE[0]}")/e2e-lib.sh"
begin_check e2e-full-disk :21 "$@"
install_with_home
mkdir "$work/disk"
doc="$work/disk/Dec.DWF"
mount -t tmpfs -o size=200k tmpfs "$work/disk"
more_cleanup() { umount "$work/disk" 2>/dev/null || true; }
start_xvfb 1600x1000

# The main window, and a click at x y inside it.
main_window() { xdotool search --sync --onlyvisible --name '^Datewright' | head -1; }
click() { click_in "$(main_window)" "$1" "$2"; }
file_menu() { click 19 9; }
start_app() {
  start_installed
  wait_for '^Datewright' 20 >/dev/null || fail "the main window did not appear"
  sleep 1
}

start_app
# File > New, the properties dialog's OK.
file_menu; xdotool key n
wait_for '^Calendar Properties$' 10 >/dev/null || fail "File > New showed no properties dialog"
xdotool key alt+o; sleep 1.5
# File > Save As onto the small file system.
file_menu; xdotool key a Return
wait_for '^Save Calendar File$' 10 >/dev/null || fail "Save As showed no file dialog"
xdotool type --delay 20 "$doc"; xdotool key Return; sleep 1.5
[ -s "$doc" ] || fail "Save As wrote no document"
cp "$doc" "$work/earlier.DWF"
shot 1-saved

# The file system fills up.
dd if=/dev/zero of="$work/disk/filler" bs=1k 2>/dev/null || true
# Type into a day and save.
click 318 314; xdotool type --delay 30 'Dentist 9:00'; sleep 0.5
xdotool key ctrl+s
wait_for '^Information$' 10 >/dev/null || fail "a save onto a full disk gave no message"
shot 2-full-disk-message
cmp -s "$doc" "$work/earlier.DWF" || fail "the earlier document changed"
ls -A "$work/disk" | grep -q '^\.dw-' && fail "a temporary file was left behind"
xdotool key Return; sleep 0.7
shot 3-still-unsaved

# Space freed: the same command saves.
rm -f "$work/disk/filler"
click 318 314; xdotool key ctrl+s; sleep 1.5
xdotool search --onlyvisible --name '^Information$' >/dev/null 2>&1 && fail "the second save failed"
grep -q 'Dentist 9:00' "$doc" || fail "the saved document lacks the typed text"
shot 4-saved-again

# Quit, start again: the document reopens with the text.
file_menu; xdotool key x; sleep 1.5
wait "$app_pid" 2>/dev/null || true
app_pid=""
start_app
shot 5-reopened
[ "$(xdotool getwindowname "$(main_window)")" = "Datewright  [Dec.DWF]" ] ||
  fail "the document did not reopen"

check_passed

#!/usr/bin/env bash
# By hand, end to end under Xvfb, as a user whose pages hold many or large
# pictures:
#   1. a document of 3600 page objects, 600 of them photos and 600 clip
#      art (the benchmarks' mixed page, written by
#      build/bench/mixed_document), reopened at start as the last one
#      used, saved with File > Save, the program ended and started again:
#      the document reopens and the page looks as it did;
#   2. a new page with four 10000 x 10000 photos (each 300 MB as the bitmap
#      a document stores) is saved: the program says it cannot, the file
#      saved before stays byte for byte, no temporary file is left, the
#      photos stay on the page and the program goes on.
#
#   scripts/e2e-large.sh [screenshot folder]
#
# Display $DW_E2E_DISPLAY (default :72). The program is installed into a
# temporary folder and started with a home of its own. Everything it made
# goes when it passes; after a failure it stays, with the screenshots
# (unless a folder was given) and the program's log. It needs about 4 GB
# of memory and as much free disk in the temporary folder.
set -euo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/e2e-lib.sh"
begin_check e2e-large :72 "$@"
maker="$here/build/bench/mixed_document"
[ -x "$maker" ] || bash "$here/scripts/build.sh" mixed_document
install_with_home
doc="$home/Documents/Pictures.DWF"
big="$home/Documents/Big.DWF"

QT_QPA_PLATFORM=offscreen "$maker" 3600 "$doc" >/dev/null 2>"$work/maker.log" ||
  fail "mixed_document could not write the document"
make_photo 10000 "$home/Photo.jpg"
# The document reopens at start, as the last one used, at 100 %.
printf "[Zooming]\r\nMain=100\r\n[MRU]\r\nF0=%s\r\n" "$doc" >"$ini"

start_xvfb 1600x1200
# The main window with its document, room for the whole page, the icon
# palette beside it (no window manager places them).
start_with() { # document name
  start_installed
  main="$(wait_for "^Datewright .*$1" 120)" || fail "the main window did not appear with $1"
  xdotool windowmove "$main" 0 0 windowsize "$main" 1150 1180
  if palette="$(wait_for '^Icons$' 5)"; then xdotool windowmove "$palette" 1300 100; fi
  sleep 3
}
page_shot() { # screenshot name: the page alone as page-<name>.png too
  shot "$1"
  convert "$shots/$1.png" -crop "1056x1056+$PX+$PY" +repage "$shots/page-$1.png"
}
save() { # File > Save
  xdotool windowfocus --sync "$main" key alt+f
  sleep 0.8
  xdotool key s
}

# 1. Save and reopen the page of 600 photos.
start_with Pictures
page_origin
page_shot 1-opened
before="$(stat -c %Y.%s "$doc")"
sleep 1.1
save
sleep 5
wait_for '^Information$' 1 >/dev/null && fail "saving the page of 600 photos gave a message"
[ "$(stat -c %Y.%s "$doc")" != "$before" ] || fail "File > Save did not write the document"
file_exit
start_with Pictures
page_origin
page_shot 2-reopened
changed="$(compare -metric AE "$shots/page-1-opened.png" "$shots/page-2-reopened.png" null: 2>&1 || true)"
[ "$changed" = 0 ] || fail "the reopened page differs from the saved one in $changed pixels"

# 2. A new page saved once, then four large photos that a file could not
# hold and be read back.
menu 19 29
props="$(wait_for '^Calendar Properties$' 10)" || fail "File > New showed no properties dialog"
xdotool windowfocus --sync "$props" key alt+o
sleep 2
xdotool windowfocus --sync "$main" key alt+f
sleep 0.8
xdotool key a Return
dialog="$(wait_for '^Save Calendar File$' 10)" || fail "Save As showed no file dialog"
xdotool windowfocus --sync "$dialog" type --delay 20 "$big"
xdotool key Return
sleep 2
[ -s "$big" ] || fail "Save As wrote no document"
cp "$big" "$work/earlier.DWF"
page_origin
for i in 0 1 2 3; do
  tool 404
  drag_on_page $((60 + i * 180)) 300 $((220 + i * 180)) 460
  choose_picture 0 "3-photo-$i"
  wait_for '^Load Image File' 1 >/dev/null && fail "the picture browser did not close on photo $i"
done
page_shot 4-photos-placed
save
info="$(wait_for '^Information$' 120)" || fail "saving four large photos gave no message"
sleep 0.5
shot 5-too-large
cmp -s "$big" "$work/earlier.DWF" || fail "the earlier document changed"
ls -A "$home/Documents" | grep -q '^\.dw-' && fail "a temporary file was left behind"
xdotool windowfocus --sync "$info" key Return
sleep 1
page_shot 6-after-the-message
for i in 0 1 2 3; do
  left="$(pixel "$shots/page-6-after-the-message.png" $((80 + i * 180)) 380)"
  right="$(pixel "$shots/page-6-after-the-message.png" $((200 + i * 180)) 380)"
  reddish "$left" && bluish "$right" || fail "photo $i shows $left and $right after the message, not red and blue"
done
file_exit
check_passed

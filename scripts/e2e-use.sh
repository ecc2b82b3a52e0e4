#!/usr/bin/env bash
# End to end, as a new user would, with or without a window manager (run
# by hand):
#   1. a damaged DW.ini (the window's place far off the screen with its
#      edges crossed, a font size of 99999 without a name, empty and binary
#      recent files): the window comes up on the screen, nothing is said,
#      and File > Exit writes back the defaults and the good entry only;
#   2. a new month page with super text with descenders and clip art over
#      day numbers, printed through the PDF print queue of
#      scripts/print-queue.sh and to a PDF file: both PDFs, rasterised at
#      96 dpi, have the page's frame, the text's ink and the clip art's
#      where the screen has them at 100 %, within 2 pixels;
#   3. a list of recurring dates holding only hand-edited lines (weekday 8
#      of every month, day 0 of this month): the fill offers them and puts
#      nothing on the page; then the holidays are added through the editor
#      and the fill runs again;
#   4. on a day planner the fill says "No predefined dates match the
#      current month";
#   5. a 12000 x 12000 photo (a 2 MB JPEG) is previewed and placed, red
#      and blue as in the file.
#
#   scripts/e2e-use.sh [--wm] [screenshot folder]
#
# With --wm it runs under a window manager (openbox). The program runs on
# Xvfb display $DW_E2E_DISPLAY (default :23), installed into a temporary
# folder with a home of its own; the print queue is started (and stopped
# again) when it is not there. Everything made goes when it passes; after a
# failure the folder stays, with the screenshots (unless a folder was
# given) and the program's log. The screenshots and the rasterised PDFs
# are there to look at: page-screen.png, page-queue.png and page-file.png.
set -euo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/e2e-lib.sh"
begin_check e2e-use :23 "$@"
for tool in lpstat pdftoppm convert g++ pkg-config; do
  command -v "$tool" >/dev/null || fail "$tool is missing: bash scripts/install-deps.sh --e2e"
done
install_with_home

queue=DW-A4
queue_started=""
queue_pdf=""
more_cleanup() {
  [ -n "$queue_pdf" ] && rm -f "$queue_pdf"
  [ -n "$queue_started" ] && bash "$here/scripts/print-queue.sh" stop >/dev/null 2>&1
  return 0
}
if ! lpstat -p "$queue" >/dev/null 2>&1; then
  bash "$here/scripts/print-queue.sh" start >/dev/null || fail "the print queue $queue did not start"
  queue_started=1
fi

# What the user has: a document used last, clip art and a large photo.
doc="$home/Documents/Month.DWF"
cp "$here/fuzz/corpus/document/v1_plain.dwf" "$doc"
cp "$work/inst/share/datewright/ClipArt/Gift.wmf" "$home/Gift.wmf"
make_photo 12000 "$home/Photo.jpg"

answer_warnings() { # "Yes" to every warning that comes
  local w
  while w="$(wait_for '^WARNING$' 2)"; do
    xdotool windowfocus --sync "$w" key alt+y
    sleep 1
  done
}
print_to() { # printer name as the print dialog lists it
  local dialog
  menu 19 323
  dialog="$(wait_for '^Print Setup$' 10)" || fail "File > Print Calendar showed no print dialog"
  click_in "$dialog" 208 51
  xdotool type --delay 30 "$1"
  xdotool key Return
  sleep 0.5
  shot "print-$1"
  xdotool windowfocus --sync "$dialog" key alt+p
  wait_for '^Information$' 60 >/dev/null || fail "printing to $1 did not end with its message"
  sleep 0.5
  xdotool key Return
  sleep 1
}
last_job() { lpstat -W completed -o "$queue" 2>/dev/null | awk '{ sub(/.*-/, "", $1); print $1 }' | sort -n | tail -1; }
# A PDF page rasterised at the screen's 96 dpi, upright as on the screen.
rasterise() { # pdf, picture
  pdftoppm -r 96 -png -singlefile "$1" "${2%.png}" 2>/dev/null || fail "pdftoppm could not read $1"
  read -r w h <<<"$(identify -format '%w %h' "$2")"
  if [ "$w" -lt "$h" ]; then convert "$2" -rotate 90 "$2"; fi # a queue turns landscape pages
}

# 1. The damaged DW.ini, at 100 % so that the screen can be laid beside paper.
printf '[Zooming]\r\nMain=100\r\n[Default Font]\r\nName=\r\nSize=99999\r\n[MRU]\r\nF0=%s\r\nF1=\r\nF2=\001\002\377\r\n[TCalendarMain_Placement]\r\nLeft=-99999\r\nTop=99999\r\nRight=5\r\nBottom=-3\r\nMaximized=0\r\n' \
  "$doc" >"$ini"
start_xvfb 1600x1200
start_installed
main="$(wait_for '^Datewright .*Month' 30)" || fail "the main window did not appear with the document"
sleep 2
shot 1-damaged-ini
wait_for '^Information$' 1 >/dev/null && fail "the program said something at start (a damaged recent file?)"
eval "$(geometry "$main")"
[ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + WIDTH)) -le 1600 ] && [ $((Y + HEIGHT)) -le 1200 ] &&
  [ "$WIDTH" -ge 300 ] && [ "$HEIGHT" -ge 200 ] ||
  fail "with a damaged placement the window stands at $X,$Y, $WIDTH x $HEIGHT"
# The user makes the window large enough for the whole page, and moves
# the icon palette off the page.
xdotool windowmove "$main" 0 0 windowsize "$main" 1500 1150
if palette="$(wait_for '^Icons$' 2)"; then xdotool windowmove "$palette" 1455 300; fi
sleep 1

# 2. A new page, super text and clip art, printed twice.
menu 19 29
props="$(wait_for '^Calendar Properties$' 10)" || fail "File > New showed no properties dialog"
xdotool windowfocus --sync "$props" key alt+o
sleep 2
page_origin
tool 536
drag_on_page 300 290 800 400
editor="$(wait_for '^SuperText Properties$' 10)" || fail "the super text tool showed no dialog"
xdotool windowfocus --sync "$editor" key ctrl+a
xdotool type --delay 40 "Gypsy jq"
xdotool key Return
sleep 1.5
wait_for '^SuperText Properties$' 1 >/dev/null && fail "Return did not close the super text dialog"
tool 404
drag_on_page 360 380 760 560
choose_picture 0 2-clip-art-chosen
shot 3-page
convert "$shots/3-page.png" -crop "1056x816+$PX+$PY" +repage "$shots/page-screen.png"

before="$(last_job)"
print_to "$queue"
job=""
for _ in $(seq 60); do
  job="$(last_job)"
  [ -n "$job" ] && [ "$job" != "$before" ] && break
  sleep 0.5
done
[ -n "$job" ] && [ "$job" != "$before" ] || fail "no job of the queue $queue was completed"
pdf_dir="$(getent passwd "$(id -un)" | cut -d: -f6)/PDF"
for _ in $(seq 60); do
  queue_pdf="$(ls "$pdf_dir"/*-job_"$job".pdf 2>/dev/null | head -1 || true)"
  [ -n "$queue_pdf" ] && break
  sleep 0.5
done
[ -n "$queue_pdf" ] || fail "the queue's PDF of job $job is not in $pdf_dir"
rasterise "$queue_pdf" "$shots/page-queue.png"

print_to "Print to File (PDF)"
file_pdf="$(ls "$home/Documents/"*.pdf 2>/dev/null | head -1 || true)"
[ -n "$file_pdf" ] || fail "Print to File wrote no PDF into the documents folder"
rasterise "$file_pdf" "$shots/page-file.png"

screen_frame="$(ink_box "$shots/page-screen.png" 1056x816+0+0 dark)"
screen_text="$(ink_box "$shots/page-screen.png" 490x100+305+295 dark)"
screen_art="$(ink_box "$shots/page-screen.png" 420x200+350+370 colour)"
[ "$screen_text" != none ] && [ "$screen_art" != none ] || fail "the screen shows no super text or clip art"
for paper in queue file; do
  picture="$shots/page-$paper.png"
  frame="$(ink_box "$picture" 1056x816+0+0 dark)"
  text="$(ink_box "$picture" 490x100+305+295 dark)"
  art="$(ink_box "$picture" 420x200+350+370 colour)"
  echo "  $paper: frame $frame (screen $screen_frame), text $text ($screen_text), clip art $art ($screen_art)"
  same_box "$frame" "$screen_frame" 2 || fail "the page's frame on the $paper PDF is not where the screen has it"
  same_box "$text" "$screen_text" 2 || fail "the super text on the $paper PDF is not where the screen has it"
  same_box "$art" "$screen_art" 2 || fail "the clip art on the $paper PDF is not where the screen has it"
done

# 3. Hand-edited recurring dates only, then the holidays as well.
list="$home/.local/share/Datewright/DWRECUR.DAX"
printf '%-120s%-10s\r\n' "Hand-edited weekday 8" '$0 8 0' "Hand-edited day 0" "@$(date +%m)00" >"$list"
shot 4-before-the-fill
convert "$shots/4-before-the-fill.png" -crop "1056x816+$PX+$PY" +repage "$work/before.png"
menu 19 277
select="$(wait_for '^Select Recurring Dates To Use$' 10)" ||
  fail "the fill offered none of the hand-edited recurring dates"
shot 5-hand-edited-offered
xdotool windowfocus --sync "$select" key alt+o
sleep 2
shot 6-hand-edited-filled
convert "$shots/6-hand-edited-filled.png" -crop "1056x816+$PX+$PY" +repage "$work/after.png"
changed="$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1 || true)"
[ "$changed" = 0 ] || fail "the hand-edited recurring dates changed $changed pixels of the page"
menu 19 299
editor="$(wait_for '^Recurring Dates$' 10)" || fail "File > Edit Recurring Dates showed no editor"
click_in "$editor" 352 298
holidays="$(wait_for '^Holidays$' 10)" || fail "the editor's Holidays button showed no holidays"
xdotool windowfocus --sync "$holidays" key alt+a
sleep 0.5
xdotool key alt+o
sleep 1
xdotool windowfocus --sync "$editor" key Return
sleep 1.5
[ "$(wc -l <"$list")" -gt 2 ] || fail "the holidays were not added to the recurring dates"
menu 19 277
select="$(wait_for '^Select Recurring Dates To Use$' 10)" || fail "the fill offered nothing with the holidays"
xdotool windowfocus --sync "$select" key alt+o
sleep 2
shot 7-holidays-filled

# 4. The fill on a day planner.
menu 19 165
props="$(wait_for '^Calendar Properties$' 10)" || fail "File > Properties showed no properties dialog"
click_in "$props" 76 184
xdotool windowfocus --sync "$props" key alt+o
sleep 1
answer_warnings
wait_for '^Calendar Properties$' 1 >/dev/null && fail "the properties dialog did not close"
shot 8-planner
menu 19 277
info="$(wait_for '^Information$' 10)" || fail "the fill on a day planner said nothing"
shot 9-planner-fill
xdotool windowfocus --sync "$info" key Return
sleep 1

# 5. The large photo.
page_origin
tool 404
drag_on_page 200 600 500 850
choose_picture 1 10-photo-chosen
wait_for '^Information$' 1 >/dev/null && fail "the photo gave a message"
shot 11-photo-placed
left="$(pixel "$shots/11-photo-placed.png" $((PX + 270)) $((PY + 725)))"
right="$(pixel "$shots/11-photo-placed.png" $((PX + 430)) $((PY + 725)))"
reddish "$left" && bluish "$right" || fail "the placed photo shows $left and $right, not red and blue"

file_exit
settings="$(tr -d '\r' <"$ini")"
grep -qx 'Name=Arial' <<<"$settings" || fail "a font without a name was written back"
grep -qx 'Size=10' <<<"$settings" || fail "the font size 99999 was written back"
[ "$(grep -c '^F[0-9]=' <<<"$settings")" = 1 ] && grep -qx "F0=$doc" <<<"$settings" ||
  fail "the recent files written back: $(grep '^F[0-9]=' <<<"$settings" | tr '\n' ' ')"
check_passed

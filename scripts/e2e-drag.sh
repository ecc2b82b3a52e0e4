#!/usr/bin/env bash
# By hand, end to end under Xvfb, as a new user would with a full page:
#   1. Datewright opens, at 100 %, a document of 1000 page objects of every
#      kind (the benchmarks' mixed page, written by build/bench/mixed_document);
#   2. the 3D label on top is dragged across the page with many mouse
#      moves, and each move's repaint is timed: from the program taking
#      the mouse move to its window's repainted area going to the screen,
#      read from Qt's own event and painting log (QT_LOGGING_RULES), with
#      the area each repaint covered;
#   3. the page is printed with File > Print Calendar to the PDF file the
#      print dialog proposes, and pdftotext must find every label's text;
#   4. File > Exit ends the program cleanly.
#
#   scripts/e2e-drag.sh [screenshot folder]
#
# Display $DW_E2E_DISPLAY (default :70); $DW_DRAG_MOVES moves (default 80),
# one every $DW_DRAG_STEP_MS ms (default 30). The program is installed into
# a temporary folder and started with a home of its own. Everything it made
# goes when it passes; after a failure it stays, with the screenshots
# (unless a folder was given) and the program's log. The times are told,
# not judged: the target is under 2 ms a move, on the changed area only.
set -euo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/e2e-lib.sh"
begin_check e2e-drag :70 "$@"
maker="$here/build/bench/mixed_document"
[ -x "$maker" ] || bash "$here/scripts/build.sh" mixed_document
moves="${DW_DRAG_MOVES:-80}"
step_ms="${DW_DRAG_STEP_MS:-30}"
install_with_home
doc="$home/Documents/Mixed.DWF"
pdf="$home/Documents/Mixed.pdf"
log="$work/app.log"

# "<left> <top> <width> <height> <text>" for each object that shows a text.
QT_QPA_PLATFORM=offscreen "$maker" 1000 "$doc" >"$work/objects.txt" 2>"$work/maker.log" ||
  fail "mixed_document could not write the document"
cut -d' ' -f5- "$work/objects.txt" >"$work/texts.txt"
read -r left top width height text < <(grep ' Label [0-9]*$' "$work/objects.txt" | tail -1)
# The document reopens at start, as the last one used, at 100 %.
printf "[Zooming]\r\nMain=100\r\n[MRU]\r\nF0=%s\r\n" "$doc" >"$ini"

start_xvfb 1600x1200
# Qt's log of the mouse events taken and of each repaint and flush, with
# the time since the start in milliseconds. No print server: the print
# dialog offers only its PDF file, and nothing goes to a queue of this
# machine.
start_installed CUPS_SERVER="$work/no-print-server" \
  QT_LOGGING_RULES="qt.qpa.input.events=true;qt.widgets.painting=true" \
  QT_MESSAGE_PATTERN="%{time process} %{category} %{message}"
main="$(wait_for '^Datewright .*Mixed' 60)" || fail "the main window did not appear with the document"
# No window manager: room for the whole page, the icon palette beside it.
xdotool windowmove "$main" 0 0 windowsize "$main" 1000 1180
palette="$(wait_for '^Icons$' 5)" && xdotool windowmove "$palette" 1200 100
sleep 3
shot 1-opened

# Where the page stands on the screen: the window's corner and the page's
# place in it, as Qt's painting log tells it.
eval "$(geometry "$main")"
offset="$(grep -o 'name="CalendarPanel") at QPoint([0-9]*,[0-9]*)' "$log" | tail -1 | grep -o '[0-9]*,[0-9]*')" ||
  fail "the page was never painted"
px=$((X + ${offset%,*})) py=$((Y + ${offset#*,}))

# 2. The drag, from a point inside the label's text.
crop() { convert "$shots/$1.png" -crop "${width}x${height}+$(($2))+$(($3))" "$work/$4.png"; }
differs() { [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true)" != 0 ]; }
dx=5 dy=8
x0=$((px + left + 12)) y0=$((py + top + 12))
crop 1-opened "px + left" "py + top" old-before
crop 1-opened "px + left + moves * dx" "py + top + moves * dy" new-before
chain=()
for i in $(seq 1 "$moves"); do
  chain+=(mousemove $((x0 + i * dx)) $((y0 + i * dy)) sleep "$(printf '0.%03d' "$step_ms")")
done
mark=$(wc -l <"$log")
xdotool mousemove "$x0" "$y0" sleep 0.5 mousedown 1 sleep 0.3 "${chain[@]}"
shot 2-dragging
xdotool mouseup 1
sleep 3
shot 3-dropped
crop 3-dropped "px + left" "py + top" old-after
crop 3-dropped "px + left + moves * dx" "py + top + moves * dy" new-after
differs old-before old-after && differs new-before new-after ||
  fail "\"$text\" did not move from where it was to where it was dropped"

# Each move taken between the press and the release, and the flush of the
# window that follows it: "<ms between> <pixels flushed>" a line.
tail -n +"$((mark + 1))" "$log" | awk '
  / mouse press/ { on = 1 }
  / mouse release/ { on = 0 }
  on && / XI2 mouse motion / { taken++; since = $1 }
  on && since != "" && /qt.widgets.painting Flushing QRegion/ && / of TCalendarMain/ {
    rects = $0; sub(/ of TCalendarMain.*/, "", rects)
    if (rects ~ /size=/) sub(/.* - \[/, "", rects)
    area = 0
    while (match(rects, /[0-9]+x[0-9]+/)) {
      split(substr(rects, RSTART, RLENGTH), wh, "x"); area += wh[1] * wh[2]
      rects = substr(rects, RSTART + RLENGTH)
    }
    printf "%.0f %d\n", ($1 - since) * 1000, area; since = ""
  }
  END { print taken + 0 >"/dev/stderr" }' >"$work/moves.txt" 2>"$work/taken.txt"
[ -s "$work/moves.txt" ] || fail "no repaint of the drag was found in the program's log"
# The n-th of the sorted column, n from a share of the count.
nth() { sort -n | awk -v share="$1" '{ v[NR] = $1 } END { i = int(NR * share + 0.5); print v[i < 1 ? 1 : i] }'; }
repainted=$(wc -l <"$work/moves.txt")
area=$(cut -d' ' -f2 "$work/moves.txt" | nth 0.5)
echo "e2e-drag: $moves moves sent, $(cat "$work/taken.txt") taken (the rest merged while the page painted), $repainted repainted"
echo "e2e-drag: repaint per move: median $(cut -d' ' -f1 "$work/moves.txt" | nth 0.5) ms," \
  "90th percentile $(cut -d' ' -f1 "$work/moves.txt" | nth 0.9) ms," \
  "longest $(cut -d' ' -f1 "$work/moves.txt" | nth 1) ms (target: under 2 ms)"
echo "e2e-drag: area flushed per move: median $area px, $((100 * area / (816 * 1056))) % of the page"

# 3. File > Print Calendar, to the file the dialog proposes.
rm -f "$pdf"
xdotool windowfocus --sync "$main" key alt+f
sleep 0.8
xdotool key r
dialog="$(wait_for '^Print Setup$' 20)" || fail "File > Print Calendar showed no print dialog"
sleep 1
shot 4-print-dialog
xdotool windowfocus --sync "$dialog" key Return
done_box="$(wait_for '^Information$' 120)" || fail "printing did not end with its message"
shot 5-printed
xdotool windowfocus --sync "$done_box" key Return
[ -s "$pdf" ] || fail "no PDF at $pdf"
pdftotext -raw "$pdf" - | tr -s '[:space:]' ' ' >"$work/pdf.txt"
grep -o -w -F -f "$work/texts.txt" "$work/pdf.txt" | sort -u >"$work/found.txt"
missing="$(sort -u "$work/texts.txt" | comm -23 - "$work/found.txt" | head -3 | paste -sd, -)"
[ -z "$missing" ] || fail "pdftotext did not find $missing in the PDF"
echo "e2e-drag: the PDF ($(stat -c %s "$pdf") bytes) holds all $(wc -l <"$work/texts.txt") label texts"

# 4. File > Exit, the threads that made the page's drawings still there.
file_exit
check_passed

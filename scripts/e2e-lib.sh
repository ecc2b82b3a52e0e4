# shellcheck shell=bash
# Helpers the by-hand checks under Xvfb share. Sourcing only defines them.
# A check goes:
#
#   begin_check <name> <display> "$@"   # its folder, its end, fail
#   install_with_home                   # the build installed, a home of its own
#   start_xvfb <width>x<height>         # Xvfb, and openbox after --wm
#   start_installed [NAME=value ...]    # the program, in the background
#   ... the steps, `fail <why>` at the first that goes wrong ...
#   check_passed
#
# begin_check takes the script's arguments: [--wm] [screenshot folder].

# The start of the check <name>: $here is the source tree (built first when
# the program is not), $work a new temporary folder, $shots the screenshots'
# folder (the one given, else $work/shots), $display the X display
# ($DW_E2E_DISPLAY, else <display>), and with --wm $wm is the window
# manager to run. At exit end_check stops what was started.
begin_check() { # name, display, [--wm], [screenshot folder]
  check="$1" display="${DW_E2E_DISPLAY:-$2}"
  shift 2
  wm=""
  if [ "${1:-}" = "--wm" ]; then
    wm=openbox
    shift
  fi
  app_pid="" wm_pid="" xvfb_pid="" passed=""
  here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  work="$(mktemp -d)"
  shots_given="${1:-}"
  shots="${1:-$work/shots}"
  mkdir -p "$shots"
  trap end_check EXIT
  for tool in import convert xdotool xwininfo Xvfb; do
    command -v "$tool" >/dev/null ||
      fail "$tool is missing: bash scripts/install-deps.sh --e2e installs what the checks by hand use"
  done
  [ -x "$here/build/Datewright" ] || bash "$here/scripts/build.sh"
}

# Ends the check as failed: why, and where the screenshots and the
# program's log are. The temporary folder stays, to see why.
fail() {
  echo "$check${wm:+ (with $wm)}: FAILED: $*" >&2
  echo "screenshots in $shots, the program's log in $work/app.log" >&2
  exit 1
}

# Ends the check as passed: its temporary folder goes at exit.
check_passed() {
  passed=1
  echo "$check${wm:+ (with $wm)}: passed${shots_given:+; screenshots in $shots}"
}

# The program, the window manager and the X server that were started.
stop_started() {
  [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
}

# The EXIT trap: what was started stops, more_cleanup runs when the script
# has one (a mount, a print queue), and $work goes once the check passed.
end_check() {
  stop_started
  if declare -F more_cleanup >/dev/null; then more_cleanup; fi
  if [ -n "$passed" ]; then rm -rf "$work"; fi
}

# The build installed into $work/inst, with a home of its own, $home: its
# documents and data folders ($ini is its DW.ini) and a private runtime
# folder.
install_with_home() {
  home="$work/home"
  ini="$home/.local/share/Datewright/DW.ini"
  mkdir -p "$home/run" "$home/Documents" "$home/.local/share/Datewright"
  chmod 700 "$home/run"
  cmake --install "$here/build" --prefix "$work/inst" >/dev/null
}

# Xvfb on $display with a screen of <width>x<height>, DISPLAY pointed at
# it; then the window manager, when the check runs under one.
start_xvfb() { # size
  Xvfb "$display" -screen 0 "$1x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  export DISPLAY="$display"
  sleep 2
  kill -0 "$xvfb_pid" 2>/dev/null || { xvfb_pid=""; fail "Xvfb did not start on $display (is it taken?)"; }
  if [ -n "${wm:-}" ]; then
    command -v "$wm" >/dev/null || fail "no window manager: bash scripts/install-deps.sh --e2e installs $wm"
    "$wm" >"$work/wm.log" 2>&1 &
    wm_pid=$!
    sleep 1
  fi
}

# Runs the installed program in its home on $display, with nothing of this
# environment but the variables given (NAME=value ...).
run_installed() {
  (cd "$home" && exec env -i PATH=/usr/bin:/bin HOME="$home" DISPLAY="$display" \
    XDG_RUNTIME_DIR="$home/run" "$@" "$work/inst/bin/Datewright")
}

# The program started so, in the background ($app_pid), its output added
# to $work/app.log.
start_installed() {
  run_installed "$@" >>"$work/app.log" 2>&1 &
  app_pid=$!
}

# A screenshot of the whole screen, <name>.png in $shots.
shot() { import -window root "$shots/$1.png"; }

# Waits up to <seconds> for a visible window whose name matches <name>
# and prints it; fails when none came.
wait_for() { # name, seconds
  local id
  for _ in $(seq 1 $(( $2 * 4 ))); do
    id="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)"
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.25
  done
  return 1
}

# Where a window's inside lies on the screen, as X, Y, WIDTH and HEIGHT
# (for eval): under a window manager too, whose frame holds the window.
geometry() {
  xwininfo -id "$1" | awk '
    /Absolute upper-left X/ { print "X=" $NF } /Absolute upper-left Y/ { print "Y=" $NF }
    /^ *Width:/ { print "WIDTH=" $NF } /^ *Height:/ { print "HEIGHT=" $NF }'
}

# Clicks at x y inside a window.
click_in() { # window, x, y
  eval "$(geometry "$1")"
  xdotool mousemove $((X + $2)) $((Y + $3)) click 1
  sleep 0.8
}

# The name of the window that has the keyboard.
focused() { xdotool getwindowfocus getwindowname 2>/dev/null || true; }

# The main window's ($main) menu title at x, then its item at y below it.
menu() { # x, y
  eval "$(geometry "$main")"
  xdotool mousemove $((X + $1)) $((Y + 9)) click 1
  sleep 0.8
  xdotool mousemove $((X + $1 + 30)) $((Y + $2)) click 1
  sleep 1.5
}

# File > Exit, "No" to a save question, and waits for the program to end,
# which it must do cleanly.
file_exit() {
  local answer status=0
  menu 19 "$(( 9 + 360 ))"
  if answer="$(wait_for '^Save$' 3)"; then
    xdotool windowfocus --sync "$answer" key alt+n
  fi
  for _ in $(seq 40); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.25; done
  kill -0 "$app_pid" 2>/dev/null && fail "File > Exit did not end the program"
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" = 0 ] || fail "the program ended with status $status after File > Exit"
}

# The smallest box "left top right bottom" holding the ink of a region
# WxH+X+Y of a picture, or "none": "dark" ink is darker than mid grey,
# "colour" ink is strongly coloured (pictures, gradients; not the page's
# black and white), "white" ink is pure white (a page on a grey ground).
ink_box() { # picture, region, dark|colour|white
  local select
  case "$3" in
    dark) select=(-colorspace Gray -threshold 50%) ;;
    white) select=(-colorspace Gray -threshold 99% -negate) ;;
    colour) select=(-colorspace HSL -channel G -separate +channel -threshold 40% -negate) ;;
  esac
  convert "$1" -crop "$2" +repage "${select[@]}" -bordercolor white -border 1 -format '%@' info: 2>/dev/null |
    awk -v region="$2" '{
      split(region, r, /[x+]/)
      if (split($0, t, /[x+]/) < 4 || t[1] == 0 || t[1] > r[1]) { print "none"; exit }
      left = r[3] + t[3] - 1; top = r[4] + t[4] - 1
      print left, top, left + t[1] - 1, top + t[2] - 1 }'
}

# Whether two ink boxes lie within <pixels> of each other on every side.
same_box() { # box, box, pixels
  [ "$1" != none ] && [ "$2" != none ] &&
    awk -v a="$1" -v b="$2" -v d="$3" 'BEGIN { split(a, p, " "); split(b, q, " ")
      for (i = 1; i <= 4; i++) if (p[i] - q[i] > d || q[i] - p[i] > d) exit 1 }'
}

# The colour "r g b" of a picture at x y, and whether it is clearly red or blue.
pixel() { # picture, x, y
  convert "$1" -format '%[fx:int(255*p{'"$2,$3"'}.r)] %[fx:int(255*p{'"$2,$3"'}.g)] %[fx:int(255*p{'"$2,$3"'}.b)]' info:
}
reddish() { read -r r g b <<<"$1"; [ "$r" -gt 150 ] && [ "$g" -lt 90 ] && [ "$b" -lt 90 ]; }
bluish() { read -r r g b <<<"$1"; [ "$b" -gt 150 ] && [ "$r" -lt 90 ] && [ "$g" -lt 120 ]; }
# Where the main window's page has its top left corner on the screen, as PX
# and PY (the page at 100 %, white on the grey ground).
page_origin() {
  shot page-origin
  eval "$(geometry "$main")"
  read -r PX PY _ <<<"$(ink_box "$shots/page-origin.png" "120x140+$X+$((Y + 40))" white)"
  [ -n "$PY" ] || fail "the page is not on the screen"
}
# A drag on the page at 100 %, from x y to x y in page pixels (page_origin first).
drag_on_page() { # x, y, x, y
  xdotool mousemove $((PX + $1)) $((PY + $2)) mousedown 1 sleep 0.2 \
    mousemove $((PX + ($1 + $3) / 2)) $((PY + ($2 + $4) / 2)) sleep 0.2 \
    mousemove $((PX + $3)) $((PY + $4)) sleep 0.2 mouseup 1
  sleep 1.5
}
# A tool button of the main window ($main), at x.
tool() { click_in "$main" "$1" 68; }
# The picture browser: the file in row <row> of the start folder, then Ok.
choose_picture() { # row, screenshot name
  local browser
  browser="$(wait_for '^Load Image File' 10)" || fail "the picture tool showed no picture browser"
  click_in "$browser" 185 $((14 + 13 * $1))
  sleep 3
  shot "$2"
  click_in "$browser" 53 275
  sleep 3
}

# A square JPEG photo <side> pixels wide, its left half red and its right
# half blue, made by a small Qt program built in $work.
make_photo() { # side, file
  if [ ! -x "$work/photo" ]; then
    cat >"$work/photo.cpp" <<'EOF'
#include <QImage>
#include <QPainter>
#include <QString>
int main(int, char **argv)
{
    const int side = QString::fromLocal8Bit(argv[1]).toInt();
    QImage img(side, side, QImage::Format_RGB888);
    img.fill(QColor(40, 70, 200));
    QPainter(&img).fillRect(0, 0, side / 2, side, QColor(210, 30, 30));
    return img.save(QString::fromLocal8Bit(argv[2]), "JPG", 85) ? 0 : 1;
}
EOF
    # shellcheck disable=SC2046 # the flags are words
    g++ -std=c++17 -fPIC "$work/photo.cpp" -o "$work/photo" $(pkg-config --cflags --libs Qt6Gui) ||
      fail "the photo maker did not build"
  fi
  "$work/photo" "$1" "$2" || fail "no photo was made"
}

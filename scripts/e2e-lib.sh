# Helpers the by-hand checks under Xvfb share; sourced, with $shots set to
# the folder the screenshots go to and $work to the check's temporary
# folder. Sourcing only defines them.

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

# The program installed into $work/inst, with a home of its own, $home
# ($work/home): its documents and data folders and a private runtime
# folder. $here is the source tree, built.
install_with_home() {
  home="$work/home"
  mkdir -p "$home/run" "$home/Documents" "$home/.local/share/Datewright" "$shots"
  chmod 700 "$home/run"
  cmake --install "$here/build" --prefix "$work/inst" >/dev/null
}

# Runs the installed program in its home on $display, with nothing of this
# environment but the variables given (NAME=value ...).
run_installed() {
  (cd "$home" && exec env -i PATH=/usr/bin:/bin HOME="$home" DISPLAY="$display" \
    XDG_RUNTIME_DIR="$home/run" "$@" "$work/inst/bin/Datewright")
}

# Starts Xvfb on $display with a screen of <width>x<height> (its process in
# $xvfb_pid) and points DISPLAY at it.
start_xvfb() { # size
  Xvfb "$display" -screen 0 "$1x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  export DISPLAY="$display"
  sleep 2
}

# The end of a check, for its EXIT trap: the program ($app_pid) and the X
# server ($xvfb_pid) it started are stopped; then $work goes once $passed
# is set (after a failure it stays, with what shows why).
stop_started() {
  [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
}
remove_work() { if [ -n "${passed:-}" ]; then rm -rf "$work"; fi; }

# Ends the check <name> as failed: why, and where the screenshots and the
# program's log ($work/app.log) are.
check_failed() { # name, why
  echo "$1: FAILED: $2" >&2
  echo "screenshots in $shots, the program's log in $work/app.log" >&2
  exit 1
}

# The start of the check <name>, before it starts anything: nothing started
# yet, the end above for its exit, and `fail <why>` to end it as failed.
begin_check() { # name
  check="$1" app_pid="" xvfb_pid="" passed=""
  trap 'stop_started; remove_work' EXIT
  fail() { check_failed "$check" "$*"; }
}

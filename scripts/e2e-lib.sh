# Helpers the by-hand checks under Xvfb share; sourced, with $shots set to
# the folder the screenshots go to.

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

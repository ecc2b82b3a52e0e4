#!/usr/bin/env bash
# The Debian package as a new user meets it, in a bare Debian bookworm made
# by debootstrap (run by hand, as root; it needs the network to the Debian
# mirror the host's apt uses):
#   1. the package made by cpack installs with apt from the file, taking
#      only its declared dependencies (no recommended packages);
#   2. an ordinary user starts the program with the menu entry's command, in
#      its folder, on an X server of the host (Xvfb); the screenshots show
#      the properties dialog's border list and the help window;
#   3. the program writes into the user's home only;
#   4. purging the package (and what it pulled in) leaves the system as it
#      was, but for the user's own files.
#
#   scripts/check-deb-chroot.sh [screenshot folder]
#
# Display $DW_CHROOT_DISPLAY (default :26). Everything it made goes when it
# ends, the screenshots (default build/deb-check) apart.
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
  echo "check-deb-chroot: needs root (debootstrap, chroot, mounts)" >&2
  exit 2
fi

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
. "$here/scripts/e2e-lib.sh"
shots="$(mkdir -p "${1:-$here/build/deb-check}" && cd "${1:-$here/build/deb-check}" && pwd)"
display="${DW_CHROOT_DISPLAY:-:26}"
user=dwuser

bash "$here/scripts/install-deps.sh" --chroot
bash "$here/scripts/build.sh"
(cd "$here/build" && rm -f datewright_*.deb && cpack -G DEB >/dev/null)
deb="$(ls "$here"/build/datewright_*.deb)"

work="$(mktemp -d)"
root="$work/root"
app_pid=""
xvfb_pid=""
cleanup() {
  stop_started
  # Never remove through a mount: the X socket folder is the host's own.
  local mounted=""
  for m in tmp/.X11-unix proc; do
    if mountpoint -q "$root/$m" 2>/dev/null; then
      umount "$root/$m" || umount -l "$root/$m" || mounted=1
    fi
  done
  if [ -z "$mounted" ]; then
    rm -rf "$work"
  else
    echo "check-deb-chroot: $work keeps a mount and stays" >&2
  fi
}
trap cleanup EXIT
fail() {
  echo "check-deb-chroot: FAILED: $*" >&2
  echo "screenshots in $shots" >&2
  exit 1
}
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }

# The mirror the host's apt uses for bookworm (debootstrap's own otherwise).
mirror="$(sed -n 's/^URIs: *\([^ ]*\/debian\)$/\1/p' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -1)"
[ -n "$mirror" ] ||
  mirror="$(sed -n 's/^deb \+\(http[^ ]*\/debian\) \+bookworm .*/\1/p' /etc/apt/sources.list 2>/dev/null | head -1)"
echo "check-deb-chroot: making a bare bookworm"
# shellcheck disable=SC2086 # no mirror: debootstrap's own
debootstrap --variant=minbase bookworm "$root" $mirror >"$work/debootstrap.log" 2>&1 ||
  { tail -20 "$work/debootstrap.log"; fail "debootstrap failed"; }
mount -t proc proc "$root/proc"
in_root useradd --create-home --shell /bin/bash "$user"
uid="$(in_root id -u "$user")"
# The session's runtime folder, as a login makes it.
mkdir -p "$root/run/user/$uid"
in_root chown "$user:$user" "/run/user/$uid"
chmod 700 "$root/run/user/$uid"

# Everything that is there before the package, to compare after its purge.
inventory() {
  (cd "$root" && find . -xdev \( -path ./proc -o -path ./tmp -o -path ./var/cache -o -path ./var/log \
      -o -path ./var/lib/apt -o -path ./var/lib/dpkg -o -path ./root \) -prune -o -print | sort)
}
inventory >"$work/before.txt"

echo "check-deb-chroot: installing $(basename "$deb")"
cp "$deb" "$root/tmp/"
in_root apt-get update -qq
in_root sh -c "cd /tmp && apt install -y -qq --no-install-recommends ./$(basename "$deb")" \
  >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "the package did not install"; }
in_root dpkg -s datewright | grep -q '^Status: install ok installed' || fail "datewright is not installed"

# The user's session: the host's X server through its socket.
start_xvfb 1600x1200
mkdir -p "$root/tmp/.X11-unix"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
mount -o remount,bind,ro "$root/tmp/.X11-unix"

entry="$root/usr/share/applications/datewright.desktop"
exec_line="$(sed -n 's/^Exec=//p' "$entry")"
start_in="$(sed -n 's/^Path=//p' "$entry")"
[ -n "$exec_line" ] || fail "the menu entry has no Exec line"
chroot --userspec="$user:$user" "$root" env -i HOME="/home/$user" USER="$user" LOGNAME="$user" \
  PATH=/usr/local/bin:/usr/bin:/bin DISPLAY="$display" XDG_RUNTIME_DIR="/run/user/$uid" \
  sh -c "cd '${start_in:-/home/$user}' && exec $exec_line" >"$work/app.log" 2>&1 &
app_pid=$!

main="$(wait_for '^Datewright' 30)" || { cat "$work/app.log"; fail "the main window did not appear"; }
sleep 2
# A message about missing printers may stand in front: answer it.
if info="$(wait_for '^Information$' 2)"; then
  xdotool windowfocus --sync "$info" key Return
  sleep 1
fi
shot 1-started

# File > New opens the properties dialog; its tab "Borders" lists them,
# and a click on Hearts shows that border on the preview.
click_in "$main" 19 9
xdotool key n
props="$(wait_for '^Calendar Properties$' 10)" || fail "File > New showed no properties dialog"
sleep 1
click_in "$props" 552 317
click_in "$props" 37 107
sleep 1
shot 2-border-list
xdotool key Escape
sleep 1

# Help > Contents; then the help window steps aside from the menu.
click_in "$main" 57 9
xdotool key c
help="$(wait_for '^Datewright Help' 10)" || fail "Help > Contents showed no help window"
sleep 2
shot 3-help
xdotool windowmove "$help" 900 600
sleep 0.5

# File > Exit: the preferences go into the user's home.
click_in "$main" 19 9
xdotool key x
for _ in $(seq 40); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.25; done
kill -0 "$app_pid" 2>/dev/null && fail "File > Exit did not end the program"
app_pid=""
[ -f "$root/home/$user/.local/share/Datewright/DW.ini" ] || fail "no DW.ini in the user's home"
in_root dpkg --verify datewright || fail "files of the package changed"
installed="$(cd "$root" && find usr/bin/Datewright usr/share/datewright -type f | sort)"
packaged="$(in_root dpkg -L datewright | sed 's|^/||' | while read -r f; do [ -f "$root/$f" ] && echo "$f"; done |
  grep -E '^usr/(bin/Datewright$|share/datewright/)' | sort)"
[ "$installed" = "$packaged" ] || fail "the program left files beside its own"

echo "check-deb-chroot: purging the package"
in_root apt-get purge -y -qq datewright >>"$work/apt.log" 2>&1
in_root apt-get autoremove --purge -y -qq >>"$work/apt.log" 2>&1
inventory >"$work/after.txt"
left="$(comm -13 "$work/before.txt" "$work/after.txt" | grep -v "^\./home/$user/" || true)"
[ -z "$left" ] || fail "the purge left behind: $left"
echo "check-deb-chroot: the user's own files stay:"
comm -13 "$work/before.txt" "$work/after.txt" | sed 's/^\./  /'
echo "check-deb-chroot: passed; screenshots in $shots"

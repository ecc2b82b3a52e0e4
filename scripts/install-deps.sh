#!/usr/bin/env bash
# Installs every Debian package Datewright needs to build, run and test, on
# Debian 12 "bookworm" (the list pins bookworm's clang runtime,
# libclang-rt-14-dev). Idempotent: only missing packages are fetched; quiet
# unless something fails. The default list holds what the build, the test
# suite and the scripts driving the program under Xvfb need (Xvfb,
# xdotool, xwininfo, desktop-file-validate). Each option adds, for work the
# tests do not do:
#   --e2e    a print server with a PDF queue (cups, cups-client, cups-bsd,
#            printer-driver-cups-pdf; see scripts/print-queue.sh),
#            ImageMagick for screenshots and a window manager (openbox),
#            for the checks with and without one
#   --data   what scripts/make-starting-data.py needs to make the committed
#            starting data again: the public-domain drawings
#            (openclipart-svg) and an SVG rasteriser (librsvg2-bin)
#   --chroot debootstrap, with which scripts/check-deb-chroot.sh makes a
#            bare Debian, and ImageMagick for its screenshots
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev qt6-svg-dev qt6-image-formats-plugins
  libgl-dev libxkbcommon-dev libfontconfig-dev libxcb1-dev zlib1g-dev
  libbenchmark-dev
  clang libclang-rt-14-dev
  fonts-liberation2 fonts-dejavu-core
  fonts-urw-base35
  xvfb xauth x11-apps x11-utils poppler-utils xdotool
  desktop-file-utils
)
if [ "${1:-}" = "--e2e" ]; then
  PACKAGES+=(cups cups-client cups-bsd printer-driver-cups-pdf imagemagick openbox)
fi
if [ "${1:-}" = "--data" ]; then
  PACKAGES+=(openclipart-svg librsvg2-bin)
fi
if [ "${1:-}" = "--chroot" ]; then
  PACKAGES+=(debootstrap imagemagick)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq >/dev/null
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

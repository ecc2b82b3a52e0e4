#!/usr/bin/env bash
# Installs every Debian package Datewright needs to build, run and test.
# Idempotent: only missing packages are fetched; quiet unless something fails.
# With --e2e it also installs what the end-to-end checks under Xvfb use and
# the test suite does not: a print server with a PDF queue (see
# scripts/print-queue.sh), xdotool, ImageMagick and a window manager
# (openbox), for the checks with and without one. With --data it also
# installs what scripts/make-starting-data.py needs to make the committed
# starting data again (the public-domain drawings and an SVG rasteriser);
# neither the build nor the tests need them.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-image-formats-plugins
  libgl-dev libxkbcommon-dev
  libbenchmark-dev
  clang libclang-rt-14-dev
  fonts-liberation2 fonts-dejavu-core
  fonts-urw-base35
  xvfb xauth x11-apps poppler-utils xdotool
)
if [ "${1:-}" = "--e2e" ]; then
  PACKAGES+=(cups cups-client cups-bsd printer-driver-cups-pdf xdotool imagemagick)
  PACKAGES+=(openbox)
fi
if [ "${1:-}" = "--data" ]; then
  PACKAGES+=(openclipart-svg librsvg2-bin)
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

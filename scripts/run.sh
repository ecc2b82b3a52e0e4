#!/usr/bin/env bash
# Builds Datewright (installing what it needs) and starts it in its build
# folder, as its menu entry starts the installed program in its data folder.
# The program reads no command-line arguments, so none are passed on.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/build.sh"
cd "$here/build"
exec ./Datewright

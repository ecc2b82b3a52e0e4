#!/usr/bin/env bash
# Builds Datewright (installing what it needs) and starts it.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/build.sh"
exec "$here/build/Datewright" "$@"

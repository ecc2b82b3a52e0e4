#!/usr/bin/env bash
# A real print queue for checking printing by hand: starts the print server
# (no service starts by itself on a build machine) and sets up the queue
# "DW-A4", a PDF printer whose default paper is A4 and which is the
# system's default printer. Its jobs come out as PDF files in ~/PDF of the
# user who printed.
#   bash scripts/print-queue.sh         start the server and the queue
#   bash scripts/print-queue.sh stop    remove the queue and end the server
#                                       this script started
set -euo pipefail
cd "$(dirname "$0")/.."

queue=DW-A4
pidfile=${TMPDIR:-/tmp}/dw-cupsd.pid

running() { lpstat -r 2>/dev/null | grep -q 'is running'; }

case "${1:-start}" in
start)
  bash scripts/install-deps.sh --e2e
  if ! running; then
    setsid cupsd -f >/dev/null 2>&1 &
    echo $! >"$pidfile"
    for _ in $(seq 50); do running && break; sleep 0.2; done
    running || { echo "the print server did not start" >&2; exit 1; }
  fi
  lpadmin -p "$queue" -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd \
          -o PageSize=A4 -D "PDF printer, A4 by default"
  lpadmin -d "$queue"
  lpstat -p "$queue" -d
  ;;
stop)
  if running; then lpadmin -x "$queue" 2>/dev/null || true; fi
  if [ -f "$pidfile" ]; then
    kill "$(cat "$pidfile")" 2>/dev/null || true
    rm -f "$pidfile"
  fi
  ;;
*)
  echo "usage: $0 [start|stop]" >&2
  exit 2
  ;;
esac

#!/usr/bin/env bash
# cups-pdf-printer.sh start|stop STATE_DIR
# Makes a PDF printer (cups-pdf) the default printer of the print system for a test, starting
# the scheduler when none runs, and puts everything back as it was on stop. Printed files land
# in the PDF folder of the printing user's home. Exits 77 when the print system cannot be
# set up here (no cups-pdf, or the scheduler is not running and we are not root).
set -u
action=${1:?start or stop}
state=${2:?state directory}
printer=TinoraPDF
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd

scheduler_running() { lpstat -r 2>/dev/null | grep -q "is running"; }

case "$action" in
start)
    mkdir -p "$state"
    if [ ! -e "$ppd" ] || ! command -v lpadmin >/dev/null; then
        echo "cups-pdf is not installed" >&2
        exit 77
    fi
    if ! scheduler_running; then
        if [ "$(id -u)" -ne 0 ] || [ ! -x /usr/sbin/cupsd ]; then
            echo "the print system is not running and cannot be started here" >&2
            exit 77
        fi
        /usr/sbin/cupsd -f >"$state/cupsd.log" 2>&1 &
        echo $! >"$state/cupsd.pid"
        for _ in $(seq 100); do
            scheduler_running && break
            sleep 0.1
        done
        scheduler_running || { echo "cupsd did not start" >&2; exit 1; }
    fi
    lpstat -d 2>/dev/null | sed -n 's/^system default destination: //p' >"$state/default"
    if ! lpstat -p "$printer" >/dev/null 2>&1; then
        # The pdftocairo renderer keeps the fonts' text readable in the PDF it makes.
        lpadmin -p "$printer" -v cups-pdf:/ -E -P "$ppd" \
            -o pdftops-renderer-default=pdftocairo || exit 1
        touch "$state/added"
    fi
    lpadmin -d "$printer" || exit 1
    ;;
stop)
    previous=$(cat "$state/default" 2>/dev/null || true)
    if [ -n "$previous" ] && [ "$previous" != "$printer" ]; then
        lpadmin -d "$previous" 2>/dev/null || true
    fi
    if [ -e "$state/added" ]; then
        lpadmin -x "$printer" 2>/dev/null || true
    fi
    if [ -e "$state/cupsd.pid" ]; then
        kill "$(cat "$state/cupsd.pid")" 2>/dev/null || true
    fi
    ;;
*)
    echo "usage: $0 start|stop STATE_DIR" >&2
    exit 2
    ;;
esac

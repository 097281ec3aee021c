#!/bin/sh
# Printing benchmark: a 500-page RTF document printed through the Print command's page loop,
# into a PDF file and on the print system's PDF printer, next to LibreOffice making a PDF of
# the same file and printing it on the same printer.
# Usage: bench/print-bench.sh [WORKDIR]   (default /tmp/tinora-print-bench)
# Needs: soffice, /usr/bin/time (package "time"), cups, printer-driver-cups-pdf,
# poppler-utils; root to start the print system when it is not running.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-/tmp/tinora-print-bench}
build="$root/build-bench"
mkdir -p "$work"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTINORA_SANITIZE=OFF \
    -DTINORA_BUILD_TESTS=OFF >/dev/null
ninja -C "$build" tinora-convert print-bench >/dev/null

lo_profile="-env:UserInstallation=file://$work/profile"
rtf="$work/pages500.rtf"
[ -f "$rtf" ] || "$root/bench/gen-pages.py" 500 >"$rtf"

printer_state="$work/cups"
"$root/tests/print/cups-pdf-printer.sh" start "$printer_state"
trap '"$root/tests/print/cups-pdf-printer.sh" stop "$printer_state"' EXIT
out_dir="$(getent passwd "$(id -un)" | cut -d: -f6)/PDF"

measure() { # LABEL COMMAND...: wall time, processor time (user + system), peak memory
    label=$1
    shift
    /usr/bin/time -f "%e %U %S %M" -o "$work/time.out" "$@" >"$work/cmd.out" 2>&1 || {
        cat "$work/cmd.out"
        exit 1
    }
    read -r seconds user system kb <"$work/time.out"
    printf '%-52s %8s s wall %8s s cpu %6s MB\n' "$label" "$seconds" \
        "$(awk "BEGIN { print $user + $system }")" "$((kb / 1024))"
}

# Seconds from now until the printer has written the PDF of the job sent after
# "$work/sent" was touched, and the queue is empty. The PDF is then removed.
wait_for_printer() {
    start=$(date +%s.%N)
    newest=""
    queued=""
    for tick in $(seq 4800); do
        newest=$(find "$out_dir" -name '*.pdf' -newer "$work/sent" 2>/dev/null | head -1)
        [ -n "$(lpstat -o)" ] && queued=yes
        [ -n "$newest" ] && [ -z "$(lpstat -o)" ] && break
        # A program that sent nothing within half a minute sent nothing at all.
        [ -z "$queued" ] && [ -z "$newest" ] && [ "$tick" -ge 60 ] && break
        sleep 0.5
    done
    end=$(date +%s.%N)
    if [ -z "$newest" ]; then
        echo "  no job reached the print system"
        return
    fi
    sleep 1 # the file is complete once the job has left the queue
    printf '%-52s %8.1f s   (%s pages)\n' "  then the print system until the PDF is written" \
        "$(awk "BEGIN { print $end - $start }")" "$(pdfinfo "$newest" | sed -n 's/^Pages: *//p')"
    rm -f "$newest"
}

export PAPERSIZE=a4
printf '%s: %s bytes\n' "$rtf" "$(stat -c %s "$rtf")"
measure "tinora-convert rtf -> pdf" "$build/tools/tinora-convert" "$rtf" "$work/ours.pdf"
printf '%-52s %8s pages\n' "  pages" "$(pdfinfo "$work/ours.pdf" | sed -n 's/^Pages: *//p')"
touch "$work/sent"
measure "print-bench: load, print on the PDF printer" "$build/bench/print-bench" "$rtf"
cat "$work/cmd.out"
wait_for_printer
rm -rf "$work/lo-out"
measure "LibreOffice rtf -> pdf" soffice "$lo_profile" --headless --norestore \
    --convert-to pdf --outdir "$work/lo-out" "$rtf"
printf '%-52s %8s pages\n' "  pages" "$(pdfinfo "$work/lo-out/pages500.pdf" | sed -n 's/^Pages: *//p')"
touch "$work/sent"
measure "LibreOffice: print on the PDF printer" soffice "$lo_profile" --headless --norestore \
    -pt TinoraPDF "$rtf"
wait_for_printer

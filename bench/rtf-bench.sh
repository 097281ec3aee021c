#!/bin/sh
# RTF load/save benchmark against LibreOffice's headless conversion of the same files.
# Usage: bench/rtf-bench.sh [WORKDIR]   (default /tmp/tinora-bench; big files stay there)
# SKIP_STRUCTURE=1 leaves out the table and list documents.
# Needs: soffice, /usr/bin/time (package "time"), cmake, ninja.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-/tmp/tinora-bench}
build="$root/build-bench"
mkdir -p "$work"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTINORA_SANITIZE=OFF \
    -DTINORA_BUILD_TESTS=OFF >/dev/null
ninja -C "$build" tinora-convert rtf-load-bench >/dev/null

lo_profile="-env:UserInstallation=file://$work/profile"

# About 10 MB of LibreOffice RTF from a generated HTML document; the 50 MB file repeats
# its body five times.
"$root/bench/make-docs.sh" "$work"

measure() { # LABEL COMMAND...: wall time and peak memory
    label=$1
    shift
    /usr/bin/time -f "%e %M" -o "$work/time.out" "$@" >"$work/cmd.out" 2>&1 || {
        cat "$work/cmd.out"
        exit 1
    }
    read -r seconds kb <"$work/time.out"
    printf '%-44s %8s s %8s MB\n' "$label" "$seconds" "$((kb / 1024))"
}

for doc in doc10 doc50; do
    rtf="$work/$doc.rtf"
    printf '\n%s.rtf: %s bytes\n' "$doc" "$(stat -c %s "$rtf")"
    measure "rtf-load-bench (read + write in memory)" "$build/bench/rtf-load-bench" "$rtf"
    grep '^file' "$work/cmd.out"
    measure "tinora-convert rtf -> txt (load, save)" "$build/tools/tinora-convert" "$rtf" "$work/$doc.txt"
    measure "tinora-convert rtf -> rtf (load, save)" "$build/tools/tinora-convert" "$rtf" "$work/$doc.out.rtf"
    measure "tinora-convert txt -> txt (plain text)" "$build/tools/tinora-convert" "$work/$doc.txt" "$work/$doc.2.txt"
    rm -rf "$work/lo-out"
    measure "LibreOffice rtf -> txt" soffice "$lo_profile" --headless --norestore --convert-to "txt:Text (encoded):UTF8" --outdir "$work/lo-out" "$rtf"
done
measure "rtf-load-bench on an empty file (base)" "$build/bench/rtf-load-bench" "$root/bench/empty.rtf"

# Tables and lists against the same text as plain paragraphs.
if [ -z "${SKIP_STRUCTURE:-}" ]; then
    "$root/bench/gen-structure.py" table 5000 > "$work/table5000.rtf"
    "$root/bench/gen-structure.py" plain table 5000 > "$work/table5000-plain.rtf"
    "$root/bench/gen-structure.py" list 20000 > "$work/list20000.rtf"
    "$root/bench/gen-structure.py" plain list 20000 > "$work/list20000-plain.rtf"
    for doc in table5000 table5000-plain list20000 list20000-plain; do
        printf '\n%s.rtf: %s bytes\n' "$doc" "$(stat -c %s "$work/$doc.rtf")"
        measure "rtf-load-bench (read, layout, write)" "$build/bench/rtf-load-bench" "$work/$doc.rtf"
        grep '^file' "$work/cmd.out"
    done
fi

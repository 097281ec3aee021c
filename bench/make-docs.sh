#!/bin/sh
# Makes the large benchmark documents in WORKDIR (default /tmp/tinora-bench) unless they are
# there already: doc10.rtf (about 10 MB of LibreOffice RTF from bench/gen-doc.py's HTML),
# doc50.rtf (its body five times), table5000.rtf and list20000.rtf (bench/gen-structure.py).
# Needs soffice (libreoffice-writer-nogui) for doc10.rtf.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-/tmp/tinora-bench}
mkdir -p "$work"

if [ ! -f "$work/doc10.rtf" ]; then
    "$root/bench/gen-doc.py" 15000 > "$work/doc10.html"
    soffice "-env:UserInstallation=file://$work/profile" --headless --norestore \
        --infilter="HTML (StarWriter)" --convert-to rtf --outdir "$work" "$work/doc10.html" \
        >/dev/null 2>&1
fi
if [ ! -f "$work/doc50.rtf" ]; then
    /usr/bin/python3 - "$work/doc10.rtf" "$work/doc50.rtf" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
start = data.index(b"\\pard\\plain")
end = data.rindex(b"}")
open(sys.argv[2], "wb").write(data[:end] + data[start:end] * 4 + b"}")
PY
fi
[ -f "$work/table5000.rtf" ] || "$root/bench/gen-structure.py" table 5000 > "$work/table5000.rtf"
[ -f "$work/list20000.rtf" ] || "$root/bench/gen-structure.py" list 20000 > "$work/list20000.rtf"

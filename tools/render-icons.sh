#!/usr/bin/env bash
# Renders the program icon data/icons/tinora.svg to the PNG sizes that are installed
# (data/icons/SIZE/tinora.png). Run it after changing the SVG; needs rsvg-convert
# (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../data/icons"
for size in 16 32 48 64 128 256; do
    mkdir -p "$size"
    rsvg-convert --width "$size" --height "$size" tinora.svg --output "$size/tinora.png"
done

#!/usr/bin/env bash
# Makes the README's screenshot (docs/screenshot.png): Tinora on a private Xvfb display
# with a window manager, started with two sample documents; the last one, a letter, active.
#
#   tools/screenshot.sh [TINORA] [OUT]
#
# TINORA is the program (default: build/src/app/tinora, as run.sh builds it). Needs xvfb,
# openbox, xdotool, imagemagick and dbus.
set -euo pipefail
cd "$(dirname "$0")/.."
tinora=$(realpath "${1:-build/src/app/tinora}")
out=$(realpath -m "${2:-docs/screenshot.png}")

work=$(mktemp -d /tmp/tinora-shot.XXXXXX)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

display=150
while [ -e "/tmp/.X${display}-lock" ] || [ -e "/tmp/.X11-unix/X${display}" ]; do
    display=$((display + 1))
done
Xvfb ":${display}" -screen 0 1024x720x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X${display}" ] && break
    sleep 0.1
done
export DISPLAY=":${display}"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
bus_info=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
export DBUS_SESSION_BUS_ADDRESS=$(echo "$bus_info" | sed -n 1p)
pids+=("$(echo "$bus_info" | sed -n 2p)")
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)

cat >"$work/Letter.rtf" <<'RTF'
{\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\froman Times New Roman;}{\f1\fswiss Arial;}}
{\colortbl;\red31\green69\blue144;\red178\green34\blue34;}
\pard\qc\f1\fs36\b\cf1 Spring Fair\b0\cf0\par
\pard\qc\f1\fs22\i Saturday, 10 a.m. to 4 p.m., Market Square\i0\par
\pard\par
\pard\f0\fs24 Dear neighbours,\par
\pard\par
\pard\fi567 This year's fair brings {\b twenty-four stalls}, music on the old bandstand and a 
reading corner for children. Bring a {\ul friend}, bring a basket, and come early for the 
{\cf2 strawberries}.\par
\pard\par
\pard\li567\ri567\qj\i Stall holders: please set up before nine, and leave the square as 
you found it.\i0\par
\pard\par
\pard\qr With best wishes,\par
\pard\qr The fair committee\par
}
RTF
printf 'Shopping list\n\n- flour\n- eggs\n- strawberries\n- cream\n' >"$work/List.txt"

"$tinora" "$work/List.txt" "$work/Letter.rtf" >"$work/tinora.log" 2>&1 &
pids+=($!)
frame=""
for _ in $(seq 120); do
    frame=$(xdotool search --name 'Letter\.rtf\]$' 2>/dev/null | head -1) && [ -n "$frame" ] && break
    sleep 0.5
done
[ -n "$frame" ] || { echo "screenshot.sh: Tinora did not open the documents" >&2; exit 1; }
sleep 1
xdotool windowactivate --sync "$frame" 2>/dev/null || xdotool windowfocus "$frame"
sleep 0.5
import -window root "$out"
echo "$out"

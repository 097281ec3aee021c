#!/usr/bin/env bash
# Installs what is missing, builds Tinora and starts it on the user's display.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run.sh: there is no display to show Tinora on (DISPLAY is not set)." >&2
    echo "Run it from a graphical session, or start an X server and set DISPLAY." >&2
    exit 2
fi

install_missing "${build_packages[@]}" "${runtime_packages[@]}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTINORA_BUILD_TESTS=OFF
cmake --build build --target tinora
exec ./build/src/app/tinora "$@"

#!/usr/bin/env bash
# Installs what is missing, builds the test build (AddressSanitizer and
# UndefinedBehaviorSanitizer) and a warning-free release build, and runs every test
# through CTest. Tests that need a real X server get a private Xvfb display and a
# private session bus.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh

install_missing "${build_packages[@]}" "${runtime_packages[@]}" "${test_packages[@]}"

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTINORA_SANITIZE=ON \
    -DTINORA_BUILD_TESTS=ON
cmake --build build-test

# The release configuration, tests included, must build without a single warning.
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTINORA_WERROR=ON
cmake --build build-release

work=$(mktemp -d /tmp/tinora-test.XXXXXX)
chmod 700 "$work"
xvfb_pid=""
bus_pid=""
cleanup() {
    [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody uses.
display=99
while [ -e "/tmp/.X${display}-lock" ] || [ -e "/tmp/.X11-unix/X${display}" ]; do
    display=$((display + 1))
done
Xvfb ":${display}" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X${display}" ] && break
    sleep 0.1
done
export DISPLAY=":${display}"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# The programs under test keep their recovery copies, settings and kept toolbar pictures
# apart from the user's: a copy left by a crashed session of the user's would otherwise be
# offered to every test.
export XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
mkdir -p "$XDG_STATE_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
bus_info=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
export DBUS_SESSION_BUS_ADDRESS=$(echo "$bus_info" | sed -n 1p)
bus_pid=$(echo "$bus_info" | sed -n 2p)

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export HOME="${HOME:-/root}"

cd build-test
ctest --output-on-failure --parallel 2 --timeout 900

#!/usr/bin/env bash
# Builds Tinora in Release and makes its Debian package with CPack: tinora, tinora-convert,
# the desktop entry, the icons, the AppStream metadata and the manual pages, installed
# under /usr. The package's library dependencies are computed by dpkg-shlibdeps.
#
#   scripts/package.sh [OUTDIR]      (default: build-package/)
#   sudo apt install ./build-package/tinora_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

install_missing "${build_packages[@]}" "${package_packages[@]}"

build=build-package
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTINORA_BUILD_TESTS=OFF \
    -DTINORA_SANITIZE=OFF
cmake --build "$build" --target tinora tinora-convert tinora_manpages
outdir=$(realpath -m "${1:-$build}")
(cd "$build" && cpack -G DEB -B "$outdir")
rm -rf "$outdir/_CPack_Packages"
ls -1 "$outdir"/*.deb

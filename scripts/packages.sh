# Debian packages the build, the program and the tests need; sourced by run.sh and test.sh.

build_packages=(cmake ninja-build g++ pkg-config qt6-base-dev libx11-dev ccache)
runtime_packages=(fonts-liberation fonts-dejavu-core tango-icon-theme)
test_packages=(xvfb xauth xdotool xclip imagemagick dbus python3-dbusmock openbox wmctrl
               libreoffice-writer-nogui pandoc cups printer-driver-cups-pdf poppler-utils
               strace)
# Building the Debian package (scripts/package.sh, and the test that builds one), and the
# desktop's validators for the desktop entry and the AppStream metadata.
package_packages=(dpkg-dev file)
test_packages+=("${package_packages[@]}" desktop-file-utils appstream)

# Installs the packages that are not installed yet (apt-get update only when needed).
install_missing() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
        "${missing[@]}"
}

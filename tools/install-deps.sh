#!/usr/bin/env bash
# Installs the Debian packages that one kind of work needs and that are not installed yet (as
# root, or through sudo). Packages come from Debian's own registry, by name; where Debian has a
# name that stays the same across releases (clang, libclang-rt-dev), that one is used.
#
#   install-deps.sh build     compiler, CMake, Ninja, Qt: building and running the program
#   install-deps.sh package   build, plus what `make package` uses (dpkg-shlibdeps, ...)
#   install-deps.sh test      package, plus every test tool
#   install-deps.sh bench     build, plus valgrind (the benchmark's instruction counts) and what its
#                             screen-reader figure runs on: Xvfb, openbox, dbus, AT-SPI, pyatspi
#   install-deps.sh i386      build, plus the i386 cross compiler and i386 Qt and RapidCheck
#                             (adds the i386 architecture to dpkg first, where it is missing)
#   install-deps.sh windows   build, plus the MinGW-w64 i686 cross compilers (-posix threads),
#                             dpkg-dev for `apt-get source qt6-base`, Wine with its 32-bit half
#                             and its 64-bit one (the tests' 64-bit prefix), fonts for the Wine
#                             prefix, icoutils, nsis (the installer), osslsigncode and openssl
#                             (signing, and the signing test's certificate) and the X tools of
#                             the tests
#                             (adds the i386 architecture too: wine32 is an i386 package)
set -euo pipefail

profile=${1:-build}

build=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools libxcb1-dev)
package=(dpkg-dev file)
test=(
    xvfb xauth x11-utils xdotool imagemagick openbox qt6ct strace
    sway weston qt6-wayland util-linux
    dbus dbus-x11 at-spi2-core python3 python3-pyatspi
    orca
    librapidcheck-dev clang libclang-rt-dev
    binutils-mingw-w64-i686 mingw-w64-i686-dev
    desktop-file-utils appstream lintian
    valgrind
)
windows=(
    g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686 mingw-w64-i686-dev
    dpkg-dev xz-utils perl file wine wine32:i386 fonts-wine fonts-liberation2 fonts-dejavu-core icoutils
    xvfb xauth x11-utils xdotool imagemagick python3 libxfixes3 nsis
    wine64 osslsigncode openssl
)
bench=(valgrind xvfb x11-utils openbox dbus at-spi2-core python3 python3-pyatspi)
i386=(g++-i686-linux-gnu file qt6-base-dev:i386 libxcb1-dev:i386 librapidcheck-dev:i386)

case $profile in
    build) packages=("${build[@]}") ;;
    package) packages=("${build[@]}" "${package[@]}") ;;
    test) packages=("${build[@]}" "${package[@]}" "${test[@]}") ;;
    bench) packages=("${build[@]}" "${bench[@]}") ;;
    i386) packages=("${build[@]}" "${i386[@]}") ;;
    windows) packages=("${build[@]}" "${windows[@]}") ;;
    *) echo "usage: $0 [build|package|test|bench|i386|windows]" >&2; exit 2 ;;
esac

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    as_root=(false)
fi

if { [ "$profile" = i386 ] || [ "$profile" = windows ]; } && ! dpkg --print-foreign-architectures | grep -qx i386 \
        && [ "$(dpkg --print-architecture)" != i386 ]; then
    echo "Adding the i386 architecture to dpkg"
    "${as_root[@]}" dpkg --add-architecture i386
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "${as_root[*]}" = false ]; then
    echo "Missing packages (${missing[*]}), and neither root nor sudo is available." >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

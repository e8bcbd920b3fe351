#!/usr/bin/env bash
# Installs the Debian packages this project needs that are not installed yet (as root, or
# through sudo). Packages come from Debian's own registry, by name.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools
    xvfb xauth x11-utils xdotool imagemagick openbox qt6ct
    dbus dbus-x11 at-spi2-core python3 python3-pyatspi
    librapidcheck-dev clang libclang-rt-14-dev
    binutils-mingw-w64-i686 desktop-file-utils
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "Missing packages (${missing[*]}), and neither root nor sudo is available." >&2
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"

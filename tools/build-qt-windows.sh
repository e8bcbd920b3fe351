#!/usr/bin/env bash
# Qt for 32-bit Windows (i686-w64-mingw32), built once per machine from Debian's own source
# package of the host's Qt (qt6-base, the version of qt6-base-dev), with the MinGW-w64 -posix
# compilers and the host's Qt tools. Shared libraries, Release; only what the program and its
# tests use: Core, Gui, Widgets, OpenGL (the Windows platform plugin of 6.4 needs it; dynamic,
# so no OpenGL library is linked), Test, and the qwindows and qoffscreen platform plugins.
#
# It goes into a cache folder outside the project, named by Qt's version and a hash of the
# options below and of the toolchain file, and prints that folder on its last line of output:
#   ${XDG_CACHE_HOME:-$HOME/.cache}/listbox-items/qt-<version>-i686-w64-mingw32-<hash>
# A folder that is there and complete is reused as it is; nothing is built then. The source
# comes through apt-get source with a private sources list (a deb-src line for the suite and
# mirror this machine uses already), so the system's apt configuration is left as it is.
#   JOBS   parallel build steps (default 2)
# With --describe it builds nothing and prints what the licence notice of the Windows downloads
# names: the version, the source package and its version, then the configure options, one a line.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
JOBS="${JOBS:-2}"
toolchain=$here/cmake/i686-w64-mingw32.cmake

# The host's own Qt (with the i386 one installed too, dpkg-query would name both).
source_version=$(dpkg-query -W -f='${source:Version}' "qt6-base-dev:$(dpkg --print-architecture)")
qt_version=${source_version%%+*}
qt_version=${qt_version%%-*}
options=(
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DFEATURE_pkg_config=OFF
    # Debian's source has no wintab headers, which tablet events need.
    -DFEATURE_tabletevent=OFF
    -DINPUT_opengl=dynamic
    -DFEATURE_network=OFF
    -DFEATURE_sql=OFF
    -DFEATURE_dbus=OFF
    -DFEATURE_printsupport=OFF
    -DFEATURE_concurrent=OFF
    -DFEATURE_xml=OFF
    -DFEATURE_testlib=ON
)
# The compiler flags of every Qt object: the toolchain file's (SSE2 floating point), which the
# licence notice names too, since a Qt built to replace the shipped DLLs needs them.
toolchain_flags=$(sed -n 's/^set(CMAKE_CXX_FLAGS_INIT "\(.*\)")$/\1/p' "$toolchain")
if [ "${1:-}" = --describe ]; then
    printf '%s\n' "$qt_version" "qt6-base" "$source_version" "$toolchain_flags" "${options[@]}"
    exit 0
fi
compiler=$(i686-w64-mingw32-g++-posix --version | head -n1)
# The DLLs' PE time stamps: the date of the source package's latest changelog entry, as
# Debian's own builds take it. Debian's MinGW linker writes SOURCE_DATE_EPOCH there instead of
# the time of the build, so that two builds of this Qt give the same bytes.
timestamps="PE time stamp: SOURCE_DATE_EPOCH of the source's changelog"
# No path of this machine in the DLLs (__FILE__ in Qt's messages and asserts, debug sections):
# the work folder, where the source and the build folder are, is "." to the compiler, so that
# a Qt built in another cache folder gives the same bytes.
prefix_maps="-ffile-prefix-map=<work folder>=."
# The key: the source, the compiler, the options and the toolchain file (its flags).
key=$( (printf '%s\n' "$source_version" "$compiler" "${options[@]}" "$timestamps" "$prefix_maps"; cat "$toolchain") | sha256sum | cut -c1-12)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/listbox-items
prefix=$cache/qt-$qt_version-i686-w64-mingw32-$key
mkdir -p "$cache"

# One build at a time per folder; a second caller waits and then finds it complete.
exec 9> "$prefix.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

work=$cache/work-$key
rm -rf "$work" "$prefix"
mkdir -p "$work/lists/partial" "$work/src"
trap 'rm -rf "$work"' EXIT

# The mirror of this machine's Debian suite, from its sources (deb822 or one-line form).
mirror= suite=
for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    read -r mirror suite < <(awk '
        /^[[:space:]]*$/ { if (t && u ~ /debian\/?$/ && s) { print u, s; exit } t = u = s = ""; next }
        /^Types:/ { t = ($0 ~ /deb/) }
        /^URIs:/ { u = $2 }
        /^Suites:/ { s = $2 }
        END { if (t && u ~ /debian\/?$/ && s) print u, s }' "$f" | head -n1) || true
    [ -n "$mirror" ] && break
done
if [ -z "$mirror" ] && [ -f /etc/apt/sources.list ]; then
    read -r mirror suite < <(awk '$1 == "deb" && $0 !~ /security/ {
        for (i = 2; i <= NF; i++) if ($i !~ /^\[/ && $i !~ /\]$/) { print $i, $(i + 1); exit } }' \
        /etc/apt/sources.list) || true
fi
: "${mirror:=http://deb.debian.org/debian}"
: "${suite:=$(. /etc/os-release && echo "$VERSION_CODENAME")}"
echo "Qt $qt_version for Windows: source package qt6-base $source_version from $mirror $suite"
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $suite main" > "$work/sources.list"
apt_private=(-o Dir::Etc::sourcelist="$work/sources.list" -o Dir::Etc::sourceparts=-
             -o Dir::State::Lists="$work/lists" -o APT::Get::List-Cleanup=0)
# As root, apt hands downloads to its _apt user, who cannot write into a private folder.
[ "$(id -u)" -eq 0 ] && apt_private+=(-o APT::Sandbox::User=root)
apt-get "${apt_private[@]}" update -qq
(cd "$work/src" && apt-get "${apt_private[@]}" source -qq "qt6-base=$source_version")
src=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)
[ -n "$src" ] || { echo "build-qt-windows: no source folder after apt-get source" >&2; exit 1; }
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$src/debian/changelog" -STimestamp)
export SOURCE_DATE_EPOCH

# No host libraries through pkg-config: the bundled ones are built for Windows instead.
mkdir -p "$work/no-pkgconfig"
export PKG_CONFIG_LIBDIR=$work/no-pkgconfig PKG_CONFIG_PATH=
# CMake adds these to the toolchain file's flags.
export CFLAGS="-ffile-prefix-map=$work=." CXXFLAGS="-ffile-prefix-map=$work=."
cmake -S "$src" -B "$work/build" -G Ninja --toolchain "$toolchain" \
    -DCMAKE_INSTALL_PREFIX="$prefix" "${options[@]}" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    > "$work/configure.log" 2>&1 || { tail -n 60 "$work/configure.log" >&2; exit 1; }
cmake --build "$work/build" -j "$JOBS"
cmake --install "$work/build" > /dev/null
# Qt's licences go with the DLLs that tools/build-windows.sh hands out.
mkdir -p "$prefix/licenses"
cp "$src"/LICENSES/* "$prefix/licenses/"
touch "$prefix/.complete"
echo "$prefix"

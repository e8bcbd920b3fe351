#!/usr/bin/env bash
# The 32-bit Windows build: Qt for Windows from tools/build-qt-windows.sh (built once, cached),
# then the program through the CMake preset "windows" in BUILD_DIR (default build-windows),
# and the folder that the setup.exe and the zip are made from (tools/windows/package.py),
# BUILD_DIR/dist/listbox-items: listbox-items.exe, the Qt and MinGW runtime DLLs it loads
# (found by walking the imports of the program and of the plugins), platforms/qwindows.dll and
# styles/qwindowsvistastyle.dll, stripped, and the licences (tools/windows/licences.py). The
# program's debug information goes to BUILD_DIR/debug/listbox-items.exe.debug, which the
# stripped program names (.gnu_debuglink). Every file gets the time SOURCE_DATE_EPOCH (by
# default the time of the last commit), which the linker and rcc also write instead of the
# build's time: two builds of one commit give the same bytes. Extra arguments are more targets
# to build ("all" for the tests). tools/install-deps.sh windows installs what it needs.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build-windows}"
JOBS="${JOBS:-2}"
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2> /dev/null || stat -c %Y CMakeLists.txt)
fi
export SOURCE_DATE_EPOCH

qt=$(JOBS=$JOBS bash tools/build-qt-windows.sh | tail -n1)
[ -f "$qt/.complete" ] || { echo "build-windows: no Qt for Windows in '$qt'" >&2; exit 1; }
echo "Qt for Windows: $qt"

# A build folder made with another Qt, or another toolchain file, starts again: the compiler
# flags come from the toolchain file at the first configure only.
cache=$BUILD_DIR/CMakeCache.txt
if [ -f "$cache" ] && { ! grep -qxF "CMAKE_PREFIX_PATH:UNINITIALIZED=$qt" "$cache" && ! grep -qxF "CMAKE_PREFIX_PATH:PATH=$qt" "$cache" \
        || [ cmake/i686-w64-mingw32.cmake -nt "$cache" ]; }; then
    echo "build-windows: $BUILD_DIR was configured with another Qt or toolchain file; configuring afresh"
    rm -rf "$BUILD_DIR"
fi
# The time goes into rcc's sources and the linked programs, which the build does not know to
# make again when only the time changed (a new commit): they go when it differs from the last
# build's, so that the folder gives what a fresh one gives.
stamp=$BUILD_DIR/source-date-epoch
if [ -f "$BUILD_DIR/CMakeCache.txt" ] && [ "$(cat "$stamp" 2> /dev/null)" != "$SOURCE_DATE_EPOCH" ]; then
    find "$BUILD_DIR" -path "$BUILD_DIR/dist" -prune -o \( -name 'qrc_*.cpp' -o -name '*.exe' \) -type f -print0 \
        | xargs -0 rm -f
fi
rm -f "$stamp"
cmake --preset windows -B "$BUILD_DIR" -DCMAKE_PREFIX_PATH="$qt"
cmake --build "$BUILD_DIR" -j "$JOBS" --target listbox-items "$@"
echo "$SOURCE_DATE_EPOCH" > "$stamp"

# Qt's project setup puts every program of a Windows build into the top build folder.
exe=$BUILD_DIR/listbox-items.exe
dist=$BUILD_DIR/dist/listbox-items
rm -rf "$dist"
mkdir -p "$dist/platforms" "$dist/styles"
cp "$exe" "$dist/"
cp "$qt/plugins/platforms/qwindows.dll" "$dist/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$dist/styles/"
python3 tools/windows/licences.py "$dist" "$qt"

# Every DLL that the program and the plugins import, and those that they import, from Qt's
# bin folder and the MinGW runtime; the rest (KERNEL32, USER32, ...) are Windows' own.
gcc_dir=$(dirname "$(i686-w64-mingw32-g++-posix -print-libgcc-file-name)")
search=("$qt/bin" "$gcc_dir" /usr/i686-w64-mingw32/lib)
imports() { i686-w64-mingw32-objdump -p "$1" | sed -n 's/^[[:space:]]*DLL Name: //p'; }
queue=("$dist/listbox-items.exe" "$dist/platforms/qwindows.dll" "$dist/styles/qwindowsvistastyle.dll")
while [ ${#queue[@]} -gt 0 ]; do
    file=${queue[0]}
    queue=("${queue[@]:1}")
    for dll in $(imports "$file"); do
        [ -e "$dist/$dll" ] && continue
        for dir in "${search[@]}"; do
            if [ -f "$dir/$dll" ]; then
                cp "$dir/$dll" "$dist/"
                queue+=("$dist/$dll")
                break
            fi
        done
    done
done
debug=$BUILD_DIR/debug
rm -rf "$debug"
mkdir -p "$debug"
i686-w64-mingw32-objcopy --only-keep-debug "$dist/listbox-items.exe" "$debug/listbox-items.exe.debug"
find "$dist" -name '*.exe' -o -name '*.dll' | xargs i686-w64-mingw32-strip --strip-unneeded
# The link holds the debug file's name alone (no folder) and its checksum.
program=$(realpath "$dist/listbox-items.exe")
(cd "$debug" && i686-w64-mingw32-objcopy --add-gnu-debuglink=listbox-items.exe.debug "$program")
find "$dist" "$debug" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
echo "listbox-items for Windows: $dist"
(cd "$dist" && find . -type f | sort | sed 's|^\./|  |')

#!/usr/bin/env bash
# Compile the Windows resource script with the MinGW resource compiler and make
# sure it produces a non-empty COFF object. Needs binutils-mingw-w64-i686.
#
# windres hands the .rc to a C preprocessor first. It defaults to
# i686-w64-mingw32-gcc; when only the cross binutils are installed we use the
# host cpp instead, and if the MinGW headers are missing too we give it a small
# winver.h carrying just the VS_* constants the script uses.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

res_dir=app/resources
tmp_dir=$(mktemp -d)
trap 'rm -rf "$tmp_dir"' EXIT

windres_args=(--include-dir "$res_dir" -O coff)

if ! command -v i686-w64-mingw32-gcc > /dev/null; then
    windres_args+=(--preprocessor=cpp --preprocessor-arg=-DRC_INVOKED --preprocessor-arg=-D_WIN32)
    headers=
    for dir in /usr/i686-w64-mingw32/include /usr/share/mingw-w64/include; do
        if [ -f "$dir/winver.h" ]; then
            headers=$dir
            break
        fi
    done
    if [ -z "$headers" ]; then
        headers=$tmp_dir/include
        mkdir -p "$headers"
        cat > "$headers/winver.h" <<'HEADER'
#define VS_VERSION_INFO 1
#define VS_FFI_FILEFLAGSMASK 0x0000003FL
#define VOS_NT_WINDOWS32 0x00040004L
#define VFT_APP 0x00000001L
#define VFT2_UNKNOWN 0x00000000L
HEADER
    fi
    windres_args+=(--include-dir "$headers")
fi

object=$tmp_dir/listbox-items-res.o
i686-w64-mingw32-windres "${windres_args[@]}" -i "$res_dir/listbox-items.rc" -o "$object"

if [ ! -s "$object" ]; then
    echo "windows resources: windres wrote an empty object" >&2
    exit 1
fi
if ! i686-w64-mingw32-objdump -h "$object" | grep -q '\.rsrc'; then
    echo "windows resources: no .rsrc section in $object" >&2
    exit 1
fi

echo "windows resources: ok"

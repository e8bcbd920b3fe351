#!/usr/bin/env bash
# Compiles the Windows resource script (the one configure_file writes into a build folder,
# with the project's version) with the MinGW resource compiler against the MinGW-w64 headers,
# and makes sure it produces a COFF object with a .rsrc section. Needs binutils-mingw-w64-i686
# and mingw-w64-i686-dev.
#   check-windows-resources.sh [build folder]     (default: build)
#
# windres hands the .rc to a C preprocessor first. It defaults to i686-w64-mingw32-gcc, which
# only the full cross compiler brings; the host's cpp does the same work here, with the
# MinGW-w64 headers (winver.h and what it includes) ahead of the host's.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
build_dir=${1:-build}
script=$build_dir/app/listbox-items.rc
headers=/usr/i686-w64-mingw32/include

[ -f "$script" ] || { echo "windows resources: no $script (configure $build_dir first)" >&2; exit 1; }
[ -f "$headers/winver.h" ] || { echo "windows resources: no $headers/winver.h (mingw-w64-i686-dev)" >&2; exit 1; }

tmp_dir=$(mktemp -d)
trap 'rm -rf "$tmp_dir"' EXIT

windres_args=(-O coff)
if ! command -v i686-w64-mingw32-gcc > /dev/null; then
    windres_args+=(--preprocessor=cpp --preprocessor-arg=-DRC_INVOKED --preprocessor-arg=-D_WIN32
                   --preprocessor-arg=-nostdinc --include-dir "$headers")
fi

object=$tmp_dir/listbox-items-res.o
i686-w64-mingw32-windres "${windres_args[@]}" -i "$script" -o "$object"

if [ ! -s "$object" ]; then
    echo "windows resources: windres wrote an empty object" >&2
    exit 1
fi
if ! i686-w64-mingw32-objdump -h "$object" | grep -q '\.rsrc'; then
    echo "windows resources: no .rsrc section in $object" >&2
    exit 1
fi

echo "windows resources: ok"

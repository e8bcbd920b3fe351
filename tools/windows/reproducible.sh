#!/usr/bin/env bash
# The Windows downloads are the same bytes from any checkout folder and any Qt folder. The files
# of this checkout (as git lists them: tracked and new, not ignored) are copied to a folder of
# another path and length, built there against a second Qt for Windows, built in another cache
# folder, and packaged; every file of that packages folder and of its dist folder must be the
# same bytes as those of the build folder given (default build-windows).
#   reproducible.sh [build folder]   the check (CTest's windows.reproducible)
#   reproducible.sh --qt             only builds the second Qt, or finds it built
# The second Qt is ${XDG_CACHE_HOME:-$HOME/.cache}/listbox-items/second-qt/listbox-items/qt-...,
# built once per machine as the first one is (tools/build-qt-windows.sh with XDG_CACHE_HOME),
# from the same source and options: a second build of about the same time.
#   JOBS   parallel build steps (default 2)
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
JOBS=${JOBS:-2}
second=${XDG_CACHE_HOME:-$HOME/.cache}/listbox-items/second-qt
if [ "${1:-}" = --qt ]; then
    XDG_CACHE_HOME=$second JOBS=$JOBS bash "$here/tools/build-qt-windows.sh" | tail -n1
    exit 0
fi
build=$(cd "${1:-$here/build-windows}" && pwd)
[ -f "$build/packages/SHA256SUMS" ] || { echo "reproducible: no downloads in $build/packages" >&2; exit 1; }
# The time the first build was given: the last commit's, unless set.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$here" log -1 --format=%ct)}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/listbox-items-reproducible.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
clone=$scratch/another/checkout/folder/listbox-items
mkdir -p "$clone"
(cd "$here" && git ls-files -z --cached --others --exclude-standard \
    | while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done \
    | tar --null -T - -cf -) | tar -xf - -C "$clone"

if ! (cd "$clone" && XDG_CACHE_HOME=$second BUILD_DIR=build-windows JOBS=$JOBS bash tools/build-windows.sh \
        && /usr/bin/python3 tools/windows/package.py build-windows) > "$scratch/build.log" 2>&1; then
    tail -n 40 "$scratch/build.log" >&2
    echo "reproducible: the build in $clone failed" >&2
    exit 1
fi
qt_of() { sed -n 's/^CMAKE_PREFIX_PATH:[A-Z]*=//p' "$1/CMakeCache.txt"; }
first_qt=$(qt_of "$build") second_qt=$(qt_of "$clone/build-windows")
echo "first:  checkout $here, Qt $first_qt"
echo "second: checkout $clone, Qt $second_qt"
[ "$first_qt" != "$second_qt" ] || { echo "reproducible: both builds used Qt in $first_qt" >&2; exit 1; }

status=0
for sub in packages dist/listbox-items; do
    a=$build/$sub b=$clone/build-windows/$sub
    if ! diff <(cd "$a" && find . | sort) <(cd "$b" && find . | sort) > "$scratch/names"; then
        echo "reproducible: $sub holds other files:" >&2
        cat "$scratch/names" >&2
        status=1
        continue
    fi
    while IFS= read -r -d '' f; do
        if ! cmp -s "$a/$f" "$b/$f"; then
            echo "differs: $sub/${f#./} ($(cmp -l "$a/$f" "$b/$f" 2> /dev/null | wc -l) bytes)" >&2
            status=1
        fi
    done < <(cd "$a" && find . -type f -print0 | sort -z)
    echo "$sub: $(cd "$a" && find . -type f | wc -l) files compared"
done
[ $status -eq 0 ] && echo "the same bytes from both checkouts and both Qt folders:" && cat "$build/packages/SHA256SUMS"
exit $status

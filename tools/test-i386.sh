#!/usr/bin/env bash
# The 32-bit x86 build: configures BUILD_DIR (default build-i386) with the i686 toolchain file,
# builds, checks that the program is a 32-bit Intel 80386 executable and runs the whole CTest
# suite, offscreen, as 32-bit processes. tools/install-deps.sh i386 installs what it needs.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build-i386}"
JOBS="${JOBS:-2}"

cmake --preset i386 -B "$BUILD_DIR"
cmake --build "$BUILD_DIR" -j "$JOBS"

kind=$(file -b "$BUILD_DIR/app/listbox-items")
echo "listbox-items: $kind"
case $kind in
    "ELF 32-bit "*"Intel 80386"*) ;;
    *) echo "test-i386: the program is not a 32-bit Intel 80386 executable" >&2; exit 1 ;;
esac

cd "$BUILD_DIR"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --no-tests=error -j "$JOBS"

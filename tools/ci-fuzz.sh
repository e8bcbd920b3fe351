#!/usr/bin/env bash
# Builds the libFuzzer target of the template loader with clang (build-fuzz: ASan, UBSan with
# float-cast-overflow and the integer checks, any report fatal) and fuzzes it for
# FUZZ_SECONDS (default 60) on a scratch copy of the corpus: fuzz/corpus/ (our seeds and every
# input that once failed), the real template and the template test fixtures. A crash, a hang
# (-timeout) or a sanitizer report fails the run; the failing input is left in build-fuzz/ as
# crash-*/timeout-*/oom-*: fix the fault, then keep the input in fuzz/corpus/.
set -euo pipefail
cd "$(dirname "$0")/.."
FUZZ_SECONDS="${FUZZ_SECONDS:-60}"
JOBS="${JOBS:-2}"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLISTBOX_ITEMS_FUZZ=ON -DBUILD_TESTING=OFF
cmake --build build-fuzz -j "$JOBS" --target fuzz_style_book

work="build-fuzz/corpus-run"
rm -rf "$work"
mkdir -p "$work"
cp fuzz/corpus/* "$work"/
cp templates/StyleBook1.style.json "$work"/
if compgen -G "tests/template/fixtures/*.json" > /dev/null; then
    cp tests/template/fixtures/*.json "$work"/
fi

cd build-fuzz
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$(pwd)/../tools/sanitizer-suppressions.txt:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
./fuzz/fuzz_style_book -max_total_time="$FUZZ_SECONDS" -timeout=5 -rss_limit_mb=2048 \
    -dict=../fuzz/style.dict -print_final_stats=1 corpus-run

#!/usr/bin/env bash
# Builds the program and every test with AddressSanitizer, LeakSanitizer and UBSan (preset
# "asan" in CMakePresets.json, build dir build-asan) and runs the whole CTest suite with it.
# Any sanitizer report fails the run. JOBS sets the build parallelism (default 2).
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS="${JOBS:-2}"
cmake --preset asan
cmake --build --preset asan -j "$JOBS"
ctest --preset asan -j "$JOBS"

#!/usr/bin/env bash
# The long run of the window model: the same stateful test as CTest's "model", with about
# 100 000 commands in total instead of about 3 000. Builds tst_model in BUILD_DIR (default
# build-model, preset "model"), runs it with RC_PARAMS (override to change the seed or the
# length) and fails unless the model passed and at least MIN_COMMANDS commands ran.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build-model}"
MIN_COMMANDS="${MIN_COMMANDS:-100000}"
RC_PARAMS="${RC_PARAMS:-seed=424242 max_success=6500 max_size=60}"

# The settings are those of the preset "model" (CMakePresets.json); the folder may be another.
cmake --preset model -B "$BUILD_DIR"
cmake --build "$BUILD_DIR" -j "${JOBS:-2}" --target tst_model
log="$BUILD_DIR/model-long.log"
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"
QT_QPA_PLATFORM=offscreen RC_PARAMS="$RC_PARAMS" "$BUILD_DIR/tests/model/tst_model" 2>&1 | tee "$log" || true
commands=$(sed -n 's/.*commands run: \([0-9]*\).*/\1/p' "$log" | tail -1)
echo "model-long: ${commands:-0} commands (RC_PARAMS=$RC_PARAMS)"
grep -q "OK, passed" "$log"
[ "${commands:-0}" -ge "$MIN_COMMANDS" ]

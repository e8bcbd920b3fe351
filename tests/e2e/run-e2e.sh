#!/usr/bin/env bash
# End-to-end run of the real program on a private X server and session bus, driven by
# e2e.py through AT-SPI as a screen reader would, plus one real pointer click; or by another
# script of this folder (outside.py).
# Usage: run-e2e.sh <program> <artifact dir> [script, e2e.py by default]
set -euo pipefail
program=$(realpath "$1")
artifacts=$2
script=${3:-e2e.py}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$artifacts"
work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Our own X server, on a display it picks itself.
source "$here/../../tools/private-xvfb.sh"
start_private_xvfb "$work" "$artifacts/xvfb.log"
xvfb_pid=$XVFB_PID
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export XDG_RUNTIME_DIR="$work"
unset WAYLAND_DISPLAY QT_ACCESSIBILITY QT_SCALE_FACTOR
# Debian's pyatspi belongs to the system python, not to a pyenv or venv one.
dbus-run-session -- /usr/bin/python3 "$here/$script" "$program" "$artifacts"

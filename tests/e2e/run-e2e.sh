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

# Our own X server, from display :57 up (lower numbers are often real desktops); a number
# that is taken makes Xvfb quit at once, and the next one is tried. Xvfb writes the number
# to fd 3 once it accepts clients.
for display in $(seq 57 120); do
    : >"$work/display"
    Xvfb ":$display" -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$artifacts/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break 2
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
done
[ -n "$xvfb_pid" ] || { echo "no X server could be started:" >&2; cat "$artifacts/xvfb.log" >&2; exit 1; }

export DISPLAY=":$(head -n1 "$work/display")"
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export XDG_RUNTIME_DIR="$work"
unset WAYLAND_DISPLAY QT_ACCESSIBILITY QT_SCALE_FACTOR
# Debian's pyatspi belongs to the system python, not to a pyenv or venv one.
dbus-run-session -- /usr/bin/python3 "$here/$script" "$program" "$artifacts"

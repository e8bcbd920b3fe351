#!/usr/bin/env bash
# The screen-reader figure of the benchmark: atspi-answer.py on a private X server with a
# window manager (a reader follows only the active window) and a private session bus, with
# Qt's AT-SPI bridge on. Prints "@unavailable=<why>" when a tool is missing.
# Usage: atspi-answer.sh <listbox-items-bench> <timeout s> <reps> <subject>:<items>...
set -euo pipefail
bench=$(realpath "$1")
shift
here=$(cd "$(dirname "$0")" && pwd)
for tool in Xvfb openbox xprop dbus-run-session /usr/bin/python3; do
    if ! command -v "$tool" > /dev/null; then
        echo "@unavailable=$tool is not installed"
        exit 0
    fi
done
if ! /usr/bin/python3 -c "import pyatspi" 2> /dev/null; then
    echo "@unavailable=pyatspi (python3-pyatspi) is not installed"
    exit 0
fi
source "$here/private-xvfb.sh"
work=$(mktemp -d)
wm_pid=
cleanup() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2> /dev/null && wait "$wm_pid" 2> /dev/null
    stop_private_xvfb
    rm -rf "$work"
}
trap cleanup EXIT
start_accessible_xvfb "$work" "$work/xvfb.log"
openbox --config-file "$here/openbox-rc.xml" > "$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q "window id" && break
    sleep 0.1
done
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
dbus-run-session -- /usr/bin/python3 "$here/atspi-answer.py" "$bench" "$@" 2> "$work/client.log" \
    || { cat "$work/client.log" >&2; exit 1; }
grep -v "dbus-daemon\|SpiRegistry" "$work/client.log" >&2 || true

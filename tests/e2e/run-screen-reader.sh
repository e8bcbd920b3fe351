#!/usr/bin/env bash
# The real program read by the real screen reader (Orca) on a private X server and session bus,
# driven by the keyboard alone (screen_reader.py).
# Usage: run-screen-reader.sh <program> <artifact dir> [--explore KEY...]
set -euo pipefail
program=$(realpath "$1")
artifacts=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$artifacts"
work=$(mktemp -d)
xvfb_pid=
wm_pid=
cleanup() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

source "$here/../../tools/private-xvfb.sh"
start_private_xvfb "$work" "$artifacts/xvfb-screen-reader.log"
xvfb_pid=$XVFB_PID
# A window manager activates windows as a desktop does; Orca follows only the active window.
openbox --config-file "$here/openbox-rc.xml" >"$artifacts/openbox-screen-reader.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
done
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export XDG_RUNTIME_DIR="$work" HOME="$work"
# Orca's and the toolkits' settings stay in the scratch folder; GTK takes no desktop's settings.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" GSETTINGS_BACKEND=memory
unset WAYLAND_DISPLAY QT_ACCESSIBILITY QT_SCALE_FACTOR
dbus-run-session -- /usr/bin/python3 "$here/screen_reader.py" "$program" "$artifacts" "$@"

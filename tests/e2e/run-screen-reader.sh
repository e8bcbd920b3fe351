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
source "$here/../../tools/private-xvfb.sh"
work=$(mktemp -d)
wm_pid=
cleanup() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    stop_private_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

start_accessible_xvfb "$work" "$artifacts/xvfb-screen-reader.log"
# A window manager activates windows as a desktop does; Orca follows only the active window.
openbox --config-file "$here/openbox-rc.xml" >"$artifacts/openbox-screen-reader.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
done
export HOME="$work"
# Orca's and the toolkits' settings stay in the scratch folder; GTK takes no desktop's settings.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" GSETTINGS_BACKEND=memory
dbus-run-session -- /usr/bin/python3 "$here/screen_reader.py" "$program" "$artifacts" "$@"

#!/usr/bin/env bash
# The real program on a real Wayland compositor (sway or weston), with Qt's wayland platform:
# the compositor runs on its X11 backend inside a private X server, where xdotool moves and
# clicks the pointer and import takes the screenshots; wayland.py drives the program over
# AT-SPI on a private session bus and reads the compositor's own view of its windows.
# Usage: run-wayland.sh <program> <artifact dir> sway|weston
# Exit code 77 (skipped): the compositor cannot run here at all (no unprivileged user for sway
# when run as root, or it ends before it takes clients), with the reason on stdout.
set -euo pipefail
program=$(realpath "$1")
artifacts=$2
compositor=$3
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$artifacts"
rm -f "$artifacts"/wayland-"$compositor"-*  # no picture of an earlier run's failure stays
source "$here/../../tools/private-xvfb.sh"
work=$(mktemp -d)
chmod 755 "$work"
compositor_pid=
cleanup() {
    # The compositor leads a session of its own: its helpers (weston's shell and keyboard) go too.
    if [ -n "$compositor_pid" ]; then
        kill -- "-$compositor_pid" 2>/dev/null || true
        for _ in $(seq 50); do kill -0 "$compositor_pid" 2>/dev/null || break; sleep 0.1; done
        kill -KILL -- "-$compositor_pid" 2>/dev/null || true
        wait "$compositor_pid" 2>/dev/null || true
    fi
    stop_private_xvfb
    rm -rf "$work"
}
trap cleanup EXIT
skip() { echo "SKIP: $*"; exit 77; }

start_private_xvfb "$work" "$artifacts/xvfb-wayland-$compositor.log"

# sway will not run as root. As root, the compositor runs as nobody, with a runtime dir of its
# own (mode 0700, as a desktop session's); root still reaches its sockets. As anyone else it
# runs as that user.
runtime="$work/runtime"
mkdir -m 0700 "$runtime"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    id nobody >/dev/null 2>&1 || skip "no user nobody to run $compositor as"
    group=$(id -gn nobody)
    chown nobody:"$group" "$runtime"
    as_user=(setpriv --reuid=nobody --regid="$group" --clear-groups)
    "${as_user[@]}" true 2>/dev/null || skip "cannot drop to the user nobody (setpriv)"
fi

log="$artifacts/$compositor.log"
compositor_env=(env -i PATH=/usr/bin:/bin DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$runtime" HOME="$runtime")
case $compositor in
    sway)
        cat >"$work/sway.conf" <<'CONF'
xwayland disable
default_border normal
focus_follows_mouse no
CONF
        chmod 644 "$work/sway.conf"
        # A configuration sway refuses is our fault, not the machine's: that fails.
        "${compositor_env[@]}" "${as_user[@]}" sway --validate -c "$work/sway.conf" >"$log" 2>&1 \
            || { cat "$log"; echo "FAIL: sway refuses the configuration"; exit 1; }
        # wlroots' X11 backend; pixman draws on any X server (no DRI3 or GL needed).
        "${compositor_env[@]}" WLR_BACKENDS=x11 WLR_RENDERER=pixman WLR_X11_OUTPUTS=1 \
            setsid "${as_user[@]}" sway -c "$work/sway.conf" >"$log" 2>&1 &
        compositor_pid=$!
        ;;
    weston)
        cat >"$work/weston.ini" <<'CONF'
[core]
idle-time=0

[shell]
background-color=0xff204060
panel-position=none
locking=false
CONF
        chmod 644 "$work/weston.ini"
        "${compositor_env[@]}" setsid "${as_user[@]}" weston --backend=x11-backend.so --use-pixman \
            --width=1024 --height=768 --config="$work/weston.ini" --socket=wayland-1 --debug >"$log" 2>&1 &
        compositor_pid=$!
        ;;
    *) echo "usage: $0 <program> <artifact dir> sway|weston" >&2; exit 2 ;;
esac

# Ready when its Wayland socket is there and, for sway, its IPC answers with an output (sway
# opens its socket before its backend starts, and ends if that fails).
ready() {
    socket=$(find "$runtime" -maxdepth 1 -type s -name 'wayland-*' -printf '%f\n' 2>/dev/null | head -n1)
    [ -n "$socket" ] || return 1
    [ "$compositor" = sway ] || return 0
    SWAYSOCK=$(find "$runtime" -maxdepth 1 -type s -name 'sway-ipc.*' | head -n1)
    [ -n "$SWAYSOCK" ] && SWAYSOCK=$SWAYSOCK swaymsg -t get_outputs 2>/dev/null | grep -q '"name"'
}
socket=
up=
for _ in $(seq 200); do
    kill -0 "$compositor_pid" 2>/dev/null || break
    if ready; then up=1; break; fi
    sleep 0.1
done
if [ -z "$up" ]; then
    cat "$log"
    kill -0 "$compositor_pid" 2>/dev/null || skip "$compositor ended before it took clients (its log above)"
    echo "FAIL: $compositor runs but was not ready in 20 s"
    exit 1
fi
[ "$compositor" = sway ] && export SWAYSOCK

# The program, its bus and the tools keep a runtime dir of the caller's own (Qt warns of one it
# does not own); they reach the compositor by the socket's full path.
mkdir -m 0700 "$work/client-runtime"
export WAYLAND_DISPLAY="$runtime/$socket" XDG_RUNTIME_DIR="$work/client-runtime" QT_QPA_PLATFORM=wayland \
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# In a sanitizer build: Qt's Wayland libraries and libwayland-client have no frame pointers, so
# only the slow unwinder gives leak reports the stacks that the suppressions name Qt's code by.
if [ -n "${ASAN_OPTIONS:-}" ]; then
    export ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=0"
fi
unset QT_ACCESSIBILITY QT_SCALE_FACTOR QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE QT_WAYLAND_DECORATION \
    QT_WAYLAND_DISABLE_WINDOWDECORATION
dbus-run-session -- /usr/bin/python3 "$here/wayland.py" "$program" "$artifacts" "$compositor"

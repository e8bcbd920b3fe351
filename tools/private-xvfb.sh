# Sourced by the scripts that start a program on an X server of their own.
#
# start_private_xvfb <work dir> <log file>: starts Xvfb (1024x768, no TCP) on a display it picks
# itself among the free ones (-displayfd), waits until it takes clients, exports DISPLAY and
# sets XVFB_PID. Returns non-zero, with the server's log on stderr, when none comes up.
start_private_xvfb() {
    local work=$1 log=$2
    : > "$work/display"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3> "$work/display" 2> "$log" &
    XVFB_PID=$!
    for _ in $(seq 100); do
        if [ -s "$work/display" ]; then
            export DISPLAY=":$(head -n1 "$work/display")"
            return 0
        fi
        kill -0 "$XVFB_PID" 2> /dev/null || break
        sleep 0.1
    done
    echo "no X server could be started:" >&2
    cat "$log" >&2
    kill "$XVFB_PID" 2> /dev/null || true
    XVFB_PID=
    return 1
}

# stop_private_xvfb: stops the server that start_private_xvfb started, if any.
stop_private_xvfb() {
    if [ -n "${XVFB_PID:-}" ]; then
        kill "$XVFB_PID" 2> /dev/null && wait "$XVFB_PID" 2> /dev/null
    fi
    XVFB_PID=
    return 0
}

# start_accessible_xvfb <work dir> <log file>: start_private_xvfb, then the environment in which
# a Qt program talks AT-SPI on the session bus that the caller runs it under (dbus-run-session):
# xcb, Qt's bridge always on, the work dir as the runtime dir, and none of the caller's Wayland,
# accessibility or scale settings.
start_accessible_xvfb() {
    start_private_xvfb "$1" "$2" || return 1
    export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 XDG_RUNTIME_DIR="$1"
    unset WAYLAND_DISPLAY QT_ACCESSIBILITY QT_SCALE_FACTOR
}

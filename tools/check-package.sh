#!/usr/bin/env bash
# Checks the Debian package that `make package` built in a build folder: lintian (no errors),
# desktop-file-validate on its desktop entry, appstreamcli on its metainfo; then unpacks it
# into a scratch root (dpkg -x), starts the unpacked program on a private X server and waits
# for its window "Form2", whose WM_CLASS must match the entry's StartupWMClass.
#   check-package.sh [build folder]     (default: build-pkg)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
pkg_dir=${1:-build-pkg}

shopt -s nullglob
debs=("$pkg_dir"/listbox-items_*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "package: expected one listbox-items_*.deb in $pkg_dir, found ${#debs[@]}" >&2; exit 1; }
deb=${debs[0]}
echo "package: $deb"

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
    for pid in $app_pid $xvfb_pid; do
        kill "$pid" 2> /dev/null || true
        wait "$pid" 2> /dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

# lintian: errors fail the check; any other tag is shown.
lintian_rc=0
lintian --fail-on error "$deb" > "$work/lintian.log" 2>&1 || lintian_rc=$?
grep -v 'running with root privileges' "$work/lintian.log" || echo "lintian: no tags"
[ "$lintian_rc" -eq 0 ] || { echo "package: lintian reports errors (exit $lintian_rc)" >&2; exit 1; }

root=$work/root
dpkg -x "$deb" "$root"
desktop=$root/usr/share/applications/listbox-items.desktop
desktop-file-validate "$desktop"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml

# The unpacked program on its own X server: one that takes a client (a server that said it was
# ready once took none; a second one is started then, and its log is shown if it fails too).
source tools/private-xvfb.sh
for attempt in 1 2; do
    start_private_xvfb "$work" "$work/xvfb.log" || { echo "package: no X server" >&2; exit 1; }
    xvfb_pid=$XVFB_PID
    for _ in $(seq 50); do
        xdpyinfo > /dev/null 2>&1 && break 2
        sleep 0.1
    done
    echo "package: the X server on $DISPLAY takes no client (attempt $attempt); its log:" >&2
    cat "$work/xvfb.log" >&2
    stop_private_xvfb
done

mkdir -m 0700 "$work/runtime"
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR=$work/runtime
unset WAYLAND_DISPLAY
"$root/usr/bin/listbox-items" > "$work/app.log" 2>&1 &
app_pid=$!

window=
for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^Form2$' 2> /dev/null | head -n1) && [ -n "$window" ] && break
    kill -0 "$app_pid" 2> /dev/null || break
    sleep 0.1
done
if [ -z "$window" ]; then
    echo "package: the installed program showed no window \"Form2\"" >&2
    cat "$work/app.log" >&2
    exit 1
fi

wm_class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*= "\([^"]*\)", "\([^"]*\)".*/\2/p')
startup_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
if [ "$wm_class" != "$startup_class" ]; then
    echo "package: window class \"$wm_class\", desktop entry says StartupWMClass=$startup_class" >&2
    exit 1
fi
echo "package: installed program shows \"Form2\" (WM_CLASS $wm_class); package ok"

#!/usr/bin/env bash
# The window on real desktops: tst_desktop again, on a private X server (xcb), once per
# desktop: none (the resting pointer, a held key, a Space on a button followed at once by
# other input), openbox (centring with a frame, the same keys), qt6ct's "darker" scheme
# (palette and focus marks), scale 2 (focus marks) and qt6ct's general font at 10, 11 and
# 12 pt (captions). With a screenshot program given, it also draws the window under the dark
# palette, at 12 pt and at scale 2.
# Usage: run-desktop.sh <tst_desktop> <artifact dir> [<screenshot program>]
set -euo pipefail
test_program=$(realpath "$1")
artifacts=$2
screenshot=${3:+$(realpath "$3")}
mkdir -p "$artifacts"
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

source "$(dirname "$0")/../../tools/private-xvfb.sh"
start_private_xvfb "$work" "$artifacts/xvfb-desktop.log"
pids+=("$XVFB_PID")
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work"
unset WAYLAND_DISPLAY QT_SCALE_FACTOR QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE

# A qt6ct configuration of its own: the given colour scheme and general font size.
qt6ct_home() { # <dir> <scheme> <point size>
    mkdir -p "$1/qt6ct"
    cat >"$1/qt6ct/qt6ct.conf" <<CONF
[Appearance]
color_scheme_path=/usr/share/qt6ct/colors/$2.conf
custom_palette=true
style=Fusion
standard_dialogs=default

[Fonts]
general="DejaVu Sans,$3,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"
fixed="DejaVu Sans Mono,$3,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"
CONF
}

failed=0
run() { # <what> <test functions...>, in the environment given before the call
    local what=$1
    shift
    echo "== $what"
    if ! "$test_program" "$@" 2>&1 | tee "$artifacts/desktop-$what.log" | grep -E "^(PASS|FAIL|SKIP|QINFO|Totals)|Loc:"; then
        failed=1
    fi
    grep -q "^Totals: .* 0 failed" "$artifacts/desktop-$what.log" || failed=1
}

# No window manager: the pointer that rests while the list moves.
run plain hoverFollowsContentUnderRestingPointer windowCentredWithItsFrame heldKeyOnAPartOpensOneBoxThatStays \
    spaceOnAButtonClicksOnceWhateverFollows heldSpaceClicksOnceThoughItsRepeatsComeLate

# Under a window manager that frames the window, with a configuration of its own (an empty
# one would put openbox's "syntax error" box on the screen, behind the window).
openbox --config-file "$(dirname "$0")/openbox-rc.xml" >"$artifacts/openbox.log" 2>&1 &
wm=$!
pids+=($wm)
sleep 1
LISTBOX_TEST_WINDOW_MANAGER=1 run openbox windowCentredWithItsFrame hoverFollowsContentUnderRestingPointer \
    heldKeyOnAPartOpensOneBoxThatStays spaceOnAButtonClicksOnceWhateverFollows heldSpaceClicksOnceThoughItsRepeatsComeLate
kill "$wm"; wait "$wm" 2>/dev/null || true

# The desktop's palette and fonts through qt6ct.
qt6ct_home "$work/dark" darker 9
XDG_CONFIG_HOME="$work/dark" QT_QPA_PLATFORMTHEME=qt6ct run dark selectedItemReadableInEveryPalette focusMarksStandOut
# The focus marks in device pixels at scale 2, default and dark.
QT_SCALE_FACTOR=2 run scale-2 focusMarksStandOut
for size in 10 11 12; do
    qt6ct_home "$work/font$size" simple "$size"
    XDG_CONFIG_HOME="$work/font$size" QT_QPA_PLATFORMTHEME=qt6ct run "font-$size" captionsStayWholeAtLargerFonts
done

if [ -n "$screenshot" ]; then
    XDG_CONFIG_HOME="$work/dark" QT_QPA_PLATFORMTHEME=qt6ct "$screenshot" "$artifacts/screenshot-dark.png"
    XDG_CONFIG_HOME="$work/font12" QT_QPA_PLATFORMTHEME=qt6ct "$screenshot" "$artifacts/screenshot-12pt.png"
    QT_SCALE_FACTOR=2 "$screenshot" "$artifacts/screenshot-scale2.png"
fi
exit $failed

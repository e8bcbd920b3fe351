#!/usr/bin/env bash
# The Windows build tested under Wine (after tools/build-windows.sh), in a private Xvfb and a
# private Wine prefix (tools/windows/private-wine.sh):
#   1. the file: a 32-bit GUI program for Intel 80386, with the manifest, the version
#      resource and the icon group embedded (objdump, wrestool);
#   2. the CTest suite built for Windows, each test program run by Wine on the offscreen
#      platform plugin; the tests that drive the Linux desktop (Xvfb, xdotool, AT-SPI,
#      python) carry the label e2e and are left out, each named with the reason;
#   3. the real program from the folder a user gets, on the Windows platform plugin: the
#      window "Form2" centred on the screen, Btn_Add_Items, "Click me!" and its box, and the
#      window's close (WM_CLOSE) with and without the box open, ending the program with 0.
# Screenshots and logs go to BUILD_DIR/artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
BUILD_DIR="${BUILD_DIR:-build-windows}"
JOBS="${JOBS:-2}"
case $BUILD_DIR in /*) ;; *) BUILD_DIR=$root/$BUILD_DIR ;; esac
dist=$BUILD_DIR/dist/listbox-items
exe=$dist/listbox-items.exe
artifacts=$BUILD_DIR/artifacts
rm -rf "$artifacts"
mkdir -p "$artifacts"
[ -f "$exe" ] || { echo "test-windows: no $exe (make windows first)" >&2; exit 1; }
qt=$(sed -n 's/^CMAKE_PREFIX_PATH:[A-Z]*=//p' "$BUILD_DIR/CMakeCache.txt")
fail() { echo "test-windows: FAIL: $*" >&2; exit 1; }
pass() { echo "test-windows: ok: $*"; }

# 1. The file -----------------------------------------------------------------------------
kind=$(file -b "$exe")
echo "listbox-items.exe: $kind"
case $kind in
    "PE32 executable (GUI) Intel 80386"*) pass "PE32 GUI program for Intel 80386" ;;
    *) fail "listbox-items.exe is not a PE32 GUI program for Intel 80386" ;;
esac
res=$artifacts/resources
mkdir -p "$res"
i686-w64-mingw32-objdump -p "$exe" > "$res/headers.txt"
grep -q '^Magic[[:space:]]*010b' "$res/headers.txt" || fail "not a PE32 (32-bit) image"
grep -q '^Subsystem[[:space:]]*00000002' "$res/headers.txt" || fail "subsystem is not Windows GUI"
wrestool -l "$exe" > "$res/list.txt"
wrestool -x --raw --type=24 "$exe" > "$res/manifest.xml"
wrestool -x --raw --type=16 "$exe" > "$res/version.bin"
wrestool -x --type=14 "$exe" > "$res/icon.ico"
python3 - "$res" "$root/app/resources/listbox-items.ico" <<'PY'
import struct, sys, xml.etree.ElementTree as ET
res, source_icon = sys.argv[1], sys.argv[2]
def fail(message):
    sys.exit("test-windows: FAIL: " + message)

# Manifest: parsed as XML, so a comment or a misspelt element does not pass.
ns = {"v1": "urn:schemas-microsoft-com:asm.v1", "v3": "urn:schemas-microsoft-com:asm.v3",
      "ws16": "http://schemas.microsoft.com/SMI/2016/WindowsSettings"}
manifest = ET.parse(res + "/manifest.xml").getroot()
awareness = manifest.findall("v3:application/v3:windowsSettings/ws16:dpiAwareness", ns)
if [a.text.strip() for a in awareness] != ["PerMonitorV2"]:
    fail("manifest: dpiAwareness is not PerMonitorV2")
controls = [a.attrib for a in manifest.iter("{urn:schemas-microsoft-com:asm.v1}assemblyIdentity")
            if a.get("name") == "Microsoft.Windows.Common-Controls"]
if not controls or controls[0].get("version") != "6.0.0.0" or controls[0].get("publicKeyToken") != "6595b64144ccf1df":
    fail("manifest: no dependency on common controls 6.0.0.0")
levels = [e.get("level") for e in manifest.iter("{urn:schemas-microsoft-com:asm.v3}requestedExecutionLevel")]
if levels != ["asInvoker"]:
    fail("manifest: execution level is not asInvoker")
print("test-windows: ok: manifest: PerMonitorV2, common controls 6.0.0.0, asInvoker")

# Version: the fixed part (VS_FIXEDFILEINFO) and the strings, read as the tree of blocks it
# is (each: length, value length, type, key, value, children).
data = open(res + "/version.bin", "rb").read()
def block(at):
    length, value_length, kind = struct.unpack_from("<3H", data, at)
    end = data.index(b"\0\0", at + 6)
    while (end - at - 6) % 2:
        end = data.index(b"\0\0", end + 1)
    key = data[at + 6:end].decode("utf-16-le")
    value_at = (end + 2 + 3) & ~3
    size = value_length * 2 if kind == 1 else value_length
    value = data[value_at:value_at + size]
    children, child = [], (value_at + size + 3) & ~3
    while child < at + length:
        sub = block(child)
        children.append(sub)
        child = (child + sub[3] + 3) & ~3
    return key, value, children, length
root = block(0)
if root[0] != "VS_VERSION_INFO" or len(root[1]) < 52:
    fail("version: no VS_VERSION_INFO with a VS_FIXEDFILEINFO")
signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", root[1], 0)
if signature != 0xFEEF04BD:
    fail("version: bad VS_FIXEDFILEINFO signature")
def dotted(ms, ls):
    return "%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
fixed = (dotted(file_ms, file_ls), dotted(product_ms, product_ls))
if fixed != ("1.0.0.0", "1.0.0.0"):
    fail("version: fixed file/product version %s/%s" % fixed)
strings = {}
for info in root[2]:
    if info[0] == "StringFileInfo":
        for table in info[2]:
            for key, value, _, _ in table[2]:
                strings[key] = value.decode("utf-16-le").rstrip("\0")
wanted = {k: strings.get(k) for k in ("FileVersion", "ProductVersion")}
if wanted != {"FileVersion": "1.0.0.0", "ProductVersion": "1.0.0.0"}:
    fail("version: strings %r" % wanted)
print("test-windows: ok: version resource: FileVersion and ProductVersion 1.0.0.0")

# Icon group: the same pictures, in the same sizes, as the project's .ico.
def icons(path):
    blob = open(path, "rb").read()
    reserved, kind, count = struct.unpack_from("<3H", blob, 0)
    if reserved != 0 or kind != 1 or count == 0:
        fail("icon: %s is no icon file" % path)
    found = []
    for i in range(count):
        w, h, _, _, _, bpp, size, offset = struct.unpack_from("<4B2H2I", blob, 6 + 16 * i)
        found.append((w or 256, h or 256, bpp, blob[offset:offset + size]))
    return sorted(found)
embedded, source = icons(res + "/icon.ico"), icons(source_icon)
if embedded != source:
    fail("icon: the embedded icon group differs from app/resources/listbox-items.ico")
print("test-windows: ok: icon group: %s" % ", ".join("%dx%d" % (w, h) for w, h, _, _ in embedded))
PY

# Wine and a private X server -------------------------------------------------------------
work=$(mktemp -d)
pids=()
cleanup() {
    stop_private_wine
    for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
    wait 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
source "$root/tools/private-xvfb.sh"
source "$root/tools/windows/private-wine.sh"
start_private_xvfb "$work" "$artifacts/xvfb.log"
pids+=("$XVFB_PID")
start_private_wine "$work"
export XDG_RUNTIME_DIR=$work

# 2. The CTest suite under Wine -----------------------------------------------------------
(cd "$BUILD_DIR" && ctest -N -L e2e | sed -n 's/^ *Test *#[0-9]*: \(.*\)/\1/p') > "$work/skipped"
while read -r name; do
    echo "test-windows: skipped: $name (drives the Linux desktop: Xvfb, xdotool, AT-SPI, python)"
done < "$work/skipped"
echo "test-windows: skipped: the benchmark (bench/, measured on Linux)"
grep -q '^rapidcheck_DIR:PATH=.*NOTFOUND' "$BUILD_DIR/CMakeCache.txt" \
    && echo "test-windows: skipped: model (RapidCheck is a Debian package for Linux only; no Windows build of it here)"
gcc_dir=$(dirname "$(i686-w64-mingw32-g++-posix -print-libgcc-file-name)")
# The test programs find Qt's DLLs and the MinGW runtime through WINEPATH, Qt's plugins
# next to Qt6Core.dll (Qt for Windows is relocatable). Wine hands no QT_* variable of the
# host to a Windows program (so that a Linux Qt's settings stay out of it); WINEQT_<name>
# reaches it as QT_<name>: the offscreen platform, its fonts (the prefix's), and QtTest's
# report on stdout (without a console it goes to OutputDebugString).
suite_winepath="$(winepath -w "$qt/bin");$(winepath -w "$gcc_dir");$(winepath -w /usr/i686-w64-mingw32/lib)"
(cd "$BUILD_DIR" && WINEPATH=$suite_winepath WINEQT_QPA_PLATFORM=offscreen \
    WINEQT_QPA_FONTDIR='C:\windows\Fonts' WINEQT_FORCE_STDERR_LOGGING=1 \
    ctest --output-on-failure --no-tests=error -LE e2e -j "$JOBS") || fail "CTest suite under Wine"
pass "CTest suite under Wine"

# 3. The program on the Windows platform plugin -------------------------------------------
wintool_exe=$BUILD_DIR/wintool.exe
i686-w64-mingw32-gcc-posix -O2 -Wall -o "$wintool_exe" tools/windows/wintool.c -luser32
wintool() { wine "$wintool_exe" "$@" | tr -d '\r'; }
unset WINEPATH
read -r screen_w screen_h < <(xwininfo -root | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w, h}')

# Geometry of a widget in the window description: "x y width height".
ui_rect() {
    python3 - "$root/app/Unit2.ui" "$1" <<'PY'
import sys, xml.etree.ElementTree as ET
for w in ET.parse(sys.argv[1]).iter("widget"):
    if w.get("name") == sys.argv[2]:
        r = w.find("property[@name='geometry']/rect")
        print(*(r.find(k).text for k in ("x", "y", "width", "height")))
PY
}

# Position and Size of a framework control in the window description: "x y width height".
ui_box() {
    python3 - "$root/app/Unit2.ui" "$1" <<'PY'
import sys, xml.etree.ElementTree as ET
for w in ET.parse(sys.argv[1]).iter("widget"):
    if w.get("name") == sys.argv[2]:
        p = w.find("property[@name='Position']/pointf")
        s = w.find("property[@name='Size']/sizef")
        print(*(int(float(e.find(k).text)) for e, k in ((p, "x"), (p, "y"), (s, "width"), (s, "height"))))
PY
}

# Starts the program from the user's folder; sets PROGRAM_PID (of the shell that waits for
# it) and PROGRAM_EXIT (the file that gets its exit code).
start_program() {
    PROGRAM_EXIT=$work/exit-$1
    (cd "$dist" && wine ./listbox-items.exe > "$artifacts/program-$1.log" 2>&1; echo $? > "$PROGRAM_EXIT") &
    PROGRAM_PID=$!
}
# Waits for a visible top-level window of this title; prints its client rectangle.
wait_window() {
    local geometry
    for _ in $(seq 100); do
        if geometry=$(wintool client "$1" 2> /dev/null) && [ -n "$geometry" ]; then
            echo "$geometry"
            return 0
        fi
        [ -e "$PROGRAM_EXIT" ] && break
        sleep 0.2
    done
    return 1
}
# Waits (at most 20 s) for the program to end; prints its exit code, or "still running".
wait_end() {
    for _ in $(seq 100); do
        [ -s "$PROGRAM_EXIT" ] && break
        sleep 0.2
    done
    if [ -s "$PROGRAM_EXIT" ]; then
        cat "$PROGRAM_EXIT"
    else
        echo "still running"
    fi
}
click() { xdotool mousemove "$1" "$2" click 1; sleep 0.5; }
# The text of the modal box now open, as Ctrl+C copies it on Windows.
box_text() {
    xdotool key ctrl+c
    sleep 0.3
    wintool clipboard
}

# Where the window description puts a control: "x y width height" in the client area.
read -r bx by bw bh < <(ui_rect Button1)
read -r lx ly lw lh < <(ui_box ListBox1)
# Where an item's "Click me!" label is: each item 100 high (Button1Click), the label centred
# between the two pictures in the item's lower band, three quarters down (the item template).
label_point() { # <item, 0-based>
    echo $(( cx + lx + lw / 2 )) $(( cy + ly + 1 + 100 * $1 + 75 ))
}

# Run 1: shown centred; Btn_Add_Items adds two items; "Click me!" of each reports its own
# label (Lb_1, Lb_2), so both items are there with their parts wired; the window closed while
# a box is open.
start_program first
form=$(wait_window Form2) || fail "no window Form2"
read -r cx cy cw ch fx fy fw fh <<< "$(echo $form)"
echo "Form2: client ${cw}x${ch} at $cx,$cy; window ${fw}x${fh} at $fx,$fy; screen ${screen_w}x${screen_h}"
xwininfo -root -tree | grep -q '"Form2"' || fail "no X window named Form2"
# Centred: Qt centres the window as Windows 10 and 11 draw it, the caption over the client
# area; the resize borders at the sides and the bottom are invisible there (Qt's frame
# margins leave them out: 0, caption, 0, 0). That rectangle's centre is the screen's, to the
# rounding of an odd size. Wine draws those borders, so its frame is a few pixels lower.
vx=$cx; vy=$fy; vw=$cw; vh=$(( cy + ch - fy ))
dx=$(( 2 * vx + vw - screen_w )); dy=$(( 2 * vy + vh - screen_h ))
[ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ] \
    || fail "Form2 is not centred (caption and client ${vw}x${vh} at $vx,$vy on ${screen_w}x${screen_h})"
pass "Form2 shown, centred: caption and client ${vw}x${vh} at $vx,$vy on ${screen_w}x${screen_h}"
sleep 1
import -window root "$artifacts/1-start.png"

click $(( cx + bx + bw / 2 )) $(( cy + by + bh / 2 ))
xdotool mousemove $(( fx + fw + 20 )) $(( fy + 10 ))
sleep 1
import -window root "$artifacts/2-added.png"

for item in 0 1; do
    click $(label_point $item)
    sleep 1
    expected="Hello World... TLabel -> Lb_$(( item + 1 ))"
    box=""
    for _ in $(seq 10); do
        box=$(box_text) && grep -qx "$expected" <<< "$box" && break
        sleep 0.5
    done
    echo "$box" > "$artifacts/box-$item.txt"
    grep -qx "$expected" <<< "$box" \
        || fail "\"Click me!\" of item $(( item + 1 )) shows no \"Hello World... TLabel -> Lb_$(( item + 1 ))\" (box: $box)"
    pass "\"Click me!\" of item $(( item + 1 )) shows \"Hello World... TLabel -> Lb_$(( item + 1 ))\""
    import -window root "$artifacts/3-box-$item.png"
    if [ "$item" = 0 ]; then
        xdotool key Return
        sleep 1
        wintool windows | grep -q '|listbox-items$' && fail "the box stays open after OK"
    fi
done
# Nothing below the two items: where a third "Click me!" would be, a click opens no box.
xdotool key Return
sleep 1
click $(label_point 2)
sleep 1
wintool windows | grep -q '|listbox-items$' && fail "a click below the two items opened a box: a third item?"
pass "nothing below the two items"
# The window closed while its box is open.
click $(label_point 1)
sleep 1
wintool windows | grep -q '|listbox-items$' || fail "the box of item 2 did not open again"
wintool close Form2 || fail "cannot send WM_CLOSE to Form2"
code=$(wait_end)
[ "$code" = 0 ] || fail "closed while its box was open, the program ended with: $code"
pass "WM_CLOSE while the box is open ends the program with exit code 0"

# Run 2: the picture for the README (two items, the second selected), then WM_CLOSE alone.
start_program second
form=$(wait_window Form2) || fail "no window Form2 (second run)"
read -r cx cy cw ch fx fy fw fh <<< "$(echo $form)"
click $(( cx + bx + bw / 2 )) $(( cy + by + bh / 2 ))
click $(( cx + 8 )) $(( cy + ly + 1 + 100 + 25 ))
xdotool mousemove $(( fx + fw + 20 )) $(( fy + 10 ))
sleep 1
import -window root -crop "${fw}x${fh}+${fx}+${fy}" +repage "$artifacts/screenshot-windows.png"
wintool close Form2 || fail "cannot send WM_CLOSE to Form2"
code=$(wait_end)
[ "$code" = 0 ] || fail "closed, the program ended with: $code"
pass "WM_CLOSE ends the program with exit code 0"
echo "test-windows: all passed; screenshots in $artifacts"

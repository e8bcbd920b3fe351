#!/usr/bin/python3
"""The window on real desktops: tst_desktop again, on a private X server (xcb), once per
desktop: none (the resting pointer, a held key), openbox (centring with a frame, a held key),
qt6ct's "darker" scheme (palette and focus marks), scale 2 (focus marks) and qt6ct's general
font at 10, 11 and 12 pt (captions). With a screenshot program given, it also draws the
window under the dark palette, at 12 pt and at scale 2.

Usage: desktop.py <tst_desktop> <artifact dir> [<screenshot program>]   (CTest's e2e.desktop)
"""
import os
import re
import subprocess

import harness
from harness import Failure

# What of a QtTest program's output goes to the test's own: verdicts and where they came from.
SHOWN = re.compile(r"^(PASS|FAIL|SKIP|QINFO|Totals)|Loc:")


def qt6ct_home(desktop, name, scheme, size):
    """A configuration folder of qt6ct's own: the given colour scheme and general font size."""
    home = os.path.join(desktop.work, name)
    os.makedirs(os.path.join(home, "qt6ct"))
    with open(os.path.join(home, "qt6ct", "qt6ct.conf"), "w") as conf:
        conf.write(f"""[Appearance]
color_scheme_path=/usr/share/qt6ct/colors/{scheme}.conf
custom_palette=true
style=Fusion
standard_dialogs=default

[Fonts]
general="DejaVu Sans,{size},-1,5,400,0,0,0,0,0,0,0,0,0,0,1"
fixed="DejaVu Sans Mono,{size},-1,5,400,0,0,0,0,0,0,0,0,0,0,1"
""")
    return {"XDG_CONFIG_HOME": home, "QT_QPA_PLATFORMTHEME": "qt6ct"}


def run_functions(test_program, artifacts, what, functions, env=None):
    """The test functions under that desktop; the names of those that did not pass."""
    print(f"== {what}", flush=True)
    log = os.path.join(artifacts, f"desktop-{what}.log")
    with open(log, "w") as out:
        done = subprocess.run([test_program, *functions], env={**os.environ, **(env or {})}, stdout=out,
                              stderr=subprocess.STDOUT, timeout=120)
    with open(log) as out:
        lines = out.read().splitlines()
    for line in lines:
        if SHOWN.search(line):
            print(line, flush=True)
    if done.returncode != 0 or not any(re.match(r"^Totals: .* 0 failed", line) for line in lines):
        return [what]
    return []


def run(desktop, test_program, artifacts, screenshot=None):
    failed = []
    # No window manager: the pointer that rests while the list moves.
    failed += run_functions(test_program, artifacts, "plain", [
        "hoverFollowsContentUnderRestingPointer", "windowCentredWithItsFrame",
        "heldKeyOnAPartOpensOneBoxThatStays"])
    # Under a window manager that frames the window, with a configuration of its own (an
    # empty one would put openbox's "syntax error" box on the screen, behind the window).
    desktop.start_window_manager()
    failed += run_functions(test_program, artifacts, "openbox", [
        "windowCentredWithItsFrame", "hoverFollowsContentUnderRestingPointer",
        "heldKeyOnAPartOpensOneBoxThatStays"], {"LISTBOX_TEST_WINDOW_MANAGER": "1"})
    desktop.stop_window_manager()
    # The desktop's palette and fonts through qt6ct.
    dark = qt6ct_home(desktop, "dark", "darker", 9)
    failed += run_functions(test_program, artifacts, "dark", [
        "selectedItemReadableInEveryPalette", "focusMarksStandOut"], dark)
    # The focus marks in device pixels at scale 2, default and dark.
    scale2 = {"QT_SCALE_FACTOR": "2"}
    failed += run_functions(test_program, artifacts, "scale-2", ["focusMarksStandOut"], scale2)
    fonts = {size: qt6ct_home(desktop, f"font{size}", "simple", size) for size in (10, 11, 12)}
    for size, env in fonts.items():
        failed += run_functions(test_program, artifacts, f"font-{size}", ["captionsStayWholeAtLargerFonts"], env)
    if screenshot:
        for name, env in (("dark", dark), ("12pt", fonts[12]), ("scale2", scale2)):
            subprocess.run([screenshot, os.path.join(artifacts, f"screenshot-{name}.png")],
                           env={**os.environ, **env}, check=True, timeout=60)
    if failed:
        raise Failure("failed under " + ", ".join(failed))


if __name__ == "__main__":
    harness.main_on_desktop(run, __doc__, "desktop", max_args=3, accessible=False)

#!/usr/bin/python3
"""What a screen reader is told of the count line while items are added from the keyboard: the
real program on a private X server, Space pressed on Btn_Add_Items by xdotool, and an AT-SPI
client that notes the time of every change of the count line (its name) and of every showing of
the notification that carries announcements.

For each burst of presses the count must be announced once: the count the line shows at the
end, no sooner than a quiet while after the last change (MIN_QUIET) and no later than
MAX_DELAY after it, and never again while nothing changes.

Usage: announcements.py <program> <artifact dir>   (CTest's e2e.announce; on a desktop of its own,
       tests/e2e/harness.py)
"""

import os
import subprocess
import time

import pyatspi
from gi.repository import GLib

import harness
from harness import Failure, find, pump, pump_for

TIMEOUT = 30  # seconds the program may take to start or to take in a burst on a busy machine
MIN_QUIET = 0.2  # seconds without a change before an announcement: the burst is over
MAX_DELAY = 0.5  # seconds from the last change to its announcement
AFTERWARDS = 1.5  # seconds of nothing changing in which nothing more may be announced
COUNT = "ListBox Item(s): "

# A burst: how many presses, and the pause between two of them in milliseconds. The slow one is
# a user pressing about eight times a second: one burst, said once at its end.
BURSTS = [
    ("one press", 1, 0),
    ("presses 0.12 s apart", 8, 120),
    ("200 presses at about 100 a second", 200, 10),
]


class Heard:
    """Changes of the count line and announcements, with the time each reached this client."""

    def __init__(self):
        self.changes = []  # (time, new name of the count line)
        self.announcements = []  # (time, text)

    def on_name(self, event):
        # Qt's bridge sends the object, not its new name, with the event: the name is asked for.
        now = time.monotonic()
        try:
            if event.source.getRole() == pyatspi.ROLE_LABEL and event.source.name.startswith(COUNT):
                self.changes.append((now, event.source.name))
        except GLib.GError:
            pass

    def on_showing(self, event):
        now = time.monotonic()
        try:
            if event.detail1 and event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
                self.announcements.append((now, event.source.name))
        except GLib.GError:
            pass


def wait_for(what, probe, timeout=TIMEOUT):
    return harness.wait_for(what, probe, timeout, step=0.005)


def check_burst(what, changes, announcements, expected, presses):
    """The announcements heard for one burst, against its changes of the count line."""
    if not changes:
        raise Failure(f"{what}: the count line told of no change")
    last_change = changes[-1][0]
    timeline = ", ".join(f'{t - last_change:+.3f} s "{text}"' for t, text in announcements)
    if not announcements:
        raise Failure(f'{what}: "{expected}" was never announced (lost)')
    if len(announcements) > 1:
        raise Failure(f"{what}: announced {len(announcements)} times, once expected "
                      f"(times from the last change: {timeline})")
    at, text = announcements[0]
    if text != expected:
        raise Failure(f'{what}: announced "{text}", expected the final "{expected}"')
    before = [t for t, _ in changes if t <= at]
    quiet = at - before[-1]
    if len(before) != len(changes):
        raise Failure(f"{what}: announced before the burst was over ({len(changes) - len(before)} changes "
                      f"came after it)")
    if quiet < MIN_QUIET:
        raise Failure(f"{what}: announced {quiet:.3f} s after the last change, sooner than {MIN_QUIET} s: "
                      "before a burst can be over")
    if quiet > MAX_DELAY:
        raise Failure(f"{what}: announced {quiet:.3f} s after the last change, more than {MAX_DELAY} s")
    # The click writes the line twice; a listener hears of one change per press at most.
    if len(changes) > presses:
        raise Failure(f"{what}: {len(changes)} changes of the count line told for {presses} presses")
    return quiet


def run(desktop, program, artifacts):
    heard = Heard()
    pyatspi.Registry.registerEventListener(heard.on_name, "object:property-change:accessible-name")
    pyatspi.Registry.registerEventListener(heard.on_showing, "object:state-changed:showing")
    process = harness.Program(program, os.path.join(artifacts, "announcements-program.log"))
    try:
        process.application(TIMEOUT)
        window = process.window("Form2", TIMEOUT)
        wait_for("the count line", lambda: find(window, pyatspi.ROLE_LABEL, COUNT + "0"))
        button = find(window, pyatspi.ROLE_PUSH_BUTTON, "Btn_Add_Items")
        desktop.focus_window("Form2")
        # From the list, which has the focus at start, Tab goes to the button.
        desktop.xdotool("key", "Tab")
        wait_for("Btn_Add_Items to take the focus", lambda: button.getState().contains(pyatspi.STATE_FOCUSED))
        pump_for(AFTERWARDS)
        if heard.announcements:
            raise Failure(f"announced {heard.announcements} before any change")

        count = 0
        for what, presses, pause in BURSTS:
            changes_from, announced_from = len(heard.changes), len(heard.announcements)
            count += 2 * presses
            expected = COUNT + str(count)
            started = time.monotonic()
            keys = subprocess.Popen(["xdotool", "key", "--delay", str(pause)] + ["space"] * presses)
            while keys.poll() is None:
                pump()
                time.sleep(0.002)
            if keys.returncode:
                raise Failure(f"xdotool ended with {keys.returncode}")
            typed = time.monotonic() - started
            wait_for(f'the count line to read "{expected}"',
                     lambda: heard.changes[changes_from:] and heard.changes[-1][1] == expected)
            # Until nothing has changed for the longest allowed delay, and then for a while more.
            while time.monotonic() - heard.changes[-1][0] < MAX_DELAY + AFTERWARDS:
                pump()
                time.sleep(0.005)
            quiet = check_burst(what, heard.changes[changes_from:], heard.announcements[announced_from:],
                                expected, presses)
            print(f'ok: {what} in {typed:.2f} s: "{expected}" announced once, {quiet:.3f} s after the last '
                  f"change, nothing after it for {AFTERWARDS} s")
    finally:
        process.stop()


if __name__ == "__main__":
    harness.main_on_desktop(run, __doc__, "announcements")

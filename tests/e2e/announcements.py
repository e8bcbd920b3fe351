#!/usr/bin/python3
"""What a screen reader is told of the count line while items are added from the keyboard: the
real program on a private X server, Space pressed on Btn_Add_Items by xdotool, and an AT-SPI
client that notes the time of every change of the count line (its name) and of every showing of
the notification that carries announcements.

For each burst of presses the count must be announced once: the count the line shows at the
end, no sooner than a quiet while after the last change (MIN_QUIET) and no later than
MAX_DELAY after it, and never again while nothing changes. A burst of an add and two removals,
which ends on the count announced last, is not announced at all: that count was said once.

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
SETTLE = 0.3  # seconds the program waits after a change before it announces the count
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


def wait_quiet(heard, since):
    """Pumps until the count line has not changed for the longest allowed delay, and then for a
    while more."""
    while time.monotonic() - max([since] + [t for t, _ in heard.changes[-1:]]) < MAX_DELAY + AFTERWARDS:
        pump()
        time.sleep(0.005)


def run_back_to_said(desktop, heard, window, count):
    """From Btn_Add_Items, with an item of the list current: an add, a removal, the next item made
    current and removed too, all within the program's wait; the count is back where it was
    announced last. Nothing may be announced. Tried again when the machine was too slow for the
    keys to make one burst (a pause of the wait between two changes)."""
    said = COUNT + str(count)
    if not heard.announcements or heard.announcements[-1][1] != said:
        raise Failure(f'the last announcement was to be "{said}", it was {heard.announcements[-1:]}')
    remove = find(window, pyatspi.ROLE_PUSH_BUTTON, "Btn_Remove_Item")
    # Add; Tab to the removal button and remove; Shift+Tab twice back into the list, which has
    # no current item now; Down makes its first item current; Tab past its three parts and the
    # add button; remove.
    burst = ["space", "Tab", "space", "shift+Tab", "shift+Tab", "Down"] + ["Tab"] * 5 + ["space"]
    for attempt in range(3):
        changes_from, announced_from = len(heard.changes), len(heard.announcements)
        started = time.monotonic()
        keys = subprocess.Popen(["xdotool", "key", "--delay", "10"] + burst)
        while keys.poll() is None:
            pump()
            time.sleep(0.002)
        if keys.returncode:
            raise Failure(f"xdotool ended with {keys.returncode}")
        # The name a listener reads is the one of the moment it asks: two changes may read alike.
        wait_for("the second removal", lambda: len(heard.changes) > changes_from and heard.changes[-1][1] == said
                 and remove.getState().contains(pyatspi.STATE_FOCUSED))
        wait_quiet(heard, started)
        changes = heard.changes[changes_from:]
        announced = heard.announcements[announced_from:]
        line = find(window, pyatspi.ROLE_LABEL, said)
        if line is None or len(changes) < 2:
            raise Failure(f"the add and the two removals changed the count line to {[t for _, t in changes]}")
        gaps = [b[0] - a[0] for a, b in zip(changes, changes[1:])]
        if max(gaps) >= SETTLE:
            # Then the counts between were rightly announced; the keys are pressed again.
            print(f"  attempt {attempt + 1}: {max(gaps):.3f} s between two changes, not one burst")
            if not remove.getState().contains(pyatspi.STATE_FOCUSED):
                raise Failure("the removal button lost the focus")
            # Back to the add button with an item current: Shift+Tab twice into the list, Down,
            # Tab past the parts.
            desktop.xdotool("key", "--delay", 100, "shift+Tab", "shift+Tab", "Down", "Tab", "Tab", "Tab", "Tab")
            wait_quiet(heard, time.monotonic())
            count = int(heard.changes[-1][1][len(COUNT):])
            said = COUNT + str(count)
            if heard.announcements[-1][1] != said:
                raise Failure(f'after the retry the last announcement was {heard.announcements[-1]}, not "{said}"')
            continue
        if announced:
            raise Failure(f'a burst back to "{said}", the count announced last, was announced again: '
                          + ", ".join(f'{t - changes[-1][0]:+.3f} s "{text}"' for t, text in announced))
        print(f'ok: an add and two removals in {changes[-1][0] - changes[0][0]:.3f} s, back to "{said}": '
              f"nothing announced for {MAX_DELAY + AFTERWARDS} s")
        return
    raise Failure("three attempts at a burst of an add and two removals were each too slow to be one burst")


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

        # Into the list and onto its first item, then back to the add button past its parts: no
        # count changes on the way.
        desktop.xdotool("key", "--delay", 100, "shift+Tab", "Down", "Tab", "Tab", "Tab", "Tab")
        wait_for("Btn_Add_Items to take the focus again", lambda: button.getState().contains(pyatspi.STATE_FOCUSED))
        run_back_to_said(desktop, heard, window, count)
    finally:
        process.stop()


if __name__ == "__main__":
    harness.main_on_desktop(run, __doc__, "announcements")

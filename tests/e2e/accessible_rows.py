#!/usr/bin/python3
"""What an AT-SPI client learns of the list's rows from events alone, while the keyboard goes fast
through a list of 200 items (xdotool, a few milliseconds a key), as a screen reader that lags
behind a burst of keys meets them:
- a row that a focus event names is still there until the next focus event: no removal of it
  comes before the next focus event, and the last one named is there once the keys are done;
- the list's children as the client keeps them from the events (each child added at the index
  its event carries, each child removed as its event names it) are, once the keys are done,
  the list's children in their order.

Usage: accessible_rows.py <program> <artifact dir>   (CTest's e2e.rows; on a desktop of its own,
       tests/e2e/harness.py)
"""

import os
import time

import pyatspi
from gi.repository import GLib

import harness
from harness import Failure, find, pump_for

TIMEOUT = 30  # seconds the program may take to start or to take in a burst on a busy machine
ITEMS = 200
QUIET = 1.5  # seconds without an event after which the list has settled
# Keys that move the current item near and far, each several times, as fast as xdotool goes.
BURST = ["Down"] * 6 + ["End", "Home"] * 3 + ["Next"] * 4 + ["End"] + ["Prior"] * 4 + ["Home"] + ["Down"] * 6 + ["Right", "Down", "Right", "Right", "End", "Right", "Home", "Right", "Next", "Tab", "Prior", "Right", "Left"] * 2


def key_of(accessible):
    """What tells two objects of the one program apart over AT-SPI: their path."""
    return accessible.path


class Heard:
    """The events of the list's rows in the order they came, with the children they leave."""

    def __init__(self):
        self.list_key = None
        self.children = []  # keys of the list's children, as the events tell them
        self.events = []  # ("add" | "remove" | "focus", key, index) in order
        self.last = time.monotonic()
        self.errors = []

    def on_children(self, event):
        self.last = time.monotonic()
        if self.list_key is None or key_of(event.source) != self.list_key:
            return
        kind = "add" if event.type.endswith(":add") else "remove"
        self.events.append((kind, key_of(event.any_data), event.detail1))
        if kind == "add":
            if not 0 <= event.detail1 <= len(self.children):
                self.errors.append(f"a child added at {event.detail1}, with {len(self.children)} children")
                self.children.append(key_of(event.any_data))
            else:
                self.children.insert(event.detail1, key_of(event.any_data))
        else:
            child = key_of(event.any_data)
            if child in self.children:
                self.children.remove(child)
            else:
                self.errors.append("a child removed that was not one of the list's")

    def on_focus(self, event):
        self.last = time.monotonic()
        if event.detail1:
            self.events.append(("focus", key_of(event.source), -1))


def removed_while_focused(events):
    """The focus events whose object was removed before the next focus event: (position in the
    order of focus events, how many events later)."""
    found = []
    focused, since, number = None, 0, -1
    for at, (kind, key, _) in enumerate(events):
        if kind == "focus":
            focused, since, number = key, at, number + 1
        elif kind == "remove" and key == focused:
            found.append((number, at - since))
            focused = None
    return found


def run(desktop, program, artifacts):
    heard = Heard()
    pyatspi.Registry.registerEventListener(heard.on_children, "object:children-changed")
    pyatspi.Registry.registerEventListener(heard.on_focus, "object:state-changed:focused")
    process = harness.Program(program, os.path.join(artifacts, "rows-program.log"))
    try:
        process.application(TIMEOUT)
        window = process.window("Form2", TIMEOUT)
        listbox = harness.wait_for("the list", lambda: find(window, pyatspi.ROLE_LIST, "My ListBox items"), TIMEOUT)
        heard.list_key = key_of(listbox)
        heard.children = [key_of(c) for c in harness.children(listbox)]
        button = find(window, pyatspi.ROLE_PUSH_BUTTON, "Btn_Add_Items")
        desktop.focus_window("Form2")
        desktop.xdotool("key", "Tab")
        harness.wait_for("Btn_Add_Items to take the focus", lambda: button.getState().contains(pyatspi.STATE_FOCUSED))
        desktop.xdotool("key", "--delay", 10, *["space"] * (ITEMS // 2))
        harness.wait_for(f"{ITEMS} items", lambda: find(window, pyatspi.ROLE_LABEL, f"ListBox Item(s): {ITEMS}"), TIMEOUT)
        desktop.xdotool("key", "shift+Tab")
        pump_for(QUIET)
        moves_from = len(heard.events)
        focus_from = sum(1 for kind, _, _ in heard.events if kind == "focus")
        # The keys go while this client does not listen, as a reader busy with the first of them.
        desktop.xdotool("key", "--delay", 3, *BURST)
        heard.last = time.monotonic()
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() - heard.last < QUIET:
            if time.monotonic() > deadline:
                raise Failure("the list's events did not stop")
            pump_for(0.1)

        moves = heard.events[moves_from:]
        focuses = [e for e in moves if e[0] == "focus"]
        if len(focuses) < len(BURST) // 2:
            raise Failure(f"{len(focuses)} focus events for {len(BURST)} keys")
        gone = removed_while_focused(heard.events)
        if gone:
            raise Failure(f"of {len(focuses)} focus events, {len(gone)} named a row removed before the next "
                          f"focus event (the first: focus event {gone[0][0] - focus_from + 1} of the keys, removed "
                          f"{gone[0][1]} events later)")
        last = focuses[-1][1]
        real = [key_of(c) for c in harness.children(listbox)]
        if last not in real:
            raise Failure("the row the last focus event named is not one of the list's children")
        if heard.errors:
            raise Failure(f"the events told of the children what cannot be: {heard.errors[0]} "
                          f"({len(heard.errors)} such)")
        if heard.children != real:
            at = next((i for i, (a, b) in enumerate(zip(heard.children, real)) if a != b),
                      min(len(heard.children), len(real)))
            raise Failure(f"the children kept from the events differ from the list's from child {at} on "
                          f"({len(heard.children)} kept, {len(real)} real; "
                          f"{sum(1 for e in heard.events if e[0] == 'add')} added by events)")
        adds = sum(1 for e in moves if e[0] == "add")
        removes = sum(1 for e in moves if e[0] == "remove")
        harness.ok(f"{len(BURST)} keys: {len(focuses)} focus events, each row named there until the next; "
                   f"{adds} rows added and {removes} removed, the {len(real)} children kept from the events "
                   "are the list's")
    except GLib.GError as error:
        raise Failure(f"AT-SPI: {error}")
    finally:
        process.stop()


if __name__ == "__main__":
    harness.main_on_desktop(run, __doc__, "rows")

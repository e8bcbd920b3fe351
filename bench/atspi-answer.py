#!/usr/bin/python3
"""How long a screen reader waits for its first answer after a key.

Does what Orca does when the focus moves: on the focus event, it asks the focused object for
its index in its parent (getIndexInParent). For each window (the bench's `--child atspi`
probe, "ours" or "delegate", at a number of items) and each key (End from the first item,
Page Up and Right from the last, Tab into the list from the widget before it with no current
item), the time from the key to that answer, and to the focus event.

Run inside a private X server and session bus, with QT_QPA_PLATFORM=xcb and
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 (the bench does that).
Usage: atspi-answer.py <listbox-items-bench> <timeout s> <reps> <subject>:<items>...
Prints "@<subject>.<items>.<key>.answer_ms=<median>" (and event_ms), or .over_s=<timeout>
when the answer did not come in time, .unmoved=1 when the key moved no focus, .failed=<why>.
The answer includes the focused object's description, and it fails when the reader would not
be told the truth: for an item its place in the whole list, for the list its length, in the
program's words ("item K of N", "N items") or in the reader's own (an index in parent among
as many children as the list has items).
"""

import os
import queue
import re
import statistics
import subprocess
import sys
import threading
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402
import pyatspi  # noqa: E402

KEYS = ("end", "pageup", "right", "tab")
SETTLE_S = 60  # how long a window may take to answer again after a slow key
LISTS = (pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX)


def report(key, value):
    print(f"@{key}={value}", flush=True)


class Window:
    """One probe process and the lines it prints."""

    def __init__(self, bench, subject, items):
        self.process = subprocess.Popen([bench, "--child", "atspi", subject, str(items)], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True, bufsize=1)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(line.rstrip("\n"))
        self.lines.put(None)

    def send(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def close(self):
        try:
            self.send("quit")
            self.process.wait(timeout=10)
        except (OSError, subprocess.TimeoutExpired):
            self.process.kill()
            self.process.wait()


class Client:
    def __init__(self):
        self.context = GLib.MainContext.default()
        self.focused = []  # (monotonic ns, source) of focus events not handled yet
        self.listening = False

    def on_focus(self, event):
        if self.listening and event.detail1 == 1:
            self.focused.append((time.monotonic_ns(), event.source))

    def pump(self, seconds, until=lambda: False):
        """Runs the event loop for up to seconds, or until until() holds."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline and not until():
            if not self.context.iteration(False):
                time.sleep(0.0005)
        return until()

    def wait_line(self, window, prefix, seconds):
        """The first line of window starting with one of the prefixes, pumping events meanwhile."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            try:
                line = window.lines.get_nowait()
            except queue.Empty:
                self.pump(0.002)
                continue
            if line is None:
                return None
            if line.startswith(prefix):
                return line
        return None


def find_application(pid, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except GLib.Error:
                pass
        time.sleep(0.1)
    return None


def settle(client, app, seconds):
    """Waits until the window answers a call (then every event it sent before is here), and
    drops the focus events that came meanwhile."""
    Atspi.set_timeout(int(seconds * 1000), int(seconds * 1000))
    try:
        app.get_child_count()
    except GLib.Error:
        return False
    client.pump(0.05)
    client.focused.clear()
    return True


def answer_focus(source, deadline):
    """What a screen reader asks when the focus moves to source, as Orca 43 does: the source's
    role and states, its index in its parent; and when the source is in a list that offers no
    Selection interface, the list's focused item searched as Orca's focusedChild() does
    (pyatspi.findDescendant: depth first, one call per object, through every item before the
    focused one and the parts of each). Returns the index and the time it was known; raises
    TimeoutError past the deadline."""

    def remaining():
        left = (deadline - time.monotonic_ns()) // 1000000
        if left <= 0:
            raise TimeoutError
        Atspi.set_timeout(int(left), int(left))

    remaining()
    role = source.getRole()
    source.getState()
    index = source.getIndexInParent()
    index_ns = time.monotonic_ns()
    remaining()
    description = source.description
    container = source if role in LISTS else None
    ancestor = source
    for _ in range(3):
        if container is not None:
            break
        remaining()
        ancestor = ancestor.parent
        if ancestor is None:
            break
        if ancestor.getRole() in LISTS:
            container = ancestor
    if container is not None and "Selection" not in pyatspi.listInterfaces(container):
        stack = [(container, 0)]
        while stack:
            node, next_child = stack.pop()
            remaining()
            if next_child >= node.childCount:
                continue
            stack.append((node, next_child + 1))
            remaining()
            child = node.getChildAtIndex(next_child)
            if child is None:
                continue
            remaining()
            if child.getState().contains(pyatspi.STATE_FOCUSED):
                break
            stack.append((child, 0))
    return index, index_ns, description


def wrong_words(source, index, description, place):
    """None when what a reader is told of source, which has the focus, is true of the place the
    window reports (current item, count); else what it is told."""
    current, count = place
    role = source.getRole()
    if role in LISTS:
        if re.search(rf"\b{count} items?\b", description) or source.childCount == count:
            return None
        return f"the list of {count} items is described {description!r} and has {source.childCount} children"
    if role != pyatspi.ROLE_LIST_ITEM:
        return None  # a part of an item: its own name and hint
    if re.search(rf"\bitem {current + 1} of {count}\b", description):
        return None
    parent = source.parent
    siblings = parent.childCount if parent is not None else -1
    if index == current and siblings == count:
        return None
    return (f"item {current + 1} of {count} is described {description!r} and is child {index + 1} of "
            f"{siblings}")


def measure_key(client, window, app, key, timeout):
    """One press of key: (event ms, answer ms), "over", "unmoved", or a failure text."""
    window.send(f"prepare {key}")
    ready = client.wait_line(window, ("@ready=", "@unready="), 120)
    if ready is None or ready.startswith("@unready="):
        return "the window could not be put in the state the key starts from"
    if not settle(client, app, SETTLE_S):
        return "the window did not answer after the key's starting state was set"
    client.listening = True
    window.send(f"key {key}")
    sent = client.wait_line(window, "@sent=", 10)
    if sent is None:
        return "the window did not take the key"
    start = int(sent.split("=", 1)[1])
    deadline = start + int(timeout * 1e9)
    expected = None
    place = None  # (current item, count) after the key, as the window reports them
    result = "over"
    candidates = []  # (event ns, answer ns, index, name, index ns, words) of focus events answered
    while time.monotonic_ns() < deadline:
        try:
            line = window.lines.get_nowait()
            if line is None:
                return "the window ended"
            if line.startswith("@unmoved="):
                result = "unmoved"
                break
            if line.startswith("@place="):
                place = tuple(int(v) for v in line.split("=", 1)[1].split())
            if line.startswith("@focus="):
                expected = line.split("=", 1)[1]
        except queue.Empty:
            pass
        if client.focused:
            event_ns, source = client.focused.pop(0)
            try:
                index, index_ns, description = answer_focus(source, deadline)
            except (GLib.Error, TimeoutError):
                break  # a call timed out: over
            answer_ns = time.monotonic_ns()
            # Which object it was is asked after the answer, untimed.
            Atspi.set_timeout(SETTLE_S * 1000, SETTLE_S * 1000)
            try:
                name = source.name
                parent = source.parent
                at_index = parent.getChildAtIndex(index) if parent is not None and index >= 0 else None
            except GLib.Error:
                name, at_index = "?", None
            if at_index != source:
                result = f"{name!r} says it is child {index} of its parent, which has another object there"
                break
            candidates.append((event_ns, answer_ns, index, name, index_ns, (source, description)))
        if expected is not None and place is not None:
            match = [c for c in candidates if f"{c[2]} {c[3]}" == expected]
            if match:
                event_ns, answer_ns, index_ns = match[0][0], match[0][1], match[0][4]
                source, description = match[0][5]
                try:
                    wrong = wrong_words(source, match[0][2], description, place)
                except GLib.Error as error:
                    wrong = f"the words could not be checked: {error}"
                if wrong:
                    result = f"wrong words: {wrong}"
                    break
                result = ((event_ns - start) / 1e6, (index_ns - start) / 1e6, (answer_ns - start) / 1e6)
                break
            if candidates and any(c[3] == expected.split(" ", 1)[1] for c in candidates):
                result = f"wrong index in parent: got {candidates[-1][2]}, the window says {expected}"
                break
        if not client.focused:
            client.pump(0.001, until=lambda: bool(client.focused))
    client.listening = False
    if result == "over" or result == "unmoved":
        # What came late is not the next key's.
        if not settle(client, app, SETTLE_S):
            return "the window did not answer again within %d s" % SETTLE_S
    return result


def run_window(client, bench, subject, items, timeout, reps):
    name = f"{subject}.{items}"
    window = Window(bench, subject, items)
    try:
        filled = client.wait_line(window, "@filled=", 1800)
        if filled is None:
            report(f"{name}.failed", "the window did not fill")
            return
        app = find_application(window.process.pid)
        if app is None:
            report(f"{name}.failed", "the window is not on the accessibility bus")
            return
        # The window learns of the listener asynchronously: one call makes sure it has.
        settle(client, app, SETTLE_S)
        client.pump(0.3)
        for key in KEYS:
            events, indexes, answers = [], [], []
            outcome = None
            for _ in range(reps):
                result = measure_key(client, window, app, key, timeout)
                if isinstance(result, tuple):
                    events.append(result[0])
                    indexes.append(result[1])
                    answers.append(result[2])
                    continue
                outcome = result
                break
            if outcome == "over":
                report(f"{name}.{key}.over_s", timeout)
            elif outcome == "unmoved":
                report(f"{name}.{key}.unmoved", 1)
            elif outcome is not None:
                report(f"{name}.{key}.failed", outcome)
                if "did not answer" in outcome or "ended" in outcome:
                    return
            if answers and outcome is None:
                report(f"{name}.{key}.event_ms", f"{statistics.median(events):.1f}")
                report(f"{name}.{key}.index_ms", f"{statistics.median(indexes):.1f}")
                report(f"{name}.{key}.answer_ms", f"{statistics.median(answers):.1f}")
            print(f"  {name} {key}: " + (f"answers {', '.join(f'{a:.0f}' for a in answers)} ms" if answers else "")
                  + (f" {outcome}" if outcome else ""), file=sys.stderr, flush=True)
    finally:
        window.close()


def main():
    bench, timeout, reps = sys.argv[1], float(sys.argv[2]), int(sys.argv[3])
    client = Client()
    pyatspi.Registry.registerEventListener(client.on_focus, "object:state-changed:focused")
    for given in sys.argv[4:]:
        subject, items = given.split(":")
        run_window(client, bench, subject, int(items), timeout, reps)
    pyatspi.Registry.deregisterEventListener(client.on_focus, "object:state-changed:focused")
    return 0


if __name__ == "__main__":
    sys.exit(main())

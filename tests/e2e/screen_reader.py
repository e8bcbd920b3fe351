#!/usr/bin/python3
"""The real program with the real screen reader: Debian's Orca reads the window while the keyboard
alone (xdotool key) goes from start-up to each report box and back; then, on a new start, 1 000
fast presses of Space fill the list to 20 items, then to 2 000, and End, Right and Page Up go far
in it. What Orca says is taken from its debug file (its SPEECH OUTPUT lines) and checked at
every step; a count of items must be said once after each change or burst of changes, and no
other count; at 9, 20 and 2 000 items, entering the list must tell its length, and moves and
where-am-I the place of the current item in it, also after adds and removals (at 9 in Orca's
own words).

Usage: screen_reader.py <program> <artifact dir> [--explore KEY...]
       (CTest's e2e.screen-reader; on a desktop of its own with a window manager,
       tests/e2e/harness.py)
With --explore, the keys are pressed one by one and what Orca says after each is printed,
nothing is checked.
"""

import os
import pty
import re
import subprocess
import threading
import time
import tty

import harness
from harness import Failure

TIMEOUT = 30  # seconds Orca and the program may take for any one step on a busy machine
QUIET = 1.5  # seconds without new speech after which a step has said all it will say
LONG_LIST = 2000  # items of the run on a long list, filled by fast presses of Space
# Seconds a step on the long list may take, a fill by fast presses included, on a busy machine
# (a key is heard after about 0.2 s).
LONG_TIMEOUT = 90
COUNT = r"ListBox Item\(s\): (\d+)"


class Speech:
    """What Orca has said so far, read from its debug file as it grows."""

    # The text, then the voice's name when it is not the default one, then the voice settings.
    LINE = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: voice=\S+)?\s*(?:\{.*\})?\s*$")

    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.partial = ""
        self.said = []
        self.mark = 0

    def read(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as log:
                log.seek(self.offset)
                chunk = log.read()
                self.offset = log.tell()
        except FileNotFoundError:
            return
        lines = (self.partial + chunk).split("\n")
        self.partial = lines.pop()
        for line in lines:
            found = self.LINE.search(line)
            if found:
                self.said.append(found.group(1))

    def since_mark(self):
        self.read()
        return self.said[self.mark:]

    def set_mark(self):
        self.read()
        self.mark = len(self.said)

    def wait_for(self, what, patterns, timeout=TIMEOUT):
        """Waits until the utterances since the mark, joined by " | ", match the patterns
        (regular expressions) one after the other, in this order."""
        deadline = time.monotonic() + timeout
        while True:
            heard = " | ".join(self.since_mark())
            at = 0
            for pattern in patterns:
                found = re.compile(pattern).search(heard, at)
                if not found:
                    break
                at = found.end()
            else:
                return heard
            if time.monotonic() > deadline:
                raise Failure(f"Orca did not say {what} ({' then '.join(patterns)}); it said {self.since_mark()}")
            time.sleep(0.1)

    def settle(self, timeout=TIMEOUT, quiet=QUIET):
        """Waits until Orca has been quiet for a while; returns what it said since the mark."""
        deadline = time.monotonic() + timeout
        count, quiet_since = -1, time.monotonic()
        while time.monotonic() < deadline:
            now = len(self.since_mark())
            if now != count:
                count, quiet_since = now, time.monotonic()
            elif time.monotonic() - quiet_since >= quiet:
                break
            time.sleep(0.1)
        return self.since_mark()


def copy_lines(source, path):
    with open(path, "wb", buffering=0) as out:
        while True:
            try:
                chunk = os.read(source, 65536)
            except OSError:  # the other end closed: Orca is gone
                break
            if not chunk:
                break
            out.write(chunk.replace(b"\r\n", b"\n"))
    os.close(source)


def other_orcas():
    found = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"], capture_output=True, text=True)
    return found.stdout.split()


def key(*names):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *names], check=True, timeout=30)


class Session:
    def __init__(self, program, artifacts, work):
        self.artifacts = artifacts
        self.debug_file = os.path.join(artifacts, "orca-debug.out")
        self.speech = Speech(self.debug_file)
        if os.path.exists(self.debug_file):
            os.remove(self.debug_file)  # a file of an earlier run would look like this one's
        prefs = os.path.join(work, "orca-prefs")
        os.makedirs(prefs)
        self.program_log = open(os.path.join(artifacts, "screen-reader-program.log"), "w")
        # Speech is off: Orca still writes every utterance to its debug file, and starts no
        # speech server that would outlive the run.
        # Orca writes its debug file through a block buffer that it never flushes, so the last
        # lines of a step would come only with the next one; a terminal as the file makes its
        # writes go out line by line. A thread copies them into the debug file as they come.
        master, slave = pty.openpty()
        tty.setraw(slave)
        self.copier = threading.Thread(target=copy_lines, args=(master, self.debug_file), daemon=True)
        self.copier.start()
        self.orca = harness.Process(["orca", "--user-prefs", prefs, "--disable", "speech",
                                     "--debug-file", f"/dev/fd/{slave}"],
                                    os.path.join(artifacts, "orca.log"), pass_fds=[slave])
        os.close(slave)
        self.program = None
        self.program_path = program

    def start_program(self):
        self.speech.set_mark()
        self.program = harness.Program(self.program_path, self.program_log)

    def stop_program(self):
        if self.program is not None:
            self.program.stop()
            self.program = None

    def orca_ready(self):
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            if self.orca.poll() is not None:
                raise Failure(f"Orca ended with {self.orca.returncode}; see orca.log")
            try:
                with open(self.debug_file, encoding="utf-8", errors="replace") as log:
                    if "ORCA: Startup complete" in log.read():
                        return
            except FileNotFoundError:
                pass
            time.sleep(0.1)
        raise Failure("Orca did not come up")

    def close(self):
        self.stop_program()
        self.orca.stop()
        self.program_log.close()


def step(session, what, keys, expected, timeout=TIMEOUT):
    """Presses keys, then waits for each expected utterance (regular expressions) in turn and
    prints everything Orca said for the step."""
    session.speech.set_mark()
    started = time.monotonic()
    if keys:
        key(*keys)
    session.speech.wait_for(what, expected, timeout)
    heard = time.monotonic() - started
    said = session.speech.settle(timeout)
    print(f"ok: {what} [{' '.join(keys) if keys else 'start'}] -> {said} (heard after {heard:.1f} s)")
    return said


def check_counts(said, expected, what):
    """The count line was announced once in what Orca said, with the expected count, and no
    other count was said: a burst of changes is one announcement, of its end."""
    counts = [s for s in said if re.search(COUNT, s)]
    if len(counts) != 1 or re.search(COUNT, counts[0]).group(1) != str(expected):
        raise Failure(f"{what}: the count {expected} was to be said once and no other count, "
                      f"but the counts said were {counts}")


def check_never(said, pattern, what):
    if any(re.search(pattern, s) for s in said):
        raise Failure(f"{what}: Orca said /{pattern}/ in {said}")


def run_checks(session):
    session.start_program()
    step(session, "start-up: the window, then the focused empty list by its caption", [],
         [r"Form2", r"My ListBox items.*list"])
    # Two Adds through the keyboard: Tab to the button, Space twice.
    step(session, "Tab to Btn_Add_Items", ["Tab"], [r"Btn_Add_Items.*button"])
    said = step(session, "Space adds two items; the new count is said", ["space"], [r"ListBox Item\(s\): 2"])
    check_counts(said, 2, "one Space")
    said = step(session, "Space again: four", ["space"], [r"ListBox Item\(s\): 4"])
    check_counts(said, 4, "Space again")
    # Back into the list: it has no current item yet; Down makes the first one current.
    step(session, "Shift+Tab back to the list", ["shift+Tab"], [r"My ListBox items"])
    step(session, "Down: the first item, with its place", ["Down"], [r"^MyLBitem1"])
    step(session, "Down: the second item", ["Down"], [r"^MyLBitem2"])
    # The parts of the current item, in the order they are on screen.
    step(session, "Right: the diskette, with its hint", ["Right"],
         [r"Diskette image", r"Please, click me im a image"])
    subprocess.run(["import", "-window", "root", os.path.join(session.artifacts, "screen-reader-diskette.png")],
                   timeout=30)
    said = step(session, "Space on the diskette: its report box", ["space"],
                [r"Hello World\.\.\. TImage -> Img_3"])
    step(session, "Return closes the box; back on the diskette", ["Return"], [r"Diskette"])
    step(session, "Tab: Click me!, with its hint", ["Tab"], [r"Click me! push button", r"Please, click me im a label"])
    step(session, "Return on Click me!: its report box", ["Return"], [r"Hello World\.\.\. TLabel -> Lb_2"])
    step(session, "Escape closes the box; back on Click me!", ["Escape"], [r"Click me!"])
    step(session, "Right: the folder", ["Right"], [r"Folder image", r"Please, click me im a image"])
    step(session, "Space on the folder: its report box", ["space"], [r"Hello World\.\.\. TImage -> Img_4"])
    step(session, "Space closes the box", ["space"], [r"Folder"])
    step(session, "Left twice and again: back on the item", ["Left", "Left", "Left"], [r"MyLBitem2"])
    # Tab walks the parts too, and past the last one leaves the list; coming back names the
    # current item.
    step(session, "Tab, Tab, Tab: diskette, Click me!, folder", ["Tab", "Tab", "Tab"], [r"Folder image"])
    step(session, "Tab leaves the list for Btn_Add_Items", ["Tab"], [r"Btn_Add_Items push button"])
    step(session, "Shift+Tab: back in the list, on its current item", ["shift+Tab"],
         [r"My ListBox items", r"MyLBitem2"])
    step(session, "Tab four times: through the parts to the first button", ["Tab", "Tab", "Tab", "Tab"],
         [r"Btn_Add_Items push button"])
    step(session, "Tab to Btn_Remove_Item", ["Tab"], [r"Btn_Remove_Item push button"])
    said = step(session, "Space removes the selected item; the new count is said", ["space"], [r"ListBox Item\(s\): 3"])
    check_counts(said, 3, "removal")
    step(session, "Space with nothing selected: the request to select", ["space"], [r"Please, select a item"])
    step(session, "Return closes it; back on Btn_Remove_Item", ["Return"], [r"Btn_Remove_Item push button"])
    # A short list: every item is shown to Orca, whose own count and places are then right.
    step(session, "Shift+Tab to Btn_Add_Items", ["shift+Tab"], [r"Btn_Add_Items push button"])
    add_by_presses(session, 3, 9)
    said = step(session, "Shift+Tab into the list of 9: no current item", ["shift+Tab"],
                [r"My ListBox items", r"List with \d+ items"])
    check_words(said, "entering the short list", 9, own=True)
    said = step(session, "End: the last item", ["End"], [r"(^| \| )MyLBitem10\."])
    check_words(said, "End in the short list", 9, 9)
    said = step(session, "where-am-I on the last item", ["KP_Enter"], [r"MyLBitem10\b", r"of \d+"])
    check_words(said, "where-am-I in the short list", 9, 9, own=True)


def check_words(said, what, count, place=None, own=False):
    """What Orca said tells the true length of the list (place None) or the true place of the
    current item in it: in the program's words ("N items", "item K of N") or in Orca's own
    ("List with N items", "K of N"). With own, Orca's own words say it, and none of them
    counts another length."""
    heard = " | ".join(said)
    if own:
        lengths = [int(n) for n in re.findall(r"List with (\d+) items", heard)]
        places = [(int(k), int(n)) for k, n in re.findall(r"(?:^| \| )(\d+) of (\d+)\.", heard)]
        right = count in lengths if place is None else (place, count) in places
        if not right or any(n != count for n in lengths + [n for _, n in places]):
            raise Failure(f"{what}: Orca's own words were to count {count} items; Orca said {said}")
    if place is None:
        pattern = rf"List with {count} items|(^| \| ){count} items\b"
    else:
        pattern = rf"(^| \| )(item )?{place} of {count}\b"
    if not re.search(pattern, heard):
        truth = f"{count} items" if place is None else f"item {place} of {count}"
        raise Failure(f"{what}: the list's true {'length' if place is None else 'place'} ({truth}) "
                      f"was not said; Orca said {said}")


def add_by_presses(session, presses, expected):
    """Presses Space on Btn_Add_Items presses times, fast: the final count, expected, is said once."""
    session.speech.set_mark()
    started = time.monotonic()
    subprocess.run(["xdotool", "key", "--delay", "10"] + ["space"] * presses, check=True, timeout=LONG_TIMEOUT)
    typed = time.monotonic() - started
    session.speech.wait_for(f"the count of {expected} items", [rf"ListBox Item\(s\): {expected}\b"], LONG_TIMEOUT)
    heard = time.monotonic() - started
    # Quiet for longer than a burst's spacing: a count said again would come in that time.
    said = session.speech.settle(LONG_TIMEOUT, quiet=5)
    check_counts(said, expected, f"{presses} presses of Space")
    print(f"ok: {presses} presses of Space in {typed:.1f} s; the count {expected} said once, "
          f"{heard:.1f} s after the first press")


def check_size(session, count, first, last):
    """From Btn_Add_Items, with no current item: entering the list, Down (to the item named
    first), End (to the one named last) and where-am-I say how long the list is and where the
    keyboard is in it."""
    said = step(session, f"Shift+Tab into the list of {count}: no current item yet", ["shift+Tab"],
                [r"My ListBox items", r"List with \d+ items"], LONG_TIMEOUT)
    check_words(said, "entering the list", count)
    # Orca counts the list items among the list's children: at this length the rows built (a
    # screenful and those near it), not the whole list.
    rows = [int(m.group(1)) for m in (re.search(r"List with (\d+) items", s) for s in said) if m]
    if not rows or rows[-1] >= max(count // 10, 10):
        raise Failure(f"Shift+Tab into the list said {said}: the list exposes more than the rows near the view")
    # An utterance is one of those joined by " | ".
    said = step(session, "Down: the first item", ["Down"], [rf"(^| \| ){first}\."], LONG_TIMEOUT)
    check_words(said, "Down", count, 1)
    said = step(session, "End: the last item", ["End"], [rf"(^| \| ){last}\."], LONG_TIMEOUT)
    check_words(said, "End", count, count)
    said = step(session, "where-am-I on the last item", ["KP_Enter"], [rf"{last}\b", r"of \d+"],
                LONG_TIMEOUT)
    check_words(said, "where-am-I", count, count)


def run_long_list(session):
    """A new start of the program, filled by fast presses of Space while Orca listens, to 20 items,
    then to LONG_LIST: each final count is said once, and at each length entering the list,
    the keys that move in it and where-am-I tell its length and the place in it; the numbers
    stay right over an add and removals made away from the list."""
    session.stop_program()
    session.start_program()
    # Orca may not name a window again that has the title of the one it was in last.
    step(session, "a new start: the empty list", [], [r"My ListBox items.*list"])
    step(session, "Tab to Btn_Add_Items", ["Tab"], [r"Btn_Add_Items.*button"])
    add_by_presses(session, 10, 20)
    check_size(session, 20, "MyLBitem1", "MyLBitem20")
    said = step(session, "Up", ["Up"], [r"(^| \| )MyLBitem19\."])
    check_words(said, "Up", 20, 19)
    # An add while the keyboard is away: back on the item, its place counts the new items.
    step(session, "Tab four times: past the parts to Btn_Add_Items", ["Tab", "Tab", "Tab", "Tab"],
         [r"Btn_Add_Items push button"])
    said = step(session, "Space adds two items", ["space"], [r"ListBox Item\(s\): 22"])
    check_counts(said, 22, "an add")
    said = step(session, "Shift+Tab: back on the current item", ["shift+Tab"], [r"MyLBitem19\."])
    check_words(said, "back on the item after an add", 22, 19)
    # Two removals: the current item's, then the first item's; the list is 20 long again, with
    # no current item, and says so.
    step(session, "Tab five times: to Btn_Remove_Item", ["Tab"] * 5, [r"Btn_Remove_Item push button"])
    said = step(session, "Space removes the current item", ["space"], [r"ListBox Item\(s\): 21"])
    check_counts(said, 21, "a removal")
    said = step(session, "Shift+Tab twice: into the list, no current item", ["shift+Tab", "shift+Tab"],
                [r"My ListBox items"])
    check_words(said, "entering the list after a removal", 21)
    said = step(session, "Down: the first item", ["Down"], [r"(^| \| )MyLBitem1\."])
    check_words(said, "Down after a removal", 21, 1)
    step(session, "Tab five times: to Btn_Remove_Item", ["Tab"] * 5, [r"Btn_Remove_Item push button"])
    said = step(session, "Space removes the first item", ["space"], [r"ListBox Item\(s\): 20"])
    check_counts(said, 20, "a removal")
    step(session, "Shift+Tab to Btn_Add_Items", ["shift+Tab"], [r"Btn_Add_Items push button"])

    # Items are named by a serial that removals do not give back: the 22 made so far lack the
    # first and the nineteenth, so the item named MyLBitem<K + 2> is at K from the twentieth on.
    add_by_presses(session, (LONG_LIST - 20) // 2, LONG_LIST)
    check_size(session, LONG_LIST, "MyLBitem2", f"MyLBitem{LONG_LIST + 2}")
    step(session, "Right: its diskette, with its hint", ["Right"],
         [r"Diskette image", r"Please, click me im a image"], LONG_TIMEOUT)
    # A page up from the last item: the items are 100 px high, so a few items up.
    said = step(session, "Page Up: an item a page above", ["Prior"], [r"(^| \| )MyLBitem\d+\."], LONG_TIMEOUT)
    items = [int(m.group(1)) - 2 for m in (re.search(r"^MyLBitem(\d+)\.?$", s) for s in said) if m]
    if not items or not LONG_LIST - 10 <= items[-1] < LONG_LIST:
        raise Failure(f"Page Up from the last item said {said}: no item a page above it")
    check_words(said, "Page Up", LONG_LIST, items[-1])


def explore(session, keys):
    session.start_program()
    print("start:", session.speech.settle())
    for name in keys:
        session.speech.set_mark()
        key(*name.split(","))
        print(f"{name}:", session.speech.settle())


def run(program, artifacts, *explore_keys):
    exploring = explore_keys[:1] == ("--explore",)
    others = other_orcas()
    if others:
        # Orca refuses to start beside another, and replacing it would end the user's reader.
        raise harness.Skip(f"another Orca of this user runs (pid {', '.join(others)}); not starting a second")
    with harness.Desktop(artifacts, "screen-reader", window_manager=True) as desktop:
        session = Session(program, artifacts, desktop.work)
        try:
            session.orca_ready()
            if exploring:
                explore(session, explore_keys[1:])
            else:
                run_checks(session)
                run_long_list(session)
        except Failure:
            desktop.screenshot(os.path.join(artifacts, "screen-reader-failure.png"))
            raise
        finally:
            session.close()


if __name__ == "__main__":
    harness.main(run, __doc__, max_args=None)

#!/usr/bin/python3
"""The real program on a real Wayland compositor (Qt's wayland platform), as its users meet it:
a screen-reader user through AT-SPI, a pointer user through the compositor's pointer (xdotool
on the X server the compositor's X11 backend runs on), and the compositor itself, whose view
of the windows gives where they are on screen and whose close ends the program.

- start: the window shows its start texts, as a Wayland window of the compositor's;
- remove with nothing selected: the message box, whose title is whole in its title bar;
- add: two items; hover over a part: its animation runs (screenshots);
- a real pointer click on a part: its report box, with its title whole;
- remove the selected item;
- the window's close, with no box and with a box open: exit code 0.

Under sway the compositor draws the title bars and closes windows (`swaymsg kill`), a window
that a modal box blocks too. Under weston, which draws none, Qt does: a box's title must be
whole in it, and the window's close is its close button, which takes no click while a box
blocks the window; the test checks that such a click is dropped, then closes after the box.

The compositor runs on its X11 backend inside a private X server (tests/e2e/harness.py), where
xdotool moves and clicks the pointer and import takes the screenshots; where it cannot run at
all, the test is skipped.

Usage: wayland.py <program> <artifact dir> sway|weston   (CTest's e2e.wayland.*)
"""

import glob
import json
import os
import re
import shutil
import subprocess
import sys
import time

import pyatspi

import harness
from harness import Failure, run_tool

TIMEOUT = harness.TIMEOUT

# Qt's own title bar (bradient), as it is drawn under weston: frame margins, and the title's
# clip, which ends 5 px left of the three buttons at the right.
TITLE_BAR = 30
TITLE_CLIP_FROM_RIGHT = 8 + 3 * 18 + 2 * 5 + 5
CLOSE_BUTTON_FROM_RIGHT = 8 + 18 // 2


STARTED = time.monotonic()


def say(line):
    print(f"[{time.monotonic() - STARTED:5.1f} s] {line}", flush=True)


def screen_size():
    info = run_tool(["xwininfo", "-root"])
    return tuple(int(re.search(rf"^\s*{key}:\s*(\d+)", info, re.MULTILINE).group(1)) for key in ("Width", "Height"))


def output_origin():
    """Where the compositor's output window lies on the X screen (the X11 backend's window)."""
    tree = run_tool(["xwininfo", "-root", "-children"])
    found = re.findall(r"^\s+0x[0-9a-f]+ .*?\s(\d+)x(\d+)\+(-?\d+)\+(-?\d+)", tree, re.MULTILINE)
    if len(found) != 1:
        raise Failure(f"expected one output window on the X screen, found {len(found)}:\n{tree}")
    return int(found[0][2]), int(found[0][3])


class Window:
    """A toplevel as the compositor places it: its content (the Qt window) and its whole
    surface (with a title bar drawn by the client, if any), in X screen coordinates."""

    def __init__(self, title, content, surface):
        self.title, self.content, self.surface = title, content, surface

    def __repr__(self):
        return f"{self.title!r} content {self.content} surface {self.surface}"


class Sway:
    name = "sway"
    client_side_titles = False
    closes_blocked_windows = True  # its close reaches a window that a modal box blocks

    def windows(self):
        ox, oy = output_origin()
        tree = json.loads(run_tool(["swaymsg", "-t", "get_tree", "-r"]))
        found = []

        def walk(node):
            if node.get("pid") and node.get("shell") == "xdg_shell":
                rect, inner = node["rect"], node["window_rect"]
                content = (ox + rect["x"] + inner["x"], oy + rect["y"] + inner["y"], inner["width"], inner["height"])
                found.append(Window(node.get("name"), content, content))
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)

        walk(tree)
        return found

    def close(self, title, window):
        run_tool(["swaymsg", f'[title="^{title}$"] kill'])
        return f"swaymsg kill of {title}"


class Weston:
    name = "weston"
    client_side_titles = True
    closes_blocked_windows = False

    def __init__(self):
        # weston's X11 backend moves its pointer by the X pointer's steps, not to its place,
        # and stops it at the screen's edges; it starts wherever. Driven into the far corner
        # and back to (0, 0), it is where the X pointer is from then on.
        run_tool(["xdotool", "mousemove", "4000", "4000"])
        move_pointer(0, 0)

    def windows(self):
        ox, oy = output_origin()
        scene = run_tool(["timeout", "10", "weston-debug", "scene-graph"])
        found = []
        pattern = re.compile(r"top-level window '(.*)' of listbox-items.*\n\s+position: \((-?\d+), (-?\d+)\) -> "
                             r"\((-?\d+), (-?\d+)\)")
        for title, x1, y1, x2, y2 in pattern.findall(scene):
            x1, y1, x2, y2 = int(x1), int(y1), int(x2), int(y2)
            found.append(Window(title, None, (ox + x1, oy + y1, x2 - x1, y2 - y1)))
        return found

    def close(self, title, window):
        # weston has no close of its own for a window: the close button is in the title bar Qt
        # draws, and a click there asks the window to close as a compositor's close does.
        x, y, w, _ = window.surface
        click(x + w - CLOSE_BUTTON_FROM_RIGHT, y + TITLE_BAR // 2)
        return f"a click on the close button of {title}'s title bar"


def move_pointer(x, y):
    # xdotool's --sync waits for a motion, and there is none to a place the pointer is at.
    where = run_tool(["xdotool", "getmouselocation", "--shell"])
    if f"X={x}\nY={y}\n" not in where:
        run_tool(["xdotool", "mousemove", "--sync", str(x), str(y)])


def click(x, y):
    move_pointer(x, y)
    run_tool(["xdotool", "click", "1"])


def screenshot(artifacts, name):
    path = os.path.join(artifacts, f"wayland-{name}.png")
    subprocess.run(["import", "-window", "root", path], check=True, timeout=30)
    return path


def gray_pixels(path, box):
    """The 8-bit grey values of a rectangle of a screenshot, row by row."""
    x, y, w, h = box
    raw = subprocess.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-colorspace", "Gray",
                          "-depth", "8", "gray:-"], capture_output=True, timeout=30, check=True).stdout
    if len(raw) != w * h:
        raise Failure(f"cropping {box} of {path} gave {len(raw)} pixels")
    return [raw[row * w:(row + 1) * w] for row in range(h)]


class Session:
    def __init__(self, program, artifacts, compositor):
        self.program, self.artifacts, self.compositor = program, artifacts, compositor
        self.process = None
        self.app = self.window = None
        self.title_inks = {}
        self.box_widths = {}

    # The program, and what the reader and the compositor see of it.

    def start(self, log_name):
        self.process = harness.Program(
            self.program, os.path.join(self.artifacts, f"wayland-{self.compositor.name}-{log_name}.log"))
        self.app = self.process.application()
        self.window = self.process.window("Form2")
        self.on_screen("Form2")

    def wait_for_exit(self):
        """The program's exit code, the bus's messages delivered meanwhile as every other wait
        of the test delivers them."""
        code = self.process.wait(TIMEOUT, pumping=True)
        if code is None:
            raise subprocess.TimeoutExpired(self.program, TIMEOUT)
        return code

    def stop(self):
        if self.process is not None:
            self.process.stop()
            self.process = None

    def on_screen(self, title):
        """The compositor's window of that title, once it has one (which makes it a Wayland
        client's: neither compositor runs an X server for X clients here)."""
        def probe():
            found = [w for w in self.compositor.windows() if w.title == title]
            return found[0] if len(found) == 1 else None
        return harness.wait_for(f"the compositor's window {title!r}", probe)

    def content_origin(self, title, accessible_window):
        """Screen position of the Qt window's (0, 0). A Wayland client knows nothing of where it
        is, so the reader's extents are relative to the window; the compositor knows."""
        placed = self.on_screen(title)
        if placed.content is not None:
            return placed.content[:2]
        # Qt's title bar and frame are part of the surface: the frame is as wide at the left as
        # at the right and bottom.
        _, _, width, height = accessible_window.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        x, y, surface_width, surface_height = placed.surface
        side = (surface_width - width) // 2
        return x + side, y + surface_height - height - side

    def on_screen_extents(self, accessible):
        x, y, w, h = accessible.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        ox, oy = self.content_origin("Form2", self.window)
        return ox + x, oy + y, w, h

    def label(self, text):
        return harness.find(self.window, pyatspi.ROLE_LABEL, text)

    def button(self, name):
        return harness.find(self.window, pyatspi.ROLE_PUSH_BUTTON, name)

    # The message box.

    def read_box(self, expected, name):
        box = harness.read_box(self.app, expected)
        placed = self.on_screen("listbox-items")
        if self.compositor.client_side_titles:
            self.check_title_whole(name)
        else:
            screenshot(self.artifacts, f"{self.compositor.name}-{name}")
        self.box_widths[name] = placed.surface[2]
        say(f'ok: message "{expected}" read, its title "{placed.title}" {placed}')
        return box

    def dismiss_box(self, box):
        harness.dismiss_box(self.app, box)
        harness.wait_for("the compositor's box to go", lambda: not [
            w for w in self.compositor.windows() if w.title == "listbox-items"])

    def check_title_whole(self, name):
        """The title's ink in the title bar Qt draws: it must end short of where the bar clips
        it (a cut title has ink up to the clip), and be as wide in every box (all boxes have the
        same title)."""
        # weston draws the pointer into the picture: out of the way, into the corner farthest
        # from the box.
        x, y, w, h = self.on_screen("listbox-items").surface
        width, height = screen_size()
        move_pointer(0 if x + w / 2 > width / 2 else width - 1, 0 if y + h / 2 > height / 2 else height - 1)
        previous = []

        def title_ink():
            """The box's surface and its title's ink, once two screenshots in a row agree on
            them (the box may show first as an inactive window, its title lighter)."""
            x, y, w, _ = self.on_screen("listbox-items").surface
            clip = w - TITLE_CLIP_FROM_RIGHT  # the last column the title may cover
            shot = screenshot(self.artifacts, f"{self.compositor.name}-{name}")
            rows = gray_pixels(shot, (x, y + 3, w, TITLE_BAR - 6))
            values = b"".join(rows)
            if max(set(values), key=values.count) < 192:
                return None  # not the light bar (yet): the output may still show what was there
            # Dark ink (an active window's title) right of the window icon (3 + 5 + 22 + 5 px)
            # and left of the clip.
            ink = [c for c in range(35, clip + 1) if any(row[c] < 96 for row in rows)]
            found = (shot, w, clip, ink[0], ink[-1]) if ink else None
            stable = found is not None and previous and previous[-1] is not None and previous[-1][1:] == found[1:]
            previous.append(found)
            return found if stable else None

        shot, w, clip, left, right = harness.wait_for(f"the title bar of the box ({name}) drawn, active", title_ink)
        say(f"   title ink at {left}..{right} of a title bar {w} wide that clips it after {clip}")
        if right >= clip - 1:
            raise Failure(f"the box's title is cut: its ink reaches the clip at {clip} ({name}, {shot})")
        self.title_inks[name] = right - left + 1

    # The steps.

    def check_start(self):
        harness.wait_for('"ListBox Item(s): 0"', lambda: self.label("ListBox Item(s): 0"))
        harness.wait_for('"nothing selected"', lambda: self.label("nothing selected"))
        self.the_list = harness.find(self.window, pyatspi.ROLE_LIST, "My ListBox items")
        if self.the_list is None or self.the_list.childCount != 0:
            raise Failure("the list is missing or not empty at start")
        say(f"ok: start texts, on the compositor as {self.on_screen('Form2')}")
        screenshot(self.artifacts, f"{self.compositor.name}-start")

    def check_remove_without_selection(self):
        harness.press(self.button("Btn_Remove_Item"))
        self.dismiss_box(self.read_box("Please, select a item", "select-box"))

    def check_add(self):
        harness.press(self.button("Btn_Add_Items"))
        harness.wait_for('"ListBox Item(s): 2"', lambda: self.label("ListBox Item(s): 2"))
        harness.wait_for("two items", lambda: self.the_list.childCount == 2)
        self.items = harness.children(self.the_list)
        if [i.name for i in self.items] != ["MyLBitem1", "MyLBitem2"]:
            raise Failure(f"items are {[i.name for i in self.items]}")
        say("ok: two items added")

    def check_hover(self):
        """The diskette swings while the pointer is over it: a screenshot of it at rest and a
        few while hovered, compared above and left of the pointer (its shape is drawn right and
        below of its hot spot, where a compositor draws it into the picture)."""
        diskette = harness.find(self.items[0], pyatspi.ROLE_IMAGE, "Diskette")
        x, y, w, h = self.on_screen_extents(diskette)
        area = (x, y, w - 3, h - 3)
        move_pointer(x + w + 40, y + h + 40)  # off the part (the blank between diskette and label)
        time.sleep(0.5)
        rest = gray_pixels(screenshot(self.artifacts, f"{self.compositor.name}-rest"), area)
        move_pointer(x + w - 2, y + h - 2)
        changed = []
        for n in range(6):
            time.sleep(0.15)
            shot = screenshot(self.artifacts, f"{self.compositor.name}-hover-{n}")
            pixels = gray_pixels(shot, area)
            changed.append(sum(a != b for ra, rb in zip(rest, pixels) for a, b in zip(ra, rb)))
        say(f"   diskette pixels changed while hovered, {len(changed)} shots 0.15 s apart: {changed}")
        if max(changed) < (w * h) // 10:
            raise Failure(f"the diskette does not move while the pointer is over it (changed pixels {changed})")
        move_pointer(x + w + 40, y + h + 40)
        say("ok: the hovered diskette swings")

    def check_part_click(self):
        click_me = harness.find(self.items[0], pyatspi.ROLE_PUSH_BUTTON, "Click me!")
        x, y, w, h = self.on_screen_extents(click_me)
        click(x + w // 2, y + h // 2)
        box = self.read_box("Hello World... TLabel -> Lb_1", "report-box")
        move_pointer(*self.off_window_point())
        self.dismiss_box(box)
        if self.label("nothing selected") is None:
            raise Failure("a click on a part changed the selection")
        say("ok: a real pointer click on a part reported it")

    def off_window_point(self):
        # A point of the window's status area away from every part: the count line's end.
        x, y, w, h = self.on_screen_extents(self.label("nothing selected"))
        return x + w + 20, y + h // 2

    def check_box_widths(self):
        """Where Qt draws the title bars, every box's title is alike wide (whole); where the
        compositor draws them, each box is as wide as its text, the short message narrower."""
        if self.compositor.client_side_titles:
            if len(set(self.title_inks.values())) != 1:
                raise Failure(f"the boxes' titles are not alike wide: {self.title_inks} (one is cut)")
        elif not self.box_widths["select-box"] < self.box_widths["report-box"]:
            raise Failure(f"under the compositor's title bars the boxes are not sized to their texts: "
                          f"{self.box_widths}")

    def check_remove(self):
        harness.press(self.items[1])
        harness.wait_for('"It was clicked some ListBox Item... 1"',
                     lambda: self.label("It was clicked some ListBox Item... 1"))
        harness.press(self.button("Btn_Remove_Item"))
        harness.wait_for('"ListBox Item(s): 1"', lambda: self.label("ListBox Item(s): 1"))
        harness.wait_for("one item", lambda: self.the_list.childCount == 1)
        say("ok: the selected item removed")

    def check_close_ignored_while_blocked(self, box):
        """Qt's own title bar takes no input on a window that a modal box blocks, its close
        button included (as other desktops grey out the parent of a modal dialog): the click
        must neither end the program nor lose the box, nor be kept for later."""
        how = self.compositor.close("Form2", self.on_screen("Form2"))
        time.sleep(1)
        if self.process.poll() is not None:
            raise Failure(f"{how} during a message box ended the program (exit code {self.process.returncode})")
        if harness.open_box(self.app) is None:
            raise Failure(f"{how} during a message box closed the box")
        screenshot(self.artifacts, f"{self.compositor.name}-close-during-box")
        self.dismiss_box(box)
        time.sleep(1)
        if self.process.poll() is not None:
            raise Failure(f"{how} during a message box ended the program once the box was dismissed")
        say(f"ok: {how} during a message box was not taken (the window is blocked), nor kept for later")

    def close_and_expect_exit_zero(self, what):
        how = self.compositor.close("Form2", self.on_screen("Form2"))
        try:
            code = self.wait_for_exit()
        except subprocess.TimeoutExpired:
            if shutil.which("gdb"):  # where it hangs, for whoever reads the failure
                with open(os.path.join(self.artifacts, f"wayland-{self.compositor.name}-hang.txt"), "w") as out:
                    subprocess.run(["gdb", "-p", str(self.process.pid), "-batch", "-ex", "thread apply all bt"],
                                   stdout=out, stderr=subprocess.STDOUT, timeout=60)
            raise Failure(f"the program did not end after {how} ({what})")
        if code != 0:
            raise Failure(f"exit code {code} after {how} ({what})")
        say(f"ok: {how} ({what}) ended the program with exit code 0")


def run(program, artifacts, compositor):
    session = Session(program, artifacts, compositor)
    try:
        session.start("main")
        session.check_start()
        session.check_remove_without_selection()
        session.check_add()
        session.check_hover()
        session.check_part_click()
        session.check_box_widths()
        session.check_remove()
        screenshot(artifacts, f"{compositor.name}-one-item")
        session.close_and_expect_exit_zero("no box open")
        session.stop()

        session.start("close-during-box")
        harness.press(session.button("Btn_Remove_Item"))
        box = harness.wait_for("the message box", lambda: harness.open_box(session.app))
        session.on_screen("listbox-items")
        if compositor.closes_blocked_windows:
            session.close_and_expect_exit_zero("a message box open")
        else:
            session.check_close_ignored_while_blocked(box)
            session.close_and_expect_exit_zero("after the box was dismissed")
    except Exception:
        try:
            screenshot(artifacts, f"{compositor.name}-failure")
            print("compositor's windows at the failure:", compositor.windows())
        except Exception as error:
            print("(no picture of the failure:", error, ")")
        raise
    finally:
        session.stop()


def on_own_desktop(program, artifacts, name):
    if name not in ("sway", "weston"):
        sys.exit(__doc__)
    for old in glob.glob(os.path.join(artifacts, f"wayland-{name}-*")):
        os.remove(old)  # no picture of an earlier run's failure stays
    with harness.Desktop(artifacts, f"wayland-{name}") as desktop, harness.Compositor(desktop, name):
        run(program, artifacts, Sway() if name == "sway" else Weston())
    return f"{name}, {time.monotonic() - STARTED:.1f} s"


if __name__ == "__main__":
    harness.main(on_own_desktop, __doc__, min_args=3, max_args=3)

#!/usr/bin/python3
"""Drives the real program as its users do: a screen-reader user through AT-SPI (reads the
texts, presses buttons, items and parts, answers message boxes) and a pointer user with one
real click. Prints the accessible tree of the window with two items and saves a screenshot.

Usage: e2e.py <program> <artifact dir>   (run by run-e2e.sh, inside a session bus)
"""

import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

TIMEOUT = 20  # seconds the program may take for any one step; it starts slowly on a busy CI


class Failure(Exception):
    pass


def pump():
    # Delivers the AT-SPI events that arrived meanwhile to the listeners.
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(what, probe, timeout=TIMEOUT):
    deadline = time.monotonic() + timeout
    while True:
        pump()
        try:
            found = probe()
        except GLib.GError:  # an object went away while we looked at it
            found = None
        if found:
            return found
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.1)


def children(acc):
    return [c for c in (acc.getChildAtIndex(i) for i in range(acc.childCount)) if c is not None]


def find(root, role, name):
    return pyatspi.findDescendant(root, lambda a: a is not None and a.getRole() == role and a.name == name)


def action_names(acc):
    try:
        action = acc.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def press(acc):
    names = [n.lower() for n in action_names(acc)]
    if "press" not in names:
        raise Failure(f'{acc.getRoleName()} "{acc.name}" offers no Press action, only {names}')
    acc.queryAction().doAction(names.index("press"))


def open_box(app):
    for window in children(app):
        if window.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_ALERT) \
                and window.getState().contains(pyatspi.STATE_SHOWING):
            return window
    return None


def answer_box(app, expected):
    """Reads the message box that must open now, checks its text and dismisses it with OK."""
    box = wait_for(f'the message "{expected}"', lambda: open_box(app))
    texts = [a.name for a in pyatspi.findAllDescendants(box, lambda a: a.getRole() == pyatspi.ROLE_LABEL and a.name)]
    if texts != [expected]:
        raise Failure(f'message box shows {texts}, expected "{expected}"')
    ok = wait_for("the OK button", lambda: find(box, pyatspi.ROLE_PUSH_BUTTON, "OK"))
    press(ok)
    wait_for("the message box to close", lambda: open_box(app) is None)
    print(f'ok: message "{expected}" read and dismissed')


def describe(acc):
    line = acc.getRoleName() + (f' "{acc.name}"' if acc.name else "")
    if acc.description:
        line += f" ({acc.description})"
    state = acc.getState()
    flags = [n for n, s in (("selectable", pyatspi.STATE_SELECTABLE), ("selected", pyatspi.STATE_SELECTED),
                            ("focused", pyatspi.STATE_FOCUSED)) if state.contains(s)]
    if flags:
        line += " [" + ", ".join(flags) + "]"
    actions = action_names(acc)
    if actions:
        line += " {" + ", ".join(actions) + "}"
    return line


def dump(acc, depth=0):
    print("  " * depth + describe(acc))
    for child in children(acc):
        dump(child, depth + 1)


def screenshot(path):
    subprocess.run(["import", "-window", "root", path], check=True, timeout=30)
    print("screenshot:", path)


def run(program, artifacts):
    heard = {"name": [], "focus": [], "children": [], "selected": []}
    listeners = {
        "name": lambda e: heard["name"].append(e.source),
        "focus": lambda e: heard["focus"].append(e.source),
        "children": lambda e: heard["children"].append((e.type, e.source)),
        "selected": lambda e: heard["selected"].append((e.source, e.detail1)),
    }
    # Registered before the program starts, so its bridge knows from the first moment.
    pyatspi.Registry.registerEventListener(listeners["name"], "object:property-change:accessible-name")
    pyatspi.Registry.registerEventListener(listeners["focus"], "focus:")
    pyatspi.Registry.registerEventListener(listeners["children"], "object:children-changed")
    pyatspi.Registry.registerEventListener(listeners["selected"], "object:state-changed:selected")

    log = open(os.path.join(artifacts, "e2e-program.log"), "w")
    program_process = subprocess.Popen([program], stdout=log, stderr=subprocess.STDOUT)
    window = None
    try:
        desktop = pyatspi.Registry.getDesktop(0)
        app = wait_for("the program on the accessibility bus",
                       lambda: next((a for a in children(desktop) if a.name == "listbox-items"), None))
        window = wait_for("the window Form2", lambda: next(
            (w for w in children(app) if w.name == "Form2" and w.getState().contains(pyatspi.STATE_SHOWING)), None))
        label = lambda text: find(window, pyatspi.ROLE_LABEL, text)

        count_line = wait_for('"ListBox Item(s): 0"', lambda: label("ListBox Item(s): 0"))
        wait_for('"nothing selected"', lambda: label("nothing selected"))
        the_list = find(window, pyatspi.ROLE_LIST, "My ListBox items")
        if the_list is None or the_list.childCount != 0:
            raise Failure("the list is missing or not empty at start")
        print("ok: start texts")

        press(find(window, pyatspi.ROLE_PUSH_BUTTON, "Btn_Remove_Item"))
        answer_box(app, "Please, select a item")

        press(find(window, pyatspi.ROLE_PUSH_BUTTON, "Btn_Add_Items"))
        wait_for('"ListBox Item(s): 2"', lambda: label("ListBox Item(s): 2"))
        wait_for("two items", lambda: the_list.childCount == 2)
        items = children(the_list)
        if [i.name for i in items] != ["MyLBitem1", "MyLBitem2"]:
            raise Failure(f"items are {[i.name for i in items]}")
        wait_for("the count line to announce its new text", lambda: count_line in heard["name"])
        print("ok: two items, and the count line announced its change")
        added = lambda: [t for t, source in heard["children"] if source == the_list and t.endswith(":add")]
        wait_for("the list to tell of two new children", lambda: len(added()) == 2)
        print("ok: the list told of its two new children")

        # One real pointer click, where the reader says "Click me!" is on screen.
        click_me = find(items[0], pyatspi.ROLE_PUSH_BUTTON, "Click me!")
        x, y, w, h = click_me.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        subprocess.run(["xdotool", "mousemove", "--sync", str(x + w // 2), str(y + h // 2), "click", "1"],
                       check=True, timeout=30)
        answer_box(app, "Hello World... TLabel -> Lb_1")
        subprocess.run(["xdotool", "mousemove", "0", "0"], check=True, timeout=30)
        if label("nothing selected") is None:
            raise Failure("a click on a part changed the selection")

        press(find(items[0], pyatspi.ROLE_IMAGE, "Diskette"))
        answer_box(app, "Hello World... TImage -> Img_1")

        # Into the list, as a reader's user does, then select: the focus follows the item.
        # There is no window manager to give the window back its focus after the boxes.
        subprocess.run(["xdotool", "search", "--sync", "--name", "^Form2$", "windowfocus", "--sync"],
                       check=True, timeout=30)
        the_list.queryAction().doAction(action_names(the_list).index("SetFocus"))
        wait_for("the list to take the focus", lambda: the_list.getState().contains(pyatspi.STATE_FOCUSED))
        press(items[1])
        wait_for('"It was clicked some ListBox Item... 1"', lambda: label("It was clicked some ListBox Item... 1"))
        if not items[1].getState().contains(pyatspi.STATE_SELECTED):
            raise Failure("the pressed item is not selected")
        wait_for("the focus to follow the selected item", lambda: items[1] in heard["focus"])
        print("ok: item selected through its Press action, and the focus followed it")

        # The selection moves: the item that loses it says so, not only the one that gains it.
        press(items[0])
        wait_for('"It was clicked some ListBox Item... 0"', lambda: label("It was clicked some ListBox Item... 0"))
        wait_for("the item that lost the selection to say so", lambda: (items[1], 0) in heard["selected"])
        wait_for("the item that took it to say so", lambda: (items[0], 1) in heard["selected"])
        print("ok: both items of a moved selection told of it")

        print("accessible tree of the window with two items:")
        dump(window)
        screenshot(os.path.join(artifacts, "e2e.png"))

        # Removing the selected item: the list tells of the child it lost.
        press(find(window, pyatspi.ROLE_PUSH_BUTTON, "Btn_Remove_Item"))
        wait_for('"ListBox Item(s): 1"', lambda: label("ListBox Item(s): 1"))
        wait_for("the list to tell of the child it lost",
                 lambda: any(t.endswith(":remove") and source == the_list for t, source in heard["children"]))
        print("ok: the removed item left the list's children with an event")
    except Exception:
        if window is not None:
            try:
                print("accessible tree at the failure:")
                dump(window)
            except Exception as error:  # the program may be gone
                print("(no tree:", error, ")")
        screenshot(os.path.join(artifacts, "e2e-failure.png"))
        raise
    finally:
        program_process.terminate()
        try:
            program_process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            program_process.kill()
        log.close()


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    try:
        run(sys.argv[1], sys.argv[2])
    except Failure as failure:
        print("FAIL:", failure)
        sys.exit(1)
    print("PASS")


if __name__ == "__main__":
    main()

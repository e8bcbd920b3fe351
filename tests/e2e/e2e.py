#!/usr/bin/python3
"""Drives the real program as its users do: a screen-reader user through AT-SPI (reads the
texts, presses buttons, items and parts, answers message boxes) and a pointer user with one
real click. Prints the accessible tree of the window with two items and saves a screenshot.

Usage: e2e.py <program> <artifact dir>   (CTest's e2e; on a desktop of its own, tests/e2e/harness.py)
"""

import os

import pyatspi

import harness
from harness import Failure, answer_box, dump, find, press, wait_for


def run(desktop, program, artifacts):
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

    program_process = harness.Program(program, os.path.join(artifacts, "e2e-program.log"))
    window = None
    try:
        app = program_process.application()
        window = program_process.window("Form2")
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
        items = harness.children(the_list)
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
        desktop.xdotool("mousemove", "--sync", x + w // 2, y + h // 2, "click", "1")
        answer_box(app, "Hello World... TLabel -> Lb_1")
        desktop.xdotool("mousemove", "0", "0")
        if label("nothing selected") is None:
            raise Failure("a click on a part changed the selection")

        press(find(items[0], pyatspi.ROLE_IMAGE, "Diskette"))
        answer_box(app, "Hello World... TImage -> Img_1")

        # Into the list, as a reader's user does, then select: the focus follows the item.
        # There is no window manager to give the window back its focus after the boxes.
        desktop.focus_window("Form2")
        harness.do_action(the_list, "SetFocus")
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
        print("screenshot:", desktop.screenshot(os.path.join(artifacts, "e2e.png")))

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
        desktop.screenshot(os.path.join(artifacts, "e2e-failure.png"))
        raise
    finally:
        program_process.stop()


if __name__ == "__main__":
    harness.main_on_desktop(run, __doc__, "e2e")

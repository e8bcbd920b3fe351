#!/usr/bin/env python3
"""A user's flows through the real program on the Windows platform plugin, at one DPI.

    tst_flows.py <dist folder> <wintool.exe> <dpi> <artifacts folder>

In a Wine prefix of its own with the screen at that DPI: Form2 shows scaled by dpi/96
(per-monitor DPI awareness), centred; Btn_Remove_Item with nothing selected says "Please,
select a item"; Btn_Add_Items adds two items; the diskette, "Click me!" and folder of an item
report their own class and name, and below the items nothing opens; the pointer over a part
shows the help cursor and animates the part; Btn_Remove_Item removes the selected item; the
keyboard path of the README (Tab into the list, Right over the parts, Return and Space on a
part, Escape, Tab to Btn_Add_Items, Space) does the same; WM_CLOSE with a box open ends the
program with 0. Every position comes from the window: its client area on the screen and its
scale, times where the window description and the item template put a control.
"""
import pathlib
import sys
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from winetest import Desktop, Program, WinTool, check, main, ok, wait_for  # noqa: E402

# The item template, in the item's own units: each item 100 high, the name band across its top
# 50, under it a strip (y 51..99) with a 50 wide picture at each end (margins 3) and the label
# centred between them.
ITEM_HEIGHT = 100
STRIP_CENTRE = 75
PICTURE_CENTRE = 3 + 25


class Flows:
    def __init__(self, program, artifacts, dpi):
        self.p, self.artifacts, self.dpi = program, artifacts, dpi
        self.lx, self.ly, self.lw, _ = program.form.rect("ListBox1")

    def part(self, row, which):
        """The centre of a part of the item in that row: "diskette", "label", "folder", "band"."""
        x = {"diskette": PICTURE_CENTRE, "label": self.lw / 2, "folder": self.lw - 2 - PICTURE_CENTRE,
             "band": 20}[which]
        y = 25 if which == "band" else STRIP_CENTRE
        # The list's frame is 1 wide.
        return self.p.point(self.lx + 1 + x, self.ly + 1 + ITEM_HEIGHT * row + y)

    def report(self, row, which, expected):
        self.p.click(self.part(row, which))
        self.p.expect_box("Hello World... " + expected, "%s of row %d" % (which, row + 1))
        self.p.answer_box()

    def nothing_at(self, row):
        self.p.click(self.part(row, "label"))
        self.p.no_box("a click where row %d would be" % (row + 1))

    def shot(self, name):
        self.p.desktop.screenshot(self.artifacts / ("flows-%d-%s.png" % (self.dpi, name)))

    def key(self, *keys):
        for k in keys:
            self.p.desktop.xdotool("key", k)
            time.sleep(0.3)


def hover(flows):
    """The pointer onto the diskette of row 1: the help cursor (the same picture as Windows' own
    over a window of wintool), and the picture animates; off it, the arrow again."""
    p = flows.p
    help_cursor = p.wintool.help_cursor()
    p.rest_pointer()
    time.sleep(0.5)
    outside = p.desktop.pointer_picture()
    check(outside != help_cursor, "the help cursor shows outside the program")
    x, y = flows.part(0, "diskette")
    half = round(20 * p.scale)
    before = p.desktop.pixels(x - half, y - half, 2 * half, 2 * half)
    p.desktop.xdotool("mousemove", x, y)
    check(wait_for(lambda: p.desktop.pointer_picture() == help_cursor, 5),
          "over the diskette the pointer is not the help cursor")
    changed = wait_for(lambda: p.desktop.pixels(x - half, y - half, 2 * half, 2 * half) != before, 5)
    check(changed, "the diskette does not change under the pointer")
    flows.shot("hover")
    p.desktop.xdotool("mousemove", *flows.part(0, "band"))
    check(wait_for(lambda: p.desktop.pointer_picture() != help_cursor, 5), "over the name band the help cursor stays")
    p.rest_pointer()
    ok("over the diskette: the help cursor, and the picture animates; over the name band not")


def test(work):
    dist, wintool_exe, dpi, artifacts = pathlib.Path(sys.argv[1]), sys.argv[2], int(sys.argv[3]), pathlib.Path(sys.argv[4])
    artifacts.mkdir(parents=True, exist_ok=True)
    with Desktop(work, dpi=dpi) as desktop:
        wintool = WinTool(desktop, wintool_exe)
        log = open(artifacts / ("flows-%d-program.log" % dpi), "wb")
        p = Program(desktop, wintool, ["listbox-items.exe"], log, cwd=dist)
        (cx, cy, cw, ch), (fx, fy, fw, fh) = p.wait_window()
        check(abs(p.scale - dpi / 96) < 0.02, "at %d DPI the window is scaled %.3f, not %.3f" % (dpi, p.scale, dpi / 96))
        ok("Form2: client %dx%d at %d,%d, scale %.2f at %d DPI" % (cw, ch, cx, cy, p.scale, dpi))
        flows = Flows(p, artifacts, dpi)
        time.sleep(0.5)
        flows.shot("start")

        p.click(p.centre("Btn_Remove_Item"))
        p.expect_box("Please, select a item", "Btn_Remove_Item with nothing selected")
        p.answer_box()

        p.click(p.centre("Button1"))
        p.rest_pointer()
        time.sleep(0.5)
        flows.shot("added")
        flows.report(0, "diskette", "TImage -> Img_1")
        flows.report(0, "label", "TLabel -> Lb_1")
        flows.report(0, "folder", "TImage -> Img_2")
        flows.report(1, "label", "TLabel -> Lb_2")
        flows.nothing_at(2)
        ok("Btn_Add_Items added two items; each part reports itself; nothing below them")

        hover(flows)

        p.click(flows.part(0, "band"))
        p.click(p.centre("Btn_Remove_Item"))
        p.no_box("Btn_Remove_Item with row 1 selected")
        flows.report(0, "label", "TLabel -> Lb_2")
        flows.nothing_at(1)
        ok("Btn_Remove_Item removed the selected item; the second moved up")

        # The keyboard from the button the pointer pressed last: Tab back into the list, Home
        # onto the first item; Right over its parts; Return and Space press them; Escape back to
        # the item; Tab past the last part to Btn_Add_Items.
        p.click(p.centre("Btn_Remove_Item"))
        p.expect_box("Please, select a item", "Btn_Remove_Item after the removal")
        p.answer_box()
        flows.key("Tab", "Home", "Right", "Right", "Return")
        p.expect_box("Hello World... TLabel -> Lb_2", "Return on the label, from the keyboard")
        p.answer_box()
        flows.key("Right", "space")
        p.expect_box("Hello World... TImage -> Img_4", "Space on the folder, from the keyboard")
        p.answer_box()
        flows.key("Escape", "Right", "Return")
        p.expect_box("Hello World... TImage -> Img_3", "Escape to the item, Right to the diskette, Return")
        p.answer_box()
        flows.key("Right", "Right", "Tab", "space")
        flows.report(1, "label", "TLabel -> Lb_3")
        ok("the keyboard path: Tab, Home, Right, Return, Space, Escape, Tab past the last part to "
           "Btn_Add_Items and Space")
        flows.shot("keyboard")

        p.click(flows.part(2, "label"))
        p.expect_box("Hello World... TLabel -> Lb_4", "label of row 3")
        p.close()
        ok("WM_CLOSE with a box open ends the program with exit code 0")


if __name__ == "__main__":
    main(test)

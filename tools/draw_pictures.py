#!/usr/bin/env python3
"""Draw the project's pictures and write them as PNG/ICO files.

Run from anywhere: /usr/bin/python3 tools/draw_pictures.py

Writes
  templates/save_diskette_floppy_disk.png   32 x 32 diskette (scale 1)
  templates/save_diskette_floppy_disk@2x.png  64 x 64, the same drawing (scale 2)
  templates/folder.png                      32 x 32 folder (scale 1)
  templates/folder@2x.png                   64 x 64, the same drawing (scale 2)
  app/resources/listbox-items.png           256 x 256 application icon
  app/resources/listbox-items.ico           the icon at 16, 32, 48 and 256 px
  app/resources/icons/listbox-items-N.png   the icon at N = 16, 32 and 48 px (hicolor theme)

Only the standard library is used (zlib + struct), and the output is the
same byte for byte on every run.
"""

import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SS = 4  # samples per pixel along each axis (4 x 4 supersampling)


def hex_colour(text, alpha=255):
    text = text.lstrip("#")
    return (int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16), alpha)


class Canvas:
    """RGBA canvas. Shapes are given in design units; `scale` maps them to pixels."""

    def __init__(self, size, scale=1.0):
        self.size = size
        self.scale = scale
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]  # premultiplied, 0..1

    def fill(self, shape, colour):
        """Composite `colour` over every pixel, weighted by the shape's coverage."""
        (bx0, by0, bx1, by1), inside = shape
        s = self.scale
        x_from, x_to = max(0, int(bx0 * s)), min(self.size, int(bx1 * s) + 1)
        y_from, y_to = max(0, int(by0 * s)), min(self.size, int(by1 * s) + 1)
        offsets = [(i + 0.5) / SS for i in range(SS)]
        r, g, b, a = (c / 255.0 for c in colour)
        for py in range(y_from, y_to):
            for px in range(x_from, x_to):
                hits = 0
                for oy in offsets:
                    y = (py + oy) / s
                    for ox in offsets:
                        if inside((px + ox) / s, y):
                            hits += 1
                if hits:
                    k = a * hits / (SS * SS)
                    p = self.px[py * self.size + px]
                    keep = 1.0 - k
                    p[0] = r * k + p[0] * keep
                    p[1] = g * k + p[1] * keep
                    p[2] = b * k + p[2] * keep
                    p[3] = k + p[3] * keep

    def rgba_rows(self):
        rows = []
        for y in range(self.size):
            row = bytearray()
            for x in range(self.size):
                r, g, b, a = self.px[y * self.size + x]
                if a <= 0.0:
                    row += b"\0\0\0\0"
                    continue
                row += bytes(min(255, int(round(c / a * 255))) for c in (r, g, b))
                row.append(min(255, int(round(a * 255))))
            rows.append(bytes(row))
        return rows


def rrect(x0, y0, x1, y1, radius=0.0, cut_top_right=0.0):
    """Rounded rectangle; optionally with its top-right corner cut off at 45 degrees."""

    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        if cut_top_right and (x1 - x) + (y - y0) < cut_top_right:
            return False
        if radius:
            cx = min(max(x, x0 + radius), x1 - radius)
            cy = min(max(y, y0 + radius), y1 - radius)
            return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
        return True

    return (x0, y0, x1, y1), inside


def png_bytes(size, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + row for row in rows)  # filter type 0 on every row
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"sRGB", b"\0")
            + chunk(b"gAMA", struct.pack(">I", 45455))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def ico_bytes(images):
    """images: list of (size, png data); every entry is stored PNG-compressed."""
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, blobs = b"", b""
    for size, data in images:
        dim = 0 if size >= 256 else size
        entries += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        blobs += data
        offset += len(data)
    return header + entries + blobs


def draw_diskette(size=32):
    """Designed on a 32 unit grid and drawn straight at `size`, so HiDPI copies stay sharp."""
    c = Canvas(size, size / 32.0)
    outline, body = hex_colour("#1b3f7c"), hex_colour("#2a5db0")
    c.fill(rrect(2, 2, 30, 30, 2.0, cut_top_right=5), outline)
    c.fill(rrect(3, 3, 29, 29, 1.2, cut_top_right=4.6), body)
    # paper label across the top, with two written lines
    c.fill(rrect(6, 3, 25, 15, 1.0), hex_colour("#f5f7fa"))
    for y in (7, 10.5):
        c.fill(rrect(8.5, y, 22.5, y + 1.2, 0.5), hex_colour("#a9b3c2"))
    # metal shutter at the bottom, with the head slot in it
    c.fill(rrect(9, 19, 23, 29, 0.8), hex_colour("#7d8796"))
    c.fill(rrect(10, 20, 22, 29, 0.6), hex_colour("#d3d8df"))
    c.fill(rrect(17, 21.5, 20, 27, 0.5), hex_colour("#4d5666"))
    return c


def draw_folder(size=32):
    c = Canvas(size, size / 32.0)
    dark, light = hex_colour("#c99a12"), hex_colour("#f2c230")
    c.fill(rrect(2, 5, 14, 12, 1.5), dark)          # tab
    c.fill(rrect(2, 8, 30, 27, 1.5), dark)          # back panel
    c.fill(rrect(3, 6, 13, 10, 1.0), hex_colour("#e0ad1c"))
    c.fill(rrect(2, 11, 30, 27, 1.5), dark)         # front panel outline
    c.fill(rrect(3, 12, 29, 26, 1.0), light)        # front panel
    c.fill(rrect(3, 12, 29, 13.5, 0.6), hex_colour("#f8d766"))  # light top edge
    return c


def draw_app_icon(size):
    """The icon is designed on a 256 unit grid (edges on multiples of 8 so the
    32 px copy stays crisp) and drawn straight at `size`."""
    if size <= 16:
        return draw_app_icon_16()
    c = Canvas(size, size / 256.0)
    c.fill(rrect(20, 24, 244, 248, 32), hex_colour("#000000", 50))  # soft drop shadow
    c.fill(rrect(16, 16, 240, 240, 32), hex_colour("#6b7a90"))
    c.fill(rrect(24, 24, 232, 232, 24), hex_colour("#f7f9fc"))
    for i, top in enumerate((40, 104, 168)):
        if i == 0:  # first row shown as selected
            c.fill(rrect(32, top - 8, 224, top + 56, 12), hex_colour("#cfe0fb"))
        c.fill(rrect(48, top, 96, top + 48, 8), hex_colour("#2a5db0"))
        c.fill(rrect(112, top, 160, top + 48, 8), hex_colour("#f2c230"))
        c.fill(rrect(176, top + 16, 216, top + 32, 8), hex_colour("#8b97a8"))
    return c


def draw_app_icon_16():
    """At 16 px the general layout turns to mush, so this one is laid out on whole pixels."""
    c = Canvas(16)
    c.fill(rrect(0, 0, 16, 16, 2.5), hex_colour("#6b7a90"))
    c.fill(rrect(1, 1, 15, 15, 1.5), hex_colour("#f7f9fc"))
    c.fill(rrect(1, 1, 15, 6), hex_colour("#cfe0fb"))
    for top in (2, 7, 11):
        c.fill(rrect(2, top, 5, top + 3), hex_colour("#2a5db0"))
        c.fill(rrect(6, top, 9, top + 3), hex_colour("#f2c230"))
        c.fill(rrect(10, top + 1, 14, top + 2), hex_colour("#8b97a8"))
    return c


def write(rel_path, data):
    path = os.path.join(ROOT, rel_path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)
    print("wrote", rel_path)


def main():
    for name, draw in (("save_diskette_floppy_disk", draw_diskette), ("folder", draw_folder)):
        for scale, suffix in ((1, ""), (2, "@2x")):
            size = 32 * scale
            write("templates/%s%s.png" % (name, suffix), png_bytes(size, draw(size).rgba_rows()))
    icons = [(size, png_bytes(size, draw_app_icon(size).rgba_rows())) for size in (16, 32, 48, 256)]
    write("app/resources/listbox-items.png", icons[-1][1])
    write("app/resources/listbox-items.ico", ico_bytes(icons))
    for size, data in icons[:-1]:
        write("app/resources/icons/listbox-items-%d.png" % size, data)


if __name__ == "__main__":
    main()

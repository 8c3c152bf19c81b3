#!/usr/bin/env python3
"""Draws the sample game's cursor pictures into sample/Data/Textures/Cursors.

Run from the repository root: python3 tools/content/draw_cursors.py
Every shape is a signed distance field, so edges come out smooth without supersampling.
Animated cursors are sheets of equal frames laid out row by row.
"""

import math
import os
import struct
import zlib

OUT = os.path.join("sample", "Data", "Textures", "Cursors")

OUTLINE = (34, 24, 16)
GOLD = (240, 196, 90)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
SKIN = (246, 218, 170)
GLASS = (170, 214, 240)
BROWN = (120, 70, 36)


def write_png(path, width, height, rgba):
    """rgba: bytearray of width*height*4, rows top first."""
    rows = b"".join(b"\x00" + bytes(rgba[y * width * 4:(y + 1) * width * 4]) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# Signed distances: negative inside.
def sd_circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def sd_segment(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)
    t = max(0.0, min(1.0, t))
    return math.hypot(x - ax - t * dx, y - ay - t * dy)


def sd_capsule(x, y, ax, ay, bx, by, r):
    return sd_segment(x, y, ax, ay, bx, by) - r


def sd_polygon(x, y, pts):
    d = min(sd_segment(x, y, *pts[i], *pts[(i + 1) % len(pts)]) for i in range(len(pts)))
    inside = False
    for i in range(len(pts)):
        (ax, ay), (bx, by) = pts[i], pts[(i + 1) % len(pts)]
        if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
            inside = not inside
    return -d if inside else d


def sd_round_rect(x, y, left, top, right, bottom, r):
    cx, cy = (left + right) / 2, (top + bottom) / 2
    hx, hy = (right - left) / 2 - r, (bottom - top) / 2 - r
    qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def coverage(d):
    return max(0.0, min(1.0, 0.5 - d))


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.px = [(0.0, 0.0, 0.0, 0.0)] * (width * height)  # premultiplied floats

    def paint(self, sd, colour, alpha=1.0, left=0, top=0, w=None, h=None):
        """Paints `colour` over the pixels of the frame at (left, top) where sd < 0."""
        w = self.width if w is None else w
        h = self.height if h is None else h
        r, g, b = (c / 255 for c in colour)
        for y in range(h):
            for x in range(w):
                a = coverage(sd(x + 0.5, y + 0.5)) * alpha
                if a <= 0:
                    continue
                i = (top + y) * self.width + left + x
                pr, pg, pb, pa = self.px[i]
                self.px[i] = (r * a + pr * (1 - a), g * a + pg * (1 - a), b * a + pb * (1 - a), a + pa * (1 - a))

    def save(self, name, folder=OUT):
        out = bytearray()
        for pr, pg, pb, pa in self.px:
            if pa > 0:
                out += bytes((round(pr / pa * 255), round(pg / pa * 255), round(pb / pa * 255), round(pa * 255)))
            else:
                out += b"\x00\x00\x00\x00"
        write_png(os.path.join(folder, name), self.width, self.height, out)
        print("wrote", os.path.join(folder, name), self.width, "x", self.height)


def outlined(canvas, sd, fill, outline=OUTLINE, width=1.6, **frame):
    canvas.paint(lambda x, y: sd(x, y) - width, outline, **frame)
    canvas.paint(sd, fill, **frame)


def arrow_pointer():
    # The tip is the hot spot at (4, 4).
    pts = [(4, 4), (4, 42), (13.5, 33), (21, 50), (28.5, 46.5), (21, 30), (33, 30)]
    c = Canvas(64, 64)
    c.paint(lambda x, y: sd_polygon(x - 2, y - 2, pts) - 1, BLACK, alpha=0.35)  # shadow
    outlined(c, lambda x, y: sd_polygon(x, y, pts), WHITE, outline=BLACK)
    c.save("Arrow.png")


def hand_shape(x, y):
    finger = sd_capsule(x, y, 22, 26, 22, 42, 5)
    palm = sd_round_rect(x, y, 17, 38, 47, 64, 8)
    knuckles = min(sd_capsule(x, y, 30, 40, 31, 46, 4.5), sd_capsule(x, y, 38, 41, 39, 47, 4.5))
    thumb = sd_capsule(x, y, 19, 54, 11, 44, 4.5)
    return min(finger, palm, knuckles, thumb)


def pointing_hand():
    # 48 frames of 70×70, 8 to a row; the fingertip is the hot spot at (22, 22). A ring
    # spreads from the fingertip and fades.
    size, columns, frames = 70, 8, 48
    c = Canvas(size * columns, size * ((frames + columns - 1) // columns))
    for n in range(frames):
        frame = dict(left=(n % columns) * size, top=(n // columns) * size, w=size, h=size)
        t = n / frames
        radius = 4 + 14 * t
        c.paint(lambda x, y: abs(sd_circle(x, y, 22, 22, radius)) - 1.2, GOLD, alpha=1 - t, **frame)
        outlined(c, hand_shape, SKIN, **frame)
        c.paint(lambda x, y: sd_capsule(x, y, 29, 50, 41, 50, 0.6), OUTLINE, alpha=0.6, **frame)
    c.save("Hand.png")


def magnifying_glass():
    # 29 frames of 80×80, 8 to a row; the lens centre is the hot spot at (22, 22). A glint
    # sweeps across the lens.
    size, columns, frames = 80, 8, 29
    c = Canvas(size * columns, size * ((frames + columns - 1) // columns))
    for n in range(frames):
        frame = dict(left=(n % columns) * size, top=(n // columns) * size, w=size, h=size)
        outlined(c, lambda x, y: sd_capsule(x, y, 36, 36, 62, 62, 5), BROWN, **frame)
        c.paint(lambda x, y: sd_circle(x, y, 22, 22, 15), GLASS, alpha=0.45, **frame)
        offset = -34 + 68 * n / (frames - 1)
        glint = lambda x, y: max(abs((x - 22) + (y - 22) - offset) / math.sqrt(2) - 2.5, sd_circle(x, y, 22, 22, 14))
        c.paint(glint, WHITE, alpha=0.85, **frame)
        ring = lambda x, y: abs(sd_circle(x, y, 22, 22, 17)) - 2.5
        outlined(c, ring, GOLD, width=1.2, **frame)
    c.save("MagnifyingGlass.png")


def direction(name, degrees):
    # 68×68 with the arrow centred on the hot spot (34, 34).
    shape = [(-24, -7), (3, -7), (3, -19), (26, 0), (3, 19), (3, 7), (-24, 7)]
    a = math.radians(degrees)
    pts = [(34 + x * math.cos(a) - y * math.sin(a), 34 + x * math.sin(a) + y * math.cos(a)) for x, y in shape]
    c = Canvas(68, 68)
    outlined(c, lambda x, y: sd_polygon(x, y, pts), GOLD, width=2)
    c.save(name + ".png")


def main():
    os.makedirs(OUT, exist_ok=True)
    arrow_pointer()
    pointing_hand()
    magnifying_glass()
    # Screen y grows downwards, so 90 degrees points down.
    for name, degrees in [("Right", 0), ("RightDown", 45), ("Down", 90), ("LeftDown", 135), ("Left", 180),
                          ("LeftUp", 225), ("Up", 270), ("RightUp", 315)]:
        direction(name, degrees)


if __name__ == "__main__":
    main()

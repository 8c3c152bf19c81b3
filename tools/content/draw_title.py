#!/usr/bin/env python3
"""Draws the sample game's title scene into sample/Data/Textures/Title and writes the
fireflies' particle settings into sample/Data/Particles/Fireflies.psi.

Run from the repository root: python3 tools/content/draw_title.py
The scene is a manor on a hill at dusk: the sky, the moon, the hills, the manor, a plaque
with the game's name and a bat whose four frames flap its wings. Shapes are signed distance
fields as in draw_cursors.py; the sky is painted pixel by pixel.
"""

import math
import os
import random
import struct

from draw_cursors import Canvas, sd_capsule, sd_circle, sd_polygon, sd_round_rect, write_png

OUT = os.path.join("sample", "Data", "Textures", "Title")
PARTICLES = os.path.join("sample", "Data", "Particles")

NIGHT = (12, 16, 48)
DUSK = (92, 58, 110)
GLOW = (214, 128, 84)
MOON = (250, 240, 200)
CRATER = (214, 200, 160)
FAR_HILL = (40, 34, 72)
NEAR_HILL = (18, 16, 36)
MANOR = (10, 10, 22)
WINDOW = (255, 204, 102)
WOOD = (70, 40, 24)
GOLD = (240, 196, 90)
BAT = (20, 14, 26)


def paint_in(canvas, sd, colour, box, alpha=1.0):
    """Paints only inside box = (left, top, width, height); `sd` takes canvas coordinates."""
    left, top, w, h = box
    canvas.paint(lambda x, y: sd(x + left, y + top), colour, alpha=alpha, left=left, top=top, w=w, h=h)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def sky():
    # Opaque: night at the top, dusk at two thirds, a warm glow on the horizon; stars above.
    width, height = 1024, 768
    out = bytearray()
    for y in range(height):
        t = y / (height - 1)
        colour = mix(NIGHT, DUSK, t / 0.66) if t < 0.66 else mix(DUSK, GLOW, (t - 0.66) / 0.34)
        row = bytes((round(colour[0]), round(colour[1]), round(colour[2]), 255))
        out += row * width
    stars = random.Random(1847)
    for _ in range(220):
        x, y = stars.randrange(width), stars.randrange(int(height * 0.55))
        bright = stars.uniform(0.35, 1.0) * (1 - y / (height * 0.55)) ** 0.5
        for dx, dy, share in ((0, 0, 1.0), (1, 0, 0.3), (-1, 0, 0.3), (0, 1, 0.3), (0, -1, 0.3)):
            px, py = x + dx, y + dy
            if 0 <= px < width and 0 <= py < height:
                i = (py * width + px) * 4
                for c in range(3):
                    out[i + c] = min(255, round(out[i + c] + (255 - out[i + c]) * bright * share))
    write_png(os.path.join(OUT, "Sky.png"), width, height, out)
    print("wrote", os.path.join(OUT, "Sky.png"), width, "x", height)


def moon():
    c = Canvas(160, 160)
    for ring in range(10):
        radius = 76 - ring * 3
        c.paint(lambda x, y, r=radius: sd_circle(x, y, 80, 80, r), MOON, alpha=0.04)
    c.paint(lambda x, y: sd_circle(x, y, 80, 80, 44), MOON)
    for cx, cy, r in ((66, 70, 9), (94, 92, 7), (88, 62, 5), (70, 98, 4)):
        c.paint(lambda x, y, cx=cx, cy=cy, r=r: sd_circle(x, y, cx, cy, r), CRATER, alpha=0.7)
    c.save("Moon.png", OUT)


def hill_line(x, base, waves):
    return base + sum(a * math.sin(x * f + p) for a, f, p in waves)


def hills():
    width, height = 1024, 256
    c = Canvas(width, height)
    far = [(18, 0.006, 0.4), (9, 0.017, 2.0)]
    near = [(22, 0.004, 2.6), (8, 0.021, 0.7)]
    c.paint(lambda x, y: hill_line(x, 90, far) - y, FAR_HILL)
    c.paint(lambda x, y: hill_line(x, 170, near) - y, NEAR_HILL)
    c.save("Hills.png", OUT)


def manor():
    # 400 × 260: a house with two towers, a chimney and lit windows; the door at the bottom.
    c = Canvas(400, 260)
    body = [(60, 260), (60, 120), (200, 60), (340, 120), (340, 260)]
    left_tower = [(20, 260), (20, 110), (55, 40), (90, 110), (90, 260)]
    right_tower = [(300, 260), (300, 90), (340, 10), (380, 90), (380, 260)]
    chimney = [(240, 90), (240, 50), (262, 50), (262, 100)]
    paint_in(c, lambda x, y: min(sd_polygon(x, y, body), sd_polygon(x, y, left_tower),
                                 sd_polygon(x, y, right_tower), sd_polygon(x, y, chimney)), MANOR,
             (0, 0, 400, 260))
    lit = [(40, 140), (40, 200), (110, 150), (160, 150), (230, 150), (280, 150), (110, 205), (280, 205),
           (322, 120), (322, 180), (190, 100)]
    for x0, y0 in lit:
        paint_in(c, lambda x, y, x0=x0, y0=y0: sd_round_rect(x, y, x0, y0, x0 + 18, y0 + 26, 3), WINDOW,
                 (x0 - 2, y0 - 2, 22, 30))
    paint_in(c, lambda x, y: sd_round_rect(x, y, 186, 205, 214, 262, 10), WINDOW, (184, 203, 32, 57), alpha=0.6)
    c.save("Manor.png", OUT)


# The title's letters as strokes in a unit box, y downwards.
LETTERS = {
    "W": [[(0, 0), (0.25, 1), (0.5, 0.35), (0.75, 1), (1, 0)]],
    "Y": [[(0, 0), (0.5, 0.5), (1, 0)], [(0.5, 0.5), (0.5, 1)]],
    "L": [[(0.1, 0), (0.1, 1), (0.9, 1)]],
    "D": [[(0.1, 0), (0.1, 1)], [(0.1, 0), (0.5, 0), (0.85, 0.18), (1, 0.5), (0.85, 0.82), (0.5, 1), (0.1, 1)]],
    "M": [[(0, 1), (0, 0), (0.5, 0.55), (1, 0), (1, 1)]],
    "E": [[(0.9, 0), (0.1, 0), (0.1, 1), (0.9, 1)], [(0.1, 0.5), (0.7, 0.5)]],
    "R": [[(0.1, 1), (0.1, 0), (0.65, 0), (0.9, 0.13), (0.9, 0.37), (0.65, 0.5), (0.1, 0.5)], [(0.45, 0.5), (0.95, 1)]],
    "G": [[(0.95, 0.15), (0.75, 0), (0.25, 0), (0.05, 0.2), (0.05, 0.8), (0.25, 1), (0.75, 1), (0.95, 0.85),
           (0.95, 0.55), (0.55, 0.55)]],
    "I": [[(0.5, 0), (0.5, 1)], [(0.25, 0), (0.75, 0)], [(0.25, 1), (0.75, 1)]],
    "H": [[(0.1, 0), (0.1, 1)], [(0.9, 0), (0.9, 1)], [(0.1, 0.5), (0.9, 0.5)]],
    "A": [[(0, 1), (0.5, 0), (1, 1)], [(0.22, 0.58), (0.78, 0.58)]],
    "O": [[(0.3, 0), (0.7, 0), (0.95, 0.25), (0.95, 0.75), (0.7, 1), (0.3, 1), (0.05, 0.75), (0.05, 0.25), (0.3, 0)]],
}


def sd_word(x, y, word, left, top, size, advance, radius):
    best = 1e9
    for n, letter in enumerate(word):
        ox = left + n * advance
        if x < ox - advance or x > ox + size + advance:
            continue
        for stroke in LETTERS[letter]:
            for (ax, ay), (bx, by) in zip(stroke, stroke[1:]):
                best = min(best, sd_capsule(x, y, ox + ax * size, top + ay * size, ox + bx * size, top + by * size,
                                            radius))
    return best


def plaque():
    # The game's name, and below it the manor's.
    c = Canvas(600, 180)
    c.paint(lambda x, y: sd_round_rect(x, y, 2, 2, 598, 178, 22), GOLD)
    c.paint(lambda x, y: sd_round_rect(x, y, 8, 8, 592, 172, 17), WOOD)
    c.paint(lambda x, y: abs(sd_round_rect(x, y, 18, 18, 582, 162, 10)) - 1, GOLD, alpha=0.6)
    for word, top, size, advance, radius in (("WYLDMERE", 32, 56, 68, 5), ("GRIMHALLOW", 112, 30, 38, 3)):
        left = (600 - (len(word) - 1) * advance - size) / 2
        c.paint(lambda x, y: sd_word(x - 2, y - 3, word, left, top, size, advance, radius), (0, 0, 0), alpha=0.5)
        c.paint(lambda x, y: sd_word(x, y, word, left, top, size, advance, radius), GOLD)
    c.save("Plaque.png", OUT)


def bat():
    # Four 64 × 40 frames in a row: the wings from up to down and half-way back.
    c = Canvas(256, 40)
    for n, lift in enumerate((1.0, 0.3, -0.6, 0.2)):
        left = n * 64

        def shape(x, y, lift=lift):
            body = sd_round_rect(x, y, 27, 14, 37, 30, 5)
            head = sd_circle(x, y, 32, 12, 5)
            ears = min(sd_capsule(x, y, 29, 10, 28, 5, 1.2), sd_capsule(x, y, 35, 10, 36, 5, 1.2))
            tip = 20 - 16 * lift
            wing_l = sd_polygon(x, y, [(28, 18), (14, tip), (2, tip + 6), (10, 24), (18, 22), (22, 27)])
            wing_r = sd_polygon(x, y, [(36, 18), (50, tip), (62, tip + 6), (54, 24), (46, 22), (42, 27)])
            return min(body, head, ears, wing_l, wing_r)

        c.paint(shape, BAT, left=left, top=0, w=64, h=40)
    c.save("Bat.png", OUT)


def fireflies():
    # The 128-byte emitter record: warm specks drifting slowly in every direction.
    record = struct.pack(
        "<Iifffff?3x14f4f4fff",
        0,               # sprite slot (meaningless in the file)
        14,              # particles per second
        -1.0,            # endless
        2.0, 4.0,        # particle life
        0.0, math.pi,    # direction up, spread all round
        False,           # not following the emitter's motion
        8.0, 26.0,       # speed
        -6.0, 4.0,       # gravity
        0.0, 0.0,        # radial acceleration
        -12.0, 12.0,     # tangential acceleration
        0.45, 0.15, 0.3,  # size start, end, variation
        0.0, 0.0, 0.0,   # spin
        1.0, 0.92, 0.45, 1.0,   # colour at birth
        1.0, 0.7, 0.25, 0.0,    # colour at death
        0.1, 0.3)        # colour and alpha variation
    assert len(record) == 128
    path = os.path.join(PARTICLES, "Fireflies.psi")
    with open(path, "wb") as f:
        f.write(record)
    print("wrote", path)


def main():
    if not os.path.isdir(os.path.join("sample", "Data")):
        raise SystemExit("draw_title.py: run this from the repository root")
    os.makedirs(OUT, exist_ok=True)
    sky()
    moon()
    hills()
    manor()
    plaque()
    bat()
    fireflies()


if __name__ == "__main__":
    main()

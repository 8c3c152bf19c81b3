#!/usr/bin/env python3
"""Draws the sample game's main menu pictures into sample/Data/Textures/Menu.

Run from the repository root: python3 tools/content/draw_menu.py
Buttons.png holds the three looks of a menu plank one above the other (up, over, down; each
260 x 64, the plank inset so that the enlarged hover look still fits); Panel.png is the
backdrop the menu stands on. Shapes are signed distance fields as in draw_cursors.py.
"""

import os

from draw_cursors import Canvas, sd_circle, sd_polygon, sd_round_rect

OUT = os.path.join("sample", "Data", "Textures", "Menu")

BUTTON_W, BUTTON_H = 260, 64
PANEL_W, PANEL_H = 300, 400

GOLD = (240, 196, 90)
NIGHT = (18, 14, 38)
SHADOW = (0, 0, 0)

# wood, grain, rim, highlight strength, inner shadow strength
LOOKS = [
    ((84, 50, 28), (62, 36, 20), GOLD, 0.16, 0.0),            # up
    ((128, 80, 42), (100, 60, 30), (255, 228, 140), 0.28, 0.0),  # over: lit, brighter rim
    ((54, 30, 16), (40, 22, 12), (186, 146, 62), 0.05, 0.45),   # down: pressed into the board
]


def plank(c, top, look):
    wood, grain, rim, highlight, pressed = look
    frame = dict(left=0, top=top, w=BUTTON_W, h=BUTTON_H)
    l, t, r, b = 6, 6, BUTTON_W - 6, BUTTON_H - 6

    def box(inset, radius):
        return lambda x, y: sd_round_rect(x, y, l + inset, t + inset, r - inset, b - inset, radius)

    c.paint(lambda x, y: box(0, 14)(x, y - 2) - 2, SHADOW, alpha=0.35, **frame)
    c.paint(box(0, 14), rim, **frame)
    c.paint(box(3, 11), wood, **frame)
    # The grain: a few long, slightly wavy dark lines.
    for n, gy in enumerate((18, 27, 39, 48)):
        c.paint(lambda x, y, gy=gy, n=n: max(abs(y - gy - 1.5 * ((x + 37 * n) % 90 > 45)) - 0.6, box(5, 9)(x, y)),
                grain, alpha=0.7, **frame)
    # Light from above, or the shadow of the board's edge when pressed.
    c.paint(lambda x, y: max(box(3, 11)(x, y), y - (t + 16)), (255, 255, 255), alpha=highlight, **frame)
    if pressed:
        c.paint(lambda x, y: max(box(3, 11)(x, y), y - (t + 10)), SHADOW, alpha=pressed, **frame)
    for cx in (l + 16, r - 16):
        c.paint(lambda x, y, cx=cx: sd_circle(x, y, cx, (t + b) / 2, 3.2), rim, **frame)
        c.paint(lambda x, y, cx=cx: sd_circle(x - 1, y - 1, cx, (t + b) / 2, 1.4), wood, alpha=0.6, **frame)


def buttons():
    c = Canvas(BUTTON_W, BUTTON_H * len(LOOKS))
    for n, look in enumerate(LOOKS):
        plank(c, n * BUTTON_H, look)
    c.save("Buttons.png", OUT)


def diamond(cx, cy, r):
    return lambda x, y: sd_polygon(x, y, [(cx, cy - r), (cx + r, cy), (cx, cy + r), (cx - r, cy)])


def panel():
    # Night glass in a gold frame; a line under the player's name, ornaments at the corners.
    c = Canvas(PANEL_W, PANEL_H)
    w, h = PANEL_W, PANEL_H
    c.paint(lambda x, y: sd_round_rect(x, y, 4, 6, w - 2, h - 2, 20), SHADOW, alpha=0.4)
    c.paint(lambda x, y: sd_round_rect(x, y, 2, 2, w - 4, h - 4, 20), GOLD)
    c.paint(lambda x, y: sd_round_rect(x, y, 6, 6, w - 8, h - 8, 16), NIGHT, alpha=0.9)
    c.paint(lambda x, y: abs(sd_round_rect(x, y, 14, 14, w - 16, h - 16, 10)) - 0.8, GOLD, alpha=0.55)
    for cx, cy in ((14, 14), (w - 16, 14), (14, h - 16), (w - 16, h - 16)):
        c.paint(diamond(cx, cy, 7), GOLD)
        c.paint(diamond(cx, cy, 3), NIGHT)
    divider = 100
    c.paint(lambda x, y: max(abs(y - divider) - 0.9, abs(x - w / 2) - 100), GOLD, alpha=0.7)
    c.paint(diamond(w / 2, divider, 6), GOLD)
    c.save("Panel.png", OUT)


def main():
    if not os.path.isdir(os.path.join("sample", "Data")):
        raise SystemExit("draw_menu.py: run this from the repository root")
    os.makedirs(OUT, exist_ok=True)
    buttons()
    panel()


if __name__ == "__main__":
    main()

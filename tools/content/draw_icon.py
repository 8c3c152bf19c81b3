#!/usr/bin/env python3
"""Draws the sample game's window icon, sample/Resources/101.png: a firefly's glow on a green
disc in a gold ring.

Run from the repository root: python3 tools/content/draw_icon.py
"""

import os

from draw_cursors import Canvas, sd_circle

OUT = os.path.join("sample", "Resources")

GOLD = (240, 196, 90)
DARK_GOLD = (150, 110, 40)
GREEN = (30, 84, 52)
GLOW = (255, 236, 150)


def icon():
    c = Canvas(32, 32)
    c.paint(lambda x, y: sd_circle(x, y, 16, 16, 15.5), DARK_GOLD)
    c.paint(lambda x, y: sd_circle(x, y, 16, 16, 14), GOLD)
    c.paint(lambda x, y: sd_circle(x, y, 16, 16, 11.5), GREEN)
    c.paint(lambda x, y: sd_circle(x, y, 16, 16, 6), GLOW, alpha=0.25)
    c.paint(lambda x, y: sd_circle(x, y, 16, 16, 3), GLOW, alpha=0.6)
    c.paint(lambda x, y: sd_circle(x, y, 16, 16, 1.5), GLOW)
    c.save("101.png", OUT)


if __name__ == "__main__":
    icon()

#!/usr/bin/env python3
"""Draws the sample game's main menu pictures into sample/Data/Textures/Menu.

Run from the repository root: python3 tools/content/draw_menu.py
Buttons.png holds the three looks of a menu plank one above the other (up, over, down; each
260 x 64, the plank inset so that the enlarged hover look still fits); Panel.png is the
backdrop the menu stands on. SmallButtons.png holds the same three looks of a short plank
(124 x 44 each, the rivets nearer the ends) for the buttons that share a row. The options and players screens add a
slider (track, gold fill, knob), a check box (its empty box and the mark it shows while on), a
frame for the list of players with the bar that marks the chosen one, and a frame for the
name being typed. Dialog.png is the board a message or a question stands on, over the panel.
Shapes are signed distance fields as in draw_cursors.py.
"""

import os

from draw_cursors import Canvas, sd_circle, sd_polygon, sd_round_rect, sd_segment

OUT = os.path.join("sample", "Data", "Textures", "Menu")

BUTTON_W, BUTTON_H = 260, 64
SMALL_W, SMALL_H = 124, 44
PANEL_W, PANEL_H = 300, 440
DIALOG_W, DIALOG_H = 300, 200
TRACK_W, TRACK_H = 180, 20
KNOB_W, KNOB_H = 20, 28
BOX = 28
LIST_W, LIST_H = 250, 142
ROW_W, ROW_H = 236, 26
FIELD_W, FIELD_H = 250, 38

GOLD = (240, 196, 90)
NIGHT = (18, 14, 38)
SHADOW = (0, 0, 0)

# wood, grain, rim, highlight strength, inner shadow strength
LOOKS = [
    ((84, 50, 28), (62, 36, 20), GOLD, 0.16, 0.0),            # up
    ((128, 80, 42), (100, 60, 30), (255, 228, 140), 0.28, 0.0),  # over: lit, brighter rim
    ((54, 30, 16), (40, 22, 12), (186, 146, 62), 0.05, 0.45),   # down: pressed into the board
]


def plank(c, top, look, width=BUTTON_W, height=BUTTON_H, rivet=16):
    wood, grain, rim, highlight, pressed = look
    frame = dict(left=0, top=top, w=width, h=height)
    l, t, r, b = 6, 6, width - 6, height - 6

    def box(inset, radius):
        return lambda x, y: sd_round_rect(x, y, l + inset, t + inset, r - inset, b - inset, radius)

    c.paint(lambda x, y: box(0, 14)(x, y - 2) - 2, SHADOW, alpha=0.35, **frame)
    c.paint(box(0, 14), rim, **frame)
    c.paint(box(3, 11), wood, **frame)
    # The grain: a few long, slightly wavy dark lines.
    for n, gy in enumerate(t + (b - t) * k / 52 for k in (12, 21, 33, 42)):
        c.paint(lambda x, y, gy=gy, n=n: max(abs(y - gy - 1.5 * ((x + 37 * n) % 90 > 45)) - 0.6, box(5, 9)(x, y)),
                grain, alpha=0.7, **frame)
    # Light from above, or the shadow of the board's edge when pressed.
    c.paint(lambda x, y: max(box(3, 11)(x, y), y - (t + 16)), (255, 255, 255), alpha=highlight, **frame)
    if pressed:
        c.paint(lambda x, y: max(box(3, 11)(x, y), y - (t + 10)), SHADOW, alpha=pressed, **frame)
    for cx in (l + rivet, r - rivet):
        c.paint(lambda x, y, cx=cx: sd_circle(x, y, cx, (t + b) / 2, 3.2), rim, **frame)
        c.paint(lambda x, y, cx=cx: sd_circle(x - 1, y - 1, cx, (t + b) / 2, 1.4), wood, alpha=0.6, **frame)


def buttons():
    c = Canvas(BUTTON_W, BUTTON_H * len(LOOKS))
    for n, look in enumerate(LOOKS):
        plank(c, n * BUTTON_H, look)
    c.save("Buttons.png", OUT)


def small_buttons():
    c = Canvas(SMALL_W, SMALL_H * len(LOOKS))
    for n, look in enumerate(LOOKS):
        plank(c, n * SMALL_H, look, SMALL_W, SMALL_H, rivet=9)
    c.save("SmallButtons.png", OUT)


def diamond(cx, cy, r):
    return lambda x, y: sd_polygon(x, y, [(cx, cy - r), (cx + r, cy), (cx, cy + r), (cx - r, cy)])


def board(name, w, h, divider, glass=0.9):
    # Night glass in a gold frame; a line under the heading, ornaments at the corners.
    c = Canvas(w, h)
    c.paint(lambda x, y: sd_round_rect(x, y, 4, 6, w - 2, h - 2, 20), SHADOW, alpha=0.4)
    c.paint(lambda x, y: sd_round_rect(x, y, 2, 2, w - 4, h - 4, 20), GOLD)
    c.paint(lambda x, y: sd_round_rect(x, y, 6, 6, w - 8, h - 8, 16), NIGHT, alpha=glass)
    c.paint(lambda x, y: abs(sd_round_rect(x, y, 14, 14, w - 16, h - 16, 10)) - 0.8, GOLD, alpha=0.55)
    for cx, cy in ((14, 14), (w - 16, 14), (14, h - 16), (w - 16, h - 16)):
        c.paint(diamond(cx, cy, 7), GOLD)
        c.paint(diamond(cx, cy, 3), NIGHT)
    c.paint(lambda x, y: max(abs(y - divider) - 0.9, abs(x - w / 2) - 100), GOLD, alpha=0.7)
    c.paint(diamond(w / 2, divider, 6), GOLD)
    c.save(name, OUT)


def panel():
    # The line under the player's name; the lowest plank stands well above the bottom frame.
    board("Panel.png", PANEL_W, PANEL_H, 100)


def dialog():
    # Opaque, so that the screen beneath does not show through the message.
    board("Dialog.png", DIALOG_W, DIALOG_H, 52, glass=1.0)


def slider():
    # A groove cut into the night glass; the fill is molten gold in the same groove, and the
    # knob a small upright gold bar with a dark notch.
    w, h = TRACK_W, TRACK_H

    def groove(inset):
        return lambda x, y: sd_round_rect(x, y, 2 + inset, 4 + inset, w - 2 - inset, h - 4 - inset, 6 - inset)

    c = Canvas(w, h)
    c.paint(groove(0), GOLD, alpha=0.8)
    c.paint(groove(2), (6, 4, 14))
    c.save("SliderTrack.png", OUT)

    c = Canvas(w, h)
    c.paint(groove(2), (196, 140, 48))
    c.paint(lambda x, y: max(groove(2)(x, y), y - h / 2), (255, 226, 140), alpha=0.6)
    c.save("SliderFill.png", OUT)

    c = Canvas(KNOB_W, KNOB_H)
    c.paint(lambda x, y: sd_round_rect(x, y, 2, 2, KNOB_W - 2, KNOB_H - 2, 5), SHADOW, alpha=0.5)
    c.paint(lambda x, y: sd_round_rect(x, y, 3, 2, KNOB_W - 3, KNOB_H - 3, 4), (255, 228, 140))
    c.paint(lambda x, y: sd_round_rect(x, y, 5, 4, KNOB_W - 5, KNOB_H - 5, 3), GOLD)
    c.paint(lambda x, y: sd_round_rect(x, y, KNOB_W / 2 - 1, 8, KNOB_W / 2 + 1, KNOB_H - 9, 1), (84, 50, 28))
    c.save("SliderKnob.png", OUT)


def check_box():
    # The box stands on the screen as a picture of its own; the check box draws only the mark.
    c = Canvas(BOX, BOX)
    c.paint(lambda x, y: sd_round_rect(x, y, 2, 2, BOX - 2, BOX - 2, 5), GOLD)
    c.paint(lambda x, y: sd_round_rect(x, y, 4, 4, BOX - 4, BOX - 4, 3), (6, 4, 14))
    c.save("CheckBox.png", OUT)

    c = Canvas(BOX, BOX)
    tick = [(7, 14), (12, 20), (22, 7)]
    c.paint(lambda x, y: min(sd_segment(x, y, *tick[0], *tick[1]), sd_segment(x, y, *tick[1], *tick[2])) - 2.6,
            (255, 228, 140))
    c.save("CheckMark.png", OUT)


def frame(name, w, h, radius):
    c = Canvas(w, h)
    c.paint(lambda x, y: sd_round_rect(x, y, 1, 1, w - 1, h - 1, radius), GOLD, alpha=0.75)
    c.paint(lambda x, y: sd_round_rect(x, y, 3, 3, w - 3, h - 3, radius - 2), (6, 4, 14), alpha=0.85)
    c.save(name, OUT)


def list_parts():
    frame("ListFrame.png", LIST_W, LIST_H, 10)
    frame("TextFrame.png", FIELD_W, FIELD_H, 8)
    # The chosen player's row: a dark red bar in a thin gold rim, under the name in the
    # font's own white, which stands out from it as the gold names of the other rows do from
    # the night.
    c = Canvas(ROW_W, ROW_H)
    c.paint(lambda x, y: sd_round_rect(x, y, 1, 1, ROW_W - 1, ROW_H - 1, 8), GOLD, alpha=0.9)
    c.paint(lambda x, y: sd_round_rect(x, y, 2.5, 2.5, ROW_W - 2.5, ROW_H - 2.5, 6.5), (96, 28, 22))
    c.save("ListSelection.png", OUT)


def main():
    if not os.path.isdir(os.path.join("sample", "Data")):
        raise SystemExit("draw_menu.py: run this from the repository root")
    os.makedirs(OUT, exist_ok=True)
    buttons()
    small_buttons()
    panel()
    dialog()
    slider()
    check_box()
    list_parts()


if __name__ == "__main__":
    main()

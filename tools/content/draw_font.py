#!/usr/bin/env python3
"""Draws the sample game's stroke font into sample/Data/Fonts: for each size a page of white
glyphs on transparent ground and its "[PGEFONT]" descriptor.

Run from the repository root: python3 tools/content/draw_font.py
Every printable ASCII character, and the letters and a few marks of Latin-1, is a few strokes
on a grid where capitals stand from y = 0 to the baseline at y = 10, small letters from y = 4,
descenders reach y = 13 and the accents of capitals reach up to y = -2.4. An accented letter
is its base letter's strokes with the accent's centred over them. A stroke is
a list of points joined by round-capped lines; "@cx,cy,rx,ry,a0,a1" in a stroke stands for
the points of an elliptic arc from angle a0 to a1 in degrees (0 is right, 90 is down).
Strokes are separated by ';'. The output is the same on every run.
"""

import math
import os

from draw_cursors import sd_capsule, write_png

OUT = os.path.join("sample", "Data", "Fonts")

GLYPHS = {
    "!": "0,0 0,7; 0,9.8 0,9.9",
    '"': "0,0 0,2.5; 2,0 2,2.5",
    "#": "2.5,0.5 1.5,9.5; 5.5,0.5 4.5,9.5; 0.3,3.3 7,3.3; 0,6.7 6.7,6.7",
    "$": "@3,3.1,3,1.9,-20,-270 @3,6.9,3,1.9,-90,160; 3,0 3,10",
    "%": "@1.5,2,1.5,2,0,360; @5.5,8,1.5,2,0,360; 6.5,0 0.5,10",
    "&": "7,10 1.3,3.3 1.3,1.2 2.3,0 3.6,0 4.4,1.2 4.4,2.4 0.6,6 0.4,8 1.4,9.6 3,10 4.6,9.6 6.8,6.4",
    "'": "0,0 0,2.5",
    "(": "@3,5,3,6.2,-120,-240",
    ")": "@0,5,3,6.2,-60,60",
    "*": "2.5,0 2.5,5; 0.2,1.2 4.8,3.8; 4.8,1.2 0.2,3.8",
    "+": "3,3.8 3,9.8; 0,6.8 6,6.8",
    ",": "1,9.5 1,10.5 0,12.2",
    "-": "0,6.8 4,6.8",
    ".": "0,9.8 0,9.9",
    "/": "5,0 0,10",
    "0": "@3,5,3,5,0,360; 4.6,1.8 1.4,8.2",
    "1": "0.6,2.2 2.8,0 2.8,10; 0.6,10 5,10",
    "2": "@3,3,3,3,-160,30 0,10 6,10",
    "3": "@3,2.5,2.8,2.5,-160,90 1.8,5; @3,7.5,3,2.5,-90,160",
    "4": "4.8,10 4.8,0 0,7 6.5,7",
    "5": "5.6,0 0.9,0 0.6,4.7 @3,6.8,3,3.2,-140,150",
    "6": "@3,7,3,3,0,360; 0,7 0,5 @4,5,4,5,180,285",
    "7": "0,0 6,0 2,10",
    "8": "@3,2.5,2.6,2.5,0,360; @3,7.5,3,2.5,0,360",
    "9": "@3,3,3,3,0,360; 6,3 6,5 @2,5,4,5,0,105",
    ":": "0,4.8 0,4.9; 0,9.8 0,9.9",
    ";": "1,4.8 1,4.9; 1,9.5 1,10.5 0,12.2",
    "<": "5,3.5 0,7 5,10.5",
    "=": "0,5.3 6,5.3; 0,8.3 6,8.3",
    ">": "0,3.5 5,7 0,10.5",
    "?": "@2.6,2.6,2.6,2.6,-160,90 2.6,6.8; 2.6,9.8 2.6,9.9",
    "@": "@4.6,6,1.8,2,0,360; 6.4,4 6.4,7.6 7.6,8.2 8.6,7 @4.5,5.5,4.5,4.5,-10,-300",
    "A": "0,10 3.5,0 7,10; 1.3,6.5 5.7,6.5",
    "B": "0,5 0,0 3.5,0 @3.5,2.5,2.5,2.5,-90,90 0,5 0,10 3.8,10 @3.8,7.5,2.7,2.5,90,-90 0,5",
    "C": "@4,5,4,5,-40,-320",
    "D": "0,0 0,10 2.5,10 @2.5,5,4.5,5,90,-90 0,0",
    "E": "6,0 0,0 0,10 6,10; 0,5 4.5,5",
    "F": "6,0 0,0 0,10; 0,5 4.5,5",
    "G": "@4,5,4,5,-40,-335 7.6,5.5 4.5,5.5",
    "H": "0,0 0,10; 7,0 7,10; 0,5 7,5",
    "I": "0,0 0,10",
    "J": "5,0 5,7.5 @2.5,7.5,2.5,2.5,0,180",
    "K": "0,0 0,10; 6.5,0 0,6; 2,4.3 6.5,10",
    "L": "0,0 0,10 5.5,10",
    "M": "0,10 0,0 4,7 8,0 8,10",
    "N": "0,10 0,0 7,10 7,0",
    "O": "@4,5,4,5,0,360",
    "P": "0,10 0,0 3.8,0 @3.8,2.75,2.7,2.75,-90,90 0,5.5",
    "Q": "@4,5,4,5,0,360; 4.8,7 8,10.5",
    "R": "0,10 0,0 3.8,0 @3.8,2.75,2.7,2.75,-90,90 0,5.5; 3.2,5.5 6.5,10",
    "S": "@3,2.4,3,2.4,-20,-270 @3,7.4,3,2.6,-90,160",
    "T": "0,0 7,0; 3.5,0 3.5,10",
    "U": "0,0 0,6.5 @3.5,6.5,3.5,3.5,180,0 7,0",
    "V": "0,0 3.5,10 7,0",
    "W": "0,0 2.5,10 5,2 7.5,10 10,0",
    "X": "0,0 7,10; 7,0 0,10",
    "Y": "0,0 3.5,5 7,0; 3.5,5 3.5,10",
    "Z": "0,0 6.5,0 0,10 6.5,10",
    "[": "2.5,-0.5 0,-0.5 0,11 2.5,11",
    "\\": "0,0 5,10",
    "]": "0,-0.5 2.5,-0.5 2.5,11 0,11",
    "^": "0,4 2.5,0 5,4",
    "_": "0,12 6,12",
    "`": "0,0 1.5,2",
    "a": "@2.75,7,2.75,3,0,360; 5.5,4 5.5,10",
    "b": "0,0 0,10; @2.75,7,2.75,3,0,360",
    "c": "@3,7,3,3,-40,-320",
    "d": "@2.75,7,2.75,3,0,360; 5.5,0 5.5,10",
    "e": "0,7 5.5,7 @2.75,7,2.75,3,0,-320",
    "f": "@3,2,1.5,2,-30,-180 1.5,10; 0,4 3.5,4",
    "g": "@2.75,7,2.75,3,0,360; 5.5,4 5.5,11 @2.75,11,2.75,2,0,160",
    "h": "0,0 0,10; @2.75,6.5,2.75,2.5,180,360 5.5,10",
    "i": "0,4 0,10; 0,1.8 0,1.9",
    "j": "3,4 3,11 @1.5,11,1.5,2,0,160; 3,1.8 3,1.9",
    "k": "0,0 0,10; 5,4 0,8; 1.8,6.6 5,10",
    "l": "0,0 0,8.8 @1.2,8.8,1.2,1.2,180,90",
    "m": "0,4 0,10; @2.1,6.3,2.1,2.3,180,360 4.2,10; @6.3,6.3,2.1,2.3,180,360 8.4,10",
    "n": "0,4 0,10; @2.75,6.5,2.75,2.5,180,360 5.5,10",
    "o": "@3,7,3,3,0,360",
    "p": "0,4 0,13; @2.75,7,2.75,3,0,360",
    "q": "@2.75,7,2.75,3,0,360; 5.5,4 5.5,13",
    "r": "0,4 0,10; @3,6.8,3,2.8,180,300",
    "s": "@2.4,5.5,2.4,1.5,-20,-270 @2.4,8.5,2.4,1.5,-90,160",
    "t": "1.3,1.5 1.3,8.8 @2.5,8.8,1.2,1.2,180,90 3.6,10; 0,4 3.6,4",
    "u": "0,4 0,7.5 @2.75,7.5,2.75,2.5,180,0; 5.5,4 5.5,10",
    "v": "0,4 2.75,10 5.5,4",
    "w": "0,4 2,10 4,5.5 6,10 8,4",
    "x": "0,4 5,10; 5,4 0,10",
    "y": "0,4 2.9,10; 5.5,4 2.2,12.3 1.4,13 0.2,13",
    "z": "0,4 5,4 0,10 5,10",
    "{": "3,-0.5 2,-0.3 1.5,0.5 1.5,4 1,5 0,5.2 1,5.4 1.5,6.4 1.5,10 2,10.8 3,11",
    "|": "0,-0.5 0,12",
    "}": "0,-0.5 1,-0.3 1.5,0.5 1.5,4 2,5 3,5.2 2,5.4 1.5,6.4 1.5,10 1,10.8 0,11",
    "~": "0,7.2 1,6.2 2,6 4,7.2 5,7 6,6",
}

# Latin-1 beyond ASCII: marks and the letters that are not a base letter with an accent.
LATIN1_GLYPHS = {
    "\u00a1": "0,4.1 0,4.2; 0,7 0,13",
    "\u00a3": "5.5,1 @3.5,2,2,2,-30,-180 1.5,10; 0,10 6,10; 0,5.5 4,5.5",
    "\u00a9": "@4,5,4,5,0,360; @4.4,5,2,2.4,-40,-320",
    "\u00ab": "2.5,4.5 0,7 2.5,9.5; 5,4.5 2.5,7 5,9.5",
    "\u00b0": "@1.5,1.5,1.5,1.5,0,360",
    "\u00b1": "3,2.5 3,8; 0,5.2 6,5.2; 0,10 6,10",
    "\u00b5": "0,4 0,13; 0,7.5 @2.75,7.5,2.75,2.5,180,0; 5.5,4 5.5,10",
    "\u00b7": "0,6.8 0,6.9",
    "\u00bb": "0,4.5 2.5,7 0,9.5; 2.5,4.5 5,7 2.5,9.5",
    "\u00bf": "@2.6,10.8,2.4,2.2,20,270 2.6,7.4; 2.6,4.6 2.6,4.7",
    "\u00c6": "0,10 4.5,0 10,0; 4.5,0 4.5,10 10,10; 4.5,5 8.5,5; 1.8,6 4.5,6",
    "\u00d0": "0,0 0,10 2.5,10 @2.5,5,4.5,5,90,-90 0,0; -1.4,5 2.5,5",
    "\u00d7": "0.5,4.3 5.5,9.3; 5.5,4.3 0.5,9.3",
    "\u00d8": "@4,5,4,5,0,360; 7.4,-0.4 0.6,10.4",
    "\u00de": "0,0 0,10; 0,2 3.8,2 @3.8,4.75,2.7,2.75,-90,90 0,7.5",
    "\u00df": "0,10 0,2.5 @2.3,2.5,2.3,2.5,180,360 4.6,3 2.2,5 @2.4,7.5,2.8,2.5,-90,90 1.2,10",
    "\u00e6": "@2.75,7,2.75,3,0,360; 5.5,4 5.5,10; 5.5,7 11,7 @8.25,7,2.75,3,0,-320",
    "\u00f0": "@2.75,7,2.75,3,0,360; 5.5,7 5,3 2.5,0.5; 2,2.6 5,1",
    "\u00f7": "0,6.8 6,6.8; 3,4.2 3,4.3; 3,9.3 3,9.4",
    "\u00f8": "@3,7,3,3,0,360; 5.8,3.6 0.2,10.4",
    "\u00fe": "0,0 0,13; @2.75,7,2.75,3,0,360",
}

# Accents with (0, 0) at the middle of their foot, which stands at y = -0.8 over a capital
# and at y = 2.8 over a small letter; the cedilla hangs from the baseline instead.
ACCENTS = {
    "grave": "0.6,0 -0.9,-1.6",
    "acute": "-0.6,0 0.9,-1.6",
    "circumflex": "-1.4,0 0,-1.5 1.4,0",
    "tilde": "-1.6,-0.4 -0.8,-1.3 0.8,-0.3 1.6,-1.2",
    "diaeresis": "-1.2,-0.6 -1.2,-0.5; 1.2,-0.6 1.2,-0.5",
    "ring": "@0,-0.9,0.9,0.9,0,360",
    "cedilla": "0,0 0.3,1 1.2,1.6 0.8,2.6 -0.6,2.6",
}
CAPITAL_FOOT, SMALL_FOOT, BASELINE = -0.8, 2.8, 10.0
# The small i and j carry the accent in place of their dot.
DOTLESS = {"i": "0,4 0,10"}

# Code, base letter, accent.
ACCENTED = [
    (0xC0, "A", "grave"), (0xC1, "A", "acute"), (0xC2, "A", "circumflex"), (0xC3, "A", "tilde"),
    (0xC4, "A", "diaeresis"), (0xC5, "A", "ring"), (0xC7, "C", "cedilla"),
    (0xC8, "E", "grave"), (0xC9, "E", "acute"), (0xCA, "E", "circumflex"), (0xCB, "E", "diaeresis"),
    (0xCC, "I", "grave"), (0xCD, "I", "acute"), (0xCE, "I", "circumflex"), (0xCF, "I", "diaeresis"),
    (0xD1, "N", "tilde"), (0xD2, "O", "grave"), (0xD3, "O", "acute"), (0xD4, "O", "circumflex"),
    (0xD5, "O", "tilde"), (0xD6, "O", "diaeresis"),
    (0xD9, "U", "grave"), (0xDA, "U", "acute"), (0xDB, "U", "circumflex"), (0xDC, "U", "diaeresis"),
    (0xDD, "Y", "acute"),
    (0xE0, "a", "grave"), (0xE1, "a", "acute"), (0xE2, "a", "circumflex"), (0xE3, "a", "tilde"),
    (0xE4, "a", "diaeresis"), (0xE5, "a", "ring"), (0xE7, "c", "cedilla"),
    (0xE8, "e", "grave"), (0xE9, "e", "acute"), (0xEA, "e", "circumflex"), (0xEB, "e", "diaeresis"),
    (0xEC, "i", "grave"), (0xED, "i", "acute"), (0xEE, "i", "circumflex"), (0xEF, "i", "diaeresis"),
    (0xF1, "n", "tilde"), (0xF2, "o", "grave"), (0xF3, "o", "acute"), (0xF4, "o", "circumflex"),
    (0xF5, "o", "tilde"), (0xF6, "o", "diaeresis"),
    (0xF9, "u", "grave"), (0xFA, "u", "acute"), (0xFB, "u", "circumflex"), (0xFC, "u", "diaeresis"),
    (0xFD, "y", "acute"), (0xFF, "y", "diaeresis"),
]

SPACE_WIDTH = 3.5  # grid units
GAP = 1.4  # grid units of blank between the ink of two neighbours
TOP, BOTTOM = -2.6, 13.4  # the grid rows a line holds

# name, line height in pixels, stroke radius in pixels, page width
SIZES = [("Main", 32, 1.6, 512), ("Small", 20, 1.0, 256)]


def parse_stroke(text):
    points = []
    for token in text.split():
        if token.startswith("@"):
            cx, cy, rx, ry, a0, a1 = (float(v) for v in token[1:].split(","))
            steps = max(4, math.ceil(abs(a1 - a0) / 10))
            for n in range(steps + 1):
                a = math.radians(a0 + (a1 - a0) * n / steps)
                points.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
        else:
            x, y = token.split(",")
            points.append((float(x), float(y)))
    return points


def parse_glyph(text):
    return [parse_stroke(part) for part in text.split(";") if part.strip()]


def accented(base, accent):
    strokes = parse_glyph(DOTLESS.get(base, GLYPHS[base]))
    xs = [p[0] for stroke in strokes for p in stroke]
    middle = (min(xs) + max(xs)) / 2
    if accent == "cedilla":
        foot = BASELINE
    else:
        foot = CAPITAL_FOOT if base.isupper() else SMALL_FOOT
    mark = [[(middle + x, foot + y) for x, y in stroke] for stroke in parse_glyph(ACCENTS[accent])]
    return strokes + mark


def all_glyphs():
    """Strokes by character: ASCII, the Latin-1 marks and letters."""
    glyphs = {ch: parse_glyph(text) for ch, text in GLYPHS.items()}
    glyphs.update({ch: parse_glyph(text) for ch, text in LATIN1_GLYPHS.items()})
    for code, base, accent in ACCENTED:
        glyphs[chr(code)] = accented(base, accent)
    return glyphs


def segments(strokes):
    out = []
    for stroke in strokes:
        if len(stroke) == 1:
            stroke = stroke * 2
        for a, b in zip(stroke, stroke[1:]):
            if a == b:  # a dot: a capsule needs a direction
                b = (b[0], b[1] + 1e-3)
            out.append((a, b))
    return out


def draw_glyph(strokes, scale, radius, height):
    """The glyph's pixels as a list of rows of alpha values, and its width."""
    segs = segments(strokes)
    left = min((p[0] for s in strokes for p in s), default=0.0)
    ink = (max((p[0] for s in strokes for p in s), default=0.0) - left) * scale
    margin = radius + 1
    width = max(1, math.ceil(ink + 2 * margin))
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            # Pixel centre back into grid units.
            gx = (px + 0.5 - margin) / scale + left
            gy = (py + 0.5 - margin) / scale + TOP
            d = min((sd_capsule(gx, gy, a[0], a[1], b[0], b[1], 0) for a, b in segs), default=1e9)
            cover = max(0.0, min(1.0, radius + 0.5 - d * scale))
            row.append(round(cover * 255))
        rows.append(row)
    return rows, width


def make_font(name, line_height, radius, page_width, glyphs):
    scale = (line_height - 2 * (radius + 1)) / (BOTTOM - TOP)
    post = round(GAP * scale) - 2
    codes = [" "] + sorted(glyphs)
    cells = {}
    for ch in codes:
        if ch == " ":
            w = max(1, round(SPACE_WIDTH * scale))
            cells[ch] = ([[0] * w] * line_height, w)
        else:
            cells[ch] = draw_glyph(glyphs[ch], scale, radius, line_height)

    # Cells row by row, two blank pixels apart so that filtering never reads a neighbour.
    placed, x, y = {}, 0, 0
    for ch in codes:
        w = cells[ch][1]
        if x + w > page_width:
            x, y = 0, y + line_height + 2
        placed[ch] = (x, y)
        x += w + 2
    page_height = 1
    while page_height < y + line_height:
        page_height *= 2

    alpha = bytearray(page_width * page_height)
    for ch in codes:
        rows, w = cells[ch]
        cx, cy = placed[ch]
        for ry, row in enumerate(rows):
            at = (cy + ry) * page_width + cx
            alpha[at:at + w] = bytes(row)
    rgba = bytearray(page_width * page_height * 4)
    rgba[0::4] = rgba[1::4] = rgba[2::4] = b"\xff" * (page_width * page_height)
    rgba[3::4] = alpha
    write_png(os.path.join(OUT, name + ".png"), page_width, page_height, rgba)

    lines = ["[PGEFONT]", "; Drawn by tools/content/draw_font.py: white strokes, %d pixels a line." % line_height,
             "Bitmap = %s.png" % name]
    for ch in codes:
        cx, cy = placed[ch]
        # Beyond ASCII by its code in hexadecimal, so the file stays ASCII.
        code = '"%s"' % ch if ord(ch) < 0x80 else "%X" % ord(ch)
        lines.append("Char = %s, %d, %d, %d, %d, 0, %d" % (code, cx, cy, cells[ch][1], line_height, post))
    with open(os.path.join(OUT, name + ".fnt"), "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    print("wrote", os.path.join(OUT, name + ".fnt"), "and its page,", page_width, "x", page_height)


def main():
    if not os.path.isdir(os.path.join("sample", "Data")):
        raise SystemExit("draw_font.py: run this from the repository root")
    missing = [chr(c) for c in range(33, 127) if chr(c) not in GLYPHS]
    if missing:
        raise SystemExit("draw_font.py: no strokes for " + "".join(missing))
    os.makedirs(OUT, exist_ok=True)
    glyphs = all_glyphs()
    for name, line_height, radius, page_width in SIZES:
        make_font(name, line_height, radius, page_width, glyphs)


if __name__ == "__main__":
    main()

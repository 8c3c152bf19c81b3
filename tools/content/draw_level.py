#!/usr/bin/env python3
"""Draws the sample game's first hidden-object level, the manor's library at night, into
sample/Data/Textures/Levels/Library.

Run from the repository root: python3 tools/content/draw_level.py [--preview DIR]
It draws the scene (1024 x 768, the bottom 100 pixels under the task panel), each hidden
object and decoy in its own tightly cut picture, the crowbar and its slot icon, the desk's
locked drawer shut and open, the open drawer's lever being pulled (its frames one above the
other), the torchlight that then shows along the left bookcase, the task panel with its hint
button (up, over, down one above the other) and the picture shown once everything is found.
--preview also writes throwaway composites of the scene with everything placed as
LibraryLayout.lua places it into DIR.
Shapes are signed distance fields as in draw_cursors.py; the scene is lit in a last pass.
"""

import argparse
import math
import os
import random
import re

from draw_cursors import Canvas, coverage, sd_capsule, sd_circle, sd_polygon, sd_round_rect, sd_segment

OUT = os.path.join("sample", "Data", "Textures", "Levels", "Library")
LAYOUT = os.path.join("sample", "Scripts", "Data", "Scripts", "Levels", "LibraryLayout.lua")

W, H = 1024, 768
PANEL_H = 100
FLOOR_Y = 530
VANISH = (512.0, 250.0)

OUTLINE = (28, 18, 12)
GOLD = (240, 196, 90)
DARK_GOLD = (150, 108, 40)
WOOD = (92, 56, 30)
DARK_WOOD = (52, 30, 16)
WALNUT = (70, 42, 24)
STONE = (118, 108, 98)
BONE = (226, 214, 184)
BRASS = (206, 164, 72)
IRON = (74, 78, 90)
WAX = (242, 230, 196)
FLAME = (255, 196, 80)
NIGHT_SKY = (16, 22, 58)
MOON = (250, 240, 200)

BOOK_COLOURS = [(118, 30, 34), (36, 70, 50), (34, 46, 92), (110, 74, 36), (150, 112, 46), (80, 28, 60),
                (60, 60, 66), (140, 60, 30)]


# ---- painting ------------------------------------------------------------------------------

def box_around(points, margin=2):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    left, top = int(min(xs)) - margin, int(min(ys)) - margin
    return left, top, int(max(xs)) + margin - left + 1, int(max(ys)) + margin - top + 1


def shade(canvas, sd, colour, box=None, alpha=1.0, glow=False):
    """Paints over the pixels of box = (left, top, w, h) where sd < 0. `colour` and `alpha`
    may be functions of the pixel centre; sd takes canvas coordinates. A glowing paint keeps
    its own light through the scene's lighting pass."""
    left, top, w, h = box if box else (0, 0, canvas.width, canvas.height)
    x0, y0 = max(0, left), max(0, top)
    x1, y1 = min(canvas.width, left + w), min(canvas.height, top + h)
    fixed = None if callable(colour) else tuple(c / 255 for c in colour)
    emit = getattr(canvas, "emit", None) if glow else None
    px = canvas.px
    for y in range(y0, y1):
        py = y + 0.5
        row = y * canvas.width
        for x in range(x0, x1):
            pxc = x + 0.5
            a = coverage(sd(pxc, py))
            if a <= 0:
                continue
            a *= alpha(pxc, py) if callable(alpha) else alpha
            if a <= 0:
                continue
            r, g, b = fixed if fixed else tuple(c / 255 for c in colour(pxc, py))
            i = row + x
            pr, pg, pb, pa = px[i]
            px[i] = (r * a + pr * (1 - a), g * a + pg * (1 - a), b * a + pb * (1 - a), a + pa * (1 - a))
            if emit is not None:
                emit[i] = a + emit[i] * (1 - a)


def poly(canvas, pts, colour, alpha=1.0, glow=False):
    shade(canvas, lambda x, y: sd_polygon(x, y, pts), colour, box_around(pts), alpha, glow)


def rect(canvas, left, top, right, bottom, colour, radius=0.0, alpha=1.0, glow=False):
    shade(canvas, lambda x, y: sd_round_rect(x, y, left, top, right, bottom, radius), colour,
          (int(left) - 2, int(top) - 2, int(right - left) + 5, int(bottom - top) + 5), alpha, glow)


def disc(canvas, cx, cy, r, colour, alpha=1.0, glow=False):
    shade(canvas, lambda x, y: sd_circle(x, y, cx, cy, r), colour,
          (int(cx - r) - 2, int(cy - r) - 2, int(2 * r) + 5, int(2 * r) + 5), alpha, glow)


def line(canvas, ax, ay, bx, by, width, colour, alpha=1.0, glow=False):
    r = width / 2
    shade(canvas, lambda x, y: sd_capsule(x, y, ax, ay, bx, by, r), colour,
          box_around([(ax, ay), (bx, by)], int(r) + 2), alpha, glow)


def halo(canvas, cx, cy, radius, colour, strength):
    """A soft light that falls off to nothing at `radius`."""
    shade(canvas, lambda x, y: sd_circle(x, y, cx, cy, radius), colour,
          (int(cx - radius), int(cy - radius), int(2 * radius) + 2, int(2 * radius) + 2),
          lambda x, y: strength * max(0.0, 1 - math.hypot(x - cx, y - cy) / radius) ** 2, glow=True)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def scale(colour, k):
    return tuple(max(0, min(255, c * k)) for c in colour)


def hash01(ix, iy, seed=0):
    n = (ix * 374761393 + iy * 668265263 + seed * 1442695041) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFF) / 65535


def noise(x, y, seed=0):
    """Smooth value noise in [0, 1] with features one unit apart."""
    ix, iy = math.floor(x), math.floor(y)
    fx, fy = x - ix, y - iy
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    top = hash01(ix, iy, seed) + (hash01(ix + 1, iy, seed) - hash01(ix, iy, seed)) * fx
    bottom = hash01(ix, iy + 1, seed) + (hash01(ix + 1, iy + 1, seed) - hash01(ix, iy + 1, seed)) * fx
    return top + (bottom - top) * fy


def wood_grain(base, stretch=1.0, seed=0, depth=0.22):
    """Long streaks along x, for planks and panels."""
    return lambda x, y: scale(base, 1 - depth / 2 + depth * noise(x / (60 * stretch), y / 3, seed))


def grain_y(base, seed=0, depth=0.2):
    """Long streaks along y, for uprights."""
    return lambda x, y: scale(base, 1 - depth / 2 + depth * noise(x / 3, y / 60, seed))


def outlined(canvas, sd, fill, outline=OUTLINE, width=1.4):
    canvas.paint(lambda x, y: sd(x, y) - width, outline)
    shade(canvas, sd, fill)


# ---- the scene -----------------------------------------------------------------------------

def wall(c):
    # Dark green damask above oak panelling; a moulding under the ceiling.
    def paper(x, y):
        stripe = 1.0 if int(x // 24) % 2 else 0.9
        cx, cy = (x % 48) - 24, (y % 64) - 32
        motif = 1.08 if abs(cx) / 10 + abs(cy) / 16 < 1 and abs(cx) / 10 + abs(cy) / 16 > 0.6 else 1.0
        return scale((40, 62, 50), stripe * motif * (0.94 + 0.12 * noise(x / 40, y / 40, 3)))

    shade(c, lambda x, y: y - FLOOR_Y, paper, (0, 0, W, FLOOR_Y + 1))
    rect(c, 0, 0, W, 16, wood_grain(DARK_WOOD, seed=1))
    rect(c, 0, 16, W, 22, DARK_GOLD)
    # Panelling below the rail, with raised panels.
    rect(c, 0, 384, W, FLOOR_Y, wood_grain(WALNUT, seed=2))
    rect(c, 0, 380, W, 392, wood_grain(DARK_WOOD, seed=4))
    line(c, 0, 381, W, 381, 1.5, scale(GOLD, 0.7))
    for left in range(8, W, 96):
        rect(c, left + 6, 404, left + 86, FLOOR_Y - 16, scale(WALNUT, 0.7), radius=3)
        rect(c, left + 10, 408, left + 82, FLOOR_Y - 20, wood_grain(scale(WALNUT, 1.12), seed=left), radius=2)
    rect(c, 0, FLOOR_Y - 10, W, FLOOR_Y, DARK_WOOD)


def floor(c):
    # Planks running away from the viewer towards the vanishing point; staggered butt joints.
    vx, vy = VANISH

    def plank(x, y):
        depth = y - vy
        u = (x - vx) / depth * 240 / 46   # plank index across
        n = math.floor(u)
        along = 6000 / depth + hash01(n, 7) * 5
        seam = min(u - n, 1 - (u - n)) * 46 * depth / 240
        joint = abs((along % 3.0) - 1.5) < 0.03
        base = scale((96, 60, 34), 0.8 + 0.3 * hash01(n, 1))
        base = scale(base, 0.9 + 0.2 * noise(u * 3, along * 4, 5))
        if seam < 0.9 or joint:
            base = scale(base, 0.45)
        return base

    shade(c, lambda x, y: FLOOR_Y - y, plank, (0, FLOOR_Y, W, H - FLOOR_Y))


def rug(c):
    # A red rug with a gold border and a field of dark blue lozenges, seen in perspective.
    outer = [(220, 572), (820, 572), (900, 720), (140, 720)]
    band = [(236, 578), (804, 578), (874, 712), (166, 712)]
    field = [(258, 588), (782, 588), (842, 700), (198, 700)]

    def pattern(x, y):
        u = (x - 520) / (y - VANISH[1]) * 300
        v = 30000 / (y - VANISH[1])
        cu, cv = (u % 60) - 30, (v % 8) - 4
        d = abs(cu) / 30 + abs(cv) / 4
        if d < 0.55:
            return (36, 40, 86)
        if d < 0.7:
            return (180, 140, 70)
        return scale((128, 30, 34), 0.9 + 0.15 * noise(x / 6, y / 6, 8))

    poly(c, [(p[0], p[1] + 3) for p in outer], (0, 0, 0), alpha=0.4)
    poly(c, outer, (112, 26, 30))
    poly(c, band, (178, 138, 66))
    poly(c, field, pattern)
    # Fringe on the near edge.
    for x in range(146, 896, 7):
        line(c, x, 720, x - 1, 728, 2, (206, 176, 120))


def book_row(c, rng, left, right, floor_y, max_h, gaps=()):
    """Books standing on a shelf at floor_y between left and right; `gaps` are x ranges kept
    free; now and then a book leans or a stack lies flat."""
    x = left + 2
    while x < right - 8:
        if any(g0 <= x < g1 for g0, g1 in gaps):
            x = next(g1 for g0, g1 in gaps if g0 <= x < g1)
            continue
        kind = rng.random()
        colour = rng.choice(BOOK_COLOURS)
        if kind < 0.08 and right - x > 60:
            # A stack lying flat.
            y = floor_y
            for _ in range(rng.randint(2, 4)):
                bw, bh = rng.randint(44, 58), rng.randint(8, 12)
                col = rng.choice(BOOK_COLOURS)
                rect(c, x, y - bh, x + bw, y, col, radius=1.5)
                rect(c, x + bw - 4, y - bh + 2, x + bw - 1, y - 2, (226, 214, 180))
                y -= bh
            x += 62
            continue
        bw = rng.randint(11, 22)
        bh = rng.randint(int(max_h * 0.66), max_h)
        if x + bw > right - 2:
            break
        if kind > 0.94 and right - left > 120 and right - x > 40:
            # A book leaning on its neighbour.
            tilt = 0.35
            pts = [(x, floor_y), (x + bw, floor_y), (x + bw + bh * tilt, floor_y - bh), (x + bh * tilt, floor_y - bh)]
            poly(c, pts, colour)
            line(c, x + bh * tilt * 0.3, floor_y - bh * 0.3, x + bw + bh * tilt * 0.3, floor_y - bh * 0.3, 2,
                 scale(GOLD, 0.8))
            x += int(bw + bh * tilt) + 2
            continue
        top = floor_y - bh
        rect(c, x, top, x + bw, floor_y, lambda px, py, col=colour, x0=x, w=bw:
             scale(col, 0.75 + 0.45 * math.sin(math.pi * (px - x0) / w)), radius=1.5)
        for band in (top + 7, floor_y - 9):
            rect(c, x + 1, band, x + bw - 1, band + 2.5, scale(GOLD, 0.75))
        if bw > 15 and rng.random() < 0.6:
            rect(c, x + 4, top + bh * 0.35, x + bw - 4, top + bh * 0.35 + 12, (30, 20, 16), radius=1)
        x += bw + rng.choice((0, 1, 1, 2))


def bookcase(c, rng, left, top, right, bottom, shelves, gaps):
    rect(c, left + 6, top + 6, right + 6, bottom + 4, (0, 0, 0), alpha=0.35)
    rect(c, left, top, right, bottom, grain_y(WOOD, seed=left))
    rect(c, left + 14, top + 26, right - 14, bottom - 26, (30, 18, 12))
    rect(c, left - 6, top, right + 6, top + 22, wood_grain(scale(WOOD, 1.1), seed=9))
    line(c, left - 6, top + 22, right + 6, top + 22, 2, scale(GOLD, 0.6))
    inner_top = top + 26
    step = (bottom - 26 - inner_top) / shelves
    for n in range(shelves):
        floor_y = inner_top + (n + 1) * step
        book_row(c, rng, left + 14, right - 14, floor_y - 10, int(step - 18), gaps.get(n, ()))
        rect(c, left + 10, floor_y - 10, right - 10, floor_y, wood_grain(scale(WOOD, 1.05), seed=n))
        line(c, left + 10, floor_y - 9.5, right - 10, floor_y - 9.5, 1.2, scale(WOOD, 1.5))
    rect(c, left, bottom - 26, right, bottom, wood_grain(DARK_WOOD, seed=11))


def window(c):
    # An arched window: the night sky, the moon, far hills; mullions, a sill, drawn curtains.
    cx, top, bottom, half = 500, 60, 330, 96
    arch_y = top + half

    def opening(x, y, grow=0.0):
        body = sd_round_rect(x, y, cx - half - grow, arch_y, cx + half + grow, bottom + grow, 0)
        return min(body, max(sd_circle(x, y, cx, arch_y, half + grow), y - arch_y - 1))

    box = (cx - half - 20, top - 20, 2 * half + 40, bottom - top + 40)
    shade(c, lambda x, y: opening(x, y, 14), wood_grain(DARK_WOOD, seed=12), box)
    shade(c, lambda x, y: opening(x, y, 4), scale(WOOD, 0.8), box)
    shade(c, opening, lambda x, y: mix(NIGHT_SKY, (70, 60, 110), (y - top) / (bottom - top)), box, glow=True)
    stars = random.Random(77)
    for _ in range(40):
        sx, sy = stars.uniform(cx - half, cx + half), stars.uniform(top, bottom - 60)
        if opening(sx, sy) < -3:
            disc(c, sx, sy, stars.uniform(0.5, 1.1), (255, 250, 230), alpha=stars.uniform(0.4, 0.9), glow=True)
    halo(c, 548, 128, 70, MOON, 0.35)
    disc(c, 548, 128, 26, MOON, glow=True)
    for mx, my, r in ((540, 120, 6), (556, 138, 4.5), (552, 116, 3)):
        disc(c, mx, my, r, (214, 200, 160), alpha=0.7, glow=True)
    hills = lambda x, y: (290 + 8 * math.sin(x * 0.03) + 5 * math.sin(x * 0.071 + 1)) - y
    shade(c, lambda x, y: max(hills(x, y), opening(x, y)), (22, 20, 44), box, glow=True)
    # A far tower on the hill.
    poly(c, [(430, 300), (430, 272), (436, 262), (442, 272), (442, 300)], (14, 12, 30), glow=True)
    disc(c, 436, 280, 1.5, (255, 204, 102), glow=True)
    # Mullions and the arch's bars.
    frame = scale(DARK_WOOD, 0.9)
    shade(c, lambda x, y: max(abs(x - cx) - 3, opening(x, y, 1)), frame, box)
    shade(c, lambda x, y: max(abs(y - 214) - 3, opening(x, y, 1)), frame, box)
    shade(c, lambda x, y: max(abs(sd_circle(x, y, cx, arch_y, half * 0.55)) - 2.5, y - arch_y, opening(x, y, 1)),
          frame, box)
    shade(c, lambda x, y: max(abs(y - arch_y) - 2.5, opening(x, y, 1)), frame, box)
    rect(c, cx - half - 22, bottom + 2, cx + half + 22, bottom + 16, wood_grain(scale(WOOD, 1.15), seed=13))
    rect(c, cx - half - 18, bottom + 16, cx + half + 18, bottom + 22, DARK_WOOD)
    # Curtains on a brass rod, tied back.
    line(c, cx - half - 70, 44, cx + half + 70, 44, 6, BRASS)
    for end in (cx - half - 74, cx + half + 74):
        disc(c, end, 44, 7, BRASS)
    for side in (-1, 1):
        outer = cx + side * (half + 64)
        inner = cx + side * (half - 8)
        tie = cx + side * (half + 30)

        def curtain(x, y, outer=outer, inner=inner, tie=tie):
            # The inner edge runs from the rod to the tie-back and flares out again below it.
            if y < 240:
                edge = inner + (tie - inner) * ((y - 40) / 200) ** 0.8
            else:
                edge = tie + (inner - tie) * 0.35 * ((y - 240) / 280) ** 1.5
            lo, hi = sorted((outer, edge))
            return max(lo - x, x - hi, 40 - y, y - 520)

        def folds(x, y):
            return scale((110, 24, 36), 0.62 + 0.38 * (0.5 + 0.5 * math.sin(x * 0.32 + y * 0.012)))

        shade(c, curtain, folds, (min(outer, inner) - 10, 40, abs(outer - inner) + 20, 490))
        line(c, tie - side * 22, 236, tie + side * 6, 244, 6, GOLD)
        disc(c, tie + side * 4, 246, 5, GOLD)


def sconce(c, x, y):
    rect(c, x - 6, y, x + 6, y + 30, BRASS, radius=3)
    line(c, x, y + 28, x, y + 4, 3, scale(BRASS, 0.8))
    rect(c, x - 4, y - 22, x + 4, y, WAX, radius=2)
    shade(c, lambda px, py: sd_polygon(px, py, [(x, y - 38), (x + 4, y - 27), (x, y - 23), (x - 4, y - 27)]) - 0.5,
          FLAME, (x - 8, y - 42, 17, 22), glow=True)


def fireplace(c):
    left, right, mantel = 650, 910, 294
    # Stone surround of rough blocks.
    def stones(x, y):
        row = int((y - mantel) // 26)
        shift = 22 if row % 2 else 0
        col = int((x - left + shift) // 44)
        mortar = ((y - mantel) % 26) < 2 or ((x - left + shift) % 44) < 2
        tone = 0.85 + 0.3 * hash01(row, col, 4)
        return scale(STONE, (0.45 if mortar else tone) * (0.9 + 0.15 * noise(x / 7, y / 7, 6)))

    rect(c, left + 6, mantel + 6, right + 6, FLOOR_Y + 4, (0, 0, 0), alpha=0.3)
    rect(c, left, mantel, right, FLOOR_Y + 2, stones)
    # The fire's opening, rounded at the top, black inside with a brick back.
    ox0, ox1, otop = 702, 858, 388

    def mouth(x, y, grow=0.0):
        return min(sd_round_rect(x, y, ox0 - grow, otop + 30, ox1 + grow, FLOOR_Y + 2, 0),
                   sd_round_rect(x, y, ox0 - grow, otop - grow, ox1 + grow, otop + 60, 40 + grow))

    mbox = (ox0 - 14, otop - 14, ox1 - ox0 + 28, FLOOR_Y - otop + 18)
    shade(c, lambda x, y: mouth(x, y, 10), scale(STONE, 0.7), mbox)
    shade(c, lambda x, y: mouth(x, y, 8), scale(STONE, 1.15), mbox)

    def bricks(x, y):
        row = int(y // 12)
        mortar = y % 12 < 1.5 or ((x + (12 if row % 2 else 0)) % 24) < 1.5
        return (24, 14, 10) if mortar else scale((70, 30, 20), 0.8 + 0.3 * hash01(row, int(x // 24), 9))

    shade(c, mouth, bricks, mbox)
    # Firedogs and logs, the flames and embers.
    for fx in (726, 834):
        rect(c, fx - 3, 478, fx + 3, 520, (24, 22, 26))
        disc(c, fx, 474, 6, (40, 36, 40))
    line(c, 722, 506, 838, 500, 16, (60, 36, 22))
    line(c, 736, 494, 828, 510, 14, (72, 44, 26))
    for ex in range(730, 832, 9):
        disc(c, ex, 514 + 3 * math.sin(ex), 2.5, (255, 120, 40), alpha=0.8, glow=True)
    flames = [((780, 420), 34, 70, (200, 60, 20)), ((760, 440), 22, 50, (240, 110, 30)),
              ((802, 444), 20, 46, (240, 110, 30)), ((780, 448), 16, 40, FLAME), ((772, 462), 8, 24, (255, 236, 170))]
    for (fx, fy), hw, hh, colour in flames:
        pts = [(fx, fy), (fx + hw * 0.5, fy + hh * 0.45), (fx + hw, fy + hh * 0.85), (fx + hw * 0.5, fy + hh * 1.05),
               (fx - hw * 0.5, fy + hh * 1.05), (fx - hw, fy + hh * 0.85), (fx - hw * 0.4, fy + hh * 0.4)]
        shade(c, lambda x, y, pts=pts: sd_polygon(x, y, pts) - 3, colour, box_around(pts, 6), glow=True)
    # The mantel shelf.
    rect(c, left - 16, mantel - 16, right + 16, mantel + 4, wood_grain(scale(WOOD, 1.1), seed=21), radius=2)
    line(c, left - 16, mantel - 15, right + 16, mantel - 15, 1.5, scale(WOOD, 1.7))
    rect(c, left - 6, mantel + 4, right + 6, mantel + 14, DARK_WOOD)
    for bx in range(left + 4, right, 24):
        rect(c, bx, mantel + 6, bx + 12, mantel + 12, scale(WOOD, 0.9), radius=2)
    # The hearth slab on the floor.
    poly(c, [(left - 20, FLOOR_Y), (right + 20, FLOOR_Y), (right + 34, FLOOR_Y + 24), (left - 34, FLOOR_Y + 24)],
         lambda x, y: scale(STONE, 0.75 + 0.15 * noise(x / 12, y / 5, 2)))
    line(c, left - 20, FLOOR_Y + 0.5, right + 20, FLOOR_Y + 0.5, 1.5, scale(STONE, 1.3))


def painting(c):
    # The manor on its hill at dusk, in a gilt frame above the mantel.
    l, t, r, b = 712, 104, 848, 238
    rect(c, l - 12 + 4, t - 12 + 5, r + 12 + 4, b + 12 + 5, (0, 0, 0), alpha=0.35)
    rect(c, l - 12, t - 12, r + 12, b + 12, lambda x, y: scale(GOLD, 0.7 + 0.25 * math.sin((x + y) * 0.3)))
    rect(c, l - 4, t - 4, r + 4, b + 4, DARK_GOLD)
    rect(c, l, t, r, b, lambda x, y: mix((30, 30, 70), (190, 110, 80), (y - t) / (b - t)))
    shade(c, lambda x, y: max(200 + 10 * math.sin(x * 0.05) - y, sd_round_rect(x, y, l, t, r, b, 0)),
          (40, 30, 60), (l, t, r - l, b - t))
    poly(c, [(752, 204), (752, 176), (780, 160), (808, 176), (808, 204)], (16, 14, 28))
    poly(c, [(744, 204), (744, 168), (752, 150), (760, 168), (760, 204)], (16, 14, 28))
    for wx, wy in ((766, 184), (790, 184), (778, 172)):
        rect(c, wx, wy, wx + 5, wy + 7, (255, 204, 102))
    disc(c, 826, 128, 8, MOON)


def desk(c):
    # A writing desk seen from the front: its top in perspective, two pedestals of drawers and
    # the locked centre drawer (drawn closed here; the drawer pictures go over it).
    top_back, top_front, front_bottom = 398, 424, 438
    rect(c, 352, 560, 672, 572, (0, 0, 0), alpha=0.35, radius=6)
    poly(c, [(368, top_back), (652, top_back), (674, top_front), (346, top_front)], wood_grain(WOOD, seed=31))
    rect(c, 344, top_front, 676, front_bottom, wood_grain(scale(WOOD, 0.85), seed=32), radius=1.5)
    line(c, 346, top_front + 0.5, 674, top_front + 0.5, 1.4, scale(WOOD, 1.6))
    for pl, pr in ((356, 452), (568, 664)):
        rect(c, pl, front_bottom, pr, 562, grain_y(scale(WOOD, 0.8), seed=pl))
        for n in range(3):
            dt = front_bottom + 6 + n * 40
            rect(c, pl + 6, dt, pr - 6, dt + 34, wood_grain(scale(WOOD, 0.95), seed=pl + n), radius=2)
            line(c, pl + 6, dt + 33.5, pr - 6, dt + 33.5, 1.2, DARK_WOOD)
            line(c, (pl + pr) / 2 - 10, dt + 16, (pl + pr) / 2 + 10, dt + 16, 4, BRASS)
    rect(c, 452, front_bottom, 568, 486, scale(WOOD, 0.7))
    rect(c, 458, 486, 562, 560, (22, 14, 10))
    drawer_front(c, 510, 462, 104, 36)
    # On the top: a stack of books, an inkwell, loose papers and an oil lamp.
    y = top_back + 12
    for bw, bh, col in ((62, 9, BOOK_COLOURS[2]), (56, 8, BOOK_COLOURS[0]), (50, 8, BOOK_COLOURS[3])):
        rect(c, 372, y - bh, 372 + bw, y, col, radius=1.5)
        rect(c, 372 + bw - 4, y - bh + 2, 372 + bw - 1, y - 2, (226, 214, 180))
        y -= bh
    poly(c, [(470, 404), (528, 400), (538, 416), (474, 420)], (226, 214, 180))
    poly(c, [(496, 406), (556, 408), (560, 421), (494, 419)], (236, 226, 196))
    for n in range(4):
        line(c, 502, 411 + n * 2.4, 548, 412 + n * 2.4, 0.6, (120, 110, 100))
    rect(c, 582, 398, 600, 414, (20, 24, 40), radius=4)
    rect(c, 586, 394, 596, 400, (40, 44, 60), radius=1)
    lamp(c, 640, 410)


def lamp(c, x, y):
    rect(c, x - 16, y - 6, x + 16, y + 2, BRASS, radius=3)
    disc(c, x, y - 20, 14, (160, 40, 30))
    rect(c, x - 6, y - 36, x + 6, y - 30, BRASS)
    rect(c, x - 8, y - 74, x + 8, y - 36, (255, 236, 190), radius=7, alpha=0.55, glow=True)
    shade(c, lambda px, py: sd_polygon(px, py, [(x, y - 66), (x + 4, y - 52), (x, y - 46), (x - 4, y - 52)]) - 0.5,
          FLAME, (x - 8, y - 70, 17, 28), glow=True)


def drawer_front(c, cx, cy, w, h, locked=True):
    l, t, r, b = cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2
    rect(c, l, t, r, b, wood_grain(scale(WOOD, 1.05), seed=41), radius=2)
    shade(c, lambda x, y: abs(sd_round_rect(x, y, l + 3, t + 3, r - 3, b - 3, 2)) - 0.8, DARK_WOOD,
          (int(l), int(t), int(w) + 2, int(h) + 2))
    if locked:
        # A brass escutcheon with a keyhole and a hasp with its padlock.
        rect(c, cx - 9, cy - 12, cx + 9, cy + 12, BRASS, radius=4)
        disc(c, cx, cy - 3, 3, (20, 14, 10))
        poly(c, [(cx - 1.5, cy - 2), (cx + 1.5, cy - 2), (cx + 2.5, cy + 6), (cx - 2.5, cy + 6)], (20, 14, 10))
        line(c, l + 14, cy, l + 30, cy, 4, IRON)
        line(c, r - 30, cy, r - 14, cy, 4, IRON)
    else:
        line(c, cx - 14, cy, cx + 14, cy, 4.5, BRASS)


LIGHTS = [((780, 470), 420, (1.25, 0.78, 0.42)), ((640, 350), 230, (0.8, 0.6, 0.35)),
          ((330, 235), 150, (0.55, 0.4, 0.22)), ((500, 220), 330, (0.25, 0.3, 0.45))]


def light_at(x, y):
    """Night: everything dim and cool, warmed near the fire, the lamp and the sconce, silvered
    under the window."""
    lr, lg, lb = 0.42, 0.44, 0.55
    for (lx, ly), reach, (wr, wg, wb) in LIGHTS:
        d = math.hypot(x - lx, (y - ly) * 1.15) / reach
        if d < 1:
            k = (1 - d) ** 2
            lr, lg, lb = lr + wr * k, lg + wg * k, lb + wb * k
    return lr, lg, lb


def lighting(c, left=0, top=0, strength=1.0):
    """Lights the canvas as if its top left corner stood at (left, top) in the scene; what
    glows keeps its own colour. Strength 1 lights fully, 0 leaves it as drawn."""
    emit = getattr(c, "emit", None)
    for y in range(c.height):
        for x in range(c.width):
            i = y * c.width + x
            r, g, b, a = c.px[i]
            if a <= 0:
                continue
            lr, lg, lb = (1 + (k - 1) * strength for k in light_at(left + x, top + y))
            e = emit[i] if emit else 0.0
            lr, lg, lb = lr + (1 - lr) * e, lg + (1 - lg) * e, lb + (1 - lb) * e
            c.px[i] = (min(r * lr, a), min(g * lg, a), min(b * lb, a), a)


def background():
    c = Canvas(W, H)
    c.emit = [0.0] * (W * H)
    rng = random.Random(1913)
    wall(c)
    floor(c)
    window(c)
    sconce(c, 330, 250)
    bookcase(c, rng, 22, 30, 306, 560, 5, {0: ((66, 136),)})
    bookcase(c, rng, 932, 60, 1018, 560, 4, {1: ((950, 1000),)})
    fireplace(c)
    painting(c)
    desk(c)
    rug(c)
    lighting(c)
    halo(c, 780, 470, 110, (255, 150, 60), 0.35)
    halo(c, 640, 350, 70, (255, 210, 130), 0.3)
    halo(c, 330, 214, 40, (255, 210, 130), 0.35)
    c.save("background.png", OUT)
    return c


# ---- objects -------------------------------------------------------------------------------

def key():
    c = Canvas(84, 36)
    shape = lambda x, y: min(max(sd_circle(x, y, 17, 18, 13), -sd_circle(x, y, 17, 18, 6.5)),
                             sd_capsule(x, y, 28, 18, 76, 18, 3.6),
                             sd_round_rect(x, y, 62, 18, 68, 30, 1), sd_round_rect(x, y, 71, 18, 78, 27, 1),
                             sd_capsule(x, y, 30, 18, 34, 18, 5))
    outlined(c, shape, lambda x, y: scale(BRASS, 0.8 + 0.4 * max(0.0, 1 - abs(y - 15) / 6)))
    c.paint(lambda x, y: sd_capsule(x, y, 36, 16.5, 74, 16.5, 0.8), (255, 236, 170), alpha=0.7)
    return c


def candle():
    c = Canvas(44, 104)
    c.emit = [0.0] * (c.width * c.height)
    outlined(c, lambda x, y: min(sd_round_rect(x, y, 4, 88, 40, 98, 4), sd_round_rect(x, y, 13, 80, 31, 90, 2)),
             BRASS)
    c.paint(lambda x, y: sd_capsule(x, y, 8, 91, 36, 91, 0.8), (255, 236, 170), alpha=0.7)
    wax = lambda x, y: min(sd_round_rect(x, y, 14, 26, 30, 82, 2), sd_capsule(x, y, 16, 28, 16, 44, 2.2),
                           sd_capsule(x, y, 28, 28, 28, 38, 2))
    outlined(c, wax, lambda x, y: scale(WAX, 0.75 + 0.3 * max(0.0, 1 - abs(x - 19) / 9)))
    c.paint(lambda x, y: sd_capsule(x, y, 22, 26, 22, 19, 0.8), OUTLINE)
    shade(c, lambda x, y: sd_polygon(x, y, [(22, 3), (27, 14), (22, 21), (17, 14)]) - 0.8, (255, 170, 60), glow=True)
    shade(c, lambda x, y: sd_polygon(x, y, [(22, 9), (24.5, 15), (22, 19), (19.5, 15)]), (255, 244, 200), glow=True)
    return c


def pocket_watch():
    c = Canvas(60, 84)
    outlined(c, lambda x, y: abs(sd_circle(x, y, 30, 10, 6)) - 1.8, BRASS, width=1.0)
    outlined(c, lambda x, y: sd_round_rect(x, y, 26, 14, 34, 24, 2), BRASS)
    outlined(c, lambda x, y: sd_circle(x, y, 30, 50, 26), lambda x, y: scale(GOLD, 0.75 + 0.3 * (y < 46)))
    shade(c, lambda x, y: sd_circle(x, y, 30, 50, 20), (244, 236, 214))
    for n in range(12):
        a = n * math.pi / 6
        r0 = 15 if n % 3 else 13
        c.paint(lambda x, y, a=a, r0=r0: sd_capsule(x, y, 30 + r0 * math.sin(a), 50 - r0 * math.cos(a),
                                                    30 + 18 * math.sin(a), 50 - 18 * math.cos(a), 0.7), OUTLINE)
    c.paint(lambda x, y: sd_capsule(x, y, 30, 50, 30, 37, 1.1), OUTLINE)
    c.paint(lambda x, y: sd_capsule(x, y, 30, 50, 39, 54, 1.1), OUTLINE)
    c.paint(lambda x, y: sd_circle(x, y, 30, 50, 2), (150, 30, 30))
    c.paint(lambda x, y: abs(sd_circle(x, y, 30, 50, 20)) - 0.8, DARK_GOLD)
    return c


def quill():
    c = Canvas(112, 48)
    # A long goose feather lying at a slant, its nib to the lower left.
    ax, ay, bx, by = 8, 42, 104, 6

    def vane(x, y):
        dx, dy = bx - ax, by - ay
        length = math.hypot(dx, dy)
        t = ((x - ax) * dx + (y - ay) * dy) / (length * length)
        side = ((x - ax) * dy - (y - ay) * dx) / length
        if t < 0.3 or t > 1.0:
            return 10
        width = 11 * math.sin(math.pi * (t - 0.3) / 0.7) ** 0.6 * (1.0 if side > 0 else 0.7)
        return abs(side) - width

    outlined(c, vane, lambda x, y: scale((236, 232, 222), 0.8 + 0.2 * math.sin((x - y) * 0.9)), width=1.0)
    c.paint(lambda x, y: sd_capsule(x, y, ax + 8, ay - 3, bx, by, 1.1), (170, 150, 120))
    c.paint(lambda x, y: sd_capsule(x, y, ax, ay, ax + 30, ay - 11, 1.8), (196, 176, 130))
    c.paint(lambda x, y: sd_capsule(x, y, ax, ay, ax + 6, ay - 2, 1.6), (20, 18, 30))
    return c


def skull():
    c = Canvas(70, 68)
    head = lambda x, y: min(sd_circle(x, y, 35, 28, 24), sd_round_rect(x, y, 20, 36, 50, 56, 7),
                            sd_round_rect(x, y, 23, 50, 47, 64, 4))
    outlined(c, head, lambda x, y: scale(BONE, 0.78 + 0.28 * max(0.0, 1 - math.hypot(x - 28, y - 18) / 30)))
    for ex in (26, 44):
        c.paint(lambda x, y, ex=ex: sd_round_rect(x, y, ex - 7, 29, ex + 7, 41, 5), (40, 30, 26))
    c.paint(lambda x, y: sd_polygon(x, y, [(35, 42), (39, 50), (31, 50)]), (40, 30, 26))
    c.paint(lambda x, y: max(abs(y - 56) - 0.7, abs(x - 35) - 11), (120, 104, 84))
    for tx in range(27, 46, 4):
        c.paint(lambda x, y, tx=tx: max(abs(x - tx) - 0.5, abs(y - 56) - 5), (120, 104, 84))
    c.paint(lambda x, y: abs(sd_circle(x, y, 46, 14, 10)) - 0.7, (170, 156, 128), alpha=0.6)
    return c


def hourglass():
    c = Canvas(52, 88)
    for top in (3, 74):
        outlined(c, lambda x, y, top=top: sd_round_rect(x, y, 4, top, 48, top + 10, 3), wood_grain(WOOD, 0.2, 3))
    for px in (9, 43):
        outlined(c, lambda x, y, px=px: sd_capsule(x, y, px, 13, px, 74, 2), wood_grain(DARK_WOOD, 0.2), width=1)

    def glass(x, y):
        # Two bulbs meeting in a narrow neck.
        half = 3 + 15 * (abs(y - 44) / 30) ** 0.7
        return max(abs(x - 26) - half, abs(y - 44) - 30)

    outlined(c, glass, (196, 214, 226), width=1.0)
    c.paint(lambda x, y: max(glass(x, y) + 2, 60 - y), (214, 176, 104))
    c.paint(lambda x, y: max(glass(x, y) + 2, y - 36, 24 - y), (214, 176, 104))
    c.paint(lambda x, y: sd_capsule(x, y, 26, 40, 26, 62, 1), (214, 176, 104))
    c.paint(lambda x, y: sd_capsule(x, y, 20, 22, 22, 32, 1), (255, 255, 255), alpha=0.6)
    return c


def book():
    c = Canvas(96, 58)
    cover = [(6, 34), (58, 8), (90, 24), (38, 50)]
    pages = [(8, 38), (58, 12), (88, 28), (38, 54)]
    outlined(c, lambda x, y: sd_polygon(x, y, [(p[0], p[1] + 2) for p in pages]), (120, 30, 30))
    c.paint(lambda x, y: sd_polygon(x, y, pages), (232, 222, 192))
    for n in range(3):
        c.paint(lambda x, y, n=n: sd_segment(x, y, 40, 49 - n * 1.6, 86, 26 - n * 1.6) - 0.4, (180, 168, 140))
    outlined(c, lambda x, y: sd_polygon(x, y, cover) - 1, lambda x, y: scale((128, 32, 32), 0.85 + 0.25 * (y < 26)))
    c.paint(lambda x, y: abs(sd_polygon(x, y, [(16, 34), (58, 13), (80, 24), (38, 45)])) - 0.9, GOLD, alpha=0.8)
    c.paint(lambda x, y: sd_polygon(x, y, [(42, 28), (54, 22), (60, 26), (48, 32)]), GOLD, alpha=0.8)
    return c


def vase():
    c = Canvas(52, 92)

    def body(x, y):
        t = (y - 6) / 82
        half = 7 + 15 * math.sin(math.pi * min(1.0, max(0.0, (t - 0.15) / 0.85))) ** 0.8 if t > 0.15 else 8
        return max(abs(x - 26) - half, 6 - y, y - 88)

    outlined(c, body, lambda x, y: scale((226, 232, 240), 0.8 + 0.25 * max(0.0, 1 - abs(x - 20) / 14)))
    c.paint(lambda x, y: sd_round_rect(x, y, 15, 3, 37, 9, 2), (226, 232, 240))
    c.paint(lambda x, y: abs(sd_round_rect(x, y, 15, 3, 37, 9, 2)) - 0.8, OUTLINE)
    for band in (26, 72):
        c.paint(lambda x, y, band=band: max(abs(y - band) - 2, body(x, y) + 1), (40, 70, 150))
    c.paint(lambda x, y: max(sd_circle(x, y, 26, 50, 9), body(x, y) + 1), (40, 70, 150))
    c.paint(lambda x, y: max(sd_circle(x, y, 26, 50, 4), body(x, y)), (226, 232, 240))
    return c


def teacup():
    c = Canvas(72, 50)
    outlined(c, lambda x, y: sd_round_rect(x, y, 4, 38, 66, 46, 4), (236, 236, 240))
    outlined(c, lambda x, y: abs(sd_circle(x, y, 56, 21, 7)) - 2.2, (236, 236, 240), width=1.0)

    def cup(x, y):
        return max(sd_circle(x, y, 33, 16, 23), 10 - y)

    outlined(c, cup, lambda x, y: scale((240, 240, 244), 0.82 + 0.2 * max(0.0, 1 - abs(x - 27) / 16)))
    c.paint(lambda x, y: sd_round_rect(x, y, 12, 8, 54, 13, 2.5), (90, 48, 26))
    c.paint(lambda x, y: abs(sd_round_rect(x, y, 11, 8, 55, 13, 2.5)) - 0.9, (40, 70, 150))
    c.paint(lambda x, y: max(abs(y - 24) - 1.4, cup(x, y) + 1.5), (40, 70, 150))
    c.paint(lambda x, y: max(abs(y - 41) - 0.9, abs(x - 35) - 27), (40, 70, 150))
    return c


def crowbar(size, angle, bar_width):
    """A crowbar with a red grip across a square of `size`, its hook to the upper right."""
    c = Canvas(size, size)
    m = size / 2
    a = math.radians(angle)
    ux, uy = math.cos(a), math.sin(a)
    half = size * 0.42
    ax, ay = m - ux * half, m - uy * half
    bx, by = m + ux * half * 0.72, m + uy * half * 0.72
    hook_r = size * 0.09
    hx, hy = bx + uy * hook_r, by - ux * hook_r

    def hook_only(x, y):
        return max(abs(sd_circle(x, y, hx, hy, hook_r)) - bar_width, -((x - hx) * ux + (y - hy) * uy))

    whole = lambda x, y: min(sd_capsule(x, y, ax, ay, bx, by, bar_width), hook_only(x, y))
    outlined(c, whole, lambda x, y: scale(IRON, 0.85 + 0.5 * max(0.0, 1 - abs((x - m) * uy - (y - m) * ux) / 3)))
    grip = lambda x, y: sd_capsule(x, y, ax + ux * 4, ay + uy * 4, ax + ux * size * 0.32, ay + uy * size * 0.32,
                                   bar_width + 1.2)
    outlined(c, grip, (160, 34, 30), width=1.0)
    # The split flat end.
    c.paint(lambda x, y: sd_capsule(x, y, ax, ay, ax + ux * 4, ay + uy * 4, 0.6), OUTLINE)
    return c


def tool():
    return crowbar(110, -45, 4.2)


def tool_icon():
    return crowbar(72, -45, 3.6)


LEVER_PIVOT = (40, 24)
LEVER_LENGTH = 48
# The lever's angles as it is pulled, in degrees up from lying flat towards the right; the
# first is how it lies in the opened drawer.
LEVER_ANGLES = (4.8, 35, 65, 92)
# Room above the drawer for the lever standing up.
LEVER_ROOM = 36


def open_drawer(c, top=0, angle=LEVER_ANGLES[0]):
    """The drawer pulled out, its top `top` pixels down the canvas, with the brass lever
    turned up by `angle` degrees about its pivot."""
    shifted = lambda pts: [(x, y + top) for x, y in pts]
    poly(c, shifted([(10, 8), (114, 8), (120, 34), (4, 34)]), (40, 24, 14))
    poly(c, shifted([(16, 12), (108, 12), (112, 32), (12, 32)]), (70, 44, 26))
    px, py = LEVER_PIVOT[0], LEVER_PIVOT[1] + top
    a = math.radians(angle)
    kx, ky = px + LEVER_LENGTH * math.cos(a), py - LEVER_LENGTH * math.sin(a)
    line(c, px, py, kx - 2 * math.cos(a), ky + 2 * math.sin(a), 5, BRASS)
    disc(c, kx, ky, 6, (150, 30, 30))
    disc(c, px, py, 4, BRASS)
    drawer_front(c, 62, 52 + top, 116, 36, locked=False)
    line(c, 8, 37 + top, 116, 37 + top, 2, (0, 0, 0), alpha=0.4)


def drawer(open_):
    # The desk's centre drawer, placed over the desk at the same centre: shut with its padlock,
    # or pulled out with the brass lever lying inside.
    if not open_:
        c = Canvas(108, 40)
        drawer_front(c, 54, 20, 104, 36, locked=True)
        return c
    # Drawn where the lever's frames draw it, so that the wood's grain matches theirs.
    c = Canvas(124, 72 + LEVER_ROOM)
    open_drawer(c, LEVER_ROOM)
    return c


def drawer_lever(x, y):
    """The open drawer as its lever is pulled up, one frame per angle, one above the other;
    every frame is cut alike, so the drawer stands still while the lever moves. Each frame is
    lit where the open drawer lies, (x, y) being the open drawer's centre."""
    frames = []
    for angle in LEVER_ANGLES:
        c = Canvas(124, 72 + LEVER_ROOM)
        open_drawer(c, LEVER_ROOM, angle)
        frames.append(c)
    painted = [i for f in frames for i, p in enumerate(f.px) if p[3] > 0.02]
    xs = [i % 124 for i in painted]
    ys = [i // 124 for i in painted]
    l, t = min(xs) - 2, min(ys) - 2
    fw, fh = max(xs) + 3 - l, max(ys) + 3 - t
    strip = Canvas(fw, fh * len(frames))
    # The open drawer's own picture is cut from a canvas like these at its painted pixels.
    rest = cut_box(drawer(True))
    left = x - rest[2] / 2 - rest[0] + l
    top = y - rest[3] / 2 - rest[1] + t
    for n, f in enumerate(frames):
        for fy in range(fh):
            for fx in range(fw):
                strip.px[(n * fh + fy) * fw + fx] = f.px[(t + fy) * 124 + l + fx]
    for n in range(len(frames)):
        frame = Canvas(fw, fh)
        frame.px = strip.px[n * fh * fw:(n + 1) * fh * fw]
        lighting(frame, left, top, 1.0)
        strip.px[n * fh * fw:(n + 1) * fh * fw] = frame.px
    return strip, (left + fw / 2, top + fh / 2)


def bookcase_light():
    """Torchlight from the passage behind the left bookcase, showing along its edge once the
    lever has moved it: a thin bright crack in a soft warm haze."""
    c = Canvas(36, 500)
    c.emit = [0.0] * (c.width * c.height)
    m = c.width / 2
    shade(c, lambda x, y: sd_capsule(x, y, m, 14, m, c.height - 14, 12), (255, 190, 110),
          alpha=lambda x, y: 0.35 * max(0.0, 1 - abs(x - m) / 12) ** 2, glow=True)
    shade(c, lambda x, y: sd_capsule(x, y, m, 6, m, c.height - 6, 2.2), (255, 226, 160), glow=True)
    shade(c, lambda x, y: sd_capsule(x, y, m, 10, m, c.height - 10, 0.8), (255, 250, 226), glow=True)
    return c


def cut_box(c):
    """(left, top, w, h) of the canvas's painted pixels with a clear border of two."""
    painted = [i for i, p in enumerate(c.px) if p[3] > 0.02]
    xs = [i % c.width for i in painted]
    ys = [i // c.width for i in painted]
    l, t = min(xs) - 2, min(ys) - 2
    return l, t, max(xs) + 3 - l, max(ys) + 3 - t


def cut_tight(c):
    """The canvas cut down to its painted pixels with a clear border of two, so that its
    corners are transparent."""
    l, t, w, h = cut_box(c)
    cut = Canvas(w, h)
    cut.emit = [0.0] * (cut.width * cut.height)
    emit = getattr(c, "emit", None)
    for y in range(max(0, t), min(c.height, t + cut.height)):
        for x in range(max(0, l), min(c.width, l + cut.width)):
            cut.px[(y - t) * cut.width + x - l] = c.px[y * c.width + x]
            if emit:
                cut.emit[(y - t) * cut.width + x - l] = emit[y * c.width + x]
    return cut


def objects():
    """Draws, cuts and saves every object; each is lit by the scene's light where the layout
    places it, half as strongly as the scene (so that it still reads), the drawer fully (so
    that it matches the desk drawn in the scene)."""
    placed = {name[:-4]: (x, y) for name, x, y in read_layout()}
    pictures = {}
    for name, draw in OBJECTS:
        c = cut_tight(draw())
        if name in placed:
            x, y = placed[name]
            lighting(c, x - c.width / 2, y - c.height / 2, 1.0 if name.startswith("drawer") else 0.5)
        c.save(name + ".png", OUT)
        pictures[name] = c
    strip, (x, y) = drawer_lever(*placed["drawer_open"])
    strip.save("drawer_lever.png", OUT)
    frame_h = strip.height // len(LEVER_ANGLES)
    print("  the lever's frames are %d x %d, centred at %g, %g" % (strip.width, frame_h, x, y))
    return pictures


# ---- panel, hint button, cut-scene ---------------------------------------------------------

PANEL_TOP = H - PANEL_H
SLOT = (14, 8, 98, 92)                  # panel coordinates of the inventory slot frame
TASK_AREA = (122, 10, 858, 90)
HINT_CENTRE = (940, 50)
HINT_W, HINT_H = 132, 84


def panel():
    c = Canvas(W, PANEL_H)
    w, h = W, PANEL_H
    rect(c, 0, 0, w, h, wood_grain((84, 50, 28), stretch=2, seed=51))
    for gy in range(16, h, 17):
        shade(c, lambda x, y, gy=gy: abs(y - gy - 1.5 * math.sin(x * 0.013 + gy)) - 0.5, (56, 32, 18),
              (0, gy - 4, w, 9), alpha=0.6)
    # The gilt edge along the top, with a bead, and a darker lip along the bottom.
    rect(c, 0, 0, w, 7, lambda x, y: scale(GOLD, 0.75 + 0.3 * (y < 3)))
    line(c, 0, 8, w, 8, 1.4, DARK_GOLD)
    rect(c, 0, h - 4, w, h, (40, 22, 12))
    # The task board: a dark recess with two rows of three places, parted by gilt lines.
    l, t, r, b = TASK_AREA
    rect(c, l, t, r, b, scale(GOLD, 0.8), radius=8)
    rect(c, l + 3, t + 3, r - 3, b - 3, (26, 16, 12), radius=6)
    rect(c, l + 3, t + 3, r - 3, t + 12, (0, 0, 0), alpha=0.3, radius=6)
    mid = (t + b) / 2
    line(c, l + 18, mid, r - 18, mid, 1, scale(GOLD, 0.55))
    for n in (1, 2):
        x = l + (r - l) * n / 3
        line(c, x, t + 10, x, b - 10, 1, scale(GOLD, 0.55))
    for n in range(3):
        x = l + (r - l) * (n + 0.5) / 3
        poly(c, [(x, mid - 4), (x + 4, mid), (x, mid + 4), (x - 4, mid)], GOLD)
    # The inventory slot and the recess the hint button sits in.
    sl, st, sr, sb = SLOT
    rect(c, sl, st, sr, sb, GOLD, radius=10)
    rect(c, sl + 4, st + 4, sr - 4, sb - 4, (20, 14, 30), radius=7)
    shade(c, lambda x, y: abs(sd_round_rect(x, y, sl + 9, st + 9, sr - 9, sb - 9, 4)) - 0.7,
          scale(GOLD, 0.6), (sl, st, sr - sl, sb - st))
    hx, hy = HINT_CENTRE
    rect(c, hx - HINT_W / 2 - 4, hy - HINT_H / 2 + 2, hx + HINT_W / 2 + 4, hy + HINT_H / 2 - 2, DARK_GOLD, radius=22)
    rect(c, hx - HINT_W / 2, hy - HINT_H / 2 + 6, hx + HINT_W / 2, hy + HINT_H / 2 - 6, (30, 18, 12), radius=18)
    for cx in (6, 110, 872, 1018):
        poly(c, [(cx, 44), (cx + 4, 50), (cx, 56), (cx - 4, 50)], GOLD)
    c.save("panel.png", OUT)
    return c


def hint_button():
    # Up, over and down one above the other: a crystal in a gilt oval that brightens under the
    # pointer and sinks when pressed.
    looks = [((90, 150, 210), GOLD, 0.0, 0.0), ((150, 210, 255), (255, 230, 150), 0.5, 0.0),
             ((60, 100, 150), (190, 150, 66), 0.0, 0.4)]
    c = Canvas(HINT_W, HINT_H * len(looks))
    for n, (gem, rim, shine, pressed) in enumerate(looks):
        oy = n * HINT_H
        cx, cy = HINT_W / 2, oy + HINT_H / 2 + (2 if pressed else 0)
        oval = lambda x, y, g=0.0, cy=cy: sd_round_rect(x, y, 8 - g, cy - 32 - g, HINT_W - 8 + g, cy + 32 + g,
                                                       30 + g)
        box = (0, oy, HINT_W, HINT_H)
        shade(c, lambda x, y: oval(x, y - 3, 1), (0, 0, 0), box, alpha=0.4)
        shade(c, lambda x, y: oval(x, y, 0), rim, box)
        shade(c, lambda x, y: oval(x, y, -5), (40, 24, 14), box)
        # A glowing crystal ball on a little stand.
        lit = lambda x, y, cx=cx, cy=cy, gem=gem: mix((255, 255, 255), gem,
                                                      min(1.0, math.hypot(x - cx + 7, y - cy + 11) / 20))
        shade(c, lambda x, y: sd_circle(x, y, cx, cy - 4, 20), lit, box)
        shade(c, lambda x, y: sd_round_rect(x, y, cx - 14, cy + 14, cx + 14, cy + 22, 3), rim, box)
        if shine:
            shade(c, lambda x, y: abs(sd_circle(x, y, cx, cy - 4, 24)) - 1.5, (255, 244, 200), box, alpha=shine)
        for sx, sy, r in ((cx - 38, cy - 10, 7), (cx + 38, cy + 2, 6), (cx + 30, cy - 18, 4)):
            star = [(sx, sy - r), (sx + r * 0.25, sy - r * 0.25), (sx + r, sy), (sx + r * 0.25, sy + r * 0.25),
                    (sx, sy + r), (sx - r * 0.25, sy + r * 0.25), (sx - r, sy), (sx - r * 0.25, sy - r * 0.25)]
            shade(c, lambda x, y, star=star: sd_polygon(x, y, star), rim, box)
        if pressed:
            shade(c, lambda x, y: max(oval(x, y, -5), y - (cy - 18)), (0, 0, 0), box, alpha=pressed)
    c.save("hint_button.png", OUT)
    return c


def cutscene():
    # The left bookcase has swung into the room on hidden hinges: behind it stone steps climb
    # into a torch-lit passage. Framed in gilt, 720 x 540, clear outside the frame.
    cw, ch = 720, 540
    c = Canvas(cw, ch)
    frame = lambda x, y, g=0.0: sd_round_rect(x, y, 4 - g, 4 - g, cw - 4 + g, ch - 4 + g, 24 + g)
    shade(c, lambda x, y: frame(x, y), lambda x, y: scale(GOLD, 0.7 + 0.3 * math.sin((x + y) * 0.05)))
    shade(c, lambda x, y: frame(x, y, -10), DARK_GOLD)

    def inside(x, y):
        return frame(x, y, -14)

    def clipped(sd):
        return lambda x, y: max(sd(x, y), inside(x, y))

    # The library wall, the doorway's arch and the passage.
    shade(c, inside, lambda x, y: scale((40, 62, 50), 0.35 + 0.25 * noise(x / 30, y / 30, 2)))
    shade(c, clipped(lambda x, y: 430 - y), wood_grain((70, 44, 26), seed=3))
    door_l, door_r, door_t, door_b = 250, 470, 90, 440
    door = lambda x, y, g=0.0: min(sd_round_rect(x, y, door_l - g, door_t + 110 - g, door_r + g, door_b + g, 0),
                                   max(sd_circle(x, y, (door_l + door_r) / 2, door_t + 110, 110 + g),
                                       y - door_t - 110))
    shade(c, clipped(lambda x, y: door(x, y, 16)),
          lambda x, y: scale(STONE, 0.5 + 0.3 * hash01(int(x // 20), int(y // 14))))
    shade(c, clipped(lambda x, y: door(x, y)),
          lambda x, y: mix((255, 200, 110), (60, 30, 20), min(1.0, math.hypot(x - 360, y - 190) / 230)))
    # Steps going down, each darker and narrower.
    for n in range(7):
        t0 = 440 - n * 30
        inset = n * 14
        pts = [(door_l + 8 + inset, t0), (door_r - 8 - inset, t0), (door_r - 8 - inset, t0 - 10),
               (door_l + 8 + inset, t0 - 10)]
        poly(c, pts, scale((150, 120, 90), 1 - n * 0.1))
        poly(c, [(p[0], p[1] - 10) for p in pts[:2]] + [(door_r - 8 - inset - 7, t0 - 30),
                                                        (door_l + 8 + inset + 7, t0 - 30)],
             scale((110, 84, 60), 1 - n * 0.1))
    # Torches on the passage walls.
    for tx in (300, 420):
        line(c, tx, 230, tx, 262, 5, (60, 40, 24))
        shade(c, lambda x, y, tx=tx: sd_polygon(x, y, [(tx, 200), (tx + 8, 220), (tx, 232), (tx - 8, 220)]) - 1,
              FLAME)
        halo(c, tx, 218, 60, (255, 200, 110), 0.5)
    # The bookcase swung open towards us, a leaning quad with its rows of books.
    near = [(70, 60), (250, 90), (250, 440), (70, 500)]
    poly(c, [(p[0] + 10, p[1] + 8) for p in near], (0, 0, 0), alpha=0.4)
    poly(c, near, grain_y(WOOD, seed=5))
    rng = random.Random(5)
    for row in range(5):
        a, b = row / 5, (row + 1) / 5

        def edge(t, left):
            top, bottom = (near[0], near[3]) if left else (near[1], near[2])
            return top[0] + (bottom[0] - top[0]) * t, top[1] + (bottom[1] - top[1]) * t

        l0, l1 = edge(a + 0.02, True), edge(b - 0.01, True)
        r0, r1 = edge(a + 0.02, False), edge(b - 0.01, False)
        pts = [(l0[0] + 12, l0[1] + 2), (r0[0] - 10, r0[1] + 2), (r1[0] - 10, r1[1]), (l1[0] + 12, l1[1])]
        poly(c, pts, (30, 18, 12))
        s = 0.0
        while s < 0.95:
            bw = rng.uniform(0.05, 0.09)
            top = lambda u: (pts[0][0] + (pts[1][0] - pts[0][0]) * u, pts[0][1] + (pts[1][1] - pts[0][1]) * u)
            bottom = lambda u: (pts[3][0] + (pts[2][0] - pts[3][0]) * u, pts[3][1] + (pts[2][1] - pts[3][1]) * u)
            h = rng.uniform(0.2, 0.35)
            t0, t1, b0, b1 = top(s), top(min(1, s + bw)), bottom(s), bottom(min(1, s + bw))
            book_pts = [(t0[0] + (b0[0] - t0[0]) * h, t0[1] + (b0[1] - t0[1]) * h),
                        (t1[0] + (b1[0] - t1[0]) * h, t1[1] + (b1[1] - t1[1]) * h), b1, b0]
            poly(c, book_pts, scale(rng.choice(BOOK_COLOURS), 1.2))
            s += bw + 0.01
        poly(c, [edge(b - 0.02, True), edge(b - 0.02, False), edge(b, False), edge(b, True)], scale(WOOD, 1.2))
    # Light spilling onto the floor, and motes of dust in it.
    poly(c, [(260, 440), (470, 440), (560, 520), (200, 520)], (255, 200, 110), alpha=0.25)
    motes = random.Random(9)
    for _ in range(60):
        mx, my = motes.uniform(260, 470), motes.uniform(120, 430)
        disc(c, mx, my, motes.uniform(0.6, 1.4), (255, 240, 200), alpha=motes.uniform(0.3, 0.8))
    shade(c, lambda x, y: abs(inside(x, y)) - 1.2, OUTLINE)
    c.save("cutscene.png", OUT)
    return c


# ---- layout and preview --------------------------------------------------------------------

OBJECTS = [("key", key), ("candle", candle), ("pocket_watch", pocket_watch), ("quill", quill), ("skull", skull),
           ("hourglass", hourglass), ("book", book), ("vase", vase), ("teacup", teacup), ("tool", tool),
           ("tool_icon", tool_icon), ("drawer_closed", lambda: drawer(False)), ("drawer_open", lambda: drawer(True)),
           ("bookcase_light", bookcase_light)]


def read_layout():
    """The objects of the layout file as (file, x, y) in scene pixels."""
    text = open(LAYOUT, encoding="utf-8").read()
    found = []
    for m in re.finditer(r"file\s*=\s*DIR\s*\.\.\s*'([^']+)'\s*,\s*x\s*=\s*(-?\d+)\s*,\s*y\s*=\s*(-?\d+)", text):
        found.append((m.group(1), int(m.group(2)), int(m.group(3))))
    return found


def over(dst, src, cx, cy):
    left, top = int(round(cx - src.width / 2)), int(round(cy - src.height / 2))
    for y in range(src.height):
        for x in range(src.width):
            sr, sg, sb, sa = src.px[y * src.width + x]
            dx, dy = left + x, top + y
            if sa <= 0 or not (0 <= dx < dst.width and 0 <= dy < dst.height):
                continue
            i = dy * dst.width + dx
            r, g, b, a = dst.px[i]
            dst.px[i] = (sr + r * (1 - sa), sg + g * (1 - sa), sb + b * (1 - sa), sa + a * (1 - sa))


def preview(folder, scene, pictures, panel_canvas, button, ending):
    """The scene as the player meets it, again with the drawer opened and the bookcase lit,
    and the ending."""
    placed = [(name[:-4], x, y) for name, x, y in read_layout() if name[:-4] in pictures]
    for with_open in (False, True):
        c = Canvas(W, H)
        c.px = list(scene.px)
        for stem, x, y in placed:
            if stem != ("drawer_closed" if with_open else "drawer_open") and (with_open or stem != "bookcase_light"):
                over(c, pictures[stem], x, y)
        over(c, panel_canvas, W / 2, H - PANEL_H / 2)
        frame = Canvas(HINT_W, HINT_H)
        frame.px = button.px[:HINT_W * HINT_H]
        over(c, frame, HINT_CENTRE[0], PANEL_TOP + HINT_CENTRE[1])
        if with_open:
            over(c, pictures["tool_icon"], (SLOT[0] + SLOT[2]) / 2, PANEL_TOP + (SLOT[1] + SLOT[3]) / 2)
            over(c, ending, W / 2, (H - PANEL_H) / 2)
        c.save("library_open.png" if with_open else "library.png", folder)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--preview", metavar="DIR", help="also write composites of the placed scene into DIR")
    args = parser.parse_args()
    if not os.path.isdir(os.path.join("sample", "Data")):
        raise SystemExit("draw_level.py: run this from the repository root")
    os.makedirs(OUT, exist_ok=True)
    pictures = objects()
    panel_canvas = panel()
    button = hint_button()
    ending = cutscene()
    scene = background()
    if args.preview:
        os.makedirs(args.preview, exist_ok=True)
        preview(args.preview, scene, pictures, panel_canvas, button, ending)


if __name__ == "__main__":
    main()

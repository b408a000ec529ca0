#!/usr/bin/env python3
"""Draws the game's textures as PNG files (kits, shirt numbers, team shields, grass, ball,
goal net, crowd).

usage: gen_textures.py OUT_DIR

Written with the standard library only (zlib for PNG). Letters and digits come from a small
stroke font drawn with anti-aliased lines, so shields and numbers need no font files.
"""
import math
import os
import random
import struct
import sys
import zlib

# ---- PNG ----


def write_png(path, w, h, rgba):
    """rgba: bytearray of w*h*4, rows top to bottom."""
    raw = bytearray()
    stride = w * 4
    for y in range(h):
        raw.append(0)
        raw += rgba[y * stride:(y + 1) * stride]

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 6)) + chunk(b"IEND", b"")
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(png)
    os.replace(tmp, path)


class Image:
    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = bytearray(bytes(fill) * (w * h))

    def set(self, x, y, c):
        i = (y * self.w + x) * 4
        self.px[i:i + 4] = bytes(c)

    def get(self, x, y):
        i = (y * self.w + x) * 4
        return tuple(self.px[i:i + 4])

    def rect(self, x0, y0, x1, y1, c):
        x0, x1 = max(0, x0), min(self.w, x1)
        row = bytes(c) * max(0, x1 - x0)
        for y in range(max(0, y0), min(self.h, y1)):
            i = (y * self.w + x0) * 4
            self.px[i:i + len(row)] = row

    def blend(self, x, y, c, a):
        if a <= 0.0 or not (0 <= x < self.w and 0 <= y < self.h):
            return
        a = min(1.0, a) * (c[3] / 255.0 if len(c) > 3 else 1.0)
        i = (y * self.w + x) * 4
        d = self.px
        da = d[i + 3] / 255.0
        oa = a + da * (1.0 - a)
        for k in range(3):
            if oa > 0:
                d[i + k] = int((c[k] * a + d[i + k] * da * (1.0 - a)) / oa + 0.5)
        d[i + 3] = int(oa * 255.0 + 0.5)

    def save(self, path):
        write_png(path, self.w, self.h, self.px)


# ---- stroke font (glyph box 4 x 6, y down) ----

O_RING = [(1, 0), (3, 0), (4, 1), (4, 5), (3, 6), (1, 6), (0, 5), (0, 1), (1, 0)]
P_BOWL = [(0, 6), (0, 0), (3, 0), (4, 1), (4, 2), (3, 3), (0, 3)]
GLYPHS = {
    "A": [[(0, 6), (2, 0), (4, 6)], [(0.7, 4), (3.3, 4)]],
    "B": [[(0, 0), (0, 6), (3, 6), (4, 5), (4, 4), (3, 3), (0, 3)], [(0, 0), (3, 0), (4, 1), (4, 2), (3, 3)]],
    "C": [[(4, 1), (3, 0), (1, 0), (0, 1), (0, 5), (1, 6), (3, 6), (4, 5)]],
    "D": [[(0, 0), (0, 6), (2.5, 6), (4, 4.5), (4, 1.5), (2.5, 0), (0, 0)]],
    "E": [[(4, 0), (0, 0), (0, 6), (4, 6)], [(0, 3), (3, 3)]],
    "F": [[(4, 0), (0, 0), (0, 6)], [(0, 3), (3, 3)]],
    "G": [[(4, 1), (3, 0), (1, 0), (0, 1), (0, 5), (1, 6), (3, 6), (4, 5), (4, 3.5), (2.2, 3.5)]],
    "H": [[(0, 0), (0, 6)], [(4, 0), (4, 6)], [(0, 3), (4, 3)]],
    "I": [[(1, 0), (3, 0)], [(2, 0), (2, 6)], [(1, 6), (3, 6)]],
    "J": [[(4, 0), (4, 5), (3, 6), (1, 6), (0, 5)]],
    "K": [[(0, 0), (0, 6)], [(4, 0), (0, 3.5)], [(1.3, 2.7), (4, 6)]],
    "L": [[(0, 0), (0, 6), (4, 6)]],
    "M": [[(0, 6), (0, 0), (2, 3.5), (4, 0), (4, 6)]],
    "N": [[(0, 6), (0, 0), (4, 6), (4, 0)]],
    "O": [O_RING],
    "P": [P_BOWL],
    "Q": [O_RING, [(2.5, 4.5), (4, 6.3)]],
    "R": [P_BOWL, [(2, 3), (4, 6)]],
    "S": [[(4, 1), (3, 0), (1, 0), (0, 1), (0, 2), (1, 3), (3, 3), (4, 4), (4, 5), (3, 6), (1, 6), (0, 5)]],
    "T": [[(0, 0), (4, 0)], [(2, 0), (2, 6)]],
    "U": [[(0, 0), (0, 5), (1, 6), (3, 6), (4, 5), (4, 0)]],
    "V": [[(0, 0), (2, 6), (4, 0)]],
    "W": [[(0, 0), (1, 6), (2, 2.5), (3, 6), (4, 0)]],
    "X": [[(0, 0), (4, 6)], [(4, 0), (0, 6)]],
    "Y": [[(0, 0), (2, 3), (4, 0)], [(2, 3), (2, 6)]],
    "Z": [[(0, 0), (4, 0), (0, 6), (4, 6)]],
    "0": [O_RING],
    "1": [[(1, 1), (2, 0), (2, 6)], [(1, 6), (3, 6)]],
    "2": [[(0, 1), (1, 0), (3, 0), (4, 1), (4, 2), (0, 6), (4, 6)]],
    "3": [[(0, 1), (1, 0), (3, 0), (4, 1), (4, 2), (3, 3), (1.5, 3)], [(3, 3), (4, 4), (4, 5), (3, 6), (1, 6), (0, 5)]],
    "4": [[(3, 6), (3, 0), (0, 4), (4, 4)]],
    "5": [[(4, 0), (0, 0), (0, 3), (3, 3), (4, 4), (4, 5), (3, 6), (0, 6)]],
    "6": [[(3.5, 0), (1, 0), (0, 1), (0, 5), (1, 6), (3, 6), (4, 5), (4, 4), (3, 3), (0, 3)]],
    "7": [[(0, 0), (4, 0), (1.5, 6)]],
    "8": [[(1, 0), (3, 0), (4, 1), (4, 2), (3, 3), (1, 3), (0, 4), (0, 5), (1, 6), (3, 6), (4, 5), (4, 4), (3, 3)],
          [(1, 3), (0, 2), (0, 1), (1, 0)]],
    "9": [[(4, 3), (1, 3), (0, 2), (0, 1), (1, 0), (3, 0), (4, 1), (4, 5), (3, 6), (0.5, 6)]],
}
ADVANCE = 5.4  # glyph width 4 plus spacing


def text_segments(text, x0, y0, scale):
    segs = []
    for k, ch in enumerate(text.upper()):
        for line in GLYPHS.get(ch, []):
            for (ax, ay), (bx, by) in zip(line, line[1:]):
                ox = x0 + k * ADVANCE * scale
                segs.append((ox + ax * scale, y0 + ay * scale, ox + bx * scale, y0 + by * scale))
    return segs


def text_width(text, scale):
    return (len(text) * ADVANCE - (ADVANCE - 4)) * scale


def seg_dist(px, py, s):
    ax, ay, bx, by = s
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy
    t = 0.0 if ll == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / ll))
    ex, ey = ax + t * dx - px, ay + t * dy - py
    return math.sqrt(ex * ex + ey * ey)


def draw_strokes(img, segs, half_width, color, outline=None, outline_width=0.0):
    if not segs:
        return
    pad = half_width + outline_width + 2
    x0 = int(min(min(s[0], s[2]) for s in segs) - pad)
    x1 = int(max(max(s[0], s[2]) for s in segs) + pad) + 1
    y0 = int(min(min(s[1], s[3]) for s in segs) - pad)
    y1 = int(max(max(s[1], s[3]) for s in segs) + pad) + 1
    for y in range(max(0, y0), min(img.h, y1)):
        for x in range(max(0, x0), min(img.w, x1)):
            d = min(seg_dist(x + 0.5, y + 0.5, s) for s in segs)
            if outline is not None:
                img.blend(x, y, outline, half_width + outline_width - d + 0.5)
            img.blend(x, y, color, half_width - d + 0.5)


def draw_text_centered(img, text, cx, cy, height, color, outline=None):
    scale = height / 6.0
    w = text_width(text, scale)
    segs = text_segments(text, cx - w / 2, cy - height / 2, scale)
    hw = max(1.0, scale * 0.55)
    draw_strokes(img, segs, hw, color, outline, hw * 0.9 if outline else 0.0)


# ---- colours ----


def hexc(s, a=255):
    s = s.lstrip("#")
    return (int(s[0:2], 16), int(s[2:4], 16), int(s[4:6], 16), a)


WHITE = hexc("f4f4f4")
BLACK = hexc("161616")
NAVY = hexc("1b2a5e")
RED = hexc("d0202a")
SKY = hexc("74b6e6")
YELLOW = hexc("f6d21c")
GREEN = hexc("138a3c")
BLUE = hexc("1f4fb4")
ORANGE = hexc("f07a16")
AZURE = hexc("2a6fd0")
GOLD = hexc("e2b33a")
GREY = hexc("9a9a9a")

# shirt, shorts, socks, pattern, pattern colour, trim
KITS = {
    "Brazil": (YELLOW, BLUE, WHITE, "plain", None, GREEN),
    "Croatia": (RED, WHITE, BLUE, "checks", WHITE, BLUE),
    "Mexico": (GREEN, WHITE, RED, "plain", None, RED),
    "Cameroon": (GREEN, RED, YELLOW, "sash", YELLOW, RED),
    "Spain": (RED, BLUE, BLACK, "plain", None, YELLOW),
    "Netherlands": (ORANGE, ORANGE, ORANGE, "plain", None, BLACK),
    "Chile": (RED, BLUE, WHITE, "plain", None, WHITE),
    "Australia": (hexc("f2c230"), GREEN, hexc("f2c230"), "plain", None, GREEN),
    "Colombia": (YELLOW, BLUE, RED, "plain", None, BLUE),
    "Greece": (WHITE, WHITE, WHITE, "hstripes", hexc("1d5fb8"), hexc("1d5fb8")),
    "CoteDivoire": (ORANGE, WHITE, GREEN, "plain", None, GREEN),
    "Japan": (hexc("1a2f86"), WHITE, hexc("1a2f86"), "plain", None, RED),
    "Uruguay": (SKY, BLACK, BLACK, "plain", None, WHITE),
    "CostaRica": (RED, BLUE, WHITE, "plain", None, BLUE),
    "England": (WHITE, NAVY, WHITE, "plain", None, RED),
    "Italy": (AZURE, WHITE, AZURE, "plain", None, GOLD),
    "Switzerland": (RED, WHITE, RED, "cross", WHITE, WHITE),
    "Ecuador": (YELLOW, BLUE, RED, "plain", None, BLUE),
    "France": (hexc("21307a"), WHITE, RED, "plain", None, RED),
    "Honduras": (WHITE, WHITE, WHITE, "sash", hexc("2f6fd6"), hexc("2f6fd6")),
    "Argentina": (SKY, BLACK, WHITE, "vstripes", WHITE, WHITE),
    "BosniaAndHerzegovina": (hexc("1e3e9e"), hexc("1e3e9e"), WHITE, "sash", YELLOW, YELLOW),
    "Iran": (WHITE, WHITE, WHITE, "plain", None, RED),
    "Nigeria": (hexc("0f8a4a"), hexc("0f8a4a"), hexc("0f8a4a"), "chevrons", WHITE, WHITE),
    "Germany": (WHITE, BLACK, WHITE, "band", hexc("2b2b2b"), BLACK),
    "Portugal": (hexc("b0142a"), GREEN, hexc("b0142a"), "plain", None, GOLD),
    "Ghana": (WHITE, WHITE, WHITE, "band", BLACK, hexc("d4a017")),
    "USA": (WHITE, NAVY, WHITE, "hoop", NAVY, RED),
    "Belgium": (RED, RED, RED, "plain", None, YELLOW),
    "Algeria": (WHITE, GREEN, WHITE, "plain", None, GREEN),
    "Russia": (RED, WHITE, RED, "plain", None, WHITE),
    "Korea": (RED, BLUE, RED, "plain", None, WHITE),
    "None": (GREY, hexc("505050"), GREY, "plain", None, WHITE),
}

KIT_W = KIT_H = 128
# rows (top to bottom) of the kit sheet: shirt, shorts, socks; the renderer maps body parts here
SHIRT_END = 80
SHORTS_END = 112


def shade(c, k):
    return (max(0, min(255, int(c[0] * k))), max(0, min(255, int(c[1] * k))), max(0, min(255, int(c[2] * k))), c[3])


def kit(name):
    shirt, shorts, socks, pattern, pc, trim = KITS[name]
    img = Image(KIT_W, KIT_H, shirt)
    for y in range(SHIRT_END):
        for x in range(KIT_W):
            c = None
            if pattern == "vstripes" and (x // 16) % 2 == 1:
                c = pc
            elif pattern == "hstripes" and (y // 10) % 2 == 1:
                c = pc
            elif pattern == "checks" and ((x // 16) + (y // 16)) % 2 == 1:
                c = pc
            elif pattern == "sash" and abs((x - y * 1.2) - 20) < 12:
                c = pc
            elif pattern == "cross" and ((abs(x - 64) < 7 and 24 < y < 64) or (abs(y - 44) < 7 and 44 < x < 84)):
                c = pc
            elif pattern == "band" and 34 <= y < 46:
                c = pc
            elif pattern == "hoop" and 30 <= y < 42:
                c = pc
            elif pattern == "chevrons" and (int(abs(x - 64) * 0.6 + y) // 9) % 3 == 0:
                c = pc
            if c is not None:
                img.set(x, y, c)
    img.rect(0, 0, KIT_W, 5, trim)              # collar
    img.rect(0, SHIRT_END - 4, KIT_W, SHIRT_END, trim)  # hem
    img.rect(0, SHIRT_END, KIT_W, SHORTS_END, shorts)
    img.rect(0, SHORTS_END - 3, KIT_W, SHORTS_END, shade(shorts, 0.8))
    img.rect(0, SHORTS_END, KIT_W, KIT_H, socks)
    img.rect(0, SHORTS_END + 3, KIT_W, SHORTS_END + 6, trim)
    return img


def number(n):
    img = Image(64, 64, (255, 255, 255, 0))
    draw_text_centered(img, str(n), 32, 32, 40, WHITE, (20, 20, 20, 255))
    return img


TEAMS = {
    "Argentina": ("vstripes", [SKY, WHITE, SKY]),
    "Brazil": ("diamond", [GREEN, YELLOW]),
    "EEUU": ("hstripes", [RED, WHITE, RED, WHITE, RED]),
    "England": ("cross", [WHITE, RED]),
    "France": ("vstripes", [hexc("21307a"), WHITE, RED]),
    "Germany": ("hstripes", [BLACK, RED, GOLD]),
    "Italy": ("vstripes", [GREEN, WHITE, RED]),
}
# the menu's dummy flags beside the player's side (shields 7 to 12 of the menus' lists)
DUMMY_TEAMS = {
    "Spain": ("hstripes", [RED, YELLOW, RED]),
    "Portugal": ("vstripes", [GREEN, hexc("b0142a"), hexc("b0142a")]),
    "Japan": ("diamond", [WHITE, RED]),
    "Mexico": ("vstripes", [GREEN, WHITE, RED]),
    "Chile": ("hstripes", [WHITE, RED]),
    "Uruguay": ("hstripes", [WHITE, SKY, WHITE, SKY, WHITE]),
}
SH_W, SH_H = 128, 160


def shield_inside(x, y):
    """Shield outline: straight top and sides, rounding to a point at the bottom."""
    m = 6
    if y < m or x < m or x >= SH_W - m:
        return False
    if y < 80:
        return True
    t = (y - 80) / (SH_H - m - 80)
    if t >= 1.0:
        return False
    half = (SH_W / 2 - m) * math.sqrt(max(0.0, 1.0 - t * t))
    return abs(x + 0.5 - SH_W / 2) <= half


def shield(name):
    kind, cols = TEAMS[name] if name in TEAMS else DUMMY_TEAMS[name]
    img = Image(SH_W, SH_H, (0, 0, 0, 0))
    for y in range(SH_H):
        for x in range(SH_W):
            inside = shield_inside(x, y)
            edge = inside and not (shield_inside(x - 4, y) and shield_inside(x + 4, y) and
                                   shield_inside(x, y - 4) and shield_inside(x, y + 4))
            if not inside:
                continue
            if edge:
                img.set(x, y, GOLD)
                continue
            if kind == "vstripes":
                c = cols[min(len(cols) - 1, x * len(cols) // SH_W)]
            elif kind == "hstripes":
                c = cols[min(len(cols) - 1, y * len(cols) // SH_H)]
            elif kind == "cross":
                c = cols[1] if abs(x - SH_W // 2) < 10 or abs(y - 70) < 10 else cols[0]
            else:  # diamond
                c = cols[1] if abs(x - SH_W / 2) / 50 + abs(y - 70) / 45 < 1 else cols[0]
            img.set(x, y, c)
    img.rect(6, 96, SH_W - 6, 126, hexc("10204a"))
    label = name.upper()
    height = min(18.0, (SH_W - 20) / (len(label) * ADVANCE - 1.4) * 6.0)
    draw_text_centered(img, label, SH_W / 2, 111, height, WHITE)
    return img


def grass():
    w = h = 256
    img = Image(w, h)
    rng = random.Random(7)
    light, dark = (82, 160, 62), (64, 136, 50)
    for y in range(h):
        base = light if y < h // 2 else dark
        for x in range(w):
            n = rng.random() * 0.16 - 0.08
            blade = 0.05 * math.sin(x * 1.7 + y * 0.3) * math.sin(y * 2.3)
            k = 1.0 + n + blade
            img.set(x, y, (int(min(255, base[0] * k)), int(min(255, base[1] * k)), int(min(255, base[2] * k)), 255))
    return img


def icosahedron():
    p = (1 + math.sqrt(5)) / 2
    vs = []
    for a in (-1, 1):
        for b in (-p, p):
            vs += [(0, a, b), (a, b, 0), (b, 0, a)]
    out = []
    for v in vs:
        n = math.sqrt(sum(c * c for c in v))
        out.append(tuple(c / n for c in v))
    return out


# the shop's balls: (panels, pentagons, seams); "Ball" is the one every scene starts with
BALLS = {
    "Ball": ((246, 246, 246, 255), (24, 24, 28, 255), (120, 120, 128, 255)),
    "Ball_Street": ((236, 226, 200, 255), (170, 40, 36, 255), (90, 70, 60, 255)),
    "Ball_Fire": ((250, 140, 30, 255), (200, 24, 20, 255), (250, 220, 60, 255)),
    "Ball_Ice": ((225, 240, 252, 255), (40, 110, 210, 255), (150, 200, 240, 255)),
    "Ball_Gold": ((236, 190, 60, 255), (120, 80, 20, 255), (250, 230, 150, 255)),
    "Ball_Night": ((30, 30, 40, 255), (60, 240, 120, 255), (200, 60, 220, 255)),
}


def ball(panel=(246, 246, 246, 255), pentagon=(24, 24, 28, 255), seam=(120, 120, 128, 255)):
    """Equirectangular map of a ball: panels, twelve pentagons, seams between them."""
    w, h = 256, 128
    verts = icosahedron()

    def dot(a, b):
        return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]

    pent = []
    for v in verts:
        nbrs = sorted(verts, key=lambda u: -dot(u, v))[1:6]
        # tangent basis at v
        ref = (0, 0, 1) if abs(v[2]) < 0.9 else (1, 0, 0)
        t1 = (v[1] * ref[2] - v[2] * ref[1], v[2] * ref[0] - v[0] * ref[2], v[0] * ref[1] - v[1] * ref[0])
        l1 = math.sqrt(dot(t1, t1))
        t1 = tuple(c / l1 for c in t1)
        t2 = (v[1] * t1[2] - v[2] * t1[1], v[2] * t1[0] - v[0] * t1[2], v[0] * t1[1] - v[1] * t1[0])
        corners = []
        for nb in nbrs:
            q = tuple((2 * a + b) / 3 for a, b in zip(v, nb))
            d = dot(q, v)
            q = tuple(c / d - vc for c, vc in zip(q, v))
            corners.append((dot(q, t1), dot(q, t2)))
        corners.sort(key=lambda c: math.atan2(c[1], c[0]))
        pent.append((v, t1, t2, corners))

    img = Image(w, h)
    for y in range(h):
        lat = math.pi * (0.5 - (y + 0.5) / h)
        for x in range(w):
            lon = 2 * math.pi * (x + 0.5) / w
            p = (math.cos(lat) * math.cos(lon), math.sin(lat), math.cos(lat) * math.sin(lon))
            v, t1, t2, corners = max(pent, key=lambda e: dot(p, e[0]))
            d = dot(p, v)
            q = tuple(c / d - vc for c, vc in zip(p, v))
            u, s = dot(q, t1), dot(q, t2)
            inside = 1e9
            for (ax, ay), (bx, by) in zip(corners, corners[1:] + corners[:1]):
                ex, ey = bx - ax, by - ay
                el = math.sqrt(ex * ex + ey * ey)
                inside = min(inside, (ex * (s - ay) - ey * (u - ax)) / el)
            if inside > 0.0:
                c = pentagon
            elif inside > -0.025:
                c = seam  # seam around each pentagon
            else:
                c = panel
            img.set(x, y, c)
    return img


def net():
    """A see-through goal net: thin white cords, open holes."""
    s = 64
    img = Image(s, s, (255, 255, 255, 0))
    for y in range(s):
        for x in range(s):
            d = min(x % 16, 16 - x % 16, y % 16, 16 - y % 16)
            if d < 1.5:
                img.set(x, y, (250, 250, 250, int(255 * (1.0 - d / 1.5 * 0.6))))
    return img


def crowd():
    """Rows of spectators for the stands."""
    w, h = 256, 128
    img = Image(w, h, (46, 50, 62, 255))
    rng = random.Random(3)
    palette = [RED, WHITE, YELLOW, BLUE, SKY, GREEN, ORANGE, hexc("caa07a"), hexc("7a5236"), BLACK]
    for row in range(0, h, 8):
        img.rect(0, row + 6, w, row + 8, (30, 32, 40, 255))
        for col in range(0, w, 5):
            c = rng.choice(palette)
            img.rect(col + 1, row + 2, col + 4, row + 6, c)
            img.rect(col + 1, row, col + 4, row + 2, hexc("e0b892") if rng.random() < 0.7 else hexc("6a4630"))
    return img


def icon(kind):
    """64 x 64 white HUD icons on transparency: pause bars, a play triangle, a soft disc."""
    s = 64
    img = Image(s, s, (255, 255, 255, 0))
    for y in range(s):
        for x in range(s):
            px, py = x + 0.5, y + 0.5
            if kind == "pause":
                a = 1.0 if (14 <= px <= 26 or 38 <= px <= 50) and 12 <= py <= 52 else 0.0
            elif kind == "continue":
                # a triangle pointing right: inside when left of both slanted edges
                a = 1.0 if px >= 18 and abs(py - 32) <= (50 - px) * 0.85 else 0.0
            else:
                d = math.hypot(px - 32, py - 32)
                a = max(0.0, min(1.0, 30.0 - d))
            if a > 0:
                img.set(x, y, (255, 255, 255, int(255 * a)))
    return img


def target(hit):
    """64 x 64 hurdle target: rings of yellow and red before a hit, of green and white after."""
    s = 64
    a, b = ((60, 200, 80, 255), (240, 250, 240, 255)) if hit else ((250, 210, 40, 255), (220, 40, 30, 255))
    img = Image(s, s, a)
    for y in range(s):
        for x in range(s):
            d = math.hypot(x + 0.5 - 32, y + 0.5 - 32)
            ring = int(d / 6.0)
            img.set(x, y, a if ring % 2 == 0 else b)
            if x < 2 or y < 2 or x >= s - 2 or y >= s - 2:
                img.set(x, y, (30, 30, 30, 255))
    return img


def stick(kind):
    """128 x 128 on-screen stick: a dark see-through base with a light rim, and a raised knob."""
    s = 128
    img = Image(s, s, (255, 255, 255, 0))
    for y in range(s):
        for x in range(s):
            d = math.hypot(x + 0.5 - 64, y + 0.5 - 64)
            edge = max(0.0, min(1.0, 63.0 - d))
            if edge <= 0:
                continue
            if kind == "base":
                ring = max(0.0, min(1.0, d - 55.5))
                c = tuple(int(20 + (235 - 20) * ring) for _ in range(3))
                a = 0.45 + 0.45 * ring
            elif kind == "button":
                # a round button face, white so that the widget's colour tints it
                t = (y + 0.5) / s
                k = 1.0 - 0.3 * t
                if d > 58:
                    k *= 0.7
                c = (int(255 * k),) * 3
                a = 1.0
            else:
                # lit from the top: lighter above, a darker rim
                t = (y + 0.5) / s
                k = 1.0 - 0.35 * t
                c = (int(240 * k), int(244 * k), int(250 * k)) if d < 54 else (150, 160, 178)
                a = 1.0
            img.set(x, y, (c[0], c[1], c[2], int(255 * a * edge)))
    return img


def boards():
    """The perimeter boards: a strip of adverts, each a coloured panel with a word."""
    w, h = 512, 32
    img = Image(w, h, (20, 20, 30, 255))
    ads = [("TOP BINS", hexc("1b4fb8"), WHITE), ("GOAL", hexc("f2c230"), hexc("1a1a1a")),
           ("KICK", hexc("d8322a"), WHITE), ("SPORT", hexc("1c8c3c"), WHITE)]
    pw = w // len(ads)
    for i, (word, bg, fg) in enumerate(ads):
        img.rect(i * pw + 1, 1, (i + 1) * pw - 1, h - 1, bg)
        draw_text_centered(img, word, i * pw + pw / 2, h / 2, 16, fg)
    return img


def stand():
    """Concrete of the stands: light panels with dark joints."""
    s = 64
    img = Image(s, s, (150, 152, 160, 255))
    for y in range(s):
        for x in range(s):
            if x % 32 == 0 or y % 16 == 0:
                img.set(x, y, (105, 108, 118, 255))
    return img


def lamps():
    """A floodlight's head: rows of lamps in a dark frame."""
    w, h = 64, 32
    img = Image(w, h, (40, 42, 50, 255))
    for row in range(3):
        for col in range(6):
            cx, cy = 6 + col * 10.4, 6 + row * 10
            for y in range(int(cy - 4), int(cy + 5)):
                for x in range(int(cx - 4), int(cx + 5)):
                    d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                    if d < 4.2 and 0 <= x < w and 0 <= y < h:
                        k = 1.0 - 0.25 * d / 4.2
                        img.set(x, y, (int(255 * k), int(250 * k), int(225 * k), 255))
    return img



# ---- the menu's footballer: a drawn figure in a side's kit ----
# Shapes are signed distances (pixels, y down; < 0 inside) painted back to front, each with a dark
# outline, so limbs in front read against the body. The kit parts take their colours from the
# side's kit sheet, so the figure wears the same shirt, shorts and socks as the match.

FIG_W, FIG_H = 200, 320
FIG_SKIN = (222, 173, 135, 255)
FIG_HAIR = (52, 34, 20, 255)
FIG_BOOT = (26, 26, 30, 255)
FIG_LINE = (18, 20, 26, 255)
FIG_OUTLINE = 1.7


def _seg(px, py, ax, ay, bx, by):
    """(distance to segment ab, position along it 0..1, signed side)."""
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy
    t = 0.0 if ll == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / ll))
    qx, qy = ax + t * dx - px, ay + t * dy - py
    side = (dx * (py - ay) - dy * (px - ax)) / math.sqrt(ll) if ll else 0.0
    return math.sqrt(qx * qx + qy * qy), t, side


def limb(a, b, ra, rb):
    """A tapered capsule from a (radius ra) to b (radius rb): sdf and shading across it."""
    def sdf(x, y):
        d, t, _ = _seg(x, y, a[0], a[1], b[0], b[1])
        return d - (ra + (rb - ra) * t)

    def across(x, y):
        _, t, side = _seg(x, y, a[0], a[1], b[0], b[1])
        return side / (ra + (rb - ra) * t), t
    box = (min(a[0], b[0]) - max(ra, rb), min(a[1], b[1]) - max(ra, rb),
           max(a[0], b[0]) + max(ra, rb), max(a[1], b[1]) + max(ra, rb))
    return sdf, across, box


def ellipse(c, rx, ry):
    def sdf(x, y):
        k = math.sqrt(((x - c[0]) / rx) ** 2 + ((y - c[1]) / ry) ** 2)
        return (k - 1.0) * min(rx, ry)

    def across(x, y):
        return (x - c[0]) / rx, (y - c[1] + ry) / (2 * ry)
    return sdf, across, (c[0] - rx, c[1] - ry, c[0] + rx, c[1] + ry)


def polygon(pts):
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    x0, x1 = min(xs), max(xs)

    def sdf(x, y):
        inside = False
        d = 1e9
        n = len(pts)
        for i in range(n):
            ax, ay = pts[i]
            bx, by = pts[(i + 1) % n]
            d = min(d, _seg(x, y, ax, ay, bx, by)[0])
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                inside = not inside
        return -d if inside else d

    def across(x, y):
        return 2.0 * (x - x0) / (x1 - x0) - 1.0, (y - min(ys)) / (max(ys) - min(ys))
    return sdf, across, (x0, min(ys), x1, max(ys))


def clipped(shape, other):
    """The part of shape inside other."""
    sdf, across, box = shape
    return (lambda x, y: max(sdf(x, y), other[0](x, y))), across, box


def paint_shape(img, shape, paint, outline=True, lit=True, fill=True):
    sdf, across, box = shape
    pad = FIG_OUTLINE + 2
    for y in range(max(0, int(box[1] - pad)), min(img.h, int(box[3] + pad) + 1)):
        for x in range(max(0, int(box[0] - pad)), min(img.w, int(box[2] + pad) + 1)):
            px, py = x + 0.5, y + 0.5
            d = sdf(px, py)
            if outline and d < FIG_OUTLINE + 0.5:
                img.blend(x, y, FIG_LINE, min(1.0, FIG_OUTLINE + 0.5 - d))
            if fill and d < 0.5:
                u, v = across(px, py)
                c = paint(u, v, px, py)
                if lit:
                    # light from the upper left: rounder parts darken towards their far side
                    k = 1.06 - 0.26 * ((max(-1.0, min(1.0, u)) + 1.0) / 2.0) ** 1.6
                    c = shade(c, k)
                img.blend(x, y, c, min(1.0, 0.5 - d))


def paint_group(img, parts):
    """Parts of one limb: one outline round them all, no seams between them."""
    for shape, paint in parts:
        paint_shape(img, shape, paint, fill=False)
    for shape, paint in parts:
        paint_shape(img, shape, paint, outline=False)


def flat(c):
    return lambda u, v, x, y: c


def menu_figure(kit_name):
    shirt, shorts, socks, pattern, pc, trim = KITS[kit_name]
    sheet = kit(kit_name)
    img = Image(FIG_W, FIG_H)

    def from_sheet(row0, row1, box):
        # the box of the body part maps onto these rows of the kit sheet
        def paint(u, v, x, y):
            sx = int((x - box[0]) / max(1.0, box[2] - box[0]) * (KIT_W - 1))
            sy = row0 + int((y - box[1]) / max(1.0, box[3] - box[1]) * (row1 - row0 - 1))
            return sheet.get(max(0, min(KIT_W - 1, sx)), max(0, min(KIT_H - 1, sy)))
        return paint

    def sleeve_paint(box):
        inner = from_sheet(8, 60, box)
        return lambda u, v, x, y: trim if v > 0.82 else inner(u, v, x, y)

    def sock(a, b):
        shape = limb(a, b, 8.6, 6.2)
        return shape, lambda u, v, x, y: sheet.get(64, min(KIT_H - 1, SHORTS_END + 1 + int(v * 14)))

    # the shadow on the grass
    paint_shape(img, ellipse((104, 303), 62, 8), flat((0, 0, 0, 80)), outline=False, lit=False)

    # arms (the sleeves go on after the shirt)
    arms = [((64, 82), (51, 122), (46, 156), (45, 165)), ((120, 82), (133, 122), (138, 156), (139, 165))]
    for sh, el, wr, hand in arms:
        paint_group(img, [(limb(sh, el, 8.5, 7.0), flat(FIG_SKIN)), (limb(el, wr, 7.0, 5.4), flat(FIG_SKIN)),
                          (ellipse(hand, 5.6, 7.0), flat(FIG_SKIN))])

    # the standing leg, then the one on the ball
    paint_shape(img, limb((80, 186), (77, 236), 11.0, 8.0), flat(FIG_SKIN))
    s, p = sock((77, 238), (76, 284))
    paint_shape(img, s, p)
    paint_shape(img, polygon([(62, 284), (86, 282), (90, 292), (88, 298), (58, 298), (56, 292)]), flat(FIG_BOOT))
    paint_shape(img, limb((104, 186), (121, 228), 11.0, 8.0), flat(FIG_SKIN))
    s, p = sock((122, 231), (133, 258))
    paint_shape(img, s, p)

    # the ball under his foot
    ball_c, ball_r = (146, 284), 17.5
    ball_shape = ellipse(ball_c, ball_r, ball_r)
    paint_shape(img, ball_shape, flat((246, 246, 246, 255)))
    for (cx, cy, r) in ((143, 286, 5.5), (158, 276, 4.5), (150, 299, 4.5), (131, 280, 4.5), (137, 298, 3.5)):
        pent = [(cx + r * math.sin(2 * math.pi * i / 5), cy - r * math.cos(2 * math.pi * i / 5)) for i in range(5)]
        paint_shape(img, clipped(polygon(pent), ball_shape), flat((30, 30, 34, 255)), outline=False)
    paint_shape(img, polygon([(124, 254), (146, 254), (156, 262), (154, 270), (128, 270), (122, 263)]),
                flat(FIG_BOOT))
    # the boots' stripes
    paint_shape(img, limb((64, 291), (84, 290), 1.2, 1.2), flat((235, 235, 235, 255)), outline=False, lit=False)
    paint_shape(img, limb((128, 262), (150, 262), 1.2, 1.2), flat((235, 235, 235, 255)), outline=False, lit=False)

    # shorts, then the shirt over their waistband
    shorts_pts = [(68, 146), (116, 146), (121, 176), (124, 196), (98, 200), (92, 182), (86, 200), (60, 196), (63, 176)]
    shorts_shape = polygon(shorts_pts)
    paint_shape(img, shorts_shape, from_sheet(SHIRT_END, SHORTS_END, shorts_shape[2]))
    torso = polygon([(66, 70), (118, 70), (127, 84), (117, 100), (116, 154), (68, 154), (67, 100), (57, 84)])
    paint_shape(img, torso, from_sheet(0, SHIRT_END, torso[2]))
    for sh, el, _, _ in arms:
        mid = (sh[0] + (el[0] - sh[0]) * 0.55, sh[1] + (el[1] - sh[1]) * 0.55)
        sleeve = limb((sh[0] + (92 - sh[0]) * 0.12, sh[1] - 4), mid, 12.0, 9.5)
        paint_shape(img, sleeve, sleeve_paint(sleeve[2]))

    # neck and the collar's V, then the head
    paint_shape(img, limb((92, 56), (92, 70), 7.5, 7.5), flat(FIG_SKIN))
    paint_shape(img, polygon([(80, 69), (104, 69), (92, 84)]), flat(trim), outline=False)
    paint_shape(img, polygon([(84, 69), (100, 69), (92, 79)]), flat(shade(FIG_SKIN, 0.85)), outline=False,
                lit=False)
    for ex in (73.5, 110.5):
        paint_shape(img, ellipse((ex, 42), 4.0, 6.0), flat(FIG_SKIN))
    head = ellipse((92, 40), 18.0, 21.5)
    paint_shape(img, head, flat(FIG_SKIN))
    hair = clipped(ellipse((92, 33), 19.5, 16.5), polygon([(60, 0), (124, 0), (124, 30), (104, 27), (80, 30), (60, 34)]))
    paint_shape(img, hair, flat(FIG_HAIR))
    for ex in (85, 99):
        paint_shape(img, ellipse((ex, 43), 2.0, 2.6), flat(FIG_LINE), outline=False, lit=False)
        paint_shape(img, limb((ex - 4, 37), (ex + 3, 36.5), 1.1, 1.1), flat(FIG_HAIR), outline=False, lit=False)
    paint_shape(img, limb((88, 53), (96, 53), 1.1, 1.1), flat((150, 80, 70, 255)), outline=False, lit=False)
    return img


def main():
    if len(sys.argv) != 2:
        print("usage: gen_textures.py OUT_DIR", file=sys.stderr)
        return 2
    root = sys.argv[1]
    for sub in ("Uniform", "Numbers", "Textures", "Shields"):
        os.makedirs(os.path.join(root, sub), exist_ok=True)
    kits = {}
    for name in KITS:
        kits[name] = kit(name)
        kits[name].save(os.path.join(root, "Uniform", "UniformFootball_" + name + ".png"))
    for n in range(1, 24):
        img = number(n)
        img.save(os.path.join(root, "Numbers", str(n) + ".png"))
        img.save(os.path.join(root, "Numbers", "number" + str(n) + ".png"))  # the wall's naming
    for name in TEAMS:
        img = shield(name)
        img.save(os.path.join(root, "Textures", "Shield_" + name + ".png"))
        img.save(os.path.join(root, "Shields", name + ".png"))  # a sprite named after its team
        # the team-selection figure's suit
        kits["USA" if name == "EEUU" else name].save(os.path.join(root, "Textures", "player_" + name + "_texture.png"))
    grass().save(os.path.join(root, "Textures", "Grass.png"))
    for name, cols in BALLS.items():
        ball(*cols).save(os.path.join(root, "Textures", name + ".png"))
    for name in DUMMY_TEAMS:
        shield(name).save(os.path.join(root, "Shields", name + ".png"))
    # the menu figure also wears Spain's kit
    kits["Spain"].save(os.path.join(root, "Textures", "player_Spain_texture.png"))
    # the menu's drawn footballer in each kit it shows
    for name in list(TEAMS) + ["Spain"]:
        menu_figure("USA" if name == "EEUU" else name).save(os.path.join(root, "Textures", "player_" + name + "_figure.png"))
    net().save(os.path.join(root, "Textures", "Net.png"))
    crowd().save(os.path.join(root, "Textures", "Crowd.png"))
    icon("pause").save(os.path.join(root, "Textures", "hud_pause.png"))
    icon("continue").save(os.path.join(root, "Textures", "hud_continue.png"))
    icon("circle").save(os.path.join(root, "Textures", "circle.png"))
    target(False).save(os.path.join(root, "Textures", "target.png"))
    target(True).save(os.path.join(root, "Textures", "target_hit.png"))
    boards().save(os.path.join(root, "Textures", "Boards.png"))
    stand().save(os.path.join(root, "Textures", "Stand.png"))
    lamps().save(os.path.join(root, "Textures", "Lamps.png"))
    stick("base").save(os.path.join(root, "Textures", "stick_base.png"))
    stick("knob").save(os.path.join(root, "Textures", "stick_knob.png"))
    stick("button").save(os.path.join(root, "Textures", "button_round.png"))
    return 0


if __name__ == "__main__":
    sys.exit(main())

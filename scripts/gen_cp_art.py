#!/usr/bin/env python3
"""Draws the cross-promotion pictures of the studio's other (invented) games as PNG files:
for each game a banner strip, three icons, a native-style card and a full-screen picture.

usage: gen_cp_art.py OUT_DIR      (writes OUT_DIR/CrossPromo/<Game>_<Kind>.png)

Uses the PNG writer and the text strokes of gen_textures.py; standard library only.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_textures import Image, draw_text_centered  # noqa: E402

# name, main colour, second colour, what the game is about (shown on the pictures)
GAMES = [
    ("Tamsor", (200, 60, 40), (250, 200, 60), "RALLY"),
    ("Velkin", (40, 90, 200), (120, 220, 250), "SKATE"),
    ("Drumbel", (120, 50, 160), (240, 120, 200), "BEATS"),
    ("Quorra", (30, 140, 90), (200, 240, 120), "GOLF"),
    ("Pellix", (220, 130, 20), (255, 230, 150), "PUZZLE"),
    ("Harnid", (90, 90, 100), (230, 60, 60), "BOXING"),
    ("Solvane", (20, 120, 160), (250, 250, 210), "SAILING"),
    ("Kirrup", (160, 40, 80), (250, 170, 60), "RACING"),
    ("Ombrel", (50, 50, 70), (160, 140, 250), "TENNIS"),
]


def gradient(w, h, top, bottom):
    img = Image(w, h, (0, 0, 0, 255))
    for y in range(h):
        t = y / max(1, h - 1)
        c = tuple(int(top[k] * (1 - t) + bottom[k] * t) for k in range(3)) + (255,)
        img.rect(0, y, w, y + 1, c)
    return img


def disc(img, cx, cy, r, c):
    for y in range(int(cy - r - 1), int(cy + r + 2)):
        for x in range(int(cx - r - 1), int(cx + r + 2)):
            if 0 <= x < img.w and 0 <= y < img.h:
                img.blend(x, y, c, r - math.hypot(x + 0.5 - cx, y + 0.5 - cy) + 0.5)


def emblem(img, cx, cy, r, a, b, k):
    disc(img, cx, cy, r, b + (255,))
    disc(img, cx, cy, r * 0.7, a + (255,))
    for i in range(3 + k % 3):
        ang = i * 2 * math.pi / (3 + k % 3) + k
        disc(img, cx + math.cos(ang) * r * 0.4, cy + math.sin(ang) * r * 0.4, r * 0.16, b + (255,))


def dark(c, f=0.45):
    return tuple(int(v * f) for v in c)


def banner(k, name, a, b, what):
    img = gradient(320, 50, a, dark(a))
    emblem(img, 25, 25, 19, a, b, k)
    draw_text_centered(img, name, 150, 18, 16, (255, 255, 255, 255))
    draw_text_centered(img, what, 150, 38, 9, b + (255,))
    img.rect(250, 12, 310, 38, (30, 170, 70, 255))
    draw_text_centered(img, "PLAY", 280, 25, 10, (255, 255, 255, 255))
    return img


def icon(k, i, a, b):
    img = gradient(64, 64, b if i == 1 else a, dark(a, 0.3 + 0.2 * i))
    emblem(img, 32, 32, 22 - 3 * i, a if i != 1 else dark(a), b, k + i)
    return img


def card(k, name, a, b, what, w, h):
    img = gradient(w, h, a, dark(a, 0.35))
    emblem(img, w // 2, int(h * 0.38), min(w, h) * 0.22, a, b, k)
    draw_text_centered(img, name, w // 2, int(h * 0.74), max(10, h // 10), (255, 255, 255, 255))
    draw_text_centered(img, what, w // 2, int(h * 0.87), max(7, h // 18), b + (255,))
    return img


def main():
    out = os.path.join(sys.argv[1], "CrossPromo")
    os.makedirs(out, exist_ok=True)
    for k, (name, a, b, what) in enumerate(GAMES):
        banner(k, name, a, b, what).save(os.path.join(out, name + "_Banner.png"))
        for i in (1, 2, 3):
            icon(k, i, a, b).save(os.path.join(out, "%s_Icon%d.png" % (name, i)))
        card(k, name, a, b, what, 200, 168).save(os.path.join(out, name + "_Native.png"))
        card(k, name, a, b, what, 320, 180).save(os.path.join(out, name + "_Interstitial.png"))


if __name__ == "__main__":
    main()

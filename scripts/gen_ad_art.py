#!/usr/bin/env python3
"""Draws the pictures of the house ads (the studio's other, invented games) as PNG files.

usage: gen_ad_art.py OUT_DIR

Uses the PNG writer and the image helpers of gen_textures.py; standard library only.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_textures import Image  # noqa: E402

W, H = 480, 270


def gradient(top, bottom):
    img = Image(W, H, (0, 0, 0, 255))
    for y in range(H):
        t = y / (H - 1)
        c = tuple(int(top[k] * (1 - t) + bottom[k] * t) for k in range(3)) + (255,)
        img.rect(0, y, W, y + 1, c)
    return img


def disc(img, cx, cy, r, c):
    for y in range(int(cy - r - 1), int(cy + r + 2)):
        for x in range(int(cx - r - 1), int(cx + r + 2)):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            img.blend(x, y, c, r - d + 0.5)


def ball(img, cx, cy, r):
    disc(img, cx, cy, r, (245, 245, 245, 255))
    disc(img, cx, cy, r * 0.32, (30, 30, 30, 255))
    for k in range(5):
        a = k * 2 * math.pi / 5 - math.pi / 2
        disc(img, cx + math.cos(a) * r * 0.72, cy + math.sin(a) * r * 0.72, r * 0.2, (30, 30, 30, 255))


def goal(img, x0, y0, x1, y1):
    white = (250, 250, 250, 255)
    img.rect(x0, y0, x0 + 6, y1, white)
    img.rect(x1 - 6, y0, x1, y1, white)
    img.rect(x0, y0, x1, y0 + 6, white)
    for x in range(x0 + 6, x1 - 6, 14):
        img.rect(x, y0 + 6, x + 1, y1, (220, 220, 220, 140))
    for y in range(y0 + 6, y1, 14):
        img.rect(x0 + 6, y, x1 - 6, y + 1, (220, 220, 220, 140))


def keeper(img, cx, base):
    shirt = (255, 196, 0, 255)
    img.rect(cx - 18, base - 90, cx + 18, base - 40, shirt)
    disc(img, cx, base - 104, 14, (226, 180, 140, 255))
    img.rect(cx - 62, base - 90, cx - 18, base - 80, shirt)
    img.rect(cx + 18, base - 90, cx + 62, base - 80, shirt)
    disc(img, cx - 66, base - 85, 9, (40, 160, 60, 255))
    disc(img, cx + 66, base - 85, 9, (40, 160, 60, 255))
    img.rect(cx - 16, base - 40, cx - 4, base, (30, 30, 60, 255))
    img.rect(cx + 4, base - 40, cx + 16, base, (30, 30, 60, 255))


def keeperwall():
    img = gradient((20, 60, 140), (40, 150, 70))
    goal(img, 60, 40, 420, 240)
    keeper(img, 240, 240)
    ball(img, 360, 200, 22)
    return img


def cornerkings():
    img = gradient((120, 20, 40), (230, 120, 40))
    img.rect(0, 200, W, H, (40, 140, 60, 255))
    img.rect(60, 60, 64, 210, (250, 250, 250, 255))
    for y in range(60, 95):
        img.rect(64, y, 64 + int((95 - y) * 1.6), y + 1, (255, 220, 0, 255))
    for k in range(12):
        t = k / 11
        disc(img, 90 + t * 300, 190 - math.sin(t * math.pi) * 130, 3, (255, 255, 255, 200))
    ball(img, 395, 185, 20)
    return img


def rooftopfive():
    img = gradient((10, 10, 40), (60, 30, 90))
    for k, (x, h) in enumerate([(0, 120), (70, 170), (150, 90), (220, 200), (300, 130), (380, 160)]):
        img.rect(x, H - h, x + 66, H, (25 + k * 6, 25 + k * 4, 55, 255))
        for wy in range(H - h + 12, H - 10, 22):
            for wx in range(x + 8, x + 60, 16):
                if (wx + wy + k) % 3:
                    img.rect(wx, wy, wx + 7, wy + 9, (255, 210, 90, 255))
    disc(img, 400, 50, 26, (240, 240, 210, 255))
    ball(img, 240, 90, 26)
    return img


def tablefooty():
    img = gradient((30, 90, 40), (20, 60, 30))
    img.rect(20, 20, W - 20, 24, (250, 250, 250, 255))
    img.rect(20, H - 24, W - 20, H - 20, (250, 250, 250, 255))
    for k, x in enumerate(range(70, W - 40, 70)):
        img.rect(x, 0, x + 6, H, (190, 190, 200, 255))
        col = (220, 40, 40, 255) if k % 2 == 0 else (40, 80, 220, 255)
        for y in (70, 135, 200):
            img.rect(x - 9, y - 16, x + 15, y + 16, col)
    ball(img, 250, 135, 14)
    return img


def main():
    out = os.path.join(sys.argv[1], "Ads")
    os.makedirs(out, exist_ok=True)
    for name, fn in (("keeperwall", keeperwall), ("cornerkings", cornerkings),
                     ("rooftopfive", rooftopfive), ("tablefooty", tablefooty)):
        fn().save(os.path.join(out, "house_" + name + ".png"))


if __name__ == "__main__":
    main()

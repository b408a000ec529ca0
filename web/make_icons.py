#!/usr/bin/env python3
"""Draws the home-screen icons of the web app (a ball on the pitch's grass, the game's initials)
with the texture generator's own drawing: the grass, the ball's panel map and the stroke font.

usage: make_icons.py OUT_DIR   (writes icon-192.png and icon-512.png)
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
import gen_textures as gt  # noqa: E402


def icon(size):
    grass = gt.grass()
    ball = gt.ball()
    img = gt.Image(size, size)
    for y in range(size):
        for x in range(size):
            img.set(x, y, grass.get(x * grass.w // size, y * grass.h // size))
    # the ball, seen from the front: each pixel of the disc looks its panel up on the sphere
    cx, cy, r = size * 0.5, size * 0.43, size * 0.3
    for y in range(int(cy - r) - 1, int(cy + r) + 2):
        for x in range(int(cx - r) - 1, int(cx + r) + 2):
            dx, dy = (x + 0.5 - cx) / r, (y + 0.5 - cy) / r
            d2 = dx * dx + dy * dy
            if d2 > 1.0:
                continue
            dz = math.sqrt(1.0 - d2)
            lon = math.atan2(dx, dz) + 0.6
            lat = math.asin(max(-1.0, min(1.0, -dy)))
            u = int(((lon / (2 * math.pi)) % 1.0) * ball.w) % ball.w
            v = min(ball.h - 1, int((0.5 - lat / math.pi) * ball.h))
            c = ball.get(u, v)
            light = 0.55 + 0.45 * max(0.0, dz * 0.8 - dx * 0.2 - dy * 0.3)
            edge = min(1.0, (1.0 - math.sqrt(d2)) * r)  # anti-aliased rim
            img.blend(x, y, (int(c[0] * light), int(c[1] * light), int(c[2] * light), 255), edge)
    gt.draw_text_centered(img, "TB", size * 0.5, size * 0.86, size * 0.14, (255, 255, 255, 255),
                          outline=(20, 60, 20, 255))
    return img


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for s in (192, 512):
        icon(s).save(os.path.join(out, f"icon-{s}.png"))


if __name__ == "__main__":
    main()

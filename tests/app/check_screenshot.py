#!/usr/bin/env python3
"""Checks a screenshot of the game: grass green where the camera looks at the pitch, and the
ball's pixels where the game says the ball is.

usage: check_screenshot.py -- COMMAND...   (an argument "@FRESH_DIR@" becomes a new empty folder)

Runs the command (which must write the PNG given after --screenshot and print the trace with
--trace), then reads the picture and the "BallOnScreen" trace line.
"""
import json
import struct
import subprocess
import sys
import tempfile
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, w, h, ctype, idat = 8, 0, 0, 0, b""
    while pos < len(data):
        n, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if tag == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
            if depth != 8 or ctype not in (2, 6):
                raise ValueError("unexpected PNG format")
        elif tag == b"IDAT":
            idat += body
        pos += 12 + n
    bpp = 4 if ctype == 6 else 3
    raw = zlib.decompress(idat)
    stride = w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        ft = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if ft == 1:
                line[i] = (line[i] + a) & 255
            elif ft == 2:
                line[i] = (line[i] + b) & 255
            elif ft == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif ft == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, bpp, rows


def pixel(img, x, y_up):
    """RGB at x, y counted up from the bottom edge (the game's screen convention)."""
    w, h, bpp, rows = img
    x = min(max(int(x), 0), w - 1)
    y = min(max(h - 1 - int(y_up), 0), h - 1)
    r = rows[y]
    return r[x * bpp], r[x * bpp + 1], r[x * bpp + 2]


def is_grass(c):
    r, g, b = c
    return g > 60 and g > r * 1.15 and g > b * 1.15


def main():
    if "--" not in sys.argv:
        print(__doc__, file=sys.stderr)
        return 2
    cmd = sys.argv[sys.argv.index("--") + 1:]
    out_png = cmd[cmd.index("--screenshot") + 1]
    # a fresh saved-data folder for each run, so that one run's saves never steer the next
    with tempfile.TemporaryDirectory(prefix="topbins-shot-") as fresh:
        cmd = [fresh if a == "@FRESH_DIR@" else a for a in cmd]
        run = subprocess.run(cmd, capture_output=True, text=True, timeout=240)
    sys.stderr.write(run.stderr[-4000:])
    if run.returncode != 0:
        print("FAIL: the game exited with", run.returncode, file=sys.stderr)
        print(run.stdout[-2000:], file=sys.stderr)
        return 1
    ball = None
    for line in run.stdout.splitlines():
        try:
            j = json.loads(line)
        except ValueError:
            continue
        if j.get("event") == "BallOnScreen":
            ball = j
    img = read_png(out_png)
    w, h = img[0], img[1]
    print("picture %dx%d" % (w, h))
    failures = []
    # asked for OpenGL ES: the driver must have given it (the game names the context it drew with)
    if "--gles" in cmd and "OpenGL ES" not in run.stdout:
        failures.append("asked for an OpenGL ES context but the frame was not drawn on one")

    # the camera looks down at the pitch: most of the lower third is grass
    samples = [(w * (i + 0.5) / 16, h * (j + 0.5) / 12) for i in range(16) for j in range(4)]
    green = sum(1 for s in samples if is_grass(pixel(img, *s)))
    print("grass samples in the lower third: %d of %d" % (green, len(samples)))
    if green < len(samples) * 0.5:
        failures.append("the lower third of the picture is not mostly pitch green")

    if ball is None:
        failures.append("no BallOnScreen trace line (no ball or no main camera in the scene)")
    else:
        bx, by, br = ball["x"], ball["y"], max(1.5, ball["radius"])
        print("ball at %.1f, %.1f, radius %.1f px" % (bx, by, br))
        if not (0 <= bx < w and 0 <= by < h and ball["depth"] > 0):
            failures.append("the ball is not in view")
        else:
            inside = [pixel(img, bx + dx * br * 0.6, by + dy * br * 0.6)
                      for dx in (-1, -0.5, 0, 0.5, 1) for dy in (-1, -0.5, 0, 0.5, 1) if dx * dx + dy * dy <= 1]
            not_green = sum(1 for c in inside if not is_grass(c))
            lum = [0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2] for c in inside]
            bright = sum(1 for v in lum if v > 150)
            print("ball pixels: %d of %d not grass, %d bright, luminance %d..%d"
                  % (not_green, len(inside), bright, min(lum), max(lum)))
            if not_green < len(inside) * 0.7:
                failures.append("the ball's place in the picture is grass green")
            if bright == 0 and max(lum) - min(lum) < 40:
                failures.append("no white panel or pattern where the ball is")
    for f in failures:
        print("FAIL:", f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

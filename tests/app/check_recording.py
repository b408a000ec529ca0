#!/usr/bin/env python3
"""A window session recorded with --record replays headless to the same trace.

usage: check_recording.py TOPBINS XVFB_RUN WORKDIR

Runs the game in a window (under Xvfb) for a few seconds with --record and --trace, then replays
the recording headless with --input alone, and compares the two traces line by line (the
closing Summary lines differ by design: the window's has no trace-line count; only a window
shows a first frame).
"""
import os
import shutil
import subprocess
import sys


def trace(cmd):
    out = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=240)
    if out.returncode != 0:
        sys.exit(f"exit {out.returncode}: {' '.join(cmd)}\n{out.stderr[-2000:]}")
    # a window's own lines have no headless counterpart: the closing Summary and the FirstFrame
    return [l for l in out.stdout.splitlines()
            if l.startswith("{") and '"event":"Summary"' not in l and '"event":"FirstFrame"' not in l]


def main():
    topbins, xvfb, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    rec = os.path.join(work, "session.input")
    window = trace([xvfb, "-a", "-s", "-screen 0 1280x720x24", topbins, "--scene", "FreeKick", "--seed", "4",
                    "--frames", "150", "--record", rec, "--trace", "--data", os.path.join(work, "a")])
    if not os.path.exists(rec):
        sys.exit("the window session wrote no recording (did it find no display and play headless?)")
    with open(rec) as f:
        text = f.read()
    for want in ("#! seed 4", "#! scene FreeKick", "#! screen ", "#! platform ", " frame "):
        if want not in text:
            sys.exit(f"the recording lacks '{want}':\n{text[:600]}")
    frames = sum(1 for l in text.splitlines() if " frame " in l)
    if frames != 150:
        sys.exit(f"the recording holds {frames} frames, not 150")
    replay = trace([topbins, "--headless", "--input", rec, "--trace", "--data", os.path.join(work, "b")])
    if window != replay:
        for i, (a, b) in enumerate(zip(window, replay)):
            if a != b:
                sys.exit(f"traces part at line {i + 1}:\n window: {a}\n replay: {b}")
        sys.exit(f"traces differ in length: window {len(window)}, replay {len(replay)}")
    if len(window) < 3:
        sys.exit("the session traced almost nothing")
    print(f"recording of {frames} frames replays to the same {len(window)} trace lines")


if __name__ == "__main__":
    main()

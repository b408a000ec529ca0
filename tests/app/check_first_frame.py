#!/usr/bin/env python3
"""A window writes one "FirstFrame" trace event when its first picture is shown.

usage: check_first_frame.py TOPBINS XVFB_RUN WORKDIR

Plays a few frames of a scene in a window (under Xvfb) and reads the trace: exactly one
FirstFrame line, after the scene was loaded, naming that scene, with `ms` the real time since
the process started. That time is checked against the clock of this script, which started the
process (it cannot be later than the moment the line arrived, and it must include the start-up
before the window: more than the loading of the scene alone).
"""
import json
import os
import shutil
import subprocess
import sys
import time


def main():
    topbins, xvfb, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    for scene in ("Splash", "Football_Match"):
        # xvfb-run starts the display first: time from the game's own start is read off its log
        cmd = [xvfb, "-a", "-s", "-screen 0 1280x720x24", topbins, "--scene", scene, "--frames", "5",
               "--trace", "--data", os.path.join(work, scene)]
        started = time.monotonic()
        out = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=240)
        wall_ms = (time.monotonic() - started) * 1000.0
        if out.returncode != 0:
            sys.exit(f"exit {out.returncode}: {' '.join(cmd)}\n{out.stderr[-2000:]}")
        events = [json.loads(l) for l in out.stdout.splitlines() if l.startswith("{")]
        names = [e.get("event") for e in events]
        firsts = [e for e in events if e.get("event") == "FirstFrame"]
        if len(firsts) != 1:
            sys.exit(f"{scene}: {len(firsts)} FirstFrame lines, not one:\n{out.stdout[:2000]}")
        ff = firsts[0]
        if "SceneLoaded" not in names or names.index("SceneLoaded") > names.index("FirstFrame"):
            sys.exit(f"{scene}: FirstFrame came before the scene was loaded: {names[:10]}")
        if ff.get("scene") != scene:
            sys.exit(f"{scene}: FirstFrame names the scene {ff.get('scene')!r}")
        ms = ff.get("ms")
        if not isinstance(ms, (int, float)) or not (0.0 < ms < wall_ms):
            sys.exit(f"{scene}: FirstFrame ms {ms!r} is not within the run's {wall_ms:.0f} ms")
        # the frame is shown after the window, the GL context and the scene were made: a clock
        # started late (at the scene, say) would read a few milliseconds
        if ms < 5.0:
            sys.exit(f"{scene}: FirstFrame ms {ms} cannot include the start-up")
        print(f"{scene}: first frame shown {ms:.1f} ms after start (run {wall_ms:.0f} ms with Xvfb)")


if __name__ == "__main__":
    main()

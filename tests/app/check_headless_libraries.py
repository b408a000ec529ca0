#!/usr/bin/env python3
"""A headless run maps none of the window's, the sound card's or HTTP's libraries.

usage: check_headless_libraries.py TOPBINS WORKDIR

Plays a headless match that sends no request and lists, through the dynamic loader's own report
(LD_DEBUG=files), every library the run opened: libcurl, SDL2, SDL2_mixer, OpenGL and the game's
modules must not be among them. A windowed run (if a display is set) is not asked about here.
"""
import os
import re
import shutil
import subprocess
import sys

UNWANTED = ("libcurl", "libSDL2", "libGL", "libtopbins_")


def main():
    topbins, work = sys.argv[1:3]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    env = dict(os.environ, LD_DEBUG="files")
    cmd = [topbins, "--headless", "--scene", "Football_Match", "--seconds", "5", "--seed", "3",
           "--data", work]
    out = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=240, env=env)
    if out.returncode != 0:
        print(out.stderr[-2000:])
        print(f"the headless run failed ({out.returncode})")
        return 1
    opened = sorted(set(re.findall(r"file=(\S+)\s+\[\d+\];\s+generating link map", out.stderr)))
    if not opened:
        print(out.stderr[-2000:])
        print("the loader listed no library: LD_DEBUG=files was not honoured")
        return 1
    bad = [f for f in opened if os.path.basename(f).startswith(UNWANTED)]
    print("opened:", " ".join(opened))
    if bad:
        print("a headless run opened what it never uses:", " ".join(bad))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

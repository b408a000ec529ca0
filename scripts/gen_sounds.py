#!/usr/bin/env python3
"""Synthesises the game's sound clips as 16-bit mono WAV files.

usage: gen_sounds.py OUT_DIR      (writes OUT_DIR/Sound/<name>.wav)

Every clip is made from sines, noise and simple filters, seeded, so that a build always
produces the same bytes. Names are the resource paths the game loads ("Sound/shoot", ...).
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050
TWO_PI = 2.0 * math.pi


def seconds(s):
    return int(s * RATE)


class Noise:
    def __init__(self, seed):
        self.rng = random.Random(seed)

    def white(self, n):
        r = self.rng.random
        return [r() * 2.0 - 1.0 for _ in range(n)]


def lowpass(x, cutoff):
    """One-pole low-pass."""
    a = math.exp(-TWO_PI * cutoff / RATE)
    b = 1.0 - a
    y = 0.0
    out = []
    ap = out.append
    for v in x:
        y = b * v + a * y
        ap(y)
    return out


def highpass(x, cutoff):
    lp = lowpass(x, cutoff)
    return [a - b for a, b in zip(x, lp)]


def bandpass(x, lo, hi):
    return lowpass(highpass(x, lo), hi)


def resonator(x, freq, q):
    """Two-pole resonant band-pass (a formant or a ringing body)."""
    w = TWO_PI * freq / RATE
    r = math.exp(-w / (2.0 * q))
    c1 = 2.0 * r * math.cos(w)
    c2 = -r * r
    g = 1.0 - r
    y1 = y2 = 0.0
    out = []
    ap = out.append
    for v in x:
        y = g * v + c1 * y1 + c2 * y2
        y2, y1 = y1, y
        ap(y)
    return out


def env_exp(n, decay_s, attack_s=0.002):
    att = max(1, seconds(attack_s))
    k = 1.0 / max(1e-6, decay_s * RATE)
    return [(i / att if i < att else 1.0) * math.exp(-(i - att) * k if i >= att else 0.0) for i in range(n)]


def sweep(n, f0, f1, curve_s):
    """Sine whose pitch falls exponentially from f0 towards f1."""
    out = []
    ph = 0.0
    k = 1.0 / max(1e-6, curve_s * RATE)
    for i in range(n):
        f = f1 + (f0 - f1) * math.exp(-i * k)
        ph += TWO_PI * f / RATE
        out.append(math.sin(ph))
    return out


def mix(*tracks):
    n = max(len(t) for t, _ in tracks)
    out = [0.0] * n
    for t, g in tracks:
        for i, v in enumerate(t):
            out[i] += v * g
    return out


def mul(a, b):
    return [x * y for x, y in zip(a, b)]


def normalise(x, peak=0.89):
    m = max(1e-9, max(abs(v) for v in x))
    return [v * peak / m for v in x]


def fade_edges(x, fade_s=0.004):
    n = len(x)
    f = min(n // 2, seconds(fade_s))
    for i in range(f):
        g = i / f
        x[i] *= g
        x[n - 1 - i] *= g
    return x


def write(path, samples):
    frames = bytearray()
    pack = struct.pack
    for v in samples:
        v = max(-1.0, min(1.0, v))
        frames += pack("<h", int(v * 32767.0))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))


# ---- the clips ----

def thud(seed, length, f0, f1, decay, click=0.25):
    """A ball kicked or landing: a falling low sine and a short noise click."""
    n = seconds(length)
    body = mul(sweep(n, f0, f1, 0.03), env_exp(n, decay))
    nz = Noise(seed).white(n)
    ck = mul(lowpass(nz, 2500.0), env_exp(n, 0.012, 0.0005))
    return normalise(mix((body, 1.0), (ck, click)))


def kick():
    return thud(11, 0.35, 190.0, 55.0, 0.07, 0.5)


def shoot():
    return thud(12, 0.45, 210.0, 48.0, 0.09, 0.7)


def bounce():
    return normalise(thud(13, 0.22, 140.0, 60.0, 0.045, 0.2), 0.6)


def goalkeeper_catch():
    n = seconds(0.3)
    nz = Noise(21).white(n)
    slap = mul(bandpass(nz, 300.0, 3000.0), env_exp(n, 0.03, 0.001))
    body = mul(sweep(n, 160.0, 80.0, 0.05), env_exp(n, 0.06))
    return normalise(mix((slap, 1.0), (body, 0.8)))


def whistle():
    """A referee's pea whistle: a high tone with the pea's fast warble."""
    n = seconds(0.9)
    out = []
    ph = 0.0
    rng = random.Random(31)
    for i in range(n):
        t = i / RATE
        trill = 0.5 + 0.5 * math.sin(TWO_PI * 32.0 * t)
        f = 2900.0 + 140.0 * trill
        ph += TWO_PI * f / RATE
        a = min(1.0, t / 0.03) * min(1.0, (0.9 - t) / 0.08)
        v = math.sin(ph) * (0.65 + 0.35 * trill) + 0.06 * (rng.random() * 2 - 1)
        out.append(v * a)
    return normalise(out)


def crowd_bed(seed, length, loop=False):
    """Many voices: noise through a few vowel formants with slow swells."""
    n = seconds(length)
    nz = Noise(seed).white(n)
    voiced = mix((resonator(nz, 520.0, 3.0), 1.0), (resonator(nz, 1100.0, 4.0), 0.6),
                 (resonator(nz, 2400.0, 5.0), 0.25), (lowpass(nz, 500.0), 0.7))
    out = []
    for i, v in enumerate(voiced):
        t = i / RATE
        # swell periods divide the loop length so the loop closes on itself
        sw = 0.75 + 0.15 * math.sin(TWO_PI * t * 2.0 / length) + 0.1 * math.sin(TWO_PI * t * 5.0 / length + 1.0)
        out.append(v * sw)
    if loop:
        # cross-fade the tail into the head so the seam is not heard
        f = seconds(0.5)
        for i in range(f):
            g = i / f
            out[i] = out[i] * g + out[n - f + i] * (1.0 - g)
        out = out[: n - f]
    return out


def crowd_loop():
    return normalise(crowd_bed(41, 6.5, loop=True), 0.6)


def crowd_roar():
    """A goal: the crowd's roar swells up and dies away."""
    n = seconds(4.0)
    bed = crowd_bed(42, 4.0)
    nz = Noise(43).white(n)
    cheer = mix((resonator(nz, 700.0, 2.5), 1.0), (resonator(nz, 1300.0, 3.0), 0.8), (resonator(nz, 2800.0, 4.0), 0.4))
    env = []
    for i in range(n):
        t = i / RATE
        env.append(min(1.0, (t / 0.6) ** 1.5) * (1.0 if t < 2.2 else math.exp(-(t - 2.2) / 0.7)))
    return normalise(mix((mul(bed, env), 0.6), (mul(cheer, env), 1.0)))


def crowd_out():
    """A near miss: a short "ooh" that sinks."""
    n = seconds(1.6)
    nz = Noise(51).white(n)
    out = [0.0] * n
    # a falling first formant gives the disappointed vowel
    w_lo = lowpass(nz, 900.0)
    ph_env = []
    for i in range(n):
        t = i / RATE
        ph_env.append(min(1.0, t / 0.25) * math.exp(-max(0.0, t - 0.4) / 0.45))
    body = mix((resonator(w_lo, 420.0, 3.0), 1.0), (resonator(nz, 800.0, 4.0), 0.4))
    for i in range(n):
        out[i] = body[i] * ph_env[i]
    return normalise(out, 0.8)


def blip(freq, length, decay):
    n = seconds(length)
    tone = [math.sin(TWO_PI * freq * i / RATE) + 0.3 * math.sin(TWO_PI * freq * 2 * i / RATE) for i in range(n)]
    return normalise(mul(tone, env_exp(n, decay, 0.001)), 0.7)


def button():
    return blip(1320.0, 0.07, 0.018)


def menu_click():
    return blip(980.0, 0.05, 0.012)


def ball_hit_bar():
    """The post rings: inharmonic partials of a metal tube over a knock."""
    n = seconds(1.1)
    parts = [(523.0, 1.0, 0.5), (1412.0, 0.6, 0.3), (2520.0, 0.4, 0.18), (3870.0, 0.25, 0.1)]
    ring = [0.0] * n
    for f, g, d in parts:
        k = 1.0 / (d * RATE)
        for i in range(n):
            ring[i] += g * math.sin(TWO_PI * f * i / RATE) * math.exp(-i * k)
    knock = thud(61, 1.1, 180.0, 70.0, 0.04, 0.6)
    return normalise(mix((ring, 0.8), (knock, 0.6)))


def ball_hit_net():
    n = seconds(0.5)
    nz = Noise(71).white(n)
    sw = highpass(nz, 1800.0)
    env = [min(1.0, (i / RATE) / 0.05) * math.exp(-(i / RATE) / 0.12) for i in range(n)]
    return normalise(mix((mul(sw, env), 1.0), (bounce()[:n], 0.3)), 0.7)


def ball_hit_player_wall():
    n = seconds(0.3)
    nz = Noise(81).white(n)
    body = mul(lowpass(nz, 600.0), env_exp(n, 0.05, 0.001))
    return normalise(mix((body, 1.0), (thud(82, 0.3, 120.0, 60.0, 0.06, 0.3), 0.8)))


def note(freq, length, decay=0.35, harmonics=(1.0, 0.4, 0.2)):
    n = seconds(length)
    out = []
    for i in range(n):
        t = i / RATE
        v = 0.0
        for h, g in enumerate(harmonics):
            v += g * math.sin(TWO_PI * freq * (h + 1) * t)
        out.append(v * min(1.0, t / 0.005) * math.exp(-t / decay))
    return out


def place(dst, src, at_s, gain=1.0):
    o = seconds(at_s)
    for i, v in enumerate(src):
        if 0 <= o + i < len(dst):
            dst[o + i] += v * gain


def midi(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


def ball_hit_goal_signal():
    out = [0.0] * seconds(1.0)
    for k, m in enumerate((72, 76, 79, 84)):
        place(out, note(midi(m), 0.6, 0.25), 0.11 * k)
    return normalise(fade_edges(out))


def ball_hit_goal_extra_signal():
    out = [0.0] * seconds(1.8)
    for k, m in enumerate((72, 76, 79, 84, 88, 91)):
        place(out, note(midi(m), 0.9, 0.35, (1.0, 0.5, 0.3, 0.15)), 0.09 * k)
    for m in (84, 88, 91):
        place(out, note(midi(m), 1.2, 0.5), 0.6, 0.6)
    return normalise(fade_edges(out))


def music_loop(bpm, chords, seed, bars_per_chord=1):
    """A small band: bass on the beat, chord stabs, a drum pulse; loops exactly."""
    beat = 60.0 / bpm
    bar = 4 * beat
    length = bar * bars_per_chord * len(chords)
    out = [0.0] * seconds(length)
    rng = random.Random(seed)
    kick_s = thud(seed, 0.25, 150.0, 50.0, 0.05, 0.1)
    hat = mul(highpass(Noise(seed + 1).white(seconds(0.05)), 6000.0), env_exp(seconds(0.05), 0.01, 0.0005))
    t = 0.0
    for root in chords:
        for _ in range(bars_per_chord):
            for b in range(4):
                at = t + b * beat
                place(out, note(midi(root - 24), beat * 0.95, beat * 0.6, (1.0, 0.3)), at, 0.5)
                place(out, kick_s, at, 0.5)
                place(out, hat, at + beat / 2, 0.25)
                if b in (1, 3):
                    for iv in (0, 4, 7):
                        place(out, note(midi(root + iv), beat * 0.5, beat * 0.3, (1.0, 0.2)), at, 0.18)
            # a little melody on top, picked from the chord
            for s in range(8):
                if rng.random() < 0.6:
                    m = root + 12 + rng.choice((0, 4, 7, 12))
                    place(out, note(midi(m), beat * 0.45, beat * 0.25, (1.0, 0.1)), t + s * beat / 2, 0.22)
            t += bar
    return normalise(fade_edges(out, 0.002), 0.7)


def bg_menu():
    return music_loop(112, (60, 57, 53, 55), 91)


def bg_fast():
    return music_loop(150, (62, 62, 58, 60), 92)


def se_burst07():
    """A hurdle target bursts: a pop with a falling pitch and a spray of noise."""
    n = seconds(0.45)
    nz = Noise(101).white(n)
    pop = mul(bandpass(nz, 400.0, 5000.0), env_exp(n, 0.04, 0.0005))
    tone = mul(sweep(n, 1400.0, 300.0, 0.06), env_exp(n, 0.08))
    sparkle = mul(highpass(nz, 5000.0), env_exp(n, 0.15, 0.02))
    return normalise(mix((pop, 1.0), (tone, 0.5), (sparkle, 0.3)))


CLIPS = {
    # the sound manager's table
    "shoot": shoot,
    "goalkeeper_catch": goalkeeper_catch,
    "whistle": whistle,
    "ball_hit_goal_extra_signal": ball_hit_goal_extra_signal,
    "Screaming_goal_Sound": crowd_roar,
    "crowd_out": crowd_out,
    "button": button,
    "ball_hit_bar": ball_hit_bar,
    "ball_hit_net": ball_hit_net,
    "ball_hit_player_wall": ball_hit_player_wall,
    "ball_hit_goal_signal": ball_hit_goal_signal,
    "BG_crowd": crowd_loop,
    "BG_Football_Menu": bg_menu,
    "BG_Football_Fast": bg_fast,
    "se_burst07": se_burst07,
    # clips the scenes set on their own sources
    "crowd_loop": crowd_loop,
    "crowd_roar": crowd_roar,
    "menu_click": menu_click,
    "kick": kick,
    "bounce": bounce,
}


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    out = os.path.join(sys.argv[1], "Sound")
    os.makedirs(out, exist_ok=True)
    cache = {}
    for name, fn in CLIPS.items():
        if fn not in cache:
            cache[fn] = fn()
        tmp = os.path.join(out, name + ".wav.tmp")
        write(tmp, cache[fn])
        os.replace(tmp, os.path.join(out, name + ".wav"))
    return 0


if __name__ == "__main__":
    sys.exit(main())

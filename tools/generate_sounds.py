#!/usr/bin/env python3
"""Writes the app's three short sound effects (16-bit mono WAV) into
resources/sounds/. Deterministic: rerunning gives the same bytes."""
import math
import struct
import sys
import wave
from pathlib import Path

RATE = 22050


def tone(parts):
    """parts: list of (seconds, start_hz, end_hz, volume)."""
    samples = []
    phase = 0.0
    for seconds, f0, f1, vol in parts:
        n = int(seconds * RATE)
        for i in range(n):
            t = i / max(1, n - 1)
            f = f0 + (f1 - f0) * t
            phase += 2 * math.pi * f / RATE
            env = min(1.0, i / (0.01 * RATE)) * (1 - t) ** 1.5
            samples.append(int(32767 * vol * env * math.sin(phase)))
    return samples


def write(path, samples):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", s) for s in samples))


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else "resources/sounds")
    out.mkdir(parents=True, exist_ok=True)
    write(out / "notify.wav", tone([(0.09, 880, 880, 0.5), (0.14, 1320, 1320, 0.5)]))
    write(out / "woosh.wav", tone([(0.25, 300, 1800, 0.35)]))
    write(out / "error.wav", tone([(0.12, 220, 200, 0.6), (0.18, 180, 160, 0.6)]))


if __name__ == "__main__":
    main()

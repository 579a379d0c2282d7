#!/usr/bin/python3
"""Draws the program's logo, shown on the empty canvas without a collection.

A round badge: sky above a wavy sea surface, deep water below it, and a
white temperature profile with its sample dots going down from the surface,
as a station of the program shows it. Only the standard library is used
(the PNG is written with zlib); every pixel is the average of 4 x 4 samples
for smooth edges.

    /usr/bin/python3 scripts/make_logo.py data/program/hux_logo.png
"""

import math
import struct
import sys
import zlib

SIZE = 200
SAMPLES = 4

CENTRE = SIZE / 2
RADIUS = 92.0
RING = 5.0

SKY_TOP = (214, 233, 248)
SKY_LOW = (170, 206, 238)
SEA_TOP = (44, 118, 186)
SEA_LOW = (12, 44, 98)
RING_COLOUR = (20, 40, 80)
PROFILE = (255, 255, 255)
FOAM = (235, 245, 252)


def surface(x):
    # The sea surface, y growing downwards.
    return 84.0 + 6.0 * math.sin(x / 15.0) + 2.5 * math.sin(x / 6.0 + 1.0)


def profile_x(y):
    # Warm at the surface, cooling fast through the thermocline.
    depth = y - 88.0
    return 78.0 + 52.0 * math.exp(-max(depth, 0.0) / 28.0)


def profile_slope(y):
    depth = y - 88.0
    return -52.0 / 28.0 * math.exp(-max(depth, 0.0) / 28.0) if depth > 0 else 0.0


DOTS = [(profile_x(y), y) for y in (92.0, 106.0, 122.0, 142.0, 166.0)]


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def sample(x, y):
    """The colour (r, g, b, alpha) at a point of the picture."""
    r = math.hypot(x - CENTRE, y - CENTRE)
    if r > RADIUS:
        return (0.0, 0.0, 0.0, 0.0)
    if r > RADIUS - RING:
        return RING_COLOUR + (255.0,)
    top = CENTRE - RADIUS
    s = surface(x)
    if y < s - 1.5:
        colour = mix(SKY_TOP, SKY_LOW, (y - top) / (s - top))
    elif y < s + 1.5:
        colour = FOAM
    else:
        colour = mix(SEA_TOP, SEA_LOW, min(1.0, (y - s) / (CENTRE + RADIUS - s)))
        # The profile line from just below the surface to near the ring.
        if 88.0 <= y <= 176.0:
            d = abs(x - profile_x(y)) / math.sqrt(1.0 + profile_slope(y) ** 2)
            if d < 1.8:
                colour = PROFILE
        for dx, dy in DOTS:
            if math.hypot(x - dx, y - dy) < 4.5:
                colour = PROFILE
    return colour + (255.0,)


def render():
    rows = []
    step = 1.0 / SAMPLES
    for py in range(SIZE):
        row = bytearray([0])  # filter type "none"
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    r, g, b, a = sample(px + (sx + 0.5) * step, py + (sy + 0.5) * step)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            if acc[3] > 0:
                row += bytes(int(round(acc[i] / acc[3])) for i in range(3))
            else:
                row += b"\0\0\0"
            row.append(int(round(alpha)))
        rows.append(bytes(row))
    return b"".join(rows)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write(path):
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
           + chunk(b"IDAT", zlib.compress(render(), 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as out:
        out.write(png)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_logo.py OUTPUT.png")
    write(sys.argv[1])

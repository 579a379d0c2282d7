#!/usr/bin/python3
# Writes the contour line files of two map tiles with Python's struct module,
# one in little-endian and one in big-endian byte order, with the same lines:
#   level 1500; a line of 4 points with one run, a record of 2 points (its
#   count alone), a line of 5 points with two runs.
import struct
import sys

RECORDS = [
    # (x scale, x offset, y scale, y offset, x codes, y codes, runs)
    (0.001, -40.0, 0.002, 10.0, [0, 1000, 2000, 0], [0, 500, 0, 0], [(0, 3)]),
    None,
    (0.5, 120.0, 0.25, -60.0, [0, 2, 4, 6, 8], [0, 4, 0, 4, 0], [(0, 2), (2, 3)]),
]


def tile(order, order_word):
    out = struct.pack(order + 'hh', 0, order_word)
    out += struct.pack(order + 'di', 1500.0, len(RECORDS))
    for r in RECORDS:
        if r is None:
            out += struct.pack(order + 'i', 2)
            continue
        xs, xo, ys, yo, xc, yc, runs = r
        out += struct.pack(order + 'i4d', len(xc), xs, xo, ys, yo)
        out += struct.pack(order + '%di' % len(xc), *xc)
        out += struct.pack(order + '%di' % len(yc), *yc)
        out += struct.pack(order + 'i', len(runs))
        for first, count in runs:
            out += struct.pack(order + 'ii', first, count)
    return out


folder = sys.argv[1] if len(sys.argv) > 1 else '.'
with open(folder + '/tile_le.cnt', 'wb') as f:
    f.write(tile('<', 1))
with open(folder + '/tile_be.cnt', 'wb') as f:
    f.write(tile('>', 1))

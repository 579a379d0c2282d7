#!/usr/bin/env python3
"""Writes the map package of the map layer dialog tests (tests/dialogs/map).

"Strait" is a global package with two bathymetry layers ("200m" and the
unnumbered "Backgrd"), the coastline "World" and a readme in the package
folder. Layer files are coastline-format records (int32 n, int32 m, n
float32 longitude/latitude pairs, little-endian), each one closed square.
Run from this folder: python3 make_maplayers.py
"""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))


def write(path, data):
    path = os.path.join(here, path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb" if isinstance(data, bytes) else "w") as f:
        f.write(data)


def square(x, y, side):
    points = [(x, y), (x + side, y), (x + side, y + side), (x, y + side), (x, y)]
    return struct.pack("<ii", len(points), len(points)) + b"".join(
        struct.pack("<ff", px, py) for px, py in points)


write("Strait/Strait.settings",
      "[Resolution]\nLongitudeRes = 0.5\nLatitudeRes = 0.5\n\n"
      "[Domain]\nWestLongitude = -180\nEastLongitude = 180\n"
      "SouthLatitude = -90\nNorthLatitude = 90\n\n"
      "[General]\nFileType = 1\nComment = layer composer fixture\n")
write("Strait/World.cdt", square(-40, -20, 20))
write("Strait/bathymetry/200m.cdt", square(-38, -18, 16))
write("Strait/bathymetry/Backgrd.cdt", square(-60, -60, 120))
write("Strait/readme.txt", "Strait: a package of the layer composer tests.\n")

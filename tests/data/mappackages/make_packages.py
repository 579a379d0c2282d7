#!/usr/bin/env python3
"""Writes the map package fixtures of tests/drawing/mappackage_test.cpp.

installed/ stands for the program's coast/ folder, user/ for the user's.
Layer files are coastline-format records (int32 n, int32 m, n float32
longitude/latitude pairs, little-endian); most hold one small closed square.
Run from this folder: python3 make_packages.py
"""
import math
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))


def write(path, data):
    path = os.path.join(here, path)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb" if isinstance(data, bytes) else "w") as f:
        f.write(data)


def record(points, m=None):
    out = struct.pack("<ii", len(points), len(points) if m is None else m)
    return out + b"".join(struct.pack("<ff", x, y) for x, y in points)


SQUARE = record([(2, 40), (12, 40), (12, 50), (2, 50), (2, 40)])


def settings(res, west, east, south, north, general=None):
    text = "[Resolution]\nLongitudeRes = %s\nLatitudeRes = %s\n\n" % (res, res)
    text += "[Domain]\nWestLongitude = %s\nEastLongitude = %s\n" % (west, east)
    text += "SouthLatitude = %s\nNorthLatitude = %s\n" % (south, north)
    if general:
        text += "\n[General]\n" + "".join("%s = %s\n" % kv for kv in general)
    return text


# The global package and a regional one with bathymetry and topography.
write("installed/Terrafine/Terrafine.settings", settings(0.2, 0, 360, -90, 90))
write("installed/Terrafine/World.cdt", SQUARE)
write("installed/Synth/Synth.settings",
      settings(0.05, 0, 40, 30, 70, [("FileType", 1), ("Comment", "synthetic layers")]))
write("installed/Synth/World.cdt", SQUARE)
for name in ("Backgrd", "1000m", "1500m", "2000m", "6000m"):
    write("installed/Synth/bathymetry/%s.cdt" % name, SQUARE)
write("installed/Synth/bathymetry/notes.txt", "not a layer\n")
for name in ("500m", "1000m", "3000m"):
    write("installed/Synth/topography/%s.cdt" % name, SQUARE)
write("installed/Synth/overlays/Lakes.cdt", SQUARE)
# Catalogue packages without settings of their own.
write("installed/NorthSea/readme.txt", "described by the built-in catalogue\n")
write("installed/Baltic/readme.txt", "described by the built-in catalogue\n")
# Not packages: settings without a northern limit, and tiles of 0.0001 degrees.
write("installed/Incomplete/Incomplete.settings", settings(0.1, 0, 10, 0, 10).replace(
    "NorthLatitude = 10\n", ""))
write("installed/Broken/Broken.settings",
      settings(0.1, 0, 360, -90, 90, [("FileType", 2), ("TileWidth", 0.0001),
                                      ("TileHeight", 0.0001)]))
write("installed/OffGlobe/OffGlobe.settings", settings(0.1, 0, 10, 0, 1e30))
# Damaged layer files beside good ones.
write("installed/Damaged/Damaged.settings", settings(0.01, 0, 10, 0, 10))
write("installed/Damaged/World.cdt", struct.pack("<ii", 5000, 5000) + b"\0" * 16)
write("installed/Damaged/bathymetry/200m.cdt", SQUARE)
write("installed/Damaged/bathymetry/500m.cdt", SQUARE + struct.pack("<ii", 1200, 1200) + b"\0" * 80)
write("installed/Damaged/bathymetry/100m.cdt",
      record([(2, 40), (float("nan"), 41), (2, 40)]))
# A tiled package of the user folder with 5 degree tiles; tiles 1 and 2
# (folders 0 and 1) are present.
write("user/Tiled/Tiled.settings",
      settings(0.01, 0, 360, -90, 90, [("FileType", 2), ("TileWidth", 5), ("TileHeight", 5)]))
write("user/Tiled/tile_data/0/World.cdt", SQUARE)
write("user/Tiled/tile_data/1/World.cdt", SQUARE)

#!/usr/bin/python3
# Writes the map-tile fixtures with Python's struct module from coast.txt,
# the crude GSHHG coastline of 40 W .. 20 E, 60 S .. 60 N dumped by GMT:
#   gmt coast -R-40/20/-60/60 -Dc -W -M > coast.txt
# Run as /usr/bin/python3 make_tiles.py in this folder.
#
# CDT record: int32 n, int32 m, n float32 pairs (lon, lat). CDI index:
# int32 order word 17, then per record float32 west, south, east, north and
# int32 byte offset. Little-endian unless the name says big-endian.
import math
import os
import struct


def read_coast(path):
    segments, current = [], None
    for line in open(path):
        if line.startswith('>'):
            current = []
            segments.append(current)
        elif line.strip():
            lon, lat = map(float, line.split()[:2])
            current.append((lon, lat))
    return [s for s in segments if s]


def cdt_record(order, points, m=None):
    out = struct.pack(order + 'ii', len(points), len(points) if m is None else m)
    for lon, lat in points:
        out += struct.pack(order + 'ff', lon, lat)
    return out


def write_cdt(path, records, order='<', index=True, boxes=None, index_order=None):
    """records: list of (points, m). boxes: stated boxes (default: true
    boxes); index_order: record indices in the order the index lists them."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    data, offsets = b'', []
    for points, m in records:
        offsets.append(len(data))
        data += cdt_record(order, points, m)
    with open(path, 'wb') as f:
        f.write(data)
    if not index:
        return
    out = struct.pack(order + 'i', 17)
    for k in (index_order if index_order is not None else range(len(records))):
        points = records[k][0]
        if boxes is not None and boxes[k] is not None:
            w, s, e, n = boxes[k]
        else:
            w, e = min(p[0] for p in points), max(p[0] for p in points)
            s, n = min(p[1] for p in points), max(p[1] for p in points)
        out += struct.pack(order + 'ffffi', w, s, e, n, offsets[k])
    with open(path[:-3] + 'cdi', 'wb') as f:
        f.write(out)


def csp_file(path, rings, level, order='<'):
    """Contour line file: int16 0, int16 order word 1, double level, int32
    line count; per line int32 n, 4 doubles (x scale, x offset, y scale,
    y offset), n int32 x codes, n int32 y codes, int32 run count, runs."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    out = struct.pack(order + 'hhdi', 0, 1, level, len(rings))
    for ring in rings:
        n = len(ring)
        out += struct.pack(order + 'i4d', n, 0.001, 0.0, 0.001, 0.0)
        out += struct.pack(order + '%di' % n, *[round(lon * 1000) for lon, _ in ring])
        out += struct.pack(order + '%di' % n, *[round(lat * 1000) for _, lat in ring])
        out += struct.pack(order + 'iii', 1, 0, n)
    with open(path, 'wb') as f:
        f.write(out)


def box_ring(w, s, e, n):
    return [(w, s), (e, s), (e, n), (w, n), (w, s)]


coast = [(s, None) for s in read_coast('coast.txt')]

# Whole files, with their index, in both byte orders.
write_cdt('whole/World.cdt', coast, '<')
write_cdt('swapped/World.cdt', coast, '>')

# Two tiles of 180 x 180 degrees in the 0..360 convention: folder 0 holds
# 0..180 E, folder 1 180..360 E, so the western coasts lie at 320..360.
east = [r for r in coast if min(p[0] for p in r[0]) >= 0]
west = [([(lon + 360, lat) for lon, lat in r[0]], None) for r in coast
        if max(p[0] for p in r[0]) <= 0]
assert len(east) + len(west) == len(coast)
write_cdt('tiled/tile_data/0/World.cdt', east, '<', index=False)
write_cdt('tiled/tile_data/1/World.cdt', west, '<', index=False)
# Shaded bathymetry layer "200m" of the tiles.
csp_file('tiled/tile_data/0/b200m.csp', [box_ring(2, 40, 12, 50)], 200)
csp_file('tiled/tile_data/1/b200m.csp', [box_ring(330, -20, 340, -10)], 200)

# A closed record of 1200 points with m = 5 (a circle of radius 3 degrees
# about 5 E 10 N) and an unclosed one of 4 points, in both byte orders.
circle = [(5 + 3 * math.cos(2 * math.pi * k / 1199), 10 + 3 * math.sin(2 * math.pi * k / 1199))
          for k in range(1199)]
circle.append(circle[0])
open_line = [(-20.0, 30.0), (-10.0, 30.0), (-10.0, 40.0), (-20.0, 40.0)]
write_cdt('records/long.cdt', [(circle, 5), (open_line, 4)], '<', index=False)
write_cdt('records/long_be.cdt', [(circle, 5), (open_line, 4)], '>', index=False)

# A closed square at 190..200 E.
write_cdt('records/east.cdt', [(box_ring(190, 10, 200, 20), None)], '<', index=False)

# Three squares inside 0..20 E; the index lists them in the order 2, 0, 1
# and states a box for record 1 that lies far off any map near the others.
squares = [(box_ring(1, 1, 2, 2), None), (box_ring(5, 5, 6, 6), None),
           (box_ring(9, 9, 10, 10), None)]
write_cdt('records/boxes.cdt', squares, '<', boxes=[None, (100, 1, 101, 2), None],
          index_order=[2, 0, 1])

#!/usr/bin/env python3
"""Builds the global map package "Terrafine" from the GSHHG shorelines.

The shorelines, national borders and rivers come from GMT's copy of GSHHG
(Debian packages gmt and gmt-gshhg-low; GSHHG is LGPL), written as text by
`gmt coast -Rg -Dl -W -M` (and -N1, -I...). The package is a folder of
coastline-format files (".cdt" records with their ".cdi" index) with its
".settings":

    <out>/Terrafine/Terrafine.settings
    <out>/Terrafine/World.cdt, World.cdi           land (shore level 1)
    <out>/Terrafine/overlays/Lakes.cdt             lakes (shore level 2)
    <out>/Terrafine/overlays/Borders_National.cdt  borders
    <out>/Terrafine/overlays/Rivers_*.cdt          rivers

GMT writes the shorelines cut into its storage bins; the pieces are joined
again at their shared end points. Longitudes stay in 0..360 and shapes stay
cut at the 0/360 meridian, as the map drawing expects. A record holds at
most 1500 points: a shore too long for one record is written as line
records (its points in runs of up to 1500) and, for filling, as closed
pieces cut by boxes; such fill pieces draw as lines with one point only.

Run again, it does nothing when the package is complete and was made from
the same GSHHG data by the same version of this script.

The polygons are cut with shapely (Debian python3-shapely).

Usage: /usr/bin/python3 make_coast_package.py --out build/coast [--gmt gmt] [--name Terrafine]
"""

import argparse
import hashlib
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

from shapely.geometry import Polygon, box

VERSION = "2"
MAX_POINTS = 1500
ORDER_WORD = 17


def gmt_segments(gmt, options):
    """Runs gmt coast with the options; [(header, [(lon, lat), ...]), ...]."""
    # GMT leaves its gmt.history in the folder it runs in.
    with tempfile.TemporaryDirectory() as scratch:
        out = subprocess.run([gmt, "coast", "-Rg", "-Dl", "-M"] + options, check=True,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                             cwd=scratch).stdout
    segments, points = [], None
    for line in out.splitlines():
        if line.startswith(">"):
            points = []
            segments.append((line, points))
        elif line.strip() and points is not None:
            lon, lat = line.split()[:2]
            points.append((float(lon), float(lat)))
    return [(h, p) for h, p in segments if len(p) >= 2]


def key(p):
    return (round(p[0], 5), round(p[1], 5))


def join_chains(pieces):
    """Joins open pieces end to start; returns (closed rings, open chains)."""
    rings = [p for p in pieces if key(p[0]) == key(p[-1])]
    open_pieces = [p for p in pieces if key(p[0]) != key(p[-1])]
    by_start, by_end = {}, {}
    for i, p in enumerate(open_pieces):
        by_start.setdefault(key(p[0]), []).append(i)
        by_end.setdefault(key(p[-1]), []).append(i)
    used = [False] * len(open_pieces)
    chains = []
    for i in range(len(open_pieces)):
        if used[i]:
            continue
        used[i] = True
        chain = list(open_pieces[i])
        # Extend forwards, then backwards from pieces ending at the start.
        while True:
            nxt = [j for j in by_start.get(key(chain[-1]), []) if not used[j]]
            if not nxt:
                break
            used[nxt[0]] = True
            chain.extend(open_pieces[nxt[0]][1:])
        while True:
            prev = [j for j in by_end.get(key(chain[0]), []) if not used[j]]
            if not prev:
                break
            used[prev[0]] = True
            chain = open_pieces[prev[0]][:-1] + chain
        if key(chain[0]) == key(chain[-1]):
            rings.append(chain)
        else:
            chains.append(chain)
    return rings, chains


def closed_by_edge(chain):
    """A chain cut at the 0/360 meridian as a ring: closed along the
    meridian, or over the south pole when its ends lie on both meridians."""
    ring = list(chain)
    (lon0, lat0), (lon1, lat1) = chain[0], chain[-1]
    if abs(lon0 - lon1) > 180:
        ring += [(lon1, -90.0), (lon0, -90.0)]
    ring.append(chain[0])
    return ring


def polygons_of(geometry):
    """The polygons of a shapely geometry (collections taken apart)."""
    if geometry.is_empty:
        return []
    if geometry.geom_type == "Polygon":
        return [geometry]
    if hasattr(geometry, "geoms"):
        return [p for g in geometry.geoms for p in polygons_of(g)]
    return []


def valid(polygon):
    return polygon if polygon.is_valid else polygon.buffer(0)


def fill_pieces(polygons, depth=0):
    """Closed rings of at most MAX_POINTS points, without holes, that fill
    the polygons: larger ones are halved across their longer side."""
    pieces = []
    for polygon in polygons:
        ring = list(polygon.exterior.coords)
        if not polygon.interiors and len(ring) <= MAX_POINTS:
            pieces.append(ring)
            continue
        if depth > 40:
            raise RuntimeError("shore cannot be cut into records")
        west, south, east, north = polygon.bounds
        if east - west >= north - south:
            mid = (west + east) / 2
            halves = [box(west, south, mid, north), box(mid, south, east, north)]
        else:
            mid = (south + north) / 2
            halves = [box(west, south, east, mid), box(west, mid, east, north)]
        for half in halves:
            pieces.extend(fill_pieces(polygons_of(polygon.intersection(half)), depth + 1))
    return pieces


def bounds(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return (min(xs), min(ys), max(xs), max(ys))


def line_runs(points):
    """Runs of at most MAX_POINTS points, each starting where the last ended."""
    runs, start = [], 0
    while start < len(points) - 1:
        runs.append(points[start:start + MAX_POINTS])
        start += MAX_POINTS - 1
    return runs


class CdtWriter:
    def __init__(self, path):
        self.cdt = open(path, "wb")
        self.cdi = open(path[:-3] + "cdi", "wb")
        self.cdi.write(struct.pack("<i", ORDER_WORD))
        self.records = 0
        self.points = 0

    def add(self, points, line_count):
        offset = self.cdt.tell()
        self.cdt.write(struct.pack("<ii", len(points), line_count))
        self.cdt.write(b"".join(struct.pack("<ff", lon, lat) for lon, lat in points))
        west, south, east, north = bounds(points)
        self.cdi.write(struct.pack("<ffffi", west, south, east, north, offset))
        self.records += 1
        self.points += len(points)

    def close(self):
        self.cdt.close()
        self.cdi.close()


def write_shores(path, rings, chains):
    """Land or lake polygons: records both filled and drawn where they fit,
    else line runs and fill pieces."""
    w = CdtWriter(path)
    for ring in rings:
        polygon = Polygon(ring)
        if len(ring) <= MAX_POINTS and polygon.is_valid:
            w.add(ring, len(ring))
        else:
            for run in line_runs(ring):
                w.add(run, len(run))
            for piece in fill_pieces(polygons_of(valid(polygon))):
                w.add(piece, 1)
    # The shores cut at the meridian, each closed along it, fill together:
    # a sea reaching the meridian (the Mediterranean) is cut out of the
    # land that surrounds it.
    for run in (r for c in chains for r in line_runs(c)):
        w.add(run, len(run))
    land = None
    for chain in chains:
        polygon = valid(Polygon(closed_by_edge(chain)))
        land = polygon if land is None else land.symmetric_difference(polygon)
    for piece in fill_pieces(polygons_of(land) if land is not None else []):
        w.add(piece, 1)
    w.close()
    return w.records, w.points


def write_lines(path, segments):
    """Borders and rivers, their pieces joined where one ends as the next
    begins; drawn as lines only."""
    w = CdtWriter(path)
    rings, chains = join_chains([points for _, points in segments])
    for points in rings + chains:
        for run in line_runs(points):
            w.add(run, len(run))
    w.close()
    return w.records, w.points


def gshhg_stamp(gmt):
    """The script version and the GSHHG data it read, as one text."""
    sharedir = subprocess.run([gmt, "--show-sharedir"], check=True, stdout=subprocess.PIPE,
                              text=True).stdout.strip()
    parts = ["version " + VERSION]
    for folder in (os.path.join(sharedir, "coast"), "/usr/share/gshhg-gmt-nc4"):
        if os.path.isdir(folder):
            for name in sorted(os.listdir(folder)):
                if name.endswith("_l.nc"):
                    st = os.stat(os.path.join(folder, name))
                    parts.append("%s %d %d" % (name, st.st_size, int(st.st_mtime)))
    return "\n".join(parts) + "\n"


SETTINGS = """[Domain]
EastLongitude = 360
NorthLatitude = 90
SouthLatitude = -90
WestLongitude = 0

[General]
Comment = Shorelines, lakes, rivers and national borders of GSHHG (low resolution, LGPL), converted from GMT
FileType = 1

[Resolution]
LatitudeRes = 0.2
LongitudeRes = 0.2
"""

README = """Map package made by scripts/make_coast_package.py from the low-resolution
GSHHG shorelines, rivers and borders (Global Self-consistent, Hierarchical,
High-resolution Geography Database, P. Wessel and W. H. F. Smith, released
under the GNU Lesser General Public License) as GMT (`gmt coast -Dl -M`)
writes them. It holds coastlines only: no bathymetry or topography layers.
"""


def build(out, name, gmt):
    started = time.time()
    stamp = gshhg_stamp(gmt)
    target = os.path.join(out, name)
    stamp_path = os.path.join(target, ".made_by")
    if os.path.isfile(stamp_path) and open(stamp_path).read() == stamp:
        print("%s is up to date" % target)
        return
    os.makedirs(out, exist_ok=True)
    work = tempfile.mkdtemp(prefix=".%s." % name, dir=out)
    try:
        os.makedirs(os.path.join(work, "overlays"))
        shores = gmt_segments(gmt, ["-W"])
        summary = []
        for level, file_name in ((1, "World.cdt"), (2, os.path.join("overlays", "Lakes.cdt"))):
            pieces = [p for h, p in shores if h.rstrip().endswith("Level %d" % level)]
            rings, chains = join_chains(pieces)
            records, points = write_shores(os.path.join(work, file_name), rings, chains)
            summary.append("%s: %d shores, %d records, %d points"
                           % (file_name, len(rings) + len(chains), records, points))
        for options, file_name in ((["-N1"], "Borders_National"), (["-I1"], "Rivers_Major"),
                                   (["-I2", "-I3"], "Rivers_Medium"), (["-I4"], "Rivers_Minor")):
            segments = gmt_segments(gmt, options)
            records, points = write_lines(os.path.join(work, "overlays", file_name + ".cdt"),
                                          segments)
            summary.append("overlays/%s.cdt: %d lines, %d records, %d points"
                           % (file_name, len(segments), records, points))
        with open(os.path.join(work, name + ".settings"), "w") as f:
            f.write(SETTINGS)
        with open(os.path.join(work, "README.txt"), "w") as f:
            f.write(README)
        with open(os.path.join(work, ".made_by"), "w") as f:
            f.write(stamp)
        if os.path.isdir(target):
            shutil.rmtree(target)
        os.chmod(work, 0o755)
        os.rename(work, target)
    except BaseException:
        shutil.rmtree(work, ignore_errors=True)
        raise
    for line in summary:
        print(line)
    print("%s made in %.1f s" % (target, time.time() - started))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True, help="the coast/ folder to build in")
    parser.add_argument("--name", default="Terrafine", help="package name")
    parser.add_argument("--gmt", default="gmt", help="the gmt program")
    args = parser.parse_args()
    if os.sep in args.name or args.name in (".", ".."):
        sys.exit("make_coast_package.py: the package name must be a plain folder name")
    build(os.path.abspath(args.out), args.name, args.gmt)


if __name__ == "__main__":
    main()

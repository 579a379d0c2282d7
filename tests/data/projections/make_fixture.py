#!/usr/bin/python3
"""Writes forward.txt and inverse.txt: reference values of the map
projections from PROJ's `proj` (Debian proj-bin, PROJ 9.1.1 when made).

Each line: kind, centre longitude, centre latitude, input pair, output pair.
forward.txt maps longitude/latitude to projected x/y (`proj`), inverse.txt
projected x/y back to longitude/latitude (`proj -I`). Run from this folder:
    /usr/bin/python3 make_fixture.py
"""

import math
import subprocess

# The PROJ string that twins each projection kind of the map, on the unit
# sphere; {lon0}/{lat0} are the centre.
TWINS = {
    1: "+proj=ortho +lat_0=90 +lon_0={lon0} +R=1",
    2: "+proj=ortho +lat_0=0 +lon_0={lon0} +R=1",
    3: "+proj=ortho +lat_0=-90 +lon_0={lon0} +R=1",
    4: "+proj=moll +lon_0={lon0} +R=1",
    5: "+proj=ortho +lat_0={lat0} +lon_0={lon0} +R=1",
    7: "+proj=merc +lon_0={lon0} +R=1",
}


def frange(a, b, step):
    v = a
    while v <= b + 1e-9:
        yield v
        v += step


def angular_distance(lon0, lat0, lon, lat):
    r = math.radians
    c = (math.sin(r(lat0)) * math.sin(r(lat))
         + math.cos(r(lat0)) * math.cos(r(lat)) * math.cos(r(lon - lon0)))
    return math.degrees(math.acos(max(-1.0, min(1.0, c))))


def forward_points(kind, lon0, lat0):
    """Longitude/latitude points well inside what the kind shows."""
    if kind in (1, 3):
        lats = list(frange(5, 85, 20)) if kind == 1 else list(frange(-85, -5, 20))
        return [(lon0 + d, lat) for d in frange(-170, 170, 40) for lat in lats]
    if kind == 2:
        return [(lon0 + d, lat) for d in frange(-80, 80, 40) for lat in frange(-80, 80, 20)]
    if kind == 4:
        lats = list(frange(-85, 85, 20)) + [-89.25, -60.3, 0.2, 33.7, 89.25]
        return [(lon0 + d, lat) for d in frange(-170, 170, 40) for lat in lats]
    if kind == 5:
        pts = [(lon0 + d, lat) for d in frange(-180, 160, 20) for lat in frange(-85, 85, 20)]
        return [p for p in pts if angular_distance(lon0, lat0, p[0], p[1]) <= 80]
    if kind == 7:
        return [(lon0 + d, lat) for d in frange(-170, 170, 40) for lat in frange(-80, 80, 20)]
    raise ValueError(kind)


def inverse_points(kind):
    """Projected points inside the kind's disk, ellipse or strip."""
    if kind in (1, 2, 3, 5):
        pts = [(x, y) for x in frange(-0.95, 0.95, 0.3) for y in frange(-0.95, 0.95, 0.3)]
        return [p for p in pts if math.hypot(*p) < 0.97]
    if kind == 4:
        pts = [(x, y) for x in frange(-2.7, 2.7, 0.6) for y in frange(-1.35, 1.35, 0.3)]
        return [p for p in pts if 0.5 * p[1] ** 2 + 0.125 * p[0] ** 2 < 0.97]
    if kind == 7:
        return [(x, y) for x in frange(-3.0, 3.0, 1.0) for y in frange(-2.8, 2.8, 0.8)]
    raise ValueError(kind)


CENTRES = {
    1: [(0, 90), (-150, 90)],
    2: [(0, 0), (120, 0)],
    3: [(0, -90), (35, -90)],
    4: [(0, 0), (-30, 0)],
    5: [(-20, 40), (100, -65), (10, 5)],
    7: [(0, 0), (160, 0)],
}


def run_proj(args, pairs):
    text = "".join("%.10f %.10f\n" % p for p in pairs)
    out = subprocess.run(["proj", "-f", "%.12f"] + args, input=text, capture_output=True,
                         text=True, check=True).stdout
    rows = [line.split() for line in out.splitlines()]
    return [(float(r[0]), float(r[1])) for r in rows]


def main():
    with open("forward.txt", "w") as fwd, open("inverse.txt", "w") as inv:
        for f in (fwd, inv):
            f.write("# kind lon0 lat0 in1 in2 out1 out2; made by make_fixture.py with proj\n")
        for kind, centres in sorted(CENTRES.items()):
            for lon0, lat0 in centres:
                args = TWINS[kind].format(lon0=lon0, lat0=lat0).split()
                pts = forward_points(kind, lon0, lat0)
                for p, q in zip(pts, run_proj(args, pts)):
                    fwd.write("%d %g %g %.10f %.10f %.12f %.12f\n" % (kind, lon0, lat0, *p, *q))
                pts = inverse_points(kind)
                for p, q in zip(pts, run_proj(["-I"] + args, pts)):
                    inv.write("%d %g %g %.10f %.10f %.12f %.12f\n" % (kind, lon0, lat0, *p, *q))


if __name__ == "__main__":
    main()

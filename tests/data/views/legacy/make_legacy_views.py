#!/usr/bin/python3
"""Writes legacy binary view files (.cfg) with python's struct module.

    make_legacy_views.py OUTPUT_FOLDER

Three views, each in both byte orders, for a collection named "Legacy" of
60 data variables:

  a22  version 22 (map layout A), STATION mode: two picks, two station
       windows, two bathymetry layers and a coastline, a cruise selection,
       one canvas annotation
  b27  version 27 (map layout B), SCATTER mode: two scatter windows with
       gridding and contour levels, three bathymetry layers, four derived
       variables with an expression and a patch record
  c35  version 35 (map layout C), SECTION mode: a section window over the
       section coordinate, layer records, a polygon domain, a period, four
       listed station ids, a text annotation, a symbol, a path and the
       legend and reference-arrow styles of the section window

The files are <name>_le.cfg and <name>_be.cfg. Beside each view the script
writes <name>.edges: the offset of every block start, one per line, so a
test can cut the file at each of them. Fault files (fault_<what>.cfg) are
the c35 view (little-endian) with one count or name made hostile.
"""

import os
import struct
import sys

NVARS = 60
COLLECTION = b"Legacy"


class Buf:
    """A growing file with named block starts."""

    def __init__(self, order):
        self.order = order
        self.data = bytearray()
        self.edges = []

    def block(self):
        self.edges.append(len(self.data))

    def raw(self, b):
        self.data += b

    def i32(self, v):
        self.data += struct.pack(self.order + "i", v)

    def f32(self, v):
        self.data += struct.pack(self.order + "f", v)


class Rec:
    """A zero-filled record with fields set at byte offsets."""

    def __init__(self, size, order):
        self.b = bytearray(size)
        self.o = order

    def i32(self, off, v):
        struct.pack_into(self.o + "i", self.b, off, v)

    def i16(self, off, v):
        struct.pack_into(self.o + "h", self.b, off, v)

    def f32(self, off, v):
        struct.pack_into(self.o + "f", self.b, off, v)

    def byte(self, off, v):
        self.b[off] = v

    def text(self, off, s):
        s = s.encode("latin-1") if isinstance(s, str) else s
        self.b[off:off + len(s)] = s


def header(buf, version, mode):
    r = Rec(43, buf.order)
    r.text(0, "HUXV %02d" % version)
    r.text(8, COLLECTION)
    r.i32(39, mode)
    buf.block()
    buf.raw(r.b)


def placements(r, offsets, values):
    # values: (width, x, height, y) per mode k = 0..3
    w, x, h, y = offsets
    for k, (vw, vx, vh, vy) in enumerate(values):
        r.f32(w + 4 * k, vw)
        r.f32(x + 4 * k, vx)
        r.f32(h + 4 * k, vh)
        r.f32(y + 4 * k, vy)


MAP_PLACES = [(12.0, 1.0, 8.0, 1.5), (11.0, 1.5, 7.5, 2.0), (10.0, 2.0, 7.0, 2.5),
              (9.0, 2.5, 6.5, 3.0)]
RANGE = (-60.0, 30.0, -50.0, 40.0)


def map_c(buf, layers):
    r = Rec(452, buf.order)
    r.i32(0, 1)            # byte-order probe
    r.i32(20, 0)           # projection kind
    r.f32(24, -15.0)
    r.f32(28, -5.0)
    r.byte(32, 1)          # draw grid
    placements(r, (68, 88, 120, 140), MAP_PLACES)
    for i, v in enumerate(RANGE):
        r.f32(172 + 4 * i, v)
    r.f32(204, 0.6)        # symbol size
    r.i32(208, 1)          # colour-bar tics
    r.i32(212, 3)          # symbol colour
    r.i32(216, 7)          # background
    r.i32(220, 2)          # axis colour
    r.i32(224, 1)          # label style
    r.i32(228, 9)          # label font size
    r.text(232, "")        # package: the default one
    r.text(313, "Hux.pal")
    for g in range(7):
        r.i32(344 + 4 * g, len(layers.get(g, [])))
    r.i16(412, 100)        # font scale 1.9
    buf.block()
    buf.raw(r.b)
    for g in range(7):
        for name, line, ltype, width, fill in layers.get(g, []):
            l = Rec(100, buf.order)
            l.text(0, name)
            l.i32(84, line)
            l.i32(88, ltype)
            l.i32(92, width)
            l.i32(96, fill)
            buf.raw(l.b)


def map_b(buf, version, bathymetry, coastline):
    r = Rec(1136 if version == 26 else 1224, buf.order)
    r.i32(0, 1)
    r.i32(28, 0)
    r.f32(32, -15.0)
    if version >= 27:
        r.f32(1136, -5.0)
        r.i32(1180, 1)     # colour-bar tics
    r.byte(240, 1)
    placements(r, (52, 72, 104, 124), MAP_PLACES)
    for i, v in enumerate(RANGE):
        r.f32(156 + 4 * i, v)
    r.f32(188, 0.6)
    r.i32(200, 3)          # symbol colour
    r.i32(204, 1)          # label style
    r.i32(208, 9)          # label font size
    r.i32(212, len(bathymetry))
    r.i32(216, 1)          # coastline style code
    r.i32(220, 3)          # bathymetry style code
    r.i32(224, 7)          # background
    for i, name in enumerate(bathymetry):
        r.text(241 + 15 * i, name)
    r.text(991, coastline)
    r.text(1103, "Hux.pal")
    buf.block()
    buf.raw(r.b)


def map_a(buf, version, bathymetry, coastline):
    size = 868 if version <= 21 else (900 if version <= 24 else 908)
    r = Rec(size, buf.order)
    r.i32(0, 1)
    r.i32(28, 0)
    r.f32(32, -15.0)
    placements(r, (52, 72, 104, 124), MAP_PLACES)
    for i, v in enumerate(RANGE):
        r.f32(156 + 4 * i, v)
    r.f32(188, 0.6)
    r.i32(200, 3)
    r.byte(264, 1)         # draw grid
    r.i32(268, 1)          # label style
    r.i32(272, 9)          # label font size
    r.i32(276, len(bathymetry))
    for i, name in enumerate(bathymetry):
        r.text(280 + 31 * i, name)
    r.text(745, coastline)
    if version >= 22:
        r.text(868, "Hux.pal")
    if version == 25:
        r.i32(900, 1)
        r.i32(904, 3)
    buf.block()
    buf.raw(r.b)


def window_size(version):
    if version == 19:
        return 148
    if version <= 22:
        return 180
    if version <= 25:
        return 188
    if version == 26:
        return 196
    return 236


def window(buf, version, x, y, z, place, plot_mode=0):
    r = Rec(window_size(version), buf.order)
    r.i32(28, x)
    r.f32(32, 0.0)
    r.f32(36, 30.0)
    r.f32(40, 0.0)         # second placement unset: the window's own
    r.i32(52, y)
    r.f32(56, 0.0)
    r.f32(60, 5000.0)
    w, px, h, py = place
    r.f32(76, w)
    r.f32(80, px)
    r.f32(84, h)
    r.f32(88, py)
    r.i32(92, z)
    r.f32(96, 2.0)
    r.f32(100, 20.0)
    r.f32(104, -0.2)
    r.f32(108, 0.3)
    r.f32(112, 0.25)
    r.f32(116, 0.8)
    r.i32(120, 4)          # line width code 4 -> 5
    r.i32(124, plot_mode)
    r.i32(128, 1)
    r.f32(132, 3.5)
    r.f32(136, 4.5)
    r.i32(140, 0)
    r.f32(144, 0.0)
    if version > 19:
        r.text(148, "Hux.pal")
    if len(r.b) > 180:
        r.i32(180, 5)      # symbol colour
        r.i32(184, 8)
    if len(r.b) > 188:
        r.i32(188, 31)
        r.i32(192, 0)
    if len(r.b) > 196:
        r.i32(196, 1)
    buf.raw(r.b)


def gridding(buf, levels):
    r = Rec(48, buf.order)
    r.i32(0, 1)
    r.f32(4, 0.3)
    r.i32(8, 4)
    r.i32(12, 1)
    r.f32(16, 1.25)
    r.f32(20, 1.75)
    r.f32(24, 2.5)
    r.i32(28, 1)
    r.f32(32, 6.0)
    r.i32(36, 1)
    r.i32(40, 1)
    r.i32(44, len(levels))
    buf.raw(r.b)
    for value, color, width in levels:
        l = Rec(32, buf.order)
        l.f32(0, value)
        l.i32(4, color)
        l.i32(8, 0)
        l.i32(12, width)
        l.i32(16, 2)
        l.i32(20, 1)
        l.i32(24, 8)
        buf.raw(l.b)


def selection_size(version):
    if version <= 23:
        return 400
    if version <= 28:
        return 416
    if version <= 34:
        return 460
    return 444


def selection(buf, version, cruise="*", years=(-9999, 9999), polygon=None,
              listed_ids=(), listed=None, mask=0x8F):
    r = Rec(selection_size(version), buf.order)
    r.text(0, cruise)
    r.text(21, "*")
    r.text(23, "0")
    r.text(44, "z" * 20)
    r.text(65, " " * 50)   # at most 50 flag blanks, then a NUL
    r.i16(116, 1)
    r.i16(118, 12)
    r.i16(120, 1)
    r.i16(122, 31)
    r.i16(124, years[0])
    r.i16(126, years[1])
    r.i16(128, 1)
    r.i16(130, 12)
    r.i16(132, 1)
    r.i16(134, 31)
    r.i16(136, 0)
    r.i16(138, 23)
    r.i16(140, 0)
    r.i16(142, 59)
    r.i32(148, 1)
    r.i32(152, 99999999)
    r.i32(156, -9999999)
    r.i32(160, 9999999)
    r.i32(164, -9999999)
    r.i32(168, 9999999)
    for i, station in enumerate(listed_ids):
        r.i32(172 + 4 * i, station)
    r.i32(372, len(listed_ids) if listed is None else listed)
    r.i32(376, 1 if polygon else 0)
    box = 400 if 24 <= version <= 28 else 412
    if version >= 24:
        for i, v in enumerate(RANGE):
            r.f32(box + 4 * i, v)
    if version >= 29:
        r.i32(428, mask)
    buf.block()
    buf.raw(r.b)
    if polygon:
        buf.block()
        buf.i32(len(polygon))
        for x, _ in polygon:
            buf.f32(x)
        for _, y in polygon:
            buf.f32(y)


def variables(buf, version):
    if version >= 25:
        buf.block()
        buf.i32(NVARS)
    buf.block()
    for i in range(NVARS + 1):
        buf.i32(i)
        # data variable 1 (record 2) gets 5..25, given high end first
        if i == 2:
            buf.f32(25.0)
            buf.f32(5.0)
        else:
            buf.f32(-1e10)
            buf.f32(1e10)
        if version < 25:
            buf.raw(bytes(12))


def empty_lists(buf):
    for _ in range(3):     # derived variables, expressions, isosurfaces
        buf.block()
        buf.i32(0)


def section_name(buf, version, name):
    r = Rec(31 if version <= 24 else 256, buf.order)
    r.text(0, name)
    buf.block()
    buf.raw(r.b)


def window_counts(buf, counts):
    buf.block()
    for c in counts:
        buf.i32(c)


def view_a22(order):
    b = Buf(order)
    header(b, 22, 0)
    b.block()
    b.i32(2)               # picks
    for station, alignment in ((3, 2.0), (1, 6.7)):
        r = Rec(16, order)
        r.i32(4, station)
        r.f32(8, alignment)
        b.raw(r.b)
    map_a(b, 22, ["2000m.shp", "4000m.shp"], "coast.shp")
    window_counts(b, [2, 1, 0, 0])
    b.block()
    window(b, 22, -3, -1, 0, (8.0, 14.0, 6.0, 1.0))
    window(b, 22, 2, -1, 0, (8.0, 14.0, 6.0, 8.0))
    window(b, 22, 2, 1, 3, (5.0, 1.0, 5.0, 1.0))   # a scatter record, not shown
    section_name(b, 22, "")
    selection(b, 22, cruise="CR1")
    variables(b, 22)
    empty_lists(b)
    b.block()
    b.i32(1)               # one canvas annotation
    r = Rec(332, order)
    r.i32(4, 6)
    r.f32(8, 0.0)
    r.i32(12, 4)
    r.f32(24, 3.0)
    r.f32(28, 19.5)
    r.f32(32, 14.0)
    r.text(36, "Legacy title")
    b.raw(r.b)
    return b


def view_b27(order):
    b = Buf(order)
    header(b, 27, 1)
    map_b(b, 27, ["200m", "1000m", "3000m"], "coastline")
    window_counts(b, [0, 2, 0, 0])
    b.block()
    window(b, 27, 2, -1, 3, (9.0, 13.0, 8.0, 1.0), plot_mode=2)
    window(b, 27, 3, 2, 1, (9.0, 13.0, 8.0, 10.0), plot_mode=0)
    b.block()
    gridding(b, [(10.0, 1, 2), (5.0, 2, 4)])
    gridding(b, [])
    section_name(b, 27, "")
    selection(b, 27)
    variables(b, 27)
    derived_block(b)
    b.block()
    b.i32(0)
    return b


def derived_record(order, kind, label, sources, position, low=0.0, high=0.0, integer=0,
                   stored=None):
    r = Rec(356, order)
    r.text(0, label)
    r.f32(268, low)
    r.f32(272, high)
    r.i32(276, kind)
    r.i32(280, integer)
    r.i32(296, position)
    r.i32(300, len(sources) if stored is None else stored)
    for i, s in enumerate(sources):
        r.i32(304 + 4 * i, s)
    return bytes(r.b)


def derived_block(b):
    """Four derived variables (a derivative, an expression, one of an
    unknown kind, patches), one expression, no isosurface variables and
    the patch record of the kind-17 variable."""
    o = b.order
    records = [derived_record(o, 10, "dT/dz [degC/m]", [2, 1], 100, 1.5, 2.5),
               derived_record(o, 45, "Twice [degC]", [2], 101, integer=0),
               derived_record(o, 9999, "Unknown", [1], 102),
               derived_record(o, 17, "Regions", [1, 2], 103, integer=1)]
    b.block()
    b.i32(len(records))
    for r in records:
        b.raw(r)
    b.block()
    b.i32(1)
    e = Rec(501, o)
    e.text(0, "#1 2 *")
    b.raw(e.b)
    b.block()
    b.i32(0)
    b.block()
    p = Rec(360, o)
    p.text(0, "ridge.ptc")
    p.text(61, "Depth")
    p.text(122, "Var 1")
    p.i32(188, 1)
    p.i32(192, 2)
    p.i32(196, 4)
    for i, (x, y) in enumerate(((0.0, 0.0), (100.0, 0.0), (100.0, 10.0), (0.0, 10.0))):
        p.f32(200 + 4 * i, x)
        p.f32(280 + 4 * i, y)
    b.raw(p.b)


# 1-based ids: 4 and 2 are stations 3 and 1; the repeated 4 and the 0
# name nothing new.
C35_LISTED = (4, 2, 4, 0)


def c35(order, layers=None, counts=(1, 0, 1, 0), levels=None, section="", listed=None,
        polygon=None, objects=None, palette_name="Hux.pal"):
    b = Buf(order)
    header(b, 35, 2)
    if layers is None:
        layers = {1: [("200m.shp", 4, 0, 4, -2), ("500m.shp", 5, 1, 1, -2)],
                  3: [("coastline.bin", 0, 0, 2, -1)]}
    map_c(b, layers)
    window_counts(b, list(counts))
    b.block()
    for _ in range(counts[0]):
        window(b, 35, 2, -1, 0, (6.0, 1.0, 5.0, 1.0))
    for _ in range(counts[1]):
        window(b, 35, 2, -1, 3, (6.0, 1.0, 5.0, 1.0))
    for _ in range(counts[2]):
        window(b, 35, 0, -1, 2, (14.0, 9.0, 7.0, 1.5), plot_mode=2)
        struct.pack_into(order + "32s", b.data, len(b.data) - 236 + 148,
                         palette_name.encode("latin-1"))
    for _ in range(counts[3]):
        window(b, 35, 1, 2, 1, (6.0, 1.0, 5.0, 1.0))
    b.block()
    if levels is None:
        levels = [(10.0, 1, 2), (20.0, 2, 5), (10.0, 3, 1)]
    for m in (1, 2, 3):
        for i in range(counts[m]):
            gridding(b, levels if m == 2 and i == 0 else [])
    section_name(b, 35, section)
    if polygon is None:
        polygon = [(-50.0, -40.0), (20.0, -40.0), (20.0, 30.0), (-50.0, 30.0)]
    selection(b, 35, years=(1990, 2000), polygon=polygon, listed_ids=C35_LISTED,
              listed=listed)
    variables(b, 35)
    empty_lists(b)
    b.block()
    if objects is None:
        objects = default_objects(order)
    b.i32(len(objects))
    for o in objects:
        b.raw(o)
    return b


def default_objects(order):
    text = Rec(312, order)
    text.i32(0, 15)
    text.i32(4, 3)
    text.i32(8, 1)
    text.i32(12, -1)
    text.i32(16, -1)
    text.i32(20, 1)
    text.i32(24, 0)        # list window: the map
    text.i32(28, 0)        # object window: the map
    text.i32(32, -1)
    text.i16(36, 1)
    text.i16(38, 0)
    text.i32(40, 1)
    text.f32(44, 370.0)    # wraps to 10 in the map's range
    text.f32(48, 5.0)
    text.f32(52, 12.0)
    text.text(56, "Ridge")
    symbol = Rec(48, order)
    symbol.i32(0, 3)
    symbol.i32(4, 2)
    symbol.i32(8, 1)
    symbol.i32(12, 5)
    symbol.i32(16, -1)     # on the canvas
    symbol.i32(20, -1)
    symbol.f32(36, 4.0)
    symbol.f32(40, 5.0)
    symbol.f32(44, 0.4)
    path = Rec(64, order)
    path.i32(0, 1)
    path.i32(4, 0)
    path.i32(8, 3)
    path.i32(12, -1)
    path.i16(16, 3)
    path.i16(18, 3)
    path.i32(20, 1)        # in data window 1
    path.i32(24, 1)
    points = struct.pack(order + "6f", 1.0, 2.0, 3.0, 100.0, 200.0, 300.0)
    missing = Rec(48, order)   # a symbol of a window the view lacks
    missing.i32(16, 7)
    missing.i32(20, 7)
    # The section window's legend 2.0 cm right of and 3.5 cm above its
    # lower left corner, its reference arrow 0.5 and 0.25 cm from it.
    legend = Rec(232, order)
    legend.f32(4, 10.0)
    legend.i32(8, 2)
    legend.i32(12, 31)
    legend.i32(16, 1)
    legend.i32(20, 2)
    legend.i32(24, 1)
    legend.i32(28, 1)
    legend.i32(32, 0)
    legend.f32(204, 2.0)
    legend.f32(208, 3.5)
    arrow = Rec(156, order)
    arrow.i32(0, 5)
    arrow.i32(4, 9)
    arrow.i32(12, 30)
    arrow.i32(16, 4)
    arrow.i32(20, 3)
    arrow.i32(24, 1)
    arrow.i32(28, 1)
    arrow.i32(32, 0)
    arrow.f32(128, 0.5)
    arrow.f32(132, 0.25)
    return [struct.pack(order + "i", 1) + bytes(text.b),
            struct.pack(order + "i", 5) + bytes(symbol.b),
            struct.pack(order + "i", 11) + bytes(path.b) + points,
            struct.pack(order + "i", 5) + bytes(missing.b),
            struct.pack(order + "i", 40) + bytes(legend.b),
            struct.pack(order + "i", 42) + bytes(arrow.b)]


def write(folder, name, buf):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(buf.data)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, make in (("a22", view_a22), ("b27", view_b27), ("c35", c35)):
        for suffix, order in (("le", "<"), ("be", ">")):
            buf = make(order)
            write(folder, "%s_%s.cfg" % (name, suffix), buf)
        with open(os.path.join(folder, name + ".edges"), "w") as f:
            f.write("".join("%d\n" % e for e in buf.edges + [len(buf.data)]))

    le = "<"
    faults = {
        "windows": c35(le, counts=(1, 0, 21, 0)),
        "levels": c35(le, levels=[(float(i), 1, 1) for i in range(51)]),
        "layers": c35(le, layers={2: [("L%d" % i, 0, 0, 0, -1) for i in range(51)]}),
        "listed": c35(le, listed=51),
        "listednegative": c35(le, listed=-1),
        "polygon": c35(le, polygon=[(0.0, 0.0)] * 1501),
        "section": c35(le, section="../outside"),
        "palette": c35(le, palette_name="../../Hux"),
    }
    hostile_type = struct.pack(le + "i", 77) + bytes(48)
    faults["objecttype"] = c35(le, objects=[hostile_type])
    path = Rec(64, le)
    path.i16(16, 32767)
    path.i32(20, 1)
    path.i32(24, 1)
    faults["objectpoints"] = c35(le, objects=[struct.pack(le + "i", 11) + bytes(path.b)])
    for what, buf in faults.items():
        write(folder, "fault_%s.cfg" % what, buf)

    # Counts patched in the finished c35 file: the pick count of a STATION
    # view (both byte orders read it as 501 or more), the variable count and
    # the derived-variable count.
    base = c35(le)
    edges = base.edges
    data = bytearray(base.data)
    # blocks: header, map, window counts, windows, gridding, section name,
    # selection, polygon, variable count, variables, derived variables, ...
    struct.pack_into(le + "i", data, edges[8], 0x7fffffff)    # variable count
    write(folder, "fault_variables.cfg", Rec_bytes(data))
    data = bytearray(base.data)
    struct.pack_into(le + "i", data, edges[10], 1000000)      # derived variables
    write(folder, "fault_derived.cfg", Rec_bytes(data))
    picks = view_a22(le)
    data = bytearray(picks.data)
    struct.pack_into(le + "i", data, picks.edges[1], 0x01F50000)  # 501 swapped either way
    write(folder, "fault_picks.cfg", Rec_bytes(data))


class Rec_bytes:
    def __init__(self, data):
        self.data = data


if __name__ == "__main__":
    main()

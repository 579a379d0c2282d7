#!/usr/bin/python3
"""Writes small legacy binary view files (.cfg, little-endian) with python's
struct module, each showing one rule of turning a legacy view into a current
one. It reuses the record writers of make_legacy_views.py beside it.

    make_conformance_views.py OUTPUT_FOLDER

For the collection "Legacy" of 60 data variables:

  derived_axis.cfg   version 35, SCATTER: window 1 has x and colour on
                     variable number 61, the first derived variable of the
                     file; window 2 names number 62, whose record has an
                     unknown kind
  v22_section.cfg    version 22, SECTION: window 1 over the section
                     coordinate with a colour variable (it takes the older
                     program's defaults), window 2 over variable 2; both
                     store scale lengths 3.5 and 4.5, plot mode 2 and
                     symbol size 0.8
  v22_station.cfg    version 22, STATION: one window storing scale lengths
                     3.5 and 4.5
  daytime_on.cfg     version 35, STATION: day-time window 08:00 to 17:30
                     with the day-time flag 1
  daytime_off.cfg    the same window with the flag 0
  derived_params.cfg version 35, STATION: an expression record whose
                     source names no variable, then an expression, two
                     sound speeds (the first source negative, then
                     positive) and an in situ density, whose formula the
                     test takes away; one expression text
  patches_later.cfg  version 35, STATION: a patch variable, then a
                     derivative; the patch record's x axis is the
                     derivative (number 62)
"""

import os
import struct
import sys

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_legacy_views as lv  # noqa: E402

LE = "<"
# The test takes the formula of in situ density away while it opens
# derived_params.cfg.
KIND_WITHOUT_FORMULA = 62

def lists(b, derived=(), expressions=(), patches=()):
    b.block()
    b.i32(len(derived))
    for r in derived:
        b.raw(r)
    b.block()
    b.i32(len(expressions))
    for text in expressions:
        e = lv.Rec(501, LE)
        e.text(0, text)
        b.raw(e.b)
    b.block()
    b.i32(0)               # isosurface variables
    if patches:
        b.block()
        for p in patches:
            b.raw(p)


def objects(b):
    b.block()
    b.i32(0)


def view35(mode, windows, derived=(), expressions=(), patches=(), daytime=None):
    """windows: (x, y, z) codes of the windows of the header's mode."""
    b = lv.Buf(LE)
    lv.header(b, 35, mode)
    if mode == 0:
        b.block()
        b.i32(0)           # no picks
    lv.map_c(b, {})
    counts = [0, 0, 0, 0]
    counts[mode] = len(windows)
    lv.window_counts(b, counts)
    b.block()
    for x, y, z in windows:
        lv.window(b, 35, x, y, z, (6.0, 1.0, 5.0, 1.0))
    b.block()
    if mode in (1, 2, 3):
        for _ in windows:
            lv.gridding(b, [])
    lv.section_name(b, 35, "")
    lv.selection(b, 35)
    if daytime is not None:
        start = b.edges[-1]
        first_hour, first_minute, last_hour, last_minute, flag = daytime
        for offset, value in ((136, first_hour), (138, last_hour), (140, first_minute),
                              (142, last_minute), (144, flag)):
            struct.pack_into(LE + "h", b.data, start + offset, value)
    lv.variables(b, 35)
    lists(b, derived, expressions, patches)
    objects(b)
    return b


def view22(mode, windows):
    """windows: (x, y, z) codes of the windows of the header's mode."""
    b = lv.Buf(LE)
    lv.header(b, 22, mode)
    if mode == 0:
        b.block()
        b.i32(0)
    lv.map_a(b, 22, [], "coast.shp")
    counts = [0, 0, 0, 0]
    counts[mode] = len(windows)
    lv.window_counts(b, counts)
    b.block()
    for x, y, z in windows:
        lv.window(b, 22, x, y, z, (6.0, 1.0, 5.0, 1.0), plot_mode=2)
    b.block()
    if mode in (2, 3):     # version 22: no gridding records for mode 1
        for _ in windows:
            lv.gridding(b, [])
    lv.section_name(b, 22, "")
    lv.selection(b, 22)
    lv.variables(b, 22)
    lists(b)
    objects(b)
    return b


def derived(kind, label, sources, position, integer=0, stored=None):
    return lv.derived_record(LE, kind, label, sources, position, integer=integer,
                             stored=stored)


def patch_record(x_var, y_var):
    p = lv.Rec(360, LE)
    p.text(0, "ridge.ptc")
    p.text(61, "dT/dz")
    p.text(122, "Depth")
    p.i32(188, x_var)
    p.i32(192, y_var)
    p.i32(196, 4)
    for i, (x, y) in enumerate(((0.0, 0.0), (1.0, 0.0), (1.0, 10.0), (0.0, 10.0))):
        p.f32(200 + 4 * i, x)
        p.f32(280 + 4 * i, y)
    return bytes(p.b)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    files = {
        "derived_axis": view35(1, [(61, 1, 61), (62, 1, 62)],
                               derived=[derived(10, "dT/dz [degC/m]", [2, 1], 100),
                                        derived(9999, "Unknown", [1], 101)]),
        "v22_section": view22(2, [(0, -1, 2), (2, -1, 2)]),
        "v22_station": view22(0, [(2, -1, 0)]),
        "daytime_on": view35(0, [(2, -1, 0)], daytime=(8, 0, 17, 30, 1)),
        "daytime_off": view35(0, [(2, -1, 0)], daytime=(8, 0, 17, 30, 0)),
        "derived_params": view35(
            0, [(2, -1, 0)],
            derived=[derived(45, "Lost [degC]", [999], 100, integer=0, stored=1),
                     derived(45, "Twice [degC]", [2], 101, integer=0),
                     derived(5, "Speed p [m/s]", [-1, 2, 3], 102),
                     derived(5, "Speed z [m/s]", [1, 2, 3], 103),
                     derived(KIND_WITHOUT_FORMULA, "No formula", [1, 2, 3], 104)],
            expressions=["#1 2 *"]),
        "patches_later": view35(
            0, [(2, -1, 0)],
            derived=[derived(17, "Regions", [1, 2], 100, integer=1),
                     derived(10, "dT/dz [degC/m]", [2, 1], 101)],
            patches=[patch_record(62, 1)]),
    }
    for name, buf in files.items():
        lv.write(folder, name + ".cfg", buf)


if __name__ == "__main__":
    main()

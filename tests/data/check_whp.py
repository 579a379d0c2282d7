#!/usr/bin/python3
"""Reads a WHP exchange bottle file or CTD archive with python's csv and
zipfile modules and compares it with what the test expects.

    check_whp.py bottle FILE EXPECT.json
    check_whp.py ctd ARCHIVE EXPECT.json

EXPECT holds, for the bottle file, {"stamp", "comment" (a text or a list of
lines), "columns", "units",
"rows"} and for the archive {"stamp", "entries": {name: {"headers",
"columns", "units", "rows"}}}. A cell of "rows" is the exact text, or
{"f": value, "d": decimals} (the value in fixed-point, formatted here), or
{"p_from_depth": z, "lat": lat, "d": decimals}: the pressure of depth z at
that latitude by gsw.p_from_z(-z, lat) (TEOS-10), formatted here.

Prints "OK" or the first difference; exits 1 on a difference.
"""

import csv
import io
import json
import re
import sys
import zipfile

import gsw


def fail(text):
    print(text)
    sys.exit(1)


def cell_text(cell):
    if isinstance(cell, str):
        return cell
    if "p_from_depth" in cell:
        p = float(gsw.p_from_z(-cell["p_from_depth"], cell["lat"]))
        return "%.*f" % (cell["d"], p)
    return "%.*f" % (cell["d"], cell["f"])


def check_comments(lines, kind, expect, where):
    if not re.fullmatch(kind + r",\d{8}" + re.escape(expect["stamp"]), lines[0]):
        fail("%s: stamp line %r" % (where, lines[0]))
    wanted = ["#Version: HUX WHPX %s Implementation V1.0" % kind]
    if lines[1] != wanted[0]:
        fail("%s: version line %r" % (where, lines[1]))
    n = 2
    for prefix in ("#Software: ", "#Creator: ", "#CreateTime: "):
        if not lines[n].startswith(prefix):
            fail("%s: line %d %r, wanted %r..." % (where, n + 1, lines[n], prefix))
        n += 1
    if not re.fullmatch(r"#CreateTime: \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d", lines[4]):
        fail("%s: time line %r" % (where, lines[4]))
    if not lines[5].startswith("#"):
        fail("%s: source line %r" % (where, lines[5]))
    n = 6
    comment = expect.get("comment") or []
    # One comment line per line of the comments.
    if isinstance(comment, str):
        comment = [comment]
    for text in comment:
        if lines[n] != "#" + text:
            fail("%s: comment line %r" % (where, lines[n]))
        n += 1
    if lines[n].startswith("#"):
        fail("%s: unexpected comment line %r" % (where, lines[n]))
    return n


def check_table(records, expect, where):
    widths = {len(r) for r in records}
    if len(widths) != 1:
        fail("%s: rows of %s fields" % (where, sorted(widths)))
    if records[0] != expect["columns"]:
        fail("%s: columns %r, wanted %r" % (where, records[0], expect["columns"]))
    if records[1] != expect["units"]:
        fail("%s: units %r, wanted %r" % (where, records[1], expect["units"]))
    rows = records[2:]
    if len(rows) != len(expect["rows"]):
        fail("%s: %d rows, wanted %d" % (where, len(rows), len(expect["rows"])))
    for i, (got, want) in enumerate(zip(rows, expect["rows"])):
        want = [cell_text(c) for c in want]
        if got != want:
            fail("%s: row %d\n  %r\nwanted\n  %r" % (where, i + 1, got, want))


def check_bottle(path, expect):
    data = open(path, "rb").read()
    text = data.decode("utf-8")
    if not text.endswith("\nEND_DATA"):
        fail("bottle: the file does not end with END_DATA without a line end")
    lines = text.split("\n")
    n = check_comments(lines, "BOTTLE", expect, "bottle")
    records = list(csv.reader(io.StringIO("\n".join(lines[n:-1]))))
    check_table(records, expect, "bottle")


def check_ctd(path, expect):
    with zipfile.ZipFile(path) as z:
        if z.testzip() is not None:
            fail("ctd: damaged entry %s" % z.testzip())
        names = z.namelist()
        # "order" gives the entry order where the names do not sort in it.
        wanted = expect.get("order", list(expect["entries"]))
        if names != wanted:
            fail("ctd: entries %r, wanted %r" % (names, wanted))
        for name in names:
            info = z.getinfo(name)
            if info.compress_type != zipfile.ZIP_DEFLATED:
                fail("ctd: %s is not deflated" % name)
            if info.comment != b"Zipped by HUX":
                fail("ctd: %s has the comment %r" % (name, info.comment))
            want = expect["entries"][name]
            text = z.read(name).decode("utf-8")
            if not text.endswith("\nEND_DATA\n"):
                fail("ctd: %s does not end with END_DATA and a line end" % name)
            lines = text.split("\n")[:-2]
            n = check_comments(lines, "CTD", expect, name)
            headers = lines[n:n + 9]
            if headers != want["headers"]:
                fail("ctd: %s headers %r, wanted %r" % (name, headers, want["headers"]))
            records = list(csv.reader(io.StringIO("\n".join(lines[n + 9:]))))
            check_table(records, want, name)


def main():
    kind, path, expect_path = sys.argv[1:4]
    expect = json.load(open(expect_path, encoding="utf-8"))
    if kind == "bottle":
        check_bottle(path, expect)
    else:
        check_ctd(path, expect)
    print("OK")


main()

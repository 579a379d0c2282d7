#!/usr/bin/python3
"""Checks a spreadsheet exchange file against the format description and
against what a test stored in the collection it was written from.

    check_spreadsheet.py FILE EXPECTED.json

Reads FILE with plain line parsing (no code of the program): the header
lines, the variable lines, the column header, the column count of every row,
and the values, flags, error values, infos and history lines of every
station in the order of EXPECTED. Prints "OK" or the first differences and
exits with 1.

EXPECTED holds: sep, missing, version, software, source, dataField,
dataType, metaVariables and dataVariables (attribute dictionaries, or null
for a station list), header (the column labels), and stations, each with
rows (lists of cells) and history (texts). A cell is one of
  {"t": text}                       the exact text
  {"e": 1}                          an empty field
  {"n": value, "d": decimals, "trim": bool}
                                    a number: fixed point with d decimals,
                                    trailing zeros removed when trim; the
                                    'g' form with d + 3 significant digits
                                    for magnitudes below 1e-5 or above 1e6
  {"i": value}                      an integer
  {"dt": [y, mo, d, h, mi]}         an ISO date and time of whole minutes
                                    (":00" seconds may follow)
  {"hm": [h, mi]}                   a time of day of whole minutes (the same)
  {"md": [y, mo, d]}                a mon/day/yr date
"""
import json
import re
import sys

errors = []


def fail(text):
    errors.append(text)
    if len(errors) > 20:
        finish()


def finish():
    if errors:
        print("\n".join(errors))
        sys.exit(1)
    print("OK")
    sys.exit(0)


def check_number(text, cell, where):
    v, d, trim = cell["n"], cell["d"], cell.get("trim", True)
    try:
        x = float(text)
    except ValueError:
        fail("%s: %r is no number (expected %r)" % (where, text, v))
        return
    mag = abs(v)
    if "e" in text:
        if not (v != 0 and d > 0 and (mag < 1e-5 or mag > 1e6)):
            fail("%s: %r in exponent form" % (where, text))
        digits = len(re.sub(r"[^0-9]", "", text.split("e")[0]).lstrip("0"))
        if digits > d + 3:
            fail("%s: %r has more than %d significant digits" % (where, text, d + 3))
        if abs(x - v) > abs(v) * 10 ** -(d + 2):
            fail("%s: %r differs from %r" % (where, text, v))
        return
    if v != 0 and d > 0 and (mag < 1e-5 or mag > 1e6):
        fail("%s: %r should be in 'g' form" % (where, text))
    decimals = len(text.split(".")[1]) if "." in text else 0
    if trim:
        if "." in text and text.endswith("0"):
            fail("%s: %r keeps trailing zeros" % (where, text))
        if decimals > d:
            fail("%s: %r has more than %d decimals" % (where, text, d))
    elif decimals != d:
        fail("%s: %r has %d decimals, not %d" % (where, text, decimals, d))
    if abs(x - v) > 0.5 * 10 ** -d + 1e-9 * mag:
        fail("%s: %r differs from %r" % (where, text, v))


def check_cell(text, cell, where):
    if "t" in cell:
        if text != cell["t"]:
            fail("%s: %r, expected %r" % (where, text, cell["t"]))
    elif "e" in cell:
        if text != "":
            fail("%s: %r, expected an empty field" % (where, text))
    elif "n" in cell:
        check_number(text, cell, where)
    elif "i" in cell:
        if not re.fullmatch(r"-?[0-9]+", text) or int(text) != cell["i"]:
            fail("%s: %r, expected the integer %d" % (where, text, cell["i"]))
    elif "dt" in cell:
        y, mo, d, h, mi = cell["dt"]
        want = "%04d-%02d-%02dT%02d:%02d" % (y, mo, d, h, mi)
        if text not in (want, want + ":00"):
            fail("%s: %r, expected %r" % (where, text, want))
    elif "hm" in cell:
        want = "%02d:%02d" % tuple(cell["hm"])
        if text not in (want, want + ":00"):
            fail("%s: %r, expected %r" % (where, text, want))
    elif "md" in cell:
        y, mo, d = cell["md"]
        want = "%02d/%02d/%04d" % (mo, d, y)
        if text != want:
            fail("%s: %r, expected %r" % (where, text, want))
    else:
        fail("%s: unknown expectation %r" % (where, cell))


ATTRIBUTE = re.compile(r'(\w+)="([^"]*)"')


def attributes(line, tag):
    m = re.fullmatch(r"//<%s>(.*)</%s>" % (tag, tag), line)
    if not m:
        return None
    return dict(ATTRIBUTE.findall(m.group(1)))


def main():
    path, expected_path = sys.argv[1], sys.argv[2]
    with open(expected_path, encoding="utf-8") as f:
        exp = json.load(f)
    raw = open(path, "rb").read()
    if raw.startswith(b"\xef\xbb\xbf"):
        fail("the file starts with a byte-order mark")
    if b"\r" in raw:
        fail("the file holds CR characters")
    text = raw.decode("utf-8")
    if not text.endswith("\n"):
        fail("the last line has no line end")
    lines = text.split("\n")[:-1]
    sep = exp["sep"]
    pos = 0

    def take(kind):
        nonlocal pos
        if pos >= len(lines):
            fail("the file ends before the %s" % kind)
            finish()
        pos += 1
        return lines[pos - 1]

    # Header lines, in their fixed order.
    tags = [("Encoding", "UTF-8"), ("Version", exp["version"]), ("Creator", None),
            ("CreateTime", None), ("Software", exp["software"]), ("Source", exp["source"]),
            ("SourceLastModified", None), ("DataField", exp["dataField"]),
            ("DataType", exp["dataType"])]
    if exp["missing"]:
        tags.append(("MissingValueIndicators", exp["missing"]))
    for tag, value in tags:
        line = take("header line " + tag)
        m = re.fullmatch(r"//<%s>(.*)</%s>" % (tag, tag), line)
        if not m:
            fail("header line %r is not the %s line" % (line, tag))
            continue
        if value is not None and m.group(1) != value:
            fail("%s is %r, expected %r" % (tag, m.group(1), value))
        if tag in ("CreateTime", "SourceLastModified") and not re.fullmatch(
                r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d", m.group(1)):
            fail("%s %r is not in ISO 8601 form" % (tag, m.group(1)))
        if tag == "Creator" and not re.fullmatch(r"[^@]+@[^@]+", m.group(1)):
            fail("Creator %r is not user@computer" % m.group(1))
    if take("separator line") != "//":
        fail("no '//' line after the header lines")

    if exp.get("metaVariables") is not None:
        for i, want in enumerate(exp["metaVariables"]):
            got = attributes(take("meta-variable line"), "MetaVariable")
            keys = ["label", "var_type", "value_type", "qf_schema", "significant_digits", "comment"]
            if got is None or list(got.keys()) != keys:
                fail("meta-variable line %d is malformed: %r" % (i, got))
            elif got != want:
                fail("meta-variable line %d: %r, expected %r" % (i, got, want))
        if take("separator line") != "//":
            fail("no '//' line after the meta-variable lines")
        for i, want in enumerate(exp["dataVariables"]):
            got = attributes(take("data-variable line"), "DataVariable")
            keys = ["label", "value_type", "qf_schema", "significant_digits",
                    "is_primary_variable", "comment"]
            if got is None or list(got.keys()) != keys:
                fail("data-variable line %d is malformed: %r" % (i, got))
            elif got != want:
                fail("data-variable line %d: %r, expected %r" % (i, got, want))
        if take("separator line") != "//":
            fail("no '//' line after the data-variable lines")

    header = take("column header").split(sep)
    if header != exp["header"]:
        fail("column header %r, expected %r" % (header, exp["header"]))
    columns = len(header)

    for si, station in enumerate(exp["stations"]):
        for ri, row in enumerate(station["rows"]):
            line = take("row %d of station %d" % (ri, si))
            if line.startswith("//"):
                fail("station %d row %d is a comment line: %r" % (si, ri, line))
                continue
            fields = line.split(sep)
            if len(fields) != columns:
                fail("station %d row %d has %d fields, the header %d" % (si, ri, len(fields), columns))
                continue
            if len(row) != columns:
                fail("expectation of station %d row %d has %d cells" % (si, ri, len(row)))
                continue
            for ci, (field, cell) in enumerate(zip(fields, row)):
                check_cell(field, cell, "station %d row %d column %d (%s)" % (si, ri, ci, header[ci]))
        for h in station["history"]:
            line = take("history of station %d" % si)
            if line != "//<History>%s</History>" % h:
                fail("station %d: %r, expected the history %r" % (si, line, h))
    if pos != len(lines):
        fail("%d lines follow the last station, the first %r" % (len(lines) - pos, lines[pos]))
    finish()


main()

#!/usr/bin/python3
"""Prints the values of netCDF variables as the netCDF4 library reads them
(fill and missing values masked, scale_factor and add_offset applied), for
the end-to-end tests to compare with: one line per variable, its name, a
tab, then the flattened values separated by spaces; a masked value is "_",
numbers are Python's shortest round-trip form of the double, texts are
written with their spaces as "\\x20". Variables in groups are named
"group/name". Usage: nccoll_values.py FILE [VARIABLE ...]
"""
import sys

import netCDF4
import numpy


def variables(group, prefix=""):
    for name, var in group.variables.items():
        yield prefix + name, var
    for gname, sub in group.groups.items():
        yield from variables(sub, prefix + gname + "/")


def text(value):
    return str(value).replace(" ", "\\x20")


def values(var):
    if var.dtype == str or var.dtype.kind in "SU" or var.dtype == numpy.dtype("S1"):
        # A char fill value (often a blank) is no missing text.
        var.set_auto_mask(False)
        data = var[...]
        if var.dtype == numpy.dtype("S1"):
            data = netCDF4.chartostring(data)
        return [text(v) for v in numpy.ravel(data)]
    data = var[...]
    data = numpy.ma.asarray(data, dtype=numpy.float64)
    numbers = numpy.ravel(numpy.ma.getdata(data))
    masked = numpy.ravel(numpy.ma.getmaskarray(data)) | ~numpy.isfinite(numbers)
    out = []
    for v, m in zip(numbers, masked):
        out.append("_" if m else repr(float(v)))
    return out


def main():
    ds = netCDF4.Dataset(sys.argv[1])
    wanted = set(sys.argv[2:])
    for name, var in variables(ds):
        if wanted and name not in wanted:
            continue
        print(name + "\t" + " ".join(values(var)))


if __name__ == "__main__":
    main()

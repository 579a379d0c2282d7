#!/usr/bin/python3
"""Reads, with python3-netCDF4, the variables of a multi-profile Argo file
that the import reads (as bench/argo_bench.cpp's Argo/NcGetVar lists them),
whole, as masked arrays: the comparison of whole processes beside the
import in batch mode.

    read_argo_profiles.py FILE
"""

import sys

import netCDF4

VARIABLES = ["LONGITUDE", "LATITUDE", "JULD_LOCATION", "CYCLE_NUMBER", "PLATFORM_NUMBER", "DATA_MODE",
             "DIRECTION"]
for p in ("PRES", "TEMP", "PSAL"):
    VARIABLES += [p, p + "_QC", p + "_ADJUSTED", p + "_ADJUSTED_QC", p + "_ADJUSTED_ERROR"]

with netCDF4.Dataset(sys.argv[1]) as ds:
    total = 0
    for name in VARIABLES:
        total += ds.variables[name][...].size
    print(total)

#!/usr/bin/env python3
"""The python tools a user would read the real-shape files with, timed on
the same bytes as the RealShape cases of tidescope_bench.

Run the benchmark once with TIDESCOPE_BENCH_KEEP=1 (it names the folder it
keeps on the standard error), then:

    bench/realshape_python.py FOLDER [ROUNDS]

Prints, per kind, the median seconds of ROUNDS (default 5) in-process reads
(the interpreter and the modules loaded beforehand, so the figure is the
tool's own reading): pandas read_csv of the spreadsheet, numpy loadtxt of
every Sea-Bird file, pandas read_csv of every WHP bottle file.
"""

import glob
import os
import statistics
import sys
import time

import numpy as np
import pandas as pd


def sheet(folder):
    pd.read_csv(os.path.join(folder, "sheet", "stations.txt"), sep="\t")


def cnv_header_lines(path):
    with open(path, "rb") as f:
        for n, line in enumerate(f, 1):
            if line.startswith(b"*END*"):
                return n
    return 0


def cnv(folder):
    for path in sorted(glob.glob(os.path.join(folder, "cnv", "*.cnv"))):
        np.loadtxt(path, skiprows=cnv_header_lines(path))


def whp(folder):
    for path in sorted(glob.glob(os.path.join(folder, "whp", "*_hy1.csv"))):
        # The stamp line, then names; the units line is skipped; the data
        # end at END_DATA.
        pd.read_csv(path, skiprows=[0, 2], comment="#", skipfooter=0).query("EXPOCODE != 'END_DATA'")


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    folder = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    for name, read in (("sheet pandas.read_csv", sheet), ("cnv numpy.loadtxt", cnv),
                       ("whp pandas.read_csv", whp)):
        times = []
        for _ in range(rounds):
            start = time.perf_counter()
            read(folder)
            times.append(time.perf_counter() - start)
        print(f"{name}: median {statistics.median(times):.3f} s (min {min(times):.3f}, max {max(times):.3f})")
    return 0


if __name__ == "__main__":
    sys.exit(main())

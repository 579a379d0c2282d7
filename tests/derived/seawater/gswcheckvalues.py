# Prints check values of the GSW library (python3-gsw's gsw/tests/gsw_cv_v3_0.npz,
# made by GSW-Matlab 3.06-16) for the seawater tests: the tolerance stored
# beside a result on the first line, then one line per cast point with the
# inputs and the expected result. Points whose inputs or result are NaN
# (the casts have unequal lengths) are left out.
import os
import sys

import numpy as np
import gsw

CV = np.load(os.path.join(os.path.dirname(gsw.__file__), 'tests', 'gsw_cv_v3_0.npz'))


def dump(expected, inputs, tolerance=None):
    arrays = [np.asarray(CV[k], dtype=float) for k in inputs] + [np.asarray(CV[expected], dtype=float)]
    arrays = np.broadcast_arrays(*arrays)
    tol = np.asarray(CV[tolerance or expected + '_ca'], dtype=float).ravel()
    print(repr(float(tol.max())))
    columns = [a.ravel() for a in arrays]
    for row in zip(*columns):
        if all(np.isfinite(v) for v in row):
            print(' '.join(repr(float(v)) for v in row))


if __name__ == '__main__':
    dump(sys.argv[1], sys.argv[2].split(','), sys.argv[3] if len(sys.argv) > 3 else None)

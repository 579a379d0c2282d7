# Prints check values of the GSW library (python3-gsw's gsw/tests/gsw_cv_v3_0.npz,
# made by GSW-Matlab 3.06-16) for the seawater tests. Each argument names one
# result as "expected:input,input,...[:tolerance key]"; for each the output
# holds a line "# expected", the tolerance stored beside the result, then one
# line per cast point with the inputs and the expected result. Points whose
# inputs or result are NaN (the casts have unequal lengths) are left out.
import os
import sys

import numpy as np
import gsw

CV = np.load(os.path.join(os.path.dirname(gsw.__file__), 'tests', 'gsw_cv_v3_0.npz'))


def value(key):
    """A stored array, or a constant written as a number (0.5)."""
    try:
        return np.asarray(float(key))
    except ValueError:
        return np.asarray(CV[key], dtype=float)


def dump(expected, inputs, tolerance=None):
    arrays = [value(k) for k in inputs] + [value(expected)]
    arrays = np.broadcast_arrays(*arrays)
    tol = np.asarray(CV[tolerance or expected + '_ca'], dtype=float).ravel()
    print('# ' + expected)
    print(repr(float(tol.max())))
    columns = [a.ravel() for a in arrays]
    for row in zip(*columns):
        if all(np.isfinite(v) for v in row):
            print(' '.join(repr(float(v)) for v in row))


if __name__ == '__main__':
    for item in sys.argv[1:]:
        parts = item.split(':')
        dump(parts[0], parts[1].split(','), parts[2] if len(parts) > 2 else None)

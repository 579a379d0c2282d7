#!/usr/bin/python3
"""A multi-profile Argo file made from a real single-profile one.

    make_argo_profiles.py TEMPLATE OUT PROFILES

Every variable of TEMPLATE is copied with its attributes; those along
N_PROF are repeated PROFILES times, each profile moved a little in position,
time and cycle number and its measurements shifted, so that the profiles
differ as those of one file of many floats do. The file keeps the
template's netCDF format (classic for the real core profile files).
"""

import sys

import numpy as np
import netCDF4


def main():
    template, out, profiles = sys.argv[1], sys.argv[2], int(sys.argv[3])
    src = netCDF4.Dataset(template)
    src.set_auto_maskandscale(False)
    dst = netCDF4.Dataset(out, "w", format=src.data_model)
    dst.set_auto_maskandscale(False)
    for name, dim in src.dimensions.items():
        size = profiles if name == "N_PROF" else (None if dim.isunlimited() else len(dim))
        dst.createDimension(name, size)
    for name, var in src.variables.items():
        attrs = {a: var.getncattr(a) for a in var.ncattrs()}
        fill = attrs.pop("_FillValue", None)
        v = dst.createVariable(name, var.dtype if var.dtype != "S1" else "S1", var.dimensions, fill_value=fill)
        v.setncatts(attrs)
    dst.setncatts({a: src.getncattr(a) for a in src.ncattrs()})
    p = np.arange(profiles)
    for name, var in src.variables.items():
        data = var[...]
        if "N_PROF" not in var.dimensions:
            dst.variables[name][...] = data
            continue
        axis = var.dimensions.index("N_PROF")
        whole = np.repeat(data, profiles, axis=axis)
        shape = [1] * whole.ndim
        shape[axis] = profiles
        step = p.reshape(shape)
        if name == "LATITUDE":
            whole = whole + ((step % 400) - 200) * 0.2
        elif name == "LONGITUDE":
            whole = (whole + step * 0.37 + 180.0) % 360.0 - 180.0
        elif name in ("JULD", "JULD_LOCATION"):
            whole = whole + step * 0.5
        elif name == "CYCLE_NUMBER":
            whole = whole + step % 300
        elif name == "PLATFORM_NUMBER":
            # 300 cycles a float.
            ids = np.array([list(("%-8d" % (2900000 + i // 300)).encode()) for i in p], dtype="u1")
            whole = ids.view("S1")
        elif var.dtype.kind == "f" and "N_LEVELS" in var.dimensions and not name.endswith("ERROR"):
            fill = var.getncattr("_FillValue") if "_FillValue" in var.ncattrs() else None
            shifted = whole + ((step % 17) * 0.01).astype(whole.dtype)
            whole = np.where(whole == fill, whole, shifted) if fill is not None else shifted
        if name.startswith("HISTORY_") and var.dimensions[0] == "N_HISTORY":
            dst.variables[name][0:whole.shape[0], ...] = whole
        else:
            dst.variables[name][...] = whole
    dst.close()
    src.close()


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""The second reader of the real exchange files in this folder.

Usage: read_reference.py KIND FILE

Reads FILE as KIND (argo-profile, argo-trajectory, wod-text, wod-netcdf,
medatlas, seabird-cnv, whp-bottle, sdn-netcdf, oceansites) with python3's
netCDF4 (netCDF files) or plain line parsing (text files), following the
formats' public descriptions, and prints one JSON object:

  {"layout": "stations" | "records",
   "stations": [{"label": text, "lat": x, "lon": x,
                 "time": [Y, M, D, h, m, s] or null,
                 "latRange": [a, b], "lonRange": [a, b]   (trajectories),
                 "n": samples,
                 "vars": {name: {"v": [numbers, null missing],
                                 "alt": [other units of the same values],
                                 "f": "flag characters" or null,
                                 "t": [texts] (text variables),
                                 "errorOf": name (error values of name),
                                 "conv": [a pressure as depth, a depth as
                                          pressure, at the station's
                                          latitude]}}}],
   "variables": [every per-sample variable of the file]}

A sample is a level (row, measurement) with at least one value; flags are
the characters the format writes (byte flags 0..9 as the digit, byte flags
holding character codes as that character). "records" files are one series
of samples; the stations a program makes of them hold them in order.

A collection whose vertical coordinate is depth takes a file's pressure
converted to depth (and one of pressure a file's depth): "conv" gives those
values with TEOS-10 as python3-gsw computes it, depth = -z_from_p(p, lat)
and p_from_z(-depth, lat).
"""

import datetime
import json
import math
import re
import sys


def num(x):
    if x is None:
        return None
    x = float(x)
    return None if math.isnan(x) else x


def decimal_year(t):
    start = datetime.datetime(t.year, 1, 1)
    end = datetime.datetime(t.year + 1, 1, 1)
    return t.year + (t - start).total_seconds() / (end - start).total_seconds()


def parts(t):
    return [t.year, t.month, t.day, t.hour, t.minute, t.second + t.microsecond / 1e6]


def drop_empty_samples(station):
    """Keeps the samples that hold at least one value."""
    vars_ = station["vars"]
    n = station["n"]
    keep = []
    for k in range(n):
        has = False
        for v in vars_.values():
            if "errorOf" in v:
                continue
            if "v" in v and v["v"][k] is not None:
                has = True
            if "t" in v and v["t"][k].strip():
                has = True
        if has:
            keep.append(k)
    if len(keep) == n:
        return
    for v in vars_.values():
        for key in ("v", "alt", "t"):
            if key in v:
                v[key] = [v[key][k] for k in keep]
        if v.get("f") is not None:
            v["f"] = "".join(v["f"][k] for k in keep)
    station["n"] = len(keep)


# The names the formats give their pressure and depth per sample (Argo and
# CORA, Medatlas, WHP, Sea-Bird, WOD code 25, the WOD depth, OceanSITES).
PRESSURE_NAMES = {"PRES", "PRES_ADJUSTED", "CTDPRS", "prDM", "prSM", "prdM", "Pressure", "code 25"}
DEPTH_NAMES = {"DEPH", "DEPH_ADJUSTED", "DEPTH", "DEPTH_ADJUSTED", "depth", "z", "depSM"}


def add_conversions(station):
    """Adds "conv" to the station's pressure and depth variables."""
    lat = station.get("lat")
    if lat is None:
        return
    import gsw
    for name, v in station["vars"].items():
        base = name.split(" (column")[0]
        if "v" not in v or "errorOf" in v:
            continue
        if base in PRESSURE_NAMES:
            v["conv"] = [None if x is None else float(-gsw.z_from_p(x, lat)) for x in v["v"]]
        elif base in DEPTH_NAMES:
            v["conv"] = [None if x is None else float(gsw.p_from_z(-x, lat)) for x in v["v"]]


# ---------------------------------------------------------------------------
# netCDF

def nc_values(var, index=None):
    import numpy
    a = var[:] if index is None else var[index]
    a = numpy.ma.masked_invalid(numpy.ma.asarray(a, dtype=float)) if a.dtype.kind in "fiu" else a
    out = []
    for x in numpy.ma.asarray(a).ravel():
        out.append(None if numpy.ma.is_masked(x) else float(x))
    return out


def nc_chars(var, index=None):
    import numpy
    a = var[:] if index is None else var[index]
    a = numpy.ma.filled(numpy.ma.asarray(a), b" ")
    return "".join(c.decode("latin-1") if isinstance(c, bytes) else str(c) for c in a.ravel())


def nc_flag_text(var, index=None):
    """Flag characters of a char or byte flag variable."""
    import numpy
    if var.dtype.kind == "S":
        return nc_chars(var, index)
    a = var[:] if index is None else var[index]
    out = ""
    for x in numpy.ma.asarray(a).ravel():
        if numpy.ma.is_masked(x):
            out += " "
        elif 0 <= int(x) <= 9:
            out += str(int(x))
        else:
            out += chr(int(x))
    return out


def argo_profile(path):
    import netCDF4
    d = netCDF4.Dataset(path)
    d.set_auto_mask(True)
    ref = nc_chars(d["REFERENCE_DATE_TIME"]).strip() or "19500101000000"
    base = datetime.datetime.strptime(ref, "%Y%m%d%H%M%S")
    names = [n for n, v in d.variables.items()
             if v.dimensions == ("N_PROF", "N_LEVELS") and v.dtype.kind != "S"]
    out = {"layout": "stations", "stations": [], "variables": names}
    for p in range(d.dimensions["N_PROF"].size):
        juld = nc_values(d["JULD"], p)[0]
        st = {"label": "%d" % p,
              "lat": nc_values(d["LATITUDE"], p)[0], "lon": nc_values(d["LONGITUDE"], p)[0],
              "time": parts(base + datetime.timedelta(days=juld)) if juld is not None else None,
              "n": d.dimensions["N_LEVELS"].size, "vars": {}}
        # JULD is the time of the profile; JULD_LOCATION that of its position fix.
        if "JULD_LOCATION" in d.variables:
            fix = nc_values(d["JULD_LOCATION"], p)[0]
            if fix is not None:
                st["altTime"] = parts(base + datetime.timedelta(days=fix))
        for n in names:
            entry = {"v": nc_values(d[n], p)}
            if n.endswith("_ADJUSTED_ERROR"):
                entry["errorOf"] = n[: -len("_ERROR")]
            qc = n + "_QC"
            entry["f"] = nc_flag_text(d[qc], p) if qc in d.variables else None
            st["vars"][n] = entry
        drop_empty_samples(st)
        add_conversions(st)
        out["stations"].append(st)
    return out


def argo_trajectory(path):
    import netCDF4
    import numpy
    d = netCDF4.Dataset(path)
    ref = nc_chars(d["REFERENCE_DATE_TIME"]).strip() or "19500101000000"
    base = datetime.datetime.strptime(ref, "%Y%m%d%H%M%S")
    names = [n for n, v in d.variables.items()
             if v.dimensions == ("N_MEASUREMENT",) and not n.endswith("_QC")]
    # The format's shared flag variables.
    shared = {"LATITUDE": "POSITION_QC", "LONGITUDE": "POSITION_QC"}
    cycles = nc_values(d["CYCLE_NUMBER"])
    juld = nc_values(d["JULD"])
    modes = nc_chars(d["DATA_MODE"]) if "DATA_MODE" in d.variables else ""
    index = nc_values(d["CYCLE_NUMBER_INDEX"]) if "CYCLE_NUMBER_INDEX" in d.variables else []
    out = {"layout": "stations", "stations": [], "variables": names}
    for c, number in enumerate(index):
        if number is None:
            continue
        members = [i for i in range(len(cycles))
                   if cycles[i] is not None and cycles[i] == number and juld[i] is not None]
        if not members:
            continue
        lat = [x for x in (nc_values(d["LATITUDE"])[i] for i in members) if x is not None]
        lon = [x for x in (nc_values(d["LONGITUDE"])[i] for i in members) if x is not None]
        st = {"label": "%d_%s" % (number, modes[c] if c < len(modes) else ""),
              "lat": None, "lon": None, "time": None,
              "latRange": [min(lat), max(lat)] if lat else None,
              "lonRange": [min(lon), max(lon)] if lon else None,
              "n": len(members), "vars": {}}
        for n in names:
            var = d[n]
            if var.dtype.kind == "S":
                texts = nc_chars(var)
                st["vars"][n] = {"t": [texts[i] for i in members]}
                continue
            values = nc_values(var)
            entry = {"v": [values[i] for i in members]}
            units = getattr(var, "units", "")
            if units.startswith("days since"):
                entry["alt"] = [None if values[i] is None
                                else decimal_year(base + datetime.timedelta(days=values[i]))
                                for i in members]
            qc = shared.get(n, n + "_QC")
            if qc in d.variables:
                flags = nc_flag_text(d[qc])
                entry["f"] = "".join(flags[i] for i in members)
            else:
                entry["f"] = None
            if n.endswith("_ADJUSTED_ERROR"):
                entry["errorOf"] = n[: -len("_ERROR")]
            st["vars"][n] = entry
        out["stations"].append(st)
    return out


def wod_netcdf(path):
    import netCDF4
    d = netCDF4.Dataset(path)
    t = netCDF4.num2date(d["time"][:], d["time"].units, only_use_cftime_datetimes=False,
                         only_use_python_datetimes=True)
    t = t[0] if hasattr(t, "__len__") else t
    z = d.dimensions["z"].size
    names = [n for n, v in d.variables.items() if v.dimensions == ("z",)
             and not n.endswith("_WODflag") and not n.endswith("_sigfigs")]
    # The cast's date and decimal hours as WOD writes them in every format;
    # the CF time of the same cast as the other reading.
    date = int(d["date"][:])
    hours = float(d["GMT_time"][:]) if "GMT_time" in d.variables else None
    st = {"label": str(int(d["wod_unique_cast"][:])), "lat": float(d["lat"][:]),
          "lon": float(d["lon"][:]),
          "time": [date // 10000, date // 100 % 100, date % 100, hours, 0, 0] if hours is not None
          else [date // 10000, date // 100 % 100, date % 100, None, None, None],
          "altTime": parts(t), "n": z, "vars": {}}
    for n in names:
        flag = n + "_WODflag"
        st["vars"][n] = {"v": nc_values(d[n]),
                         "f": nc_flag_text(d[flag]) if flag in d.variables else None}
    drop_empty_samples(st)
    add_conversions(st)
    return {"layout": "stations", "stations": [st], "variables": names}


def sdn_netcdf(path):
    import netCDF4
    d = netCDF4.Dataset(path)
    # Chronological Julian days (days since -4713-01-01 00:00 of the Julian
    # calendar): day 2440588 is 1970-01-01 of the calendar in use today.
    units = d["TIME"].units
    if units.startswith("days since -4713-01-01"):
        times = [datetime.datetime(1970, 1, 1) + datetime.timedelta(days=float(x) - 2440588)
                 for x in d["TIME"][:]]
    else:
        times = netCDF4.num2date(d["TIME"][:], units, calendar=getattr(d["TIME"], "calendar", "standard"))
    names = [n for n, v in d.variables.items()
             if len(v.dimensions) == 2 and v.dimensions[1] == "MAXZ" and not n.endswith("_SEADATANET_QC")]
    out = {"layout": "stations", "stations": [], "variables": names}
    for i in range(d.dimensions["INSTANCE"].size):
        t = times[i]
        st = {"label": nc_chars(d["SDN_STATION"], i).strip() if "SDN_STATION" in d.variables else str(i),
              "lat": nc_values(d["LATITUDE"], i)[0], "lon": nc_values(d["LONGITUDE"], i)[0],
              "time": [t.year, t.month, t.day, t.hour, t.minute, t.second + t.microsecond / 1e6],
              "n": d.dimensions["MAXZ"].size, "vars": {}}
        for n in names:
            qc = n + "_SEADATANET_QC"
            st["vars"][n] = {"v": nc_values(d[n], i),
                             "f": nc_flag_text(d[qc], i) if qc in d.variables else None}
        drop_empty_samples(st)
        add_conversions(st)
        out["stations"].append(st)
    return out


def oceansites(path):
    import netCDF4
    d = netCDF4.Dataset(path)
    n = d.dimensions["TIME"].size
    base = datetime.datetime(1950, 1, 1)
    names = []
    vars_ = {}
    for name, v in d.variables.items():
        if name.endswith("_QC") or not v.dimensions or v.dimensions[0] not in ("TIME", "LATITUDE", "LONGITUDE", "POSITION"):
            continue
        if d.dimensions[v.dimensions[0]].size != n:
            continue
        names.append(name)
        if v.dtype.kind == "S":
            vars_[name] = {"t": list(nc_chars(v))}
            continue
        values = nc_values(v)
        entry = {"v": values}
        if getattr(v, "units", "").startswith("days since"):
            entry["alt"] = [None if x is None else decimal_year(base + datetime.timedelta(days=x)) for x in values]
        qc = "POSITION_QC" if name in ("LATITUDE", "LONGITUDE") else name + "_QC"
        entry["f"] = nc_flag_text(d[qc]) if qc in d.variables else None
        vars_[name] = entry
    st = {"label": "", "lat": None, "lon": None, "time": None, "n": n, "vars": vars_}
    return {"layout": "records", "stations": [st], "variables": names}


# ---------------------------------------------------------------------------
# Text formats

class WodText:
    """World Ocean Database native ASCII: 80-character lines, fields whose
    length is written in front of them, coded numbers as significant
    digits, total digits, precision and the digits."""

    def __init__(self, text):
        self.s = text.replace("\r", "").replace("\n", "")
        self.i = 0

    def take(self, n):
        out = self.s[self.i:self.i + n]
        self.i += n
        return out

    def counted(self):
        n = int(self.take(1))
        return int(self.take(n)) if n else 0

    def coded(self):
        first = self.take(1)
        if first == "-":
            return None, 0
        total = int(self.take(1))
        precision = int(self.take(1))
        digits = self.take(total)
        return int(digits) / 10 ** precision, precision

    def cast(self):
        start = self.i
        version = self.take(1)
        length = self.counted()
        cast = self.counted()
        country = self.take(2)
        cruise = self.counted()
        year = int(self.take(4))
        month = int(self.take(2))
        day = int(self.take(2))
        hours, _ = self.coded()
        lat, _ = self.coded()
        lon, _ = self.coded()
        levels = self.counted()
        self.take(1)  # profile type
        nvars = int(self.take(2))
        codes = []
        for _ in range(nvars):
            codes.append(self.counted())
            self.take(1)  # the variable's profile flag
            for _ in range(self.counted()):
                self.counted()
                self.coded()
        # Character data and principal investigators, the secondary and the
        # biological header: each begins with its length in bytes, not
        # counting the length field itself.
        for _ in range(3):
            length_of_part = self.counted()
            self.i += length_of_part
        depth = []
        values = {c: [] for c in codes}
        flags = {c: "" for c in codes}
        depth_flags = ""
        for _ in range(levels):
            z, _ = self.coded()
            depth.append(z)
            depth_flags += self.take(1)
            self.take(1)  # originator flag
            for c in codes:
                v, _ = self.coded()
                values[c].append(v)
                if v is None:
                    flags[c] += " "
                else:
                    flags[c] += self.take(1)
                    self.take(1)
        # The cast ends at its byte count; the rest of its last line is blank.
        if self.i > start + length or self.s[self.i:start + length].strip():
            raise ValueError("cast %d: the data do not end at its byte count" % cast)
        self.i = start + length
        while self.i < len(self.s) and self.s[self.i] == " ":
            self.i += 1
        # The time of day is decimal hours; none when the cast has none.
        when = [year, month, day, hours, 0, 0] if hours is not None else [year, month, day, None, None, None]
        st = {"label": str(cast), "lat": lat, "lon": lon, "time": when, "n": levels,
              "vars": {"depth": {"v": depth, "f": depth_flags}}}
        for c in codes:
            st["vars"]["code %d" % c] = {"v": values[c], "f": flags[c]}
        return version, st


def wod_text(path):
    text = open(path, encoding="latin-1").read()
    reader = WodText(text)
    out = {"layout": "stations", "stations": [], "variables": []}
    while reader.i < len(reader.s) and reader.s[reader.i:].strip():
        _, st = reader.cast()
        drop_empty_samples(st)
        add_conversions(st)
        out["stations"].append(st)
        for n in st["vars"]:
            if n not in out["variables"]:
                out["variables"].append(n)
    return out


def degrees_minutes(hemisphere, degrees, minutes):
    value = int(degrees) + float(minutes) / 60
    return -value if hemisphere in "SW" else value


def medatlas(path):
    lines = open(path, encoding="latin-1").read().replace("\r", "").split("\n")
    out = {"layout": "stations", "stations": [], "variables": []}
    i = 0
    station_start = re.compile(r"^\*[A-Z0-9]{2}\d+ Data Type=")
    while i < len(lines):
        if not station_start.match(lines[i]):
            i += 1
            continue
        label = lines[i][1:].split()[0]
        i += 1
        m = re.match(r"\*DATE=(\d\d)(\d\d)(\d{4}) TIME=(\d\d)(\d\d) LAT=([NS])\s*(\d+)\s+([\d.]+) "
                     r"LON=([EW])\s*(\d+)\s+([\d.]+)", lines[i])
        day, month, year, hour, minute = (int(m.group(k)) for k in range(1, 6))
        lat = degrees_minutes(m.group(6), m.group(7), m.group(8))
        lon = degrees_minutes(m.group(9), m.group(10), m.group(11))
        i += 1
        count = int(re.search(r"PARAMETERS=(\d+)", lines[i]).group(1))
        i += 1
        params, defaults = [], []
        for _ in range(count):
            params.append(lines[i][1:5].strip())
            defaults.append(float(re.search(r"def\.=\s*(\S+)", lines[i]).group(1)))
            i += 1
        # Up to the column header of the data, then the data lines.
        while not lines[i].startswith("*" + params[0] + " ") and not lines[i].rstrip() == "*" + params[0]:
            i += 1
        i += 1
        st = {"label": label, "lat": lat, "lon": lon, "time": [year, month, day, hour, minute, 0],
              "n": 0, "vars": {p: {"v": [], "f": ""} for p in params}}
        while i < len(lines) and lines[i].strip() and not lines[i].startswith("*"):
            f = lines[i].split()
            qc = f[count]
            for k, p in enumerate(params):
                v = float(f[k])
                st["vars"][p]["v"].append(None if v == defaults[k] else v)
                st["vars"][p]["f"] += qc[k]
            st["n"] += 1
            i += 1
        drop_empty_samples(st)
        add_conversions(st)
        out["stations"].append(st)
        for p in params:
            if p not in out["variables"]:
                out["variables"].append(p)
    return out


def seabird_cnv(path):
    lines = open(path, encoding="latin-1").read().replace("\r", "").split("\n")
    names, bad = [], None
    lat = lon = None
    when = None
    months = {m: k + 1 for k, m in enumerate(
        ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"])}
    end = None
    for k, line in enumerate(lines):
        m = re.match(r"# name (\d+) = ([^:]+):", line)
        if m:
            names.append(m.group(2).strip())
        m = re.match(r"# bad_flag = (\S+)", line)
        if m:
            bad = float(m.group(1))
        m = re.match(r"\* NMEA (Latitude|Longitude) = (\d+) ([\d.]+) ([NSEW])", line)
        if m:
            v = degrees_minutes(m.group(4), m.group(2), m.group(3))
            if m.group(1) == "Latitude":
                lat = v
            else:
                lon = v
        m = re.match(r"\* NMEA UTC \(Time\) = (\w{3}) (\d+) (\d{4})\s+(\d+):(\d+):(\d+)", line)
        if m:
            when = [int(m.group(3)), months[m.group(1)], int(m.group(2)),
                    int(m.group(4)), int(m.group(5)), int(m.group(6))]
        if line.startswith("*END*"):
            end = k
            break
    rows = [l.split() for l in lines[end + 1:] if l.strip()]
    # One variable per column name; a name written twice keeps its first column.
    st = {"label": "", "lat": lat, "lon": lon, "time": when, "n": len(rows), "vars": {}}
    for c, name in enumerate(names):
        key = name if name not in st["vars"] else "%s (column %d)" % (name, c)
        values = []
        for r in rows:
            v = float(r[c])
            values.append(None if bad is not None and v == bad else v)
        st["vars"][key] = {"v": values, "f": None}
    drop_empty_samples(st)
    add_conversions(st)
    return {"layout": "stations", "stations": [st], "variables": list(st["vars"])}


def whp_bottle(path):
    lines = open(path, encoding="latin-1").read().replace("\r", "").split("\n")
    body = [l for l in lines[1:] if not l.startswith("#")]
    names = [x.strip() for x in body[0].split(",")]
    rows = []
    for l in body[2:]:
        if l.strip() == "END_DATA":
            break
        if l.strip():
            rows.append([x.strip() for x in l.split(",")])
    header = {"EXPOCODE", "SECT_ID", "STNNBR", "CASTNO", "DATE", "TIME", "LATITUDE", "LONGITUDE", "DEPTH"}
    data = [n for n in names if n not in header and not n.endswith("_FLAG_W") and not n.endswith("_FLAG_I")]
    col = {n: k for k, n in enumerate(names)}
    stations = {}
    order = []
    for r in rows:
        key = (r[col["EXPOCODE"]], r[col["STNNBR"]], r[col["CASTNO"]])
        if key not in stations:
            date, time = r[col["DATE"]], r[col["TIME"]].zfill(4)
            stations[key] = {"label": key[1], "lat": float(r[col["LATITUDE"]]),
                             "lon": float(r[col["LONGITUDE"]]),
                             "time": [int(date[:4]), int(date[4:6]), int(date[6:8]),
                                      int(time[:2]), int(time[2:]), 0],
                             "n": 0, "vars": {n: {"v": [], "f": "" if n + "_FLAG_W" in col else None} for n in data}}
            order.append(key)
        st = stations[key]
        # Every row has its own date, time and position: the station's
        # lie among them.
        date, time = r[col["DATE"]], r[col["TIME"]].zfill(4)
        when = [int(date[:4]), int(date[4:6]), int(date[6:8]), int(time[:2]), int(time[2:]), 0]
        lat, lon = float(r[col["LATITUDE"]]), float(r[col["LONGITUDE"]])
        if "timeRange" not in st:
            st["timeRange"] = [when, when]
            st["latRange"] = [lat, lat]
            st["lonRange"] = [lon, lon]
        st["timeRange"] = [min(st["timeRange"][0], when), max(st["timeRange"][1], when)]
        st["latRange"] = [min(st["latRange"][0], lat), max(st["latRange"][1], lat)]
        st["lonRange"] = [min(st["lonRange"][0], lon), max(st["lonRange"][1], lon)]
        st["n"] += 1
        for n in data:
            text = r[col[n]]
            try:
                v = float(text)
            except ValueError:
                v = None
            st["vars"][n]["v"].append(None if v is None or v == -999 else v)
            if st["vars"][n]["f"] is not None:
                st["vars"][n]["f"] += r[col[n + "_FLAG_W"]]
    out = {"layout": "stations", "stations": [], "variables": data}
    for key in order:
        drop_empty_samples(stations[key])
        add_conversions(stations[key])
        out["stations"].append(stations[key])
    return out


KINDS = {
    "argo-profile": argo_profile,
    "argo-trajectory": argo_trajectory,
    "wod-text": wod_text,
    "wod-netcdf": wod_netcdf,
    "medatlas": medatlas,
    "seabird-cnv": seabird_cnv,
    "whp-bottle": whp_bottle,
    "sdn-netcdf": sdn_netcdf,
    "oceansites": oceansites,
}

if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in KINDS:
        sys.stderr.write(__doc__)
        sys.exit(2)
    json.dump(KINDS[sys.argv[1]](sys.argv[2]), sys.stdout)
    sys.stdout.write("\n")

#!/usr/bin/python3
"""Checks a netCDF export of the netCDF export test's collection.

    check_netcdf_export.py FILE EXPECTED.json

Reads FILE with the netCDF4 module (Unidata's python interface, which goes
through the netCDF C library independently of the writer), compares every
value, flag, error, info and text with EXPECTED (made by the test from its
fixture), and checks the CF-1.7 rules such a file must follow; the rules are
cited by section of the CF conventions document, version 1.7. Prints "OK",
or one line per difference.
"""

import datetime
import json
import re
import sys

import netCDF4
import numpy as np

problems = []


def problem(text):
    if len(problems) < 40:
        problems.append(text)


def chars(var, index):
    """The texts of a character variable at a station, decoded as Windows-1252."""
    raw = var[index]
    raw = np.ma.filled(raw, b'') if np.ma.isMaskedArray(raw) else raw
    has_string_dim = var.dimensions[-1].startswith('STRING')
    if raw.ndim == 0 or (raw.ndim == 1 and has_string_dim):
        raw = raw.reshape(1, -1) if raw.ndim else raw.reshape(1, 1)
        return [b''.join(raw[0]).rstrip(b'\0').decode('cp1252')]
    if not has_string_dim:
        raw = raw.reshape(-1, 1)
    return [b''.join(row).rstrip(b'\0').decode('cp1252') for row in raw]


def close(a, b, rel=1e-6):
    return abs(a - b) <= rel * max(1.0, abs(b))


def check_numbers(name, got, want, k):
    got = np.ma.masked_array(got)
    for i, w in enumerate(want):
        if w is None:
            if not got.mask.any() or not np.ma.getmaskarray(got)[i]:
                problem('%s[%d,%d]: %r, expected fill' % (name, k, i, got[i]))
        elif np.ma.getmaskarray(got)[i] or not close(float(got[i]), w):
            problem('%s[%d,%d]: %r, expected %r' % (name, k, i, got[i], w))
    rest = np.ma.getmaskarray(got)[len(want):]
    if not rest.all():
        problem('%s[%d]: values beyond the station\'s samples' % (name, k))


def check_cf(d):
    # 2.6.1: the conventions attribute names the version.
    if d.getncattr('Conventions') != 'CF-1.7':
        problem('2.6.1: Conventions is %r' % d.getncattr('Conventions'))
    # 9.4: featureType is one of the discrete-sampling feature types.
    feature = getattr(d, 'featureType', None)
    if feature not in (None, 'point', 'timeSeries', 'trajectory', 'profile',
                       'timeSeriesProfile', 'trajectoryProfile'):
        problem('9.4: featureType %r' % feature)
    names = set(d.variables)
    ancillary = set()
    for v in d.variables.values():
        # 2.3: names begin with a letter and hold letters, digits and "_".
        if not re.match(r'^[A-Za-z][A-Za-z0-9_]*$', v.name):
            problem('2.3: name %r' % v.name)
        attrs = v.ncattrs()
        # 2.5.1: the fill value has the variable's type.
        if '_FillValue' in attrs and np.asarray(v.getncattr('_FillValue')).dtype != v.dtype:
            problem('2.5.1: %s _FillValue type' % v.name)
        # 3.4: ancillary variables exist.
        if 'ancillary_variables' in attrs:
            for a in v.ancillary_variables.split():
                ancillary.add(a)
                if a not in names:
                    problem('3.4: %s names missing %s' % (v.name, a))
        # 3.5: flag_values of the variable's type, one meaning each.
        if 'flag_values' in attrs:
            values = np.atleast_1d(v.flag_values)
            if values.dtype != v.dtype:
                problem('3.5: %s flag_values type %s' % (v.name, values.dtype))
            if len(values) != len(v.flag_meanings.split()):
                problem('3.5: %s flag_values and flag_meanings differ in count' % v.name)
            if v.standard_name != 'status_flag':
                problem('3.5: %s standard_name' % v.name)
        # 4.4: a time coordinate has "<unit> since <date>" units.
        if getattr(v, 'standard_name', None) == 'time' and not v.name.endswith('_err'):
            if not re.match(r'^(days|hours|minutes|seconds) since \d{4}-\d\d-\d\d', v.units):
                problem('4.4: %s units %r' % (v.name, v.units))
        # 5, 9.1: every coordinate named exists and spans no dimension the
        # variable lacks.
        if 'coordinates' in attrs:
            for cname in v.coordinates.split():
                if cname not in names:
                    problem('5: %s names missing coordinate %s' % (v.name, cname))
                elif not set(d[cname].dimensions) <= set(v.dimensions):
                    problem('5: %s coordinate %s has other dimensions' % (v.name, cname))
    # 4.1, 4.2: latitude and longitude carry their standard names.
    if d['latitude'].standard_name != 'latitude' or d['longitude'].standard_name != 'longitude':
        problem('4.1/4.2: position standard names')
    # 9.1, 9.2: in a file of discrete sampling features every data variable
    # names its time, latitude and longitude through coordinates.
    if feature:
        for v in d.variables.values():
            if 'N_SAMPLES' not in v.dimensions or v.name in ancillary:
                continue
            coords = getattr(v, 'coordinates', '').split()
            kinds = set()
            for cname in coords:
                if cname in names:
                    kinds.add(getattr(d[cname], 'standard_name', cname))
            for need in ('time', 'latitude', 'longitude'):
                if need not in kinds:
                    problem('9.1: %s has no %s coordinate' % (v.name, need))


def main():
    d = netCDF4.Dataset(sys.argv[1])
    d.set_auto_chartostring(False)
    e = json.load(open(sys.argv[2], encoding='utf-8'))
    stations = e['stations']
    check_cf(d)
    if len(d.dimensions['N_STATIONS']) != len(stations):
        problem('N_STATIONS %d' % len(d.dimensions['N_STATIONS']))
    if d.Software != e['software'] or d.source != e['source']:
        problem('global attributes')

    # The variables by their long names, as the side file would map them.
    by_label = {}
    for v in d.variables.values():
        by_label.setdefault(v.long_name, v)
    time = d['date_time']
    flag_vars = {}
    for v in d.variables.values():
        if v.name.endswith('_qc'):
            v.set_auto_mask(False)
            flag_vars[v.name] = v

    def flags_of(label):
        return flag_vars[by_label[label].name + '_qc']

    hux_missing = e['hux_missing_flag']
    sdn_missing = e['sdn_missing_flag']
    for k, s in enumerate(stations):
        if s is None:
            # Never written: every value reads as the fill value.
            for label in ('Depth', 'Temperature', 'Salinity', 'Count', 'Station latitude'):
                if np.ma.masked_array(by_label[label][k]).count():
                    problem('%s[%d] written for an unreadable station' % (label, k))
            if not np.ma.is_masked(time[k]):
                problem('date_time[%d] written for an unreadable station' % k)
            if (flags_of('Temperature')[k] != sdn_missing).any():
                problem('flags of an unreadable station')
            if any(chars(by_label['Note'], k)):
                problem('texts of an unreadable station')
            continue
        n = len(s['depth'])
        for label, value in (('Cruise', s['cruise']), ('Station', s['station']),
                             ('Type', s['type']), ('Investigator', s['investigator']),
                             ('Comments', s['comments'])):
            got = chars(by_label[label], k)[0]
            if got != value:
                problem('%s[%d]: %r, expected %r' % (label, k, got, value))
        if not close(float(d['longitude'][k]), s['lon']) or not close(float(d['latitude'][k]), s['lat']):
            problem('position[%d]: %r %r, expected %r %r' % (k, d['longitude'][k], d['latitude'][k],
                                                             s['lon'], s['lat']))
        if d['latitude_qc'][k] != s['lat_flag']:
            problem('latitude_qc[%d]: %r' % (k, d['latitude_qc'][k]))
        # 4.4: the time reads back through the units within one second.
        if s['date'] is None:
            if not np.ma.is_masked(time[k]):
                problem('date_time[%d] of an undated station: %r' % (k, time[k]))
        else:
            when = netCDF4.num2date(float(time[k]), time.units, only_use_cftime_datetimes=False,
                                    only_use_python_datetimes=True)
            y, mo, da, h, mi = s['date']
            if abs((when - datetime.datetime(y, mo, da, h, mi)).total_seconds()) > 1.0:
                problem('date_time[%d]: %s, expected %s' % (k, when, s['date']))
        check_numbers('Depth', by_label['Depth'][k], s['depth'], k)
        check_numbers('Temperature', by_label['Temperature'][k], s['temp'], k)
        check_numbers('Salinity', by_label['Salinity'][k], s['sal'], k)
        check_numbers('Count', by_label['Count'][k], s['count'], k)
        check_numbers('Station latitude', by_label['Station latitude'][k], s['derived'], k)
        if s['sal_err']:
            check_numbers('Error of Salinity', by_label['Error of Salinity'][k], s['sal_err'], k)
        elif np.ma.masked_array(by_label['Error of Salinity'][k]).count():
            problem('errors[%d] where none are stored' % k)
        for label, want, missing in (('Temperature', s['temp_flags'], sdn_missing),
                                     ('Salinity', s['sal_flags'], hux_missing),
                                     ('Station latitude', [s['derived_flag']] * n, hux_missing)):
            got = list(flags_of(label)[k])
            if got[:n] != want or any(f != missing for f in got[n:]):
                problem('%s_qc[%d]: %r, expected %r' % (label, k, got, want))
        for label, want in (('Note', s['notes']), ('Label', s['labels']),
                            ('Info string of Temperature', s['temp_infos'] or [''] * n)):
            got = chars(by_label[label], k)
            if got[:n] != want or any(got[n:]):
                problem('%s[%d]: %r, expected %r' % (label, k, got, want))
    print('\n'.join(problems) if problems else 'OK')


main()

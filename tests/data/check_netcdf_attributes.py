#!/usr/bin/python3
"""Checks the layout of a netCDF export of the attribute test's collection.

    check_netcdf_attributes.py FILE DEFINITIONS.json

DEFINITIONS gives the collection's meta and data variables (label, units,
comment, value type, byte length, digits, flag scheme), the flag schemes
(title, codes, texts, missing-value flag) and the request. From them this
script states every dimension, variable, type, attribute and value the
export must write, reads FILE with the netCDF4 module (Unidata's python
interface to the netCDF C library, independent of the writer) and prints
"OK" or one line per difference.

The fixture's values follow one rule, repeated here: station i has 2 + i
samples; numeric data variable k holds 10 j + i + k at sample j, missing at
sample 1 except for the first variable; texts are "<label><i>-<j>" cut to the
variable's text length; every stored flag is "1", a missing value keeps its
scheme's missing-value flag; Temperature and time_ISO8601 have errors 0.5,
Temperature infos "info <i>.<j>"; station i lies at longitude 350 - 100 i (written in
-180..180), latitude 10 i (flag "2"), on January 1 of year 2001 + i.
"""

import json
import sys

import netCDF4
import numpy as np

problems = []


def problem(text):
    if len(problems) < 60:
        problems.append(text)


NC_TYPES = {
    'FLOAT': np.dtype('float32'), 'DOUBLE': np.dtype('float64'),
    'BYTE': np.dtype('uint8'), 'SHORT': np.dtype('int16'),
    'UNSIGNED_SHORT': np.dtype('uint16'), 'UNSIGNED_INTEGER': np.dtype('uint32'),
    'SIGNED_BYTE': np.dtype('int8'), 'TEXT': np.dtype('S1'),
    'INDEXED_TEXT': np.dtype('S1'), 'INTEGER': np.dtype('int32'),
}
MISSING = {
    'FLOAT': -1e10, 'DOUBLE': -1e10, 'BYTE': 255, 'SHORT': -32768,
    'INTEGER': -2147483646, 'UNSIGNED_SHORT': 65535,
    'UNSIGNED_INTEGER': 4294967295, 'SIGNED_BYTE': 127,
}
TEXT_TYPES = ('TEXT', 'INDEXED_TEXT')


def is_text(v):
    return v['value_type'] in TEXT_TYPES


def attrs_of(var):
    return {a: var.getncattr(a) for a in var.ncattrs()}


def same(a, b):
    a = np.asarray(a)
    b = np.asarray(b)
    if a.dtype.kind in 'US' or b.dtype.kind in 'US':
        return str(a) == str(b)
    return a.shape == b.shape and np.allclose(a.astype(float), b.astype(float), rtol=1e-6)


def check_attributes(var, want, allowed_extra=()):
    got = attrs_of(var)
    for name, value in want.items():
        if name not in got:
            problem('%s: no attribute %s' % (var.name, name))
        elif not same(got[name], value):
            problem('%s:%s = %r, expected %r' % (var.name, name, got[name], value))
        elif name in ('_FillValue', 'flag_values') and np.asarray(got[name]).dtype != var.dtype:
            problem('%s:%s has type %s' % (var.name, name, np.asarray(got[name]).dtype))
    for name in got:
        if name not in want and name not in allowed_extra:
            problem('%s: unexpected attribute %s = %r' % (var.name, name, got[name]))


def text_of(raw):
    raw = np.ma.filled(raw, b'') if np.ma.isMaskedArray(raw) else raw
    return b''.join(np.atleast_1d(raw)).rstrip(b'\0').decode('cp1252')


def meta_value(v, i):
    """The fixture's metadata value of station i; None where it sets none."""
    if v['name'] == 'longitude':
        return [-10.0, -110.0, 150.0][i]
    if v['name'] == 'latitude':
        return 10.0 * i
    return {'Bot. Depth': 1000.0 + i, 'Investigator': ('Investigator %d' % i)[:5 + 3 * i]}.get(
        v['label'], {2001: 'C%d' % i, 2002: 'S%d' % i, 2003: 'B'}.get(v['var_type']))


def main():
    d = netCDF4.Dataset(sys.argv[1])
    d.set_auto_chartostring(False)
    e = json.load(open(sys.argv[2], encoding='utf-8'))
    types = e['meta_types']
    schemes = e['schemes']
    n_stations = e['stations']
    samples = [2 + i for i in range(n_stations)]
    max_samples = max(samples)

    # The exported variables, in order, with their names.
    exported = []
    counter = 0
    for pos, m in enumerate(e['meta']):
        t = m['var_type']
        if t < types['METABASIC'] or types['METADAY'] <= t <= types['METAPRIMVARMAX']:
            continue
        if m['var_type'] == types['METALONGITUDE']:
            name = 'longitude'
        elif m['var_type'] == types['METALATITUDE']:
            name = 'latitude'
        else:
            counter += 1
            name = 'metavar%d' % counter
        exported.append(dict(m, name=name, meta=True))
    time_var = dict(label='Decimal Gregorian Days of the station',
                    units='days since 2001-01-01 00:00:00 UTC',
                    comment='Relative Gregorian Days with decimal part', value_type='DOUBLE',
                    length=8, digits=5, name='date_time', meta=True, time=True)
    exported.append(time_var)
    for k, v in enumerate(e['data']):
        exported.append(dict(v, name='var%d' % (k + 1), meta=False, index=k))

    def values_of(v, i):
        """The texts or numbers of a variable at station i."""
        n = samples[i]
        if v['meta']:
            return None
        k = v['index']
        if is_text(v):
            return [('%s%d-%d' % (v['label'], i, j))[:text_length[v['name']]] for j in range(n)]
        return [None if (j == 1 and k != 0) else 10.0 * j + i + k for j in range(n)]

    # Text lengths: TEXT its byte length - 1, INDEXED_TEXT the longest value.
    text_length = {}
    for v in exported:
        if not is_text(v):
            continue
        if v['value_type'] == 'TEXT':
            text_length[v['name']] = max(1, v['length'] - 1)
        elif v['meta']:
            text_length[v['name']] = max(len(meta_value(v, i)) for i in range(n_stations))
        else:
            text_length[v['name']] = 1
    for v in exported:
        if not v['meta'] and v['value_type'] == 'INDEXED_TEXT':
            # The fixture cuts these to byte length - 1 + 6 characters.
            text_length[v['name']] = max(len(('%s%d-%d' % (v['label'], i, j))[:v['length'] + 5])
                                         for i in range(n_stations) for j in range(samples[i]))
    info_length = max(len('info %d.%d' % (i, j)) for i in range(n_stations)
                      for j in range(samples[i]))

    # Dimensions: stations, samples, then one per distinct text length above
    # 1, in the order the variables need them.
    want_dims = [('N_STATIONS', n_stations), ('N_SAMPLES', max_samples)]
    for v in exported:
        lengths = []
        if is_text(v) and text_length[v['name']] > 1:
            lengths.append(text_length[v['name']])
        if v.get('label') == 'Temperature':
            lengths.append(info_length)
        for L in lengths:
            if ('STRING%d' % L, L) not in want_dims:
                want_dims.append(('STRING%d' % L, L))
    got_dims = [(name, len(dim)) for name, dim in d.dimensions.items()]
    if got_dims != want_dims:
        problem('dimensions %r, expected %r' % (got_dims, want_dims))

    # Variables: each with its companions, in order.
    want_vars = []
    for v in exported:
        dims = ['N_STATIONS'] if v['meta'] else ['N_STATIONS', 'N_SAMPLES']
        main_dims = list(dims)
        if is_text(v) and text_length[v['name']] > 1:
            main_dims.append('STRING%d' % text_length[v['name']])
        records = [(v['name'], main_dims, NC_TYPES[v['value_type']], 'main')]
        if not v.get('time'):
            records.append((v['name'] + '_qc', dims, np.dtype('int8'), 'qc'))
        if v.get('label') in ('Temperature', 'time_ISO8601'):
            records.append((v['name'] + '_err', dims, NC_TYPES[v['value_type']], 'err'))
        if v.get('label') == 'Temperature':
            records.append((v['name'] + '_info', dims + ['STRING%d' % info_length],
                            np.dtype('S1'), 'info'))
        v['records'] = records
        want_vars.extend(records)
    got_names = list(d.variables)
    if got_names != [r[0] for r in want_vars]:
        problem('variables %r, expected %r' % (got_names, [r[0] for r in want_vars]))

    by_name = {v['name']: v for v in exported}
    primary = 'var1'
    for name, dims, dtype, kind in want_vars:
        if name not in d.variables:
            continue
        var = d[name]
        owner = by_name[name if kind == 'main' else name.rsplit('_', 1)[0]]
        if list(var.dimensions) != dims:
            problem('%s dimensions %r, expected %r' % (name, var.dimensions, dims))
        if var.dtype != dtype:
            problem('%s type %s, expected %s' % (name, var.dtype, dtype))
        # Chunked over whole sample and text dimensions, deflated at 5 with
        # the shuffle filter.
        chunks = var.chunking()
        if chunks == 'contiguous':
            problem('%s is not chunked' % name)
        else:
            for dim, size in zip(var.dimensions, chunks):
                full = len(d.dimensions[dim])
                if dim == 'N_STATIONS' and not 1 <= size <= full:
                    problem('%s station chunk %d' % (name, size))
                elif dim != 'N_STATIONS' and size != full:
                    problem('%s chunk %d along %s, expected %d' % (name, size, dim, full))
        f = var.filters()
        if not (f.get('zlib') and f.get('shuffle') and f.get('complevel') == 5):
            problem('%s filters %r' % (name, f))

        label = owner['label']
        numeric = not is_text(owner)
        if kind == 'qc':
            s = schemes[str(owner['scheme'])]
            want = {'long_name': 'Quality flag of ' + label, 'standard_name': 'status_flag',
                    'comment': s['title'],
                    'flag_values': np.array([ord(c) for c in s['codes']], dtype='int8'),
                    'flag_meanings': ' '.join(t.replace(' ', '_').replace('/', '-')
                                              for t in s['texts']),
                    '_FillValue': np.int8(s['missing'] if s['missing'] < 128 else s['missing'] - 256)}
            check_attributes(var, want)
            continue
        want = {'long_name': {'main': label, 'err': 'Error of ' + label,
                              'info': 'Info string of ' + label}[kind],
                'units': '' if kind == 'info' else owner['units'],
                'comment': owner['comment']}
        if kind != 'err':
            if owner['meta'] and owner['name'] in ('longitude', 'latitude'):
                want['standard_name'] = owner['name']
            elif 'date_time' in name or 'time_ISO8601' in want['long_name'] \
                    or 'Chronological Julian Date' in want['long_name']:
                want['standard_name'] = 'time'
        ancillary = [r[0] for r in owner['records'][1:]]
        if kind == 'main' and ancillary:
            want['ancillary_variables'] = ' '.join(ancillary)
        if kind == 'main' and name == primary:
            want['positive'] = 'down'
        if numeric:
            want['C_format'] = '%%.%df' % owner['digits']
            want['FORTRAN_format'] = 'F12.%d' % owner['digits']
        if var.dtype != np.dtype('S1'):
            want['_FillValue'] = np.array(MISSING[owner['value_type']]).astype(var.dtype)
        # The data of a profile file name their position, time and depth.
        extra = ('coordinates',) if kind == 'main' and not owner['meta'] else ()
        check_attributes(var, want, extra)
        if extra:
            coords = 'date_time latitude longitude' + ('' if name == primary else ' ' + primary)
            if getattr(var, 'coordinates', None) != coords:
                problem('%s:coordinates = %r' % (name, getattr(var, 'coordinates', None)))

    # Global attributes, in their order.
    g = d.ncattrs()
    want_global = ['Conventions', 'comment', 'Creator', 'CreateTime', 'Software', 'source',
                   'SourceLastModified', 'DataField', 'DataType', 'featureType']
    if g != want_global:
        problem('global attributes %r' % g)
    for name, value in (('Conventions', 'CF-1.7'), ('comment', 'HUX NetCDF Export File V2.0'),
                        ('Software', e['software']), ('source', e['source']),
                        ('DataField', 'Ocean'), ('DataType', 'Profiles'),
                        ('featureType', 'profile')):
        if getattr(d, name, None) != value:
            problem('global %s = %r' % (name, getattr(d, name, None)))
    if '@' not in getattr(d, 'Creator', ''):
        problem('Creator %r' % getattr(d, 'Creator', None))
    for name in ('CreateTime', 'SourceLastModified'):
        if len(getattr(d, name, '')) != 19 or getattr(d, name)[10] != 'T':
            problem('%s %r' % (name, getattr(d, name, None)))

    # The side file: the metadata and the time, a separator, the data.
    side = sys.argv[1][:-len('.nc')] + '_nc_variables.txt'
    want_lines = ['nc Variable\tVariable\tUnits\tDescription']
    for v in exported:
        if not v['meta'] and '\t\t\t' not in want_lines:
            want_lines.append('\t\t\t')
        want_lines.append('\t'.join((v['name'], v['label'], v['units'], v['comment'])))
    got_lines = open(side, encoding='utf-8').read().split('\n')
    if got_lines and got_lines[-1] == '':
        got_lines.pop()
    if got_lines != want_lines:
        problem('side file %r, expected %r' % (got_lines, want_lines))

    # Values.
    for v in exported:
        for name, dims, dtype, kind in v['records']:
            if name not in d.variables:
                continue
            var = d[name]
            var.set_auto_mask(False)
            for i in range(n_stations):
                n = samples[i]
                row = var[i]
                if kind == 'qc':
                    s = schemes[str(v['scheme'])]
                    if v['meta']:
                        want = ord('2') if v['name'] == 'latitude' else ord('1')
                        if int(row) != want:
                            problem('%s[%d] = %r, expected %r' % (name, i, row, want))
                        continue
                    vals = values_of(v, i)
                    want = [s['missing'] if (x is None) else ord('1') for x in vals]
                    want += [s['missing']] * (max_samples - n)
                    got = [int(x) & 0xff for x in row]
                    if got != want:
                        problem('%s[%d] = %r, expected %r' % (name, i, got, want))
                    continue
                if kind == 'err':
                    want = [0.5] * n
                    fill = float(MISSING[v['value_type']])
                    got = [float(x) for x in row]
                    if not np.allclose(got[:n], want) or any(x != np.float64(np.float32(fill))
                                                            and x != fill for x in got[n:]):
                        problem('%s[%d] = %r' % (name, i, got))
                    continue
                if kind == 'info':
                    got = [text_of(row[j]) for j in range(max_samples)]
                    want = ['info %d.%d' % (i, j) for j in range(n)] + [''] * (max_samples - n)
                    if got != want:
                        problem('%s[%d] = %r, expected %r' % (name, i, got, want))
                    continue
                if v.get('time'):
                    want = [0.0, 365.0, 730.0][i]
                    if abs(float(row) - want) > 1e-6:
                        problem('date_time[%d] = %r, expected %r' % (i, row, want))
                    continue
                if v['meta']:
                    want = meta_value(v, i)
                    if want is None:
                        continue
                    got = text_of(row) if is_text(v) else float(row)
                    if (got != want) if isinstance(want, str) else abs(got - want) > 1e-4:
                        problem('%s[%d] = %r, expected %r' % (name, i, got, want))
                    continue
                vals = values_of(v, i)
                if is_text(v):
                    rows = [row[j] for j in range(max_samples)] if len(var.dimensions) == 3 \
                        else [row[j:j + 1] for j in range(max_samples)]
                    got = [text_of(r) for r in rows]
                    want = vals + [''] * (max_samples - n)
                    if got != want:
                        problem('%s[%d] = %r, expected %r' % (name, i, got, want))
                    continue
                fill = np.array(MISSING[v['value_type']]).astype(var.dtype)
                want = [fill if x is None else np.array(x).astype(var.dtype) for x in vals]
                want += [fill] * (max_samples - n)
                if not np.array_equal(np.asarray(row), np.array(want, dtype=var.dtype)):
                    problem('%s[%d] = %r, expected %r' % (name, i, list(row), want))
    print('\n'.join(problems) if problems else 'OK')


main()

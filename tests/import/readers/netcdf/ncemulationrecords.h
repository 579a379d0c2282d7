#ifndef NCEMULATIONRECORDS_H
#define NCEMULATIONRECORDS_H

// A netCDF reader whose dimension and variable records a test lays out by
// hand, for the emulation's numbering and guessing rules that need no file:
// the layouts of large grids are described, never written.

#include "rimportvariable.h"
#include "rnetcdffilereader.h"

#include <QByteArray>
#include <QVector>
#include <netcdf.h>

#include <algorithm>
#include <cstring>

class RecordReader : public RNetCdfFileReader
{
public:
    RecordReader() : RNetCdfFileReader(nullptr, QStringLiteral("/nonexistent/records.nc"), QString()) {}

    int dim(const char *name, int64_t length, int role = RNcDimension::NoRole)
    {
        auto *d = new RNcDimension;
        qstrncpy(d->name, name, sizeof d->name);
        d->index = m_dimensions.size();
        d->length = d->fullLength = length;
        d->endIDX = length - 1;
        d->role = role;
        d->isNeeded = 1;
        d->isUsed = 1;
        m_dimensions.append(d);
        return d->index;
    }

    int var(const char *name, const QVector<int> &dims, const char *units = "", int type = NC_DOUBLE)
    {
        auto *v = new RNcVariable;
        qstrncpy(v->name, name, sizeof v->name);
        qstrncpy(v->long_name, name, sizeof v->long_name);
        qstrncpy(v->units, units, sizeof v->units);
        v->ncType = type;
        v->varid = m_variables.size();
        v->ndims = dims.size();
        for (int i = 0; i < dims.size(); ++i) {
            v->dimIds[i] = dims.at(i);
            m_dimensions.at(dims.at(i))->useCount++;
        }
        v->isUsable = 1;
        m_variables.append(v);
        return v->varid;
    }

    // A coordinate variable of a dimension: the variable of the same name.
    int coord(int d, const char *units = "")
    {
        const int v = var(m_dimensions.at(d)->name, {d}, units);
        m_dimensions.at(d)->varID = v;
        return v;
    }

    // Values held in memory, as loaded variables are.
    void setValues(int var, const QVector<double> &values)
    {
        RNcVariable &x = *m_variables.at(var);
        delete[] x.values;
        x.values = new double[values.size()];
        std::copy(values.begin(), values.end(), x.values);
        x.valueCount = values.size();
    }

    RNcDimension &d(int i) { return *m_dimensions.at(i); }
    RNcVariable &v(int i) { return *m_variables.at(i); }
    void setRagged(int mode) { m_raggedMode = mode; }
    // The reader owns its import variables.
    void adopt(RImportVariable *v) { m_importVariables.append(v); }
    void setCoordinates(int lonVar, int latVar, int lonDim, int latDim)
    {
        m_lonVar = lonVar;
        m_latVar = latVar;
        m_lonDim = lonDim;
        m_latDim = latDim;
    }
};

#endif

#ifndef NCVALUESFIXTURE_H
#define NCVALUESFIXTURE_H

// A reader over a file made by ncgen, analysed by the reader itself; the
// lead dimensions, station dimensions and fixed indices that an emulation
// would set are set by each test.

#include "../../importtesthost.h"
#include "ncfixture.h"
#include "rimporter.h"
#include "rncvarcache.h"
#include "rnetcdffilereader.h"
#include "rprogress.h"

#include <QProcess>
#include <QStringList>
#include <QVector>

#include <netcdf.h>

#include <cstring>

class ValuesReader : public RNetCdfFileReader
{
public:
    explicit ValuesReader(const QString &path, RImporter *importer = nullptr)
        : RNetCdfFileReader(importer, path, QString())
    {
        readHeader();
    }

    ~ValuesReader() override
    {
        closeHandle();
    }

    // A remote source: the cache in folder, enabled and loaded.
    void makeRemote(const QString &folder)
    {
        m_isRemote = true;
        delete m_cache;
        m_cache = new RNcVarCache(this, folder, true);
        m_cache->load();
    }
    // Closes the netCDF handle under the reader (as a dropped connection
    // would leave it).
    void closeHandle()
    {
        if (m_openStatus == NC_NOERR)
            nc_close(m_ncid);
        m_openStatus = -1;
    }
    RNcVariable &var(const char *name)
    {
        for (RNcVariable *v : qAsConst(m_variables))
            if (std::strcmp(v->name, name) == 0)
                return *v;
        static RNcVariable none;
        ADD_FAILURE() << "no variable " << name;
        return none;
    }
    int indexOf(const char *name) { return var(name).varid; }
    RNcDimension &dim(const char *name)
    {
        for (RNcDimension *d : qAsConst(m_dimensions))
            if (std::strcmp(d->name, name) == 0)
                return *d;
        static RNcDimension none;
        ADD_FAILURE() << "no dimension " << name;
        return none;
    }
    void setStationDims(const QList<int> &dims) { m_stationDims = dims; }
    void setCurrentStation(int s) { m_currentStation = s; }
    void setCoordinateVariables(int lon, int lat, int time)
    {
        m_lonVar = lon;
        m_latVar = lat;
        m_timeVar = time;
    }
    QList<RNcDimension *> &dimensionRecords() { return m_dimensions; }
    QList<RNcVariable *> &variableRecords() { return m_variables; }
};

// Values the netCDF4 module of Debian's python reads (masking and unpacking
// as CF says), masked ones as -1e10: the expression indexes the variable v.
inline QVector<double> pythonValues(const QString &file, const QString &variable, const QString &index)
{
    const QString script = QStringLiteral(
        "import sys, netCDF4, numpy\n"
        "v = netCDF4.Dataset(sys.argv[1]).variables[sys.argv[2]]\n"
        "a = numpy.ma.filled(numpy.ma.asarray(v[%1]).astype('f8').ravel(), -1e10)\n"
        "print(' '.join(repr(float(x)) for x in a))\n").arg(index);
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, file, variable});
    p.waitForFinished(60000);
    QVector<double> out;
    const QStringList words = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &w : words)
        out << w.toDouble();
    return out;
}

// The importer's host with a progress tracker that counts the levels of
// the remote-retrieval task.
class ProgressHost : public ImportTestHost
{
public:
    ProgressHost()
        : tracker([this](double, int task, int, bool) {
              if (task == 29)
                  ++remoteReports;
              return false;
          })
    {
    }
    RProgress *progress() const override { return const_cast<RProgress *>(&tracker); }

    RProgress tracker;
    int remoteReports = 0;
};

#endif

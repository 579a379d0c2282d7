#ifndef NCROAD_H
#define NCROAD_H

// The whole road of a netCDF file opened as a collection, as the end-to-end
// tests take it: the collection reader opens the file, the netCDF set-up
// binds it to the automatic layout, and stations are read through the
// collection's own station object. The reference values come from Python's
// netCDF4 library (tests/data/netcdf/nccoll_values.py), a reader of its own.

#include "ncfixture.h"

#include "huxstation.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "rcollection.h"
#include "rcollectionfilereader.h"
#include "rmessagelog.h"
#include "rnetcdffilereader.h"

#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <memory>

namespace ncroad {

// One variable as netCDF4 shows it: numbers (NaN where masked) or texts.
struct RefVariable
{
    QVector<double> values;
    QStringList texts;
};

// Every variable of the file by name ("group/name" inside groups); empty
// when the script failed.
inline QMap<QString, RefVariable> referenceValues(const QString &file)
{
    QMap<QString, RefVariable> out;
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {ncfixture::cdlPath(QStringLiteral("nccoll_values.py")), file});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return out;
    const QByteArray bytes = p.readAllStandardOutput();
    const QStringList lines = QString::fromUtf8(bytes.constData(), bytes.size()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const int tab = line.indexOf(QLatin1Char('\t'));
        if (tab < 0)
            continue;
        RefVariable v;
        const QStringList fields = line.mid(tab + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool numeric = true;
        for (const QString &f : fields) {
            bool ok = f == QLatin1String("_");
            const double d = ok ? std::nan("") : QLocale::c().toDouble(f, &ok);
            numeric = numeric && ok;
            v.values << d;
            v.texts << QString(f).replace(QStringLiteral("\\x20"), QStringLiteral(" "));
        }
        if (!numeric)
            v.values.clear();
        out.insert(line.left(tab), v);
    }
    return out;
}

// A netCDF file opened through the collection reader; the source stays open
// while the object lives.
struct NcCollection
{
    explicit NcCollection(const QString &path) : reader(nullptr, path, QString())
    {
        RMessageLog log;
        analysed = reader.readHeader(&log, true, true, true, nullptr);
        open = analysed && reader.startReading();
    }
    ~NcCollection()
    {
        RMessageLog log;
        reader.close(&log);
    }
    RCollection *collection() const { return reader.sourceCollection.get(); }
    // The netCDF variable behind a data variable; empty when none.
    QString ncName(int dataIndex) const
    {
        auto *nc = dynamic_cast<RNetCdfFileReader *>(collection()->netCdfReader());
        const int k = nc ? nc->mappedVariable(dataIndex) : -1;
        const RNcVariable *v = nc ? nc->variable(k) : nullptr;
        return v ? QString::fromUtf8(v->name) : QString();
    }

    RCollectionFileReader reader;
    bool analysed = false;
    bool open = false;
};

// The values of one variable over every station, in station order.
struct StationValues
{
    QVector<double> lon, lat;
    QVector<QVector<double>> values; // -1e10 missing
};

inline StationValues readStations(RCollection *c, HUXVariable *var, int maxStations = 100000)
{
    StationValues out;
    HUXStation s(c, 1000);
    const int count = std::min(c->stationCount(), maxStations);
    for (int i = 0; i < count; ++i) {
        if (s.readData(i) != HUX::NoErr)
            break;
        out.lon << s.longitude();
        out.lat << s.latitude();
        QVector<double> v;
        const double *p = var ? s.varValues(var, false) : nullptr;
        for (int k = 0; p && k < s.sampleCount(); ++k)
            v << p[k];
        out.values << v;
    }
    return out;
}

inline bool close(double a, double b)
{
    return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(b));
}

// The present values of all stations, sorted, against the reference's
// present values (repeated as often as the collection repeats them, for a
// coordinate that every station shares); an empty text when they agree.
inline QString compareValueSets(const StationValues &got, const RefVariable &ref)
{
    QVector<double> a;
    for (const QVector<double> &st : got.values)
        for (double v : st)
            if (v != HUX::MissingValue)
                a << v;
    QVector<double> b;
    for (double v : ref.values)
        if (!std::isnan(v))
            b << v;
    if (b.isEmpty())
        return a.isEmpty() ? QString() : QStringLiteral("values where the reference has none");
    if (a.size() % b.size() != 0 || a.isEmpty())
        return QStringLiteral("%1 present values, the reference has %2").arg(a.size()).arg(b.size());
    const QVector<double> once = b;
    for (int r = 1; r < a.size() / once.size(); ++r)
        b += once;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    for (int i = 0; i < a.size(); ++i)
        if (!close(a[i], b[i]))
            return QStringLiteral("value %1 where the reference has %2").arg(a[i], 0, 'g', 17).arg(b[i], 0, 'g', 17);
    return QString();
}

inline double lon360(double lon)
{
    return lon < 0 ? lon + 360.0 : lon;
}

} // namespace ncroad

#endif

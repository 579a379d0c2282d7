#ifndef WHPFIXTURE_H
#define WHPFIXTURE_H

// A CF6 collection for the WHP exchange and station history exports: depth,
// temperature (SeaDataNet flags) with a "," in its label, salinity with
// error values in every other station, oxygen in ml/l (missing in station
// 3), an integer count and a text note; cruise and station texts with a ","
// and a line end; samples whose only value is the note; station histories
// and a comment document "c<i>.txt" linked from every station.
// The record of what was stored lets the tests build what an export must
// hold without the writers' code. Positions and depths are exact in the
// stored floats and none of the written numbers ends in a rounding tie.

#include "fixturecollection.h"
#include "huxcollection.h"
#include "huxqualityflagset.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "metavartemplates.h"
#include "missingvalues.h"
#include "pcollection.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <csignal>
#include <sys/resource.h>

namespace whpfixture {

typedef HUXVariable V;

enum { Depth = 0, Temperature = 1, Salinity = 2, Oxygen = 3, Count = 4, Note = 5 };

struct Station
{
    QString cruise, label;
    double lat = 0, lon = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    double botDepth = HUX::MissingValue;
    int n = 0;
    QVector<double> depth, temp, sal, oxy, count;
    QStringList notes;
    QVector<quint8> tempFlags;
    QVector<double> salErrors; // empty: none stored
    QStringList history;
    int accession = -1;
};

const char SdnCodes[] = {'1', '2', '3', '4', '8'};

inline bool hasOxygen(int i)
{
    return i != 3;
}

// The value as the FLOAT column stores it.
inline double stored(double v)
{
    return HUX::isMissing(v) ? v : static_cast<double>(static_cast<float>(v));
}

inline Station makeStation(int i)
{
    Station s;
    s.cruise = i == 1 ? QStringLiteral("CR,1") : QStringLiteral("CR%1").arg(i);
    s.label = i == 2 ? QStringLiteral("S2\nB") : QStringLiteral("S%1").arg(i);
    s.lat = -60.0 + 7.25 * i + 0.125;
    s.lon = 10.0 + 37.5 * i + 0.0625; // above 180 from station 5 on
    s.year = 2010 + i;
    s.month = 1 + i % 12;
    s.day = 1 + i % 28;
    s.hour = (5 * i) % 24;
    s.minute = (7 * i) % 60;
    s.botDepth = i % 3 == 2 ? HUX::MissingValue : 2000.0 + 10.5 * i;
    s.n = 2 + i % 3;
    for (int k = 0; k < s.n; ++k) {
        s.depth << 5.5 + 250.25 * k + i;
        s.temp << (i % 4 == 0 && k == 1 ? HUX::MissingValue : 4.0 + 0.0625 * k + i / 100.0);
        s.sal << 34.5 + k / 1000.0 + i * 1.0e-4;
        s.oxy << (hasOxygen(i) ? 5.0 + 0.25 * k + i * 0.01 : HUX::MissingValue);
        s.count << 10.0 * i + k;
        s.notes << QStringLiteral("n%1-%2").arg(i).arg(k);
        s.tempFlags << static_cast<quint8>(SdnCodes[(i + k) % 5]);
    }
    // A sample whose only value is the text: it gives no row.
    if (i % 4 == 1)
        s.depth[1] = s.temp[1] = s.sal[1] = s.oxy[1] = s.count[1] = HUX::MissingValue;
    if (i % 2 == 0) {
        for (int k = 0; k < s.n; ++k)
            s.salErrors << 0.002 + 0.0005 * k + i * 1.0e-5;
    }
    if (i == 0)
        s.history << QStringLiteral("IMPORT a.csv") << QStringLiteral("EDITFLAGS t")
                  << QStringLiteral("IMPORT b.csv\nsecond\tline");
    if (i == 1)
        s.history << QStringLiteral("import lower case");
    if (i == 2)
        s.history << QStringLiteral("IMPORT c.csv");
    return s;
}

inline HUXVariable *data(const QString &label, const QString &units, int digits, int qf,
                         int valueType, int length)
{
    return opstest::dataVariable(label, units, digits, qf, valueType, length);
}

// Creates the CF6 collection at path (".hux") with count stations and
// closes it; without botDepth it has no bottom depth meta variable.
inline bool makeCollection(const QString &path, int count, bool botDepth, QVector<Station> *out)
{
    QList<HUXVariable *> meta = createMandatoryMetaVariablesFor(PCollection::CF6Format);
    meta << new V(QStringLiteral("Comments"), QString(), 0, HUXQualityFlagSet::HUX,
                  V::METACOMMENTSLINK, V::INDEXED_TEXT, 4);
    if (botDepth)
        meta << new V(QStringLiteral("Bot. Depth"), QStringLiteral("m"), 1, HUXQualityFlagSet::HUX,
                      V::METABOTDEPTH, V::FLOAT, 4);
    QList<HUXVariable *> vars;
    vars << data(QStringLiteral("Depth"), QStringLiteral("m"), 1, HUXQualityFlagSet::HUX, V::FLOAT, 4)
         << data(QStringLiteral("Temperature, in situ"), QStringLiteral("degC"), 3,
                 HUXQualityFlagSet::SEADATANET, V::FLOAT, 4)
         << data(QStringLiteral("Salinity"), QStringLiteral("PSS-78"), 4, HUXQualityFlagSet::HUX,
                 V::DOUBLE, 8)
         << data(QStringLiteral("Oxygen"), QStringLiteral("ml/l"), 2, HUXQualityFlagSet::HUX,
                 V::FLOAT, 4)
         << data(QStringLiteral("Count"), QString(), 0, HUXQualityFlagSet::HUX, V::INTEGER, 4)
         << data(QStringLiteral("Note"), QString(), 0, HUXQualityFlagSet::HUX, V::TEXT, 21);
    HUXCollection c(path, QString());
    if (!opstest::createAndOpen(c, meta, vars, Depth))
        return false;
    for (int i = 0; i < count; ++i) {
        Station st = makeStation(i);
        HUXStation s(&c, 100);
        s.resetMetaData();
        s.setTextValue(c.metaVariableByType(V::METACRUISE), 0, st.cruise, '1');
        s.setTextValue(c.metaVariableByType(V::METASTATION), 0, st.label, '1');
        s.setTextValue(c.metaVariableByType(V::METATYPE), 0, QStringLiteral("B"), '1');
        s.setTextValue(c.metaVariableByType(V::METACOMMENTSLINK), 0,
                       QStringLiteral("c%1.txt").arg(i), '1');
        s.setMetaValueByType(V::METALONGITUDE, st.lon, '1');
        s.setMetaValueByType(V::METALATITUDE, st.lat, '1');
        s.setMetaValueByType(V::METAYEAR, st.year, '1');
        s.setMetaValueByType(V::METAMONTH, st.month, '1');
        s.setMetaValueByType(V::METADAY, st.day, '1');
        s.setMetaValueByType(V::METAHOUR, st.hour, '1');
        s.setMetaValueByType(V::METAMINUTE, st.minute, '1');
        s.setMetaValueByType(V::METASECOND, 0, '1');
        if (botDepth)
            s.setMetaValueByType(V::METABOTDEPTH, st.botDepth, '1');
        const QVector<quint8> ones(st.n, '1');
        if (s.setValues(c.variable(Depth), st.n, st.depth.constData(), ones.constData()) != HUX::NoErr
            || s.setValues(c.variable(Temperature), st.n, st.temp.constData(),
                           st.tempFlags.constData()) != HUX::NoErr
            || s.setValues(c.variable(Salinity), st.n, st.sal.constData(), ones.constData())
                   != HUX::NoErr
            || (hasOxygen(i)
                && s.setValues(c.variable(Oxygen), st.n, st.oxy.constData(), ones.constData())
                       != HUX::NoErr)
            || s.setValues(c.variable(Count), st.n, st.count.constData(), ones.constData())
                   != HUX::NoErr
            || s.setTextValues(c.variable(Note), st.n, st.notes, ones.constData()) != HUX::NoErr)
            return false;
        if (!st.salErrors.isEmpty()
            && s.setErrorValues(c.variable(Salinity), st.n, st.salErrors.constData()) != HUX::NoErr)
            return false;
        if (s.write(-1, false, false) != HUX::NoErr)
            return false;
        c.backEnd()->writeStationCount(-1);
        st.accession = s.accessionNumber();
        for (const QString &h : st.history) {
            if (c.addHistoryEntry(st.accession, h) < 0)
                return false;
        }
        out->append(st);
    }
    c.close();
    return true;
}

// While it lives, writes that would make a file larger than the limit fail
// (EFBIG) instead of raising SIGXFSZ: a disk that fills up under an export.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limited = m_old;
        limited.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }
    bool active() const { return m_active; }

private:
    rlimit m_old{};
    void (*m_handler)(int) = nullptr;
    bool m_active = false;
};

} // namespace whpfixture

#endif

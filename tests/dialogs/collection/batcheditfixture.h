#ifndef BATCHEDITFIXTURE_H
#define BATCHEDITFIXTURE_H

// A small collection for the duplicate and outlier dialogs: five stations
// of three cruises (A, B, C) with the mandatory meta variables and the
// bottom depth, and depth (range 0-6000), temperature (range -2-40) and
// salinity (the value ranges live in the open collection's variables, see
// setRanges). Stations 1 (A) and 2 (B) share position and time, and so do 4
// and 5 (both C): without further checks two groups of duplicates, with
// the cruise checked only the second. Station 3 has one temperature of 99
// at 30 m, outside the temperature range. Made through the collection
// model, so the CF5 twin (format 101) holds the same values.

#include "binarycollections.h"

#include <QVector>

namespace batchtest {

using V = HUXVariable;

inline QString hintOf(int format)
{
    return format == 101 ? QString::fromLatin1(HUXCollection::CF5Hint) : QString();
}

struct Placed
{
    const char *cruise;
    double lon;
    double lat;
    int day;
};

// The temperature of sample k at station i.
inline double temperatureOf(int station, int k)
{
    return station == 2 && k == 2 ? 99.0 : 5.0 + k;
}

inline bool makeBatchCollection(const QString &path, int format)
{
    QList<HUXVariable *> meta = binarytest::mandatoryMeta(format);
    meta << new V(QStringLiteral("Bot. Depth"), QStringLiteral("m"), 4, 0, V::METABOTDEPTH, V::FLOAT, 4);
    HUXVariable *depth = binarytest::dataVariable(QStringLiteral("Depth"), V::FLOAT, 4, QStringLiteral("m"));
    HUXVariable *temp = binarytest::dataVariable(QStringLiteral("Temperature"), V::FLOAT, 4,
                                                 QStringLiteral("degC"));
    QList<HUXVariable *> data = {depth, temp,
                                 binarytest::dataVariable(QStringLiteral("Salinity"), V::FLOAT, 4)};
    std::unique_ptr<HUXCollection> c =
        binarytest::createCollection(path, hintOf(format), meta, data, 0);
    if (!c)
        return false;
    const Placed placed[] = {{"A", 10.0, 20.0, 1}, {"B", 10.0, 20.0, 1}, {"A", 30.0, -5.0, 3},
                             {"C", 50.0, 0.0, 5},  {"C", 50.0, 0.0, 5}};
    for (int i = 0; i < 5; ++i) {
        HUXStation s(c.get(), 100);
        binarytest::fillProfile(s, *c, QStringLiteral("S%1").arg(i + 1), 0);
        binarytest::setMetaText(s, *c, V::METACRUISE, QLatin1String(placed[i].cruise));
        binarytest::setMeta(s, V::METALONGITUDE, placed[i].lon);
        binarytest::setMeta(s, V::METALATITUDE, placed[i].lat);
        binarytest::setMeta(s, V::METAYEAR, 2021);
        binarytest::setMeta(s, V::METAMONTH, 6);
        binarytest::setMeta(s, V::METADAY, placed[i].day);
        binarytest::setMeta(s, V::METAHOUR, 12);
        binarytest::setMeta(s, V::METAMINUTE, 0);
        binarytest::setMeta(s, V::METABOTDEPTH, 1000.0 + i);
        const int n = 5;
        QVector<double> z(n), t(n), sal(n);
        for (int k = 0; k < n; ++k) {
            z[k] = 10.0 * (k + 1);
            t[k] = temperatureOf(i, k);
            sal[k] = 35.0 + k / 10.0;
        }
        QVector<quint8> flags(n, '1');
        s.setValues(c->variable(0), n, z.constData(), flags.constData());
        s.setValues(c->variable(1), n, t.constData(), flags.constData());
        s.setValues(c->variable(2), n, sal.constData(), flags.constData());
        if (s.write(-1, false, true) != HUX::NoErr)
            return false;
    }
    c->backEnd()->writeStationCount(-1);
    return true;
}

// The value ranges of depth and temperature in the open collection.
inline void setRanges(HUXCollection &c)
{
    c.variable(0)->setRange(0.0, 6000.0);
    c.variable(1)->setRange(-2.0, 40.0);
}

} // namespace batchtest

#endif

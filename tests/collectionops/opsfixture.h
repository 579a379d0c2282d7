#ifndef OPSFIXTURE_H
#define OPSFIXTURE_H

// Collections on disk for the tests of the application's collection
// classes: made and filled through the storage front end, closed, and then
// opened by the class under test, so that every test reads what the storage
// really holds.

#include "../collection/support/binarycollections.h"

#include "huxcollection.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "pgencollection.h"

#include <QString>
#include <gtest/gtest.h>
#include <QStringList>

namespace opstest {

using binarytest::V;

// The hint of each storage format for a new collection.
inline QString hintOf(int format)
{
    switch (format) {
    case 100:
        return QString::fromLatin1(HUXCollection::GenericHint);
    case 101:
        return QString::fromLatin1(HUXCollection::CF5Hint);
    default:
        return QString();
    }
}

inline QString pathOf(const QString &folder, int format, const QString &name = QStringLiteral("Ops"))
{
    return folder + QLatin1Char('/') + name + (format == 100 ? QStringLiteral(".var") : QStringLiteral(".hux"));
}

// Station i of cruise "CR<i / perCruise>" at longitude -170 + i % 300 holds
// n(i) = 3 + i % 5 samples: depth 10 k, temperature i + k, salinity
// 35 + k / 100, oxygen 200 + k only in every third station, and no
// nitrate at all.
inline int samplesOf(int i)
{
    return 3 + i % 5;
}

inline bool hasOxygen(int i)
{
    return i % 3 == 0;
}

// Sample totals of stations first..last - 1, of all and of oxygen.
inline int samplesIn(int first, int last, bool oxygenOnly = false)
{
    int n = 0;
    for (int i = first; i < last; ++i)
        n += oxygenOnly && !hasOxygen(i) ? 0 : samplesOf(i);
    return n;
}

// Makes a collection of the format with depth, temperature, salinity,
// oxygen and nitrate and fills it with the stations; false on failure.
inline bool makeCollection(const QString &path, int format, int stations, int perCruise = 10)
{
    QList<HUXVariable *> meta;
    if (format != 100)
        meta = binarytest::mandatoryMeta(format);
    else
        meta = PGenCollection::newMetaVariables();
    QList<HUXVariable *> data = {
        binarytest::dataVariable(QStringLiteral("Depth"), V::FLOAT, 4, QStringLiteral("m")),
        binarytest::dataVariable(QStringLiteral("Temperature"), V::FLOAT, 4, QStringLiteral("degC")),
        binarytest::dataVariable(QStringLiteral("Salinity"), format == 100 ? V::FLOAT : V::DOUBLE,
                                 format == 100 ? 4 : 8),
        binarytest::dataVariable(QStringLiteral("Oxygen"), V::FLOAT, 4, QStringLiteral("umol/kg")),
        binarytest::dataVariable(QStringLiteral("Nitrate"), V::FLOAT, 4, QStringLiteral("umol/kg"))};
    std::unique_ptr<HUXCollection> c =
        binarytest::createCollection(path, hintOf(format), meta, data, 0);
    if (!c)
        return false;
    for (int i = 0; i < stations; ++i) {
        HUXStation s(c.get(), 100);
        const int n = samplesOf(i);
        binarytest::fillProfile(s, *c, QStringLiteral("S%1").arg(i), n, i);
        binarytest::setMetaText(s, *c, V::METACRUISE, QStringLiteral("CR%1").arg(i / perCruise));
        binarytest::setMeta(s, V::METALONGITUDE, -170.0 + i % 300);
        if (hasOxygen(i)) {
            QVector<double> ox(n);
            QVector<quint8> flags(n, '1');
            for (int k = 0; k < n; ++k)
                ox[k] = 200.0 + k;
            s.setValues(c->variable(3), n, ox.constData(), flags.constData());
        }
        const HUX::Status written = s.write(-1, false, true);
        if (written != HUX::NoErr) {
            ADD_FAILURE() << "station " << i << ": status " << written << ": "
                          << qPrintable(HUX::lastErrorText());
            return false;
        }
    }
    c->backEnd()->writeStationCount(-1);
    return true;
}

} // namespace opstest

#endif

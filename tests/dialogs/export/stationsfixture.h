#ifndef STATIONSFIXTURE_H
#define STATIONSFIXTURE_H

// Thirty CF6 stations for the dialog tests, made through the storage front
// end and opened as the application's collection.
//
// Station i (0..29): cruise "North" for i < 15, "South" after; label
// "S<i + 1>"; type "*" for station 7, "B" for the others; longitude
// -150 + 10 i and latitude -60 + 4 i, except that station 11 stands on
// station 10's position; year 2000 + i % 10, month 1 + i % 12, day 1 + i;
// accession numbers i + 1, with a gap of 100 from station 20 on; 3 + i % 5
// samples of depth, temperature and salinity. The last station is dated
// 31 December 2009, so that the dates span 2000 to 2009 (3652 days).

#include "binarycollections.h"

#include "huxerror.h"
#include "rcollection.h"

#include <QString>
#include <gtest/gtest.h>

#include <memory>

namespace stationstest {

using binarytest::V;

constexpr int StationCount = 30;
constexpr int StarStation = 7;
constexpr int StackedStation = 11;  // on station 10's position

inline int samplesOf(int i)
{
    return 3 + i % 5;
}
inline double longitudeOf(int i)
{
    return -150.0 + 10.0 * (i == StackedStation ? i - 1 : i);
}
inline double latitudeOf(int i)
{
    return -60.0 + 4.0 * (i == StackedStation ? i - 1 : i);
}
inline QString cruiseOf(int i)
{
    return i < 15 ? QStringLiteral("North") : QStringLiteral("South");
}
inline QString labelOf(int i)
{
    return QStringLiteral("S%1").arg(i + 1);
}
inline QString typeOf(int i)
{
    return i == StarStation ? QStringLiteral("*") : QStringLiteral("B");
}
inline int accessionOf(int i)
{
    return i < 20 ? i + 1 : i + 101;
}

inline std::unique_ptr<RCollection> makeStationsCollection(const QString &path)
{
    {
        std::unique_ptr<HUXCollection> c = binarytest::createCollection(
            path, QString(), binarytest::mandatoryMeta(102), binarytest::profileVariables(), 0);
        if (!c) {
            ADD_FAILURE() << "collection not created: " << qPrintable(HUX::lastErrorText());
            return nullptr;
        }
        for (int i = 0; i < StationCount; ++i) {
            HUXStation s(c.get(), 100);
            binarytest::fillProfile(s, *c, labelOf(i), samplesOf(i), i);
            binarytest::setMetaText(s, *c, V::METACRUISE, cruiseOf(i));
            binarytest::setMetaText(s, *c, V::METATYPE, typeOf(i));
            binarytest::setMeta(s, V::METALONGITUDE, longitudeOf(i));
            binarytest::setMeta(s, V::METALATITUDE, latitudeOf(i));
            binarytest::setMeta(s, V::METAYEAR, 2000 + i % 10);
            const bool last = i == StationCount - 1;
            binarytest::setMeta(s, V::METAMONTH, last ? 12 : 1 + i % 12);
            binarytest::setMeta(s, V::METADAY, last ? 31 : 1 + i);
            binarytest::setMeta(s, V::METAACCESSIONNUMBER, accessionOf(i));
            // Validation would turn a type other than B and C into one of
            // them.
            if (s.write(-1, false, i != StarStation) != HUX::NoErr) {
                ADD_FAILURE() << "station " << i << ": " << qPrintable(HUX::lastErrorText());
                return nullptr;
            }
        }
        c->backEnd()->writeStationCount(-1);
    }
    std::unique_ptr<RCollection> c(new RCollection(path, QString()));
    if (c->open(3, QString()) != HUX::NoErr) {
        ADD_FAILURE() << "collection not opened: " << qPrintable(HUX::lastErrorText());
        return nullptr;
    }
    return c;
}

} // namespace stationstest

#endif

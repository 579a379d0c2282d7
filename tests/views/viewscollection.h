#ifndef VIEWSCOLLECTION_H
#define VIEWSCOLLECTION_H

// A small CF6 collection on disk for the view tests, made through the
// storage front end and opened as the application's collection.
//
// Station i: cruise "CR<i / 3>", station label "S<i>", type "B" for even i
// and "C" for odd i, longitude -170 + 10 i, latitude -40 + 5 i, and
// 3 + i % 5 samples of depth and temperature.

#include "binarycollections.h"

#include "huxerror.h"
#include "rcollection.h"

#include <QString>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace viewstest {

using binarytest::V;

inline int samplesOf(int i)
{
    return 3 + i % 5;
}

inline double longitudeOf(int i)
{
    return -170.0 + 10.0 * i;
}

inline double latitudeOf(int i)
{
    return -40.0 + 5.0 * i;
}

// A collection of the given number of stations, each filled by fill (its
// samples and meta values) and written through the storage front end, then
// opened as the application opens a collection.
inline std::unique_ptr<RCollection>
makeCollectionOf(const QString &path, int stations,
                 const std::function<void(HUXStation &, HUXCollection &, int)> &fill)
{
    {
        std::unique_ptr<HUXCollection> c = binarytest::createCollection(
            path, QString(), binarytest::mandatoryMeta(102), binarytest::profileVariables(), 0);
        if (!c) {
            ADD_FAILURE() << "collection not created: " << qPrintable(HUX::lastErrorText());
            return nullptr;
        }
        for (int i = 0; i < stations; ++i) {
            HUXStation s(c.get(), 100);
            fill(s, *c, i);
            if (s.write(-1, false, true) != HUX::NoErr) {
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

inline std::unique_ptr<RCollection> makeViewsCollection(const QString &path, int stations)
{
    return makeCollectionOf(path, stations, [](HUXStation &s, HUXCollection &c, int i) {
        binarytest::fillProfile(s, c, QStringLiteral("S%1").arg(i), samplesOf(i), i);
        binarytest::setMetaText(s, c, V::METACRUISE, QStringLiteral("CR%1").arg(i / 3));
        binarytest::setMetaText(s, c, V::METATYPE, i % 2 == 0 ? QStringLiteral("B") : QStringLiteral("C"));
        binarytest::setMeta(s, V::METALONGITUDE, longitudeOf(i));
        binarytest::setMeta(s, V::METALATITUDE, latitudeOf(i));
    });
}

} // namespace viewstest

#endif

#ifndef BENCHCOLLECTION_H
#define BENCHCOLLECTION_H

// A CF6 collection of stations with one sample of one variable, written into
// folder and opened read-only with its inventory: the station positions,
// times and cruises that maps and station filters work from.

#include "benchstations.h"
#include "huxerror.h"
#include "pcollection.h"
#include "rcollection.h"

#include <QString>

#include <memory>

namespace bench {

inline std::unique_ptr<RCollection> positionCollection(const QString &folder, int stations,
                                                       QString *error)
{
    Shape shape;
    shape.stations = stations;
    shape.samples = 1;
    shape.variables = 1;
    const WriteResult w = writeStations(CF6, folder, shape, false);
    if (!w.ok) {
        *error = w.error;
        return nullptr;
    }
    auto collection = std::make_unique<RCollection>(collectionPath(CF6, folder), QString());
    if (collection->open(PCollection::ReadOnly, QString()) == HUX::CollOpenErr) {
        *error = QStringLiteral("cannot open the collection");
        return nullptr;
    }
    collection->updateInventory(false, false);
    if (!collection->inventory() || collection->stationCount() != stations) {
        *error = QStringLiteral("no inventory");
        return nullptr;
    }
    return collection;
}

} // namespace bench

#endif

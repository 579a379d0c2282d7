#ifndef BENCHCOLLECTION_H
#define BENCHCOLLECTION_H

// CF6 collections written into a folder and opened read-only for the cases
// that work on a whole collection: writtenCollection() of any shape, and
// positionCollection() of stations with one sample of one variable, with its
// inventory (the station positions, times and cruises that maps and station
// filters work from).

#include "benchstations.h"
#include "huxerror.h"
#include "pcollection.h"
#include "rcollection.h"

#include <QString>

#include <memory>

namespace bench {

inline std::unique_ptr<RCollection> writtenCollection(const QString &folder, const Shape &shape,
                                                      QString *error)
{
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
    return collection;
}

inline std::unique_ptr<RCollection> positionCollection(const QString &folder, int stations,
                                                       QString *error)
{
    Shape shape;
    shape.stations = stations;
    shape.samples = 1;
    shape.variables = 1;
    std::unique_ptr<RCollection> collection = writtenCollection(folder, shape, error);
    if (!collection)
        return nullptr;
    collection->updateInventory(false, false);
    if (!collection->inventory() || collection->stationCount() != stations) {
        *error = QStringLiteral("no inventory");
        return nullptr;
    }
    return collection;
}

} // namespace bench

#endif

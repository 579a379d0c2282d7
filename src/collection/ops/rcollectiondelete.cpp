/*
 * Leaves the collection and its stations untouched whatever the arguments: deleting reports 0
 * stations and copying answers HUX::NotImplemented.
 */
#include "rcollection.h"

#include "huxvariable.h"

int RCollection::deleteStations(const int *, int, bool, bool, const QString &)
{
    return 0;
}

HUX::Status RCollection::copyToNewCollection(const QString &, const QList<HUXVariable *> &,
                                             const QList<HUXVariable *> &, int, const int *, int,
                                             bool, bool, bool, const QString &, bool)
{
    return HUX::NotImplemented;
}

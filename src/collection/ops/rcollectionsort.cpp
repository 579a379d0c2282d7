/*
 * Leaves the collection as it is: sorting answers HUX::CollNotSorted, migration false, and the
 * meta variable lists are empty, while recoverReplacement returns true.
 */
#include "rcollection.h"

#include "huxvariable.h"

HUX::Status RCollection::sortAndCondense(const RetryPrompt &)
{
    return HUX::CollNotSorted;
}

bool RCollection::migrateToCF6(const QString &)
{
    return false;
}

QList<HUXVariable *> RCollection::exportMetaVariables(bool) const
{
    return {};
}

QList<HUXVariable *> RCollection::defaultMetaVariables()
{
    return {};
}

bool RCollection::recoverReplacement(const QString &)
{
    return true;
}

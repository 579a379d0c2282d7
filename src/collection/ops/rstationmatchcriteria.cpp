/*
 * Answers station queries with fixed results: findStations() empties the caller's list, which must
 * exist, and returns 0, matches() returns -1, and settings() leaves its outputs unwritten.
 */
#include "rstationmatchcriteria.h"

RStationMatchCriteria::RStationMatchCriteria() = default;

void RStationMatchCriteria::settings(bool *, bool *, bool *, bool *, bool *, bool *, double *,
                                     bool *, double *, bool *, double *) const
{
}

int RStationMatchCriteria::findStations(RCollection *, QList<int> *indices, const QString &,
                                        const QString &, const QString &, double, double, double)
{
    indices->clear();
    return 0;
}

int RStationMatchCriteria::matches(HUXStation *) const
{
    return -1;
}

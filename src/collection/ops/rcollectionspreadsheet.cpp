/*
 * Returns a count of 0 from both spreadsheet writers, the one for sample data and the one for
 * station lists, without opening the path or reading filter, ids or options.
 */
#include "rcollection.h"

int RCollection::exportSpreadsheet(const QString &, const char *, const QString &, int,
                                   HUXSampleFilter *, bool, int, bool, bool, bool, bool, bool,
                                   bool, const QList<int> &, const QList<int> &, const int *,
                                   int, const QString &, const QString &)
{
    return 0;
}

int RCollection::exportSpreadsheetStationList(const QString &, const char *, const QString &,
                                              int, bool, bool, const QList<int> &, const int *,
                                              int, const QString &)
{
    return 0;
}

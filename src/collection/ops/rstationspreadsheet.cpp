/*
 * Supplies a station's metadata header and row text, both null strings whatever the arguments.
 */
#include "rstation.h"

QString RStation::spreadsheetMetaHeader(bool, bool, const char *, const QList<int> *) const
{
    return QString();
}

QString RStation::spreadsheetMetaText(int, bool, int, bool, bool, const char *,
                                      const QList<int> *) const
{
    return QString();
}

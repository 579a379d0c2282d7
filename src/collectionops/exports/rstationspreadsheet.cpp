/*
 * Lets a station produce its metadata column labels and cells by handing its own collection to the
 * shared spreadsheet functions. Header and row text line up when both calls get the same date,
 * flag, separator and extra-variable arguments.
 */
#include "rstation.h"

#include "rcollection.h"
#include "spreadsheetformat.h"

QString RStation::spreadsheetMetaHeader(bool isoDates, bool withFlags, const char *separator,
                                        const QList<int> *extraMetaIds) const
{
    return spreadsheet::metaHeader(m_collection, isoDates, withFlags, spreadsheet::separatorText(separator),
                                   extraMetaIds);
}

QString RStation::spreadsheetMetaText(int longitudeMode, bool isoDates, int dateFormat,
                                      bool withFlags, bool full, const char *separator,
                                      const QList<int> *extraMetaIds) const
{
    return spreadsheet::metaText(*this, m_collection, longitudeMode, isoDates, dateFormat,
                                 withFlags, full, spreadsheet::separatorText(separator), extraMetaIds);
}

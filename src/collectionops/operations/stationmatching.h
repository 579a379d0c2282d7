#ifndef STATIONMATCHING_H
#define STATIONMATCHING_H

#include <QString>
#include <QtGlobal>

class HUXCollection;
class HUXImportStation;

// Helpers that the station finder and the match criteria share.

// The index of the collection's first meta variable of the kind; -1 when
// it has none.
int metaIndexOfKind(const HUXCollection *collection, int varType);

// The keys of an imported station beyond its header texts: its time
// (absolute day plus day fraction, -1e10 without a complete date; the day
// fraction only when hour and minute are given) and its EDMO code and
// LOCAL_CDI_ID hash, with whether the collection has those meta variables.
struct MatchKeys
{
    double time = -1e10;
    bool hasEdmo = false;
    int edmo = 0;
    bool hasCdi = false;
    quint64 cdiHash = 0;
};
MatchKeys importStationKeys(HUXImportStation &station, const HUXCollection *collection);

// The text as the collection stores it in its first meta variable of the
// kind: a fixed-width text field keeps the bytes that fit, so that a long
// imported label is compared in the form its stored copy has.
QString storedMetaText(const HUXCollection *collection, int varType, const QString &text);

// A longitude in degrees as the inventory keeps it: 0..360 in units of
// 1e-7 degree.
double longitudeKey(double longitude);

// The distance of two longitudes on the circle, both in the same units
// with turn units to a full circle (3.6e9 for inventory keys, 360 for
// degrees), so that 359.95 and 0.02 degrees lie 0.07 degrees apart.
double circularLongitudeDistance(double a, double b, double turn = 3.6e9);

#endif

#ifndef STATIONMAPDOUBLE_H
#define STATIONMAPDOUBLE_H

// A station map for the tests of the pick list and the shown stations: the
// settings are fields, the view's reactions are counted.

#include "rstationmap.h"
#include "rstationpointlist.h"

#include <QVector>

#include <utility>

namespace viewstest {

class StationMapDouble : public RStationMap
{
public:
    StationMapDouble() : listed(0, this) {}

    RCollection *collection() const override { return collectionPtr; }
    RWindow *mapWindow() const override { return window; }
    const RStationPointList *listedStations() const override
    {
        return hasList ? &listed : nullptr;
    }
    double stationSymbolSize() const override { return symbolSize; }
    int annotationStyle() const override { return style; }
    double annotationFontSize() const override { return fontSize; }
    bool hasStationWindows() const override { return stationWindows; }
    void markDataWindowsForRedraw(int level, int scope, int varId) override
    {
        marks.append({level, scope, varId});
    }
    void updateDataWindows(int scope) override { updates.append(scope); }

    // Lists the stations at (10 i, 20 i).
    void listStations(const QVector<int> &ids)
    {
        listed.clear();
        for (int i = 0; i < ids.size(); ++i)
            listed.append(10 * i, 20 * i, ids[i]);
    }

    struct Mark
    {
        int level, scope, varId;
    };

    RCollection *collectionPtr = nullptr;
    RWindow *window = nullptr;
    RStationPointList listed;
    bool hasList = true;
    double symbolSize = 0.7;
    int style = 0;
    double fontSize = 10;
    bool stationWindows = true;
    QVector<Mark> marks;
    QVector<int> updates;
};

} // namespace viewstest

#endif

#ifndef RSTATIONMAP_H
#define RSTATIONMAP_H

class RCollection;
class RStationPointList;
class RWindow;

// The station map window as its pick list and its list of shown stations
// see it: the collection, the map as a drawing window, the shown stations,
// the station-mark and label settings, and the view's reactions to a
// changed pick list. The map window implements it; tests bring a double.
class RStationMap
{
public:
    // The variable id that stands for any variable.
    static constexpr int AnyVariable = static_cast<int>(0x80000002u);

    virtual ~RStationMap() = default;

    // The collection whose stations the map shows; none while it has none.
    virtual RCollection *collection() const = 0;
    // The map as a drawing window: its projector is the geographic map,
    // and the picked stations are drawn through its symbols and texts.
    // None while the map has no window.
    virtual RWindow *mapWindow() const = 0;
    // The stations drawn by the last station drawing, in drawing order.
    virtual const RStationPointList *listedStations() const = 0;

    // The size of the station symbols.
    virtual double stationSymbolSize() const = 0;
    // 0 no labels, 1 station labels, 2 cruise and station labels.
    virtual int annotationStyle() const = 0;
    // Points.
    virtual double annotationFontSize() const = 0;

    // Whether the view has a data window of scope STATION.
    virtual bool hasStationWindows() const = 0;
    // The view's markForRedraw(level) on the data windows of the scope
    // (4: any) that use the variable id (0x80000002: any).
    virtual void markDataWindowsForRedraw(int level, int scope, int varId) = 0;
    // The view drops the saved images of its data windows of the scope.
    virtual void updateDataWindows(int scope) = 0;
};

#endif

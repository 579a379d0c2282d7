#ifndef RPICKLIST_H
#define RPICKLIST_H

#include "rtextalignment.h"

#include <QVector>

class QPainter;
class RPostScriptWriter;
class RStationMap;

// The stations picked on the station map, in pick order, each with its own
// marker and line style: the STATION data windows draw the profiles of
// exactly these stations in these styles, and the map marks them with the
// same symbols and optional labels. The lists are parallel and always of the
// same length; a station is picked at most once.
class RPickList
{
public:
    // Style fields, in the order of the lists.
    static constexpr int NoSymbol = -1; // the profile is drawn as a line only
    static constexpr int Hollow = -1;   // fill colour of a hollow symbol

    explicit RPickList(RStationMap *owner = nullptr);

    RStationMap *owner() const { return m_owner; }

    // Picks the station with the next default style; stations whose type
    // code is not "B" get no symbol. false without an owner or when the
    // station is already picked.
    bool add(int stationId, int textAlignment);
    bool addWithStyle(int stationId, int symbolType, int fillColour, int frameWidth,
                      int frameColour, int lineColour, int lineStyle, int textAlignment);
    // position 0..count(); false outside it or when the station is picked.
    bool insertAt(int position, int stationId, int symbolType, int fillColour, int frameWidth,
                  int frameColour, int lineColour, int lineStyle, int textAlignment);
    // Indices outside the list are ignored; null outputs are skipped.
    void setEntry(int index, int symbolType, int fillColour, int frameWidth, int frameColour,
                  int lineColour, int lineStyle, int textAlignment);
    void getEntry(int index, int *symbolType, int *fillColour, int *frameWidth,
                  int *frameColour, int *lineColour, int *lineStyle,
                  RTextAlignment *textAlignment) const;
    bool removeAt(int index);
    // Whether anything was picked.
    bool clear();

    int indexOf(int stationId) const { return m_stationIds.indexOf(stationId); }
    int count() const { return m_stationIds.size(); }
    // -1 outside the list.
    int stationId(int index) const { return m_stationIds.value(index, -1); }
    const QVector<int> &stationIds() const { return m_stationIds; }

    // The entry's position among the map's shown stations; -1 when it is
    // not shown.
    int listedIndex(int index) const;
    int totalSampleCount() const;
    // Removes the entries whose station the map does not show; the number
    // removed. Without an owner, or while the map has no list of shown
    // stations, nothing is removed.
    int purgeUnlisted();
    // A station moved from one collection index to another.
    void renumber(int from, int to);
    void assign(const RPickList &other);

    // The style of the next pick: the least used colour and symbol.
    void defaultStyle(int *symbolType, int *fillColour, int *frameWidth, int *frameColour,
                      int *lineColour, int *lineStyle, RTextAlignment *textAlignment) const;
    // The marker size for the map's station symbol size.
    static double markerSize(double symbolSize);

    // The picked stations' marks and labels on the map, the first pick on
    // top.
    void draw(QPainter *painter, RPostScriptWriter *writer) const;

private:
    void stationWindowsChanged(bool invalidate) const;
    bool readsAsStationTypeB(int stationId) const;
    void drawEntry(QPainter *painter, RPostScriptWriter *writer, int index, double size,
                   bool stationWindows) const;

    RStationMap *m_owner;
    QVector<int> m_stationIds;
    QVector<int> m_symbolTypes;
    QVector<int> m_fillColours;
    QVector<int> m_frameColours;
    QVector<int> m_frameWidths;
    QVector<int> m_lineStyles;
    QVector<int> m_lineColours;
    QVector<RTextAlignment> m_textAlignments;
};

#endif

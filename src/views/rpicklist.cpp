/*
 * Holds the picks as parallel lists in which one index describes one station and its style.
 * Entries come in through insertAt(), which add(), addWithStyle() and assign() all use, and leave
 * through removeAt() or clear(); these keep the lists equally long and then tell the map that its
 * STATION windows need attention. The style of a new pick is worked out from the styles already in
 * the lists. For drawing, draw() checks the map window once and drawEntry() takes each pick from
 * station id through inventory position and projector to a mark and an optional label.
 */
#include "rpicklist.h"

#include "huxstatus.h"
#include "pstation.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rdatawindow.h"
#include "rprojector.h"
#include "rstation.h"
#include "rstationmap.h"
#include "rstationpointlist.h"
#include "rwindow.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Compared with == in drawEntry(), so it must stay exactly the value the inventory gives for a
// missing coordinate.
constexpr double PickListMissing = -1e10;
constexpr int StationScope = RDataWindow::STATION;

// Colours 0..15 in the order new picks take them; colour 15 is never taken.
constexpr int ColourPreference[15] = {4, 1, 3, 6, 8, 0, 12, 2, 9, 14, 5, 13, 10, 11, 7};
constexpr int SymbolTypes = 8;

// Frame widths below this are widened for the large symbol types 5..7.
constexpr int LargeSymbolFrameWidth = 2;

template <typename T>
void put(T *out, const T &value)
{
    if (out)
        *out = value;
}

} // namespace

RPickList::RPickList(RStationMap *owner) : m_owner(owner)
{
    // The lists are still empty here, so clear() makes no call on the owner.
    clear();
}

// Removing and clearing pass true, so the STATION windows are updated before they are marked for
// redraw; inserting passes false and only marks them.
void RPickList::stationWindowsChanged(bool invalidate) const
{
    if (!m_owner)
        return;
    if (invalidate)
        m_owner->updateDataWindows(StationScope);
    m_owner->markDataWindowsForRedraw(0, StationScope, RStationMap::AnyVariable);
}

// Reads the header through the collection's shared working station, so callers must not count on
// that station still holding an earlier header afterwards.
bool RPickList::readsAsStationTypeB(int stationId) const
{
    RCollection *collection = m_owner ? m_owner->collection() : nullptr;
    RStation *station = collection ? collection->workingStation() : nullptr;
    if (!station || station->readHeader(stationId) != HUX::NoErr)
        return true; // an unreadable header keeps the default symbol
    return station->typeCode() == QLatin1String("B");
}

bool RPickList::add(int stationId, int textAlignment)
{
    if (!m_owner || indexOf(stationId) >= 0)
        return false;
    int symbolType, fillColour, frameWidth, frameColour, lineColour, lineStyle;
    RTextAlignment alignment;
    // The alignment is fetched only to complete the call; the entry gets the caller's
    // textAlignment instead.
    defaultStyle(&symbolType, &fillColour, &frameWidth, &frameColour, &lineColour, &lineStyle,
                 &alignment);
    // Only the symbol is dropped. The pick keeps its colours, and since defaultStyle() does not
    // count NoSymbol, the symbol it would have had stays free for the next pick.
    if (!readsAsStationTypeB(stationId))
        symbolType = NoSymbol;
    return insertAt(count(), stationId, symbolType, fillColour, frameWidth, frameColour,
                    lineColour, lineStyle, textAlignment);
}

bool RPickList::addWithStyle(int stationId, int symbolType, int fillColour, int frameWidth,
                             int frameColour, int lineColour, int lineStyle, int textAlignment)
{
    return insertAt(count(), stationId, symbolType, fillColour, frameWidth, frameColour,
                    lineColour, lineStyle, textAlignment);
}

bool RPickList::insertAt(int position, int stationId, int symbolType, int fillColour,
                         int frameWidth, int frameColour, int lineColour, int lineStyle,
                         int textAlignment)
{
    // Both conditions are tested before the first list is touched, so a refused station leaves the
    // lists equally long. A position equal to count() appends.
    if (position < 0 || position > count() || indexOf(stationId) >= 0)
        return false;
    m_stationIds.insert(position, stationId);
    m_symbolTypes.insert(position, symbolType);
    m_fillColours.insert(position, fillColour);
    m_frameColours.insert(position, frameColour);
    m_frameWidths.insert(position, frameWidth);
    m_lineStyles.insert(position, lineStyle);
    m_lineColours.insert(position, lineColour);
    m_textAlignments.insert(position, RTextAlignment(textAlignment));
    stationWindowsChanged(false);
    return true;
}

// Replaces the whole style of a pick but never its station id, so the rule of one entry per
// station cannot be broken here.
void RPickList::setEntry(int index, int symbolType, int fillColour, int frameWidth,
                         int frameColour, int lineColour, int lineStyle, int textAlignment)
{
    if (index < 0 || index >= count())
        return;
    m_symbolTypes[index] = symbolType;
    m_fillColours[index] = fillColour;
    m_frameWidths[index] = frameWidth;
    m_frameColours[index] = frameColour;
    m_lineColours[index] = lineColour;
    m_lineStyles[index] = lineStyle;
    m_textAlignments[index] = RTextAlignment(textAlignment);
    if (m_owner)
        m_owner->updateDataWindows(StationScope);
}

void RPickList::getEntry(int index, int *symbolType, int *fillColour, int *frameWidth,
                         int *frameColour, int *lineColour, int *lineStyle,
                         RTextAlignment *textAlignment) const
{
    // The outputs keep their old values for a bad index, so callers that cannot rule one out
    // should preset them.
    if (index < 0 || index >= count())
        return;
    put(symbolType, m_symbolTypes[index]);
    put(fillColour, m_fillColours[index]);
    put(frameWidth, m_frameWidths[index]);
    put(frameColour, m_frameColours[index]);
    put(lineColour, m_lineColours[index]);
    put(lineStyle, m_lineStyles[index]);
    put(textAlignment, m_textAlignments[index]);
}

bool RPickList::removeAt(int index)
{
    if (index < 0 || index >= count())
        return false;
    // The same index has to go from each list, or the later stations would take over their
    // neighbours' styles. Later picks move down by one.
    m_stationIds.removeAt(index);
    m_symbolTypes.removeAt(index);
    m_fillColours.removeAt(index);
    m_frameColours.removeAt(index);
    m_frameWidths.removeAt(index);
    m_lineStyles.removeAt(index);
    m_lineColours.removeAt(index);
    m_textAlignments.removeAt(index);
    stationWindowsChanged(true);
    return true;
}

bool RPickList::clear()
{
    // Taken before the lists are emptied, because count() reads the station ids.
    const bool had = count() > 0;
    m_stationIds.clear();
    m_symbolTypes.clear();
    m_fillColours.clear();
    m_frameColours.clear();
    m_frameWidths.clear();
    m_lineStyles.clear();
    m_lineColours.clear();
    m_textAlignments.clear();
    if (had)
        stationWindowsChanged(true);
    return had;
}

// Translates a pick index into a station id and looks that up in the map's list. The result is
// also -1 when there is no owner or no list.
int RPickList::listedIndex(int index) const
{
    const RStationPointList *listed = m_owner ? m_owner->listedStations() : nullptr;
    if (!listed || index < 0 || index >= count())
        return -1;
    return listed->indexOfStation(m_stationIds[index]);
}

int RPickList::totalSampleCount() const
{
    RCollection *collection = m_owner ? m_owner->collection() : nullptr;
    const RCollectionInventory *inventory = collection ? collection->inventory() : nullptr;
    if (!inventory || !inventory->isValid())
        return 0;
    // Summed in 64 bits and capped on return: two stations of 2,000,000,000 samples give
    // 4,000,000,000, which is returned as 2,147,483,647. Negative counts add nothing.
    qint64 sum = 0;
    for (int id : m_stationIds)
        sum += std::max(0, inventory->sampleCount(id));
    return static_cast<int>(std::min<qint64>(sum, std::numeric_limits<int>::max()));
}

int RPickList::purgeUnlisted()
{
    // Without this test listedIndex() would give -1 for each entry and the loop would remove all
    // picks.
    if (!m_owner || !m_owner->listedStations())
        return 0;
    int removed = 0;
    // Runs backwards because removeAt() shifts the later entries down; going forwards would skip
    // the entry after each removed one.
    for (int i = count() - 1; i >= 0; --i) {
        if (listedIndex(i) < 0 && removeAt(i))
            ++removed;
    }
    return removed;
}

// Changes ids only, by the point list's own rule, so order and styles stay with their entries. The
// data windows are not notified.
void RPickList::renumber(int from, int to)
{
    if (from == to)
        return;
    for (int &id : m_stationIds)
        id = RStationPointList::renumberedId(id, from, to);
}

void RPickList::assign(const RPickList &other)
{
    // Clearing first would empty the source if both were the same list.
    if (&other == this)
        return;
    clear();
    // With ids 7, 7, 9 the second 7 is refused, so 9 arrives with i = 2 while count() is 1. The
    // minimum puts it at position 1; position 2 would be refused and the station lost. The owner
    // is not taken over.
    for (int i = 0; i < other.count(); ++i) {
        // A station the other list holds twice is taken once; the later
        // entries close up behind it.
        insertAt(std::min(i, count()), other.m_stationIds[i], other.m_symbolTypes[i],
                 other.m_fillColours[i], other.m_frameWidths[i], other.m_frameColours[i],
                 other.m_lineColours[i], other.m_lineStyles[i], other.m_textAlignments[i].code());
    }
}

// Derives the style from the current entries alone, so it changes nothing and gives the same
// answer until the list changes. The fill follows the number of picks: with 7 entries 7 / 8 is 0
// and the symbol is filled, with 8 it is 1 and hollow, with 16 it is 2 and filled again.
void RPickList::defaultStyle(int *symbolType, int *fillColour, int *frameWidth,
                             int *frameColour, int *lineColour, int *lineStyle,
                             RTextAlignment *textAlignment) const
{
    int colourUses[16] = {};
    for (int c : m_frameColours) {
        if (c >= 0 && c < 16)
            ++colourUses[c];
    }
    int colour = ColourPreference[0];
    qint64 bestColourScore = std::numeric_limits<qint64>::max();
    for (int rank = 0; rank < 15; ++rank) {
        const int c = ColourPreference[rank];
        // Fewest uses win and the rank settles ties; it stays below 16, so it can never outweigh a
        // use. In an empty list colour 4 scores 0 and wins; once used it scores 16, and colour 1
        // wins with 1.
        const qint64 score = qint64(colourUses[c]) * 16 + rank;
        if (score < bestColourScore) {
            bestColourScore = score;
            colour = c;
        }
    }

    int symbolUses[SymbolTypes] = {};
    for (int k : m_symbolTypes) {
        // The range check also keeps NoSymbol, which is -1, from being used as an array index.
        if (k >= 0 && k < SymbolTypes)
            ++symbolUses[k];
    }
    int symbol = 0;
    qint64 bestSymbolScore = std::numeric_limits<qint64>::max();
    for (int k = 0; k < SymbolTypes; ++k) {
        // Same scheme with the symbol number as tie-breaker: after one use each of symbols 0 and 1
        // the scores are 8, 9 and 2, so symbol 2 is next.
        const qint64 score = qint64(symbolUses[k]) * SymbolTypes + k;
        if (score < bestSymbolScore) {
            bestSymbolScore = score;
            symbol = k;
        }
    }

    put(symbolType, symbol);
    put(frameColour, colour);
    put(lineColour, colour);
    put(frameWidth, symbol <= 4 ? 1 : 2);
    put(lineStyle, 0);
    put(textAlignment, RTextAlignment(5));
    // Picks 1 to 8 get filled symbols, 9 to 16 hollow ones, and so on.
    put(fillColour, (count() / 8) % 2 == 0 ? colour : Hollow);
}

// The factor falls from 6.5 towards 1.5 as the size grows, so small symbols are enlarged more.
// Size 1 gives about 2.18; size 0.1 gives about 0.56 and is raised to 1.2.
double RPickList::markerSize(double symbolSize)
{
    return std::max((5.0 * std::exp(-2.0 * symbolSize) + 1.5) * symbolSize, 1.2);
}

void RPickList::draw(QPainter *painter, RPostScriptWriter *writer) const
{
    RWindow *window = m_owner ? m_owner->mapWindow() : nullptr;
    if (!window || !window->projector || count() == 0)
        return;
    const double size = markerSize(m_owner->stationSymbolSize());
    const bool stationWindows = m_owner->hasStationWindows();
    // From the last entry to the first, so that the first pick lies on top.
    for (int i = count() - 1; i >= 0; --i)
        drawEntry(painter, writer, i, size, stationWindows);
}

// Relies on draw() having checked the owner, the window and its projector, and uses them without
// testing again.
void RPickList::drawEntry(QPainter *painter, RPostScriptWriter *writer, int i, double size,
                          bool stationWindows) const
{
    if (listedIndex(i) < 0)
        return;
    RWindow *window = m_owner->mapWindow();
    RCollection *collection = m_owner->collection();
    const RCollectionInventory *inventory = collection ? collection->inventory() : nullptr;
    if (!inventory || !inventory->isValid())
        return;
    const int id = m_stationIds[i];
    double domain[4];
    window->projector->getRange(&domain[0], &domain[1], &domain[2], &domain[3]);
    double x = inventory->stationLongitude(id, domain);
    double y = inventory->stationLatitude(id);
    // The missing value is tested before project() runs, because project() overwrites x and y with
    // the plot coordinates used from here on.
    if (x == PickListMissing || y == PickListMissing || !window->projector->project(x, y))
        return;

    const int type = m_symbolTypes[i];
    // With STATION windows open the mark repeats the pick's own style. A NoSymbol pick still needs
    // a mark on the map, so it gets symbol 0 filled with its line colour. Type 6 with width 1 is
    // drawn with width 2, while type 3 keeps 1.
    if (stationWindows) {
        const int drawnType = type == NoSymbol ? 0 : type;
        const int width = drawnType > 4 ? std::max(m_frameWidths[i], LargeSymbolFrameWidth)
                                        : m_frameWidths[i];
        const int fill = type == NoSymbol ? m_lineColours[i] : m_fillColours[i];
        window->drawSymbols(painter, writer, &x, &y, 1, drawnType, size, m_frameColours[i], width,
                            m_lineStyles[i], fill);
    }

    const int style = m_owner->annotationStyle();
    RStation *station = collection->workingStation();
    // The header must be read before roleValueText() can give this station's label. Style 0 draws
    // no label, 2 puts the cruise in front, and other values show the station only.
    if (style != 0 && station && station->readHeader(id) == HUX::NoErr) {
        const QString stationLabel = station->roleValueText(PStation::StationRole);
        const QString label =
            style == 2 ? QStringLiteral("%1 %2").arg(station->roleValueText(PStation::CruiseRole),
                                                     stationLabel)
                       : stationLabel;
        // The label stands 1 mm off the mark, on the side its alignment
        // names.
        const RTextAlignment alignment = m_textAlignments[i];
        const double ax = alignment.offsetX(x, 0.1 * window->xUnitsPerCm);
        const double ay = alignment.offsetY(y, 0.1 * window->yUnitsPerCm);
        window->drawText(painter, writer, label, ax, ay, 0, 0.9 * m_owner->annotationFontSize(),
                         alignment, 0, -1, -1, -1, 0);
    }

    // Without STATION windows there is no style to match, so the picks share one plain hollow
    // mark, slightly smaller.
    if (!stationWindows)
        window->drawSymbols(painter, writer, &x, &y, 1, 0, 0.9 * size, 0, 1, 0, Hollow);
}

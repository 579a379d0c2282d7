#include "rstationpointlist.h"

#include "huxerror.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rstationmap.h"

#include <algorithm>
#include <limits>
#include <new>

RStationPointList::RStationPointList(int capacity, RStationMap *owner) : m_owner(owner)
{
    reserve(capacity);
}

bool RStationPointList::checkSize(int n)
{
    if (n < 0 || n > MaxPoints) {
        HUX::failCode(0, QStringLiteral("a list of %1 shown stations is beyond the limit of %2")
                             .arg(n)
                             .arg(MaxPoints));
        return false;
    }
    return true;
}

bool RStationPointList::reserve(int n)
{
    if (!checkSize(n))
        return false;
    try {
        x.reserve(n);
        y.reserve(n);
        stationIds.reserve(n);
    } catch (const std::bad_alloc &) {
        // Capacity raised on some of the vectors does no harm: the sizes
        // are unchanged.
        HUX::failCode(0, QStringLiteral("no memory for a list of %1 shown stations").arg(n));
        return false;
    }
    return true;
}

bool RStationPointList::resize(int n)
{
    if (!reserve(n))
        return false;
    // New points lie off the screen until they are drawn.
    const int old = std::min(n, count());
    x.resize(n);
    y.resize(n);
    stationIds.resize(n);
    std::fill(x.begin() + old, x.end(), OffScreen);
    std::fill(y.begin() + old, y.end(), OffScreen);
    std::fill(stationIds.begin() + old, stationIds.end(), -1);
    return true;
}

void RStationPointList::squeeze()
{
    x.squeeze();
    y.squeeze();
    stationIds.squeeze();
}

void RStationPointList::clear()
{
    x.clear();
    y.clear();
    stationIds.clear();
}

bool RStationPointList::append(double deviceX, double deviceY, int stationId)
{
    const int n = count();
    if (n >= MaxPoints)
        return checkSize(n + 1);
    // Room in all three vectors first, so that the appends below cannot
    // leave them of different lengths.
    const int room = std::min({x.capacity(), y.capacity(), stationIds.capacity()});
    if (n >= room && !reserve(n < 1024 ? 1024 : std::min(MaxPoints, n + n / 2)))
        return false;
    x.append(devicePosition(deviceX));
    y.append(devicePosition(deviceY));
    stationIds.append(stationId);
    return true;
}

int RStationPointList::indexOfStation(int stationId) const
{
    return stationIds.indexOf(stationId);
}

int RStationPointList::sampleCount(int index) const
{
    RCollection *collection = m_owner ? m_owner->collection() : nullptr;
    const RCollectionInventory *inventory = collection ? collection->inventory() : nullptr;
    if (!inventory || !inventory->isValid())
        return 0;
    if (index == -1) {
        qint64 sum = 0;
        for (int id : stationIds)
            sum += std::max(0, inventory->sampleCount(id));
        return static_cast<int>(std::min<qint64>(sum, std::numeric_limits<int>::max()));
    }
    return inventory->sampleCount(stationId(index));
}

int RStationPointList::renumberedId(int id, int from, int to)
{
    if (from == to)
        return id;
    if (id == from)
        return to;
    if (from < to && id > from && id <= to)
        return id - 1;
    // A station moved towards the front pushes those from its new index up
    // to its old one back by one; without this two entries would name the
    // same station.
    if (from > to && id >= to && id < from)
        return id + 1;
    return id;
}

void RStationPointList::renumber(int from, int to)
{
    if (from == to)
        return;
    for (int &id : stationIds)
        id = renumberedId(id, from, to);
}

RTextAlignment RStationPointList::labelAlignment(int stationId, QPoint click) const
{
    const int i = indexOfStation(stationId);
    const QPoint station = i >= 0 && i < x.size() && i < y.size() ? QPoint(x[i], y[i]) : QPoint();
    return RTextAlignment::fromDirection(station, click);
}

#include "rview.h"

#include "huxerror.h"
#include "missingvalues.h"
#include "rcanvas.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rdivamanager.h"
#include "drvdvartypes.h"
#include "rdrvdvariable.h"
#include "rdrvdvariableset.h"
#include "rgazetteer.h"
#include "rgeographicmap.h"
#include "rgobject.h"
#include "rnetcdfsource.h"
#include "risosurface.h"
#include "risosurfacevar.h"
#include "rmaptiledownload.h"
#include "rmapwindow.h"
#include "rpicklist.h"
#include "rstation.h"
#include "rstationfilter.h"
#include "rviewdoc.h"
#include "rviewhistory.h"
#include "rviewhost.h"
#include "rviewsurface.h"
#include "rwindow.h"

#include <QFileInfo>
#include <QInputDialog>
#include <QPainter>
#include <QPixmap>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>

namespace {

// Placements of an overlay pair agree within this many centimetres.
constexpr double PlacementTolerance = 0.01;

// The default gazetteer style of a view: marker symbol 1, colour 6, size
// factor 0.9, default label size.
constexpr int GazetteerSymbol = 1;
constexpr int GazetteerColour = 6;
constexpr double GazetteerSize = 0.9;
constexpr double GazetteerLabelSize = -1.0;

} // namespace

// --- Construction and teardown ---

RView::RView(RViewHost *host, RCollection *collection)
{
    init(host, collection);
    resetHistory(false);
}

RView::RView(RViewHost *host, RCollection *collection, const QString &viewName)
{
    init(host, collection);
    RViewDoc::loadView(this, viewName, true);
}

RView::RView(RView *source, int templateId)
{
    init(source->m_host, source->m_collection);
    if (RMapWindow *sourceMap = source->m_mapWindow) {
        RGeographicMap *map = nullptr;
        if (RGeographicMap *g = sourceMap->geographicMap())
            map = new RGeographicMap(*g);
        else
            map = new RGeographicMap();
        double w = 0, x = 0, h = 0, y = 0;
        sourceMap->getNominalPlacement(&w, &x, &h, &y);
        RMapWindow *mapWindow = createMapWindow(map, w, x, h, y);
        int type = 0, colour = 0;
        double size = 0, smallSize = 0;
        sourceMap->getSymbol(&type, &colour, &size, &smallSize);
        mapWindow->setSymbol(type, colour, size, smallSize);
        if (sourceMap->section().isDefined())
            mapWindow->section().assign(sourceMap->section(), mapWindow);
    }
    if (source->m_derivedVariables) {
        setDerivedVariables(new RDrvdVariableSet(*source->m_derivedVariables));
        if (m_collection)
            m_collection->setDerivedVariableSet(m_derivedVariables);
    }
    m_variableOrder = source->m_variableOrder;
    if (source->m_isoSurface && m_collection) {
        auto *set = new RIsoSurface(m_collection, mapStationList(), nullptr);
        for (int id : source->m_isoSurface->ids()) {
            if (RIsoSurfaceVar *v = source->m_isoSurface->variable(id))
                set->add(new RIsoSurfaceVar(*v, set), HUX::MissingInt);
        }
        setIsoSurfaceSet(set);
    }
    if (source->m_stationFilter)
        setStationFilter(new RStationFilter(*source->m_stationFilter));
    m_currentStation = source->m_currentStation;
    m_currentSample = source->m_currentSample;
    if (m_collection)
        m_viewFilePath = m_collection->viewsDir() + QLatin1Char('$')
                         + RViewDoc::templateName(templateId) + QStringLiteral("$.xview");
    RViewDoc::createFromTemplate(this, templateId);
}

void RView::init(RViewHost *host, RCollection *collection)
{
    m_host = host;
    m_collection = collection;
    m_progress = host ? host->progress() : nullptr;
    if (!m_progress && collection)
        m_progress = collection->progress();
    m_viewFilePath.clear();
    m_currentStation = -1;
    m_currentSample = -1;
    m_pickLabelAlignment = 5;
    setCanvasWindow(new RWindow(nullptr, paintDevice()));
    m_derivedVariables = new RDrvdVariableSet();
    if (m_collection)
        m_collection->setDerivedVariableSet(m_derivedVariables);
}

RView::~RView()
{
    // The collection sees this view's set while the windows go, and its
    // previous set afterwards, so that it never keeps a deleted set.
    RDrvdVariableSet *previous = m_collection ? m_collection->derivedVariableSet() : nullptr;
    if (m_collection)
        m_collection->setDerivedVariableSet(m_derivedVariables);
    teardown();
    m_tiles.reset();
    delete m_gazetteer;
    m_gazetteer = nullptr;
    delete m_canvasWindow;
    m_canvasWindow = nullptr;
    m_history.reset();
    if (m_collection)
        m_collection->setDerivedVariableSet(previous == m_derivedVariables ? nullptr : previous);
    delete m_derivedVariables;
    m_derivedVariables = nullptr;
    qDeleteAll(m_retiredMaps);
    m_retiredMaps.clear();
}

void RView::clear()
{
    RDrvdVariableSet *previous = m_collection ? m_collection->derivedVariableSet() : nullptr;
    if (m_collection)
        m_collection->setDerivedVariableSet(m_derivedVariables);
    teardown();
    if (m_collection && previous != m_derivedVariables)
        m_collection->setDerivedVariableSet(previous);
}

void RView::teardown()
{
    // Tools still collecting points in these windows end first.
    if (RCanvas *c = canvas())
        c->endTools([this](const RWindow *w) { return windowIdOfObjectOwner(w) != NoWindow; });
    m_viewFilePath.clear();
    m_modified = false;
    if (m_mapWindow)
        m_mapWindow->section().reset();
    delete m_isoSurface;
    m_isoSurface = nullptr;
    delete m_stationFilter;
    m_stationFilter = nullptr;
    if (m_mapWindow)
        m_mapWindow->setStationFilter(nullptr);
    deleteWindow(-1);
    if (m_derivedVariables)
        m_derivedVariables->clear(false);
}

// --- Windows ---

RWindow *RView::window(int id, bool nullIfInvalid) const
{
    if (id == -1)
        return m_canvasWindow;
    if (id == 0)
        return m_mapWindow;
    if (id >= 1 && id <= m_dataWindows.size())
        return m_dataWindows[id - 1];
    return nullIfInvalid ? nullptr : m_canvasWindow;
}

int RView::windowId(const RWindow *w) const
{
    if (!w)
        return NoWindow;
    if (w == m_canvasWindow)
        return -1;
    if (m_mapWindow && w == static_cast<const RWindow *>(m_mapWindow))
        return 0;
    for (int i = 0; i < m_dataWindows.size(); ++i) {
        if (w == static_cast<const RWindow *>(m_dataWindows[i]))
            return i + 1;
    }
    return NoWindow;
}

QString RView::windowName(int id, bool longForm)
{
    if (id < 0)
        return longForm ? QStringLiteral("Canvas") : QStringLiteral("C");
    if (id == 0)
        return longForm ? QStringLiteral("Map") : QStringLiteral("M");
    return longForm ? QStringLiteral("Window %1").arg(id) : QString::number(id);
}

RDataWindow *RView::dataWindow(int number) const
{
    if (number < 1 || number > m_dataWindows.size())
        return nullptr;
    return m_dataWindows[number - 1];
}

int RView::overlayPartner(int id) const
{
    RDataWindow *w = dataWindow(id);
    if (!w)
        return -1;
    for (int i = 0; i < m_dataWindows.size(); ++i) {
        RDataWindow *other = m_dataWindows[i];
        if (other != w && other->windowType != 1 && w->hasSamePlacement(other, PlacementTolerance))
            return i + 1;
    }
    return -1;
}

QList<int> RView::windowsToDraw(int id) const
{
    QList<int> ids;
    if (id == -1) {
        for (int i = 1; i <= m_dataWindows.size(); ++i)
            ids.append(i);
        return ids;
    }
    RDataWindow *w = dataWindow(id);
    if (!w)
        return ids;
    ids.append(id);
    for (int i = 0; i < m_dataWindows.size(); ++i) {
        RDataWindow *other = m_dataWindows[i];
        if (other == w || (other->windowType == 1) == (w->windowType == 1)
            || !w->hasSamePlacement(other, PlacementTolerance))
            continue;
        // A pair is drawn bottom first: the window without the flag.
        if (w->windowType == 1)
            ids.prepend(i + 1);
        else
            ids.append(i + 1);
        break;
    }
    return ids;
}

void RView::setCanvasWindow(RWindow *window)
{
    if (window == m_canvasWindow)
        return;
    delete m_canvasWindow;
    m_canvasWindow = window;
}

void RView::setMapWindow(RMapWindow *mapWindow)
{
    if (mapWindow == m_mapWindow)
        return;
    if (m_mapWindow) {
        if (m_gazetteer) {
            delete m_gazetteer;
            m_gazetteer = nullptr;
        }
        RGeographicMap *map = m_mapWindow->geographicMap();
        delete m_mapWindow;
        // Data windows may still project with the old map.
        if (map && (!mapWindow || mapWindow->geographicMap() != map)
            && !m_retiredMaps.contains(map))
            m_retiredMaps.append(map);
    }
    m_mapWindow = mapWindow;
    if (m_mapWindow) {
        m_mapWindow->setStationFilter(m_stationFilter);
        m_mapWindow->setMapPackageSet(m_host ? m_host->mapPackageSet() : nullptr);
        m_mapWindow->setGazetteer(nullptr);
    }
}

RMapWindow *RView::createMapWindow(RGeographicMap *map, double width, double x, double height,
                                   double y)
{
    if (!map)
        map = new RGeographicMap();
    auto *mapWindow =
        new RMapWindow(this, m_collection, m_progress, map, width, x, height, y, paintDevice());
    setMapWindow(mapWindow);
    return mapWindow;
}

RDataWindow *RView::addDataWindow(RGeographicMap *mapProjector, RDataWindow::WindowScope scope,
                                  double width, double x, double height, double y, int xVarId,
                                  bool xReversed, int yVarId, bool yReversed, int zVarId,
                                  bool zReversed)
{
    auto *w = new RDataWindow(this, m_collection, m_progress, paintDevice(), scope, width, x,
                              height, y, xVarId, xReversed, yVarId, yReversed, zVarId,
                              zReversed);
    if (mapProjector)
        w->setMapProjector(mapProjector);
    m_dataWindows.append(w);
    return w;
}

int RView::setDataWindow(RDataWindow *window, int id)
{
    if (!window)
        return m_dataWindows.size();
    if (id >= 1 && id <= m_dataWindows.size()) {
        RDataWindow *old = m_dataWindows[id - 1];
        if (old != window) {
            m_dataWindows[id - 1] = window;
            delete old;
        }
        return id;
    }
    if (!m_dataWindows.contains(window))
        m_dataWindows.append(window);
    return m_dataWindows.size();
}

int RView::deleteWindow(int id)
{
    const int n = m_dataWindows.size();
    if (id >= 1 && id <= n) {
        delete m_dataWindows.takeAt(id - 1);
        return 1;
    }
    if (id > n)
        return 0;
    if (id < 0) {
        if (m_canvasWindow)
            m_canvasWindow->deleteGraphicsObjects(-1);
        deleteDataWindows();
    }
    delete m_gazetteer;
    m_gazetteer = nullptr;
    if (m_mapWindow) {
        m_mapWindow->setGazetteer(nullptr);
        setMapWindow(nullptr);
    }
    if (id < 0) {
        // No data window is left that could project with the old maps.
        qDeleteAll(m_retiredMaps);
        m_retiredMaps.clear();
    }
    return id < 0 ? n + 1 : 1;
}

int RView::deleteDataWindows()
{
    const int n = m_dataWindows.size();
    while (!m_dataWindows.isEmpty())
        delete m_dataWindows.takeLast();
    return n;
}

int RView::windowCount(int scope) const
{
    if (scope == RDataWindow::AnyScope)
        return m_dataWindows.size();
    return static_cast<int>(std::count_if(m_dataWindows.begin(), m_dataWindows.end(),
                                          [scope](const RDataWindow *w) {
                                              return w->windowScope == scope;
                                          }));
}

bool RView::reorderWindows(int id, int action)
{
    if (action != MoveUp && action != MoveDown && action != MoveToForeground
        && action != MoveToBackground)
        return false;
    const QList<int> ids = windowsToDraw(id);
    if (ids.isEmpty())
        return false;
    const QList<RDataWindow *> before = m_dataWindows;
    QList<RDataWindow *> moved;
    QList<int> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    // Where the lowest window of the group stood among those that stay.
    int at = sorted.first() - 1;
    for (int k = sorted.size() - 1; k >= 0; --k)
        moved.prepend(m_dataWindows.takeAt(sorted[k] - 1));
    // A window and its overlay partner make one level of the order.
    const auto paired = [](const RDataWindow *a, const RDataWindow *b) {
        return (a->windowType == 1) != (b->windowType == 1)
               && a->hasSamePlacement(b, PlacementTolerance);
    };
    const int remaining = m_dataWindows.size();
    switch (action) {
    case MoveToForeground:
        at = remaining;
        break;
    case MoveToBackground:
        at = 0;
        break;
    case MoveUp:
        if (at >= remaining) {
            m_dataWindows = before;
            return false;
        }
        ++at;
        if (at < remaining && paired(m_dataWindows[at - 1], m_dataWindows[at]))
            ++at;
        break;
    default: // MoveDown
        if (at <= 0) {
            m_dataWindows = before;
            return false;
        }
        --at;
        if (at > 0 && paired(m_dataWindows[at - 1], m_dataWindows[at]))
            --at;
        break;
    }
    for (int k = 0; k < moved.size(); ++k)
        m_dataWindows.insert(at + k, moved[k]);
    return m_dataWindows != before;
}

QRect RView::windowsRect(int id) const
{
    QRect r;
    if (id < 1 && m_mapWindow)
        r = QRect(0, 0, m_mapWindow->deviceWidth, m_mapWindow->deviceHeight)
                .intersected(m_mapWindow->plotRect.isValid() ? m_mapWindow->boundingRect
                                                             : QRect());
    if (id < 1 && m_mapWindow && r.isEmpty())
        r = m_mapWindow->boundingRect;
    for (int k : windowsToDraw(id)) {
        RDataWindow *w = dataWindow(k);
        r = r.united(w->boundingRect);
    }
    if (id == -1 && m_canvasWindow) {
        QRect objects;
        m_canvasWindow->unitedBoundingRect(&objects);
        r = r.united(objects);
    }
    return r;
}

bool RView::isWindowReady(int id) const
{
    if (id < 0)
        return true;
    if (id == 0)
        return m_mapWindow && !m_mapWindow->savedPieces.isEmpty();
    RDataWindow *w = dataWindow(id);
    return w && w->drawn;
}

RGObject *RView::graphicsObject(const RGObjectId &ref) const
{
    if (ref.window < -1 || ref.window > m_dataWindows.size())
        return nullptr;
    RWindow *w = window(ref.window, true);
    return w ? w->pickedGraphicsObject(ref) : nullptr;
}

// --- Collection, variables, selection ---

void RView::setCurrentSelection(int stationId, int sampleIndex, bool reload)
{
    // The host's refresh below re-selects through here; while this runs it
    // sees the flag and leaves the selection to this call.
    const QScopedValueRollback<bool> changing(m_changingSelection, true);
    RStation *buffer = m_collection ? m_collection->workingStation() : nullptr;
    if (reload) {
        if (buffer)
            buffer->clear();
        if (m_host)
            m_host->refreshStationDocks(this, false, false);
    }
    if (m_currentStation >= 0
        && (!m_mapWindow || m_mapWindow->stationPoints().indexOfStation(m_currentStation) < 0))
        m_currentStation = -1;
    if (stationId == -1)
        stationId = m_currentStation;
    const bool changed = (stationId >= 0 && reload) || stationId != m_currentStation
                         || (buffer && stationId >= 0 && buffer->stationIndex() != stationId);
    if (stationId < 0) {
        m_currentStation = -1;
        if (m_host)
            m_host->clearStationDocks();
    }
    const int previousSample = m_currentSample;
    if (changed && stationId >= 0) {
        m_currentStation = stationId;
        if (buffer && buffer->readData(stationId) != HUX::NoErr)
            buffer->clear();
        if (m_host)
            m_host->refreshStationDocks(this, true, false);
    }
    if (m_currentStation < 0) {
        m_currentSample = -1;
    } else {
        const int samples = buffer && buffer->stationIndex() == m_currentStation
                                ? buffer->sampleCount()
                                : 0;
        if (sampleIndex < 0 || sampleIndex >= samples)
            sampleIndex = std::max(0, std::min(previousSample, samples - 1));
        m_currentSample = sampleIndex;
    }
    if (m_mapWindow)
        m_mapWindow->setCurrentSelection(m_currentStation, m_currentSample);
    if (m_host && (changed || m_currentSample != previousSample))
        m_host->refreshStationDocks(this, false, true);
    if (m_host)
        m_host->refreshCurrentStation();
    if (RCanvas *c = canvas())
        updateCanvasWidget(c);
}

int RView::currentStationIndex() const
{
    if (!m_mapWindow || m_currentStation < 0)
        return -1;
    return m_mapWindow->stationPoints().indexOfStation(m_currentStation);
}

void RView::setCollection(RCollection *newCollection)
{
    if (!newCollection || newCollection == m_collection)
        return;
    RCollection *old = m_collection;
    RDrvdVariableSet *oldSet = m_derivedVariables;
    auto *newSet = new RDrvdVariableSet();
    newCollection->setDerivedVariableSet(newSet);
    if (old && oldSet) {
        for (RDrvdVariable *v : old->derivedVariables()) {
            auto *copy = new RDrvdVariable(*v, newCollection);
            if (copy->kind() != DRVDVART::NONE)
                newSet->add(copy, v->id());
            else
                delete copy;
        }
    }
    m_collection = newCollection;
    if (m_isoSurface)
        m_isoSurface->setCollection(newCollection);
    for (RDataWindow *w : m_dataWindows)
        w->setCollection(newCollection);
    if (m_mapWindow)
        m_mapWindow->init(newCollection);
    if (m_stationFilter && old) {
        RCollectionInventory *oldInventory = old->inventory();
        RCollectionInventory *newInventory = newCollection->inventory();
        const QStringList oldCruises = oldInventory ? oldInventory->cruiseLabels() : QStringList();
        if (newInventory && oldCruises.size() == 1 && newInventory->cruise(oldCruises.first())) {
            QStringList cruises;
            QString type, first, last;
            int firstIndex = -1, lastIndex = -1;
            m_stationFilter->getNames(cruises, type, first, last, firstIndex, lastIndex);
            m_stationFilter->setNames(oldCruises, type, first, last, firstIndex, lastIndex);
        }
    }
    if (old)
        old->setDerivedVariableSet(nullptr);
    if (oldSet) {
        oldSet->clear(false);
        delete oldSet;
    }
    m_derivedVariables = newSet;
    resetVariableOrder();
}

QList<int> RView::collectionVariableIds() const
{
    return m_collection ? m_collection->variableIds(true, true) : QList<int>();
}

int RView::syncVariableOrder()
{
    const QList<int> ids = collectionVariableIds();
    int changes = 0;
    for (int k = m_variableOrder.size() - 1; k >= 0; --k) {
        if (!ids.contains(m_variableOrder[k])) {
            m_variableOrder.removeAt(k);
            ++changes;
        }
    }
    for (int id : ids) {
        if (!m_variableOrder.contains(id)) {
            m_variableOrder.append(id);
            ++changes;
        }
    }
    return changes;
}

void RView::resetVariableOrder()
{
    m_variableOrder = collectionVariableIds();
}

void RView::mapDomainChanged(double xRatio, double yRatio, bool clearPickList)
{
    if (m_mapWindow)
        m_mapWindow->updateMapPlacement();
    for (RDataWindow *w : m_dataWindows) {
        if (w->geographicMap() && w->hasGriddedField()) {
            double sx = 0, sy = 0;
            bool shaded = false, autoScale = false, isopycnic = false;
            w->getGriddingSettings(&shaded, &autoScale, &isopycnic, &sx, &sy);
            auto rescale = [](double length, double ratio) {
                if (ratio == 1.0 || !std::isfinite(ratio) || ratio <= 0.0 || HUX::isMissing(length))
                    return length;
                return std::max(0.1, length / ratio);
            };
            w->setGriddingSettings(shaded, autoScale, isopycnic, rescale(sx, xRatio),
                                   rescale(sy, yRatio));
            w->updateMapPlacement();
        }
    }
    for (RDataWindow *w : m_dataWindows)
        w->markForRedraw(0);
    const bool renumbered = fitNetCdfSubsetToMap();
    if (m_mapWindow) {
        if (clearPickList || renumbered)
            m_mapWindow->pickList().clear();
        else
            m_mapWindow->pickList().purgeUnlisted();
        if (m_mapWindow->section().isDefined())
            m_mapWindow->section().computeStations();
    }
    if (m_stationFilter)
        m_stationFilter->fitToProjector();
}

namespace {

// Where and when an inventory station was taken: what finds it again after
// a subset change has renumbered the stations.
struct InventoryPlace
{
    double lon = HUX::MissingValue, lat = HUX::MissingValue, time = HUX::MissingValue;

    static InventoryPlace of(const RCollection *c, int station)
    {
        InventoryPlace p;
        const RCollectionInventory *inv = c->inventory();
        if (station < 0 || station >= c->stationCount() || !inv || !inv->isValid())
            return p;
        p.lon = inv->stationLongitude(station, nullptr);
        p.lat = inv->stationLatitude(station);
        p.time = inv->stationTime(station);
        return p;
    }
    bool isKnown() const { return !HUX::isMissing(lon) && !HUX::isMissing(lat); }
    bool operator==(const InventoryPlace &o) const
    {
        return lon == o.lon && lat == o.lat && time == o.time;
    }
};

// The station at the place in the collection's current numbering, -1 when
// none is.
int stationAtInventoryPlace(const RCollection *c, const InventoryPlace &place)
{
    if (!place.isKnown())
        return -1;
    for (int i = 0; i < c->stationCount(); ++i) {
        if (InventoryPlace::of(c, i) == place)
            return i;
    }
    return -1;
}

} // namespace

bool RView::fitNetCdfSubsetToMap()
{
    RNetCdfSource *source = m_collection ? m_collection->netCdfReader() : nullptr;
    if (!source)
        return false;
    const RGeographicMap *map = m_mapWindow ? m_mapWindow->geographicMap() : nullptr;
    const InventoryPlace current = InventoryPlace::of(m_collection, m_currentStation);
    bool changed = false;
    const int stations =
        map ? source->fitSubsetToDomain(map->lonMin(), map->lonMax(), map->latMin(), map->latMax(),
                                        MaxNetCdfMapStations, &changed)
            : -1;
    // The reader's recount has rebuilt the inventory already; a source
    // without subsets keeps its stations, and its inventory is built anew.
    if (stations < 0)
        m_collection->updateInventory(true, false);
    if (!changed)
        return false;
    // Station indices name other stations now: the current station is found
    // again where it is still among the stations, else let go (the map's
    // next listing then makes its first station current).
    const int found = stationAtInventoryPlace(m_collection, current);
    const int sample = found >= 0 ? m_currentSample : -1;
    m_currentStation = -1;
    setCurrentSelection(found, sample, true);
    return true;
}

int RView::validateDataWindowAxes(int scope)
{
    int changed = 0;
    for (RDataWindow *w : m_dataWindows) {
        if (scope == RDataWindow::AnyScope || w->windowScope == scope)
            changed += w->validateAxisVariables() ? 1 : 0;
    }
    return changed;
}

void RView::updateDataWindows(int scope)
{
    for (RDataWindow *w : m_dataWindows) {
        if (scope == RDataWindow::AnyScope || w->windowScope == scope)
            w->resetSavedArea();
    }
}

int RView::clearAxisVariable(qint64 varSpec)
{
    int reset = 0;
    for (RDataWindow *w : m_dataWindows) {
        bool any = false;
        for (int axis = 0; axis < 3; ++axis) {
            if (w->hasAxisVar(axis) && w->axisVarSpec(axis).toInt64() == varSpec) {
                w->resetAxisRange(axis);
                ++reset;
                any = true;
            }
        }
        if (any)
            w->resetSavedArea();
    }
    return reset;
}

void RView::markDataWindowsForRedraw(int level, int scope, int varId)
{
    for (RDataWindow *w : m_dataWindows) {
        if (scope != RDataWindow::AnyScope && w->windowScope != scope)
            continue;
        if (varId != AnyVariable) {
            bool uses = false;
            for (int axis = 0; axis < 3 && !uses; ++axis)
                uses = w->hasAxisVar(axis) && w->axisVarId(axis) == varId;
            if (!uses)
                continue;
        }
        w->markForRedraw(level);
    }
}

int RView::setAxisRange(qint64 axisSpec, double min, double max, int id, bool flag)
{
    int sum = 0;
    const QList<int> ids = id == -1 ? windowsToDraw(-1) : windowsToDraw(id);
    for (int k : ids)
        sum += dataWindow(k)->setAxisRange(axisSpec, min, max, flag);
    return sum;
}

QString RView::viewFileSuffix() const
{
    return QLatin1Char('.') + QFileInfo(m_viewFilePath).suffix();
}

QString RView::viewName() const
{
    return QFileInfo(m_viewFilePath).completeBaseName();
}

void RView::setModified(bool modified)
{
    m_modified = modified;
    if (m_host)
        m_host->updateViewButtons(this);
}

void RView::setDerivedVariables(RDrvdVariableSet *set)
{
    if (set == m_derivedVariables)
        return;
    if (m_collection && m_collection->derivedVariableSet() == m_derivedVariables)
        m_collection->setDerivedVariableSet(set);
    delete m_derivedVariables;
    m_derivedVariables = set;
}

void RView::setIsoSurfaceSet(RIsoSurface *set)
{
    if (set == m_isoSurface)
        return;
    delete m_isoSurface;
    m_isoSurface = set;
}

int RView::isoSurfaceVariableCount() const
{
    return m_isoSurface ? m_isoSurface->count() : 0;
}

void RView::setStationFilter(RStationFilter *filter)
{
    if (filter == m_stationFilter)
        return;
    delete m_stationFilter;
    m_stationFilter = filter;
    if (m_mapWindow)
        m_mapWindow->setStationFilter(filter);
}

void RView::setGazetteer(const QString &path)
{
    if (m_mapWindow)
        m_mapWindow->setGazetteer(nullptr);
    delete m_gazetteer;
    m_gazetteer = nullptr;
    if (path.isEmpty() || !m_mapWindow)
        return;
    m_gazetteer = new RGazetteer(m_mapWindow, path, GazetteerSymbol, GazetteerColour,
                                 GazetteerSize, GazetteerLabelSize);
    if (m_gazetteer->featureCount() < 1) {
        delete m_gazetteer;
        m_gazetteer = nullptr;
        return;
    }
    m_mapWindow->setGazetteer(m_gazetteer);
}

void RView::removeGazetteer(const QStringList *places)
{
    if (!m_gazetteer)
        return;
    (void)places;
    m_gazetteer->clearPlaces(canvasPainter());
    if (m_mapWindow) {
        m_mapWindow->setGazetteer(nullptr);
        if (RCanvas *c = canvas())
            updateCanvasWidget(c, m_mapWindow->boundingRect);
    }
    delete m_gazetteer;
    m_gazetteer = nullptr;
}

// --- RManagedView ---

const RListedStations *RView::listedStations() const
{
    return m_mapWindow ? &m_mapWindow->stationPoints() : nullptr;
}

bool RView::windowSamples(int window, QVector<int> *stations, QVector<QVector<int>> *samples) const
{
    RDataWindow *w = dataWindow(window);
    if (!w || !m_mapWindow || !stations || !samples)
        return false;
    // Groups name their station by its position in the map's list; points
    // without a screen position were not drawn.
    const RWindowDataBuffer &b = w->buffers;
    const RStationPointList &listed = m_mapWindow->stationPoints();
    for (int g = 0; g < b.groupSize(); ++g) {
        const int station = listed.stationIndex(b.stationIndex.at(g));
        const int first = b.firstPoint.at(g);
        if (station < 0 || first < 0)
            continue;
        QVector<int> shown;
        for (int i = first; i < first + b.pointCount(g) && i < b.pointSize(); ++i) {
            if (i < b.x.size() && b.x.at(i) != -32768)
                shown << b.sampleIndex.at(i);
        }
        stations->append(station);
        samples->append(shown);
    }
    return true;
}

void RView::markForRedraw(int mapLayer, int level, int scope, qint64 variableSpec)
{
    if (m_mapWindow && mapLayer >= 0)
        m_mapWindow->markForRedraw(mapLayer);
    const RVarSpec spec = RVarSpec::fromInt64(variableSpec);
    markDataWindowsForRedraw(level, scope,
                             variableSpec == AnyVariable ? AnyVariable : spec.id);
}

void RView::onStationEdited(HUXStation *, int stationIndex, int sampleIndex)
{
    if (m_mapWindow)
        m_mapWindow->markForRedraw(0);
    markDataWindowsForRedraw(0, RDataWindow::AnyScope, AnyVariable);
    if (stationIndex >= 0)
        setCurrentSelection(stationIndex, sampleIndex, true);
}

void RView::onMetadataEdited(int stationIndex, HUXStation *)
{
    if (m_mapWindow)
        m_mapWindow->markForRedraw(0);
    markDataWindowsForRedraw(0, RDataWindow::AnyScope, AnyVariable);
    if (stationIndex >= 0 && stationIndex == m_currentStation)
        setCurrentSelection(stationIndex, m_currentSample, true);
}

void RView::onQualityFlagsChanged(int variableId)
{
    markDataWindowsForRedraw(0, RDataWindow::AnyScope, variableId);
}

void RView::onDerivedVariablesChanged()
{
    syncVariableOrder();
    validateDataWindowAxes(RDataWindow::AnyScope);
    markDataWindowsForRedraw(0, RDataWindow::AnyScope, AnyVariable);
}

// --- RDataWindowView ---

void RView::setClipboardText(const QString &text)
{
    if (m_host)
        m_host->setClipboardText(text);
    else
        RDataWindowView::setClipboardText(text);
}

void RView::showMessage(const QString &title, const QString &text, int icon)
{
    if (m_host)
        m_host->showMessage(title, text, QString(), icon);
}

int RView::runWindowDataCopyDialog(RWindowDataCopy *options, bool hasGriddedField, bool linear)
{
    if (!m_host)
        return RDataWindowView::runWindowDataCopyDialog(options, hasGriddedField, linear);
    return m_host->editWindowDataCopy(options, hasGriddedField, linear) ? 1 : 0;
}

const RIsoStationList *RView::mapStationList() const
{
    return m_mapWindow ? &m_mapWindow->stationPoints() : nullptr;
}

RProjector *RView::mapProjector() const
{
    return m_mapWindow ? m_mapWindow->geographicMap() : nullptr;
}

RDivaManager *RView::divaManager() const
{
    return m_host ? m_host->divaManager() : nullptr;
}

void RView::divaDefaults(double *signalToNoise, int *nonNegativity, QString *bathymetryFile,
                         int *useSectionPolygon) const
{
    RDivaManager::Settings settings;
    if (RDivaManager *diva = divaManager())
        settings = diva->settings();
    if (signalToNoise)
        *signalToNoise = settings.signalToNoiseRatio;
    if (nonNegativity)
        *nonNegativity = settings.enforceNonnegativity;
    if (bathymetryFile)
        *bathymetryFile = settings.bathymetryFileName;
    if (useSectionPolygon)
        *useSectionPolygon = settings.useSectionBathymetryPolygon;
}

double RView::divaScaleLengthFactor() const
{
    // The factor of the General Settings, as the DIVA manager keeps it.
    RDivaManager::Settings settings;
    if (RDivaManager *diva = divaManager())
        settings = diva->settings();
    return settings.scaleLengthFactor;
}

bool RView::sectionCoordinateRange(double *start, double *end) const
{
    if (!m_mapWindow || !m_mapWindow->section().isComputed())
        return false;
    return m_mapWindow->section().coordinateRange(start, end);
}

QVector<int> RView::pickedStations() const
{
    return m_mapWindow ? m_mapWindow->pickList().stationIds() : QVector<int>();
}

RSection *RView::section() const
{
    return m_mapWindow ? &m_mapWindow->section() : nullptr;
}

int RView::chooseMatchingSample(RDataWindow *window, const QVector<int> &valueIndexes)
{
    const int count = valueIndexes.size();
    if (count < 1 || !m_host)
        return -1;
    if (count < RMapWindow::MaxPickerMatches)
        return valueIndexes.indexOf(m_host->chooseMatchingSample(window, valueIndexes));
    // A closed number box takes the first sample, as the map's station box
    // takes the first station.
    bool ok = false;
    const int k = QInputDialog::getInt(m_host->dialogParent(), tr("%1 Matching Samples").arg(count),
                                       tr("Selection [1 - %1]").arg(count), 1, 1, count, 1, &ok);
    return ok ? k - 1 : 0;
}

RDataWindowView::ProfileStyle RView::pickedStationStyle(int entry) const
{
    ProfileStyle style = RDataWindowView::pickedStationStyle(entry);
    if (!m_mapWindow || entry < 0 || entry >= m_mapWindow->pickList().count())
        return style;
    int frameWidth = 0;
    RTextAlignment alignment;
    m_mapWindow->pickList().getEntry(entry, &style.symbolType, &style.fillColor, &frameWidth,
                                     &style.symbolLineColor, &style.lineColor, &style.lineStyle,
                                     &alignment);
    style.symbolLineWidth = frameWidth;
    return style;
}

// --- RMapTileHost ---

RMapPackageSet *RView::tileMapPackageSet()
{
    return m_host ? m_host->mapPackageSet() : nullptr;
}

QObject *RView::tileDownloaderParent()
{
    return m_host ? m_host->downloaderParent() : nullptr;
}

void RView::setTileBusyMessage(const QString &text)
{
    if (m_host)
        m_host->setStatusBarLabel(0, text, QString());
}

void RView::reportTileFailure(const QString &text)
{
    if (m_host)
        m_host->addSessionLogLine(0, text);
    else
        RMapTileHost::reportTileFailure(text);
}


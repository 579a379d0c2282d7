// The view's commands on ranges and domains: the zooms of the canvas, full
// ranges, the full and global map domains, the choice of axis variables,
// the window and map property dialogs and the end of layout editing. Each
// changes the windows, redraws and records one change.

#include "rview.h"

#include "huxdomain.h"
#include "huxvariable.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rdatawindow.h"
#include "rgazetteer.h"
#include "rgeographicmap.h"
#include "risosurface.h"
#include "risosurfacevar.h"
#include "rmapwindow.h"
#include "rnetcdfsource.h"
#include "rsettingsfile.h"
#include "rviewhistory.h"
#include "rviewhost.h"
#include "rwindow.h"
#include "textutils.h"

#include <QMap>
#include <QPair>

#include <algorithm>
#include <cmath>

namespace {

// Zoomers mark an aborted rubber band with an edge at this value.
constexpr double AbortedEdge = -1e10;
// A rubber band narrower or lower than this many pixels is no zoom.
constexpr int MinimumZoomPixels = 4;

const QString RecentGroup = QStringLiteral("Recent");
const QString WindowPageKey = QStringLiteral("WinProperties_Page");
const QString MapPageKey = QStringLiteral("MapProperties_Page");

// The span of new over old; 1 when either is unusable, so that nothing is
// rescaled for it.
double spanRatio(double newSpan, double oldSpan)
{
    if (!std::isfinite(newSpan) || !std::isfinite(oldSpan) || oldSpan == 0 || newSpan == 0)
        return 1.0;
    return std::fabs(newSpan / oldSpan);
}

struct LonLatBox
{
    double lonMin, lonMax, latMin, latMax;
};

LonLatBox mapBox(const RGeographicMap *map)
{
    return {map->lonMin(), map->lonMax(), map->latMin(), map->latMax()};
}

bool operator==(const LonLatBox &a, const LonLatBox &b)
{
    return a.lonMin == b.lonMin && a.lonMax == b.lonMax && a.latMin == b.latMin
           && a.latMax == b.latMax;
}

// Gives the map window the domain; the span ratios new over old of the
// domain it took, or false when the window refused it or nothing changed.
// The window's own answer is not enough: it compares the box as given with
// the stored one, which it keeps in its own longitude convention, and a
// plain longitude/latitude map is drawn the same whatever its centre.
bool applyDomain(RMapWindow *window, const LonLatBox &box, bool recentre, double *xRatio,
                 double *yRatio)
{
    RGeographicMap *map = window->geographicMap();
    const LonLatBox old = mapBox(map);
    double lon0, lat0;
    map->getProjectionCenter(&lon0, &lat0);
    if (!window->setDomain(box.lonMin, box.lonMax, box.latMin, box.latMax, recentre))
        return false;
    const LonLatBox now = mapBox(map);
    double lon1, lat1;
    map->getProjectionCenter(&lon1, &lat1);
    const bool centreMatters = map->projectionKind() != RGeographicMap::LonLat;
    if (now == old && (!centreMatters || (lon0 == lon1 && lat0 == lat1)))
        return false;
    *xRatio = spanRatio(now.lonMax - now.lonMin, old.lonMax - old.lonMin);
    *yRatio = spanRatio(now.latMax - now.latMin, old.latMax - old.latMin);
    return true;
}

// Lets the user choose the variable of one axis of a data window: the
// collection's numeric variables (the isosurface variables of a SURFACE
// window), with a first entry "(none)" when withNone. True when one was
// chosen; *changes counts what the axis changed.
bool pickAxisVariableOfWindow(RViewHost *host, RCollection *collection, RIsoSurface *isoSurface,
                              RDataWindow *w, int axis, bool withNone, const QString &title,
                              int *changes)
{
    QStringList names;
    QList<RVarSpec> varSpecs;
    if (withNone) {
        names.append(QStringLiteral("(none)"));
        varSpecs.append(RVarSpec::none());
    }
    if (w->windowScope != RDataWindow::SURFACE) {
        for (HUXVariable *var : collection->dataVariables(true, true)) {
            if (!var || !var->isNumeric())
                continue;
            names.append(textCodesToUnicode(var->displayLabel()));
            varSpecs.append(RVarSpec(var->id(), RVarSpec::VariableKind));
        }
    } else if (isoSurface) {
        for (int surfaceId : isoSurface->ids()) {
            const RIsoSurfaceVar *var = isoSurface->variable(surfaceId);
            names.append(var ? textCodesToUnicode(var->label(false)) : QString());
            varSpecs.append(RVarSpec(surfaceId, RVarSpec::IsoSurfaceKind));
        }
    }
    const RVarSpec current = w->axisVarSpec(axis);
    int index = -1;
    for (int i = 0; i < varSpecs.size() && index < 0; ++i) {
        if (varSpecs[i].id == current.id)
            index = i;
    }
    bool reversed = w->isAxisReversed(axis);
    if (!host || !host->selectAxisVariable(title, names, &index, &reversed))
        return false;
    if (index < 0 || index >= varSpecs.size())
        return false;
    // The dialog starts from the axis's reversed flag, so it stays unless
    // the user changed it there.
    *changes = w->setAxisVar(axis, varSpecs[index], reversed);
    return true;
}

} // namespace

int RView::recentDialogPage(const QString &key) const
{
    if (!m_collection || m_collection->settingsFilePath().isEmpty())
        return 0;
    const RSettingsFile settings(m_collection->settingsFilePath(), nullptr, RecentGroup);
    return settings.intValue(key, 0);
}

void RView::setRecentDialogPage(const QString &key, int page) const
{
    if (!m_collection || m_collection->settingsFilePath().isEmpty())
        return;
    RSettingsFile settings(m_collection->settingsFilePath(), nullptr, RecentGroup);
    settings.setIntValue(key, page);
    settings.save();
}

bool RView::zoomWindow(RWindow *window, const QRectF &rect, bool synchronize)
{
    const int id = window ? windowId(window) : NoWindow;
    if (id < 0 || id > dataWindowCount())
        return false;
    const double x0 = rect.x(), x1 = x0 + rect.width();
    const double y0 = rect.y(), y1 = y0 + rect.height();
    if (!(x0 > AbortedEdge) || !(y0 > AbortedEdge))
        return false;
    if (std::trunc(std::fabs(x1 - x0) * std::fabs(window->xPixelsPerUnit)) < MinimumZoomPixels
        || std::trunc(std::fabs(y1 - y0) * std::fabs(window->yPixelsPerUnit))
               < MinimumZoomPixels)
        return false;
    // Either direction of the band means the same box.
    double xLo = std::min(x0, x1), xHi = std::max(x0, x1);
    double yLo = std::min(y0, y1), yHi = std::max(y0, y1);
    double cx0, cx1, cy0, cy1;
    window->getDataRange(&cx0, &cx1, &cy0, &cy1, false);
    if (xLo == std::min(cx0, cx1) && xHi == std::max(cx0, cx1) && yLo == std::min(cy0, cy1)
        && yHi == std::max(cy0, cy1))
        return false;

    RDataWindow *data = id >= 1 ? dataWindow(id) : nullptr;
    if (RGeographicMap *map = window->geographicMap()) {
        if (!m_mapWindow)
            return false;
        RGeographicMap *viewMap = m_mapWindow->geographicMap();
        if (!viewMap)
            return false;
        map->unprojectRect(&xLo, &xHi, &yLo, &yHi);
        double xRatio = 1, yRatio = 1;
        if (!applyDomain(m_mapWindow, {xLo, xHi, yLo, yHi}, false, &xRatio, &yRatio))
            return false;
        m_mapWindow->markForRedraw(0);
        mapDomainChanged(xRatio, yRatio, false);
    } else {
        if (!data || !window->projector)
            return false;
        double ax = xLo, ay = yLo, bx = xHi, by = yHi;
        window->projector->unproject(ax, ay);
        window->projector->unproject(bx, by);
        const int target = synchronize ? -1 : id;
        setAxisRange(data->axisVarSpec(0).toInt64(), std::min(ax, bx), std::max(ax, bx), target,
                     true);
        setAxisRange(data->axisVarSpec(1).toInt64(), std::min(ay, by), std::max(ay, by), target,
                     true);
    }
    recordChange(QStringLiteral("Zoom ") + windowName(id, true));
    if (data)
        data->resetSavedArea();
    updateView(-1, true);
    return true;
}

bool RView::zZoomWindow(RWindow *window, const QRectF &rect)
{
    const int id = window ? windowId(window) : NoWindow;
    RDataWindow *data = id >= 1 ? dataWindow(id) : nullptr;
    if (!data || !(rect.top() > AbortedEdge) || !(rect.left() > AbortedEdge))
        return false;
    const RVarSpec z = data->axisVarSpec(2);
    if (z.isNone())
        return false;
    const double lo = std::min(rect.top(), rect.bottom());
    const double hi = std::max(rect.top(), rect.bottom());
    const bool all = m_host && m_host->synchronizeAxisRanges();
    setAxisRange(z.toInt64(), lo, hi, all ? -1 : id, false);
    recordChange(QStringLiteral("Z-Zoom ") + windowName(id, true));
    data->resetSavedArea();
    updateView(-1, true);
    return true;
}

int RView::setFullRanges(int id)
{
    QList<int> targets;
    if (id == -1) {
        for (int i = 1; i <= dataWindowCount(); ++i)
            targets.append(i);
    } else if (id >= 1 && id <= dataWindowCount()) {
        targets.append(id);
    }
    if (targets.isEmpty())
        return 0;

    // One range per variable over every target window that shows it.
    QMap<RVarSpec, QPair<double, double>> ranges;
    for (int i : targets) {
        const RDataWindow *w = dataWindow(i);
        if (!w->geographicMap()) {
            w->collectFullRange(0, &ranges, true);
            w->collectFullRange(1, &ranges, true);
        }
        w->collectFullRange(2, &ranges, true);
    }
    const bool all = m_host && m_host->synchronizeAxisRanges();
    int changes = 0;
    for (int i : targets) {
        const RDataWindow *w = dataWindow(i);
        for (int axis = 0; axis < 3; ++axis) {
            const RVarSpec varSpec = w->axisVarSpec(axis);
            const auto it = ranges.constFind(varSpec);
            if (varSpec.isNone() || it == ranges.constEnd())
                continue;
            if (axis < 2 && w->geographicMap())
                continue;
            changes +=
                setAxisRange(varSpec.toInt64(), it->first, it->second, all ? -1 : i, true);
        }
    }
    if (changes != 0)
        recordChange(QStringLiteral("Set Full Range: %1")
                         .arg(id == -1 ? QStringLiteral("All Windows") : windowName(id, true)));
    return changes;
}

bool RView::setFullMapDomain(bool useCollectionDomain, bool record)
{
    if (!m_collection)
        return false;
    // The reader knows the domain of the whole file (the flag) as well as
    // that of its current subsets; the inventory only the latter.
    if (RNetCdfSource *source = m_collection->netCdfReader()) {
        HUXDomain data;
        return source->dataDomain(&data, useCollectionDomain) && setMapDomain(data, record);
    }
    if (!useCollectionDomain)
        return false;
    RCollectionInventory *inventory = m_collection->inventory();
    const HUXDomain *domain = inventory && inventory->isValid() ? inventory->domain() : nullptr;
    return domain && setMapDomain(*domain, record);
}

bool RView::setStationsMapDomain(bool record)
{
    RCollectionInventory *inventory = m_collection ? m_collection->inventory() : nullptr;
    const HUXDomain *domain = inventory && inventory->isValid() ? inventory->domain() : nullptr;
    double lonMin, lonMax, latMin, latMax;
    // The widened range keeps the outermost stations off the frame.
    if (!domain || !domain->mapRange(&lonMin, &lonMax, &latMin, &latMax, true))
        return false;
    return setMapDomain(HUXDomain(lonMin, lonMax, latMin, latMax), record);
}

bool RView::setValidMapDomain(bool record)
{
    if (!m_mapWindow || !m_collection)
        return false;
    const HUXDomain valid = m_mapWindow->validStationDomain();
    double lonMin, lonMax, latMin, latMax;
    if (!valid.mapRange(&lonMin, &lonMax, &latMin, &latMax, false))
        return setFullMapDomain(true, record);
    return setMapDomain(valid, record);
}

void RView::widenToMapContext(double *lonMin, double *lonMax, double *latMin, double *latMax)
{
    // A map of a fraction of a degree shows no coast nor any other mark of
    // where it lies.
    constexpr double MinimumSpan = 3.0;
    if (*lonMax - *lonMin < MinimumSpan) {
        const double middle = 0.5 * (*lonMin + *lonMax);
        *lonMin = middle - 0.5 * MinimumSpan;
        *lonMax = middle + 0.5 * MinimumSpan;
    }
    if (*latMax - *latMin < MinimumSpan) {
        const double middle =
            std::clamp(0.5 * (*latMin + *latMax), -90.0 + 0.5 * MinimumSpan, 90.0 - 0.5 * MinimumSpan);
        *latMin = middle - 0.5 * MinimumSpan;
        *latMax = middle + 0.5 * MinimumSpan;
    }
}

bool RView::setMapDomain(const HUXDomain &domain, bool record)
{
    RGeographicMap *map = m_mapWindow ? m_mapWindow->geographicMap() : nullptr;
    LonLatBox box{};
    if (!map || !domain.mapRange(&box.lonMin, &box.lonMax, &box.latMin, &box.latMax, false))
        return false;
    if (map->projectionKind() == RGeographicMap::LonLat)
        widenToMapContext(&box.lonMin, &box.lonMax, &box.latMin, &box.latMax);
    double width, x, height, y;
    m_mapWindow->getNominalPlacement(&width, &x, &height, &y);
    if (!(height > 0) || !(width > 0)
        || !map->matchAspect(&box.lonMin, &box.lonMax, &box.latMin, &box.latMax,
                             width / height))
        return false;
    double xRatio = 1, yRatio = 1;
    if (!applyDomain(m_mapWindow, box, true, &xRatio, &yRatio))
        return false;
    mapDomainChanged(xRatio, yRatio, false);
    if (record)
        recordChange(QStringLiteral("Set Full Map Domain"));
    return true;
}

bool RView::setGlobalDomain()
{
    RGeographicMap *map = m_mapWindow ? m_mapWindow->geographicMap() : nullptr;
    if (!map)
        return false;
    double lonCentre, latCentre;
    map->getProjectionCenter(&lonCentre, &latCentre);
    // The ratios are those of the spans the map took: a projection may hold
    // the poles back.
    double xRatio = 1, yRatio = 1;
    if (!applyDomain(m_mapWindow, {lonCentre - 180, lonCentre + 180, -90, 90}, false, &xRatio,
                     &yRatio))
        return false;
    mapDomainChanged(xRatio, yRatio, false);
    return true;
}

bool RView::setGlobalMapDomain()
{
    if (!setGlobalDomain())
        return false;
    m_mapWindow->resetSavedArea();
    recordChange(QStringLiteral("Set Global Map Domain"));
    return true;
}

bool RView::editAxisVariable(int actionId, int id)
{
    if (actionId < EditXVariable || actionId > EditZVariable || !dataWindow(id))
        return false;
    const int axis = actionId - EditXVariable;
    const QString letter = QString(QLatin1Char("XYZ"[axis]));
    if (!selectAxisVariable(id, axis,
                            QStringLiteral("%1-Axis Variable: Window %2").arg(letter).arg(id)))
        return false;
    recordChange(QStringLiteral("Edit %1-Axis Variable Window %2").arg(letter).arg(id));
    return true;
}

bool RView::selectAxisVariable(int id, int axis, const QString &title)
{
    RDataWindow *w = dataWindow(id);
    if (!w || axis < 0 || axis > 2 || !m_collection)
        return false;
    int changes = 0;
    return pickAxisVariableOfWindow(m_host, m_collection, m_isoSurface, w, axis, axis == 2, title,
                                    &changes)
           && changes != 0;
}

bool RView::selectOverlayVariable(int id, const QString &title)
{
    RDataWindow *w = dataWindow(id);
    if (!w || !m_collection)
        return false;
    int changes = 0;
    return pickAxisVariableOfWindow(m_host, m_collection, m_isoSurface, w, 2, false, title,
                                    &changes);
}

int RView::editWindowProperties(int id)
{
    if (id < 0 || !m_host)
        return 0;
    RDataWindow *data = id >= 1 ? dataWindow(id) : nullptr;
    if (id >= 1 && !data)
        return 0;
    if (id == 0 && !m_mapWindow)
        return 0;
    const bool markers = m_host->canvasMarkersVisible();
    if (markers)
        m_host->setCanvasMarkersVisible(false);
    const QString key = id >= 1 ? WindowPageKey : MapPageKey;
    int page = recentDialogPage(key);
    const bool accepted = id >= 1 ? m_host->editDataWindowProperties(this, id - 1, &page)
                                  : m_host->editMapProperties(this, &page);
    setRecentDialogPage(key, page);
    if (markers)
        m_host->setCanvasMarkersVisible(true);
    if (!accepted)
        return 0;
    if (data) {
        data->resetSavedArea();
        recordChange(QStringLiteral("Edit Window %1 Properties").arg(id));
    } else {
        if (m_gazetteer)
            m_gazetteer->resetSavedArea();
        m_mapWindow->markForRedraw(0);
        recordChange(QStringLiteral("Edit Map Properties"));
    }
    m_host->windowPropertiesChanged(id);
    return 1;
}

void RView::windowLayoutChanged(bool changed)
{
    if (!changed)
        return;
    // This is the one entry of a layout edit, so it is recorded whether or
    // not the editing status has been left yet.
    if (m_history)
        m_history->push(QStringLiteral("Change Window Layout"));
    setModified(true);
    if (m_host)
        m_host->updateViewButtons(this);
}

void RView::resetAllSavedAreas()
{
    if (m_canvasWindow)
        m_canvasWindow->resetSavedAreas();
    if (m_mapWindow) {
        m_mapWindow->resetSavedAreas();
        m_mapWindow->resetSavedArea();
    }
    for (RDataWindow *w : m_dataWindows) {
        w->resetSavedAreas();
        w->resetSavedArea();
    }
}

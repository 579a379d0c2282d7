// The data window's side of DIVA gridding: the answers a DIVA job asks of
// its window, the window's value ranges, and running the job with the
// weighted-average field kept as the fall-back.

#include "rcollection.h"
#include "rdatawindow.h"
#include "rdatawindowview.h"
#include "rdivamanager.h"
#include "rgeographicmap.h"
#include "risosurfacevar.h"
#include "rprojector.h"
#include "rsection.h"
#include "rvarspec.h"
#include "scales.h"
#include <algorithm>
#include <cmath>

namespace {
// Stands for an unset limit: the pair -1e10 and 1e10 means that an axis has no usable values, and
// dataRangeOfAxis tests for exactly these two numbers.
constexpr double Unset = 1e10;

int depthKindOf(RCollection *collection, int varId)
{
    // The id is tested first, so the collection is asked only about ids from 0 to just below
    // LongitudeId.
    if (!collection || varId < 0 || varId >= RVarSpec::LongitudeId)
        return RDivaJobWindow::NotDepth;
    if (collection->isPressureVariable(varId))
        return RDivaJobWindow::PressureVariable;
    if (collection->isDepthVariable(varId))
        return RDivaJobWindow::DepthVariable;
    return RDivaJobWindow::NotDepth;
}
} // namespace

// Writes both outputs in every case: the loaded limits, or -1e10 and 1e10 when the axis is outside
// 0 to 2, has no variable or has no points. loadedRanges holds the limits in pairs, so axis 1
// reads entries 2 and 3.
void RDataWindow::dataRange(int axis, double *min, double *max) const
{
    *min = -Unset;
    *max = Unset;
    if (axis < 0 || axis > 2 || !hasAxisVar(axis) || estimator.count < 1)
        return;
    const double lo = loadedRanges[2 * axis], hi = loadedRanges[2 * axis + 1];
    // Reversed limits and NaN fail these comparisons too and leave the range unset.
    if (lo <= hi && lo > -Unset && hi < Unset) {
        *min = lo;
        *max = hi;
    }
}

bool RDataWindow::dataRangeOfAxis(int axis, double *min, double *max, bool nice) const
{
    dataRange(axis, min, max);
    if (*min == -Unset || *max == Unset)
        return false;
    widenDegenerateRange(min, max);
    if (nice) {
        // A section axis gets 1% of its span on each side, so 0 to 200 becomes -2 to 202. Other
        // axes take the start and end of a rounded scale, whose tic values are dropped.
        if (axisVarId(axis) == RVarSpec::SectionCoordinateId) {
            const double margin = 0.01 * (*max - *min);
            *min -= margin;
            *max += margin;
        } else {
            double start = 0.0, end = 0.0, firstMajor = 0.0, minor = 0.0, major = 0.0;
            niceAxisScale(*min, *max, &start, &end, &firstMajor, &minor, &major);
            *min = start;
            *max = end;
        }
    }
    return true;
}

bool RDataWindow::divaValueRange(double *min, double *max) const
{
    return dataRangeOfAxis(2, min, max, false);
}

void RDataWindow::divaPlotSize(double *widthCm, double *heightCm) const
{
    *widthCm = placeWidth;
    *heightCm = placeHeight;
}

int RDataWindow::divaYVariableKind() const
{
    if (windowScope == SURFACE)
        return NotDepth;
    const RVarSpec y = axisVarSpec(1);
    return y.kind == RVarSpec::VariableKind ? depthKindOf(collection, y.id) : NotDepth;
}

QVector<QPointF> RDataWindow::divaSectionPolygon() const
{
    RSection *section = view ? view->section() : nullptr;
    if (!section || !isSectionCoordinatePlot())
        return {};
    const QPolygonF polygon = section->bathymetryPolygon();
    return QVector<QPointF>(polygon.begin(), polygon.end());
}

// Converts x and y in place. Without a projector they stay as they are and count as good; with
// one, a result that is not finite is a failure even if the projector reports success.
bool RDataWindow::divaUnproject(double &x, double &y) const
{
    if (!projector)
        return true;
    return projector->unproject(x, y) && std::isfinite(x) && std::isfinite(y);
}

// Returns -1 for a scope other than SURFACE, and NotDepth with the value still at -1e10 when the z
// axis has no iso-surface variable.
int RDataWindow::divaSurfaceValue(double *value) const
{
    *value = -Unset;
    if (windowScope != SURFACE)
        return -1;
    const RIsoSurfaceVar *z = hasAxisVar(2) ? axisIsoSurface(2) : nullptr;
    if (!z)
        return NotDepth;
    *value = z->surfaceValue();
    return depthKindOf(collection, z->surfaceVarId());
}

bool RDataWindow::divaGeographicRanges(double *lonRange, double *latRange) const
{
    const RGeographicMap *map = geographicMap();
    if (!map)
        return false;
    *lonRange = map->lonMax() - map->lonMin();
    *latRange = map->latMax() - map->latMin();
    return true;
}

// x and y are copies that are unprojected in place; lon and lat are written only on success.
bool RDataWindow::divaLonLat(double x, double y, double *lon, double *lat) const
{
    const RGeographicMap *map = geographicMap();
    if (!map || !map->unproject(x, y) || !std::isfinite(x) || !std::isfinite(y))
        return false;
    *lon = x;
    *lat = y;
    return true;
}

bool RDataWindow::divaAvailable(QString *why) const
{
    const QString fallBack = tr(" The window shows the weighted-average field.");
    if (!divaManager) {
        if (why)
            *why = tr("DIVA gridding is not available in this program run.") + fallBack;
        return false;
    }
    if (!divaManager->isAvailable()) {
        if (why)
            *why = divaManager->unavailableText() + fallBack;
        return false;
    }
    return true;
}

bool RDataWindow::runDivaJob()
{
    QString why;
    if (!divaAvailable(&why)) {
        m_griddingMessage = why;
        return false;
    }
    const QVector<RDivaManager::JobResult> results = divaManager->runJobs({this});
    // An empty result list counts as a failure without detail, which finishDivaJob words as "no
    // result."
    if (results.isEmpty())
        return finishDivaJob(false, QString());
    return finishDivaJob(results.first().ok, results.first().detail);
}

bool RDataWindow::finishDivaJob(bool ok, const QString &jobDetail)
{
    if (!ok) {
        // The detail is closed with a full stop, so "disk full" becomes "disk full." and stays
        // apart from the next sentence; drawGriddingMessage breaks the text into lines at a full
        // stop and a space.
        QString detail = jobDetail.trimmed();
        if (!detail.isEmpty() && !detail.endsWith(QLatin1Char('.')))
            detail += QLatin1Char('.');
        m_griddingMessage = tr("DIVA gridding failed: %1 The window shows the weighted-average "
                               "field.")
                                .arg(detail.isEmpty() ? tr("no result.") : detail);
        return false;
    }
    m_griddingMessage.clear();
    markForRedraw(4);
    resetSavedArea();
    return true;
}

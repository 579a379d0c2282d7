#include "rgobexports.h"

#include "geodesy.h"
#include "huxerror.h"
#include "huxstation.h"
#include "missingvalues.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rcontourlabeler.h"
#include "rcontourtracer.h"
#include "rdatawindow.h"
#include "rdatawindowview.h"
#include "rgeographicmap.h"
#include "rmapwindow.h"
#include "rpalettelevels.h"
#include "rpicklist.h"
#include "rprojectorpoints.h"
#include "rsection.h"
#include "rstationfilter.h"
#include "rview.h"
#include "scales.h"
#include "statistics.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace GobExports {

namespace {

// Texts go into one "Text=" line: a line break would start another key.
QByteArray oneLine(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t.toUtf8();
}

// A closed outline as the ":POLYGON" block of the section bathymetry and
// the selection polygon.
void writeOutline(FILE *f, const QPolygonF &points, int fillColor)
{
    const int n = points.size();
    std::fprintf(f,
                 ":POLYGON\ncoordinates=1\nclip=1\niOrder=1\nisFixed=1\ndoSmooth=0\nLineColor=0\n"
                 "LineType=1\nLineWidth=0\nFillColor=%d\nSymbolTypeAtStart=-1\n"
                 "SymbolSizeAtStart=1\nSymbolTypeAtEnd=-1\nSymbolSizeAtEnd=1\nnPts=%d\n"
                 "nStrokePts=%d\n",
                 fillColor, n, n);
    for (const QPointF &p : points)
        std::fprintf(f, "%g %g\n", p.x(), p.y());
}

} // namespace

// --- Contours ---

bool hasContours(RDataWindow *w)
{
    return w && RDataWindow::isGriddedMode(w->currentPlotMode()) && w->drawContours &&
           !w->contourLevels.isEmpty() && w->estimator.gridValid && w->estimator.estimate &&
           w->estimator.nx >= 2 && w->estimator.ny >= 2;
}

int writeContourField(FILE *f, const double *x, int nx, const double *y, int ny,
                      const double *field, const QMap<double, RContourLevel> &levels,
                      const RPointProjection *inverse, const RLevelPalette *palette,
                      double xScale, double yScale, const QPolygonF *clip,
                      const REstimator *estimator, double errorLimit)
{
    if (!f || !x || !y || !field || nx < 2 || ny < 2)
        return 0;
    // Tracing moves nodes that equal a level off it; the caller's field
    // stays as it is.
    std::vector<double> grid(field, field + size_t(nx) * size_t(ny));
    std::vector<std::unique_ptr<RContourTracer>> tracers;
    for (auto it = levels.cbegin(); it != levels.cend(); ++it)
        tracers.push_back(std::make_unique<RContourTracer>(x, nx, y, ny, grid.data(), it.value()));

    int blocks = 0;
    for (const auto &t : tracers)
        if (int(t->level().fillColor) != -1) {
            t->writePolygons(f, inverse, palette);
            blocks += t->lineCount();
        }
    for (const auto &t : tracers) {
        t->writeLines(f, inverse, palette);
        for (const auto &line : t->lines())
            blocks += line->runStarts().size();
    }
    QVector<const RContourTracer *> traced;
    for (const auto &t : tracers)
        traced.append(t.get());
    const RContourLabeler labeler(traced, xScale, yScale, clip, estimator, errorLimit);
    for (const RContourLabel &label : labeler.labels()) {
        label.writeAnnotation(f, inverse);
        ++blocks;
    }
    return blocks;
}

int writeContours(FILE *f, RDataWindow *w)
{
    if (!f || !hasContours(w))
        return 0;
    const REstimator &e = w->estimator;
    std::unique_ptr<RProjectorPoints> inverse;
    if (w->geographicMap())
        inverse = std::make_unique<RProjectorPoints>(w->projector);
    const RPaletteLevels palette(&w->palette);
    // The labels go where the window puts them when it draws.
    QPolygonF clipPolygon;
    const QPolygonF *clip = nullptr;
    RStationFilter *filter = w->view ? w->view->stationFilter() : nullptr;
    if (w->windowScope == RDataWindow::SURFACE && w->geographicMap() && filter &&
        filter->polygonActive() && filter->polygon().size() > 2) {
        clipPolygon = filter->polygon();
        for (QPointF &p : clipPolygon) {
            double px = p.x(), py = p.y();
            w->projector->project(px, py);
            p = QPointF(px, py);
        }
        clip = &clipPolygon;
    }
    return writeContourField(f, e.xNodes.get(), e.nx, e.yNodes.get(), e.ny, e.estimate.get(),
                             w->contourLevels, inverse.get(), &palette, 1.0 / w->xUnitsPerCm,
                             1.0 / w->yUnitsPerCm, clip, &e, w->maxDistance);
}

// --- Sample dots ---

int writeSampleDots(FILE *f, RDataWindow *w, RView *view)
{
    if (!f || !w)
        return 0;
    const REstimator &e = w->estimator;
    const int n = e.x && e.y && e.value ? e.count : 0;
    int blocks = 0;

    if (w->windowScope == RDataWindow::STATION) {
        RMapWindow *map = view ? view->mapWindow() : nullptr;
        if (!map)
            return 0;
        const RPickList &picks = map->pickList();
        const RWindowDataBuffer &buffer = w->buffers;
        HUXStation station(view->collection(), 1);
        for (int i = 0; i < picks.count(); ++i) {
            const int first = i < buffer.firstPoint.size() ? buffer.firstPoint[i] : n;
            const int end = i + 1 < buffer.firstPoint.size() ? buffer.firstPoint[i + 1] : n;
            const int from = std::clamp(first, 0, n), to = std::clamp(end, from, n);
            // The label of the entry's own station, also when it has no
            // points in the window.
            QString text;
            if (station.readHeader(picks.stationId(i)) == HUX::NoErr)
                text = station.label(false, false);
            int symbol, fill, frameWidth, frameColour, lineColour, lineStyle;
            RTextAlignment alignment;
            picks.getEntry(i, &symbol, &fill, &frameWidth, &frameColour, &lineColour, &lineStyle,
                           &alignment);
            std::fprintf(f,
                         ":SYMBOLSET\nText=%s\ncoordinates=1\nclip=1\niOrder=1\nisFixed=1\n"
                         "addToLegends=1\nsymbolNo=%d\nsymbolSize=%g\nLineColor=%d\n"
                         "LineType=%d\nLineWidth=%d\nFillColor=%d\nBorderColor=%d\n"
                         "BorderWidth=%d\nnPts=%d\n",
                         oneLine(text).constData(), symbol + 1, w->symbolSize, lineColour,
                         lineStyle, w->lineWidth, fill, frameColour, frameWidth, to - from);
            for (int k = from; k < to; ++k)
                std::fprintf(f, "%g %g\n", e.x[k], e.y[k]);
            ++blocks;
        }
    } else if (w->windowScope == RDataWindow::SCATTER || w->windowScope == RDataWindow::SECTION ||
               w->windowScope == RDataWindow::SURFACE) {
        const bool sized = w->currentPlotMode() == RDataWindow::SizedDots;
        double reference = 0;
        if (sized) {
            double lo, hi;
            if (minMaxOfValues(n, e.value.get(), HUX::MissingValue, &lo, &hi) > 0) {
                double start, end, firstMajor, minor, major;
                niceAxisScale(0, std::max(std::abs(lo), std::abs(hi)), &start, &end,
                              &firstMajor, &minor, &major);
                reference = end;
            }
        }
        const RGeographicMap *map = w->geographicMap();
        for (int k = 0; k < n; ++k) {
            const double value = e.value[k];
            if (HUX::isMissing(value))
                continue;
            double x = e.x[k], y = e.y[k];
            if (map) {
                map->unproject(x, y);
                wrapLongitudesTo360(&x, 1);
            }
            double size = w->symbolSize;
            int fill = 0, border = -1, borderWidth = 0;
            if (sized) {
                // A reference of 0 (every value 0) draws no dot at all.
                size = reference != 0 ? std::sqrt(std::abs(value / reference)) * 10 * w->symbolSize
                                      : 0.0;
                fill = w->symbolColor;
                border = w->dataMarkColor;
                borderWidth = w->lineWidth;
            } else {
                fill = int(w->palette.valueToIndex(value));
            }
            std::fprintf(f,
                         ":SINGLESYMBOL\ncoordinates=1\nclip=1\niOrder=1\nisFixed=1\nx=%g\ny=%g\n"
                         "symbolNo=1\nsymbolSize=%g\nFillColor=%d\nBorderColor=%d\n"
                         "BorderWidth=%d\n",
                         x, y, size, fill, border, borderWidth);
            ++blocks;
        }
    }
    return blocks;
}

// --- Section ---

bool hasSectionBathymetry(const RSection *section)
{
    return section && section->isDefined() && section->bathymetryPolygon().size() > 2;
}

int writeSectionBathymetry(FILE *f, const RSection *section)
{
    if (!f || !hasSectionBathymetry(section))
        return 0;
    writeOutline(f, section->bathymetryPolygon(), section->bathymetryColor());
    return 1;
}

bool hasSectionStationLabels(const RDataWindow *window, const RSection *section)
{
    return window && section && section->isDefined();
}

int writeSectionStationLabels(FILE *f, RDataWindow *w, const RSection *section, RMapWindow *map,
                              RCollection *collection)
{
    if (!f || !map || !hasSectionStationLabels(w, section))
        return 0;
    // One height for all: 5 % of the window above its lower edge.
    double x0, x1, y0, y1;
    w->getDataRange(&x0, &x1, &y0, &y1, false);
    double ux = x0, y = y0 + 0.05 * (w->nominalHeight * w->yUnitsPerCm);
    if (w->projector)
        w->projector->unproject(ux, y);
    const int ptSize = int(0.65 * w->fontSize());
    const QVector<int> &positions = section->stationPositions();
    const QVector<double> &coordinates = section->stationCoordinates();
    HUXStation station(collection, 1);
    int blocks = 0;
    const int count = std::min(positions.size(), coordinates.size());
    for (int k = 0; k < count; ++k) {
        const int id = map->stationPoints().stationId(positions[k]);
        QString text;
        if (id >= 0 && station.readHeader(id) == HUX::NoErr)
            text = station.roleValueText(1);
        std::fprintf(f,
                     ":ANNOTATION\nText=%s\ncoordinates=1\nclip=0\niOrder=1\nisFixed=1\nx=%g\n"
                     "y=%g\nptSize=%d\nOrientation=90\ntextAlign=8\ntextColor=16\n"
                     "bckgrdColor=-1\nframeColor=-1\nframeWidth=-1\n",
                     oneLine(text).constData(), coordinates[k], y, ptSize);
        ++blocks;
    }
    return blocks;
}

// --- Station selection and map ---

bool hasSelectionPolygon(const RStationFilter *filter)
{
    return filter && filter->polygonActive() && filter->polygon().size() > 2;
}

int writeSelectionPolygon(FILE *f, const RStationFilter *filter)
{
    if (!f || !hasSelectionPolygon(filter))
        return 0;
    writeOutline(f, filter->polygon(), 15);
    return 1;
}

bool hasStationDots(const RMapWindow *map, RCollection *collection)
{
    const RCollectionInventory *inventory = collection ? collection->inventory() : nullptr;
    return map && map->stationPoints().count() > 0 && inventory && inventory->isValid();
}

int writeStationDots(FILE *f, const RMapWindow *map, RCollection *collection)
{
    if (!f || !hasStationDots(map, collection))
        return 0;
    const RCollectionInventory *inventory = collection->inventory();
    const RStationPointList &listed = map->stationPoints();
    double domain[2] = {0, 0};
    const double *range = nullptr;
    if (map->geographicMap()) {
        const HUXDomain d = map->domain();
        domain[0] = d.lonMin();
        domain[1] = d.lonMax();
        range = domain;
    }
    std::fprintf(f,
                 ":SYMBOLSET\nText=station dots\ncoordinates=1\nclip=1\niOrder=1\nisFixed=1\n"
                 "addToLegends=0\nsymbolNo=1\nsymbolSize=1.0\nLineColor=0\nLineType=0\n"
                 "LineWidth=-1\nFillColor=0\nBorderColor=0\nBorderWidth=0\nnPts=%d\n",
                 listed.count());
    for (int i = 0; i < listed.count(); ++i) {
        const int id = listed.stationId(i);
        std::fprintf(f, "%g %g\n", inventory->stationLongitude(id, range),
                     inventory->stationLatitude(id));
    }
    return 1;
}

} // namespace GobExports

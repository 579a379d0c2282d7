// The frame of a map window: a checkered border whose segments end on whole
// multiples of a tick step in longitude and latitude, the latitude and
// longitude labels, the graticule, and the outline of projected maps.
// Rectangular maps (plain longitude/latitude and Mercator) get boxes along
// the axis rectangle; projected maps get bands that follow the projected
// domain edges outside the map.
#include "rwindow.h"

#include "axisticks.h"
#include "plothelpers.h"
#include "rantialiasingguard.h"
#include "rclipguard.h"
#include "rgeographicmap.h"
#include "rpostscriptwriter.h"

#include <QLocale>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Draws the border, labels and graticule of a map window to a painter, a PostScript writer or
// both; output for a null target is skipped. drawMapFrame is the entry: it derives one band
// thickness in pixels and the segment steps, picks a frame routine by projection kind, then adds
// labels and grid lines. The frame routines share forEachSegment, which decides the segment limits
// and their alternating colours, while the drawing helpers clamp each segment to the map range.
// All of them read the window's plot rectangle, axis range and pixels-per-unit scales, so these
// must be set up for the map before the call.
constexpr double MapFrameMissing = -1e10;
// Points of the graticule lines the frame draws.
constexpr int GraticulePoints = 150;
// Points along one frame band.
constexpr int BandPoints = 25;
// Both frame steps become the finer one when neither axis then holds this
// many segments or more.
constexpr double MaxCommonSegments = 38;
// The palette index of the light segments of band frames.
constexpr double BandLightColor = 15;
// Beyond these latitudes a projected edge is a pole or close to one and
// gets no band.
constexpr double BandPoleLimit = 89;

// Gives the shortest text that reads back as the same double. QString::number ignores the user's
// locale, so the decimal separator stays a dot, as PostScript requires.
QString number(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

// One white (colour index 0) or black box of the frame band at x, y with
// the width and height in axis units.
void writeFrameBox(RPostScriptWriter *writer, double x, double y, double width, double height,
                   int colorIndex)
{
    // x, y is the lower left corner, because callers pass y0 - dy with height dy for a box below
    // the map. Any nonzero colorIndex selects the black box.
    writer->writeLine(QStringLiteral("%1 %2 hlp-dev %3 rxh-d abs %4 ryh-d abs %5")
                          .arg(number(x), number(y), number(width), number(height),
                               colorIndex == 0 ? QStringLiteral("whitebox")
                                               : QStringLiteral("blackbox")));
}

// The segments [first + k step, first + (k + 1) step] that overlap lo..hi,
// the even ones first, then the odd ones; each goes to draw(a, b, odd).
template <typename Draw>
void forEachSegment(double lo, double hi, double first, double step, Draw draw)
{
    // The sign of the step is dropped, so a descending tick step gives the same segments as an
    // ascending one.
    step = std::fabs(step);
    // Written as a negated comparison so that a NaN step is rejected together with zero. In these
    // cases nothing is drawn.
    if (!(step > 0) || !std::isfinite(lo) || !std::isfinite(hi) || !std::isfinite(first))
        return;
    // A step too fine for the span would loop for ever; no frame has more
    // segments than this.
    if ((hi - lo) / step > 10000)
        return;
    // The indices are counted from first, not from lo, so the colour of a segment depends on its
    // place in the tick grid and not on where the map starts. With lo -7, hi 12, first 0 and step
    // 5, k runs from -2 to 3.
    const double k0 = std::floor((lo - first) / step);
    const double k1 = std::ceil((hi - first) / step);
    for (int parity = 0; parity < 2; ++parity) {
        // The index is a double holding whole numbers, and each limit is computed afresh from it,
        // so no rounding error builds up from adding the step repeatedly.
        for (double k = k0; k <= k1; ++k) {
            const double a = first + k * step;
            const double b = a + step;
            // Segments that merely touch the range are left out. In the example above k = 3 starts
            // at 15, beyond 12, and is skipped, while k = -2 covers -10 to -5 and is kept. The
            // limits are passed on unclipped, so draw has to clamp them.
            if (b <= lo || a >= hi)
                continue;
            // The absolute value is needed because fmod keeps the sign of its first argument:
            // fmod(-1, 2) is -1 and would never equal 1. The example draws k = -2, 0, 2 first and
            // then -1, 1, so odd segments lie on top where neighbours share an edge.
            const bool odd = std::fmod(std::fabs(k), 2.0) == 1.0;
            if (odd == (parity == 1))
                draw(a, b, odd);
        }
    }
}

// Drops the points a projection could not place.
QPolygonF placedPoints(const QPolygonF &points)
{
    QPolygonF out;
    out.reserve(points.size());
    for (const QPointF &p : points) {
        // The exact comparison works because the marker is a stored constant, not a computed
        // result. One marked coordinate is enough to drop the point; the order of the others is
        // kept, and the result may be empty.
        if (p.x() != MapFrameMissing && p.y() != MapFrameMissing)
            out.append(p);
    }
    return out;
}

} // namespace

// A negative frameColor suppresses the labels and the graticule as well as the frame. The
// PostScript group is opened after the early return and closed at the very end, so a new return in
// between would leave it open.
void RWindow::drawMapFrame(QPainter *painter, RPostScriptWriter *writer, double frameColor,
                           int frameWidth, bool grid, bool labels, double fontSize)
{
    const RGeographicMap *map = geographicMap();
    if (!map || frameColor < 0)
        return;
    if (fontSize <= 0)
        fontSize = this->fontSize();
    double lon0, lon1, lat0, lat1;
    map->getRange(&lon0, &lon1, &lat0, &lat1);
    const int kind = map->projectionKind();

    // The frame and its bands lie outside the axis rectangle, so clipping to the plot area would
    // cut them away. The guard has to live until the last label is drawn.
    RClipGuard clip(this, painter, false);
    if (writer) {
        writer->beginGroup("MapFrame", false);
        writer->write("/fill? false def /stroke? false def\n");
        writer->setColor(palette.colorAt(frameColor));
    }
    // The thickness grows with the plot size but stays within 0.03 and 0.1 times xPixelsPerCm. A
    // width and height adding up to 20 give a factor of 0.065; the limits take over below a sum of
    // about 9.2 and above about 30.8. The result is in pixels, and the frame routines convert it
    // to axis units where needed.
    const double t = xPixelsPerCm * std::clamp((placeWidth + placeHeight) * 0.00325, 0.03, 0.1);

    // axisTicks fills these by reference. Labels sit at first + i * labelStep for i from I0 to I1,
    // whereas the frame segments use the minor step, rounded by niceStep.
    double lonFirst, lonMinor, lonLabelStep, latFirst, latMinor, latLabelStep;
    int lonI0, lonI1, latI0, latI1;
    axisTicks(lon0, lon1, placeWidth, 0, lonFirst, lonMinor, lonLabelStep, lonI0, lonI1);
    axisTicks(lat0, lat1, placeHeight, 1, latFirst, latMinor, latLabelStep, latI0, latI1);
    double lonStep = niceStep(lonMinor);
    double latStep = niceStep(latMinor);
    // For a map of 60 by 30 degrees with steps 5 and 2, the finer step gives 30 and 15 segments,
    // so both axes use 2. For 360 degrees and a finer step of 5 it would be 72 segments, so each
    // axis keeps its own step.
    const double m = std::min(lonStep, latStep);
    if ((lon1 - lon0) / m < MaxCommonSegments && (lat1 - lat0) / m < MaxCommonSegments)
        lonStep = latStep = m;

    if (kind == RGeographicMap::LonLat || kind == RGeographicMap::Mercator)
        drawRectangularMapFrame(painter, writer, frameColor, t, lonFirst, lonStep, latFirst,
                                latStep, fontSize);
    else if (kind == RGeographicMap::CentredOrthographic && !map->fitsVisibleHemisphere())
        drawMapClipPath(painter, writer, frameColor, frameWidth, 0, -1);
    else
        drawProjectedMapFrame(painter, writer, frameColor, frameWidth, t, lonFirst, lonStep,
                              latFirst, latStep, fontSize);

    // The frame reaches int(t) pixels beyond the plot, so the dirty rectangle has to cover it,
    // with one pixel to spare for the outline.
    if (painter) {
        const int grow = int(t) + 1;
        dirtyRect.adjust(-grow, -grow, grow, grow);
    }

    // Finds the labelled latitude closest to the equator, from which the map derives where the
    // longitude labels go. The poles are excluded. On a tie such as -10 and 10 the first one met
    // wins, and without any candidate lat0 and the huge nearestAbs are passed on.
    double nearestLat = lat0, nearestAbs = 1e10;
    for (int i = latI0; i <= latI1; ++i) {
        const double lat = i * latLabelStep + latFirst;
        if (std::fabs(lat) < 90 && std::fabs(lat) < nearestAbs) {
            nearestLat = lat;
            nearestAbs = std::fabs(lat);
        }
        if (labels) {
            RTextAlignment alignment;
            const double lon = map->latitudeLabelLongitude(&alignment);
            drawLatitudeLabel(painter, writer, lon, lat, alignment, frameColor, fontSize);
        }
        if (grid)
            drawParallel(painter, writer, lat, GraticulePoints, frameColor, 0, 0);
    }

    RTextAlignment lonAlignment;
    const double labelLat = map->longitudeLabelLatitude(nearestLat, nearestAbs, &lonAlignment);
    // A full circle starting on a quarter meridian would show its first
    // meridian twice, at lon0 and at lon0 + 360.
    const double window = map->isFullCircle() && int(lon0) % 90 == 0 ? 0.98 : 1.02;
    const double span = lon1 - lon0;
    // Positions are fractions of the longitude span, and start lies just before the first label so
    // that rounding cannot drop it. With a full circle from -180, a first label at -180 and a
    // label step of 60, start is -0.01 and the upper limit 0.97: 120 at 0.83 is drawn, 180 at 1.0
    // is not. With a window of 1.02 the limit would be 1.01 and 180 would pass.
    const double start = ((lonI0 * lonLabelStep + lonFirst) - lon0) / span - 0.01;
    for (int i = lonI0; i <= lonI1; ++i) {
        const double lon = i * lonLabelStep + lonFirst;
        const double r = (lon - lon0) / span;
        if (r < start || r > start + window)
            continue;
        if (labels)
            drawLongitudeLabel(painter, writer, lon, labelLat, lonAlignment, frameColor,
                               fontSize);
        if (grid)
            drawMeridian(painter, writer, lon, GraticulePoints, frameColor, 0, 0);
    }

    if (writer)
        writer->endGroup("MapFrame", false);
}

// The longitude boxes come first, then the latitude boxes, then the four corner squares that
// neither of them covers. The painter works in whole pixels, the writer in axis units with the
// unrounded thickness.
void RWindow::drawRectangularMapFrame(QPainter *painter, RPostScriptWriter *writer,
                                      double frameColor, double t, double lonFirst,
                                      double lonStep, double latFirst, double latStep,
                                      double fontSize)
{
    RAntialiasingGuard antialiasing(painter, false);
    if (writer) {
        writePsUserSystem(writer, false);
        writePsLineWidth(writer, 0);
        writer->printf("%g SetMyFont\n", fontSize);
    }
    const QColor color = palette.colorAt(frameColor);
    if (painter) {
        painter->setPen(QPen(color));
        painter->setBrush(Qt::white);
    }
    // Remembers which brush is set, starting from the white one chosen above. As forEachSegment
    // delivers all even segments before the odd ones, the brush changes at most three times over
    // both axes instead of once per box.
    bool darkBrush = false;
    const auto chooseBrush = [&](bool odd) {
        if (painter && odd != darkBrush)
            painter->setBrush(odd ? QBrush(color) : QBrush(Qt::white));
        darkBrush = odd;
    };
    const RGeographicMap *map = geographicMap();
    double lon0, lon1, lat0, lat1;
    map->getRange(&lon0, &lon1, &lat0, &lat1);
    forEachSegment(lon0, lon1, lonFirst, lonStep, [&](double a, double b, bool odd) {
        chooseBrush(odd);
        drawFrameBoxesLongitude(painter, writer, a, b, t, odd ? 1 : 0);
    });
    forEachSegment(lat0, lat1, latFirst, latStep, [&](double a, double b, bool odd) {
        chooseBrush(odd);
        drawFrameBoxesLatitude(painter, writer, a, b, t, odd ? 1 : 0);
    });

    const int ti = int(t);
    if (painter) {
        // The last odd segment leaves the dark brush set, so white has to be restored or the
        // corners would be filled with the frame colour.
        painter->setPen(QPen(color));
        painter->setBrush(Qt::white);
        painter->drawRect(plotLeft - ti + 1, plotBottom, ti, ti);
        painter->drawRect(plotLeft - ti + 1, plotTop - ti + 1, ti, ti);
        painter->drawRect(plotRight, plotBottom, ti, ti);
        painter->drawRect(plotRight, plotTop - ti + 1, ti, ti);
    }
    if (writer) {
        const double dx = t / xPixelsPerUnit;
        // yPixelsPerUnit is negative when axis values grow upwards while pixel rows grow
        // downwards, so the height needs the absolute value.
        const double dy = std::fabs(t / yPixelsPerUnit);
        const double corners[4][2] = {{rangeX0 - std::fabs(dx), rangeY0 - dy},
                                      {rangeX1, rangeY0 - dy},
                                      {rangeX0 - std::fabs(dx), rangeY1},
                                      {rangeX1, rangeY1}};
        for (const auto &c : corners)
            writeFrameBox(writer, c[0], c[1], dx, dy, 0);
        writer->write("/fill? false def /stroke? false def\n");
        writePsUserSystem(writer, true);
    }
}

void RWindow::drawFrameBoxesLongitude(QPainter *painter, RPostScriptWriter *writer, double lonA,
                                      double lonB, double t, int colorIndex)
{
    const RGeographicMap *map = geographicMap();
    double lon0, lon1, lat0, lat1;
    map->getRange(&lon0, &lon1, &lat0, &lat1);
    // The outermost segments usually start or end beyond the map and are cut here. Since the
    // colour was chosen from the uncut segment, the cut does not shift the pattern.
    lonA = std::max(lonA, lon0);
    lonB = std::min(lonB, lon1);
    // project overwrites its arguments, so the two calls turn opposite corners, (lonA, lat0) and
    // (lonB, lat1), into axis positions. Two corners are enough because on these rectangular maps
    // x depends on longitude alone and y on latitude alone.
    double xa = lonA, y0 = lat0, xb = lonB, y1 = lat1;
    map->project(xa, y0);
    map->project(xb, y1);
    const int ti = int(t);
    if (painter) {
        const int pa = toPixelX(xa), pb = toPixelX(xb);
        painter->drawRect(pa, plotBottom, pb - pa, ti);
        painter->drawRect(pa, plotTop + 1 - ti, pb - pa, ti);
    }
    if (writer) {
        const double dy = std::fabs(t / yPixelsPerUnit);
        writeFrameBox(writer, xa, y0 - dy, xb - xa, dy, colorIndex);
        writeFrameBox(writer, xa, y1, xb - xa, dy, colorIndex);
    }
}

void RWindow::drawFrameBoxesLatitude(QPainter *painter, RPostScriptWriter *writer, double latA,
                                     double latB, double t, int colorIndex)
{
    const RGeographicMap *map = geographicMap();
    double lon0, lon1, lat0, lat1;
    map->getRange(&lon0, &lon1, &lat0, &lat1);
    latA = std::max(latA, lat0);
    latB = std::min(latB, lat1);
    double x0 = lon0, ya = latA, x1 = lon1, yb = latB;
    map->project(x0, ya);
    map->project(x1, yb);
    const int ti = int(t);
    if (painter) {
        // Pixel rows grow downwards, so the higher latitude latB has the smaller row. The
        // rectangle therefore starts at pB and its height is pA - pB.
        const int pA = toPixelY(ya), pB = toPixelY(yb);
        painter->drawRect(plotLeft - ti + 1, pB, ti, pA - pB);
        painter->drawRect(plotRight, pB, ti, pA - pB);
    }
    if (writer) {
        const double dx = std::fabs(t / xPixelsPerUnit);
        writeFrameBox(writer, x0 - dx, ya, dx, yb - ya, colorIndex);
        writeFrameBox(writer, x1, ya, dx, yb - ya, colorIndex);
    }
}

void RWindow::drawProjectedMapFrame(QPainter *painter, RPostScriptWriter *writer,
                                    double frameColor, int frameWidth, double t,
                                    double lonFirst, double lonStep, double latFirst,
                                    double latStep, double fontSize)
{
    const RGeographicMap *map = geographicMap();
    double lon0, lon1, lat0, lat1;
    map->getRange(&lon0, &lon1, &lat0, &lat1);
    const int kind = map->projectionKind();
    // The flag already applies above a span of 290 degrees, not just for a closed circle. It
    // replaces the bands along the two bounding meridians with plain lines or nothing.
    const bool polarFullCircle = lon1 - lon0 > 290
                                 && (kind == RGeographicMap::NorthPolarOrthographic
                                     || kind == RGeographicMap::SouthPolarOrthographic
                                     || kind == RGeographicMap::CentredOrthographic);
    if (writer) {
        writePsUserSystem(writer, true);
        writePsLineWidth(writer, 0);
        writer->printf("%g SetMyFont\n", fontSize);
    }
    forEachSegment(lon0, lon1, lonFirst, lonStep, [&](double a, double b, bool odd) {
        drawFrameLongitudeSegment(painter, writer, a, b, t, frameColor,
                                  odd ? frameColor : BandLightColor);
    });
    if (polarFullCircle) {
        // With a span of 300 degrees a wedge stays open and both of its sides get a line. From 359
        // degrees on, the two meridians practically coincide and a line would be a seam through
        // the map.
        if (lon1 - lon0 < 359) {
            for (const double lon : {lon0, lon1}) {
                double xa = lon, ya = lat0, xb = lon, yb = lat1;
                map->project(xa, ya);
                map->project(xb, yb);
                drawLine(painter, writer, xa, ya, xb, yb, frameColor, frameWidth, 0);
            }
        }
    } else {
        forEachSegment(lat0, lat1, latFirst, latStep, [&](double a, double b, bool odd) {
            drawFrameLatitudeSegment(painter, writer, a, b, t, frameColor,
                                     odd ? frameColor : BandLightColor);
        });
    }
    if (writer) {
        writer->write("/fill? false def /stroke? false def\n");
        writePsUserSystem(writer, true);
    }
}

void RWindow::drawFrameLongitudeSegment(QPainter *painter, RPostScriptWriter *writer,
                                        double lonA, double lonB, double t, double lineColor,
                                        double fillColor)
{
    const RGeographicMap *map = geographicMap();
    double lon0, lon1, lat0, lat1;
    map->getRange(&lon0, &lon1, &lat0, &lat1);
    lonA = std::max(lonA, lon0);
    lonB = std::min(lonB, lon1);
    // Every edge runs clockwise on the page, so the band lies outside.
    if (lat1 < BandPoleLimit)
        drawFrameBandAlongParallel(painter, writer, lat1, lonA, lonB, t, lineColor, fillColor);
    // The southern edge runs from lonB back to lonA, opposite to the northern one. Swapping the
    // two would put the band inside the map.
    if (lat0 > -BandPoleLimit)
        drawFrameBandAlongParallel(painter, writer, lat0, lonB, lonA, t, lineColor, fillColor);
}

void RWindow::drawFrameLatitudeSegment(QPainter *painter, RPostScriptWriter *writer,
                                       double latA, double latB, double t, double lineColor,
                                       double fillColor)
{
    const RGeographicMap *map = geographicMap();
    double lon0, lon1, lat0, lat1;
    map->getRange(&lon0, &lon1, &lat0, &lat1);
    latA = std::max(latA, lat0);
    latB = std::min(latB, lat1);
    // The western edge runs northwards and the eastern edge southwards, which continues the
    // clockwise direction of the two parallels.
    drawFrameBandAlongMeridian(painter, writer, lon0, latA, latB, t, lineColor, fillColor);
    drawFrameBandAlongMeridian(painter, writer, lon1, latB, latA, t, lineColor, fillColor);
}

void RWindow::drawFrameBandAlongParallel(QPainter *painter, RPostScriptWriter *writer,
                                         double latitude, double lonA, double lonB, double t,
                                         double lineColor, double fillColor)
{
    std::array<double, BandPoints> lon, lat;
    for (int i = 0; i < BandPoints; ++i) {
        // 25 points make 24 equal intervals, so a segment from 0 to 12 degrees is sampled every
        // 0.5 degrees. The sampling lets the band follow a curved edge, and with lonA above lonB
        // it runs backwards, which keeps the direction the caller chose.
        lon[size_t(i)] = lonA + i * (lonB - lonA) / (BandPoints - 1);
        lat[size_t(i)] = latitude;
    }
    drawFrameBand(painter, writer, lon.data(), lat.data(), t, lineColor, fillColor);
}

void RWindow::drawFrameBandAlongMeridian(QPainter *painter, RPostScriptWriter *writer,
                                         double longitude, double latA, double latB, double t,
                                         double lineColor, double fillColor)
{
    std::array<double, BandPoints> lon, lat;
    for (int i = 0; i < BandPoints; ++i) {
        lon[size_t(i)] = longitude;
        // The direction from latA to latB is kept even when it descends, since drawFrameBand takes
        // the outer side from the order of the points.
        lat[size_t(i)] = latA + i * (latB - latA) / (BandPoints - 1);
    }
    drawFrameBand(painter, writer, lon.data(), lat.data(), t, lineColor, fillColor);
}

// The ribbon of one band: the edge points in order, the offset points of the
// band outline back to the start, and the first point again.
void RWindow::drawFrameBand(QPainter *painter, RPostScriptWriter *writer, const double *lon,
                            const double *lat, double t, double lineColor, double fillColor)
{
    const RGeographicMap *map = geographicMap();
    constexpr int RibbonPoints = 2 * BandPoints + 1;
    std::array<double, BandPoints> px, py;
    for (int i = 0; i < BandPoints; ++i) {
        double u = lon[i], v = lat[i];
        // A single point that cannot be projected drops the whole segment, because the outline
        // needs all BandPoints points.
        if (!map->project(u, v) || u == MapFrameMissing || v == MapFrameMissing)
            return;
        // The offset is made in pixels because t is a pixel thickness and the two axes may have
        // different scales. The positions stay unrounded so that a thin band keeps an even width.
        px[size_t(i)] = (u - rangeX0) * xPixelsPerUnit + plotLeft;
        py[size_t(i)] = (v - rangeY0) * yPixelsPerUnit + plotBottom;
    }
    std::array<double, RibbonPoints> bandX, bandY;
    if (polylineBand(px.data(), py.data(), BandPoints, bandX.data(), bandY.data(), t) == 0)
        return;
    std::array<double, RibbonPoints> ribbonX, ribbonY;
    for (int i = 0; i < BandPoints; ++i) {
        ribbonX[size_t(i)] = px[size_t(i)];
        ribbonY[size_t(i)] = py[size_t(i)];
        // polylineBand fills a complete outline, of which the second half, indices 25 to 49, is
        // taken. The first half is replaced by the projected edge itself, so the ribbon lies
        // exactly against the map; index 50 repeats the first point to close it.
        ribbonX[size_t(BandPoints + i)] = bandX[size_t(BandPoints + i)];
        ribbonY[size_t(BandPoints + i)] = bandY[size_t(BandPoints + i)];
    }
    ribbonX[RibbonPoints - 1] = px[0];
    ribbonY[RibbonPoints - 1] = py[0];
    for (int i = 0; i < RibbonPoints; ++i) {
        // The exact inverse of the conversion above, since drawPolygonXY is given axis units. Both
        // have to change together.
        ribbonX[size_t(i)] = (ribbonX[size_t(i)] - plotLeft) / xPixelsPerUnit + rangeX0;
        ribbonY[size_t(i)] = (ribbonY[size_t(i)] - plotBottom) / yPixelsPerUnit + rangeY0;
    }
    drawPolygonXY(painter, writer, ribbonX.data(), ribbonY.data(), RibbonPoints, fillColor,
                  lineColor, 0, 0);
}

// Strokes, and optionally fills, the outline from framePolygon. Plain longitude/latitude maps are
// left out.
void RWindow::drawMapClipPath(QPainter *painter, RPostScriptWriter *writer, double lineColor,
                              int lineWidth, int lineStyle, double fillColor)
{
    const RGeographicMap *map = geographicMap();
    if (!map || map->projectionKind() == RGeographicMap::LonLat)
        return;
    QPolygonF outline;
    framePolygon(&outline);
    // This also protects the calls to first() below, which are not allowed on an empty polygon.
    if (outline.size() < 2)
        return;
    if (painter) {
        RClipGuard clip(this, painter, false);
        // The writer is passed as null because the PostScript path is written separately below;
        // passing it here would output the outline twice.
        drawPolygon(painter, nullptr, outline, fillColor, lineColor, lineWidth, lineStyle);
    }
    if (!writer)
        return;
    writer->beginGroup("MapClipPath", true);
    int lastX = toPsX(outline.first().x());
    int lastY = toPsY(outline.first().y());
    writer->printf("np %d %d M\n", lastX, lastY);
    for (int i = 1; i < outline.size(); ++i) {
        const int x = toPsX(outline.at(i).x());
        const int y = toPsY(outline.at(i).y());
        // Device coordinates are whole numbers, so close outline points can fall on the same
        // position. Skipping these avoids zero-length segments and keeps the output small.
        if (x == lastX && y == lastY)
            continue;
        writer->printf("%d %d L\n", x, y);
        lastX = x;
        lastY = y;
    }
    // The fill comes before the stroke so that it does not cover the inner half of the line.
    // Colour indices of -1 or less turn the respective part off; drawMapFrame passes -1 here and
    // gets the line alone.
    if (fillColor > -1) {
        writer->setColor(palette.colorAt(fillColor));
        writer->write("Fill\n");
    }
    if (lineWidth >= 0 && lineStyle >= 0 && lineColor > -1) {
        writePsLineWidth(writer, lineWidth);
        writePsLineStyle(writer, lineStyle);
        writer->setColor(palette.colorAt(lineColor));
        writer->write("stroke\n");
    }
    writer->endGroup("MapClipPath", true);
}

void RWindow::drawMeridian(QPainter *painter, RPostScriptWriter *writer, double longitude,
                           int n, double lineColor, int lineWidth, int lineStyle)
{
    const RGeographicMap *map = geographicMap();
    // At least two points are needed, as n - 1 is the divisor of the spacing below.
    if (!map || n < 2)
        return;
    n = std::min(n, BufferPoints);
    double lon0, lon1, lat0, lat1;
    map->getRange(&lon0, &lon1, &lat0, &lat1);
    QVector<QPointF> points;
    points.reserve(n);
    for (int i = 0; i < n; ++i)
        points.append(QPointF(longitude, lat0 + i * (lat1 - lat0) / (n - 1)));
    map->project(points);
    // The guard is declared at function level and armed on condition, so the setting lasts until
    // the polygon is drawn. On longitude/latitude maps the line is exactly vertical and stays
    // sharp without smoothing; elsewhere it may be curved.
    RAntialiasingGuard antialiasing;
    if (map->projectionKind() == RGeographicMap::LonLat)
        antialiasing.arm(painter, false);
    drawPolygon(painter, writer, placedPoints(QPolygonF(points)), -1, lineColor, lineWidth,
                lineStyle);
}

void RWindow::drawParallel(QPainter *painter, RPostScriptWriter *writer, double latitude, int n,
                           double lineColor, int lineWidth, int lineStyle)
{
    const RGeographicMap *map = geographicMap();
    if (!map || n < 2)
        return;
    n = std::min(n, BufferPoints);
    double lon0, lon1, lat0, lat1;
    map->getRange(&lon0, &lon1, &lat0, &lat1);
    double a = lon0, b = lon1;
    // On a globe view the parallel is limited to the visible longitudes around the centre, so all
    // n points go to the part that shows. With centre 10 and half width 80 on a full map from -180
    // to 180, the line runs from -70 to 90.
    if (map->projectionKind() == RGeographicMap::CentredOrthographic) {
        double centreLon = 0, centreLat = 0;
        map->getProjectionCenter(&centreLon, &centreLat);
        const double w = map->visibleLongitudeHalfWidth(latitude);
        a = std::max(lon0, centreLon - w);
        b = std::min(lon1, centreLon + w);
        // A parallel wholly on the far side of the globe.
        if (!(b > a))
            return;
    }
    QVector<QPointF> points;
    points.reserve(n);
    for (int i = 0; i < n; ++i)
        points.append(QPointF(a + i * (b - a) / (n - 1), latitude));
    map->project(points);
    RAntialiasingGuard antialiasing;
    if (map->projectionKind() == RGeographicMap::LonLat)
        antialiasing.arm(painter, false);
    // The fill colour -1 keeps this an open line; a fill would paint the area between the curve
    // and its chord.
    drawPolygon(painter, writer, placedPoints(QPolygonF(points)), -1, lineColor, lineWidth,
                lineStyle);
}

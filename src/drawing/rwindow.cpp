/*
 * Maps between data coordinates, projected coordinates, page centimetres, device pixels and
 * PostScript units for one rectangular plot area on a page. The projector turns data into
 * projected coordinates, and the linear factors do the rest. Placement, projected range and device
 * size are the inputs; updateTransforms() derives the factors, pixel rectangle and template
 * positions from them and has to run after one of them changes. A geographic map also chooses its
 * own placement inside the nominal frame, so the nominal and the actual placement are kept apart.
 */
#include "rwindow.h"

#include "axisticks.h"
#include "geodesy.h"
#include "numericcast.h"
#include "plothelpers.h"
#include "rgeographicmap.h"
#include "rgobject.h"
#include "rlegend.h"
#include "rprojector.h"
#include "rtextfont.h"
#include "runitarrow.h"
#include "runitdot.h"
#include "scales.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QRectF>

#include <algorithm>
#include <cmath>

namespace {

// Marks a missing coordinate. It is compared for exact equality, so it must be passed on unchanged
// and never be scaled or projected.
constexpr double Missing = -1e10;
constexpr int PixelLimit = 10000;
constexpr double PlacementTolerance = 1e-7;
constexpr double RangeTolerance = 1e-9;

// Truncates toward zero after clamping, so that far-away points stay
// drawable and nothing overflows an int.
int clampedPixel(double p)
{
    // std::clamp would hand a NaN through, and converting that to int is undefined, so it gets a
    // fixed pixel far outside the plot.
    if (std::isnan(p))
        return -PixelLimit;
    return int(std::clamp(p, double(-PixelLimit), double(PixelLimit)));
}

bool finiteRange(double a, double b, double c, double d)
{
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

// Whether the projector can use an axis range once it has repaired it.
bool usableAxisRange(bool logarithmic, double lo, double hi)
{
    // The ends are parameters by value, so a repair made here stays local and the caller still
    // passes on its original numbers.
    return RProjector::repairAxisRange(logarithmic, lo, hi);
}

// Separates equal range ends by one axis unit; where 1 is lost in the ends'
// magnitude, by a relative step that survives.
void separateRangeEnds(double &lo, double &hi)
{
    if (hi != lo)
        return;
    hi = lo + 1;
    // At 1e17 adding 1 changes nothing in a double; the relative step then adds 1e11. Without
    // distinct ends the scale factors would divide by zero.
    if (hi == lo)
        hi = lo + std::fabs(lo) * 1e-6;
}

} // namespace

// Runs first in each constructor that does its own setup. The ranges and placements start with a
// length of 1, so the divisions in updateTransforms() have usable operands even when a projected
// range is rejected.
void RWindow::initFields()
{
    owner = nullptr;
    projector = nullptr;
    deviceWidthCm = deviceHeightCm = 0;
    layoutWidth = 1000;
    layoutHeight = 800;
    deviceWidth = deviceHeight = 0;
    fixedLayout = clippedToFrame = drawn = false;
    placeX = placeY = 0;
    placeWidth = placeHeight = 1;
    nominalX = nominalY = 0;
    nominalWidth = nominalHeight = 1;
    rangeX0 = rangeY0 = 0;
    rangeX1 = rangeY1 = 1;
    for (int i = 0; i < 3; ++i) {
        ticMode[i] = 1;
        ticSpacing[i] = 1e10;
        longTicSpacing[i] = 1e10;
    }
    // A value of zero or below means that no size is fixed and fontSize() computes one from the
    // placement.
    m_fixedFontSize = -1;
    m_fontScaleFactor = 1.0;
    m_boxScaleFactor = 1.0;
    dirtyRect = QRect();
}

void RWindow::createPointBuffers()
{
    pointBuffer.assign(BufferPoints, QPoint());
    intBuffer.assign(2 * BufferPoints, 0);
    doubleBuffer.assign(2 * BufferPoints, 0.0);
}

RWindow::RWindow(RWindow *owner_, int deviceWidth_, int deviceHeight_)
{
    initFields();
    owner = owner_;
    const QSizeF page = RTextFont::instance().pageSize();
    placeWidth = nominalWidth = page.width();
    placeHeight = nominalHeight = page.height();
    // The axis ranges given to the projector are the page size in centimetres, the same numbers as
    // the placement, so this window spans the whole page.
    projector = new RProjector(0, page.width(), 0, page.height(), RProjector::Linear,
                               RProjector::Linear);
    projector->projectedRange(&rangeX0, &rangeX1, &rangeY0, &rangeY1);
    deviceWidth = deviceWidth_;
    deviceHeight = deviceHeight_;
    updateTransforms();
    createLegendBoxes();
    createPointBuffers();
}

RWindow::RWindow(RWindow *owner_, double xMin, double xMax, double width, double x, double yMin,
                 double yMax, double height, double y, QPaintDevice *device)
{
    initFields();
    owner = owner_;
    placeWidth = nominalWidth = width;
    placeX = nominalX = x;
    placeHeight = nominalHeight = height;
    placeY = nominalY = y;
    projector = new RProjector(xMin, xMax, yMin, yMax, RProjector::Linear, RProjector::Linear);
    adoptProjectedRange();
    if (device) {
        deviceWidth = device->width();
        deviceHeight = device->height();
    }
    updateTransforms();
    createLegendBoxes();
    createPointBuffers();
}

RWindow::RWindow(RWindow *owner_, double xMin, double xMax, double width, double x, double yMin,
                 double yMax, double height, double y, QPainter *painter)
    : RWindow(owner_, xMin, xMax, width, x, yMin, yMax, height, y,
              painter ? painter->device() : nullptr)
{
}

RWindow::RWindow(RWindow *owner_, QPaintDevice *device)
    : RWindow(owner_, device ? device->width() : 0, device ? device->height() : 0)
{
}

RWindow::RWindow(RWindow *owner_, RProjector *map, double width, double x, double height,
                 double y, QPaintDevice *device)
{
    initFields();
    owner = owner_;
    nominalWidth = placeWidth = width;
    nominalX = placeX = x;
    nominalHeight = placeHeight = height;
    nominalY = placeY = y;
    ticMode[2] = 0;
    if (device) {
        deviceWidth = device->width();
        deviceHeight = device->height();
    }
    // Needs the nominal placement and device size set above, because a map is fitted into its
    // frame at once. It also computes the transforms, so no separate call follows. With a null map
    // it creates a linear projector.
    setMapProjector(map);
    createLegendBoxes();
    createPointBuffers();
}

RWindow::~RWindow()
{
    // The window deletes plain projectors but not a geographic map, which stays with whoever
    // supplied it. The question has to be asked while the projector still exists, since
    // geographicMap() reads its axis type.
    if (!geographicMap())
        delete projector;
    projector = nullptr;
    deleteGraphicsObjects(-1);
    delete legend;
    delete unitArrow;
    delete unitDot;
    legend = nullptr;
    unitArrow = nullptr;
    unitDot = nullptr;
}

void RWindow::updateTransforms()
{
    if (deviceWidth <= 0 || deviceHeight <= 0) {
        layoutWidth = 1000;
        layoutHeight = 800;
    } else {
        layoutWidth = deviceWidth;
        layoutHeight = deviceHeight;
    }

    const QSizeF page = RTextFont::instance().pageSize();
    const bool landscape = layoutWidth > layoutHeight;
    const double matchedWidth = landscape ? page.width() : page.height();
    const double matchedHeight = landscape ? page.height() : page.width();
    // The smaller ratio makes the whole page fit on the device. With 1000 x 800 pixels and a 29.7
    // x 21 page the ratios are 33.67 and 38.10, so s is 33.67 pixels per cm. The device then
    // measures 29.7 x 23.76 cm, more than the page in height. For a device that is not wider than
    // high the page is turned to portrait first.
    const double s = std::min(layoutWidth / matchedWidth, layoutHeight / matchedHeight);
    xPixelsPerCm = yPixelsPerCm = s;
    deviceWidthCm = layoutWidth / s;
    deviceHeightCm = layoutHeight / s;

    // The repairs come first so that the pixel rectangle is that of the
    // placement actually used.
    separateRangeEnds(rangeX0, rangeX1);
    separateRangeEnds(rangeY0, rangeY1);
    if (placeWidth == 0)
        placeWidth = 1;
    if (placeHeight == 0)
        placeHeight = 1;

    // Page y runs up and pixel y down, so the bottom is measured from the layout height. At 33.67
    // pixels per cm and 800 pixels of height, x 2 and width 10 give columns 67 to 404; y 3 and
    // height 8 give rows 698 up to 428.
    plotLeft = int(placeX * s);
    plotRight = int((placeX + placeWidth) * s);
    plotBottom = int(layoutHeight - placeY * s);
    plotTop = int(plotBottom - placeHeight * s);
    plotRect.setCoords(plotLeft, plotTop, plotRight, plotBottom);

    const double dx = rangeX1 - rangeX0, dy = rangeY1 - rangeY0;
    xUnitsPerCm = dx / placeWidth;
    // PostScript coordinates count 100 units per centimetre, independent of the device: 10 cm
    // showing a range of 50 gives 20 units per data unit.
    xPsUnitsPerUnit = 100 * placeWidth / dx;
    xPixelsPerUnit = (plotRight - plotLeft) / dx;
    yUnitsPerCm = dy / placeHeight;
    yPsUnitsPerUnit = 100 * placeHeight / dy;
    // Negative for an ascending range, since the top has the smaller pixel row. The pixel factors
    // use the truncated edges, so the range ends fall exactly on the plot rectangle.
    yPixelsPerUnit = (plotTop - plotBottom) / dy;

    // A window inside another one gets 0.15 cm more on each side, 5 pixels at 33.67 per cm. The
    // intersection keeps the area within the device.
    const int margin = owner ? int(0.15 * s) : 0;
    dirtyRect = plotRect.adjusted(-margin, -margin, margin, margin) &
                QRect(0, 0, layoutWidth, layoutHeight);

    toDevice = QTransform(xPixelsPerUnit, 0, 0, yPixelsPerUnit,
                          plotLeft - xPixelsPerUnit * rangeX0,
                          plotBottom - yPixelsPerUnit * rangeY0);

    // A fixed layout gets new transforms, but its template boxes stay where they are and the saved
    // areas of its objects are kept.
    if (fixedLayout)
        return;
    // The templates stand in the corners of the axis rectangle.
    placeTemplateBox(legend, placeX + 0.1, placeY + placeHeight - 0.1);
    placeTemplateBox(unitArrow, placeX + 0.1, placeY + 0.1);
    placeTemplateBox(unitDot, placeX + 0.1, placeY + 0.1);
    for (RGObject *o : gobjects)
        o->resetSavedArea();
}

// A page position in cm expressed in the data coordinates of the window
// that holds the box.
void RWindow::placeTemplateBox(RBox *box, double cmX, double cmY)
{
    if (!box)
        return;
    // The box may belong to another window, whose range, placement and projector then decide what
    // the page position means in data coordinates.
    RWindow *w = box->window ? box->window : this;
    double u = w->rangeX0 + (cmX - w->placeX) * w->xUnitsPerCm;
    double v = w->rangeY0 + (cmY - w->placeY) * w->yUnitsPerCm;
    // The linear step yields projected coordinates, while anchors are kept in data coordinates; on
    // a map or a logarithmic axis the two differ.
    if (w->projector)
        w->projector->unproject(u, v);
    box->anchorX = u;
    box->anchorY = v;
}

// Placement and range.

bool RWindow::setNominalPlacement(double width, double x, double height, double y)
{
    const bool changed = differsRelative(width, nominalWidth, PlacementTolerance) ||
                         differsRelative(x, nominalX, PlacementTolerance) ||
                         differsRelative(height, nominalHeight, PlacementTolerance) ||
                         differsRelative(y, nominalY, PlacementTolerance);
    // The new values are stored even when they differ by less than the tolerance; only the result
    // ignores such small changes. The transforms are left alone, as they depend on the actual
    // placement.
    nominalWidth = width;
    nominalX = x;
    nominalHeight = height;
    nominalY = y;
    return changed;
}

int RWindow::setPlacement(double width, double x, double height, double y, bool nominal)
{
    bool changed;
    // With nominal set, both placements take the new values and the comparison is with the old
    // nominal ones. Otherwise the nominal frame stays, and a later map fit starts from it again.
    if (nominal) {
        changed = setNominalPlacement(width, x, height, y);
    } else {
        changed = differsRelative(width, placeWidth, PlacementTolerance) ||
                  differsRelative(x, placeX, PlacementTolerance) ||
                  differsRelative(height, placeHeight, PlacementTolerance) ||
                  differsRelative(y, placeY, PlacementTolerance);
    }
    placeWidth = width;
    placeX = x;
    placeHeight = height;
    placeY = y;
    updateTransforms();
    return changed ? 1 : 0;
}

void RWindow::getPlacement(double *width, double *x, double *height, double *y) const
{
    *width = placeWidth;
    *x = placeX;
    *height = placeHeight;
    *y = placeY;
}

void RWindow::getNominalPlacement(double *width, double *x, double *height, double *y) const
{
    *width = nominalWidth;
    *x = nominalX;
    *height = nominalHeight;
    *y = nominalY;
}

bool RWindow::hasSamePlacement(const RWindow *other, double tolerance) const
{
    if (!other)
        return false;
    // Compares the frames as requested, so two windows with equal frames match even if a map in
    // one of them was fitted to a smaller area.
    return !differsRelative(nominalWidth, other->nominalWidth, tolerance) &&
           !differsRelative(nominalX, other->nominalX, tolerance) &&
           !differsRelative(nominalHeight, other->nominalHeight, tolerance) &&
           !differsRelative(nominalY, other->nominalY, tolerance);
}

bool RWindow::setAxisRanges(double xMin, double xMax, double yMin, double yMax, int xType,
                            int yType)
{
    // A plain projector never stands for a geographic map: maps come only
    // through setMapProjector.
    if (xType == RProjector::GeographicMap || yType == RProjector::GeographicMap)
        return false;
    // A range the projector would refuse leaves the window as it is rather
    // than with a projector that never took the range.
    if (!usableAxisRange(xType == RProjector::Logarithmic, xMin, xMax) ||
        !usableAxisRange(yType == RProjector::Logarithmic, yMin, yMax))
        return false;
    // The new projector is built and checked before the old one is touched, so a refusal leaves
    // the window fully working with its former range.
    auto *next = new RProjector(xMin, xMax, yMin, yMax, xType, yType);
    double x0, x1, y0, y1;
    next->projectedRange(&x0, &x1, &y0, &y1);
    if (!finiteRange(x0, x1, y0, y1)) {
        delete next;
        return false;
    }
    // Has to be read before the old projector is deleted below.
    const bool typesChanged = !projector || projector->axisType(0) != xType ||
                              projector->axisType(1) != yType;
    if (!geographicMap())
        delete projector;
    projector = next;
    const bool rangeChanged = setProjectedRange(x0, x1, y0, y1);
    // The range setter updates the transforms only when it takes a new range. If the projected
    // numbers are the same, the update is made here.
    if (!rangeChanged)
        updateTransforms();
    return typesChanged || rangeChanged;
}

bool RWindow::setRange(double xMin, double xMax, double yMin, double yMax)
{
    if (!projector)
        return false;
    // Movable objects are handed to the owner while the range changes, so that they are not held
    // in this window's coordinates during the switch. Only those whose move succeeded are listed
    // and handed back. A window without an owner skips this.
    QList<RGObject *> pageBound;
    if (owner) {
        for (RGObject *o : gobjects) {
            if (o->movable && o->moveToWindow(owner))
                pageBound.append(o);
        }
    }
    const bool changed = projector->setRange(xMin, xMax, yMin, yMax);
    double x0, x1, y0, y1;
    if (projector->projectedRange(&x0, &x1, &y0, &y1))
        setProjectedRange(x0, x1, y0, y1);
    for (RGObject *o : pageBound)
        o->moveToWindow(this);
    // Reports the projector's answer about the axis range, not whether the projected range moved
    // by more than the tolerance.
    return changed;
}

// Takes the projector's projected range as the axis range, unless it is
// not finite; no transform update.
void RWindow::adoptProjectedRange()
{
    double x0, x1, y0, y1;
    projector->projectedRange(&x0, &x1, &y0, &y1);
    if (finiteRange(x0, x1, y0, y1)) {
        rangeX0 = x0;
        rangeX1 = x1;
        rangeY0 = y0;
        rangeY1 = y1;
    }
}

bool RWindow::setProjectedRange(double x0, double x1, double y0, double y1)
{
    // Finite ends are not enough: from -1e308 to 1e308 the difference overflows to infinity and
    // would spoil the factors. False therefore means either a refused range or one that has not
    // noticeably changed.
    if (!finiteRange(x0, x1, y0, y1) || !std::isfinite(x1 - x0) || !std::isfinite(y1 - y0))
        return false;
    if (!differsRelative(x0, rangeX0, RangeTolerance) &&
        !differsRelative(x1, rangeX1, RangeTolerance) &&
        !differsRelative(y0, rangeY0, RangeTolerance) &&
        !differsRelative(y1, rangeY1, RangeTolerance))
        return false;
    rangeX0 = x0;
    rangeX1 = x1;
    rangeY0 = y0;
    rangeY1 = y1;
    updateTransforms();
    return true;
}

bool RWindow::setMapProjector(RProjector *map)
{
    // Without a map the window returns to its nominal placement but keeps the projector it has,
    // even when that is a geographic map.
    if (!map) {
        placeWidth = nominalWidth;
        placeX = nominalX;
        placeHeight = nominalHeight;
        placeY = nominalY;
        // Every conversion goes through the projector: never leave the
        // window without one.
        if (!projector)
            projector = new RProjector(rangeX0, rangeX1, rangeY0, rangeY1, RProjector::Linear,
                                       RProjector::Linear);
        updateTransforms();
        return false;
    }
    // Setting the same projector again must not delete it; the call then only fits or adopts its
    // range anew.
    if (projector != map) {
        if (!geographicMap())
            delete projector;
        projector = map;
    }
    if (geographicMap()) {
        updateMapPlacement();
    } else {
        // A plain projector fills the whole nominal frame, so a smaller placement left by an
        // earlier map fit is undone.
        placeWidth = nominalWidth;
        placeX = nominalX;
        placeHeight = nominalHeight;
        placeY = nominalY;
        adoptProjectedRange();
        updateTransforms();
    }
    return true;
}

double RWindow::latitudeLabelRoom(double width, double height) const
{
    const RGeographicMap *map = geographicMap();
    if (!map || !(xPixelsPerCm > 0)
        || (map->projectionKind() != RGeographicMap::LonLat
            && map->projectionKind() != RGeographicMap::Mercator))
        return 0;
    double lon0, lon1, lat0, lat1;
    map->getRange(&lon0, &lon1, &lat0, &lat1);
    double first, minor, step;
    int i0, i1;
    axisTicks(lat0, lat1, height, 1, first, minor, step, i0, i1);
    // Keeps the measuring loop below short when the tick step is tiny against the latitude range.
    if (i1 - i0 > 1000)
        return 0;
    // The size the frame's labels are drawn at (drawText, RTextFont), in
    // screen pixels, which the window's own pixels are on screen.
    const RTextFont &text = RTextFont::instance();
    QFont font = text.normalFont();
    const double points = fontSize() * fontScaleFactor() * boxScaleFactor() * text.scaleFactor();
    if (!(points > 0))
        return 0;
    font.setPointSizeF(points);
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (int i = i0; i <= i1; ++i)
        widest = std::max(widest,
                          metrics.horizontalAdvance(latitudeLabel(i * step + first, false, 3)));
    if (!(widest > 0))
        return 0;
    // Frame band and label offset as the frame draws them, and a little
    // for the slant of the italic glyphs.
    const double band = std::clamp((width + height) * 0.00325, 0.03, 0.1);
    // The result is in centimetres. For a map of 20 x 10 cm the band is 0.0975; with a widest
    // label of 40 pixels at 33.67 per cm the parts are 0.22, 1.31 and 0.1, about 1.63 cm in all.
    return band * 2.25 + 1.1 * widest / xPixelsPerCm + 0.1;
}

void RWindow::updateMapPlacement()
{
    RGeographicMap *map = geographicMap();
    if (!map)
        return;
    double x0 = rangeX0, x1 = rangeX1, y0 = rangeY0, y1 = rangeY1;
    double w = nominalWidth, x = nominalX, h = nominalHeight, y = nominalY;
    map->fitToFrame(nominalWidth, nominalX, nominalHeight, nominalY, &x0, &x1, &y0, &y1, &w, &x,
                    &h, &y);
    // The latitude labels stand left of the map's frame: a map fitted close
    // to the page's left edge would have them cut there, on screen and in
    // every picture of it. Such a map is fitted into the part of its frame
    // that leaves them room.
    // The labels' size follows the map's: that of this fit, not of the last.
    double room = 0;
    if (finiteRange(w, x, h, y)) {
        // The size must be stored before the room is computed, because fontSize() reads placeWidth
        // and placeHeight to find the label size.
        placeWidth = w;
        placeHeight = h;
        room = latitudeLabelRoom(w, h);
    }
    // Fits again only if the labels would reach past the page's left edge and more than half of
    // the frame width remains. With a frame from 0 to 10, a map at 0.5 and room 1.6, the frame
    // becomes 1.6 to 10. With room 6 only 4 would remain, so the first fit stands.
    if (room > x && room > nominalX && nominalWidth - (room - nominalX) > 0.5 * nominalWidth) {
        double fw = w, fx = x, fh = h, fy = y;
        map->fitToFrame(nominalWidth - (room - nominalX), room, nominalHeight, nominalY, &x0, &x1,
                        &y0, &y1, &fw, &fx, &fh, &fy);
        if (finiteRange(fw, fx, fh, fy)) {
            w = fw;
            x = fx;
            h = fh;
            y = fy;
        }
    }
    // Placement and range are taken separately, each only if all four of its numbers are finite,
    // so a failed fit cannot put NaN into the transforms.
    if (finiteRange(w, x, h, y)) {
        placeWidth = w;
        placeX = x;
        placeHeight = h;
        placeY = y;
    }
    if (finiteRange(x0, x1, y0, y1)) {
        rangeX0 = x0;
        rangeX1 = x1;
        rangeY0 = y0;
        rangeY1 = y1;
    }
    updateTransforms();
}

void RWindow::getAxisRange(double *x0, double *x1, double *y0, double *y1) const
{
    // These are the projector's axis values, as opposed to rangeX0 to rangeY1, which hold the
    // projected range; the latter serve only when there is no projector.
    if (projector) {
        projector->getRange(x0, x1, y0, y1);
        return;
    }
    *x0 = rangeX0;
    *x1 = rangeX1;
    *y0 = rangeY0;
    *y1 = rangeY1;
}

void RWindow::getDataRange(double *x0, double *x1, double *y0, double *y1, bool toFrame) const
{
    *x0 = rangeX0;
    *x1 = rangeX1;
    *y0 = rangeY0;
    *y1 = rangeY1;
    // With toFrame the range is extended from the actual placement to the nominal frame. For a
    // frame from 2 to 12 cm, a map from 3 to 11 cm and 5 units per cm, both x ends move outwards
    // by 5.
    if (!toFrame)
        return;
    *x0 -= (placeX - nominalX) * xUnitsPerCm;
    *x1 += ((nominalX + nominalWidth) - (placeX + placeWidth)) * xUnitsPerCm;
    *y0 -= (placeY - nominalY) * yUnitsPerCm;
    *y1 += ((nominalY + nominalHeight) - (placeY + placeHeight)) * yUnitsPerCm;
}

void RWindow::axisValueRange(int axis, double *lo, double *hi) const
{
    double x0 = 0, x1 = 1, y0 = 0, y1 = 1;
    getAxisRange(&x0, &x1, &y0, &y1);
    double a, b;
    switch (axis) {
    case 0:
        a = x0;
        b = x1;
        break;
    case 1:
        a = y0;
        b = y1;
        break;
    case 2:
        a = palette.rangeMin();
        b = palette.rangeMax();
        break;
    default:
        a = -1e10;
        b = 1e10;
        break;
    }
    // Axes may run backwards, so the ends are sorted and the caller can rely on the lower one
    // coming first before the widening.
    if (a > b)
        std::swap(a, b);
    widenDegenerateRange(&a, &b);
    *lo = a;
    *hi = b;
}

RGeographicMap *RWindow::geographicMap() const
{
    // The axis type is what justifies the cast. For that reason setAxisRanges() refuses to build a
    // plain projector with the map type.
    if (projector && projector->axisType(0) == RProjector::GeographicMap)
        return static_cast<RGeographicMap *>(projector);
    return nullptr;
}

bool RWindow::isMap() const { return geographicMap() != nullptr; }

// Device, fonts and ticks.

void RWindow::setDeviceSize(int width, int height, bool fixed)
{
    deviceWidth = width;
    deviceHeight = height;
    // Must be stored before the update below, which reads it to decide whether the template boxes
    // are placed.
    fixedLayout = fixed;
    clippedToFrame = false;
    // A map's room for its labels depends on the device's pixels per
    // centimetre.
    if (geographicMap() && deviceWidth > 0 && deviceHeight > 0)
        updateMapPlacement();
    else
        updateTransforms();
}

double RWindow::fontSize() const
{
    if (m_fixedFontSize > 0)
        return m_fixedFontSize * m_fontScaleFactor;
    const QSizeF page = RTextFont::instance().pageSize();
    double k = 1.2;
    // If the device exceeds the page in both directions, the height decides, as its factor
    // replaces that of the width.
    if (deviceWidthCm > page.width())
        k = std::sqrt(page.width() / deviceWidthCm);
    if (deviceHeightCm > page.height())
        k = std::sqrt(page.height() / deviceHeightCm);
    // The share is 1.5 for a window filling the device and 0.75 for one of half its width and
    // height. On a device of 29.7 x 23.76 cm with an A4 page the latter gives 14 x 0.869 x 0.940,
    // about 11.4 points before the font scale factor.
    const double share = 0.75 * (placeWidth / deviceWidthCm + placeHeight / deviceHeightCm);
    return 14 * std::pow(share, 0.49) * k * m_fontScaleFactor;
}

int RWindow::setFixedFontSize(double size)
{
    if (size == m_fixedFontSize)
        return 0;
    m_fixedFontSize = size;
    return 1;
}

int RWindow::setFontScaleFactor(double factor)
{
    if (factor == m_fontScaleFactor)
        return 0;
    m_fontScaleFactor = factor;
    return 1;
}

int RWindow::setBoxScaleFactor(double factor)
{
    if (factor == m_boxScaleFactor)
        return 0;
    m_boxScaleFactor = factor;
    return 1;
}

void RWindow::getTicSettings(int axis, int *mode, double *spacing, double *longSpacing) const
{
    if (axis < 0 || axis > 2) {
        *mode = 1;
        *spacing = 1e10;
        *longSpacing = 1e10;
        return;
    }
    *mode = ticMode[axis];
    *spacing = ticSpacing[axis];
    *longSpacing = longTicSpacing[axis];
}

int RWindow::setTicSettings(int axis, int mode, double spacing, double longSpacing)
{
    if (axis < 0 || axis > 2)
        return 0;
    // The spacings are compared exactly, so the smallest difference counts as a change. The
    // settings are only stored; the transforms do not depend on them.
    const bool changed = ticMode[axis] != mode || ticSpacing[axis] != spacing ||
                         longTicSpacing[axis] != longSpacing;
    ticMode[axis] = mode;
    ticSpacing[axis] = spacing;
    longTicSpacing[axis] = longSpacing;
    return changed ? 1 : 0;
}

int RWindow::sizeClass() const
{
    // Goes by the share of the device area: 0.3 of the width and 0.3 of the height make 0.09 and
    // class 1, while 0.4 and 0.3 make 0.12 and class 2.
    return (placeWidth / deviceWidthCm) * (placeHeight / deviceHeightCm) > 0.1 ? 2 : 1;
}

int RWindow::highlightPenWidth() const { return deviceWidth > 1920 ? 3 : 1; }

// Conversions.

int RWindow::toPixelX(double u) const
{
    // Expects a projected coordinate, not a data value. With a range starting at 0, 33.7 pixels
    // per unit and the left edge at 67, u 5 gives 235.5 and so pixel 235.
    return clampedPixel((u - rangeX0) * xPixelsPerUnit + plotLeft);
}

int RWindow::toPixelY(double v) const
{
    return clampedPixel((v - rangeY0) * yPixelsPerUnit + plotBottom);
}

// Counted from the corner of the plot at the range start, not from the page: at 20 units per data
// unit and a range from 0, u 25 gives 500.
int RWindow::toPsX(double u) const { return saturatingTrunc((u - rangeX0) * xPsUnitsPerUnit); }

int RWindow::toPsY(double v) const { return saturatingTrunc((v - rangeY0) * yPsUnitsPerUnit); }

bool RWindow::isInsidePlot(double x, double y) const
{
    if (x == Missing || y == Missing)
        return false;
    const int px = toPixelX(x), py = toPixelY(y);
    // All four edges count as inside. The test is made on whole pixels, so a point outside by a
    // fraction of a pixel may still pass.
    return px >= plotLeft && px <= plotRight && py >= plotTop && py <= plotBottom;
}

void RWindow::transformPointsFrom(RWindow *source, double *x, double *y, int n,
                                  bool adjustLongitudes_)
{
    if (!source || !x || !y || n <= 0 || !source->projector || !projector)
        return;
    // Shifts the longitudes in the caller's own array towards the source map's range before they
    // are projected.
    if (adjustLongitudes_) {
        if (RGeographicMap *map = source->geographicMap())
            adjustLongitudes(map->lonMin(), map->lonMax(), x, n, 2);
    }
    for (int i = 0; i < n; ++i) {
        if (x[i] == Missing || y[i] == Missing) {
            // One missing or unprojectable coordinate makes the whole point missing, so a caller
            // may test either of the two.
            x[i] = y[i] = Missing;
            continue;
        }
        double u = x[i], v = y[i];
        if (!source->projector->project(u, v)) {
            x[i] = y[i] = Missing;
            continue;
        }
        // Device pixels are the common ground of the two windows, so both must be laid out for the
        // same device. The values stay doubles, neither truncated nor clamped as in toPixelX(),
        // which keeps the result finer than a pixel.
        const double px = (u - source->rangeX0) * source->xPixelsPerUnit + source->plotLeft;
        const double py = (v - source->rangeY0) * source->yPixelsPerUnit + source->plotBottom;
        u = (px - plotLeft) / xPixelsPerUnit + rangeX0;
        v = (py - plotBottom) / yPixelsPerUnit + rangeY0;
        projector->unproject(u, v);
        x[i] = u;
        y[i] = v;
    }
}

double RWindow::lineOffsetY(double points) const
{
    // A centimetre holds about 28.35 points, so this is 1.1 line heights in projected units,
    // negative to go down the page. For 14 points and 2 units per cm it is about -1.09.
    return -1.1 * (points / 28.35) * yUnitsPerCm;
}

void RWindow::imageSizeForAspect(int n, int *width, int *height) const
{
    // The longer side gets n pixels and the other follows the placement: n 400 for 20 x 10 cm
    // gives 400 x 200.
    if (placeWidth >= placeHeight) {
        *width = n;
        *height = int(n * placeHeight / placeWidth);
    } else {
        *height = n;
        *width = int(n * placeWidth / placeHeight);
    }
}

QRect RWindow::scaledRect(QRect r, double f)
{
    return QRect(int(r.x() * f), int(r.y() * f), int(r.width() * f), int(r.height() * f));
}

void RWindow::removeOverlappingLabels(int axis, double fontPoints, double fixedCoordinate,
                                      QList<double> *positions, QStringList *labels,
                                      bool rotated)
{
    if (!positions || !labels || !owner || !projector || !owner->projector)
        return;
    // Positions and labels go together; lists that do not pair up are left
    // as they came.
    const int n = positions->size();
    if (n < 2 || labels->size() != n)
        return;

    // The rectangles are built in the owner's data coordinates, reached through the device pixels,
    // and the estimated text extents are applied there as they are. Each one is centred on its
    // label position.
    QList<QRectF> rects;
    for (int i = 0; i < n; ++i) {
        double u = axis == 0 ? positions->at(i) : fixedCoordinate;
        double v = axis == 0 ? fixedCoordinate : positions->at(i);
        projector->project(u, v);
        const double px = (u - rangeX0) * xPixelsPerUnit + plotLeft;
        const double py = (v - rangeY0) * yPixelsPerUnit + plotBottom;
        u = (px - owner->plotLeft) / owner->xPixelsPerUnit + owner->rangeX0;
        v = (py - owner->plotBottom) / owner->yPixelsPerUnit + owner->rangeY0;
        owner->projector->unproject(u, v);
        double w = 0, h = 0;
        estimateTextExtent(labels->at(i), fontPoints, &w, &h);
        if (rotated)
            std::swap(w, h);
        rects.append(QRectF(u - w / 2, v - h / 2, w, h));
    }

    // Each round drops the label that overlaps the most others and counts again. If A touches B
    // and B touches C, B reaches 2 and goes, after which A and C both stay. Removing from one end
    // could cost more labels. The loop ends because each round shortens the lists and a single
    // label has no partner.
    for (;;) {
        const int count = rects.size();
        std::vector<int> overlaps(size_t(count), 0);
        int candidate = -1, highest = 0;
        bool any = false;
        for (int i = 0; i < count; ++i) {
            for (int j = i + 1; j < count; ++j) {
                if (rects[i].intersects(rects[j])) {
                    ++overlaps[size_t(i)];
                    ++overlaps[size_t(j)];
                    any = true;
                }
                // Only a strictly higher count replaces the candidate, so among equals the one
                // that got there first is dropped; of two overlapping labels that is the earlier.
                if (overlaps[size_t(i)] > highest) {
                    highest = overlaps[size_t(i)];
                    candidate = i;
                }
                if (overlaps[size_t(j)] > highest) {
                    highest = overlaps[size_t(j)];
                    candidate = j;
                }
            }
        }
        if (!any || candidate < 0)
            return;
        // The three lists share their indices, so the same entry has to leave each of them.
        positions->removeAt(candidate);
        labels->removeAt(candidate);
        rects.removeAt(candidate);
    }
}

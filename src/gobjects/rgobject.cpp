#include "rgobject.h"

#include "geodesy.h"
#include "planegeometry.h"
#include "plothelpers.h"
#include "rprojector.h"
#include "rwindow.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <vector>

namespace {

// The missing integer of device point arrays.
constexpr int MissingInt = int(0x80000002);

// Half-width in pixels of the band that stands for an open line when it is
// hit-tested and cut out of the preview.
constexpr double LineBandHalfWidth = 6.0;

// The serial numbers given so far.
std::atomic<quint64> gobjectSerials{0};

} // namespace

RGObject::Serial::Serial() : value(++gobjectSerials) {}

RGObject::Serial::Serial(const Serial &) : value(++gobjectSerials) {}

RGObject::RGObject(RWindow *w, int t, bool order, bool c, bool m)
    : window(w), type(t), iOrder(order), clip(c), movable(m)
{
}

RGObject::~RGObject() = default;

void RGObject::wrapToDomain(const RGeographicMap *, int) {}

bool RGObject::moveToWindow(RWindow *) { return false; }

void RGObject::resetSavedArea()
{
    savedOutlines.clear();
    savedPieces.clear();
    restored = false;
    boundingRect = QRect();
}

int RGObject::exportToOgr(const QString &, RGObjectExport *) { return 6; }

QRect RGObject::windowDeviceRect() const
{
    if (!window)
        return QRect();
    return QRect(0, 0, window->layoutWidth, window->layoutHeight);
}

QPainter *RGObject::beginPreview(QPixmap *scratch)
{
    resetSavedArea();
    if (!scratch || scratch->isNull())
        return nullptr;
    scratch->fill(Qt::transparent);
    auto *p = new QPainter(scratch);
    p->setRenderHint(QPainter::Antialiasing, true);
    return p;
}

void RGObject::saveArea(QPixmap *source, const QPolygon &outline, int margin, bool keepOutline,
                        bool reset)
{
    if (reset) {
        savedOutlines.clear();
        savedPieces.clear();
    }
    QPolygon used = outline;
    if (clip)
        used = outline.intersected(QPolygon(windowDeviceRect().adjusted(-2, -2, 2, 2), true));
    if (used.isEmpty())
        return;
    if (keepOutline)
        savedOutlines.append(used);
    if (source)
        savedPieces.append(RPixmapSnapshot(
            *source, used.boundingRect().adjusted(-margin, -margin, margin, margin)));
}

void RGObject::saveLineArea(QPixmap *source, const QPolygon &line, int margin, bool keepOutline,
                            bool reset)
{
    if (reset) {
        savedOutlines.clear();
        savedPieces.clear();
    }
    const int n = line.size();
    if (n < 2)
        return;
    std::vector<double> xs(static_cast<size_t>(n)), ys(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        xs[size_t(i)] = line[i].x();
        ys[size_t(i)] = line[i].y();
    }
    QPolygon band;
    polylineBandPolygon(xs.data(), ys.data(), n, &band, LineBandHalfWidth);
    saveArea(source, band, margin, keepOutline, false);
}

void RGObject::saveRectArea(QPixmap *source, const QRect &rect, int margin, bool keepOutline,
                            bool reset)
{
    saveArea(source, QPolygon(rect, true), margin, keepOutline, reset);
}

QPixmap RGObject::dragImage(QPoint *origin) const
{
    QPoint at(0, 0);
    QPixmap image;
    if (savedPieces.size() == 1) {
        image = savedPieces.first().pixmap();
        at = QPoint(savedPieces.first().x(), savedPieces.first().y());
    } else if (savedPieces.size() > 1) {
        QRect all;
        for (const RPixmapSnapshot &piece : savedPieces)
            all = all.united(piece.rect());
        if (!all.isEmpty()) {
            at = all.topLeft();
            image = QPixmap(all.size());
            image.fill(Qt::transparent);
            QPainter p(&image);
            for (const RPixmapSnapshot &piece : savedPieces)
                if (!piece.isNull())
                    p.drawPixmap(piece.x() - at.x(), piece.y() - at.y(), piece.pixmap());
        }
    }
    if (origin)
        *origin = at;
    return image;
}

void RGObject::restoreBackground(QPainter *p, QPixmap *scratch, RWindow *w)
{
    if (savedPieces.isEmpty() && scratch && w)
        drawPreview(scratch, w);
    for (const RPixmapSnapshot &piece : savedPieces)
        piece.restore(p);
    restored = true;
}

int RGObject::hitTest(int x, int y) const
{
    for (int i = savedOutlines.size() - 1; i >= 0; --i)
        if (pointInPolygonRay(QPolygonF(savedOutlines[i]), x, y))
            return i;
    return -1;
}

void RGObject::setBoundingRect(const QPolygon &poly, double margin, bool unite)
{
    QRect r = poly.boundingRect();
    if (clip)
        r &= windowDeviceRect();
    updateBoundingRect(r, margin, unite);
}

void RGObject::setBoundingRectFromPoints(const int *xs, const int *ys, int n, double margin,
                                         bool unite)
{
    int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
    for (int i = 0; i < n; ++i) {
        if (xs[i] != MissingInt) {
            minX = std::min(minX, xs[i]);
            maxX = std::max(maxX, xs[i]);
        }
        if (ys[i] != MissingInt) {
            minY = std::min(minY, ys[i]);
            maxY = std::max(maxY, ys[i]);
        }
    }
    // Without a present coordinate there is no extent; the sentinels alone
    // would overflow the rectangle's arithmetic, so the rectangle stays null
    // and the final rule of updateBoundingRect makes it (0, 0, 1, 1).
    QRect r;
    if (minX <= maxX && minY <= maxY) {
        const auto span = [](int lo, int hi) {
            return int(std::min<int64_t>(INT_MAX / 2, std::max<int64_t>(1, int64_t(hi) - lo)));
        };
        r = QRect(minX, minY, span(minX, maxX), span(minY, maxY));
    }
    if (clip)
        r &= windowDeviceRect();
    updateBoundingRect(r, margin, unite);
}

void RGObject::updateBoundingRect(const QRect &rect, double margin, bool unite)
{
    QRect r = rect;
    if (clip)
        r &= windowDeviceRect();
    const int m = int(margin);
    if (boundingRect.isEmpty() || !unite)
        boundingRect = r.adjusted(-m, -m, m, m);
    else if (!r.isEmpty())
        boundingRect = boundingRect.united(r.adjusted(-m, -m, m, m));
    if (boundingRect.isEmpty())
        boundingRect = QRect(0, 0, 1, 1);
}

bool RGObject::moveAnchorBy(int dx, int dy, double *x, double *y)
{
    if (!movable || (dx == 0 && dy == 0) || !window)
        return false;
    const double ddx = dx / window->xPixelsPerUnit;
    const double ddy = dy / window->yPixelsPerUnit;
    double cx = *x, cy = *y;
    const bool onMap = window->geographicMap() != nullptr;
    RProjector *proj = window->projector;
    if (onMap) {
        double lon0, lon1, lat0, lat1;
        proj->getRange(&lon0, &lon1, &lat0, &lat1);
        adjustLongitudes(lon0, lon1, &cx, 1, 2);
    }
    if (proj && !proj->project(cx, cy))
        return false;
    cx += ddx;
    cy += ddy;
    if (proj && !proj->unproject(cx, cy))
        return false;
    if (onMap)
        wrapLongitudesTo360(&cx, 1);
    *x = cx;
    *y = cy;
    return true;
}

#include "rdotlayer.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace {

// The image of a flush is painted in bands of at most this many pixels,
// so that a page exported at a high resolution does not ask for one huge
// image.
constexpr qint64 LayerBandPixels = 4 * 1024 * 1024;

bool isThirtyTwoBitImage(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
           || format == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

RDotLayer::RDotLayer(QPainter *painter, int reach, ShapePainter paintShape)
    : m_painter(painter), m_paintShape(std::move(paintShape)), m_reach(std::max(reach, 0))
{
    if (!takesDevice(painter))
        return;
    const QPaintDevice *device = painter->device();
    QRect bounds(0, 0, device->width(), device->height());
    if (painter->hasClipping())
        bounds &= painter->clipBoundingRect().toAlignedRect();
    m_boundsLeft = bounds.left();
    m_boundsTop = bounds.top();
    m_boundsRight = bounds.right();
    m_boundsBottom = bounds.bottom();
    m_active = makeStamp();
}

RDotLayer::~RDotLayer()
{
    flush();
}

// Only where painting a dot is setting pixels to its colour: the raster
// engine on 32-bit pixels, pixel for pixel, without antialiasing, with
// full opacity and the colour drawn over what is there.
bool RDotLayer::takesDevice(QPainter *painter)
{
    if (!painter || !painter->isActive() || !painter->paintEngine()
        || painter->paintEngine()->type() != QPaintEngine::Raster)
        return false;
    if (painter->deviceTransform().type() != QTransform::TxNone
        || painter->testRenderHint(QPainter::Antialiasing) || painter->opacity() != 1.0
        || painter->compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    const QPaintDevice *device = painter->device();
    if (!device || device->devicePixelRatioF() != 1.0)
        return false;
    if (device->devType() == QInternal::Image)
        return isThirtyTwoBitImage(static_cast<const QImage *>(device)->format());
    if (device->devType() == QInternal::Pixmap)
        return static_cast<const QPixmap *>(device)->depth() == 32;
    return false;
}

bool RDotLayer::makeStamp()
{
    // The shape painted once, with the painter's hints, in the middle of a
    // scratch image with a margin around its reach.
    const int centre = m_reach + 2;
    QImage scratch(2 * centre + 1, 2 * centre + 1, QImage::Format_ARGB32_Premultiplied);
    if (scratch.isNull())
        return false;
    scratch.fill(0);
    {
        QPainter p(&scratch);
        p.setRenderHints(m_painter->renderHints());
        p.setBrush(QBrush(Qt::black, Qt::SolidPattern));
        p.setPen(QPen(QColor(Qt::black)));
        m_paintShape(&p, centre, centre);
    }
    m_runs.clear();
    for (int y = 0; y < scratch.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(scratch.constScanLine(y));
        for (int x = 0; x < scratch.width(); ++x) {
            if (row[x] == 0)
                continue;
            // A shape that reaches the margin may reach further than it said.
            if (x == 0 || y == 0 || x == scratch.width() - 1 || y == scratch.height() - 1)
                return false;
            int end = x;
            while (end + 1 < scratch.width() && row[end + 1] != 0)
                ++end;
            m_runs.append({y - centre, x - centre, end - centre});
            x = end;
        }
    }
    // A shape of pixels that are not all set opaquely is not what a
    // colour fill gives.
    for (int y = 0; y < scratch.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(scratch.constScanLine(y));
        for (int x = 0; x < scratch.width(); ++x) {
            if (row[x] != 0 && qAlpha(row[x]) != 255)
                return false;
        }
    }
    m_reach = centre - 1;
    return true;
}

bool RDotLayer::add(int x, int y, QRgb color)
{
    if (!m_active || qAlpha(color) != 255)
        return false;
    m_dots.push_back({x, y, color});
    return true;
}

void RDotLayer::flush()
{
    if (m_dots.empty())
        return;
    int left = m_boundsRight + 1, right = m_boundsLeft - 1;
    int top = m_boundsBottom + 1, bottom = m_boundsTop - 1;
    for (const Dot &d : m_dots) {
        left = std::min(left, d.x - m_reach);
        right = std::max(right, d.x + m_reach);
        top = std::min(top, d.y - m_reach);
        bottom = std::max(bottom, d.y + m_reach);
    }
    left = std::max(left, m_boundsLeft);
    right = std::min(right, m_boundsRight);
    top = std::max(top, m_boundsTop);
    bottom = std::min(bottom, m_boundsBottom);
    if (left <= right && top <= bottom) {
        const qint64 width = qint64(right) - left + 1;
        const int bandRows = int(std::max<qint64>(1, LayerBandPixels / width));
        for (int bandTop = top; bandTop <= bottom; bandTop += bandRows) {
            const int bandBottom = int(std::min<qint64>(bottom, qint64(bandTop) + bandRows - 1));
            if (!paintBand(left, bandTop, right, bandBottom)) {
                // Without memory for the image the dots are painted one by
                // one, as they would be on any other device; the bands
                // painted so far only held dots that are painted again in
                // the same order.
                paintDotByDot();
                break;
            }
        }
    }
    m_dots.clear();
}

bool RDotLayer::paintBand(int left, int top, int right, int bottom)
{
    QImage band(right - left + 1, bottom - top + 1, QImage::Format_ARGB32_Premultiplied);
    if (band.isNull())
        return false;
    band.fill(0);
    for (const Dot &d : m_dots) {
        if (d.y + m_reach < top || d.y - m_reach > bottom || d.x + m_reach < left
            || d.x - m_reach > right)
            continue;
        for (const Run &r : qAsConst(m_runs)) {
            const int y = d.y + r.dy;
            if (y < top || y > bottom)
                continue;
            const int x0 = std::max(d.x + r.x0, left), x1 = std::min(d.x + r.x1, right);
            if (x0 > x1)
                continue;
            QRgb *row = reinterpret_cast<QRgb *>(band.scanLine(y - top));
            std::fill(row + (x0 - left), row + (x1 - left) + 1, d.color);
        }
    }
    m_painter->drawImage(QPoint(left, top), band);
    return true;
}

void RDotLayer::paintDotByDot()
{
    for (const Dot &d : m_dots) {
        const QColor color = QColor::fromRgb(d.color);
        m_painter->setBrush(QBrush(color, Qt::SolidPattern));
        m_painter->setPen(QPen(color));
        m_paintShape(m_painter, d.x, d.y);
    }
}

#include "windowfieldset.h"

#include "missingvalues.h"
#include "rfieldwindow.h"
#include "statistics.h"

#include <QBitArray>

#include <algorithm>
#include <cmath>

// What one build counts: the ranges of the histograms in axis units, the
// mask of the values inside the x and y ranges (empty without masking) and
// the number of z values the z histogram would count.
struct WindowFieldSet::Selection {
    double xMin, xMax, yMin, yMax, zMin, zMax;
    QBitArray mask;
    bool masking = false;
    int zUsed = 0;
};

namespace {

// Count, minimum and maximum of the present values; 1e10 and -1e10 without
// any (or without an array).
int presentRange(int n, const double *v, double *min, double *max)
{
    const int count = v ? minMaxOfValues(n, v, HUX::MissingValue, min, max) : 0;
    if (count == 0) {
        *min = -HUX::MissingValue;
        *max = HUX::MissingValue;
    }
    return count;
}

bool between(double v, double a, double b)
{
    return a <= b ? v >= a && v <= b : v >= b && v <= a;
}

} // namespace

WindowFieldSet::WindowFieldSet()
{
    clear();
}

WindowFieldSet::~WindowFieldSet()
{
    clear();
}

void WindowFieldSet::clear()
{
    for (auto &h : m_fields)
        h.reset();
    m_histogram2D.reset();
}

void WindowFieldSet::resetRanges()
{
    m_xMin = m_yMin = m_zMin = HUX::MissingValue;
    m_xMax = m_yMax = m_zMax = -HUX::MissingValue;
    clear();
}

void WindowFieldSet::setWindowSettings(RFieldWindow *window)
{
    m_window = window;
    for (int axis = 0; axis < 3; ++axis) {
        if (m_fields[axis]) {
            m_fields[axis]->window = window;
            m_fields[axis]->axis = axis;
        }
    }
    if (m_histogram2D)
        m_histogram2D->window = window;
}

RHistogram *WindowFieldSet::field(int index) const
{
    return index >= 0 && index < 3 ? m_fields[index].get() : nullptr;
}

void WindowFieldSet::ranges(double *xMin, double *xMax, double *yMin, double *yMax,
                            double *zMin, double *zMax) const
{
    *xMin = m_xMin;
    *xMax = m_xMax;
    *yMin = m_yMin;
    *yMax = m_yMax;
    *zMin = m_zMin;
    *zMax = m_zMax;
}

bool WindowFieldSet::range(int axis, double *min, double *max) const
{
    const double mins[3] = {m_xMin, m_yMin, m_zMin};
    const double maxs[3] = {m_xMax, m_yMax, m_zMax};
    const bool known = axis >= 0 && axis < 3;
    *min = known ? mins[axis] : HUX::MissingValue;
    *max = known ? maxs[axis] : -HUX::MissingValue;
    // Without any value the z range is the empty pair 1e10 .. -1e10, which
    // is no range either.
    const double unset = -HUX::MissingValue;
    return std::fabs(*min) != unset && std::fabs(*max) != unset;
}

// The z data range and count, the ranges of the histograms, the stored
// ranges and the mask; false when there is nothing to count.
bool WindowFieldSet::select(int n, const double *x, const double *y, const double *z,
                            double xMin, double xMax, double yMin, double yMax, double zMin,
                            double zMax, Selection *out)
{
    if (!m_window || n <= 0 || !x || !y)
        return false;
    m_zCount = presentRange(n, z, &m_zMin, &m_zMax);

    out->masking = xMin != HUX::MissingValue && yMin != HUX::MissingValue;
    if (xMin == HUX::MissingValue)
        minMaxOfValues(n, x, HUX::MissingValue, &xMin, &xMax);
    if (yMin == HUX::MissingValue)
        minMaxOfValues(n, y, HUX::MissingValue, &yMin, &yMax);
    const bool zFromData = zMin == HUX::MissingValue;
    if (zFromData) {
        zMin = m_zMin;
        zMax = m_zMax;
    }
    out->xMin = xMin;
    out->xMax = xMax;
    out->yMin = yMin;
    out->yMax = yMax;

    m_xMin = xMin;
    m_xMax = xMax;
    m_yMin = yMin;
    m_yMax = yMax;
    m_window->unproject(m_xMin, m_yMin);
    m_window->unproject(m_xMax, m_yMax);

    out->zUsed = m_zCount;
    if (out->masking) {
        out->mask = QBitArray(n, true);
        double insideMin = -HUX::MissingValue, insideMax = HUX::MissingValue;
        int inside = 0;
        for (int i = 0; i < n; ++i) {
            if (!between(x[i], xMin, xMax) || !between(y[i], yMin, yMax)) {
                out->mask.clearBit(i);
                continue;
            }
            if (z && z[i] != HUX::MissingValue) {
                insideMin = inside == 0 ? z[i] : std::min(insideMin, z[i]);
                insideMax = inside == 0 ? z[i] : std::max(insideMax, z[i]);
                ++inside;
            }
        }
        if (zFromData) {
            zMin = m_zMin = insideMin;
            zMax = m_zMax = insideMax;
        }
        out->zUsed = inside;
    }
    out->zMin = zMin;
    out->zMax = zMax;
    return true;
}

std::unique_ptr<RHistogram> WindowFieldSet::makeHistogram(int axis, double lo, double hi, int n,
                                                          const double *values,
                                                          const QString &title,
                                                          const QBitArray *mask) const
{
    std::unique_ptr<RHistogram> h(new RHistogram);
    h->window = m_window;
    h->axis = axis;
    h->setup(Bins, lo, hi, n, values, title, mask);
    return h;
}

void WindowFieldSet::buildHistograms(int n, const double *x, const double *y, const double *z,
                                     const QString &xTitle, const QString &yTitle,
                                     const QString &zTitle, double xMin, double xMax,
                                     double yMin, double yMax, double zMin, double zMax)
{
    clear();
    Selection s;
    if (!select(n, x, y, z, xMin, xMax, yMin, yMax, zMin, zMax, &s))
        return;
    const QBitArray *mask = s.masking ? &s.mask : nullptr;
    m_fields[0] = makeHistogram(0, s.xMin, s.xMax, n, x, xTitle, mask);
    m_fields[1] = makeHistogram(1, s.yMin, s.yMax, n, y, yTitle, mask);
    if (z && s.zUsed != 0)
        m_fields[2] = makeHistogram(2, s.zMin, s.zMax, n, z, zTitle, mask);
    if (m_fields[0]->count >= 1 && m_fields[1]->count >= 1)
        build2D(n, x, y, xTitle, yTitle, mask);
}

// Tiles follow the shape of the plot, so that they come out square.
void WindowFieldSet::build2D(int n, const double *x, const double *y, const QString &xTitle,
                             const QString &yTitle, const QBitArray *mask)
{
    int nx = Bins, ny = Bins;
    double width = 0.0, height = 0.0;
    m_window->plotSize(&width, &height);
    if (width > 0.0 && height > 0.0) {
        if (width >= height)
            ny = static_cast<int>(Bins * height / width);
        else
            nx = static_cast<int>(Bins * width / height);
    }
    const RHistogram &hx = *m_fields[0];
    const RHistogram &hy = *m_fields[1];
    m_histogram2D.reset(new RHistogram2D);
    m_histogram2D->window = m_window;
    m_histogram2D->setup(nx, hx.firstEdge, hx.lastEdge(), ny, hy.firstEdge, hy.lastEdge(), n, x,
                         y, xTitle, yTitle, mask);
}

void WindowFieldSet::rebuildZHistogram(int n, const double *x, const double *y,
                                       const double *z, const QString &zTitle, double xMin,
                                       double xMax, double yMin, double yMax, double zMin,
                                       double zMax)
{
    m_fields[2].reset();
    Selection s;
    if (!select(n, x, y, z, xMin, xMax, yMin, yMax, zMin, zMax, &s))
        return;
    if (z && s.zUsed != 0)
        m_fields[2] = makeHistogram(2, s.zMin, s.zMax, n, z, zTitle,
                                    s.masking ? &s.mask : nullptr);
}

void WindowFieldSet::copyFrom(const WindowFieldSet &other)
{
    clear();
    for (int axis = 0; axis < 3; ++axis) {
        const RHistogram *from = other.m_fields[axis].get();
        if (!from)
            continue;
        auto h = std::make_unique<RHistogram>();
        h->title = from->title;
        h->count = from->count;
        h->mean = from->mean;
        h->stdDev = from->stdDev;
        h->minimum = from->minimum;
        h->maximum = from->maximum;
        h->binCount = from->binCount;
        h->firstEdge = from->firstEdge;
        h->binWidth = from->binWidth;
        if (from->counts && from->binCount > 0) {
            h->counts.reset(new double[from->binCount]);
            std::copy(from->counts.get(), from->counts.get() + from->binCount, h->counts.get());
        }
        h->window = m_window;
        h->axis = from->axis;
        h->pageRect = from->pageRect;
        m_fields[axis] = std::move(h);
    }
    if (const RHistogram2D *from = other.m_histogram2D.get()) {
        auto h = std::make_unique<RHistogram2D>();
        h->xTitle = from->xTitle;
        h->yTitle = from->yTitle;
        h->nx = from->nx;
        h->ny = from->ny;
        h->x0 = from->x0;
        h->dx = from->dx;
        h->y0 = from->y0;
        h->dy = from->dy;
        const size_t tiles = static_cast<size_t>(std::max(0, from->nx)) * std::max(0, from->ny);
        if (from->counts && tiles > 0) {
            h->counts.reset(new double[tiles]);
            std::copy(from->counts.get(), from->counts.get() + tiles, h->counts.get());
        }
        h->xRangeStart = from->xRangeStart;
        h->xRangeEnd = from->xRangeEnd;
        h->yRangeStart = from->yRangeStart;
        h->yRangeEnd = from->yRangeEnd;
        h->count = from->count;
        h->intercept = from->intercept;
        h->slope = from->slope;
        h->correlation = from->correlation;
        h->rms = from->rms;
        h->meanX = from->meanX;
        h->stdDevX = from->stdDevX;
        h->meanY = from->meanY;
        h->stdDevY = from->stdDevY;
        h->window = m_window;
        h->pageRect = from->pageRect;
        m_histogram2D = std::move(h);
    }
    m_xMin = other.m_xMin;
    m_xMax = other.m_xMax;
    m_yMin = other.m_yMin;
    m_yMax = other.m_yMax;
    m_zMin = other.m_zMin;
    m_zMax = other.m_zMax;
    m_zCount = other.m_zCount;
}

/*
 * Each axis is converted on its own by a pair of static functions, one forward and one inverse,
 * which work from an Axis snapshot of the type, range and stretch constants. The overloads for
 * points, floats and arrays all end in the double versions of project() and unproject(), which
 * apply that pair to x and y. Conversions read the stored state without changing it; setRange()
 * and setAxisType() replace it. The stretch constants depend on the type alone, so a new range
 * needs no recomputation of them.
 */
#include "rprojector.h"

#include "huxerror.h"
#include "missingvalues.h"
#include "scales.h"

#include <algorithm>
#include <cmath>

// The parameters one axis's transforms read, gathered so that x and y share
// one piece of code.
struct RProjector::Axis
{
    int type;
    double min, max;
    double stretchStart, stretchSpan, tanhStart, tanhScale;
};

namespace {

// Bounds the argument of the inverse tanh, which is infinite at 1 and undefined beyond. The widest
// stretch ends at tanh(2), about 0.964, so units within 0..1 are never clamped.
constexpr double TanhLimit = 0.999;

// Gives the piece of the tanh curve that a stretched type lays over the data range. For other
// types it returns false and leaves a and b unset.
bool stretchInterval(int type, double *a, double *b)
{
    switch (type) {
    case RProjector::StretchedLow: *a = 0; *b = 1; return true;
    case RProjector::StretchedLowStrong: *a = 0; *b = 2; return true;
    case RProjector::StretchedMiddle: *a = -1; *b = 1; return true;
    case RProjector::StretchedMiddleStrong: *a = -2; *b = 2; return true;
    case RProjector::StretchedHigh: *a = -1; *b = 0; return true;
    case RProjector::StretchedHighStrong: *a = -2; *b = 0; return true;
    default: return false;
    }
}

} // namespace

// Converts one data value in place. A linear axis passes it through unchanged and reports success,
// even for the missing value.
bool RProjector::forwardAxis(const Axis &a, double &v)
{
    if (a.type == Logarithmic) {
        if (v > 0) {
            v = std::log10(v);
            return true;
        }
        v = HUX::MissingValue;
        return false;
    }
    if (isStretched(a.type)) {
        if (HUX::isMissing(v) || std::isnan(v))
            return false;
        // The position within the range becomes a position on the tanh curve, which is then
        // rescaled so that the range ends give 0 and 1. With StretchedLow and a range of 0..100,
        // the value 50 gives t = 0.5, tanh 0.462, and 0.462 / 0.762 = 0.607.
        const double t = (v - a.min) / (a.max - a.min) * a.stretchSpan + a.stretchStart;
        double r = (std::tanh(t) - a.tanhStart) * a.tanhScale;
        // Rounding in tanh leaves the range ends a hair off 0 and 1, which
        // would put the frame a pixel outside the axis.
        if (r > -0.001 && r < 0)
            r = 0;
        else if (r > 1 && r < 1.001)
            r = 1;
        v = r;
        return true;
    }
    return true;
}

// Undoes forwardAxis in place. On a stretched axis a false result can still come with a usable
// finite value, the one at the clamp limit.
bool RProjector::inverseAxis(const Axis &a, double &v)
{
    if (a.type == Logarithmic) {
        if (HUX::isMissing(v))
            return false;
        v = std::pow(10.0, v);
        return true;
    }
    if (isStretched(a.type)) {
        if (std::isnan(v))
            return false;
        double w = v / a.tanhScale + a.tanhStart;
        const bool ok = w >= -TanhLimit && w <= TanhLimit;
        w = std::clamp(w, -TanhLimit, TanhLimit);
        // This is the inverse tanh written out. With StretchedLow and a range of 0..100, 0.607
        // leads back to w = 0.462, t = 0.5 and the value 50.
        const double t = 0.5 * std::log((1 + w) / (1 - w));
        v = (t - a.stretchStart) / a.stretchSpan * (a.max - a.min) + a.min;
        return ok;
    }
    return true;
}


RProjector::RProjector()
{
    setRange(-1e10, 1e10, -1e10, 1e10);
}

RProjector::RProjector(double xMin, double xMax, double yMin, double yMax, int xType, int yType)
    : xType(xType), yType(yType)
{
    // The types must be in place before setRange, which repairs bounds differently for a
    // logarithmic axis.
    setStretch(0, xType);
    setStretch(1, yType);
    setRange(xMin, xMax, yMin, yMax);
}

RProjector::~RProjector() = default;

RProjector::Axis RProjector::xAxis() const
{
    // The values are matched to the members of Axis by position, so the order here must follow the
    // declaration; swapped doubles would still compile.
    return {xType, xMin, xMax, xStretchStart, xStretchSpan, xTanhStart, xTanhScale};
}

RProjector::Axis RProjector::yAxis() const
{
    return {yType, yMin, yMax, yStretchStart, yStretchSpan, yTanhStart, yTanhScale};
}

// Derives the constants of a stretched type and stores the type with them. Other types return
// early and keep the old constants, which the transforms read only for stretched types.
void RProjector::setStretch(int axis, int type)
{
    double a, b;
    if (!stretchInterval(type, &a, &b))
        return;
    const double ta = std::tanh(a), tb = std::tanh(b);
    if (axis == 0) {
        xStretchStart = a; xStretchEnd = b; xStretchSpan = b - a;
        xTanhStart = ta; xTanhEnd = tb; xTanhScale = 1 / (tb - ta);
        xType = type;
    } else {
        yStretchStart = a; yStretchEnd = b; yStretchSpan = b - a;
        yTanhStart = ta; yTanhEnd = tb; yTanhScale = 1 / (tb - ta);
        yType = type;
    }
}

bool RProjector::isLinear() const
{
    return xType == Linear && yType == Linear;
}

// Tests data values, not axis units, and the tolerances are fractions of the range width. Dividing
// by the signed width makes reversed ranges work too. With zero tolerance xMin and yMax count as
// inside, xMax and yMin as outside.
bool RProjector::isInside(double x, double y, double xTolerance, double yTolerance) const
{
    const double fx = (x - xMin) / (xMax - xMin);
    const double fy = (y - yMin) / (yMax - yMin);
    return fx >= -xTolerance && fx < 1 + xTolerance && fy > -yTolerance && fy <= 1 + yTolerance;
}

bool RProjector::isInside(float x, float y, float xTolerance, float yTolerance) const
{
    return isInside(double(x), double(y), double(xTolerance), double(yTolerance));
}

bool RProjector::containsProjected(double u, double v, bool checkRange) const
{
    // The by-value parameters hold data values from here on, which is what isInside expects.
    const bool ok = unproject(u, v);
    if (!ok || !checkRange)
        return ok;
    return isInside(u, v, 0.0, 0.0);
}

bool RProjector::containsProjected(float u, float v, bool checkRange) const
{
    return containsProjected(double(u), double(v), checkRange);
}

int RProjector::project(QVector<QPointF> &points) const
{
    return project(points.size(), points.data());
}

// A failed point does not stop the loop; the result counts the points that succeeded.
int RProjector::project(int n, QPointF *points) const
{
    int done = 0;
    for (int i = 0; i < n; ++i)
        done += project(points[i]) ? 1 : 0;
    return done;
}

int RProjector::project(int n, double *xy) const
{
    int done = 0;
    for (int i = 0; i < n; ++i)
        done += project(xy[2 * i], xy[2 * i + 1]) ? 1 : 0;
    return done;
}

int RProjector::project(int n, double *x, double *y) const
{
    int done = 0;
    for (int i = 0; i < n; ++i)
        done += project(x[i], y[i]) ? 1 : 0;
    return done;
}

bool RProjector::project(QPointF &point) const
{
    double x = point.x(), y = point.y();
    if (project(x, y)) {
        point = QPointF(x, y);
        return true;
    }
    point = QPointF(HUX::MissingValue, HUX::MissingValue);
    return false;
}

bool RProjector::project(float &x, float &y) const
{
    double dx = x, dy = y;
    if (project(dx, dy)) {
        x = float(dx);
        y = float(dy);
        return true;
    }
    // One failed axis marks both coordinates missing, unlike the double version, which leaves the
    // other axis converted.
    x = y = float(HUX::MissingValue);
    return false;
}

bool RProjector::project(double &x, double &y) const
{
    // Both axes are converted before the results are combined, so y is transformed even when x
    // fails.
    const bool xOk = forwardAxis(xAxis(), x);
    const bool yOk = forwardAxis(yAxis(), y);
    return xOk && yOk;
}

bool RProjector::projectedRange(double *x0, double *x1, double *y0, double *y1) const
{
    *x0 = xMin;
    *y0 = yMin;
    project(*x0, *y0);
    *x1 = xMax;
    *y1 = yMax;
    return project(*x1, *y1);
}

bool RProjector::setRange(double xMin, double xMax, double yMin, double yMax)
{
    // The repairs below change the parameters in place, so the message needs the bounds as they
    // were passed.
    const double given[4] = {xMin, xMax, yMin, yMax};
    if (!repairAxisRange(xType == Logarithmic, xMin, xMax)
        || !repairAxisRange(yType == Logarithmic, yMin, yMax)) {
        HUX::fail(HUX::BadParameter,
                  QStringLiteral("axis range %1..%2, %3..%4 cannot be shown; the range stays %5..%6, %7..%8")
                      .arg(given[0], 0, 'g', 17).arg(given[1], 0, 'g', 17)
                      .arg(given[2], 0, 'g', 17).arg(given[3], 0, 'g', 17)
                      .arg(this->xMin, 0, 'g', 17).arg(this->xMax, 0, 'g', 17)
                      .arg(this->yMin, 0, 'g', 17).arg(this->yMax, 0, 'g', 17));
        return false;
    }
    // Differences within this relative tolerance count as no change: the old bounds stay and the
    // result is false, as it is for a refused range.
    constexpr double tol = 1e-9;
    if (!differsRelative(xMin, this->xMin, tol) && !differsRelative(xMax, this->xMax, tol)
        && !differsRelative(yMin, this->yMin, tol) && !differsRelative(yMax, this->yMax, tol))
        return false;
    this->xMin = xMin;
    this->xMax = xMax;
    this->yMin = yMin;
    this->yMax = yMax;
    return true;
}

int RProjector::unproject(QVector<QPointF> &points) const
{
    int done = 0;
    for (QPointF &p : points)
        done += unproject(p) ? 1 : 0;
    return done;
}

int RProjector::unproject(int n, double *x, double *y) const
{
    int done = 0;
    for (int i = 0; i < n; ++i)
        done += unproject(x[i], y[i]) ? 1 : 0;
    return done;
}

int RProjector::unproject(int n, float *x, float *y) const
{
    int done = 0;
    for (int i = 0; i < n; ++i)
        done += unproject(x[i], y[i]) ? 1 : 0;
    return done;
}

bool RProjector::unproject(QPointF &point) const
{
    double x = point.x(), y = point.y();
    if (unproject(x, y)) {
        point = QPointF(x, y);
        return true;
    }
    point = QPointF(HUX::MissingValue, HUX::MissingValue);
    return false;
}

bool RProjector::unproject(float &x, float &y) const
{
    double dx = x, dy = y;
    if (unproject(dx, dy)) {
        x = float(dx);
        y = float(dy);
        return true;
    }
    x = y = float(HUX::MissingValue);
    return false;
}

bool RProjector::unproject(double &x, double &y) const
{
    const bool xOk = inverseAxis(xAxis(), x);
    // A missing y on a logarithmic axis has nothing to transform.
    if (yType == Logarithmic && HUX::isMissing(y))
        return false;
    const bool yOk = inverseAxis(yAxis(), y);
    return xOk && yOk;
}

void RProjector::getRange(double *x0, double *x1, double *y0, double *y1) const
{
    *x0 = xMin;
    *x1 = xMax;
    *y0 = yMin;
    *y1 = yMax;
}

int RProjector::axisType(int axis) const
{
    if (axis == 0)
        return xType;
    if (axis == 1)
        return yType;
    // An unknown axis index gives the same value as Linear.
    return 0;
}

bool RProjector::setAxisType(int axis, int type)
{
    if (axis != 0 && axis != 1)
        return false;
    int &stored = axis == 0 ? xType : yType;
    const bool changed = stored != type;
    stored = type;
    setStretch(axis, type);
    return changed;
}

void RProjector::unprojectRange(double *x0, double *x1, double *y0, double *y1) const
{
    unproject(*x0, *y0);
    unproject(*x1, *y1);
}

bool RProjector::repairAxisRange(bool logarithmic, double &lo, double &hi)
{
    if (logarithmic) {
        if (lo <= 0)
            lo = LogRangeFloor;
        if (hi <= 0)
            hi = LogRangeFloor;
    }
    // This follows the logarithmic repair because that can itself empty a range: -5..0 becomes
    // 1e-6..1e-6 and then 1e-6..2e-6.
    if (lo == hi)
        hi += EmptyRangeWidth;
    // Bounds of 1e12 and 1e12 fail here, since adding 1e-6 is lost in rounding. A reversed range
    // passes.
    return std::isfinite(lo) && std::isfinite(hi) && std::isfinite(hi - lo) && hi != lo;
}

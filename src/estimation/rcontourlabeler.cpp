#include "rcontourlabeler.h"

#include "directionangle.h"
#include "missingvalues.h"
#include "planegeometry.h"
#include "rcontourtracer.h"
#include "restimator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr double Pi = 3.14159265358979323846;
// The grid size the label density and the shortest labelled run refer to.
constexpr int StandardGridSize = 250;
constexpr int MaxCandidates = 50;
// The text direction is taken over a chord of at least 0.25 cm, widened by
// at most this many points on each side.
constexpr double MinChordSquared = 0.0625;
constexpr int MaxWidenings = 10;

} // namespace

RContourLabeler::RContourLabeler(const QVector<const RContourTracer *> &tracers, double xScale,
                                 double yScale, const QPolygonF *clipPolygon,
                                 const REstimator *estimator, double errorLimit)
    : m_estimator(estimator), m_errorLimit(errorLimit), m_xScale(xScale), m_yScale(yScale)
{
    if (clipPolygon) {
        m_clipPolygon = *clipPolygon;
        m_clipped = true;
    }
    // Widest lines first; among equal widths the tracer given later goes
    // first, which a stable sort of the reversed list keeps.
    for (int k = tracers.size() - 1; k >= 0; --k)
        if (tracers[k])
            m_tracers.append(tracers[k]);
    std::stable_sort(m_tracers.begin(), m_tracers.end(),
                     [](const RContourTracer *a, const RContourTracer *b) {
                         return a->level().lineWidth > b->level().lineWidth;
                     });

    const int gridNodes = gridSize();
    const int minimumStretch = static_cast<int>(20.0 * gridNodes / StandardGridSize);
    for (const RContourTracer *tracer : qAsConst(m_tracers))
        if (tracer->level().labelCount >= 1)
            labelTracer(*tracer, gridNodes, minimumStretch);
}

int RContourLabeler::gridSize() const
{
    // An estimator without a grid yet sets no size; dividing by its zero
    // node count would make the label count meaningless.
    if (m_estimator && std::max(m_estimator->nx, m_estimator->ny) > 0)
        return std::max(m_estimator->nx, m_estimator->ny);
    return StandardGridSize;
}

void RContourLabeler::labelTracer(const RContourTracer &tracer, int gridNodes, int minimumStretch)
{
    const RContourLevel &level = tracer.level();
    if (std::trunc(level.lineColor) == RContourLevel::NoColor)
        return;
    for (const auto &line : tracer.lines()) {
        const QVector<QPointF> &points = line->points();
        for (int r = 0; r < line->runCount(); ++r) {
            const int first = line->runStarts()[r];
            const int len = line->runLengths()[r];
            if (len <= minimumStretch || first < 0 || len > points.size() - first)
                continue;
            const int64_t n = std::max<int64_t>(1, int64_t(len) * level.labelCount / gridNodes);
            // Stretches shorter than 3 points carry no label: a huge label
            // count would otherwise loop over billions of empty stretches.
            if (3 * n > len)
                continue;
            const int stretch = static_cast<int>(len / n);
            for (int64_t k = 0; k < n; ++k)
                placeLabel(points.constData() + first + k * stretch, stretch, level);
        }
    }
}

bool RContourLabeler::placeLabel(const QPointF *points, int count, const RContourLevel &level)
{
    if (!points || count < 3)
        return false;
    const int m = std::min(count / 3, MaxCandidates);
    const int step = (count - 2) / m;
    const double middle = count / 2.0;

    double bestScore = std::numeric_limits<double>::infinity();
    int best = -1;
    double bestAngle = 0.0;
    for (int k = 0; k < m; ++k) {
        const int i = 1 + k * step;
        const double angle = textAngle(points, count, i);
        const double score = 10.0 * std::fabs(std::sin(angle * Pi / 180.0)) + penalty(points[i]) +
                             0.2 * std::fabs(i - middle);
        if (score < bestScore) {
            bestScore = score;
            best = i;
            bestAngle = angle;
        }
    }
    if (best < 0 || !(bestScore < RejectedScore))
        return false;
    m_labels.append(RContourLabel(points[best].x(), points[best].y(), bestAngle, level));
    return true;
}

double RContourLabeler::penalty(const QPointF &p) const
{
    double sum = 0.0;
    if (m_clipped && !pointInPolygonRay(m_clipPolygon, p.x(), p.y()))
        sum += 2000.0;
    sum += poorEstimatePenalty(p);
    for (const RContourLabel &label : m_labels) {
        const double dx = (p.x() - label.x) * m_xScale;
        const double dy = (p.y() - label.y) * m_yScale;
        const double d = std::sqrt(dx * dx + dy * dy);
        sum += d == 0.0 ? 1000.0 : 50.0 / d;
    }
    return sum;
}

double RContourLabeler::poorEstimatePenalty(const QPointF &p) const
{
    if (!m_estimator || !m_estimator->error)
        return 0.0;
    const REstimator &est = *m_estimator;
    const double tx = (p.x() - est.xMin) / (est.xMax - est.xMin);
    const double ty = (p.y() - est.yMin) / (est.yMax - est.yMin);
    if (!(tx >= 0.0 && tx <= 1.0 && ty >= 0.0 && ty <= 1.0))
        return 0.0;
    const int node = est.nearestNode(p.x(), p.y());
    if (node == HUX::MissingInt)
        return 0.0;
    const double e = est.error[node];
    return e > m_errorLimit ? 100.0 * e : 0.0;
}

double RContourLabeler::textAngle(const QPointF *points, int count, int i) const
{
    int a = i;
    int b = i;
    for (int widenings = 0; widenings < MaxWidenings; ++widenings) {
        const double dx = (points[b].x() - points[a].x()) * m_xScale;
        const double dy = (points[b].y() - points[a].y()) * m_yScale;
        if (dx * dx + dy * dy >= MinChordSquared)
            break;
        a = std::max(a - 1, 0);
        b = std::min(b + 1, count - 1);
    }
    double angle = directionAngle(points[a].x(), points[a].y(), points[b].x(), points[b].y(),
                                  m_xScale, m_yScale);
    // Straight down (270) reads as badly as any other downward direction,
    // so it is turned with them.
    if (angle > 90.0 && angle <= 270.0)
        angle += 180.0;
    if (angle > 360.0)
        angle -= 360.0;
    return angle;
}

#include "rscreenpointlist.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Stored positions lie within -10000..10000, so a click beyond +-15000 is
// 5000 or more pixels from every one of them, as it is after the clamp. The
// clamp keeps the differences below from overflowing and keeps the
// OffScreen mark more than 5000 pixels from any click.
constexpr int QueryLimit = RScreenPointList::Limit + 5000;

int clampQuery(int v)
{
    return std::clamp(v, -QueryLimit, QueryLimit);
}

} // namespace

RScreenPointList::RScreenPointList(int n) : x(std::max(0, n)), y(std::max(0, n)) {}

qint16 RScreenPointList::devicePosition(double v)
{
    if (std::isnan(v))
        return OffScreen;
    return static_cast<qint16>(std::clamp(v, double(-Limit), double(Limit)));
}

int RScreenPointList::nearest(int px, int py) const
{
    px = clampQuery(px);
    py = clampQuery(py);
    // Within 5000 pixels on both axes the squared distance stays below
    // 2 x 5000², well inside 32 bits and below the starting score.
    int best = 100000000;
    int found = -1;
    const int n = std::min(x.size(), y.size());
    const qint16 *xs = x.constData();
    const qint16 *ys = y.constData();
    for (int i = n - 1; i >= 0; --i) {
        const int dx = std::abs(xs[i] - px);
        const int dy = std::abs(ys[i] - py);
        if (dx >= 5000 || dy >= 5000)
            continue;
        const int score = dx * dx + dy * dy;
        if (score < best) {
            best = score;
            found = i;
        }
    }
    return found;
}

void RScreenPointList::pointsAtNearest(QVector<int> *out, int px, int py) const
{
    if (!out)
        return;
    out->clear();
    const int k = nearest(px, py);
    if (k < 0)
        return;
    const qint16 kx = x[k];
    const qint16 ky = y[k];
    const int n = std::min(x.size(), y.size());
    for (int i = 0; i < n; ++i) {
        if (x[i] == kx && y[i] == ky)
            out->append(i);
    }
}

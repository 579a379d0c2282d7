#include "rscreenpointlist.h"

#include <algorithm>
#include <cstdlib>

RScreenPointList::RScreenPointList(int n) : x(std::max(0, n)), y(std::max(0, n)) {}

int RScreenPointList::nearest(int px, int py) const
{
    // Within 5000 pixels on both axes the squared distance stays below
    // 2 x 5000², well inside 32 bits.
    int best = 100000000;
    int found = -1;
    const int n = std::min(x.size(), y.size());
    for (int i = n - 1; i >= 0; --i) {
        const int dx = std::abs(x[i] - px);
        const int dy = std::abs(y[i] - py);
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

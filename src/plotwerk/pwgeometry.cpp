// The point-in-polygon test of the map drawing on a copy of the outline,
// since the exported test moves level vertices in place.

#include "pwinternal.h"

bool pwPointInPolygon(std::vector<float> xs, std::vector<float> ys, int n, float x, float y)
{
    if (n < 1 || n > int(xs.size()) || n > int(ys.size()))
        return false;
    return MyPtInPolygon(xs.data(), ys.data(), n, x, y) != 0;
}

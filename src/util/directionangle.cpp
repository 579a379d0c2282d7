/*
 * Scales both differences first, then takes their arctangent and moves it into the right quadrant.
 */
#include "directionangle.h"

#include <cmath>

double directionAngle(double x0, double y0, double x1, double y1, double xScale, double yScale)
{
    constexpr double Pi = 3.14159265358979323846;
    const double dx = (x1 - x0) * xScale;
    const double dy = (y1 - y0) * yScale;
    if (std::fabs(dx) <= 0.0005 && std::fabs(dy) <= 0.0005)
        return 0.0;
    // Also keeps a zero dx out of the division below.
    if (dx == 0.0 || std::fabs(dy) * 0.0005 > std::fabs(dx))
        return dy > 0.0 ? 90.0 : 270.0;
    double angle = std::atan(dy / dx) * 180.0 / Pi;
    // With dx and dy both -1, atan gives 45 and this makes it 225.
    if (dx < 0.0)
        angle += 180.0;
    if (angle < 0.0)
        angle += 360.0;
    // A tiny negative angle plus 360 rounds to 360 itself.
    if (angle >= 360.0)
        angle -= 360.0;
    return angle;
}

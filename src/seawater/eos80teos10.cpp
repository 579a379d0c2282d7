// The TEOS-10 depth-pressure conversions that stand beside the EOS-80 ones.

#include "eos80.h"
#include "rteos10.h"

double depthFromPressureTeos10(double p, double lat)
{
    return -RTeos10().gsw_z_from_p(p, lat, 0.0);
}

double pressureFromDepthTeos10(double depth, double lat)
{
    return RTeos10().gsw_p_from_z(-depth, lat, 0.0);
}

double pressureFromFeetTeos10(double depthFeet, double lat)
{
    return RTeos10().gsw_p_from_z(-0.3048 * depthFeet, lat, 0.0);
}

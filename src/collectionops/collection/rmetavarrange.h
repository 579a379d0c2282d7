#ifndef RMETAVARRANGE_H
#define RMETAVARRANGE_H

// A value range of one numeric meta variable in the station selection
// criteria; the limits are inclusive.
struct RMetaVarRange
{
    int metaIndex = 0;
    double minimum = -1e10;
    double maximum = 1e10;
};

#endif

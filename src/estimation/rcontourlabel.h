#ifndef RCONTOURLABEL_H
#define RCONTOURLABEL_H

#include "rcontourlevel.h"

#include <cstdio>

class RPointProjection;

// One placed contour label: a point of a traced line in axis coordinates,
// the text direction and the level it names (its value is the text). The
// position is a copy, so a label outlives the tracer it was placed on.
class RContourLabel
{
public:
    RContourLabel() = default;
    RContourLabel(double x, double y, double angle, const RContourLevel &level)
        : x(x), y(y), angle(angle), level(level)
    {
    }

    // One ":ANNOTATION" graphics-object block. With a projector the position
    // is taken back to the data coordinates first (geographic map axes).
    void writeAnnotation(FILE *stream, const RPointProjection *projector) const;

    double x = 0.0;
    double y = 0.0;
    // Degrees counter-clockwise, within [0, 90] or (270, 360]: the text never
    // reads upside down.
    double angle = 0.0;
    RContourLevel level;
};

#endif

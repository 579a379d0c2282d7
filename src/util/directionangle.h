#ifndef DIRECTIONANGLE_H
#define DIRECTIONANGLE_H

// Direction of the scaled vector from (x0, y0) to (x1, y1) in degrees,
// 0 <= angle < 360, counter-clockwise from +x with y up; 0 for a vector
// shorter than 0.0005 on both axes, 90 or 270 for one steeper than 2000:1.
// Drawing and the contour labels below it share the one rule, so a label
// lies along the line the drawing strokes.
double directionAngle(double x0, double y0, double x1, double y1, double xScale, double yScale);

#endif

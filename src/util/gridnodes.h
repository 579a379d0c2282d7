#ifndef GRIDNODES_H
#define GRIDNODES_H

// Placement of grid nodes along an axis by data density, and the transform
// of coordinates onto the stretched axis those nodes define. The gridding
// estimators call both from their worker threads: no state, nothing touched
// but what the caller passes.

// Grid nodes on min..max (min != max), denser where the n values are dense,
// with a scale length for each node: the densest node gets
// |max - min| * scalePercent / 100, every other one a longer scale. The
// first position is min, the last max. Returns the largest scale (0 when
// none is above 0). nPositions is at least 2.
double adaptiveGridPositions(const double *values, int n, double min, double max,
                             double scalePercent, double *positions, double *scales,
                             int nPositions);

// Position of x on the stretched axis of n nodes (ascending or descending)
// with their stretched positions and scale lengths; linear between nodes,
// extrapolated outside with referenceScale / the end node's scale.
float stretchedCoordinate(double x, int n, const double *nodes, const float *stretchedNodes,
                          const double *nodeScales, double referenceScale);

#endif

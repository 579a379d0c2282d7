#ifndef ANIMATIONCOORDINATES_H
#define ANIMATIONCOORDINATES_H

class RCollection;

// The frames of an animation over the coordinate values of a netCDF
// dimension: one frame per index of the dimension's subset. Only for
// collections served by a netCDF file, and only for a variable that is the
// coordinate variable of a dimension.
namespace AnimationCoordinates {

struct Frames
{
    double start = 0.0; // the coordinate value at the subset's first index
    double step = 0.0;  // from there to the value one stride on (not past the last index)
    int count = 0;      // indices of the subset; 0 when it is empty
};

// The dimension is searched among those of the netCDF variable behind
// ofVariableId, or among all dimensions of the file when ofVariableId is
// -1. False when the collection is not netCDF-backed, a variable has no
// netCDF counterpart or no dimension has variableId as its coordinate.
bool framesOf(const RCollection *collection, int variableId, int ofVariableId, Frames *out);

} // namespace AnimationCoordinates

#endif

#ifndef RWINDOWDATABUFFER_H
#define RWINDOWDATABUFFER_H

#include "rscreenpointlist.h"

#include <QVector>

class RDataWindow;

// What a data window keeps beside its estimator for the same value indices:
// where each value was last drawn (the base's x and y), which sample of its
// station it came from, and per station of the load (a group, in load
// order) its index among the map's shown stations and its first value
// index. The point vectors (x, y, sampleIndex) and the group vectors
// (stationIndex, firstPoint) grow and shrink together; new group entries
// are 0.
//
// A group without values starts at the value count where it was loaded (an
// empty range); SURFACE windows mark a station that gave no value with a
// first value index of -1.
class RWindowDataBuffer : public RScreenPointList
{
public:
    // Sizes beyond these are refused before anything is allocated; a load
    // never holds more values than the estimator takes.
    static constexpr int MaxPoints = 100000000;
    static constexpr int MaxGroups = 100000000;

    explicit RWindowDataBuffer(RDataWindow *owner = nullptr, int points = 0, int groups = 0);
    ~RWindowDataBuffer() override = default;

    // false, with the detail recorded and the buffer unchanged, for a
    // negative size, one beyond the limits or a failed allocation.
    bool reserve(int points, int groups);
    bool resize(int points, int groups);
    void squeeze();

    int pointSize() const { return sampleIndex.size(); }
    int groupSize() const { return firstPoint.size(); }

    // The number of values of a group; 0 for a group outside the buffer.
    int pointCount(int group) const;
    // The station index of the group that holds the value index; -1 when no
    // group does.
    int stationIdOfPoint(int index) const;

    RDataWindow *owner;
    QVector<int> sampleIndex;
    QVector<int> stationIndex;
    QVector<int> firstPoint;

private:
    static bool checkSizes(int points, int groups);
};

#endif

#ifndef RMAPLAYERGROUP_H
#define RMAPLAYERGROUP_H

#include "rmaplayer.h"

#include <QMap>

// One layer group of a map resource package: its kind (the group index,
// RMapPackage::Group) and its layers in ascending key order. Bathymetry
// layers are keyed by minus their depth, so the deepest comes first;
// topography layers by their height; the other groups by the order in
// which their layers were added.
//
// A stand-in until the map package of the program takes its place.
class RMapLayerGroup
{
public:
    RMapLayerGroup() = default;
    explicit RMapLayerGroup(int kind) : kind(kind) {}

    int kind = 0;
    QMap<int, RMapLayer> layers;
};

#endif

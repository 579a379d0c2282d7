#ifndef GOBPOLYGON_H
#define GOBPOLYGON_H

#include <cstdio>
#include <vector>

// The first ":POLYGON" block of a graphics-object file, read after the
// header (RGObject::openGobFile): from version 3 on a "coordinates=" line,
// then the path settings (version 4 with the end symbols) up to "nPts=" and
// "nStrokePts=", then nPts lines "longitude latitude".
//
// Lines are read whole, whatever their length. The point count never sizes
// an allocation: the points are collected as their lines arrive, so a
// count beyond the lines the file holds costs nothing but a failed read.
struct GobPolygon
{
    enum Result {
        NoBlock,      // no ":POLYGON" line
        BadBlock,     // settings unreadable, a point line short, not numeric or missing
        TooFewPoints, // fewer than 3 points
        Read
    };
    std::vector<double> x;
    std::vector<double> y;
};

GobPolygon::Result readGobPolygon(std::FILE *file, int version, GobPolygon *polygon);

#endif

// Where the frame of a geographic map puts its labels: the longitude of the
// latitude labels and the latitude of the longitude labels, with their
// alignment codes.

#include "rgeographicmap.h"
#include "rtextalignment.h"

#include <gtest/gtest.h>

namespace geographicmap_labels_test {

namespace {

struct LabelCase {
    const char *what;
    int kind;
    double lonMin, lonMax, latMin, latMax, lonCentre, latCentre;
    double expected;
    int code;
};

} // namespace

// The latitude labels stand on the western edge, except around the globe
// in the oblique view: there they go a quarter label step past the
// meridian nearest the centre.
TEST(GeographicMapLabels, LatitudeLabelLongitude)
{
    const LabelCase cases[] = {
        {"plain map", 0, -30, 50, -10, 40, 10, 15, -30, 7},
        {"polar circle", 1, -180, 180, 20, 90, 0, 90, -180, 0},
        // The set-up keeps -159.2..200 (centre 20, 40): label steps of 90
        // degrees from -90 give the candidates -157.5, -67.5, 22.5, 112.5
        // and 202.5; 22.5 is the nearest to 20.
        {"oblique, around the globe", 5, -160, 200, -90, 90, 20, 40, 22.5, 7},
        {"oblique, part of the globe", 5, -20, 60, 10, 70, 20, 40, -20, 7},
    };
    for (const LabelCase &c : cases) {
        SCOPED_TRACE(c.what);
        const RGeographicMap map(c.lonMin, c.lonMax, c.latMin, c.latMax, c.kind, c.lonCentre,
                                 c.latCentre);
        RTextAlignment alignment;
        EXPECT_DOUBLE_EQ(map.latitudeLabelLongitude(&alignment), c.expected);
        EXPECT_EQ(alignment.code(), c.code);
    }
}

// The longitude labels: on the edge the kind draws them at, or in the
// oblique view on the range edge nearer the equator when the centre is off
// it, else between two parallels next to the middle of the range.
TEST(GeographicMapLabels, LongitudeLabelLatitude)
{
    // The frame passes the labelled parallel nearest the equator and its
    // magnitude; 5 here.
    const double nearest = 5, limit = 5;
    const LabelCase cases[] = {
        {"plain map", 0, -30, 50, -10, 40, 10, 15, -10, 1},
        {"south polar", 3, -180, 180, -90, -20, 0, -90, -20, 2},
        {"equatorial, both edges far", 2, -60, 60, -40, 40, 0, 0, 5, 1},
        {"equatorial, northern edge near", 2, -60, 60, -40, 3, 0, 0, 3, 2},
        {"oblique off the equator: the nearer edge", 5, -20, 60, 10, 70, 20, 40, 10, 1},
        {"oblique off the equator: latMax on a tie", 5, -20, 40, -30, 30, 10, 10, 30, 2},
        // Ticks of -30..30 every 10 degrees: candidates half a step past
        // each, -5 and 5 nearest the middle 0, the first one taken.
        {"oblique at the equator", 5, -20, 40, -30, 30, 10, 0.5, -5, 0},
    };
    for (const LabelCase &c : cases) {
        SCOPED_TRACE(c.what);
        const RGeographicMap map(c.lonMin, c.lonMax, c.latMin, c.latMax, c.kind, c.lonCentre,
                                 c.latCentre);
        RTextAlignment alignment;
        EXPECT_DOUBLE_EQ(map.longitudeLabelLatitude(nearest, limit, &alignment), c.expected);
        EXPECT_EQ(alignment.code(), c.code);
    }
}

} // namespace geographicmap_labels_test

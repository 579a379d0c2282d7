#ifndef RMAPPOLYLINE_H
#define RMAPPOLYLINE_H

// Longitude/latitude lines and areas cut for maps whose longitude range may
// run across the 0/360 meridian. A line is cut there into at most two
// pieces in the 0..360 convention; an area piece is closed along the cut
// meridian, or over the pole for a ring around it, so that it can still be
// filled. Each point carries the mark of the edge that ends at it: marked
// edges belong to the outline that was given and are stroked, unmarked ones
// only close a piece for filling (the visible runs of RPolyline).
//
// Pieces go to device polygons of a map window, each a second time shifted
// by -360 degrees when the map's range starts west of 0.

#include <QList>
#include <QPolygon>
#include <QPolygonF>

class RPolyline;
class RWindow;

class RMapPolyline
{
public:
    // Marks the latitude arguments of closeAlongCut that stand for the
    // piece's own last or first latitude.
    static constexpr double OwnLatitude = -1e10;

    // The pieces of the line of n points (longitudes and latitudes in
    // degrees); the edges ending at the first nDrawn points are marked (all
    // of them for a negative nDrawn). A line counts as closed when its
    // first and last points agree. Longitudes of exactly 0 in the caller's
    // array become 1.2e-7 (single precision) so that no point lies on the
    // cut. One or two pieces, owned by the caller (freePieces).
    static QList<RPolyline *> split(double *lon, double *lat, int n, int nDrawn);
    // Adds the closing points of a piece that ends on the cut meridian: from
    // fromLat to toLat along it, in steps of one degree (the middle only, when
    // they differ by less than 2). toLat OwnLatitude closes onto the first
    // point, which must lie on the same meridian, and adds it again.
    static void closeAlongCut(RPolyline *piece, double fromLat, double toLat);
    static void freePieces(QList<RPolyline *> &pieces);

    // Device polygons of the pieces for a map window (none for a window
    // that shows no map): pieces whose box meets the map's range, projected
    // and clamped to -10000..10000 pixels; with onlyVisible only those with
    // a point in the window's plot rectangle.
    static QList<QPolygon> toDevicePolygons(const QList<QPolygonF> &pieces, RWindow *window,
                                            bool onlyVisible);
};

#endif

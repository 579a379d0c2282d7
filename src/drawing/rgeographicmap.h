#ifndef RGEOGRAPHICMAP_H
#define RGEOGRAPHICMAP_H

#include "rdrvdmaprange.h"
#include "rmappackage.h"
#include "rprojector.h"

#include <QPointF>
#include <QString>
#include <QVector>

#include <array>
#include <vector>

class HUXDomain;
class RMapPackage;
class RMapPackageSet;
class RTextAlignment;

// The map projector of a map window: an axis transform whose range is the
// map's longitude and latitude domain in degrees and whose axis type is 100
// on both axes. It projects by one of eight kinds (ProjectionKind) onto a
// dimensionless plane: the orthographic kinds onto the unit sphere seen from
// far away (the visible disk has radius 1), Mollweide onto the ellipse with
// half-axes 2 sqrt 2 and sqrt 2, Mercator onto radians of longitude and the
// Mercator ordinate. The window scales the projected range into its frame.
//
// Callers bring longitudes into the map's range first (adjustLongitudes):
// no kind wraps the difference to the centre longitude.
//
// The orthographic view about a centre (kind 5) keeps a table of the
// visible half-width in longitude per latitude band, built from the horizon
// whenever the centre changes, and sticks hidden stretches of a line to the
// horizon where they left the visible side.
//
// A view's derived Longitude variable keeps the map of the view's map window
// and reads the longitude range through RDrvdMapRange, so that longitudes
// come out on the map's side of the date line. Such a pointer is handed over
// as the interface (static_cast to RDrvdMapRange *), never as the map itself.
class RGeographicMap : public RProjector, public RDrvdMapRange
{
public:
    // Projection kinds.
    enum ProjectionKind {
        LonLat = 0,
        NorthPolarOrthographic = 1,
        EquatorialOrthographic = 2,
        SouthPolarOrthographic = 3,
        Mollweide = 4,
        CentredOrthographic = 5,
        RotatedPseudoCylindrical = 6,
        Mercator = 7
    };

    // Entries of the visible half-width table: one per latitude band
    // [j - 90, j - 89), j = 0..180.
    static constexpr int HalfWidthBands = 181;
    // Latitude limit of the Mercator forward transform and of its range.
    static constexpr double MercatorLatitudeLimit = 89.9;
    static constexpr double MercatorRangeLimit = 85.0;
    // Mercator ordinate beyond which the inverse pulls points back.
    static constexpr double MercatorOrdinateLimit = 7.0;
    // The last projected point of kind 5 while it is unset.
    static constexpr double UnsetPoint = -1e10;

    RGeographicMap() : RGeographicMap(-180, 180, -90, 90) {}
    // A map of kind 0 over the range, centred on its middle.
    RGeographicMap(double lon0, double lon1, double lat0, double lat1)
        : RProjector(lon0, lon1, lat0, lat1, GeographicMap, GeographicMap),
          m_halfWidth(HalfWidthBands, 0.0)
    {
    }
    // A map of the given kind: the range (clamped for the kind) and the
    // centre, which is moved to the middle of the range when it lies outside.
    RGeographicMap(double lonMin, double lonMax, double latMin, double latMax, int kind,
                   double lonCenter, double latCenter);
    RGeographicMap(float lonMin, float lonMax, float latMin, float latMax, int kind,
                   float lonCenter, float latCenter);
    ~RGeographicMap() override = default;
    RGeographicMap(const RGeographicMap &) = default;
    RGeographicMap &operator=(const RGeographicMap &) = default;

    // Back to kind 0 over the whole globe, centre (0, 0), the last projected
    // point unset and an empty visible half-width table.
    void reset();

    bool isLinear() const override;
    bool isInside(double x, double y, double xTolerance, double yTolerance) const override;
    using RProjector::isInside;

    // The batches unset the last projected point of kind 5 before their
    // first point, so that each line starts afresh.
    int project(QVector<QPointF> &points) const override;
    int project(int n, QPointF *points) const override;
    int project(int n, double *xy) const override;
    int project(int n, double *x, double *y) const override;
    using RProjector::project;
    // The forward transform; true unless the input is not a number.
    bool project(double &x, double &y) const override;

    // The box of the projected border of the range (or, for a kind-5 view of
    // more than a hemisphere, of the horizon limited to the range).
    bool projectedRange(double *x0, double *x1, double *y0, double *y1) const override;
    // Clamps the range for the kind; a change re-runs setProjection.
    bool setRange(double lonMin, double lonMax, double latMin, double latMax) override;

    using RProjector::unproject;
    // The inverse transform. False, with the point pulled onto the rim, when
    // the point lies outside the map's disk, ellipse or strip (or is not a
    // number: then both become the missing value).
    bool unproject(double &x, double &y) const override;

    // Stores the kind, clamps the range, and takes the centre when it lies in
    // the range (else the range's middle). For kind 5 the result is 1 when
    // the oblique set-up changed the range, for other kinds 0.
    int setProjection(int kind, double lonCenter, double latCenter);
    // Stores the three values as they are; true when one of them differed.
    // A kind-5 map rebuilds its horizon table for the new centre.
    bool setProjectionParameters(int kind, double lonCenter, double latCenter);
    HUXDomain domain() const;
    // The longitude range in degrees east, minimum first.
    void longitudeRange(double *minimum, double *maximum) const override;

    // Makes a range legal for the kind; returns the number of changes.
    static int clampRangeForKind(double *lonMin, double *lonMax, double *latMin,
                                 double *latMax, int kind);

    // Adjusts the range and centre for the kind and fits a box of the
    // projected range's aspect into the available area. Result: 2 when the
    // range or centre changed, plus 1 when the placement differs from the
    // one passed in.
    int layoutInArea(double *pxMin, double *pxMax, double *width, double *left, double *pyMin,
                     double *pyMax, double *height, double *top, double availWidth,
                     double availLeft, double availHeight, double availTop);
    // Kind 0: widens the range (at most 20 degrees each side) to the aspect.
    bool matchAspect(double *lonMin, double *lonMax, double *latMin, double *latMax,
                     double aspect) const;

    // Kind 5: the visible half-width in longitude at a latitude, interpolated
    // in the table; 0 outside -90..90.
    double visibleHalfWidth(double lat) const;
    // Kind 5: whether 25 points along each range edge are visible; true for
    // the other kinds.
    bool rangeFullyVisible() const;

    // Whether a box overlaps the range; with wrap a box east of a range that
    // starts west of 0 is moved by -360, one wholly west of it by +360.
    bool intersectsBox(double minLon, double minLat, double maxLon, double maxLat,
                       bool wrap) const;
    bool intersectsBox(float minLon, float minLat, float maxLon, float maxLat, bool wrap) const;
    // intersectsBox for the bounding box of n interleaved points, longitudes
    // reduced by lonOffset; false for no points.
    bool intersectsPoints(const double *xy, int n, double lonOffset, bool wrap) const;
    bool intersectsPoints(const float *xy, int n, double lonOffset, bool wrap) const;

    // The map's outline in projected coordinates: the closed corner
    // rectangle (5 points) on kind 0, n points along the bounding parallel of
    // a full-circle polar map or along the horizon of a kind-5 view of more
    // than a hemisphere, else the corner (lonMin, latMin) and n/4 - 1 points
    // along each edge, counter-clockwise. Below 5 points the outline is
    // empty. Returns its point count.
    int outline(QVector<QPointF> &points, int n) const;
    // The longitude/latitude box that covers a rectangle of projected
    // coordinates (kind 0: nothing changes).
    void unprojectRect(double *xMin, double *xMax, double *yMin, double *yMax) const;

    double centerLatitude() const;
    static double centerLatitudeFor(int kind, double latMin, double latMax, double latCenter);

    // Length in km of the straight line between two points on the map.
    double pathLengthKm(double lon1, double lat1, double lon2, double lat2) const;

    // Lays the map out in the nominal frame (width, x, height, y in cm): the
    // projected range and the effective placement of a rectangle of the
    // map's aspect fitted into the frame (layoutInArea). A map that was never
    // given a projection (setProjection) keeps the frame. The result carries
    // its change flags.
    virtual int fitToFrame(double width, double x, double height, double y, double *x0,
                           double *x1, double *y0, double *y1, double *effWidth, double *effX,
                           double *effHeight, double *effY);

    // The longitude and latitude domain, degrees.
    double lonMin() const { return xMin; }
    double lonMax() const { return xMax; }
    double latMin() const { return yMin; }
    double latMax() const { return yMax; }
    void getLongitudeRange(double *lon0, double *lon1) const
    {
        *lon0 = xMin;
        *lon1 = xMax;
    }

    virtual int projectionKind() const { return m_kind; }
    // True for the polar and centred orthographic kinds (1, 3, 5) when the
    // map spans the whole circle of longitudes.
    bool isFullCircle() const;

    // The resource package whose layers the map shows: one lent to the map
    // (not owned) or else the map's own (mapPackage) when that is valid.
    // None: no layers.
    RMapPackage *package() { return m_package ? m_package : ownPackage(); }
    const RMapPackage *package() const { return m_package ? m_package : ownPackage(); }
    void setPackage(RMapPackage *package) { m_package = package; }
    // The package's folder (base folder, name and "/"); empty without one.
    QString packageFolder() const;

    // Whether the bounding box of n longitude/latitude pairs, longitudes
    // reduced by lonShift, overlaps the domain; with wrap also when it does
    // so one revolution east or west. False for no points.
    bool overlapsDomain(const float *lonLat, int n, double lonShift, bool wrap) const;
    bool overlapsDomain(const double *lonLat, int n, double lonShift, bool wrap) const;
    bool overlapsBox(double west, double south, double east, double north, bool wrap) const;
    bool overlapsBox(float west, float south, float east, float north, bool wrap) const;

    // The projection centre; the middle of the domain unless set.
    virtual void getProjectionCenter(double *lon, double *lat) const;
    void setProjectionCenter(double lon, double lat);
    // Half-width in longitude of the hemisphere seen from the projection
    // centre at a latitude (degrees), interpolated between whole degrees;
    // 0 outside -90..90. A map of kind 5 answers from its table; a map that
    // only reports kind 5 from the sphere.
    double visibleLongitudeHalfWidth(double lat) const;
    // Kind 5: whether one of the n longitude/latitude pairs lies on the
    // visible side (false for none); true for every other kind.
    bool anyPointVisible(const double *lonLat, int n) const;
    // Kind 5: whether 25 points along each domain edge all lie on the
    // visible side; true for every other kind.
    bool fitsVisibleHemisphere() const;

    // Where the frame's latitude labels stand (a longitude) and how they
    // are aligned.
    double latitudeLabelLongitude(RTextAlignment *alignment) const;
    // Where the longitude labels stand (a latitude), given the frame
    // latitude nearest the equator and its absolute value.
    double longitudeLabelLatitude(double nearestLat, double absNearestLat,
                                  RTextAlignment *alignment) const;

    // The outline the frame draws and clips to; outline() unless a subclass
    // shapes it otherwise.
    virtual int outlinePolygon(QVector<QPointF> &outline, int n) const;

    // Wraps the longitudes into the map's convention by the mode of the
    // free function adjustLongitudes (geodesy.h).
    void adjustLongitudes(QVector<QPointF> &points, int mode) const;
    void adjustLongitudes(QPointF *points, int n, int mode) const;
    void adjustLongitudes(double *xy, int n, int mode) const;

    // ---- Map package, layer groups and elevation extremes ----------------
    // (rgeographicmappackage.cpp)

    // The automatic layer flags, in the order of getAutoLayerFlags.
    enum AutoLayerFlag {
        CoastlineFillFlag = 0,
        OceanBathymetryFlag,
        CoastlinesFlag,
        LandTopographyFlag,
        LakesAndRiversFlag,
        BordersFlag,
        AutoLayerFlagCount
    };
    // The elevation extremes file of the package set folder.
    static QString elevationExtremesFileName()
    {
        return QStringLiteral("GEBCO08_1x1_min_max_elevation.dat");
    }

    // The map's own package record and its seven layer groups.
    const RMapPackage &mapPackage() const { return m_mapPackage; }
    // Copies the package record (the layer groups stay the map's); true
    // when the package name changed.
    bool setPackage(const RMapPackage &package);
    // Chooses the package by name, or automatically for "(automatic)", a
    // tiled package needing too many tiles or missing too many; true when
    // the layer groups were rebuilt.
    bool setResolution(const QString &name, RMapPackageSet *set, bool allowMissingTiles);
    void getAutoLayerFlags(bool *coastlineFill, bool *oceanBathymetry, bool *coastlines,
                           bool *landTopography, bool *lakesAndRivers, bool *borders) const;
    // Stores the flags; true when any differs.
    bool setAutoLayerFlags(bool coastlineFill, bool oceanBathymetry, bool coastlines,
                           bool landTopography, bool lakesAndRivers, bool borders);
    bool autoLayerFlag(int flag) const;
    // Rebuilds the seven layer groups from the package and the flags.
    void buildLayerSets();
    RMapLayerGroup &layerGroup(int group) { return m_mapPackage.group(group); }
    const RMapLayerGroup &layerGroup(int group) const { return m_mapPackage.group(group); }

    // The package folder (base folder, name and "/") of the map's package.
    QString coastlineFolder() const;
    // coastlineFolder + subfolder + "/" + name + ".cdt", the parts that are
    // empty left out.
    QString coastlineFile(const QString &subfolder, const QString &name) const;
    // The bathymetry contour file ("<depth>m.cdt") of the deepest level not
    // below depth and at most maxDifference above it; empty without one.
    QString bathymetryContourFile(double depth, double maxDifference) const;

    // Loads the 1 x 1 degree elevation minima and maxima of the folder's
    // elevation extremes file once per process; a missing or short file
    // leaves them unloaded.
    static void loadElevationExtremes(const QString &folder);
    static bool elevationExtremesLoaded();
    // The lowest cell minimum and highest cell maximum over the map's
    // range; 1e10 and -1e10 when the extremes are not loaded.
    void elevationRange(double *minElevation, double *maxElevation) const;

private:
    RMapPackage *ownPackage() const;

    RMapPackage m_mapPackage;
    std::array<bool, AutoLayerFlagCount> m_autoLayerFlags{{false, true, true, false, false,
                                                           false}};
    // ---- end of the map package block ----------------------------------

    bool visible(double lon, double lat) const;
    void forwardOblique(double &x, double &y) const;
    bool inverseOblique(double &x, double &y) const;
    // The inverses of the other projections, as unproject uses them: true
    // when the point lay on the map, else it is pulled onto its rim.
    bool inversePolarOrthographic(double &x, double &y) const;
    bool inverseEquatorialOrthographic(double &x, double &y) const;
    bool inverseMollweide(double &x, double &y) const;
    bool inverseRotatedPseudoCylindrical(double &x, double &y) const;
    // Where the oblique view's longitude labels stand.
    double obliqueLongitudeLabelLatitude(double defaultLat) const;
    // The oblique set-up of kind 5: keeps the range on the visible side,
    // builds the half-width table, and turns the map polar when the centre
    // comes near a pole. 1 when the range changed.
    int setupObliqueView();
    void buildHalfWidthTable(double *lonLo, double *lonHi, double *latLo, double *latHi);
    void unsetLastPoint() const { m_lastX = m_lastY = UnsetPoint; }

    RMapPackage *m_package = nullptr;
    int m_kind = LonLat;
    // Whether a centre was given; the middle of the range stands in until then.
    bool m_hasCenter = false;
    // Whether setProjection or setProjectionParameters ran.
    bool m_projectionSet = false;
    double m_centerLon = 0, m_centerLat = 0;
    double m_sinCenterLat = 0, m_cosCenterLat = 1;
    mutable double m_lastX = UnsetPoint, m_lastY = UnsetPoint;
    std::vector<double> m_halfWidth;
};

#endif

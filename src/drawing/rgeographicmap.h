#ifndef RGEOGRAPHICMAP_H
#define RGEOGRAPHICMAP_H

#include "rmappackage.h"
#include "rprojector.h"

#include <QPointF>
#include <QString>
#include <QVector>

#include <array>

class RMapPackageSet;
class RTextAlignment;

// The map projector of a map window: an axis transform whose range is the
// map's longitude and latitude domain in degrees and whose axis type is 100
// on both axes. Only what the window base and the map drawing need is here:
// the map class of the program fills in the projections, the domain
// clamping and the layout of the map inside its frame by overriding the
// transforms, projectionKind and fitToFrame. Without it the map is the plain
// longitude/latitude projection (kind 0) and the answers below are those of
// that kind; the visibility answers of the orthographic projection about a
// centre (kind 5) follow from the sphere, so a subclass that projects that
// way gets them right as they stand.
class RGeographicMap : public RProjector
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

    RGeographicMap() : RGeographicMap(-180, 180, -90, 90) {}
    RGeographicMap(double lon0, double lon1, double lat0, double lat1)
        : RProjector(lon0, lon1, lat0, lat1, GeographicMap, GeographicMap)
    {
    }
    ~RGeographicMap() override = default;
    RGeographicMap(const RGeographicMap &) = default;
    RGeographicMap &operator=(const RGeographicMap &) = default;

    // Lays the map out in the nominal frame (width, x, height, y in cm): the
    // projected range and the effective placement of a rectangle of the
    // map's aspect fitted into the frame. Without a projection of its own the
    // map keeps the frame and projects its domain as it stands. The result
    // carries change flags.
    virtual int fitToFrame(double width, double x, double height, double y, double *x0,
                           double *x1, double *y0, double *y1, double *effWidth, double *effX,
                           double *effHeight, double *effY)
    {
        projectedRange(x0, x1, y0, y1);
        *effWidth = width;
        *effX = x;
        *effHeight = height;
        *effY = y;
        return 0;
    }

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

    virtual int projectionKind() const { return LonLat; }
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
    // 0 outside -90..90.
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

    // The outline of the domain in projected coordinates: the closed corner
    // rectangle (5 points) on kind 0, n points along the projected domain
    // edges (the bounding parallel of a full-circle polar map) on the other
    // kinds. Below 5 points the outline is empty. Returns its point count.
    virtual int outlinePolygon(QVector<QPointF> &outline, int n) const;

    // Wraps the longitudes into the map's convention by the mode of the
    // free function adjustLongitudes (geodesy.h).
    void adjustLongitudes(QVector<QPointF> &points, int mode) const;
    void adjustLongitudes(QPointF *points, int n, int mode) const;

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

    RMapPackage *m_package = nullptr;
    bool m_hasCenter = false;
    double m_centerLon = 0, m_centerLat = 0;
};

#endif

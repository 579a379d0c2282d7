#ifndef RSECTION_H
#define RSECTION_H

#include "rdrvdsection.h"

#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <map>
#include <vector>

class HUXCollection;
class QPainter;
class RDataWindow;
class RPostScriptWriter;
class RSectionOwner;
class RWindow;

// The definition of one section: a track across the station map, the band
// around it whose stations make the section, the coordinate along it, the
// bathymetry silhouette's source and colour, a name and the section file it
// came from. The map window owns one; the station computation fills the
// computed part (stations, coordinates, band and bathymetry polygons).
//
// Section file (".sec"), lines of text written with LF line ends, UTF-8:
//     >name
//     coordinate width N legacyCode colour        "%d %f %d %d %d"
//     lon lat                                     "%f %f " N times
//     bathymetry source                           "(none)", "Station Depths" or a path
// Older files may lack the name line, the last two parameter fields (then the
// legacy code 1 GEBCO1, 2 ETOPO2, 3 GOBFILE, -1 none, other Station Depths
// names the source and the colour is 8) and the source line.
class RSection : public RDrvdSection
{
public:
    enum Coordinate { Distance = 0, Longitude = 1, Latitude = 2, Time = 3 };

    // Band widths are given in units of this many km.
    static constexpr double WidthUnitKm = 2500.0;
    static constexpr int DefaultBathymetryColor = 0;
    static constexpr int FileBathymetryColor = 8;
    static constexpr int NewSectionBathymetryColor = 17;

    static const QString NoBathymetry;      // "(none)"
    static const QString StationDepths;     // "Station Depths"

    explicit RSection(RSectionOwner *owner);
    ~RSection() override;
    RSection(const RSection &) = delete;
    RSection &operator=(const RSection &) = delete;

    void reset();
    bool clearStations();
    void setTrack(const double *lon, const double *lat, int n);
    void restoreTrack(int n, const double *lon, const double *lat);
    void assign(const RSection &other, RSectionOwner *owner);
    int normalizeLongitudes();

    void getProperties(QString *path, QString *name, int *coordinate, QString *source,
                       int *color, double *width) const;
    void setProperties(const QString &path, const QString &name, int coordinate,
                       const QString &source, int color, double width);
    void applyNewSectionDefaults();

    // The stored path, else the collection's view folder with the section's
    // (or the collection's) name and ".sec".
    QString filePath() const;
    QList<QPointF> trackPoints() const;

    // Reads a section file; on failure records the detail (HUX::lastErrorText),
    // leaves the section as it was and answers false.
    bool load(const QString &path);
    // The file path and modified state a section had before it was saved
    // elsewhere and read back (the section loader's backup).
    void restoreFileState(const QString &path, bool modified)
    {
        m_filePath = path;
        m_modified = modified;
    }
    bool save(const QString &path) const;
    bool saveAs(const QString &path, const QString &folder, const QStringList &places,
                bool askUser);

    static QString bathymetrySourceName(int code);
    static void resolveBathymetryPath(QString &source, const QString &folder);

    RSectionOwner *owner() const { return m_owner; }
    const QString &storedFilePath() const { return m_filePath; }
    const QString &name() const { return m_name; }
    int coordinate() const { return m_coordinate; }
    double width() const { return m_width; }
    const QString &bathymetrySource() const { return m_bathymetrySource; }
    int bathymetryColor() const { return m_bathymetryColor; }
    bool isDefined() const { return m_defined; }
    bool isComputed() const { return m_computed; }
    bool isModified() const { return m_modified; }
    int nPoints() const { return m_nPoints; }
    const QVector<double> &trackLon() const { return m_trackLon; }
    const QVector<double> &trackLat() const { return m_trackLat; }
    int sampleCount() const { return m_sampleCount; }
    const QVector<int> &stationPositions() const { return m_stationPositions; }
    const QVector<double> &stationCoordinates() const { return m_stationCoordinates; }
    double coordMin() const { return m_coordMin; }
    double coordMax() const { return m_coordMax; }
    int nBand() const { return m_nBand; }
    const QVector<double> &bandX() const { return m_bandX; }
    const QVector<double> &bandY() const { return m_bandY; }
    int nBathy() const { return m_nBathy; }
    const QVector<double> &bathyX() const { return m_bathyX; }
    const QVector<double> &bathyY() const { return m_bathyY; }

    // The longitude-normalisation rule on a track of its own: adjusts lon in
    // place and returns the number of points inside the map's range.
    static int normalizeTrack(QVector<double> &lon, const QVector<double> &lat, double x0,
                              double x1, double y0, double y1, int projectionKind);
    // Appends the points in order, dropping each that repeats the last kept one.
    static void appendWithoutDuplicates(QVector<double> &lon, QVector<double> &lat,
                                        const double *inLon, const double *inLat, int n);

    // --- rsectionstations.cpp ---
    // Dense track points are capped at this many.
    static constexpr int DenseTrackPoints = 50000;
    // Points a ".gob" bathymetry polygon may hold.
    static constexpr int MaxGobPoints = 1000000;

    bool computeStations();
    bool coordinateRange(double *min, double *max) const;
    double coordinateOfStation(int station) const;
    double stationCoordinate(int stationIndex) const override
    {
        return coordinateOfStation(stationIndex);
    }
    QVector<int> stationIds(const QVector<int> &shownStations) const;
    int buildBand(double widthKm, double *x, double *y);
    int sampleTrack(double *x, double *y, double *dist, double *lon, int max);
    bool installCoordinateVariable(double min, double max, bool reversed);
    void computeBathymetry(int n, double *x, double *y, const double *dist, const double *lon);
    QPolygonF bathymetryPolygon() const;
    // Fills the bathymetry under the profiles of a section data window
    // whose y axis is a depth or a pressure.
    void drawBathymetry(QPainter *painter, RPostScriptWriter *writer, RDataWindow *window) const;
    void draw(QPainter *painter, RPostScriptWriter *writer, const double *x = nullptr,
              const double *y = nullptr, int n = 0);
    // Whether the last bathymetry computation could not use the section's
    // bathymetry file and drew the station depths in its place; the source
    // stays as the user chose it and the detail is in HUX::lastErrorText.
    bool bathymetryFellBack() const { return m_bathymetryFellBack; }

private:
    // --- rsectionstations.cpp ---
    // The track sampled densely on the map (x, y), with the distance along it
    // and the longitude of each point; empty unless the section's coordinate
    // runs along the track.
    struct DenseTrack {
        std::vector<double> x, y, dist, lon;
        int count = 0;
    };
    // The steps of computeStations: the dense track (false with fewer than
    // two points), the shown stations inside the band by their coordinate
    // along the section (with its least and greatest value), and the range
    // of the coordinate axis.
    bool sampleDenseTrack(DenseTrack *track);
    std::multimap<double, int> orderStationsInBand(const RWindow *w,
                                                   const HUXCollection *collection,
                                                   const DenseTrack &track, double *minimum,
                                                   double *maximum);
    void setCoordinateRange(const DenseTrack &track, bool noStations, double minimum,
                            double maximum);
    bool bathymetryFromGrid(const QString &path, int n, double *x, double *y,
                            const double *dist, const double *lon);
    bool bathymetryFromGob(const QString &path);
    void bathymetryFromStationDepths();
    void addBathyPoint(double x, double y);
    bool m_bathymetryFellBack = false;

    void takeTrack(const QVector<double> &lon, const QVector<double> &lat);
    QString includeFolder() const;

    RSectionOwner *m_owner = nullptr;
    QString m_filePath;
    QString m_name;
    int m_coordinate = Distance;
    double m_width = 100.0;
    QString m_bathymetrySource;
    int m_bathymetryColor = DefaultBathymetryColor;
    bool m_defined = false;
    bool m_computed = false;
    bool m_modified = false;
    int m_nPoints = 0;
    QVector<double> m_trackLon;
    QVector<double> m_trackLat;
    int m_sampleCount = 0;
    QVector<int> m_stationPositions;
    QVector<double> m_stationCoordinates;
    double m_coordMin = 0.0;
    double m_coordMax = 0.0;
    int m_nBand = 0;
    QVector<double> m_bandX;
    QVector<double> m_bandY;
    int m_nBathy = 0;
    QVector<double> m_bathyX;
    QVector<double> m_bathyY;
};

#endif

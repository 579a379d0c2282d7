#ifndef RGAZETTEER_H
#define RGAZETTEER_H

// Named geographic features (places, sea areas, ridges, seamounts ...) of a
// gazetteer database drawn over the station map: small squares at the
// vertices of every feature that passes the name and type filters, joined by
// lines. The device position of every square drawn is kept so that a mouse
// position finds the nearest feature, which can be highlighted in red.
//
// Database file: text, UTF-8 or else Windows-1252, LF or CR LF line ends.
// Lines up to the first that contains "Feature;" are a preamble; the line
// after that one is skipped too. Every further line is a feature record of
// ";"-separated fields (empty fields kept):
//   0  name
//   1  type
//   2  k1, the point count of the first part
//   3 .. 2 + 2 k1  k1 pairs longitude;latitude in degrees
//   then k2 and k2 pairs of the second part, and so on to the end of the line.
// A record needs at least 5 fields; numbers that do not parse read as 0; a
// count below 0 or one whose pairs run past the last field ends the record
// (the parts before it stay); a record without a part is dropped.
//
// Types cache: the database path with ".types" appended, one type per line,
// sorted case-sensitively without duplicates; used while it is newer than
// the database.

#include "rgazetteerfeature.h"
#include "rgobject.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVector>

class QPainter;
class QPolygonF;
class RGazetteerHost;

class RGazetteer : public RGObject
{
public:
    // Files beyond these sizes are not read: a gazetteer of every undersea
    // feature name in the world stays far below them.
    static constexpr qint64 MaxDatabaseBytes = 64 * 1024 * 1024;
    static constexpr qint64 MaxTypesBytes = 1024 * 1024;

    // Loads the database at once. A labelSize of 0 or below takes
    // max(0.9 x the window's label font size + 1, 10).
    RGazetteer(RGazetteerHost *mapWindow, const QString &database, int markerSymbol,
               int markerColour, double markerSize, double labelSize);
    ~RGazetteer() override;
    RGazetteer(const RGazetteer &) = delete;
    RGazetteer &operator=(const RGazetteer &) = delete;

    // Replaces all features by those of the file and empties both filters;
    // the number of features, 0 when the file cannot be read.
    int loadDatabase(const QString &path);
    // The sorted distinct feature types of a database, from its types cache
    // while that is up to date, else read from the database and cached.
    static QStringList featureTypes(const QString &database);

    void getSettings(QString *database, QString *nameFilter, QString *typeFilter,
                     int *markerSymbol, int *markerColour, double *markerSize) const;
    void setFilters(const QString &nameFilter, const QString &typeFilter, int markerSymbol,
                    int markerColour, double markerSize);
    double labelSize() const { return m_labelSize; }
    void setLabelSize(double size) { m_labelSize = size; }

    int featureCount() const { return m_features.size(); }
    RGazetteerFeature *feature(int index) const;
    // A name filter is a case-sensitive part of the name; a type filter the
    // whole type. Empty filters let everything pass.
    static bool matches(const RGazetteerFeature *feature, const QString &nameFilter,
                        const QString &typeFilter);

    // Forgets the markers of the last draw; with a painter the map's saved
    // image is painted back over them.
    void clearPlaces(QPainter *painter);
    // The feature of the recorded marker nearest to the device point, -1
    // when none is near enough.
    int placeNearPoint(QPoint devicePoint);
    QPoint lastQueryPoint() const { return m_lastQuery; }
    // Takes the red highlight off the current feature and puts it on the
    // given one (none for an index out of range or a filtered-out feature);
    // whether a feature is highlighted now.
    bool highlightFeature(int index, QPainter *painter);
    int highlightedFeature() const { return m_highlighted; }

    const QVector<int> &placeX() const { return m_placeX; }
    const QVector<int> &placeY() const { return m_placeY; }
    const QVector<int> &placeFeature() const { return m_placeFeature; }

    void drawPreview(QPixmap *scratch, RWindow *w) override;
    RGObject *clone(RWindow *w) const override;
    RGObject *cloneForWindow(RWindow *w) const override;
    // On the painter only: the gazetteer is never written to PostScript.
    void draw(QPainter *p, RPostScriptWriter *ps, RWindow *w) override;
    void writeText(FILE *f, RWindow *refWindow) override;
    bool moveBy(int dx, int dy, RWindow *w) override;

private:
    void clearFeatures();
    void readRecord(const QStringList &fields, int lineNumber, QString *damage);
    int drawFeature(RGazetteerFeature *feature, QPainter *painter, int index);
    int drawPiece(QPainter *painter, const QPolygonF &piece, double offset, int index);

    RGazetteerHost *m_mapWindow = nullptr; // not owned
    QString m_database;
    QString m_nameFilter;
    QString m_typeFilter;
    int m_markerSymbol = 1; // kept for the settings; markers are always squares
    int m_markerColour = 6;
    double m_markerSize = 0.9; // mm
    double m_labelSize = 10;
    int m_highlighted = -1;
    QPoint m_lastQuery{-100000, -100000};
    QVector<int> m_placeX;
    QVector<int> m_placeY;
    QVector<int> m_placeFeature;
    QVector<RGazetteerFeature *> m_features; // owned, in file order
};

#endif

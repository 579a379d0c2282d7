#ifndef RGOBJECT_H
#define RGOBJECT_H

#include "rpixmapsnapshot.h"

#include <QList>
#include <QPolygon>
#include <QRect>
#include <QString>

#include <cstdio>

class QPainter;
class QPixmap;
class RGeographicMap;
class RGObjectExport;
class RPostScriptWriter;
class RWindow;

// Base of everything a window draws besides its data: annotations, boxes,
// paths, symbols and symbol sets, graphics files. An object belongs to one
// window and keeps its coordinates in that window's data coordinates. Besides
// its own data it keeps what its last preview produced: the screen outlines
// it covers (hit tests, part numbers, drag limits) and pieces of its own
// image (re-composing the canvas without drawing anew, the drag image).
class RGObject
{
public:
    enum Type {
        Annotation = 1,
        Symbol = 5,
        Polyline = 11,
        Polygon = 12,
        GraphicsFile = 15,
        SymbolSet = 30,
        Legend = 40,
        UnitDot = 41,
        UnitArrow = 42,
        DataWindow = 100,
        MapWindow = 101,
        Gazetteer = 102
    };

    RGObject(RWindow *window, int type, bool iOrder, bool clip, bool movable);
    virtual ~RGObject();
    RGObject(const RGObject &) = default;
    RGObject &operator=(const RGObject &) = default;

    // Brings the object's longitudes into the map's longitude range.
    virtual void wrapToDomain(const RGeographicMap *map, int mode);
    // Draws the object alone into scratch and records its saved area.
    virtual void drawPreview(QPixmap *scratch, RWindow *w) = 0;
    // Rebinds the object to another window, converting its coordinates;
    // false when w is null or already the owner.
    virtual bool moveToWindow(RWindow *w);
    virtual RGObject *clone(RWindow *w) const = 0;
    // A duplicate half a centimetre away, always movable; null when the
    // object cannot be duplicated.
    virtual RGObject *cloneForWindow(RWindow *w) const = 0;
    // Draws on the painter (when given) and into PostScript as one named
    // group (when given); sets the bounding rectangle.
    virtual void draw(QPainter *p, RPostScriptWriter *ps, RWindow *w) = 0;
    virtual void resetSavedArea();
    virtual void writeText(FILE *f, RWindow *refWindow) = 0;
    // Status 6: this object has no vector-file form.
    virtual int exportToOgr(const QString &path, RGObjectExport *ctx);
    virtual bool moveBy(int dx, int dy, RWindow *w) = 0;

    // Resets the saved area and returns an antialiased painter on scratch,
    // cleared to transparency, for the caller to delete; none without a
    // scratch pixmap.
    QPainter *beginPreview(QPixmap *scratch);
    void saveArea(QPixmap *source, const QPolygon &outline, int margin, bool keepOutline,
                  bool reset);
    void saveLineArea(QPixmap *source, const QPolygon &line, int margin, bool keepOutline,
                      bool reset);
    void saveRectArea(QPixmap *source, const QRect &rect, int margin, bool keepOutline,
                      bool reset);
    QPixmap dragImage(QPoint *origin) const;
    void restoreBackground(QPainter *p, QPixmap *scratch, RWindow *w);
    // Index of the last saved outline that contains the device point, -1.
    int hitTest(int x, int y) const;
    void setBoundingRect(const QPolygon &poly, double margin, bool unite);
    void updateBoundingRect(const QRect &r, double margin, bool unite);
    void setBoundingRectFromPoints(const int *xs, const int *ys, int n, double margin,
                                   bool unite);
    bool moveAnchorBy(int dx, int dy, double *x, double *y);
    // A graphics-object file opened for reading with its header checked:
    // "GOB1." in the first line, the version at its seventh character below
    // 5, and a second line; none otherwise. The caller closes the file.
    static FILE *openGobFile(const QString &path, int *version);
    // A graphics-object file for writing: an existing file of version 3 or 4
    // is appended to unless overwrite is set; otherwise the file is created
    // with the header "%GOB1.04 graphics objects" and an empty line.
    static FILE *openGobFileForWrite(const QString &path, bool overwrite);

    bool isBox() const { return type == Legend || type == UnitDot || type == UnitArrow; }
    // Tells this object apart from every other one, also from one made later
    // at the address of a deleted one; a copy has its own. Whatever keeps
    // objects by address across code that may delete and make objects
    // compares it too.
    quint64 serial() const { return m_serial.value; }

    RWindow *window = nullptr; // not owned
    int type = 0;
    bool iOrder = false;  // false below the window's data (layer 0), true above
    bool clip = false;
    bool movable = true;  // files store its negation as "isFixed"
    bool isAutomatic = false;
    bool restored = false;
    QRect boundingRect;
    QList<QPolygon> savedOutlines;
    QList<RPixmapSnapshot> savedPieces;

protected:
    // The owning window's device rectangle (0, 0, device size).
    QRect windowDeviceRect() const;

private:
    // Numbered on construction and copy; an assignment keeps the number.
    struct Serial
    {
        Serial();
        Serial(const Serial &);
        Serial &operator=(const Serial &) { return *this; }
        quint64 value;
    };
    Serial m_serial;
};

#endif

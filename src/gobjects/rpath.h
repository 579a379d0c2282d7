#ifndef RPATH_H
#define RPATH_H

#include "rgobject.h"

#include <QList>
#include <QRect>
#include <QVector>

class RPolyline;

// A polyline or polygon of a window: the user's lines, polylines,
// polygons, rectangles and ellipses, the paths of graphics-object files,
// view documents and legacy views, a data window's fitted curve. The
// control points are in the owner's data coordinates; the path may be drawn
// as a smoothed curve through them, is filled when closed and given a fill
// colour, and may carry a symbol at each end. On a map window the
// longitude/latitude line is cut at the 0/360 meridian for drawing.
class RPath : public RGObject
{
public:
    enum EndSymbol { NoSymbol = -1, ArrowHead = 0, FilledDot = 1, OpenDot = 2, CrossBar = 3 };
    // Type 10 is an old polyline code, written and drawn like 11.
    static constexpr int OldPolyline = 10;

    RPath(RWindow *window, int type, const double *x, const double *y, int n, int nStrokePts,
          double fillColor, double lineColor, int lineWidth, int lineType, bool doSmooth,
          int symbolTypeAtStart, double symbolSizeAtStart, int symbolTypeAtEnd,
          double symbolSizeAtEnd, bool iOrder, bool clip, bool movable);
    RPath(RWindow *window, int type, const float *x, const float *y, int n, int nStrokePts,
          double fillColor, double lineColor, int lineWidth, int lineType, bool doSmooth,
          int symbolTypeAtStart, double symbolSizeAtStart, int symbolTypeAtEnd,
          double symbolSizeAtEnd, bool iOrder, bool clip, bool movable);
    // A user's path: the style of the first path of the same type in
    // templates, or the default style.
    RPath(RWindow *window, int type, const double *x, const double *y, int n, int nStrokePts,
          const QList<RPath *> *templates);
    ~RPath() override;
    RPath(const RPath &) = delete;
    RPath &operator=(const RPath &) = delete;

    void drawPreview(QPixmap *scratch, RWindow *w) override;
    bool moveToWindow(RWindow *w) override;
    RGObject *clone(RWindow *w) const override;
    RGObject *cloneForWindow(RWindow *w) const override;
    void draw(QPainter *p, RPostScriptWriter *ps, RWindow *w) override;
    void writeText(FILE *f, RWindow *refWindow) override;
    int exportToOgr(const QString &path, RGObjectExport *ctx) override;
    bool moveBy(int dx, int dy, RWindow *w) override;

    void setPoints(const double *x, const double *y, int n, int nStrokePts);
    void clearPoints();
    bool isClosed() const;
    // The points actually drawn, from the nodes as they are now.
    void computeStroke() { rebuildStroke(); }
    void getStyle(bool *doSmooth, double *lineColor, double *fillColor, int *lineWidth,
                  int *lineType) const;
    void setStyle(bool doSmooth, double lineColor, double fillColor, int lineWidth,
                  int lineType);
    void getEndSymbols(int *typeAtStart, double *sizeAtStart, int *typeAtEnd,
                       double *sizeAtEnd) const;
    void setEndSymbols(int typeAtStart, double sizeAtStart, int typeAtEnd, double sizeAtEnd);

    // Brings map longitudes into one run that does not jump across 0/360.
    static void normalizeMapLongitudes(double *lon, int n);

    int nStrokePts = 0;
    double lineColor = 12;
    double fillColor = -1;
    bool doSmooth = false;
    int lineType = 0;
    int lineWidth = 3;
    int symbolTypeAtStart = NoSymbol, symbolTypeAtEnd = NoSymbol;
    double symbolSizeAtStart = 3, symbolSizeAtEnd = 3;
    QVector<double> x, y;
    QVector<double> strokeX, strokeY;
    QList<RPolyline *> mapPieces; // owned; map windows only
    QRect startSymbolRect, endSymbolRect;

private:
    void rebuildStroke();
    void freeMapPieces();
    void copyStyleTo(RPath *other) const;
    // The device outlines of the drawn line.
    QList<QPolygon> deviceOutlines() const;
    void drawEndSymbol(QPainter *p, RPostScriptWriter *ps, bool atStart);
};

#endif

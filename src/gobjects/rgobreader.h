#ifndef RGOBREADER_H
#define RGOBREADER_H

#include "rannotationex.h"

#include <QByteArray>
#include <QList>
#include <QString>

class RProgress;
class RWindow;

// Reads a graphics-object file ".gob" into a window:
//   "%GOB1.0v graphics objects" and an empty line (v: version 0..4), then
//   blocks, each a header line (":ANNOTATION", ":CDT-FILE", ":POLYLINE",
//   ":POLYGON", ":SINGLESYMBOL", ":SYMBOLSET" anywhere in the line), a text
//   line for annotations, symbol sets and files, "key=value" lines in a
//   fixed order and, for paths and symbol sets, one "x y" line per point.
// Versions below 3 have no "coordinates" key and store old width codes;
// version 3 paths have no end-symbol keys. Lines outside blocks are
// skipped; a key that is missing or out of order ends its block's keys, and
// the values not read keep what the reader held before. Counts and table
// indices are checked before use: damage is told in the log with file and
// line, and the reading goes on.
class RGobReader
{
public:
    // Larger files are refused; the biggest exports (contour lines of a
    // fine grid) stay far below.
    static constexpr qint64 MaxFileBytes = qint64(512) << 20;
    // Limits of what one file brings into a window: the symbol sizes of the
    // property dialogs (up to 99.9 mm), coordinates short of the -1e10 that
    // marks an unset position, and counts that a window still draws at an
    // interactive pace. Values beyond them are told in the log.
    static constexpr double MaxSymbolSize = 100.0;
    static constexpr double MaxCoordinate = 1e10;
    static constexpr int MaxObjects = 10000;
    static constexpr int MaxPoints = 1000000;
    static constexpr int MaxPointSize = 1000;

    RGobReader(RWindow *target, RWindow *canvas);

    // The objects go to the end of their owner's list: the target window,
    // or the canvas for blocks with "coordinates=0". Returns the number of
    // objects made, or -1 for a file that is missing or has no supported
    // header ("Unsupported GOB version!").
    int read(const QString &path);

    RAnnotationEx::Resolver resolver; // for the annotations made
    RProgress *progress = nullptr;    // for the graphics files made
    int version = -1;
    int symbolSetsCreated = 0;
    int faults = 0; // damaged values and blocks told in the log

private:
    struct Key;
    struct State;
    bool scanKeys(const QList<Key> &keys);
    QString textLine();
    void fault(int line, const QString &what);
    int checked(int value, int lo, int hi, int fallback, const char *key, int line);
    double checkedColor(double value, const char *key, int line);
    double checkedReal(double value, double lo, double hi, double fallback, const char *key,
                       int line);
    bool position(double x, double y, int line);
    bool roomForMore(int header);
    void readAnnotation(int header, State &s);
    void readGraphicsFile(int header, State &s);
    void readPath(int header, bool polygon, State &s);
    void readSymbol(int header, State &s);
    void readSymbolSet(int header, State &s);
    bool readPoints(int n, int header, QVector<double> *x, QVector<double> *y);
    RWindow *ownerFor(int coordinates) const;
    void append(RGObject *o);

    RWindow *m_target;
    RWindow *m_canvas;
    QString m_path;
    QList<QByteArray> m_lines;
    int m_pos = 0;
    int m_created = 0;
};

#endif

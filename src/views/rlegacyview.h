#ifndef RLEGACYVIEW_H
#define RLEGACYVIEW_H

#include "recordview.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <array>

class RView;

// The binary view files (".cfg", format versions 19 to 35) of older program
// generations, read only. A file is a chain of blocks, each directly after
// the previous one; a count is followed by that many records:
//
//   1  header, 43 bytes: 8-byte tag whose bytes 5.. hold the version in
//      decimal, 31-byte collection name, int32 window mode (0 STATION,
//      1 SCATTER, 2 SECTION, 3 SURFACE)
//   2  pick list (mode 0, version >= 20): int32 n (0..500), n x 16 bytes
//   3  map record: layout A (19..25, 868/900/908 bytes), B (26..28,
//      1136/1224 bytes) or C (29..35, 452 bytes followed by the layer
//      records of its seven layer groups, 100 bytes each)
//   4  4 x int32 window-record counts of the modes 0..3 (at most 20 each)
//   5  window records of mode 0, 1, 2, 3 (148 to 236 bytes by version)
//   6  gridding records (48 bytes) of the windows of mode 1 (from 24 on),
//      2 and 3, each followed by its contour levels (at most 50 x 32 bytes)
//   7  section name (31 bytes up to version 24, else 256)
//   8  station-selection record (400/416/460/444 bytes by version)
//   9  polygon (domain kind 1): int32 m (at most 1500), m x float x, m y
//  10  int32 index of the last variable record (version >= 25)
//  11  variable records: int32 position, float min, float max (+12 bytes
//      before version 25)
//  12  int32 d, d x 356-byte derived-variable records
//  13  int32 e, e x 501-byte expression texts
//  14  int32 s, s x isosurface records (216 bytes up to 27, else 488)
//  15  patch records (360 bytes) when a derived variable of kind 17 was read
//  16  graphics objects (21..25: int32 n x 332-byte annotations; 26..35:
//      int32 n x (int32 type code + record of that type))
//
// All numbers are 32-bit (int32 or IEEE float) except the named 16-bit
// fields and bytes; the byte order is the writer's and is told by the
// header's window mode, the pick count or the map record's first word.
// Every record is normalised to the newest layout, in the file's byte
// order, before it is used; a field a version lacks takes its default.
class RLegacyView
{
public:
    static constexpr int FirstVersion = 19;
    static constexpr int LastVersion = 35;

    // Capacities of the format; a file that exceeds one is refused.
    static constexpr int MaxWindowRecords = 20;
    static constexpr int MaxContourLevels = 50;
    static constexpr int MaxLayersPerGroup = 50;
    static constexpr int MaxPolygonPoints = 1500;
    static constexpr int MaxListedStations = 50;
    static constexpr int MaxPicks = 500;
    static constexpr int MaxPatchPoints = 20;
    // Sizes of the reader's own tables of variable and derived-variable
    // descriptors, expressions, isosurface and patch records and objects.
    static constexpr int MaxVariableRecords = 1000;
    static constexpr int MaxDerivedRecords = 200;
    static constexpr int MaxIsoSurfaceRecords = 200;
    static constexpr int MaxPatchRecords = 100;
    static constexpr int MaxGraphicsObjects = 10000;
    static constexpr int MaxObjectPoints = 100000;
    static constexpr int LayerGroupCount = 7;

    // Normalised record sizes.
    enum {
        HeaderSize = 43,
        PickSize = 16,
        MapSize = 452,
        LayerSize = 100,
        WindowSize = 236,
        GriddingSize = 48,
        ContourSize = 32,
        SelectionSize = 444,
        DerivedSize = 356,
        ExpressionSize = 501,
        IsoSurfaceSize = 488,
        PatchSize = 360,
        OldAnnotationSize = 332
    };

    struct Pick
    {
        int station;   // 1-based
        int alignment; // the truncated float
    };
    struct Layer
    {
        QString name;
        int lineColor, lineType, lineWidthCode, fillColor;
    };
    struct Gridding
    {
        QByteArray record; // 48 bytes
        QVector<QByteArray> levels;
    };
    struct VariableRecord
    {
        int position;
        float minimum, maximum;
    };
    struct GraphicsObject
    {
        int type; // 1, 5, 10..12, 15, 30, 40, 42; 0 an annotation of 21..25
        QByteArray record;
        QVector<float> x, y;
    };

    // Everything a file holds, records normalised, nothing interpreted yet.
    struct File
    {
        int version = 0;
        ByteOrder order = hostByteOrder();
        QString collectionName;
        int windowMode = 0;
        bool negativeMode = false;
        bool nameMatches = false;
        QVector<Pick> picks;
        QByteArray map; // layout C
        // Layout B: the bathymetry and coastline style codes its layers
        // take instead of their own fields.
        bool styleCodes = false;
        std::array<QVector<Layer>, LayerGroupCount> layers;
        std::array<QVector<QByteArray>, 4> windows;
        std::array<QVector<Gridding>, 4> gridding;
        bool scatterDefaults = false; // no gridding records for mode 1
        QString sectionName;
        QByteArray selection;
        QVector<float> polygonX, polygonY;
        int storedVariableCount = -1; // -1 before version 25
        QVector<VariableRecord> variables;
        QVector<QByteArray> derived;
        QVector<QByteArray> expressions;
        QVector<QByteArray> isoSurfaces;
        QVector<QByteArray> patches;
        QVector<GraphicsObject> objects;

        RecordView view(const QByteArray &record) const { return RecordView(record, order); }
    };

    // Checks the file's version and collection name and reads it into the
    // view; false (with the reason as the thread's last error) when the
    // file is refused, the view then to be rebuilt by the caller.
    static bool probeCfg(RView *view, const QString &path);
    // Reads the whole file and, only when every block was read and lies
    // within the format's capacities, replaces the view's content with it.
    struct Probe
    {
        bool nameMatches;
        int version;
    };
    static bool loadCfg(const QString &path, RView *view, int version, bool swapped,
                        const Probe &probe);

    // The reader alone: the normalised content of the file, for a
    // collection with that many data variables; false with the last error
    // naming the block and offset where the file was refused.
    static bool readFile(const QString &path, int dataVariableCount, File *file);

    // The default station-selection record against which the file's
    // criteria are compared; the map limits are the map record's.
    static QByteArray defaultSelection(int dataVariableCount, const File &file);
    // A fixed-size 8-bit text field (Windows-1252), cut at its first NUL.
    static QString fieldText(const QByteArray &record, int offset, int size);
    // Line-width codes of the older program to the current scale.
    static int convertLineWidth(int code);

    // The conversion into the view (rlegacyviewconversion.cpp).
    static void convert(RView *view, const QString &path, const File &file);
};

#endif

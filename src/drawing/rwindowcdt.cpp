// Coastlines, lakes, rivers, borders and shaded bathymetry and topography of
// map resource packages, drawn through the window's map.
//
// CDT file (".cdt"): records without a file header, each
//   offset 0  int32  n, number of points, 1..1500
//   offset 4  int32  m, the leading points drawn when the record is a line
//   offset 8  n pairs of float32: longitude, latitude (degrees)
// in little-endian order; a record whose n does not read as 0..1500 is in
// the other order, counts and coordinates alike. An n of 0, or one that is
// out of range in both orders, ends the file.
//
// CDI index (the same path with ".cdi"):
//   offset 0  int32  order word, 17 in little-endian order; any other value
//                    means every later field is big-endian
//   then 20 bytes per record: float32 west, south, east, north of the
//   record's box, int32 byte offset of the record in the CDT file.
#include "rwindow.h"

#include "rantialiasingguard.h"
#include "rcontourlevel.h"
#include "rcontourtracer.h"
#include "recordview.h"
#include "rgeographicmap.h"
#include "rmappackage.h"
#include "rpostscriptwriter.h"
#include "rprojectorpoints.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

namespace CdtRecord {
constexpr int Count = 0;
constexpr int LineCount = 4;
constexpr int HeaderBytes = 8;
constexpr int PointBytes = 8;
constexpr int MaxPoints = RWindow::BufferPoints;
} // namespace CdtRecord

namespace CdiIndex {
constexpr int OrderWord = 0;
constexpr int NativeOrderWord = 17;
constexpr int HeaderBytes = 4;
constexpr int West = 0;
constexpr int South = 4;
constexpr int East = 8;
constexpr int North = 12;
constexpr int Offset = 16;
constexpr int RecordBytes = 20;
} // namespace CdiIndex

// Records whose longitudes lie one revolution east are drawn once more,
// moved west by this much, on maps that reach west of 0.
constexpr double Revolution = 360.0;
constexpr double PixelLimit = 10000.0;
constexpr double Missing = -1e10;

// Reads the records of one CDT file into buffers of the largest record, so
// that drawing a file allocates once.
class CdtReader
{
public:
    explicit CdtReader(QFile &file)
        : m_file(file), m_bytes(static_cast<size_t>(CdtRecord::MaxPoints) * CdtRecord::PointBytes),
          m_lonLat(2 * static_cast<size_t>(CdtRecord::MaxPoints))
    {
    }

    // The record at the current position; false at the end of the file, at
    // a short read or at a count that fits neither byte order.
    bool read()
    {
        unsigned char header[CdtRecord::HeaderBytes];
        if (m_file.read(reinterpret_cast<char *>(header), sizeof header) != sizeof header)
            return false;
        ByteOrder order = ByteOrder::Little;
        int32_t n = RecordView(header, sizeof header, order).i32(CdtRecord::Count);
        // A count of the other order reads huge or, with the top bit of its
        // low byte set, negative.
        if (n < 0 || n > CdtRecord::MaxPoints) {
            order = ByteOrder::Big;
            n = RecordView(header, sizeof header, order).i32(CdtRecord::Count);
        }
        if (n <= 0 || n > CdtRecord::MaxPoints)
            return false;
        const int64_t bytes = int64_t(n) * CdtRecord::PointBytes;
        if (m_file.read(reinterpret_cast<char *>(m_bytes.data()), bytes) != bytes)
            return false;
        const RecordView points(m_bytes.data(), bytes, order);
        for (int k = 0; k < 2 * n; ++k)
            m_lonLat[static_cast<size_t>(k)] = points.f32(4 * int64_t(k));
        m_count = n;
        m_lineCount = RecordView(header, sizeof header, order).i32(CdtRecord::LineCount);
        return true;
    }

    const float *lonLat() const { return m_lonLat.data(); }
    int count() const { return m_count; }
    // Points of the record drawn as a line. A line count outside 1..n does
    // not occur in the installed packages; such a record is drawn whole.
    int lineCount() const
    {
        return m_lineCount >= 1 && m_lineCount <= m_count ? m_lineCount : m_count;
    }

private:
    QFile &m_file;
    std::vector<unsigned char> m_bytes;
    std::vector<float> m_lonLat;
    int m_count = 0;
    int32_t m_lineCount = 0;
};

QString indexPathOf(const QString &path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    if (suffix.isEmpty() || info.fileName() == QLatin1Char('.') + suffix)
        return path + QStringLiteral(".cdi");
    return path.left(path.size() - suffix.size()) + QStringLiteral("cdi");
}

// A layer's file name comes from package settings: it must name a file in
// the tile folder, never a path out of it.
bool isPlainFileName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && name != QLatin1String(".") && name != QLatin1String("..");
}

// The folder of a tile: its number without sign, minus one; none for 0.
QString tilePath(const QString &packageFolder, int tile, const QString &fileName)
{
    const int64_t folder = std::llabs(int64_t(tile)) - 1;
    return QStringLiteral("%1tile_data/%2/%3")
        .arg(packageFolder, QString::number(folder), fileName);
}

} // namespace

void RWindow::drawCdtTiles(QPainter *painter, RPostScriptWriter *writer, bool fill, bool lines)
{
    RGeographicMap *map = geographicMap();
    RMapPackage *package = map ? map->package() : nullptr;
    if (!package)
        return;
    const RMapLayer layer =
        package->group(RMapPackage::Coastlines).layers.value(0, RMapLayer());
    if (!isPlainFileName(layer.name + QStringLiteral(".cdt")))
        return;
    const double lineColor =
        package->layerColor(RMapPackage::Coastlines, 0, 0, layer.lineColor, false);
    const double fillColor =
        package->layerColor(RMapPackage::Coastlines, 0, 0, layer.fillColor, false);
    const QString folder = map->packageFolder();
    const QString fileName = layer.name + QStringLiteral(".cdt");
    const bool tiled = package->fileType() == RMapPackage::Tiles;
    const QList<int> tiles = tiled ? package->tilesForMap(map) : QList<int>();

    const auto drawFiles = [&](bool filled) {
        if (package->fileType() == RMapPackage::WholeFiles)
            drawCdtFile(painter, writer, folder + fileName, filled);
        else if (tiled && !tiles.isEmpty())
            drawCdtTileFiles(painter, writer, tiles, folder, fileName, filled);
    };
    if (fill) {
        setFillColor(painter, writer, fillColor < 0 ? 7 : fillColor, true);
        drawFiles(true);
    }
    if (lines) {
        // A coastline without a colour of its own still shows, very thin.
        if (lineColor < 0)
            setLineAttributes(painter, writer, 0, 0, 0);
        else
            setLineAttributes(painter, writer, lineColor, layer.lineWidth, layer.lineStyle);
        drawFiles(false);
    }
}

void RWindow::drawCdtFile(QPainter *painter, RPostScriptWriter *writer, const QString &path,
                          bool filled)
{
    const RGeographicMap *map = geographicMap();
    if (!map)
        return;
    QFile cdt(path);
    if (!cdt.open(QIODevice::ReadOnly))
        return;

    RAntialiasingGuard antialiasing(painter, false);
    if (writer) {
        writer->beginGroup(QStringLiteral("CDT=") + QFileInfo(path).completeBaseName(), true);
        if (clippedToFrame)
            writeClipPath(writer, nullptr);
    }
    // The records would otherwise each repeat the clip the group holds.
    const bool wasClipped = clippedToFrame;
    clippedToFrame = false;

    CdtReader reader(cdt);
    const bool wraps = map->lonMin() < 0;
    const auto drawRecord = [&](bool atShift0, bool atShift360) {
        const int count = filled ? reader.count() : reader.lineCount();
        if (atShift0)
            drawCdtRecord(painter, writer, reader.lonLat(), count, 0, filled);
        if (atShift360)
            drawCdtRecord(painter, writer, reader.lonLat(), count, Revolution, filled);
    };

    QFile cdi(indexPathOf(path));
    unsigned char orderWord[CdiIndex::HeaderBytes];
    if (cdi.open(QIODevice::ReadOnly)
        && cdi.read(reinterpret_cast<char *>(orderWord), sizeof orderWord) == sizeof orderWord) {
        const ByteOrder order =
            RecordView(orderWord, sizeof orderWord, ByteOrder::Little).i32(CdiIndex::OrderWord)
                    == CdiIndex::NativeOrderWord
                ? ByteOrder::Little
                : ByteOrder::Big;
        unsigned char entry[CdiIndex::RecordBytes];
        while (cdi.read(reinterpret_cast<char *>(entry), sizeof entry) == sizeof entry) {
            const RecordView box(entry, sizeof entry, order);
            const float west = box.f32(CdiIndex::West), south = box.f32(CdiIndex::South);
            const float east = box.f32(CdiIndex::East), north = box.f32(CdiIndex::North);
            const bool atShift0 = map->overlapsBox(west, south, east, north, false);
            const bool atShift360 =
                wraps && map->overlapsBox(west - float(Revolution), south,
                                          east - float(Revolution), north, false);
            if (!atShift0 && !atShift360)
                continue;
            const int64_t offset = box.i32(CdiIndex::Offset);
            if (offset < 0 || offset > cdt.size())
                continue;
            if (cdt.pos() != offset && !cdt.seek(offset))
                continue;
            if (reader.read())
                drawRecord(atShift0, atShift360);
        }
    } else {
        while (reader.read()) {
            const bool atShift0 = map->overlapsDomain(reader.lonLat(), reader.count(), 0, false);
            const bool atShift360 =
                wraps && map->overlapsDomain(reader.lonLat(), reader.count(), Revolution, false);
            drawRecord(atShift0, atShift360);
        }
    }

    clippedToFrame = wasClipped;
    if (writer)
        writer->endGroup(QStringLiteral("CDT=") + QFileInfo(path).completeBaseName(), true);
}

void RWindow::drawCdtTileFiles(QPainter *painter, RPostScriptWriter *writer,
                               const QList<int> &tiles, const QString &packageFolder,
                               const QString &fileName, bool filled)
{
    if (!isMap() || !isPlainFileName(fileName))
        return;
    for (const int tile : tiles) {
        if (tile != 0)
            drawCdtFile(painter, writer, tilePath(packageFolder, tile, fileName), filled);
    }
}

void RWindow::drawCdtRecord(QPainter *painter, RPostScriptWriter *writer, const float *lonLat,
                            int count, double lonShift, bool filled)
{
    const RGeographicMap *map = geographicMap();
    if (!map || !lonLat || count < 1)
        return;
    count = std::min(count, BufferPoints);
    if (filled
        && (lonLat[0] != lonLat[2 * (count - 1)] || lonLat[1] != lonLat[2 * count - 1]))
        return;
    const bool projected = map->projectionKind() != RGeographicMap::LonLat;
    double *xy = doubleBuffer.data();

    // Fills the scratch buffer with the record in axis units; false when
    // none of it can be seen.
    const auto prepare = [&](bool clamp) {
        for (int i = 0; i < count; ++i) {
            double lon = double(lonLat[2 * i]) - lonShift;
            double lat = lonLat[2 * i + 1];
            if (clamp) {
                lon = std::clamp(lon, map->lonMin(), map->lonMax());
                lat = std::clamp(lat, map->latMin(), map->latMax());
            }
            xy[2 * i] = lon;
            xy[2 * i + 1] = lat;
        }
        if (!map->anyPointVisible(xy, count))
            return false;
        if (projected)
            map->project(count, xy);
        return true;
    };

    if (painter && prepare(false)) {
        std::array<QPointF, BufferPoints> device;
        int k = 0;
        for (int i = 0; i < count; ++i) {
            const double u = xy[2 * i], v = xy[2 * i + 1];
            if (u == Missing || v == Missing)
                continue;
            device[static_cast<size_t>(k++)] =
                QPointF(std::clamp((u - rangeX0) * xPixelsPerUnit + plotLeft, -PixelLimit, PixelLimit),
                        std::clamp((v - rangeY0) * yPixelsPerUnit + plotBottom, -PixelLimit, PixelLimit));
        }
        if (filled && k >= 3)
            painter->drawPolygon(device.data(), k, Qt::OddEvenFill);
        else if (!filled && k >= 2)
            painter->drawPolyline(device.data(), k);
    }

    if (writer && prepare(true)) {
        int lastX = 0, lastY = 0;
        bool started = false;
        for (int i = 0; i < count; ++i) {
            const double u = xy[2 * i], v = xy[2 * i + 1];
            if (u == Missing || v == Missing)
                continue;
            const int x = toPsX(u), y = toPsY(v);
            if (!started) {
                writer->printf("np\n%d %d M\n", x, y);
                started = true;
            } else if (x != lastX || y != lastY || i == count - 1) {
                writer->printf("%d %d R\n", x - lastX, y - lastY);
            } else {
                continue;
            }
            lastX = x;
            lastY = y;
        }
        if (started)
            writer->write(filled ? "fill\n" : "stroke\n");
    }
}

void RWindow::drawCspTiles(QPainter *painter, RPostScriptWriter *writer, const QList<int> &tiles,
                           const QString &packageFolder, const QString &fileName, double fill,
                           double line, int widthIndex, int styleIndex)
{
    const RGeographicMap *map = geographicMap();
    if (!map || !isPlainFileName(fileName))
        return;
    if (writer) {
        writer->beginGroup(QStringLiteral("CSP=") + fileName, true);
        if (clippedToFrame)
            writeClipPath(writer, nullptr);
    }

    const RContourLevel level(0, line, styleIndex, widthIndex, 0, 0, 10, fill);
    RContourTracer tracer(0, line, widthIndex, styleIndex, 0, 0, 10);
    const RProjectorPoints projection(map);
    const bool projected = map->projectionKind() != RGeographicMap::LonLat;
    for (const int tile : tiles) {
        if (tile == 0)
            continue;
        // A file that cannot be read leaves the tracer without lines.
        tracer.readFile(tilePath(packageFolder, tile, fileName), nullptr);
        tracer.setLevel(level);
        if (tile < 0)
            tracer.shiftX(-Revolution);
        if (projected)
            tracer.project(&projection);
        if (fill > -1)
            drawContourFieldLevel(painter, writer, tracer);
        if (line > -1)
            drawContourLinesLevel(painter, writer, tracer);
    }

    if (writer)
        writer->endGroup(QStringLiteral("CSP=") + fileName, true);
}

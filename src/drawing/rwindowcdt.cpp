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
#include <cmath>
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
constexpr double CdtPixelLimit = 10000.0;
constexpr double CdtMissing = -1e10;

// Reads the records of one CDT file, mapped into memory (a coastline file
// has thousands of short records: a read call per record cost more than the
// drawing, and a zoomed map touches only the pages of the records it
// draws), into buffers of the largest record, so that drawing a file
// allocates once.
class CdtReader
{
public:
    explicit CdtReader(QFile &file) : m_lonLat(2 * static_cast<size_t>(CdtRecord::MaxPoints))
    {
        m_size = file.size();
        m_data = m_size > 0 ? file.map(0, m_size) : nullptr;
        if (!m_data && m_size > 0) {
            // Files that cannot be mapped are read whole.
            m_copy = file.readAll();
            m_data = reinterpret_cast<const unsigned char *>(m_copy.constData());
            m_size = m_copy.size();
        }
        if (!m_data)
            m_size = 0;
    }

    int64_t size() const { return m_size; }
    int64_t pos() const { return m_pos; }
    void seek(int64_t offset) { m_pos = std::clamp<int64_t>(offset, 0, m_size); }

    // The record at the current position; false at the end of the file, at
    // a short record or at a count that fits neither byte order.
    bool read()
    {
        if (m_size - m_pos < CdtRecord::HeaderBytes)
            return false;
        const RecordView little(m_data + m_pos, CdtRecord::HeaderBytes, ByteOrder::Little);
        ByteOrder order = ByteOrder::Little;
        int32_t n = little.i32(CdtRecord::Count);
        // A count of the other order reads huge or, with the top bit of its
        // low byte set, negative.
        if (n < 0 || n > CdtRecord::MaxPoints) {
            order = ByteOrder::Big;
            n = RecordView(m_data + m_pos, CdtRecord::HeaderBytes, order).i32(CdtRecord::Count);
        }
        if (n <= 0 || n > CdtRecord::MaxPoints)
            return false;
        const RecordView header(m_data + m_pos, CdtRecord::HeaderBytes, order);
        const int64_t bytes = int64_t(n) * CdtRecord::PointBytes;
        if (m_size - m_pos - CdtRecord::HeaderBytes < bytes)
            return false;
        const RecordView points(m_data + m_pos + CdtRecord::HeaderBytes, bytes, order);
        for (int k = 0; k < 2 * n; ++k)
            m_lonLat[static_cast<size_t>(k)] = points.f32(4 * int64_t(k));
        m_count = n;
        m_lineCount = header.i32(CdtRecord::LineCount);
        m_pos += CdtRecord::HeaderBytes + bytes;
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
    const unsigned char *m_data = nullptr;
    int64_t m_size = 0;
    QByteArray m_copy;
    int64_t m_pos = 0;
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

// The folder of a tile: its number without sign, minus one; none for 0.
QString tilePath(const QString &packageFolder, int tile, const QString &fileName)
{
    const int64_t folder = std::llabs(int64_t(tile)) - 1;
    return QStringLiteral("%1tile_data/%2/%3")
        .arg(packageFolder, QString::number(folder), fileName);
}


// The domain of a map as a longitude/latitude box.
struct Domain {
    double lon0, lon1, lat0, lat1;
    bool contains(const QPointF &p) const
    {
        return p.x() >= lon0 && p.x() <= lon1 && p.y() >= lat0 && p.y() <= lat1;
    }
};

// One side of the domain for polygon clipping: inside, and where the
// segment a-b crosses it.
struct Side {
    int axis;     // 0 longitude, 1 latitude
    double limit; // the boundary value
    bool lower;   // the inside lies at or above the limit
    bool inside(const QPointF &p) const
    {
        const double v = axis == 0 ? p.x() : p.y();
        return lower ? v >= limit : v <= limit;
    }
    QPointF crossing(const QPointF &a, const QPointF &b) const
    {
        const double va = axis == 0 ? a.x() : a.y();
        const double vb = axis == 0 ? b.x() : b.y();
        const double f = (limit - va) / (vb - va);
        const QPointF p = a + f * (b - a);
        return axis == 0 ? QPointF(limit, p.y()) : QPointF(p.x(), limit);
    }
};

// The polygon cut to the domain (Sutherland-Hodgman), closed again.
void clipPolygon(std::vector<QPointF> &points, std::vector<QPointF> &scratch, const Domain &d)
{
    const Side sides[4] = {{0, d.lon0, true}, {0, d.lon1, false}, {1, d.lat0, true},
                           {1, d.lat1, false}};
    for (const Side &side : sides) {
        scratch.clear();
        const size_t n = points.size();
        for (size_t i = 0; i + 1 < n; ++i) {
            const QPointF &a = points[i], &b = points[i + 1];
            const bool aIn = side.inside(a), bIn = side.inside(b);
            if (aIn)
                scratch.push_back(a);
            if (aIn != bIn)
                scratch.push_back(side.crossing(a, b));
        }
        if (!scratch.empty())
            scratch.push_back(scratch.front());
        points.swap(scratch);
    }
}

// The segment a-b cut to the domain (Liang-Barsky); false when none of it
// lies inside.
bool clipSegment(QPointF &a, QPointF &b, const Domain &d)
{
    double t0 = 0, t1 = 1;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - d.lon0, d.lon1 - a.x(), a.y() - d.lat0, d.lat1 - a.y()};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0)
                return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const QPointF start = a;
    a = start + t0 * QPointF(dx, dy);
    b = start + t1 * QPointF(dx, dy);
    return true;
}

// The pieces of a line inside the domain, as runs of points with their
// starts in pieces.
void clipLine(const std::vector<QPointF> &points, std::vector<QPointF> &out,
              std::vector<int> &pieces, const Domain &d)
{
    out.clear();
    pieces.clear();
    bool open = false;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        QPointF a = points[i], b = points[i + 1];
        if (!clipSegment(a, b, d)) {
            open = false;
            continue;
        }
        if (!open || out.back() != a) {
            pieces.push_back(int(out.size()));
            out.push_back(a);
        }
        out.push_back(b);
        open = b == points[i + 1];
    }
}

// Scratch of the PostScript paths of records, kept from record to record.
struct PathScratch {
    std::vector<QPointF> points, clipped, device;
    std::vector<int> pieces;
    std::vector<double> xy, dense;
};

// Longest step, in degrees of longitude or latitude, between two points of
// a filled record once it is densified.
constexpr double DenseStepDegrees = 1.0;

// The interleaved longitudes and latitudes of a filled record with a point
// at least every DenseStepDegrees. A record's long straight pieces (a tile's
// border, a cut along the domain's edge) are straight in longitude and
// latitude: projected by their ends alone they become chords of curved
// meridians and parallels, and the land beside them shows as thin unfilled
// wedges.
void densify(const double *xy, int count, std::vector<double> &out)
{
    out.clear();
    out.reserve(2 * size_t(count));
    for (int i = 0; i < count; ++i) {
        const double x = xy[2 * i], y = xy[2 * i + 1];
        if (i > 0) {
            const double x0 = xy[2 * i - 2], y0 = xy[2 * i - 1];
            const double span = std::max(std::fabs(x - x0), std::fabs(y - y0));
            // A missing point or an absurd span adds nothing.
            const int steps = span > DenseStepDegrees && span < 1000.0
                                  ? int(std::ceil(span / DenseStepDegrees))
                                  : 1;
            for (int k = 1; k < steps; ++k) {
                const double t = double(k) / steps;
                out.push_back(x0 + t * (x - x0));
                out.push_back(y0 + t * (y - y0));
            }
        }
        out.push_back(x);
        out.push_back(y);
    }
}

PathScratch &pathScratch()
{
    static thread_local PathScratch scratch;
    return scratch;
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
    if (!RMapPackage::isLayerFileName(layer.name + QStringLiteral(".cdt")))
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
    const QByteArray index = cdi.open(QIODevice::ReadOnly) ? cdi.readAll() : QByteArray();
    if (index.size() >= CdiIndex::HeaderBytes) {
        const auto *entries = reinterpret_cast<const unsigned char *>(index.constData());
        const ByteOrder order =
            RecordView(entries, CdiIndex::HeaderBytes, ByteOrder::Little).i32(CdiIndex::OrderWord)
                    == CdiIndex::NativeOrderWord
                ? ByteOrder::Little
                : ByteOrder::Big;
        const int64_t cdtSize = reader.size();
        for (int64_t at = CdiIndex::HeaderBytes; index.size() - at >= CdiIndex::RecordBytes;
             at += CdiIndex::RecordBytes) {
            const RecordView box(entries + at, CdiIndex::RecordBytes, order);
            const float west = box.f32(CdiIndex::West), south = box.f32(CdiIndex::South);
            const float east = box.f32(CdiIndex::East), north = box.f32(CdiIndex::North);
            const bool atShift0 = map->overlapsBox(west, south, east, north, false);
            const bool atShift360 =
                wraps && map->overlapsBox(west - float(Revolution), south,
                                          east - float(Revolution), north, false);
            if (!atShift0 && !atShift360)
                continue;
            const int64_t offset = box.i32(CdiIndex::Offset);
            if (offset < 0 || offset > cdtSize)
                continue;
            reader.seek(offset);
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
    if (!isMap() || !RMapPackage::isLayerFileName(fileName))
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

    if (painter) {
        double *xy = doubleBuffer.data();
        for (int i = 0; i < count; ++i) {
            xy[2 * i] = double(lonLat[2 * i]) - lonShift;
            xy[2 * i + 1] = lonLat[2 * i + 1];
        }
        if (map->anyPointVisible(xy, count)) {
            int n = count;
            if (projected && filled) {
                std::vector<double> &dense = pathScratch().dense;
                densify(xy, count, dense);
                xy = dense.data();
                n = int(dense.size() / 2);
            }
            if (projected)
                map->project(n, xy);
            drawDevicePath(painter, xy, n, filled);
        }
    }
    if (writer)
        writeCdtPath(writer, lonLat, count, lonShift, filled);
}

void RWindow::drawCspTiles(QPainter *painter, RPostScriptWriter *writer, const QList<int> &tiles,
                           const QString &packageFolder, const QString &fileName, double fill,
                           double line, int widthIndex, int styleIndex)
{
    const RGeographicMap *map = geographicMap();
    if (!map || !RMapPackage::isLayerFileName(fileName))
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

// The record's device polygon or polyline from axis units, not truncated;
// points the projection could not place are left out.
void RWindow::drawDevicePath(QPainter *painter, const double *xy, int count, bool filled)
{
    // A coastline has thousands of short records: the scratch only grows,
    // so no record pays for clearing a buffer of the longest one.
    std::vector<QPointF> &device = pathScratch().device;
    if (device.size() < size_t(count))
        device.resize(size_t(count));
    int k = 0;
    for (int i = 0; i < count; ++i) {
        const double u = xy[2 * i], v = xy[2 * i + 1];
        if (u == CdtMissing || v == CdtMissing)
            continue;
        device[static_cast<size_t>(k++)] = QPointF(
            std::clamp((u - rangeX0) * xPixelsPerUnit + plotLeft, -CdtPixelLimit, CdtPixelLimit),
            std::clamp((v - rangeY0) * yPixelsPerUnit + plotBottom, -CdtPixelLimit, CdtPixelLimit));
    }
    if (filled && k >= 3)
        painter->drawPolygon(device.data(), k, Qt::OddEvenFill);
    else if (!filled && k >= 2)
        painter->drawPolyline(device.data(), k);
}

// The PostScript path of a record, cut to the map's domain first: on paper
// the clip path is all that clips, and a projection cannot place what lies
// beyond the domain. A filled record stays one closed path along the
// domain's edge; a line falls into the pieces that lie inside, so that no
// stroke runs along the edge where the coast leaves the map.
void RWindow::writeCdtPath(RPostScriptWriter *writer, const float *lonLat, int count,
                           double lonShift, bool filled)
{
    const RGeographicMap *map = geographicMap();
    const Domain domain{map->lonMin(), map->lonMax(), map->latMin(), map->latMax()};
    PathScratch &s = pathScratch();
    s.points.clear();
    for (int i = 0; i < count; ++i)
        s.points.emplace_back(double(lonLat[2 * i]) - lonShift, double(lonLat[2 * i + 1]));
    if (filled) {
        clipPolygon(s.points, s.clipped, domain);
        s.pieces.assign(1, 0);
    } else {
        clipLine(s.points, s.clipped, s.pieces, domain);
    }
    const std::vector<QPointF> &path = filled ? s.points : s.clipped;
    if (path.empty() || s.pieces.empty())
        return;
    std::vector<double> &xy = s.xy;
    xy.resize(2 * path.size());
    for (size_t i = 0; i < path.size(); ++i) {
        xy[2 * i] = path[i].x();
        xy[2 * i + 1] = path[i].y();
    }
    // A filled record is one piece: its cut along the domain's edge and its
    // tile borders follow the curved meridians and parallels.
    if (filled && map->projectionKind() != RGeographicMap::LonLat) {
        densify(xy.data(), int(path.size()), s.dense);
        xy.swap(s.dense);
    }
    const int n = int(xy.size() / 2);
    if (!map->anyPointVisible(xy.data(), n))
        return;
    if (map->projectionKind() != RGeographicMap::LonLat)
        map->project(n, xy.data());

    bool started = false;
    for (size_t k = 0; k < s.pieces.size(); ++k) {
        const int first = s.pieces[k];
        const int last = k + 1 < s.pieces.size() ? s.pieces[k + 1] - 1 : n - 1;
        int lastX = 0, lastY = 0;
        bool moved = false;
        for (int i = first; i <= last; ++i) {
            const double u = xy[2 * size_t(i)], v = xy[2 * size_t(i) + 1];
            if (u == CdtMissing || v == CdtMissing)
                continue;
            const int x = toPsX(u), y = toPsY(v);
            if (!moved) {
                writer->printf(started ? "%d %d M\n" : "np\n%d %d M\n", x, y);
                started = moved = true;
            } else if (x != lastX || y != lastY || i == last) {
                writer->printf("%d %d R\n", x - lastX, y - lastY);
            } else {
                continue;
            }
            lastX = x;
            lastY = y;
        }
    }
    if (started)
        writer->write(filled ? "fill\n" : "stroke\n");
}

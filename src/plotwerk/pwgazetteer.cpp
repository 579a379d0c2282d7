// Gazetteers: named features read from a ".gzt" text file into a
// host-owned GazetteerSet, selected by name and type, drawn on the current
// map as small squares joined by lines that are cut at the map domain, with
// the bitmap positions of the drawn points kept for the host's queries.
//
// File: line 1 "% GZT01" (alone or before a ":"), header lines up to the
// first that contains "Feature;", one more line, then one feature per line:
// "name;type;m;lon;lat;...;m;lon;lat;..." with one or more pieces of m
// points each (degrees).

#include "pwinternal.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr int MaxLineBytes = 400000;
constexpr int MaxFields = 3100;
constexpr const char *Magic = "% GZT01";
constexpr const char *ColumnHeader = "Feature;";
// Header lines of a file laid out as written: the line count less these
// is the expected number of features, which sizes the arrays at the start.
constexpr int HeaderLines = 10;
constexpr int MinCapacity = 16;
// Vip holds 1500 pixel pairs: the first half the visible points of one
// feature, the second half the run being drawn.
constexpr int HalfPairs = PWPathPoints / 2;
constexpr int StatusTextSize = 200;
// Markers larger than this many pixels say the host's size is wrong.
constexpr float MaxMarkerPixels = 1000.0f;

template <typename T>
void freeArray(T *&p)
{
    std::free(p);
    p = nullptr;
}

template <typename T>
bool copyArray(T *&p, const std::vector<T> &v, size_t capacity)
{
    p = static_cast<T *>(std::calloc(std::max<size_t>(capacity, 1), sizeof(T)));
    if (!p)
        return false;
    if (!v.empty())
        std::memcpy(p, v.data(), v.size() * sizeof(T));
    return true;
}

// One line of at most MaxLineBytes bytes without its line end; the rest of
// a longer line is dropped, so that it is not read as further lines. Read
// byte by byte so that a zero byte cannot join two lines.
bool readLine(FILE *f, std::string &line)
{
    line.clear();
    int c = getc_unlocked(f);
    if (c == EOF)
        return false;
    for (; c != EOF && c != '\n'; c = getc_unlocked(f))
        if (line.size() < size_t(MaxLineBytes))
            line.push_back(char(c));
    while (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

std::string lowerCase(const char *text)
{
    std::string s(text);
    mystrlwr(&s[0]);
    return s;
}

bool parseCount(const char *field, long *count)
{
    errno = 0;
    char *end = nullptr;
    const long v = std::strtol(field, &end, 10);
    if (end == field || errno != 0 || v < 0)
        return false;
    while (*end == ' ' || *end == '\t')
        ++end;
    *count = v;
    return *end == 0;
}

// The loaded contents before they are handed to the set.
struct Contents
{
    std::vector<char> names, types;
    std::vector<unsigned char> selected;
    std::vector<int32_t> nameOffset, typeOffset, firstPoint, firstPiece;
    std::vector<int16_t> pieces;
    std::vector<float> lon, lat;

    void reserve(size_t features)
    {
        for (auto *v : {&nameOffset, &typeOffset, &firstPoint, &firstPiece})
            v->reserve(features);
        selected.reserve(features);
        lon.reserve(features);
        lat.reserve(features);
        pieces.reserve(3 * features);
        names.reserve(11 * features + 80);
        types.reserve(7 * features + 40);
    }
};

struct Filters
{
    bool allNames, allTypes;
    const char *name, *type;
};

// Pieces of one feature line's fields from field 2 on, up to the first
// count that is no whole number, a piece whose points run past the fields
// or a position that is no finite number.
void readPieces(char **fields, int n, Contents &c, std::vector<int16_t> &lengths)
{
    int k = 2;
    long m;
    while (k < n && parseCount(fields[k], &m) && m <= (n - k - 1) / 2) {
        std::vector<float> lon(static_cast<size_t>(m)), lat(static_cast<size_t>(m));
        bool ok = true;
        for (long p = 0; p < m && ok; ++p) {
            lon[size_t(p)] = float(std::atof(fields[k + 1 + 2 * p]));
            lat[size_t(p)] = float(std::atof(fields[k + 2 + 2 * p]));
            ok = std::isfinite(lon[size_t(p)]) && std::isfinite(lat[size_t(p)]);
        }
        if (!ok)
            break;
        c.lon.insert(c.lon.end(), lon.begin(), lon.end());
        c.lat.insert(c.lat.end(), lat.begin(), lat.end());
        lengths.push_back(int16_t(m));
        k += 1 + 2 * int(m);
    }
}

void readFeature(char *line, const Filters &filters, Contents &c)
{
    std::vector<char *> fields(MaxFields);
    const int n = BreakLine(line, ";", fields.data(), MaxFields);
    if (n < 2) // a blank line is no feature
        return;
    c.nameOffset.push_back(int32_t(c.names.size()));
    c.typeOffset.push_back(int32_t(c.types.size()));
    c.names.insert(c.names.end(), fields[0], fields[0] + std::strlen(fields[0]) + 1);
    c.types.insert(c.types.end(), fields[1], fields[1] + std::strlen(fields[1]) + 1);
    const bool nameOk = filters.allNames || lowerCase(fields[0]).find(filters.name) != std::string::npos;
    const bool typeOk = filters.allTypes || lowerCase(fields[1]).find(filters.type) != std::string::npos;
    c.selected.push_back(nameOk && typeOk ? 1 : 0);
    c.firstPoint.push_back(int32_t(c.lon.size()));
    c.firstPiece.push_back(int32_t(c.pieces.size()));
    std::vector<int16_t> lengths;
    readPieces(fields.data(), n, c, lengths);
    c.pieces.push_back(int16_t(lengths.size()));
    c.pieces.insert(c.pieces.end(), lengths.begin(), lengths.end());
}

// Reads the whole file; false when it is not a gazetteer.
bool readFile(FILE *f, const Filters &filters, Contents &c)
{
    std::string line;
    if (!readLine(f, line))
        return false;
    std::vector<char> first(line.begin(), line.end());
    first.push_back(0);
    char *magic[2];
    if (BreakLine(first.data(), ":", magic, 2) < 1 || std::strcmp(magic[0], Magic) != 0)
        return false;
    bool header = false;
    while (!header && readLine(f, line))
        header = line.find(ColumnHeader) != std::string::npos;
    if (!header || !readLine(f, line))
        return false;
    std::vector<char> buf;
    while (readLine(f, line)) {
        buf.assign(line.begin(), line.end());
        buf.push_back(0);
        readFeature(buf.data(), filters, c);
        if (c.lon.size() > size_t(INT32_MAX / 2) || c.names.size() > size_t(INT32_MAX / 2)
            || c.types.size() > size_t(INT32_MAX / 2))
            return false;
    }
    return true;
}

bool adopt(const Contents &c, GazetteerSet *gz)
{
    const size_t points = c.lon.size();
    const std::vector<int32_t> noInts;
    const std::vector<int16_t> noShorts;
    return copyArray(gz->names, c.names, c.names.size()) && copyArray(gz->types, c.types, c.types.size())
        && copyArray(gz->selected, c.selected, c.selected.size())
        && copyArray(gz->nameOffset, c.nameOffset, c.nameOffset.size())
        && copyArray(gz->typeOffset, c.typeOffset, c.typeOffset.size())
        && copyArray(gz->firstPoint, c.firstPoint, c.firstPoint.size())
        && copyArray(gz->firstPiece, c.firstPiece, c.firstPiece.size())
        && copyArray(gz->pieces, c.pieces, c.pieces.size()) && copyArray(gz->lon, c.lon, points)
        && copyArray(gz->lat, c.lat, points) && copyArray(gz->markedFeature, noInts, points)
        && copyArray(gz->markedX, noShorts, points) && copyArray(gz->markedY, noShorts, points);
}

int16_t toShort(int v)
{
    return int16_t(std::max(-32768, std::min(32767, v)));
}

// Where the visible points of a piece go: pixel pairs, at most capacity.
struct VisibleSink
{
    int32_t *xy;
    int capacity;
};

struct Domain
{
    float xmin, xmax, ymin, ymax;
};

// Where the segment a-b crosses the border of the domain, trying the
// bottom, top, left and right sides in turn; the crossing must lie on the
// side itself, so that a run begins and ends exactly on the border.
bool borderCrossing(float ax, float ay, float bx, float by, const Domain &d, float *x, float *y)
{
    const auto onSide = [](double a, double b, double side, double *t) {
        if (a == b || (a - side) * (b - side) > 0)
            return false;
        *t = (side - a) / (b - a);
        return true;
    };
    double t;
    for (const float side : {d.ymin, d.ymax})
        if (onSide(ay, by, side, &t)) {
            const double cx = ax + t * (double(bx) - ax);
            if (cx >= d.xmin && cx <= d.xmax) {
                *x = float(cx);
                *y = side;
                return true;
            }
        }
    for (const float side : {d.xmin, d.xmax})
        if (onSide(ax, bx, side, &t)) {
            const double cy = ay + t * (double(by) - ay);
            if (cy >= d.ymin && cy <= d.ymax) {
                *x = side;
                *y = float(cy);
                return true;
            }
        }
    return false;
}

// The run of joined points being drawn: in Vip's second half, drawn and
// begun again from its last point when it is full.
class Run
{
public:
    Run(HDC hdc) : m_hdc(hdc), m_xy(Vip ? Vip + 2 * HalfPairs : nullptr) {}
    void add(int x, int y)
    {
        if (!m_xy)
            return;
        if (m_n == HalfPairs) {
            const int lastX = m_xy[2 * m_n - 2], lastY = m_xy[2 * m_n - 1];
            flush();
            add(lastX, lastY);
        }
        m_xy[2 * m_n] = x;
        m_xy[2 * m_n + 1] = y;
        ++m_n;
    }
    void flush()
    {
        if (m_hdc && m_n > 1) {
            std::vector<PWPoint> points(static_cast<size_t>(m_n));
            for (int k = 0; k < m_n; ++k)
                points[size_t(k)] = PWPoint{m_xy[2 * k], m_xy[2 * k + 1]};
            pwPolyline(m_hdc, points.data(), m_n);
        }
        m_n = 0;
    }

private:
    HDC m_hdc;
    int32_t *m_xy;
    int m_n = 0;
};

void pixel(float x, float y, bool scrolled, int *px, int *py)
{
    Project(&x, &y);
    *px = UserToPixelX(x);
    *py = UserToPixelY(y);
    if (scrolled) {
        *px -= iHscrollPos;
        *py -= iVscrollPos;
    }
}

void drawMarker(HDC hdc, int x, int y, int size)
{
    if (!hdc)
        return;
    const int lo = size / 2, hi = size - size / 2;
    for (int row = y - lo; row <= y + hi - 1; ++row) {
        pwMoveToEx(hdc, x - lo, row);
        pwLineTo(hdc, x + hi, row);
    }
}

int drawPiece(HDC hdc, const float *lon, const float *lat, int n, int start, float shift, const Domain &d,
              bool scrolled, int markerSize, VisibleSink &sink)
{
    if (!lon || !lat || n < 1 || !(d.xmax != d.xmin) || !(d.ymax != d.ymin))
        return 0;
    enum { None, Inside, Outside } state = None;
    Run run(hdc);
    float px = 0, py = 0;
    int visible = 0;
    for (int k = 0; k < n; ++k) {
        const float x = lon[k] - shift, y = lat[k];
        const float u = (x - d.xmin) / (d.xmax - d.xmin), v = (y - d.ymin) / (d.ymax - d.ymin);
        const bool inside = u >= 0 && u <= 1 && v >= 0 && v <= 1;
        int ix, iy;
        float cx, cy;
        if (inside) {
            if (state == Outside && borderCrossing(px, py, x, y, d, &cx, &cy)) {
                pixel(cx, cy, scrolled, &ix, &iy);
                run.add(ix, iy);
            }
            pixel(x, y, scrolled, &ix, &iy);
            run.add(ix, iy);
            drawMarker(hdc, ix, iy, markerSize);
            const int slot = start + visible;
            if (slot >= 0 && slot < sink.capacity) {
                sink.xy[2 * slot] = scrolled ? ix + iHscrollPos : ix;
                sink.xy[2 * slot + 1] = scrolled ? iy + iVscrollPos : iy;
            }
            ++visible;
            state = Inside;
        } else {
            if (state == Inside) {
                if (borderCrossing(px, py, x, y, d, &cx, &cy)) {
                    pixel(cx, cy, scrolled, &ix, &iy);
                    run.add(ix, iy);
                }
                run.flush();
            }
            state = Outside;
        }
        px = x;
        py = y;
    }
    run.flush();
    return visible;
}

int drawFeature(HDC hdc, int feature, GazetteerSet *gz, const Domain &d, bool scrolled, VisibleSink &sink)
{
    if (!gz || feature < 0 || feature >= gz->featureCount || !gz->pieces || !gz->lon)
        return 0;
    const int16_t *p = gz->pieces + gz->firstPiece[feature];
    const float *lon = gz->lon + gz->firstPoint[feature], *lat = gz->lat + gz->firstPoint[feature];
    int visible = 0;
    for (int k = 0; k < p[0]; ++k) {
        const int n = p[1 + k];
        visible += drawPiece(hdc, lon, lat, n, visible, 0, d, scrolled, gz->markerWidth, sink);
        if (d.xmin < 0)
            visible += drawPiece(hdc, lon, lat, n, visible, 360, d, scrolled, gz->markerWidth, sink);
        lon += n;
        lat += n;
    }
    return visible;
}

VisibleSink vipSink()
{
    return VisibleSink{Vip, Vip ? HalfPairs : 0};
}

int loadedPoints(const GazetteerSet *gz)
{
    if (gz->featureCount < 1 || !gz->pieces)
        return 0;
    const int last = gz->featureCount - 1;
    const int16_t *p = gz->pieces + gz->firstPiece[last];
    int n = gz->firstPoint[last];
    for (int k = 0; k < p[0]; ++k)
        n += p[1 + k];
    return n;
}

} // namespace

extern "C" {

void GazetteerFree(GazetteerSet *gz)
{
    if (!gz)
        return;
    freeArray(gz->names);
    freeArray(gz->types);
    freeArray(gz->markedFeature);
    freeArray(gz->selected);
    freeArray(gz->markedX);
    freeArray(gz->markedY);
    freeArray(gz->pieces);
    freeArray(gz->nameOffset);
    freeArray(gz->typeOffset);
    freeArray(gz->firstPoint);
    freeArray(gz->firstPiece);
    freeArray(gz->lon);
    freeArray(gz->lat);
    gz->featureCount = 0;
    gz->markedCount = 0;
    gz->fileName[0] = 0;
}

int GazetteerLoad(const char *filename, GazetteerSet *gz)
{
    if (!gz)
        return 0;
    // The filters are host-set fixed-size texts: a missing terminator is cut.
    gz->nameFilter[sizeof gz->nameFilter - 1] = 0;
    gz->typeFilter[sizeof gz->typeFilter - 1] = 0;
    const Filters filters{gz->nameFilter[0] == 0,
                          gz->typeFilter[0] == 0 || std::strcmp(gz->typeFilter, "<any>") == 0, gz->nameFilter,
                          gz->typeFilter};
    GazetteerFree(gz);
    FILE *f = filename ? std::fopen(filename, "rb") : nullptr;
    if (!f)
        return 0;
    // The line count only sizes the arrays: features are read to the end of
    // the file, however many header lines it has.
    const int expected = std::max(LinesInFile(filename) - HeaderLines, MinCapacity);
    bool ok = false;
    try {
        Contents c;
        c.reserve(size_t(expected));
        ok = readFile(f, filters, c) && !c.selected.empty() && adopt(c, gz);
        if (ok)
            gz->featureCount = int32_t(c.selected.size());
    } catch (const std::bad_alloc &) {
        ok = false;
    }
    std::fclose(f);
    if (!ok) {
        GazetteerFree(gz);
        return 0;
    }
    gz->markedCount = 0;
    pwCopyBounded(gz->fileName, sizeof gz->fileName, filename, "gazetteer file name");
    return gz->featureCount;
}

int GazetteerDrawFeaturePiece(HDC hdc, const float *lon, const float *lat, int n, int start, float shift,
                              float xmin, float xmax, float ymin, float ymax, int scrolled, int markerSize)
{
    VisibleSink sink = vipSink();
    return drawPiece(hdc, lon, lat, n, start, shift, Domain{xmin, xmax, ymin, ymax}, scrolled != 0, markerSize,
                     sink);
}

int GazetteerDrawFeature(HDC hdc, int feature, GazetteerSet *gz, float xmin, float xmax, float ymin, float ymax,
                         int scrolled)
{
    VisibleSink sink = vipSink();
    return drawFeature(hdc, feature, gz, Domain{xmin, xmax, ymin, ymax}, scrolled != 0, sink);
}

int GazetteerMarkFeatures(HDC hdc, GazetteerSet *gz, float xmin, float xmax, float ymin, float ymax)
{
    if (!gz)
        return 0;
    char saved[StatusTextSize + 1];
    pwCopyBounded(saved, sizeof saved, VStatusLine, "saved status text");
    UpdateStatusBar("Drawing gazetteer features ...");

    const float size = mCGS.scale * gz->markerSizeMm * VX.pixelsPerCm * 0.1f;
    gz->markerWidth = gz->markerHeight =
        std::isfinite(size) ? std::max(1, pwTrunc(std::min(size, MaxMarkerPixels))) : 1;
    HPEN pen = nullptr;
    if (hdc) {
        SelectMyPalette(hdc, hMYpal);
        SetColor(gz->colorIndex);
        pen = SelectMyPen(hdc, PWSolid, 1, mCGS.color);
    }
    // The positions go straight into the set, which has room for every
    // point loaded; a feature is not limited by the size of Vip.
    const int capacity = loadedPoints(gz);
    std::vector<int32_t> xy(2 * size_t(std::max(capacity, 1)));
    const Domain d{xmin, xmax, ymin, ymax};
    int marked = 0;
    for (int f = 0; f < gz->featureCount; ++f) {
        if (!gz->selected[f])
            continue;
        VisibleSink sink{xy.data(), capacity - marked};
        const int visible = drawFeature(hdc, f, gz, d, false, sink);
        for (int k = 0; k < std::min(visible, sink.capacity); ++k) {
            gz->markedX[marked] = toShort(xy[2 * size_t(k)]);
            gz->markedY[marked] = toShort(xy[2 * size_t(k) + 1]);
            gz->markedFeature[marked++] = f;
        }
    }
    if (hdc) {
        ResetMyPen(hdc, pen);
        ResetMyPalette(hdc);
    }
    gz->markedCount = marked;
    UpdateStatusBar(saved);
    return marked;
}

} // extern "C"

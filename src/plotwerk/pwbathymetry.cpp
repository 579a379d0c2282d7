// Point look-ups in raw elevation grids and Carter's echo-sounding
// correction tables.
//
// Plain 5-minute grid: 4320 columns of signed 16-bit heights (little-endian)
// per row, rows from the south (row r at latitude -89.916664 + r / 12), no
// header. Tagged grid: a 32-byte header (tag "ETOPO01\0", a word, float32
// columns per degree, int32 columns per row, float32 southern edge + 90,
// float32 rows per degree, a word), then rows of 16-bit heights from the
// southern edge, longitudes from 0 eastwards. Arctic grid: 2323 x 2323
// float32 heights, polar stereographic, the pole at node (1161, 1161).
//
// Carter's tables, as loaded from a file of 16-bit numbers: the
// correction-area table holds at entries 1..181 the positions (in the same
// table) where latitude rows 1..180 start and the last one ends; a row
// holds its latitude label 90 - r and pairs (first longitude of a band,
// area). The corrected-depth table holds -999 and, at entries 1..86, where
// the blocks of areas 1..85 start and the last ends; a block holds its
// area number and the corrected depths for nominal depths 200, 300, ... m.

#include "pwinternal.h"

#include <sys/types.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int PlainColumns = 4320;
constexpr int PlainRows = 2160;
constexpr float PlainCellsPerDegree = 12.0f;
constexpr float PlainSouth = -89.916664f;
constexpr int HeaderBytes = 32;
constexpr int ArcticNodes = 2323;
constexpr int ArcticPole = 1161;

namespace Header {
enum { Tag = 0, Reserved1 = 8, ColumnsPerDegree = 12, Columns = 16, SouthPlus90 = 20, RowsPerDegree = 24,
       Reserved2 = 28 };
}

constexpr int Areas = 85;
constexpr int LatitudeRows = 180;
constexpr int FirstNominalDepth = 200;
constexpr int DepthStep = 100;
// Depths beyond this are no soundings; they would only overflow the sums.
constexpr float MaxDepth = 1.0e6f;

uint32_t le32(const unsigned char *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

float leFloat(const unsigned char *p)
{
    const uint32_t bits = le32(p);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

bool readAt(PWFILE file, int64_t offset, unsigned char *out, size_t n)
{
    return file && offset >= 0 && fseeko(file, off_t(offset), SEEK_SET) == 0 && std::fread(out, 1, n, file) == n;
}

short heightAt(PWFILE file, int64_t offset)
{
    unsigned char b[2];
    if (!readAt(file, offset, b, sizeof b))
        return short(EtopoNoData);
    return short(int16_t(uint16_t(b[0] | b[1] << 8)));
}

// Longitude into (0, 360], as the grids count it from 0 eastwards.
float eastOfZero(float lon)
{
    lon = std::fmod(lon, 360.0f);
    return lon <= 0 ? lon + 360.0f : lon;
}

// The column of a longitude in (0, 360]: 360 is the column of 0 in a
// global row; past the end of a regional row -1.
int column(float lon, float perDegree, int columns)
{
    int c = pwTrunc(double(lon) * perDegree);
    if (c >= columns && pwTrunc(360.0 * perDegree) == columns)
        c -= columns;
    return c >= 0 && c < columns ? c : -1;
}

struct CarterTables
{
    std::vector<int16_t> area, depth;
};

CarterTables &carter()
{
    static CarterTables tables;
    return tables;
}

bool validAreaTable(const std::vector<int16_t> &t)
{
    const int first = LatitudeRows + 2;
    for (int r = 1; r <= LatitudeRows; ++r) {
        const int start = t[size_t(r)], end = t[size_t(r) + 1];
        if (start < first || end > CarterAreaEntries || end - start < 3 || (end - start) % 2 != 1
            || t[size_t(start)] != 90 - r)
            return false;
        for (int k = start + 1; k < end; k += 2) {
            const int lon = t[size_t(k)], area = t[size_t(k) + 1];
            if (lon < -180 || lon > 179 || area < 1 || area > Areas || (k > start + 1 && lon <= t[size_t(k) - 2]))
                return false;
        }
    }
    return true;
}

bool validDepthTable(const std::vector<int16_t> &t)
{
    if (t[0] != CarterNoValue)
        return false;
    for (int a = 1; a <= Areas; ++a) {
        const int start = t[size_t(a)], end = t[size_t(a) + 1];
        // The area number and at least the two values an extrapolation takes.
        if (start < Areas + 2 || end > CarterDepthEntries || end - start < 3 || t[size_t(start)] != a)
            return false;
    }
    return true;
}

// Whole degrees of a latitude or longitude: truncated, and one lower for a
// negative value more than half a degree below its whole degree.
int wholeDegrees(float v)
{
    int d = pwTrunc(v);
    if (v < 0 && std::abs(pwTrunc(100.0 * (double(v) - d))) > 50)
        d -= 1;
    return d;
}

} // namespace

extern "C" {

short GetEtopoHeight(PWFILE file, float lon, float lat)
{
    if (!std::isfinite(lon) || !std::isfinite(lat))
        return short(EtopoNoData);
    lat = std::max(PlainSouth, std::min(lat, 90.0f));
    const int row = std::min(pwTrunc(PlainCellsPerDegree * (double(lat) - PlainSouth)), PlainRows - 1);
    const int col = column(eastOfZero(lon), PlainCellsPerDegree, PlainColumns);
    if (col < 0)
        return short(EtopoNoData);
    return heightAt(file, 2 * (int64_t(row) * PlainColumns + col));
}

PWFILE OpenEtopoFileEx(const char *name, EtopoHeader *header)
{
    PWFILE file = name ? std::fopen(name, "rb") : nullptr;
    unsigned char b[HeaderBytes];
    if (!file || !readAt(file, 0, b, sizeof b) || std::memcmp(b + Header::Tag, "ETOPO01", 8) != 0) {
        if (file)
            std::fclose(file);
        return nullptr;
    }
    if (header) {
        std::memcpy(header->tag, b + Header::Tag, sizeof header->tag);
        header->reserved1 = int32_t(le32(b + Header::Reserved1));
        header->columnsPerDegree = leFloat(b + Header::ColumnsPerDegree);
        header->columns = int32_t(le32(b + Header::Columns));
        header->southPlus90 = leFloat(b + Header::SouthPlus90);
        header->rowsPerDegree = leFloat(b + Header::RowsPerDegree);
        header->reserved2 = int32_t(le32(b + Header::Reserved2));
    }
    return file;
}

short GetEtopoHeightEx(PWFILE file, EtopoHeader header, float lon, float lat)
{
    const float cpd = header.columnsPerDegree, rpd = header.rowsPerDegree;
    // A header that cannot describe a grid on the globe reads nothing.
    if (!std::isfinite(lon) || !std::isfinite(lat) || !(cpd > 0 && cpd <= 3600) || !(rpd > 0 && rpd <= 3600)
        || header.columns < 1 || !(header.southPlus90 >= 0 && header.southPlus90 <= 180))
        return short(EtopoNoData);
    const float south = header.southPlus90 - 90.0f;
    lat = std::max(south, std::min(lat, 90.0f));
    int row = pwTrunc((double(lat) - south) * rpd);
    // The north edge of a grid that reaches the pole is its last row.
    const int northRow = pwTrunc((90.0 - south) * rpd);
    if (row >= northRow)
        row = northRow - 1;
    const int col = column(eastOfZero(lon), cpd, header.columns);
    if (col < 0 || row < 0)
        return short(EtopoNoData);
    return heightAt(file, HeaderBytes + 2 * (int64_t(row) * header.columns + col));
}

float GetIBCAOHeight(PWFILE file, float lon, float lat)
{
    if (!std::isfinite(lon) || !std::isfinite(lat))
        return xmiss;
    const float c = 90.0f - lat;
    if (lon > 180.0f)
        lon -= 360.0f;
    const float r = ((0.0011436218416f * c - 0.0018428041f) * c + 43.9311422f) * c - 1.204042f;
    const double a = double(lon) * M_PI / 180.0;
    const float fi = roundf(float(r * std::cos(a) + ArcticPole), 0);
    const float fj = roundf(float(r * std::sin(a) + ArcticPole), 0);
    // Tested before the conversion, which is undefined far outside int.
    if (!(fi > -1.0f && fi < float(ArcticNodes) && fj > -1.0f && fj < float(ArcticNodes)))
        return xmiss;
    const int i = pwTrunc(fi), j = pwTrunc(fj);
    if (i < 0 || j < 0)
        return xmiss;
    unsigned char b[4];
    if (!readAt(file, 4 * (int64_t(i) * ArcticNodes + j), b, sizeof b))
        return xmiss;
    return leFloat(b);
}

int LoadCarterTables(const char *filename)
{
    FILE *f = filename ? std::fopen(filename, "rb") : nullptr;
    if (!f)
        return 0;
    const size_t total = size_t(CarterAreaEntries) + CarterDepthEntries;
    std::vector<unsigned char> bytes(2 * total + 1);
    const size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    if (n != 2 * total)
        return 0;
    CarterTables t;
    t.area.resize(CarterAreaEntries);
    t.depth.resize(CarterDepthEntries);
    for (size_t k = 0; k < total; ++k) {
        const int16_t v = int16_t(uint16_t(bytes[2 * k] | bytes[2 * k + 1] << 8));
        (k < size_t(CarterAreaEntries) ? t.area[k] : t.depth[k - CarterAreaEntries]) = v;
    }
    if (!validAreaTable(t.area) || !validDepthTable(t.depth))
        return 0;
    carter() = std::move(t);
    return 1;
}

int crtarea(float lat, float lon)
{
    const std::vector<int16_t> &t = carter().area;
    if (t.empty() || !std::isfinite(lat) || !std::isfinite(lon) || std::fabs(lat) > 90 || std::fabs(lon) > 540)
        return CarterNoValue;
    const int la = wholeDegrees(lat);
    if (la == 90)
        return 1;
    if (lon > 180)
        lon -= 360;
    else if (lon < -180)
        lon += 360;
    const int lo = wholeDegrees(lon);
    const int r = 90 - la;
    const int start = t[size_t(r)] + 1, n = (t[size_t(r) + 1] - start) / 2;
    const auto bandStart = [&](int m) { return t[size_t(start + 2 * m)]; };
    const auto bandArea = [&](int m) { return int(t[size_t(start + 2 * m + 1)]); };
    int low = 0, high = n - 1, m = 0;
    while (low <= high) {
        m = (low + high) / 2;
        const int d = lo - bandStart(m);
        if (d == 0)
            break;
        if (d > 0)
            low = m + 1;
        else
            high = m - 1;
    }
    if (lo >= bandStart(m))
        return bandArea(m);
    // West of the first band start the row wraps to its last band.
    return m > 0 ? bandArea(m - 1) : bandArea(n - 1);
}

float crtdcorr(float depth, int area)
{
    const std::vector<int16_t> &t = carter().depth;
    if (t.empty() || area < 1 || area > Areas || !std::isfinite(depth) || std::fabs(depth) > MaxDepth)
        return float(CarterNoValue);
    const int d = pwTrunc(depth);
    if (depth < FirstNominalDepth)
        return float(d);
    const int16_t *e = t.data() + t[size_t(area)] + 1;
    const int n = t[size_t(area) + 1] - t[size_t(area)] - 1;
    int k, nominal;
    if (d <= DepthStep * (n + 1)) {
        k = (d - FirstNominalDepth) / DepthStep;
        nominal = DepthStep * (d / DepthStep);
    } else {
        // Deeper than the table: on from its last two values.
        k = n - 2;
        nominal = DepthStep * n;
    }
    if (k >= n - 1)
        return float(e[n - 1]);
    return float(e[k] + ((e[k + 1] - e[k]) * (d - nominal) + 50) / DepthStep);
}

} // extern "C"

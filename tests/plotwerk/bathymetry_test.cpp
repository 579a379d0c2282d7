// Elevation look-ups in the three grid layouts and the echo-sounding
// correction through Carter's tables loaded from a file.

#include "plotwerk.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace bathymetry_test {

namespace {

// Writes values at byte offsets of a file of the given size; the rest stays
// a hole that reads as zeros, so full-size grids cost no disk.
template <typename T>
bool writeSparse(const QString &path, int64_t size, const std::vector<std::pair<int64_t, T>> &values)
{
    FILE *f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f)
        return false;
    // The full length is set before any value is written, so the file has its nominal size even if
    // no value lies near its end.
    bool ok = ftruncate(fileno(f), off_t(size)) == 0;
    for (const auto &v : values) {
        unsigned char b[sizeof(T)];
        std::memcpy(b, &v.second, sizeof(T)); // the test host is little-endian, as the files
        ok = ok && fseeko(f, off_t(v.first), SEEK_SET) == 0 && std::fwrite(b, 1, sizeof b, f) == sizeof b;
    }
    // fclose stands first so that the file is closed after a failed write too, and a failure to
    // flush counts as an error.
    return std::fclose(f) == 0 && ok;
}

// Owns the open file for the length of a test. f is null if the file could not be opened, so tests
// assert it before use. A copy would close the same file twice.
struct Grid
{
    FILE *f;
    explicit Grid(const QString &path) : f(std::fopen(QFile::encodeName(path).constData(), "rb")) {}
    ~Grid()
    {
        if (f)
            std::fclose(f);
    }
};

// Builds the 32-byte header of a tagged grid: the tag with its terminator in the first 8 bytes,
// then four 4-byte fields from offset 12 on; the other bytes stay zero. The southern edge is given
// as latitude plus 90, so a grid from 30 N has 120.
QByteArray header(float cpd, int32_t columns, float southPlus90, float rpd, const char *tag = "ETOPO01")
{
    QByteArray h(32, '\0');
    std::memcpy(h.data(), tag, std::min<size_t>(std::strlen(tag) + 1, 8));
    std::memcpy(h.data() + 12, &cpd, 4);
    std::memcpy(h.data() + 16, &columns, 4);
    std::memcpy(h.data() + 20, &southPlus90, 4);
    std::memcpy(h.data() + 24, &rpd, 4);
    return h;
}

// Tables in the layout of Carter's, with the rows and blocks the examples
// name and simple ones elsewhere.
struct Tables
{
    // Entries 1 to 180 give the start of each latitude row and entry 181 the end of the last. A
    // row is its latitude followed by pairs of western band edge and area number, with the rows
    // stored from 182 on.
    std::vector<int16_t> area = std::vector<int16_t>(CarterAreaEntries, 0);
    // Entries 1 to 85 give the start of each area's block and entry 86 the end of the last. A
    // block is the area number followed by corrected depths for 200 m, 300 m and so on, with the
    // blocks stored from 87 on.
    std::vector<int16_t> depth = std::vector<int16_t>(CarterDepthEntries, 0);

    Tables()
    {
        int p = 182;
        for (int r = 1; r <= 180; ++r) {
            area[size_t(r)] = int16_t(p);
            area[size_t(p++)] = int16_t(90 - r);
            // By default one band from -180 covers the whole row, with an area that follows from
            // the row and stays in 1 to 85: row 100 would give 16.
            std::vector<std::pair<int, int>> bands{{-180, 1 + r % 85}};
            if (r == 1) // latitude 89
                bands = {{-180, 1}};
            if (r == 180)
                bands = {{-180, 39}, {-100, 32}, {110, 39}};
            // Longitudes from -180 to -170 lie before the first band and belong to the last one,
            // which wraps round the date line; the look-up at -175 expects area 8 for this reason.
            if (r == 80) // latitude 10, its first band east of -180
                bands = {{-170, 5}, {-150, 6}, {0, 7}, {100, 8}};
            if (r == 100)
                bands = {{-180, 10}};
            if (r == 101)
                bands = {{-180, 11}};
            for (const auto &b : bands) {
                area[size_t(p++)] = int16_t(b.first);
                area[size_t(p++)] = int16_t(b.second);
            }
        }
        area[181] = int16_t(p);
        depth[0] = -999;
        p = 87;
        for (int a = 1; a <= 85; ++a) {
            depth[size_t(a)] = int16_t(p);
            depth[size_t(p++)] = int16_t(a);
            // The count sets the deepest entry: 24 values end at 2500 m, 59 at 6000 m and 40 at
            // 4100 m.
            const int n = a == 85 ? 24 : a == 1 ? 59 : 40;
            for (int k = 0; k < n; ++k) {
                // Area 1 from 192 at 200 m (289 at 300 m) to 5987 at 6000 m.
                const int e = a == 1 ? 192 + 97 * k + int(std::lround(169.0 * k * (k - 1) / 3306))
                                     : (a == 85 ? 205 : 190 + a) + 100 * k;
                depth[size_t(p++)] = int16_t(e);
            }
        }
        depth[86] = int16_t(p);
    }

    QByteArray bytes() const
    {
        QByteArray b;
        // The file holds the area table directly followed by the depth table, as 16-bit values in
        // the byte order of the host.
        for (const auto *t : {&area, &depth})
            b.append(reinterpret_cast<const char *>(t->data()), int(t->size() * 2));
        return b;
    }
};

int load(const QString &path)
{
    return LoadCarterTables(QFile::encodeName(path).constData());
}

} // namespace

// Loaded tables persist between calls, so the order matters: the checks for the unloaded state
// have to run before the first successful load in the process, and the broken files before the
// good one.
TEST(PlotwerkBathymetry, CarterTablesFromAFile)
{
    // Nothing is loaded yet: no area and no correction.
    EXPECT_EQ(crtarea(10, 10), -999);
    EXPECT_EQ(crtdcorr(1000, 1), -999.0f);

    QTemporaryDir dir;
    Tables good;
    Tables badIndex, badLabel, badArea;
    // Each table gets one inconsistency. 7000 breaks the ascending row starts; row 3 starts at 188
    // and has its label 87 replaced by 12; the block of area 4 starts at 229 and is labelled 5.
    badIndex.area[50] = 7000;
    badLabel.area[size_t(badLabel.area[3])] = 12;
    badArea.depth[size_t(badArea.depth[4])] = 5;
    const struct {
        const char *name;
        QByteArray bytes;
    } broken[] = {
        {"short.tab", good.bytes().left(4000)},
        {"long.tab", good.bytes() + "x"},
        {"index.tab", badIndex.bytes()},
        {"label.tab", badLabel.bytes()},
        {"block.tab", badArea.bytes()},
    };
    // A refused load has to leave nothing behind, so the look-up still reports no area after each
    // file. One byte too many is refused just as a short file is.
    for (const auto &c : broken) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(testsupport::writeBytes(path, c.bytes));
        EXPECT_EQ(load(path), 0) << c.name;
        EXPECT_EQ(crtarea(10, 10), -999) << c.name;
    }
    EXPECT_EQ(load(dir.filePath(QStringLiteral("missing.tab"))), 0);

    const QString path = dir.filePath(QStringLiteral("carter.tab"));
    ASSERT_TRUE(testsupport::writeBytes(path, good.bytes()));
    ASSERT_EQ(load(path), 1);

    // Longitudes are brought into one turn first: 200 is -160 and gives area 5, 520 is 160 and
    // gives 8, while 541 is out of range. Latitude -10.4 uses the row of -10 and -10.6 that of
    // -11.
    const struct {
        float lat, lon;
        int area;
    } areas[] = {
        {89.5f, 10, 1},     {90, 33, 1},      {95, 0, -999},     {10, 541, -999},   {-90, 0, 32},
        {-90, -100, 32},    {-90, -100.6f, 39}, {-89.7f, 150, 39}, {-10.4f, 0, 10},  {-10.6f, 0, 11},
        {10, -160, 5},      {10, 200, 5},     {10, 0, 7},        {10, 99.9f, 7},    {10, 520, 8},
        {10, -175, 8},      {10, 179.9f, 8},  {10, -181, 8},     {10, -150.4f, 6},  {10, -150.6f, 5},
    };
    for (const auto &a : areas)
        EXPECT_EQ(crtarea(a.lat, a.lon), a.area) << a.lat << " " << a.lon;

    // Above the first table depth of 200 m there is no correction in any area; the depth is just
    // cut to whole metres.
    for (int a = 1; a <= 85; ++a)
        EXPECT_EQ(crtdcorr(150.7f, a), 150.0f) << a;
    // Between entries the result is interpolated in integers with rounding: 250 m in area 1 gives
    // 192 + 4900 / 100 = 241. The depth is cut to whole metres first, so 299.9 counts as 299 and
    // gives 288. At 6200 m the line through 5884 and 5987 is carried on to 6193.
    const struct {
        float depth;
        int area;
        float corrected;
    } depths[] = {
        {200, 1, 192},
        {250, 1, 192 + (97 * 50 + 50) / 100},
        {300, 1, 289},
        {299.9f, 1, 192 + (97 * 99 + 50) / 100},
        {6000, 1, 5987},
        // Deeper than the table: on from its last two values.
        {6200, 1, float(good.depth[87 + 58] + ((5987 - good.depth[87 + 58]) * 300 + 50) / 100)},
        {200, 85, 205},
        {2500, 85, 205 + 2300},
        {1000, 0, -999},
        {1000, 86, -999},
        {NAN, 1, -999},
    };
    for (const auto &d : depths)
        EXPECT_EQ(crtdcorr(d.depth, d.area), d.corrected) << d.depth << " in " << d.area;
    EXPECT_EQ(crtarea(NAN, 0), -999);

    // A broken file later leaves the loaded tables in place.
    EXPECT_EQ(load(dir.filePath(QStringLiteral("short.tab"))), 0);
    // Area 32 comes from the good file, which shows that the failed load did not clear it.
    EXPECT_EQ(crtarea(-90, 0), 32);
}

TEST(PlotwerkBathymetry, PlainFiveMinuteGrid)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("etopo5.raw"));
    // Byte offset of a node: 4320 columns make 12 per degree, with 2 bytes per value and no
    // header.
    const auto at = [](int row, int col) { return 2 * (int64_t(row) * 4320 + col); };
    ASSERT_TRUE(writeSparse<int16_t>(path, at(2160, 0),
                                     {{at(0, 120), -4321}, {at(2158, 120), 77}, {at(1080, 0), 5},
                                      {at(1080, 4319), -6}, {at(1080, 2160), 1234}}));
    Grid g(path);
    ASSERT_TRUE(g.f);
    // Longitude 10.04 times 12 is 120.48, so column 120 is read. The south pole is expected in row
    // 0 and the north pole in row 2158.
    EXPECT_EQ(GetEtopoHeight(g.f, 10.04f, -90), -4321);
    EXPECT_EQ(GetEtopoHeight(g.f, 10.04f, 90), 77);
    // Row 1080 holds latitude 0.0833; 0 and 360 are the first column.
    EXPECT_EQ(GetEtopoHeight(g.f, 0, 0.09f), 5);
    EXPECT_EQ(GetEtopoHeight(g.f, 360, 0.09f), 5);
    // -0.05 wraps to 359.95, which falls in the last column, 4319.
    EXPECT_EQ(GetEtopoHeight(g.f, -0.05f, 0.09f), -6);
    EXPECT_EQ(GetEtopoHeight(g.f, -180, 0.09f), 1234);
    EXPECT_EQ(GetEtopoHeight(g.f, 540, 0.09f), 1234);
    EXPECT_EQ(GetEtopoHeight(g.f, NAN, 0), EtopoNoData);
    EXPECT_EQ(GetEtopoHeight(nullptr, 1, 1), EtopoNoData);
}

TEST(PlotwerkBathymetry, TaggedGridsAndTheirHeaders)
{
    QTemporaryDir dir;
    // A global grid of one node per degree: 360 columns, 180 rows.
    const QString global = dir.filePath(QStringLiteral("global.grd"));
    // Offsets start behind the 32-byte header, and rows run from south to north.
    const auto at = [](int row, int col) { return 32 + 2 * (int64_t(row) * 360 + col); };
    {
        const QByteArray h = header(1, 360, 0, 1);
        std::vector<std::pair<int64_t, int16_t>> v{{at(0, 0), -100}, {at(179, 359), 300}, {at(179, 0), 301},
                                                    {at(90, 45), 12}};
        ASSERT_TRUE(writeSparse<int16_t>(global, at(180, 0), v));
        QFile f(global);
        // The header goes in after the values because writeSparse empties the file. ReadWrite
        // keeps the contents, and the end of the block closes the file, so the header is on disk
        // before the grid is opened.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write(h);
    }
    EtopoHeader h;
    FILE *file = OpenEtopoFileEx(QFile::encodeName(global).constData(), &h);
    ASSERT_TRUE(file);
    EXPECT_STREQ(h.tag, "ETOPO01");
    EXPECT_EQ(h.columns, 360);
    EXPECT_FLOAT_EQ(h.rowsPerDegree, 1);
    EXPECT_EQ(GetEtopoHeightEx(file, h, 0.5f, -89.5f), -100);
    // Latitude 0.5 is 90.5 rows above the southern edge and longitude 45.5 is 45.5 columns in,
    // which gives node (90, 45).
    EXPECT_EQ(GetEtopoHeightEx(file, h, 45.5f, 0.5f), 12);
    // The north edge is the last row, 360 degrees the first column.
    EXPECT_EQ(GetEtopoHeightEx(file, h, 359.5f, 90), 300);
    EXPECT_EQ(GetEtopoHeightEx(file, h, 360, 90), 301);
    EXPECT_EQ(GetEtopoHeightEx(file, h, 0, 90), 301);
    std::fclose(file);

    // A regional grid of 10 x 10 degrees from 30 N: outside it, no data
    // instead of the values of the next row.
    const QString regional = dir.filePath(QStringLiteral("regional.grd"));
    QByteArray r = header(1, 10, 120, 1);
    // Node values are row times 10 plus column, so a result names its node: 31.5 N, 3.5 E is row
    // 1, column 3, and gives 13.
    for (int k = 0; k < 100; ++k) {
        const int16_t v = int16_t(k);
        r.append(reinterpret_cast<const char *>(&v), 2);
    }
    ASSERT_TRUE(testsupport::writeBytes(regional, r));
    file = OpenEtopoFileEx(QFile::encodeName(regional).constData(), &h);
    ASSERT_TRUE(file);
    EXPECT_EQ(GetEtopoHeightEx(file, h, 3.5f, 31.5f), 13);
    EXPECT_EQ(GetEtopoHeightEx(file, h, 12.5f, 31.5f), EtopoNoData);
    // Latitude 45 would be row 15, past the ten rows the file holds.
    EXPECT_EQ(GetEtopoHeightEx(file, h, 3.5f, 45), EtopoNoData);
    EXPECT_EQ(GetEtopoHeightEx(file, h, 3.5f, 10), 3); // south of the grid: its southern row
    // The file is still open and valid here, so the zero row density alone has to cause the
    // refusal.
    EtopoHeader bad = h;
    bad.rowsPerDegree = 0;
    EXPECT_EQ(GetEtopoHeightEx(file, bad, 3.5f, 31.5f), EtopoNoData);
    std::fclose(file);

    // The first case is one byte short of a header. The second has a full header and all its data,
    // so the tag alone decides.
    const struct {
        const char *name;
        QByteArray bytes;
    } refused[] = {
        {"short.grd", header(1, 10, 120, 1).left(31)},
        {"tag.grd", header(1, 10, 120, 1, "ETOPO02") + r.mid(32)},
        {"empty.grd", QByteArray()},
    };
    for (const auto &c : refused) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(testsupport::writeBytes(path, c.bytes));
        EXPECT_EQ(OpenEtopoFileEx(QFile::encodeName(path).constData(), &h), nullptr) << c.name;
    }
    EXPECT_EQ(OpenEtopoFileEx(QFile::encodeName(dir.filePath(QStringLiteral("none"))).constData(), &h), nullptr);
}

TEST(PlotwerkBathymetry, ArcticGrid)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ibcao.raw"));
    // The grid is 2323 nodes square with 4-byte floats, so the middle node is 1161. At 45 E the
    // 439.07 cells give 310.47 along each axis: 1471.47 rounds to 1471, and on the opposite side
    // 850.53 rounds to 851.
    const auto at = [](int i, int j) { return 4 * (int64_t(i) * 2323 + j); };
    // 80 N is 439.07 cells from the pole: at 45 E node (1471, 1471), at
    // 225 E (-135) node (851, 851).
    ASSERT_TRUE(writeSparse<float>(path, at(2323, 0), {{at(1471, 1471), -2500.5f}, {at(851, 851), 812.25f}}));
    Grid g(path);
    ASSERT_TRUE(g.f);
    EXPECT_FLOAT_EQ(GetIBCAOHeight(g.f, 45, 80), -2500.5f);
    // 225 and -135 name the same meridian and must reach the same node.
    EXPECT_FLOAT_EQ(GetIBCAOHeight(g.f, 225, 80), 812.25f);
    EXPECT_FLOAT_EQ(GetIBCAOHeight(g.f, -135, 80), 812.25f);
    // 30 N falls outside the square. The huge latitude and the NaN must also end as missing values
    // instead of becoming a file offset.
    EXPECT_EQ(GetIBCAOHeight(g.f, 10, 30), xmiss);
    EXPECT_EQ(GetIBCAOHeight(g.f, 10, -1e30f), xmiss);
    EXPECT_EQ(GetIBCAOHeight(g.f, NAN, 85), xmiss);
    EXPECT_EQ(GetIBCAOHeight(nullptr, 10, 85), xmiss);
}

} // namespace bathymetry_test

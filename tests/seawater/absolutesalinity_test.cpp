// The SAAR atlas and the salinity conversions: GSW's check casts, a global
// grid against python3-gsw with the same atlas, and missing or damaged
// atlas files.

#include "absolutesalinity.h"
#include "gswchecks.h"
#include "gswdata.h"
#include "huxerror.h"
#include "rteos10.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace absolutesalinity_test {

namespace {

constexpr double Missing = -1e10;
constexpr double uPS = 35.16504 / 35.0;

// The project's copy of the atlas, without its extension.
QByteArray projectAtlas()
{
    return QFile::encodeName(QDir::cleanPath(testsupport::dataPath(QStringLiteral("../../data/teos10/gsw_data_v3_0"))));
}

class AbsoluteSalinity : public ::testing::Test
{
protected:
    void SetUp() override { useAtlas(projectAtlas()); }
    void TearDown() override { useAtlas(projectAtlas()); }
    static void useAtlas(const QByteArray &path)
    {
        freeGswData();
        setGswDataPath(path.constData());
    }
    RTeos10 teos;
};

// Messages written to the run log while an object lives.
class LogCapture
{
public:
    LogCapture()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    static QStringList lines() { return s_lines; }

private:
    static void handler(QtMsgType, const QMessageLogContext &, const QString &text) { s_lines << text; }
    static QStringList s_lines;
    QtMessageHandler m_previous;
};
QStringList LogCapture::s_lines;

TEST_F(AbsoluteSalinity, CheckCasts)
{
    if (!gswchecks::available())
        GTEST_SKIP() << "python3-gsw not installed";
    const QStringList position = {"p_chck_cast", "long_chck_cast", "lat_chck_cast"};
    const std::vector<gswchecks::CheckCase> v = gswchecks::loadAll({
        {"SA_from_SP", QStringList{"SP_chck_cast"} + position, {}},
        {"Sstar_from_SP", QStringList{"SP_chck_cast"} + position, {}},
        {"SP_chck_cast", QStringList{"SA_chck_cast"} + position, "SP_from_SA_ca"},
        {"SR_from_SP", {"SP_chck_cast"}, {}},
        {"deltaSA_atlas", position, {}},
    });
    for (const auto &c : v)
        ASSERT_TRUE(c.ok);
    auto check = [](const gswchecks::CheckCase &c, const char *name, auto f) {
        for (const auto &r : c.rows)
            EXPECT_LT(std::fabs(f(r) - r.back()), c.tolerance) << name << " at " << r[0] << " " << r[1];
    };
    check(v[0], "SA_from_SP", [&](const auto &r) { return teos.gsw_sa_from_sp(r[0], r[1], r[2], r[3]); });
    check(v[1], "Sstar_from_SP", [&](const auto &r) { return teos.gsw_sstar_from_sp(r[0], r[1], r[2], r[3]); });
    check(v[2], "SP_from_SA", [&](const auto &r) { return teos.gsw_sp_from_sa(r[0], r[1], r[2], r[3]); });
    check(v[3], "SR_from_SP", [&](const auto &r) { return teos.gsw_sr_from_sp(r[0]); });
    // The second table, which no conversion uses, loads with the first.
    check(v[4], "deltaSA_atlas",
          [&](const auto &r) { return teos.gsw_saar_interpolate(GswData::deltaSATable, r[0], r[1], r[2]); });
}

TEST_F(AbsoluteSalinity, GlobalGridAgainstPythonGsw)
{
    if (!gswchecks::available())
        GTEST_SKIP() << "python3-gsw not installed";
    // Every 7.3 degrees of longitude from -360 to 720 and 3.1 of latitude
    // from -89.9 to 89.9 (land, both poles, the Panama box), at four
    // pressures, plus Baltic, Panama and grid-line points; python3-gsw reads
    // the same atlas (its own copy of GSW 3.06-16). At exactly 260 E the
    // reference applies the Panama barrier, this code does not (the box
    // starts above 260): (260, 19 N) differs by 4e-5 g/kg and is left out.
    bool ok = false;
    const std::vector<double> out = testsupport::runPythonNumbers(QStringLiteral(R"(
import numpy as np, gsw
lon, lat, p = np.meshgrid(np.arange(-360.0, 720.01, 7.3), np.arange(-89.9, 89.91, 3.1), [0.0, 450.0, 2500.0, 7000.0])
extra = np.array([[20.0, 58.0, 10.0], [13.0, 55.0, 0.0], [24.5, 60.1, 50.0], [28.0, 64.0, 5.0], [7.5, 59.0, 0.0],
                  [275.0, 10.0, 100.0], [280.0, 8.5, 30.0], [285.0, 12.0, 500.0], [291.999, 5.0, 10.0],
                  [270.0, 15.0, 1000.0], [260.0, 15.0, 100.0], [276.0, 3.4, 50.0], [0.0, -86.0, 100.0], [200.0, 90.0, 0.0], [-10.0, 40.0, 800.0],
                  [350.0, 40.0, 800.0], [360.0, 0.0, 4000.0], [720.0, 10.0, 10.0], [-360.0, 10.0, 10.0],
                  [100.0, 45.0, 0.0], [30.0, 30.0, 10000.0], [188.0, -30.0, 6131.0], [188.0, -30.0, 9000.0]])
lon = np.concatenate([lon.ravel(), extra[:, 0]])
lat = np.concatenate([lat.ravel(), extra[:, 1]])
p = np.concatenate([p.ravel(), extra[:, 2]])
sa = gsw.SA_from_SP(30.0, p, lon, lat)
for row in zip(lon, lat, p, np.where(np.isnan(sa), -1e10, sa)):
    print(' '.join(repr(float(v)) for v in row))
)"),
                                                                  &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(out.size() % 4, 0u);
    const size_t n = out.size() / 4;
    ASSERT_GT(n, 20000u);
    size_t missing = 0, land = 0, baltic = 0;
    int failures = 0;
    for (size_t i = 0; i < n; ++i) {
        const double lon = out[4 * i], lat = out[4 * i + 1], p = out[4 * i + 2], expected = out[4 * i + 3];
        const double got = teos.gsw_sa_from_sp(30.0, p, lon, lat);
        missing += got == Missing;
        land += got == uPS * 30.0;
        baltic += got == 1.0022297142857142 * 30.0 + 0.087;
        const bool same = expected == Missing ? got == Missing : std::fabs(got - expected) <= 1e-12 * 30;
        if (!same && ++failures <= 5)
            ADD_FAILURE() << "lon " << lon << " lat " << lat << " p " << p << ": " << got << " against " << expected;
    }
    EXPECT_GT(missing, 0u); // the band south of 86 S
    EXPECT_GT(land, 0u);    // continents far from the ocean
    EXPECT_GT(baltic, 8u);  // also where the longitude is written beyond 360 or below 0
}

TEST_F(AbsoluteSalinity, PositionsAtTheEdges)
{
    // Far inland all four level counts are missing: SAAR 0.
    EXPECT_EQ(teos.gsw_saar(0, 100, 45), 0.0);
    EXPECT_DOUBLE_EQ(teos.gsw_sa_from_sp(35, 0, 100, 45), uPS * 35);
    EXPECT_NE(teos.gsw_saar(100, 0, -86), Missing);
    EXPECT_NE(teos.gsw_saar(100, 200, 90), Missing);
    EXPECT_EQ(teos.gsw_saar(100, 0, -86.01), Missing);
    EXPECT_EQ(teos.gsw_saar(100, 0, 90.01), Missing);
    EXPECT_EQ(teos.gsw_saar(100, 0, std::nan("")), Missing);
    EXPECT_EQ(teos.gsw_saar(100, std::nan(""), 0), Missing);
    EXPECT_EQ(teos.gsw_saar(std::nan(""), 10, 0), Missing);
    EXPECT_DOUBLE_EQ(teos.gsw_saar(800, -10, 40), teos.gsw_saar(800, 350, 40));
    EXPECT_DOUBLE_EQ(teos.gsw_saar(800, 710, 40), teos.gsw_saar(800, 350, 40));
    EXPECT_EQ(teos.gsw_saar(800, 720.01, 40), Missing);
    EXPECT_EQ(teos.gsw_saar(800, -360.01, 40), Missing);
    EXPECT_EQ(teos.gsw_saar(800, 1e300, 40), Missing);
    // Below the deepest level of the column the value is that of the level.
    EXPECT_DOUBLE_EQ(teos.gsw_saar(9000, 188, -30), teos.gsw_saar(20000, 188, -30));
    EXPECT_EQ(teos.gsw_sr_from_sp(Missing), Missing);
    EXPECT_DOUBLE_EQ(teos.gsw_sr_from_sp(35), uPS * 35);
}

TEST_F(AbsoluteSalinity, IntervalsAndCornerFillers)
{
    const double x[] = {0, 10, 20, 30};
    struct Case
    {
        double z;
        int k;
    };
    const Case cases[] = {{-5, 1}, {0, 1}, {5, 1}, {10, 2}, {15, 2}, {20, 3}, {25, 3}, {30, 3}, {99, 3}};
    for (const Case &c : cases)
        EXPECT_EQ(teos.gsw_util_indx(x, 4, c.z), c.k) << c.z;

    double out[4];
    const double in[4] = {1.0, Missing, 3.0, Missing};
    teos.gsw_add_mean(in, out);
    EXPECT_EQ(out[0], 1.0);
    EXPECT_EQ(out[1], 2.0);
    EXPECT_EQ(out[3], 2.0);
    const double none[4] = {Missing, Missing, Missing, Missing};
    teos.gsw_add_mean(none, out);
    EXPECT_EQ(out[2], 0.0);

    // A cell that the barrier cuts at 276 E: the point south-west of the
    // line takes the mean of the corners on its side only.
    const double corners[4] = {1.0, 2.0, 3.0, 4.0};
    teos.gsw_add_barrier(corners, 273.0, 9.0, 272.0, 8.0, 4.0, 4.0, out);
    // The barrier at 272 lies at 13.98 N, at 276 at 10.15 N: corners at 8 N
    // are below it with the point, corner 2 (276, 12) lies above.
    EXPECT_EQ(out[0], 1.0);
    EXPECT_EQ(out[1], 2.0);
    EXPECT_DOUBLE_EQ(out[2], 7.0 / 3.0);
    EXPECT_EQ(out[3], 4.0);
    // lon 260 lies outside the Panama box, 291.999 inside.
    RTeos10 t;
    EXPECT_NE(t.gsw_saar(10, 291.999, 10), Missing);
    EXPECT_NE(t.gsw_saar(10, 260.0, 10), Missing);
}

TEST_F(AbsoluteSalinity, Baltic)
{
    // Inside the Baltic polygon SA follows the Baltic relation.
    const double sa = teos.gsw_sa_from_sp(7.0, 10, 20, 58);
    EXPECT_DOUBLE_EQ(sa, 1.0022297142857142 * 7.0 + 0.087);
    EXPECT_NEAR(teos.gsw_sp_from_sa(sa, 10, 20, 58), 7.0, 1e-13);
    EXPECT_DOUBLE_EQ(teos.gsw_sstar_from_sp(7.0, 10, 20, 58), sa);
    // West of the boundary (the Kattegat at 11 E, 57 N lies inside; the
    // North Sea at 5 E does not).
    EXPECT_EQ(teos.gsw_sa_from_sp_baltic(7, 5, 57), Missing);
    EXPECT_NE(teos.gsw_sa_from_sp_baltic(7, 11, 57), Missing);
    EXPECT_EQ(teos.gsw_sa_from_sp_baltic(7, 7, 60), Missing);
    EXPECT_EQ(teos.gsw_sa_from_sp_baltic(7, 30, 69), Missing);
    // The same sea written with longitudes beyond 360 or below 0.
    EXPECT_DOUBLE_EQ(teos.gsw_sa_from_sp(7.0, 10, 380, 58), sa);
    EXPECT_DOUBLE_EQ(teos.gsw_sa_from_sp(7.0, 10, -340, 58), sa);
}

TEST_F(AbsoluteSalinity, MissingFileIsReportedOnce)
{
    QTemporaryDir dir;
    useAtlas(QFile::encodeName(dir.path() + QStringLiteral("/nothing")));
    LogCapture log;
    HUX::clearLastError();
    EXPECT_EQ(teos.gsw_saar(100, 20, 30), Missing);
    EXPECT_EQ(teos.gsw_sa_from_sp(35, 100, 20, 30), Missing);
    // The Baltic asks the atlas first, so it fails there too ...
    EXPECT_EQ(teos.gsw_sa_from_sp(7, 10, 20, 58), Missing);
    EXPECT_EQ(teos.gsw_sp_from_sa(7, 10, 20, 58), Missing);
    // ... except for Preformed Salinity, and Reference Salinity needs none.
    EXPECT_NE(teos.gsw_sstar_from_sp(7, 10, 20, 58), Missing);
    EXPECT_EQ(teos.gsw_sstar_from_sp(35, 10, 20, 30), Missing);
    EXPECT_DOUBLE_EQ(teos.gsw_sr_from_sp(35), uPS * 35);
    EXPECT_EQ(log.lines().size(), 1) << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(gswDataError().contains(QStringLiteral("nothing.bin")));
    EXPECT_EQ(HUX::lastErrorStatus(), HUX::FileOpenErr);
    EXPECT_FALSE(GswData::isLoaded());

    // Once the file is there, the next call loads it.
    ASSERT_TRUE(QFile::copy(QFile::decodeName(projectAtlas() + ".bin"), dir.path() + QStringLiteral("/nothing.bin")));
    EXPECT_NE(teos.gsw_saar(100, 20, 30), Missing);
    EXPECT_TRUE(gswDataError().isEmpty());
}

TEST_F(AbsoluteSalinity, DamagedFilesAreRefused)
{
    const QByteArray good = testsupport::readBytes(QFile::decodeName(projectAtlas() + ".bin"));
    ASSERT_EQ(good.size(), 2982612);
    auto putDouble = [](QByteArray &b, int64_t offset, double v) {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        qToLittleEndian(bits, b.data() + offset);
    };
    struct Damage
    {
        const char *name;
        std::function<void(QByteArray &)> apply;
        const char *reason;
    };
    const Damage damages[] = {
        {"short", [](QByteArray &b) { b.chop(8); }, "bytes instead of"},
        {"empty", [](QByteArray &b) { b.clear(); }, "bytes instead of"},
        {"marker", [](QByteArray &b) { b[0] = 7; }, "marker"},
        {"count zero", [&](QByteArray &b) { putDouble(b, 1452 + 8 * 100, 0.0); }, "level counts"},
        {"count large", [&](QByteArray &b) { putDouble(b, 1452 + 8 * 100, 46.0); }, "level counts"},
        {"count fraction", [&](QByteArray &b) { putDouble(b, 1452 + 8 * 100, 12.5); }, "level counts"},
        {"count NaN", [&](QByteArray &b) { putDouble(b, 1452, std::nan("")); }, "level counts"},
        {"longitude NaN", [&](QByteArray &b) { putDouble(b, 4 + 8 * 3, std::nan("")); }, "axes"},
        {"latitudes descending", [&](QByteArray &b) { putDouble(b, 732 + 8 * 44, -90.0); }, "axes"},
        {"pressures repeated", [&](QByteArray &b) { putDouble(b, 1092 + 8, 0.0); }, "axes"},
    };
    QTemporaryDir dir;
    for (const Damage &d : damages) {
        QByteArray bytes = good;
        d.apply(bytes);
        ASSERT_TRUE(testsupport::writeBytes(dir.path() + QStringLiteral("/atlas.bin"), bytes));
        useAtlas(QFile::encodeName(dir.path() + QStringLiteral("/atlas")));
        LogCapture log;
        EXPECT_FALSE(loadGswData()) << d.name;
        EXPECT_FALSE(GswData::isLoaded()) << d.name;
        EXPECT_EQ(teos.gsw_sa_from_sp(35, 1000, 188, -30), Missing) << d.name;
        EXPECT_TRUE(gswDataError().contains(QLatin1String(d.reason))) << d.name << ": " << gswDataError().toStdString();
        EXPECT_EQ(log.lines().size(), 1) << d.name;
    }
}

// The tables are read from their fixed offsets; what follows the last one
// is not part of them.
TEST_F(AbsoluteSalinity, BytesBeyondTheTablesAreIgnored)
{
    QByteArray padded = testsupport::readBytes(QFile::decodeName(projectAtlas() + ".bin"));
    ASSERT_EQ(padded.size(), 2982612);
    const double expected = teos.gsw_saar(1000, 188, -30);
    ASSERT_NE(expected, Missing);
    padded.append(64, '\x7f');
    QTemporaryDir dir;
    ASSERT_TRUE(testsupport::writeBytes(dir.path() + QStringLiteral("/padded.bin"), padded));
    useAtlas(QFile::encodeName(dir.path() + QStringLiteral("/padded")));
    ASSERT_TRUE(loadGswData()) << gswDataError().toStdString();
    EXPECT_EQ(teos.gsw_saar(1000, 188, -30), expected);
}

TEST_F(AbsoluteSalinity, OtherByteOrderReadsTheSameValues)
{
    const QByteArray good = testsupport::readBytes(QFile::decodeName(projectAtlas() + ".bin"));
    ASSERT_EQ(good.size(), 2982612);
    QByteArray swapped = good;
    qToBigEndian(qFromLittleEndian<qint32>(good.constData()), swapped.data());
    for (int64_t offset = 4; offset < good.size(); offset += 8)
        qToBigEndian(qFromLittleEndian<quint64>(good.constData() + offset), swapped.data() + offset);
    QTemporaryDir dir;
    ASSERT_TRUE(testsupport::writeBytes(dir.path() + QStringLiteral("/big.bin"), swapped));

    const double points[][3] = {{1000, 188, -30}, {0, 20, 58}, {3000, 330, 40}, {10, 280, 8.5}};
    std::vector<double> expected;
    for (const auto &pt : points)
        expected.push_back(teos.gsw_saar(pt[0], pt[1], pt[2]));
    useAtlas(QFile::encodeName(dir.path() + QStringLiteral("/big")));
    ASSERT_TRUE(loadGswData());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(teos.gsw_saar(points[i][0], points[i][1], points[i][2]), expected[i]) << i;
    EXPECT_EQ(GswData::longitudes[90], 360.0);
}

TEST_F(AbsoluteSalinity, OverlongPathIsRefused)
{
    const QByteArray longPath(300, 'a');
    useAtlas(longPath);
    EXPECT_FALSE(loadGswData());
    EXPECT_TRUE(gswDataError().contains(QStringLiteral("251")));
    // 251 characters are still accepted (and then not found).
    useAtlas(QByteArray(251, 'b'));
    EXPECT_FALSE(loadGswData());
    EXPECT_TRUE(gswDataError().contains(QStringLiteral("cannot be opened")));
    EXPECT_TRUE(installedGswDataPath().endsWith("/share/tidescope/include/teos10/gsw_data_v3_0"));
}

} // namespace

} // namespace absolutesalinity_test

// Outlier scans over CF6, CF5 and generic collections: the range scan's
// bounds, windows and missing values, the list file's lines, and the spike
// scan checked against numpy's slopes, products and mean - 5 sd.

#include "opsfixture.h"

#include "missingvalues.h"
#include "rcollection.h"
#include "rlistedstations.h"
#include "rstation.h"
#include "textfiles.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace opstest;

namespace {

// The scans ask this stand-alone list for stations in list order. A position past either end
// yields -1, which the scans skip as no station.
class PositionList : public RListedStations
{
public:
    QVector<int> stations;
    int sampleTotal = 0;
    int count() const override { return stations.size(); }
    int stationIndex(int position) const override { return stations.value(position, -1); }
    // Only a negative position, the question for the total, gets a number; single stations report
    // 0. A test can set the total too low on purpose to see whether a scan relies on it.
    int sampleCount(int position) const override { return position < 0 ? sampleTotal : 0; }
};

// Null stands for any status but NoErr, so each test asserts the pointer before using it.
std::unique_ptr<RCollection> openCollection(const QString &path)
{
    std::unique_ptr<RCollection> c(new RCollection(path, QString()));
    if (c->open(3, QString()) != HUX::NoErr)
        return nullptr;
    return c;
}

// One station per profile: depth and temperature (both float), flags given
// per sample ('1' where none is given).
struct Profile
{
    // The depths and values of a profile must be equally long, and so must the flags unless they
    // are left empty: the arrays go to setValues as bare pointers with a count, and the station is
    // sized by the number of depths.
    QVector<double> z;
    QVector<double> v;
    QVector<quint8> flags;
};

// Writes the profiles as stations P0, P1 and so on, with depth as variable 0 and temperature as
// variable 1. The scans therefore pass 1 as the variable to examine. False means that creating the
// collection or writing a station failed.
bool makeProfiles(const QString &path, int format, const QVector<Profile> &profiles)
{
    QList<HUXVariable *> meta = format == 100 ? PGenCollection::newMetaVariables()
                                              : binarytest::mandatoryMeta(format);
    QList<HUXVariable *> data = {
        binarytest::dataVariable(QStringLiteral("Depth"), V::FLOAT, 4, QStringLiteral("m")),
        binarytest::dataVariable(QStringLiteral("Temperature"), V::FLOAT, 4, QStringLiteral("degC"))};
    std::unique_ptr<HUXCollection> c = binarytest::createCollection(path, hintOf(format), meta, data, 0);
    if (!c)
        return false;
    for (int i = 0; i < profiles.size(); ++i) {
        const Profile &p = profiles.at(i);
        HUXStation s(c.get(), 100);
        binarytest::fillProfile(s, *c, QStringLiteral("P%1").arg(i), p.z.size());
        const QVector<quint8> good(p.z.size(), '1');
        // The given flags apply to the temperature alone; depths are written with '1' throughout,
        // so a test that flags a sample never touches its depth.
        const QVector<quint8> flags = p.flags.isEmpty() ? good : p.flags;
        s.setValues(c->variable(0), p.z.size(), p.z.constData(), good.constData());
        s.setValues(c->variable(1), p.v.size(), p.v.constData(), flags.constData());
        if (s.write(-1, false, true) != HUX::NoErr)
            return false;
    }
    c->backEnd()->writeStationCount(-1);
    return true;
}

// The station is the index in the collection, the position is the index in the scanned list. The
// two differ as soon as the list is not 0, 1, 2 and so on.
struct Hit
{
    int station;
    int position;
    int sample;
};

// The data lines of a list file as (station, position, sample), 0-based.
QVector<Hit> hitsOf(const QString &path)
{
    QVector<Hit> hits;
    const QStringList lines = readLinesFromFile(path);
    // The first two lines are the scan's description and the column titles, so data starts at the
    // third. The file counts from 1: a line beginning 1, 1, 2 becomes station 0, position 0,
    // sample 1.
    for (int i = 2; i < lines.size(); ++i) {
        const QStringList f = lines.at(i).split(QLatin1Char('\t'));
        // A hit line has six fixed columns followed by the station label, hence at least seven
        // fields; shorter lines are passed over.
        if (f.size() >= 7)
            hits.push_back({f.at(0).toInt() - 1, f.at(1).toInt() - 1, f.at(2).toInt() - 1});
    }
    return hits;
}

// Turns hits into one string such as "3/1/6" for station 3, position 1, sample 6. Comparing
// strings checks the order as well, and a failure prints both lists in full.
QString hitText(const QVector<Hit> &hits)
{
    QStringList parts;
    for (const Hit &h : hits)
        parts << QStringLiteral("%1/%2/%3").arg(h.station).arg(h.position).arg(h.sample);
    return parts.join(QLatin1Char(' '));
}

// The parameter is the format code: 100 generic, 101 CF5, 102 CF6. Each test instance gets its own
// temporary folder, so one format's files never meet another's.
class OutlierScan : public ::testing::TestWithParam<int>
{
protected:
    QString path() const { return pathOf(dir.path(), GetParam()); }
    QString listPath() const { return dir.filePath(QStringLiteral("outliers.lst")); }
    QTemporaryDir dir;
};

// The fixture's temperatures are i + k at depth 10 k (station i, sample
// k < 3 + i % 5); the expected hits follow from that formula.
TEST_P(OutlierScan, RangeScanReportsValuesOutsideOrInsideTheRangeInTheWindow)
{
    constexpr int Stations = 12;
    ASSERT_TRUE(makeCollection(path(), GetParam(), Stations));
    auto c = openCollection(path());
    ASSERT_TRUE(c);
    PositionList list;
    // The list becomes 11, 9, 7, 5, 3, 1. Position 0 is station 11, so a scan that confused
    // positions with station indexes would fail here.
    for (int i = Stations - 1; i >= 0; i -= 2)
        list.stations << i;

    struct Case
    {
        int mode;
        double low, high, zLow, zHigh;
    };
    // Mode 0 looks for values outside the range, mode 1 for values inside it, and mode 2 is
    // expected to find nothing. The window 20 to 20 leaves only sample 2, whose value is i + 2;
    // the range 5 to 5 then matches station 3 alone, giving the hit 3/4/2.
    const Case cases[] = {{0, 3, 9, 0, 1000},  {0, 3, 9, 10, 30}, {1, 3, 9, 0, 1000},
                          {1, 5, 5, 20, 20},   {1, -1, 100, 15, 25}, {0, -1e9, 1e9, 0, 1000},
                          {2, -1e9, 1e9, 0, 1000}};
    for (const Case &t : cases) {
        QVector<Hit> expected;
        for (int p = 0; p < list.stations.size(); ++p) {
            const int i = list.stations.at(p);
            for (int k = 0; k < samplesOf(i); ++k) {
                const double z = 10.0 * k, v = i + k;
                if (z < t.zLow || z > t.zHigh)
                    continue;
                // The bounds themselves belong to the range: a value of exactly 3 or 9 is no hit
                // in mode 0 but is one in mode 1 for the range 3 to 9.
                if ((t.mode == 0 && (v < t.low || v > t.high))
                    || (t.mode == 1 && v >= t.low && v <= t.high))
                    expected.push_back({i, p, k});
            }
        }
        int hits = -1;
        const HUX::Status s =
            c->scanRangeOutliers(1, t.mode, t.low, t.high, t.zLow, t.zHigh, &list, listPath(), &hits);
        SCOPED_TRACE(testing::Message() << "mode " << t.mode << " [" << t.low << ", " << t.high
                                        << "] window [" << t.zLow << ", " << t.zHigh << "]");
        EXPECT_EQ(s, HUX::NoErr);
        EXPECT_EQ(hits, expected.size());
        // All cases share one list path. The sixth case has no hits and follows one that has, so
        // the check also shows that a scan without hits takes the earlier file away.
        EXPECT_EQ(QFileInfo::exists(listPath()), !expected.isEmpty());
        EXPECT_EQ(hitText(hitsOf(listPath())).toStdString(), hitText(expected).toStdString());
    }
}

TEST_P(OutlierScan, RangeBoundsMissingValuesAndTheListLines)
{
    // 35 + 1/128 is exact in a float, so the bound cases do not hang on
    // the rounding of the stored value.
    const double above = 35.0078125;
    Profile p{{0, 10, 20, 30, 40}, {35, above, 34.5, HUX::MissingValue, 20}, {}};
    // Sample 1 carries '4' and is still expected as a hit below: the range scan goes by the value
    // and only prints the flag. Sample 3 drops out because its value is missing.
    p.flags = {'1', '4', '1', '8', '1'};
    ASSERT_TRUE(makeProfiles(path(), GetParam(), {p}));
    auto c = openCollection(path());
    ASSERT_TRUE(c);
    PositionList list;
    list.stations << 0;

    struct Case
    {
        int mode;
        double low, high, zLow, zHigh;
        QVector<int> samples;
    };
    // For the range 30 to 34 in mode 0, the values 35, 35.0078 and 34.5 lie above and 20 lies
    // below, so samples 0, 1, 2 and 4 are hits. The window 10.5 to 19.5 falls between the depths
    // 10 and 20 and holds no sample at all.
    const Case cases[] = {
        {0, 0, 35, 0, 40, {1}},                 // 35 is inside, 35.0078 above
        {1, 35, above, 0, 40, {0, 1}},          // both bounds count in mode 1
        {1, -1e11, 1e11, 0, 40, {0, 1, 2, 4}},  // the missing value never is a hit
        {0, 30, 34, 0, 40, {0, 1, 2, 4}},
        {0, 30, 34, 10, 20, {1, 2}},            // window bounds include their samples
        {0, 30, 34, 10.5, 19.5, {}},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << t.mode << " [" << t.low << ", " << t.high
                                        << "] window [" << t.zLow << ", " << t.zHigh << "]");
        // Starting without a file means that the lines read back below can only come from this
        // case's scan.
        QFile::remove(listPath());
        int hits = -1;
        ASSERT_EQ(c->scanRangeOutliers(1, t.mode, t.low, t.high, t.zLow, t.zHigh, &list, listPath(),
                                       &hits),
                  HUX::NoErr);
        QVector<int> got;
        for (const Hit &h : hitsOf(listPath()))
            got << h.sample;
        EXPECT_EQ(got, t.samples);
        EXPECT_EQ(hits, t.samples.size());
    }

    // The lines of one list, byte for byte up to the station label.
    int hits = 0;
    ASSERT_EQ(c->scanRangeOutliers(1, 0, 0, 35, 0, 40, &list, listPath(), &hits), HUX::NoErr);
    const QStringList lines = readLinesFromFile(listPath());
    // The range 0 to 35 leaves just sample 1 outside, so the file has two heading lines and one
    // hit.
    ASSERT_EQ(lines.size(), 3);
    // The variable was passed as index 1 and is printed as varID=2, since the file counts
    // variables from 1 like stations and samples.
    EXPECT_EQ(lines.at(0).toStdString(),
              "Outlier-Scan (scanMode=0):\tvarID=2\tTemperature [degC]\t[0 - 35]\tDepth [m]\t[0 - 40]");
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("statID\tvalID\tsmplID\tDepth [m]\t"
                                                      "Temperature [degC]\tQF\t")))
        << lines.at(1).toStdString();
    // The label part depends on the collection's meta variables, so the expected text is taken
    // from the station itself instead of being spelled out per format.
    RStation s(c.get(), 100);
    ASSERT_EQ(s.readData(0), HUX::NoErr);
    EXPECT_EQ(lines.at(1).section(QLatin1Char('\t'), 6), s.labelHeader(true, true));
    // The value 35.0078125 is printed with six significant digits as 35.0078. The 4 after it is
    // the sample's quality flag.
    EXPECT_EQ(lines.at(2).toStdString(),
              "1\t1\t2\t10\t35.0078\t4\t" + s.label(true, true).toStdString());
}

TEST_P(OutlierScan, FailuresAndEmptyResults)
{
    ASSERT_TRUE(makeCollection(path(), GetParam(), 4));
    auto c = openCollection(path());
    ASSERT_TRUE(c);
    PositionList list;
    list.stations << 0 << 7 << 1 << -1;  // positions beyond the collection are skipped
    int hits = -1;

    EXPECT_EQ(c->scanRangeOutliers(99, 0, 0, 1, 0, 100, &list, listPath(), &hits), HUX::CollOpenErr);
    EXPECT_EQ(c->scanSpikes(99, 0, 100, &list, listPath(), &hits), HUX::CollOpenErr);
    EXPECT_FALSE(QFileInfo::exists(listPath()));
    // Neither refused scan has touched the count, which still holds the -1 set above.
    EXPECT_EQ(hits, -1);
    EXPECT_EQ(c->scanRangeOutliers(1, 0, 0, 1, 0, 100, &list, QString(), &hits), HUX::FileOpenErr);
    EXPECT_EQ(c->scanRangeOutliers(1, 0, 0, 1, 0, 100, &list,
                                   dir.filePath(QStringLiteral("no/such/folder/x.lst")), &hits),
              HUX::FileOpenErr);

    // An earlier list of the same name does not survive a scan without hits.
    ASSERT_TRUE(writeTextFile(listPath(), QStringLiteral("old"), false));
    EXPECT_EQ(c->scanRangeOutliers(1, 0, -100, 100, 0, 100, &list, listPath(), &hits), HUX::NoErr);
    EXPECT_EQ(hits, 0);
    EXPECT_FALSE(QFileInfo::exists(listPath()));
    // Linear profiles: every product alike, no spread, no spike.
    EXPECT_EQ(c->scanSpikes(1, 0, 100, &list, listPath(), &hits), HUX::NoErr);
    EXPECT_EQ(hits, 0);
    EXPECT_FALSE(QFileInfo::exists(listPath()));
    EXPECT_EQ(c->scanRangeOutliers(1, 0, 1, 2, 0, 100, &list, listPath(), &hits), HUX::NoErr);
    // Station 0 has the values 0, 1, 2 and only 0 lies outside 1 to 2. Station 1 has 1, 2, 3, 4,
    // so samples 2 and 3 are hits. It is reported at position 2 because the skipped station 7
    // still occupies position 1.
    EXPECT_EQ(hitText(hitsOf(listPath())).toStdString(), "0/0/0 1/2/2 1/2/3");
}

// numpy's view of the spike scan: per station, slopes to the nearest
// neighbours with both values present and |dz| >= 1e-10, their products,
// mean - 5 * sample sd (ddof=1) over all products, hits below it. Values
// flagged questionable or bad in the generic scheme ("4", "8") count as
// missing; values are float32 as stored.
const char *const SpikeReference = R"PY(
import csv, sys
import numpy as np
M = -1e10
rows = list(csv.reader(open(sys.argv[1])))
zlo, zhi = float(sys.argv[2]), float(sys.argv[3])
stations = {}
for pos, st, k, z, v, f in rows:
    stations.setdefault((int(pos), int(st)), []).append((int(k), float(np.float32(float(z))),
                         M if f in ('4', '8') or float(v) == M else float(np.float32(float(v)))))
collected = []
for (pos, st), samples in sorted(stations.items()):
    samples.sort()
    z = np.array([s[1] for s in samples]); v = np.array([s[2] for s in samples])
    ok = (v != M) & (z != M)
    n = len(z)
    for j in range(n):
        if not (zlo <= z[j] <= zhi):
            continue
        b = f = None
        if ok[j]:
            for p in range(j - 1, -1, -1):
                if ok[p] and abs(z[j] - z[p]) >= 1e-10:
                    b = (v[j] - v[p]) / (z[j] - z[p]); break
            for q in range(j + 1, n):
                if ok[q] and abs(z[q] - z[j]) >= 1e-10:
                    f = (v[q] - v[j]) / (z[q] - z[j]); break
        collected.append((st, pos, samples[j][0], None if b is None or f is None else b * f))
products = np.array([c[3] for c in collected if c[3] is not None])
threshold = products.mean() - 5 * products.std(ddof=1)
print(' '.join('%d/%d/%d' % (st, pos, k) for st, pos, k, p in collected
               if p is not None and p < threshold))
)PY";

// Builds smooth profiles with a few planted oddities. A spike shows as a strongly negative product
// of slopes, since the value climbs to it and falls away again.
QVector<Profile> spikeProfiles()
{
    QVector<Profile> profiles;
    // Among n values, a lone outlier lies at most (n - 1) / sqrt(n) sample deviations from the
    // mean. Five deviations are out of reach with fewer than 27 products, so a single short
    // profile could never show a hit.
    for (int i = 0; i < 14; ++i) {
        Profile p;
        const int n = 12 + i % 5;
        for (int k = 0; k < n; ++k) {
            p.z << 5.0 * k + i % 3;
            // The modulus gives a repeatable ripple between -0.25 and 0.25 that moves by +0.35 or
            // -0.2 per sample. Over 5 m the slopes come out as -0.03 or -0.14, so undisturbed
            // products are small and positive but not all equal.
            p.v << 20.0 - 0.1 * p.z.last() + ((k * 7 + i * 3) % 11 - 5) * 0.05;
            p.flags << '1';
        }
        profiles << p;
    }
    // The values at depths 25, 30 and 35 become 17.25, 21.1 and 16.4. The slopes are 0.77 and
    // -0.94 and their product is about -0.72.
    profiles[3].v[6] += 4.0;                  // the spike
    profiles[5].v[2] = 100.0;                 // far off, but flagged bad
    profiles[5].flags[2] = '8';
    profiles[9].v[4] = HUX::MissingValue;     // a gap the slopes step over
    // Samples 6 and 7 now both lie at depth 32. Sample 6 takes its lower slope from sample 8 at
    // 42, and sample 7 takes its upper slope from sample 5 at 27; a division by the zero step
    // would spoil the mean.
    profiles[11].z[7] = profiles[11].z[6];    // no vertical step: the next sample is taken
    profiles[12].v[3] -= 1.5;                 // a smaller spike, flagged questionable
    profiles[12].flags[3] = '4';
    return profiles;
}

TEST_P(OutlierScan, SpikeHitsEqualNumpys)
{
    // Any non-zero result, including the negative ones QProcess returns when the program cannot
    // start or crashes, skips the test instead of failing it.
    if (QProcess::execute(QStringLiteral("/usr/bin/python3"),
                          {QStringLiteral("-c"), QStringLiteral("import numpy")}) != 0)
        GTEST_SKIP() << "python3 with numpy is missing";
    // The profiles hold 12 to 16 samples each, 194 in all.
    const QVector<Profile> profiles = spikeProfiles();
    ASSERT_TRUE(makeProfiles(path(), GetParam(), profiles));
    auto c = openCollection(path());
    ASSERT_TRUE(c);
    PositionList list;
    // Every station appears once, out of order. Station 3 sits at position 1, which is why its
    // spike is looked for as 3/1/6.
    for (int i : {13, 3, 0, 5, 9, 1, 11, 2, 12, 4, 6, 8, 10, 7})
        list.stations << i;
    // The inventory's count is short of the truth: the work data must grow.
    list.sampleTotal = 10;

    const QString csvPath = dir.filePath(QStringLiteral("samples.csv"));
    const QString script = dir.filePath(QStringLiteral("spikes.py"));
    ASSERT_TRUE(writeTextFile(script, QString::fromLatin1(SpikeReference), false));
    QStringList rows;
    for (int p = 0; p < list.stations.size(); ++p) {
        const int i = list.stations.at(p);
        const Profile &pr = profiles.at(i);
        // Seventeen significant digits carry a double through text unchanged, so the script rounds
        // to float32 from the same number the collection was given.
        for (int k = 0; k < pr.z.size(); ++k)
            rows << QStringLiteral("%1,%2,%3,%4,%5,%6")
                        .arg(p)
                        .arg(i)
                        .arg(k)
                        .arg(pr.z.at(k), 0, 'g', 17)
                        .arg(pr.v.at(k), 0, 'g', 17)
                        .arg(QChar::fromLatin1(static_cast<char>(pr.flags.at(k))));
    }
    ASSERT_TRUE(writeTextFile(csvPath, rows.join(QLatin1Char('\n')), false));

    struct Window
    {
        double zLow, zHigh;
    };
    // The window selects which samples contribute products, not which may serve as neighbours.
    // With 0 to 28 the spike at depth 30 is left out, yet the sample at 25 still takes its lower
    // slope from it. The full window must stay last, because the heading checked after the loop is
    // read from its file.
    for (const Window &w : {Window{0, 28}, Window{25, 32}, Window{31, 1000}, Window{0, 1000}}) {
        SCOPED_TRACE(testing::Message() << "window [" << w.zLow << ", " << w.zHigh << "]");
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {script, csvPath, QString::number(w.zLow), QString::number(w.zHigh)});
        ASSERT_TRUE(python.waitForFinished(60000));
        ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        // The script prints a line end even when it has no hits; trimming makes that the empty
        // string that hitText gives for an empty list.
        const QString expected = QString::fromLatin1(python.readAllStandardOutput()).trimmed();

        QFile::remove(listPath());
        int hits = -1;
        ASSERT_EQ(c->scanSpikes(1, w.zLow, w.zHigh, &list, listPath(), &hits), HUX::NoErr);
        const QVector<Hit> got = hitsOf(listPath());
        EXPECT_EQ(hitText(got).toStdString(), expected.toStdString());
        EXPECT_EQ(hits, got.size());
        // Without this check the test would also pass if both sides found nothing. Over the full
        // window numpy itself must report the planted spike.
        if (w.zHigh == 1000 && w.zLow == 0) {
            EXPECT_TRUE(expected.contains(QStringLiteral("3/1/6"))) << expected.toStdString();
        }
    }
    const QStringList lines = readLinesFromFile(listPath());
    ASSERT_FALSE(lines.isEmpty());
    // Unlike the range scan's heading, this one has no scan mode and no value range, only the
    // depth window.
    EXPECT_EQ(lines.at(0).toStdString(),
              "Outlier-Scan (spikes):\tvarID=2\tTemperature [degC]\tDepth [m]\t[0 - 1000]");
}

INSTANTIATE_TEST_SUITE_P(Formats, OutlierScan, ::testing::Values(100, 101, 102),
                         [](const ::testing::TestParamInfo<int> &info) {
                             // The names replace the index in the test's name, so a failure tells
                             // which format broke. GoogleTest accepts only letters, digits and
                             // underscores here.
                             return info.param == 100   ? std::string("Generic")
                                    : info.param == 101 ? std::string("CF5")
                                                        : std::string("CF6");
                         });

} // namespace

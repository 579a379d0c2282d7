// The stations of CNV files: the split of a cast at its deepest sample, the
// casts of "* cast" lines with their labels, positions and times, and the
// primary series found by the column's number, through quiet import runs.

#include "cnvfixture.h"

#include <algorithm>

namespace castsplit_test {

using namespace importrun;

namespace {

// Writes a built file under a fixed name and imports it with the wanted split setting, so that a
// test states its pressures and header entries and then reads the stored stations. Splitting is on
// unless the caller says otherwise.
class CastSplit : public cnv::SeabirdRunTest
{
protected:
    RunResult run(const cnv::File &file, bool split = true)
    {
        setReaderSettings(split, false, 1.0);
        return importCnv({write(QStringLiteral("cast.cnv"), file.utf8())});
    }

    // One scan per pressure under a full header: 54 30.00 N is 54.5 degrees and 010 15.00 E is
    // 10.25, the values the split test expects back for every station.
    static cnv::File ctdFile(const std::vector<double> &pressures)
    {
        cnv::File f;
        f.headerLines << QStringLiteral("* NMEA Latitude = 54 30.00 N") << QStringLiteral("* NMEA Longitude = 010 15.00 E")
                      << QStringLiteral("* NMEA UTC (Time) = Jun 07 2021  10:20:30") << QStringLiteral("** Station: K7")
                      << QStringLiteral("** Cruise: AL551");
        f.columns = cnv::ctdColumns();
        f.dataLines = cnv::ctdLines(pressures);
        return f;
    }
};

struct SplitCase
{
    const char *name;
    // Zero-based index of the deepest sample, so 110 means the 111th sample and a down-cast of
    // 111.
    int maxAt;  // of 200 samples
    bool split;
    int stations;
};

class CastSplitCases : public CastSplit, public ::testing::WithParamInterface<SplitCase>
{
};

TEST_P(CastSplitCases, ACastIsSplitOnlyWhenItsDeepestSampleLiesWellInside)
{
    const SplitCase &c = GetParam();
    const int n = 200;
    const std::vector<double> p = cnv::downUp(n, c.maxAt, 500.0);
    const RunResult r = run(ctdFile(p), c.split);
    ASSERT_TRUE(r.stored.ok) << logText(r);
    ASSERT_EQ(r.stored.stations.size(), c.stations) << logText(r);
    for (const StoredStation &s : r.stored.stations) {
        EXPECT_EQ(s.label, QStringLiteral("K7"));
        EXPECT_EQ(s.cruise, QStringLiteral("AL551"));
        EXPECT_DOUBLE_EQ(s.year, 2021);
        EXPECT_DOUBLE_EQ(s.hour, 10);
        EXPECT_NEAR(s.lat, 54.5, 1e-5);
        EXPECT_NEAR(s.lon, 10.25, 1e-5);
    }
    const QString pressure = QStringLiteral("Pressure, Digiquartz");
    // A cast left whole is of type undefined and holds all 200 samples. The return is needed
    // because the code below reads a second station.
    if (c.stations == 1) {
        const StoredStation &s = r.stored.stations.first();
        EXPECT_EQ(s.meta.value(QStringLiteral("Cast Type")), QStringLiteral("undefined"));
        EXPECT_EQ(s.samples, n);
        return;
    }
    const StoredStation &down = r.stored.stations[0];
    const StoredStation &up = r.stored.stations[1];
    EXPECT_EQ(down.meta.value(QStringLiteral("Cast Type")), QStringLiteral("down-cast"));
    EXPECT_EQ(up.meta.value(QStringLiteral("Cast Type")), QStringLiteral("up-cast"));
    // The deepest sample ends the down-cast; the up-cast starts after it,
    // so that every scan is in one station only.
    ASSERT_EQ(down.samples, c.maxAt + 1);
    // With the turn at index 110 the down-cast has 111 samples and the up-cast 200 - 110 - 1 = 89;
    // with 22 they are 23 and 177.
    ASSERT_EQ(up.samples, n - c.maxAt - 1);
    EXPECT_EQ(down.samples + up.samples, n);
    // The storage keeps a station's samples in the order of the primary
    // variable, so the up-cast comes back upside down: compare ranges.
    auto range = [](const QVector<double> &v) { return std::make_pair(*std::min_element(v.begin(), v.end()),
                                                                       *std::max_element(v.begin(), v.end())); };
    const auto dp = range(down.columns.value(pressure).values);
    const auto upp = range(up.columns.value(pressure).values);
    EXPECT_FLOAT_EQ(dp.first, p.front());
    EXPECT_FLOAT_EQ(dp.second, 500.0);
    EXPECT_FLOAT_EQ(upp.first, p.back());
    EXPECT_NEAR(upp.second, p[size_t(c.maxAt) + 1], 1e-3); // written with 3 decimals
    EXPECT_LT(upp.second, 500.0);
    // Scan numbers start at 1 while maxAt starts at 0: for 110 the down-cast holds scans 1 to 111
    // and the up-cast 112 to 200. They show which scans went where, which sample counts alone
    // would not.
    const auto downScans = range(down.columns.value(QStringLiteral("Scan Count")).values);
    const auto upScans = range(up.columns.value(QStringLiteral("Scan Count")).values);
    EXPECT_EQ(downScans.first, 1);
    EXPECT_EQ(downScans.second, c.maxAt + 1);
    EXPECT_EQ(upScans.first, c.maxAt + 2);
    EXPECT_EQ(upScans.second, n);
}

// Of 200 samples, index 22 (11 %) is split but 10 (5 %) and 190 (95 %) are not, so a turn near
// either end counts as no turn. The cases bracket the limits without fixing them. The last case
// repeats the first with the setting off.
const SplitCase splitCases[] = {
    {"at55percent", 110, true, 2},
    {"at11percent", 22, true, 2},
    {"at95percent", 190, true, 1},
    {"at5percent", 10, true, 1},
    {"at55percentSplitOff", 110, false, 1},
};

INSTANTIATE_TEST_SUITE_P(Turning, CastSplitCases, ::testing::ValuesIn(splitCases),
                         [](const ::testing::TestParamInfo<SplitCase> &info) { return std::string(info.param.name); });

// No sample follows the sixth, so an up-cast would be empty; splitting is on by run's default.
TEST_F(CastSplit, AShortCastThatEndsAtItsDeepestSampleStaysWhole)
{
    // Six bins of a bin-averaged file: the deepest is the last sample.
    const RunResult r = run(ctdFile({1, 2, 3, 4, 5, 6}));
    ASSERT_TRUE(r.stored.ok) << logText(r);
    ASSERT_EQ(r.stored.stations.size(), 1);
    EXPECT_EQ(r.stored.stations[0].samples, 6);
    EXPECT_EQ(r.stored.stations[0].meta.value(QStringLiteral("Cast Type")), QStringLiteral("undefined"));
}

TEST_F(CastSplit, ThePrimarySeriesIsTheColumnOfItsNumberNotItsPlaceInTheHeader)
{
    // The scan count rises to the end; the pressure turns at 40 %. The
    // pressure entry comes first in the header but is column 1.
    const std::vector<double> p = cnv::downUp(100, 40, 300.0);
    cnv::File f = ctdFile(p);
    const QString text = f.text();
    QStringList lines = text.split(QLatin1Char('\n'));
    // The entry is looked up by its full text, and the check that follows keeps an index of -1
    // from reaching the swap.
    const int scanEntry = lines.indexOf(QStringLiteral("# name 0 = scan: Scan Count"));
    ASSERT_GE(scanEntry, 0);
    // The two header lines change places but keep their numbers, and the data lines stay as they
    // are. A reader that counted entries would take the scan count for the pressure, find its
    // maximum in the last scan and leave the cast whole.
    lines.swapItemsAt(scanEntry, scanEntry + 1);
    setReaderSettings(true, false, 1.0);
    const RunResult r = importCnv({write(QStringLiteral("swapped.cnv"), lines.join(QLatin1Char('\n')).toUtf8())});
    ASSERT_TRUE(r.stored.ok) << logText(r);
    ASSERT_EQ(r.stored.stations.size(), 2) << logText(r);
    EXPECT_EQ(r.stored.stations[0].samples, 41);
    EXPECT_FLOAT_EQ(r.stored.stations[0].columns.value(QStringLiteral("Pressure, Digiquartz")).values.last(), 300.0);
}

// Three casts in one file: 60 samples, cast 2 turns in its middle.
cnv::File threeCasts(const QString &stationEntry, const QString &latitudes)
{
    // Casts 1 and 3 rise steadily, 1 to 20 and 2 to 59, and so have no turn. Cast 2 reaches 80,
    // the deepest of the file, which a split of the file as a whole would use as its one turning
    // point.
    std::vector<double> p;
    for (int i = 0; i < 20; ++i)
        p.push_back(1 + i);
    const std::vector<double> middle = cnv::downUp(20, 10, 80.0);
    p.insert(p.end(), middle.begin(), middle.end());
    for (int i = 0; i < 20; ++i)
        p.push_back(2 + 3 * i);
    cnv::File f;
    // The comma-separated longitudes belong to the casts in order. The sample ranges count from 1,
    // include both ends and run on through the file, so they must change together with the three
    // blocks of pressures above.
    f.headerLines << QStringLiteral("* NMEA Latitude = ") + latitudes
                  << QStringLiteral("* NMEA Longitude = 005 00.00 W, 005 30.00 W, 006 00.00 W")
                  << QStringLiteral("** Station: ") + stationEntry
                  << QStringLiteral("* cast   1 07 Jun 2021 10:00:00 samples 1 to 20, avg = 1, stop = mag switch")
                  << QStringLiteral("* cast   2 07 Jun 2021 14:30:15 samples 21 to 40, avg = 1, stop = mag switch")
                  << QStringLiteral("* cast   3 08 Jun 2021 01:02:03 samples 41 to 60, avg = 1, stop = mag switch");
    f.columns = cnv::ctdColumns();
    f.dataLines = cnv::ctdLines(p);
    return f;
}

TEST_F(CastSplit, EveryCastLineGivesItsStationsWithItsOwnLabelPositionAndTime)
{
    const RunResult r = run(threeCasts(QStringLiteral("A1"), QStringLiteral("40 00.00 N, 40 30.00 N, 41 00.00 N")));
    ASSERT_TRUE(r.stored.ok) << logText(r);
    ASSERT_EQ(r.stored.stations.size(), 4) << logText(r);
    // A single station name serves all casts, so the cast number is added to tell them apart; both
    // halves of cast 2 share one label and differ in the cast type.
    const QStringList labels = {QStringLiteral("A1 cast=1"), QStringLiteral("A1 cast=2"), QStringLiteral("A1 cast=2"),
                                QStringLiteral("A1 cast=3")};
    const QStringList types = {QStringLiteral("undefined"), QStringLiteral("down-cast"), QStringLiteral("up-cast"),
                               QStringLiteral("undefined")};
    const double lats[] = {40.0, 40.5, 40.5, 41.0};
    const double lons[] = {-5.0, -5.5, -5.5, -6.0};
    const int hours[] = {10, 14, 14, 1};
    const int days[] = {7, 7, 7, 8};
    // Cast 2 turns at its 11th scan (scan 31), the last of its down-cast.
    const int samples[] = {20, 11, 9, 20};
    // Cast 2 starts at scan 21 and its 11 down-cast scans end at 31, so the up-cast starts at 32
    // and its 9 scans end at 40.
    const double firstScan[] = {1, 21, 32, 41};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const StoredStation &s = r.stored.stations[i];
        EXPECT_EQ(s.label.toStdString(), labels[i].toStdString());
        EXPECT_EQ(s.meta.value(QStringLiteral("Cast Type")), types[i]);
        EXPECT_NEAR(s.lat, lats[i], 1e-5);
        // West longitudes come back in 0 to 360: -5.5 is expected as 354.5.
        EXPECT_NEAR(s.lon, lons[i] + 360.0, 1e-5);
        EXPECT_DOUBLE_EQ(s.day, days[i]);
        EXPECT_DOUBLE_EQ(s.hour, hours[i]);
        ASSERT_EQ(s.samples, samples[i]);
        const QVector<double> scans = s.columns.value(QStringLiteral("Scan Count")).values;
        // The smallest scan number is compared because an up-cast is kept in pressure order, where
        // its first scan stands last.
        EXPECT_EQ(*std::min_element(scans.begin(), scans.end()), firstScan[i]);
    }
}

TEST_F(CastSplit, CommaSeparatedStationEntriesNameTheCastsWithoutANumber)
{
    // Splitting is off here, so cast 2 gives one station and the three entries match the three
    // casts one to one.
    const RunResult r = run(threeCasts(QStringLiteral("A1, B2, C3"), QStringLiteral("40 00.00 N")), false);
    ASSERT_TRUE(r.stored.ok) << logText(r);
    ASSERT_EQ(r.stored.stations.size(), 3) << logText(r);
    EXPECT_EQ(r.stored.stations[0].label, QStringLiteral("A1"));
    EXPECT_EQ(r.stored.stations[1].label, QStringLiteral("B2"));
    EXPECT_EQ(r.stored.stations[2].label, QStringLiteral("C3"));
    // One latitude entry serves every cast.
    for (const StoredStation &s : r.stored.stations)
        EXPECT_NEAR(s.lat, 40.0, 1e-5);
}

TEST_F(CastSplit, ACastLineWithoutSampleNumbersCoversTheWholeFile)
{
    cnv::File f = ctdFile(cnv::downUp(50, 49, 100.0));
    f.headerLines << QStringLiteral("* cast   4 07 Jun 2021 09:08:07 samples ? to ?, avg = 1");
    const RunResult r = run(f);
    ASSERT_TRUE(r.stored.ok) << logText(r);
    ASSERT_EQ(r.stored.stations.size(), 1);
    EXPECT_EQ(r.stored.stations[0].samples, 50);
    // The cast line's start time replaces the navigation time.
    EXPECT_DOUBLE_EQ(r.stored.stations[0].hour, 9);
    EXPECT_DOUBLE_EQ(r.stored.stations[0].minute, 8);
}

TEST_F(CastSplit, TheCastLineOfABinAveragedFileCountsScansTheFileNoLongerHas)
{
    // The instrument's 2943 scans, averaged into 50 bins.
    cnv::File f = ctdFile(cnv::downUp(50, 49, 100.0));
    f.headerLines << QStringLiteral("* cast   1 28 Aug 2008 12:33:46 samples 1 to 2943, avg = 1, stop = mag switch");
    const RunResult r = run(f);
    ASSERT_TRUE(r.stored.ok) << logText(r);
    ASSERT_EQ(r.stored.stations.size(), 1);
    EXPECT_EQ(r.stored.stations[0].samples, 50);
    // A range of 1 to 2943 over 50 stored scans is normal for a single averaged cast and must
    // bring no message. The words searched for are those the reader logs for a range that does not
    // match the stored samples.
    EXPECT_EQ(logText(r).find("names samples"), std::string::npos) << logText(r);
}

} // namespace

} // namespace castsplit_test

// Good-coverage criteria over stations stored in a real collection and read
// back through a second station, and the criteria's settings round trip.

#include "binarycollections.h"
#include "huxsamplefilter.h"
#include "rgoodcovcriteria.h"
#include "rsettingsfile.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <vector>

namespace {

// Marks a missing depth or temperature in the profiles, and given as window start or end it means
// that side has no limit.
constexpr double M = -1e10;

using binarytest::V;

// A collection of the default format with Depth (primary), Temperature and
// a text variable, holding the profiles given to it.
class Coverage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("cov.hux"));
        QList<HUXVariable *> meta;
        HUXCollection::createMandatoryMetaVariables(meta);
        // The order fixes the indexes used by the tests: 0 is Depth, 1 Temperature and 2 the text
        // variable Bottle.
        collection = binarytest::createCollection(
            path, QString(), meta,
            {binarytest::dataVariable(QStringLiteral("Depth"), V::DOUBLE, 8),
             binarytest::dataVariable(QStringLiteral("Temperature"), V::DOUBLE, 8),
             binarytest::dataVariable(QStringLiteral("Bottle"), V::TEXT, 8)});
        ASSERT_TRUE(collection);
    }

    // Stores a profile and returns it read back from the file.
    std::unique_ptr<HUXStation> store(const std::vector<double> &depth,
                                      const std::vector<double> &temperature)
    {
        HUXStation s(collection.get(), 100);
        s.resetMetaData();
        binarytest::setMetaText(s, *collection, V::METACRUISE, QStringLiteral("CR1"));
        // The number follows the station count, so each stored profile gets a station name of its
        // own.
        binarytest::setMetaText(s, *collection, V::METASTATION,
                                QString::number(collection->stationCount() + 1));
        binarytest::setMeta(s, V::METALONGITUDE, 10.5);
        binarytest::setMeta(s, V::METALATITUDE, -20.25);
        binarytest::setMeta(s, V::METAYEAR, 2021);
        binarytest::setMeta(s, V::METAMONTH, 6);
        binarytest::setMeta(s, V::METADAY, 15);
        // The depth vector sets the sample count, so the temperature vector must hold at least as
        // many values.
        const int n = static_cast<int>(depth.size());
        std::vector<quint8> flags(depth.size(), '1');
        // EXPECT is used here because the ASSERT macros need a function returning void, and this
        // one returns the station.
        EXPECT_EQ(s.setValues(collection->variable(0), n, depth.data(), flags.data()), HUX::NoErr);
        EXPECT_EQ(s.setValues(collection->variable(1), n, temperature.data(), flags.data()),
                  HUX::NoErr);
        EXPECT_EQ(binarytest::append(s, *collection, false), HUX::NoErr);
        // A fresh station object is filled from the last index, so the criteria see what the
        // collection stored and not the values left in memory.
        std::unique_ptr<HUXStation> back(new HUXStation(collection.get(), 100));
        EXPECT_EQ(back->readData(collection->stationCount() - 1), HUX::NoErr);
        EXPECT_EQ(back->sampleCount(), n);
        return back;
    }

    // Declared before the collection and so destroyed after it: the collection goes away while its
    // folder still exists.
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<HUXCollection> collection;
};

// One stored profile with the window passed to the check and the expected verdict. Depth and
// temperature are parallel, one entry per sample.
struct ProfileCase {
    const char *name;
    std::vector<double> depth;
    std::vector<double> temperature;
    double start, end;
    bool good;
};

// Gives n evenly spaced values; range(10, 0.0, 50.0) runs from 0 to 450. Multiplying by the index
// avoids adding up rounding errors.
std::vector<double> range(int n, double from, double step)
{
    std::vector<double> v;
    for (int i = 0; i < n; ++i)
        v.push_back(from + i * step);
    return v;
}

} // namespace

// With the defaults: more than 4 values, more than 20 % of the samples, and
// every gap below min(175 + 0.5 x middle, 700).
TEST_F(Coverage, DefaultCriteriaOnStoredProfiles)
{
    std::vector<double> tenWithFive = range(10, 0.0, 50.0);
    std::vector<double> fiveOfTen(10, M);
    for (int i = 0; i < 10; i += 2)
        fiveOfTen[i] = 1.0; // depths 0, 100, ..., 400
    std::vector<double> fourOfTen = fiveOfTen;
    // Drops the value at depth 400. Four remain, which is not more than 4, although 40 per cent of
    // the samples would be enough.
    fourOfTen[8] = M;
    std::vector<double> fiveOf25(25, M);
    // Five of 25 samples are exactly 20 per cent, which must fail; the sixth value below makes it
    // 24 per cent.
    for (int i = 0; i < 5; ++i)
        fiveOf25[i] = 2.0;
    std::vector<double> sixOf25 = fiveOf25;
    sixOf25[5] = 2.0;
    // A missing depth drops the sample even with a temperature.
    std::vector<double> depthGap = tenWithFive;
    // Combined with fiveOfTen, whose values sit at the even indexes, only indexes 0 and 8 keep
    // both depth and temperature. With a temperature everywhere, seven samples remain and the
    // widest gap is 100.
    depthGap[2] = depthGap[4] = depthGap[6] = M;

    // The allowed gap is taken at the middle of each pair. For 0 and 100 it is 175 + 0.5 x 50 =
    // 200, so 100 passes. The window start 0 before 300 allows 250 and fails with 300; the end
    // 1000 after 200 allows 475 and fails with 800.
    const std::vector<ProfileCase> cases = {
        {"five of ten, 100 apart", tenWithFive, fiveOfTen, M, M, true},
        {"four values fail the count", tenWithFive, fourOfTen, M, M, false},
        {"five of 25 is not above 20 per cent", range(25, 0.0, 10.0), fiveOf25, M, M, false},
        {"six of 25 is", range(25, 0.0, 10.0), sixOf25, M, M, true},
        {"missing depths do not count", depthGap, std::vector<double>(10, 1.0), M, M, true},
        {"missing depths leave two", depthGap, fiveOfTen, M, M, false},
        // 3 samples and both window ends: 5 values, 5 x 100 / 3 per cent.
        {"window ends count as values", {100, 150, 200}, {1, 1, 1}, 0.0, 300.0, true},
        {"without the ends three fail", {100, 150, 200}, {1, 1, 1}, M, M, false},
        {"an end not beyond the last sample is not added", {100, 150, 200}, {1, 1, 1}, 0.0,
         200.0, false},
        // Middle 175 allows 262.5; the gap 0..350 is 350.
        {"a wide gap near the top fails", {0, 350, 400, 450, 500}, {1, 1, 1, 1, 1}, M, M, false},
        // From 1050 on the limit 700 holds: 1400 -> 2100 is exactly 700.
        {"a gap equal to the upper limit fails", {1000, 1100, 1200, 1300, 1400, 2100},
         {1, 1, 1, 1, 1, 1}, M, M, false},
        {"a gap just below it passes", {1000, 1100, 1200, 1300, 1400, 2099.9},
         {1, 1, 1, 1, 1, 1}, M, M, true},
        // A start below the first sample adds a gap of its own: 0..300.
        {"the window start opens a gap", {300, 350, 400, 450, 500}, {1, 1, 1, 1, 1}, 0.0, M,
         false},
        // A start above the first sample only gives a negative difference.
        {"a start inside the profile never fails", {0, 50, 100, 150, 200}, {1, 1, 1, 1, 1},
         120.0, M, true},
        {"an end far below opens a gap", {0, 50, 100, 150, 200}, {1, 1, 1, 1, 1}, M, 1000.0,
         false},
    };
    RGoodCovCriteria criteria(collection.get());
    for (const ProfileCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case appends another station to the same collection, and the check runs on the one
        // just stored.
        std::unique_ptr<HUXStation> s = store(c.depth, c.temperature);
        EXPECT_EQ(criteria.hasGoodCoverage(s.get(), 1, c.start, c.end), c.good);
    }
}

TEST_F(Coverage, VariablesAndStationsThatCannotBeTested)
{
    RGoodCovCriteria criteria(collection.get());
    // Ten complete samples 10 apart pass the defaults, so the refusals below come from the
    // variable index and not from the profile.
    std::unique_ptr<HUXStation> s = store(range(10, 0.0, 10.0), range(10, 5.0, 1.0));
    EXPECT_TRUE(criteria.hasGoodCoverage(s.get(), 1, M, M));
    EXPECT_FALSE(criteria.hasGoodCoverage(s.get(), 2, M, M)) << "text variable";
    EXPECT_FALSE(criteria.hasGoodCoverage(s.get(), 7, M, M)) << "no such variable";
    EXPECT_TRUE(criteria.hasGoodCoverage(nullptr, 1, M, M)) << "no station passes";

    // Never filled or read, so it holds no samples. Unlike a null station, it fails.
    HUXStation empty(collection.get(), 100);
    EXPECT_FALSE(criteria.hasGoodCoverage(&empty, 1, M, M)) << "no samples";

    // Index 7 was refused above with a collection present. Here it passes, so a missing collection
    // decides the result before the variable is looked at.
    RGoodCovCriteria detached(nullptr);
    EXPECT_TRUE(detached.hasGoodCoverage(s.get(), 7, M, M)) << "no collection passes";
}

TEST_F(Coverage, StricterCriteriaChangeTheVerdict)
{
    RGoodCovCriteria criteria(collection.get());
    // Ten values 100 apart, from 0 to 900, pass the defaults. Each set() below then tightens one
    // criterion until it decides, or just fails to decide, the verdict.
    std::unique_ptr<HUXStation> s = store(range(10, 0.0, 100.0), std::vector<double>(10, 1.0));
    EXPECT_TRUE(criteria.hasGoodCoverage(s.get(), 1, M, M));
    // The arguments are the minimum count, the minimum percentage, the gap allowed at primary
    // value 0, its slope and its upper limit. Count and percentage must be exceeded, not just
    // reached.
    criteria.set(10, 20, 175.0, 0.5, 700.0);
    EXPECT_FALSE(criteria.hasGoodCoverage(s.get(), 1, M, M)) << "10 is not above 10";
    criteria.set(4, 99, 175.0, 0.5, 700.0);
    EXPECT_TRUE(criteria.hasGoodCoverage(s.get(), 1, M, M)) << "100 per cent is above 99";
    // A slope of 0 makes the allowed gap 50 at every depth.
    criteria.set(4, 20, 50.0, 0.0, 700.0);
    EXPECT_FALSE(criteria.hasGoodCoverage(s.get(), 1, M, M)) << "gaps of 100 with 50 allowed";
    // The line alone would allow 150, but the limit cuts it to 100, and a gap of exactly 100 is
    // not below that.
    criteria.set(4, 20, 150.0, 0.0, 100.0);
    EXPECT_FALSE(criteria.hasGoodCoverage(s.get(), 1, M, M)) << "the upper limit caps the gap";
}

// The station's sample filter applies: samples it rejects are no values.
TEST_F(Coverage, FilteredSamplesDoNotCount)
{
    RGoodCovCriteria criteria(collection.get());
    const std::vector<double> depth = range(10, 0.0, 100.0);
    const std::vector<double> temperature = range(10, 0.0, 1.0);
    std::unique_ptr<HUXStation> all = store(depth, temperature);
    EXPECT_TRUE(criteria.hasGoodCoverage(all.get(), 1, M, M));
    std::unique_ptr<HUXStation> filtered = store(depth, temperature);
    // Temperatures run from 0 to 9, and both bounds of the range are kept: 0, 1, 2 and 3 remain,
    // one value too few. The filter belongs to this station, so the other one is not affected.
    filtered->sampleFilter()->setValueRange(1, 0.0, 3.0);
    EXPECT_FALSE(criteria.hasGoodCoverage(filtered.get(), 1, M, M)) << "four values remain";
}

TEST(GoodCoverage, AllowedGapGrowsToTheUpperLimit)
{
    // Without a collection the criteria hold their defaults, which the end of this test reads
    // back.
    const RGoodCovCriteria criteria(nullptr);
    // At 1000 the line gives 175 + 500 = 675, and at 1050 it just reaches the limit of 700.
    // Negative positions are not clamped: -100 gives 175 - 50 = 125.
    const struct {
        double p, gap;
    } cases[] = {{0.0, 175.0}, {100.0, 225.0}, {1000.0, 675.0}, {1050.0, 700.0},
                 {5000.0, 700.0}, {-100.0, 125.0}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(criteria.allowedGap(c.p), c.gap) << c.p;
    int count, percent;
    double a, b, limit;
    criteria.get(&count, &percent, &a, &b, &limit);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(percent, 20);
    EXPECT_EQ(a, 175.0);
    EXPECT_EQ(b, 0.5);
    EXPECT_EQ(limit, 700.0);
}

// The five keys of group "Good Coverage": written as decimal integers and
// six significant digits, read by a second criteria object of the same
// collection, a missing or empty key keeping the value already held.
TEST_F(Coverage, SettingsRoundTrip)
{
    int count, percent;
    double a, b, limit;
    RGoodCovCriteria criteria(collection.get());
    criteria.get(&count, &percent, &a, &b, &limit);
    EXPECT_EQ(count, RGoodCovCriteria::DefaultMinimumCount) << "no group yet";
    EXPECT_EQ(limit, RGoodCovCriteria::DefaultGapUpperLimit);
    {
        // Puts an unrelated group into the settings file before the criteria save theirs, to show
        // that saving does not replace the whole file.
        RSettingsFile other(collection->settingsFilePath(), nullptr, QStringLiteral("Recent"));
        other.setValue(QStringLiteral("File"), QStringLiteral("a.txt"));
        other.save();
    }
    // Values away from the defaults, with 123.456789 having more digits than the file keeps.
    criteria.set(7, 35, 123.456789, 0.25, 1500.0);
    criteria.save();

    const RSettingsFile file(collection->settingsFilePath(), nullptr,
                             QStringLiteral("Good Coverage"));
    EXPECT_EQ(file.stringValue(QStringLiteral("# Values")), QStringLiteral("7"));
    EXPECT_EQ(file.stringValue(QStringLiteral("% Values")), QStringLiteral("35"));
    EXPECT_EQ(file.stringValue(QStringLiteral("Gap@minPrimVar")), QStringLiteral("123.457"));
    EXPECT_EQ(file.stringValue(QStringLiteral("Gap Slope")), QStringLiteral("0.25"));
    EXPECT_EQ(file.stringValue(QStringLiteral("Gap Upper Limit")), QStringLiteral("1500"));
    EXPECT_TRUE(file.hasGroup(QStringLiteral("Recent"))) << "other groups survive";

    // The constructor already reads the saved group; no load() is called before the values are
    // checked.
    RGoodCovCriteria again(collection.get());
    again.get(&count, &percent, &a, &b, &limit);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(percent, 35);
    // The rounded value comes back, not the one that was set. Exact comparison works because the
    // text 123.457 and the literal give the same double.
    EXPECT_EQ(a, 123.457);
    EXPECT_EQ(b, 0.25);
    EXPECT_EQ(limit, 1500.0);

    {
        RSettingsFile edit(collection->settingsFilePath(), nullptr,
                           QStringLiteral("Good Coverage"));
        // The key stays in the file with no text, while the next line removes its key altogether.
        // Both must leave the held value alone.
        edit.setValue(QStringLiteral("Gap Slope"), QString());
        edit.removeKey(QStringLiteral("# Values"));
        edit.setValue(QStringLiteral("% Values"), QStringLiteral("12"));
        edit.save();
    }
    // These values differ from the file and from the defaults, so each check below shows its
    // source: 9 and 2.0 were kept from here, while 12, 123.457 and 1500 replaced 1, 1.0 and 3.0.
    again.set(9, 1, 1.0, 2.0, 3.0);
    again.load();
    again.get(&count, &percent, &a, &b, &limit);
    EXPECT_EQ(count, 9) << "missing key";
    EXPECT_EQ(percent, 12);
    EXPECT_EQ(a, 123.457);
    EXPECT_EQ(b, 2.0) << "empty key";
    EXPECT_EQ(limit, 1500.0);
}

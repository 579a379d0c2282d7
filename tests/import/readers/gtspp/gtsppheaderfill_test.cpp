// Header variables of a GTSPP file that declare a fill value of their own
// (-999, as some data centres write) hold no position or time where they
// hold that value: a station whose latitude is its fill is not imported
// (no position), one whose time is its fill arrives undated, never 999
// days before the reference date (1897). The station of a second file with
// real values arrives beside it in the same run.

#include "ncimportfixture.h"

#include "importformats.h"

namespace gtsppheaderfill_test {

using namespace ncimport;

namespace {

class GtsppHeaderFill : public NcImportTest
{
};

struct FillCase
{
    const char *name;
    const char *declaration; // the header variable's own fill declaration in the fixture
    const char *ownFill;     // what it becomes
    const char *value;       // the data line of the fixture
    const char *filled;      // the same variable holding its own fill value
    bool stationGoes;        // without it the station has no position
};

constexpr double Missing = HUX::MissingValue;

TEST_F(GtsppHeaderFill, AHeaderValueEqualToItsOwnFillIsNotImported)
{
    const FillCase cases[] = {
        {"latitude", "latitude:_FillValue = 9.96921e+36f ;", "latitude:_FillValue = -999.f ;",
         "latitude = -33.875 ;", "latitude = -999 ;", true},
        {"time", "time:_FillValue = 9.96920996838687e+36 ;", "time:_FillValue = -999. ;",
         "time = 40543.7578125 ;", "time = -999 ;", false},
    };
    const QString base = cdlText(QStringLiteral("gtspp_depth.cdl"));
    for (const FillCase &c : cases) {
        SCOPED_TRACE(c.name);
        QString cdl = base;
        ASSERT_TRUE(cdl.contains(QLatin1String(c.declaration)));
        ASSERT_TRUE(cdl.contains(QLatin1String(c.value)));
        cdl.replace(QLatin1String(c.declaration), QLatin1String(c.ownFill));
        const QString good = makeFile(QStringLiteral("good_") + QLatin1String(c.name), cdl);
        cdl.replace(QLatin1String(c.value), QLatin1String(c.filled));
        QString other = cdl;
        other.replace(QStringLiteral("gtspp_station_id = 8123456"), QStringLiteral("gtspp_station_id = 8123457"));
        const QString filled = makeFile(QStringLiteral("filled_") + QLatin1String(c.name), other);

        const RunResult r = run(ImportAction::Gtspp, {good, filled});
        ASSERT_FALSE(r.collectionPath.isEmpty()) << r.log.join('\n').toStdString();
        ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString();
        const StoredStation *real = nullptr;
        const StoredStation *second = nullptr;
        for (const StoredStation &s : r.stored.stations) {
            if (s.label == QLatin1String("8123456"))
                real = &s;
            else if (s.label == QLatin1String("8123457"))
                second = &s;
        }
        ASSERT_NE(real, nullptr) << r.log.join('\n').toStdString();
        EXPECT_NEAR(real->lat, -33.875, 1e-6);
        EXPECT_EQ(real->year, 2011);
        EXPECT_EQ(real->month, 1);
        EXPECT_EQ(real->day, 2);
        if (c.stationGoes) {
            // No position, no station: the store refuses it.
            EXPECT_EQ(second, nullptr) << "latitude " << second->lat;
            EXPECT_EQ(r.stored.stations.size(), 1);
        } else {
            // The station arrives undated, its profile whole.
            ASSERT_NE(second, nullptr) << r.log.join('\n').toStdString();
            EXPECT_NEAR(second->lat, -33.875, 1e-6);
            EXPECT_EQ(second->year, Missing);
            EXPECT_EQ(second->month, Missing);
            EXPECT_EQ(second->day, Missing);
            EXPECT_EQ(second->samples, 5);
        }
    }
}

} // namespace

} // namespace gtsppheaderfill_test

// What the header and the columns of a CNV file become: the NMEA position
// in every way the navigation writes it, per-scan latitude and longitude
// columns as data variables, and a log line for every column that is not
// imported.

#include "cnvfixture.h"

#include <cmath>

namespace cnvcolumns_test {

using namespace importrun;

namespace {

// Longitudes as the storage hands them out may lie in 0..360.
double east(double lon)
{
    return lon > 180.0 ? lon - 360.0 : lon;
}

// Five scans of pressure and temperature under the given header lines.
cnv::File castWithHeader(const QStringList &headerLines)
{
    cnv::File f;
    f.headerLines = headerLines;
    f.columns = cnv::ctdColumns();
    f.dataLines = cnv::ctdLines({1.0, 2.0, 3.0, 4.0, 5.0});
    return f;
}

struct NmeaCase
{
    const char *name;
    const char *latitude;
    const char *longitude;
    double lat, lon;
};

const NmeaCase nmeaCases[] = {
    {"LetterInFront", "N44 41.056", "w63 38.633", 44 + 41.056 / 60, -(63 + 38.633 / 60)},
    {"LetterInFrontWithBlank", "S 23 20.44", "E 150 54.32", -(23 + 20.44 / 60), 150 + 54.32 / 60},
    {"LetterBehind", "23 20.44 S", "150 54.32 E", -(23 + 20.44 / 60), 150 + 54.32 / 60},
    {"LetterBehindWithoutBlank", "61 12.50n", "003 30.00w", 61 + 12.5 / 60, -3.5},
    {"SignedDecimalDegrees", "-23.3407", "150.9053", -23.3407, 150.9053},
};

void PrintTo(const NmeaCase &c, std::ostream *os)
{
    *os << c.latitude << " / " << c.longitude;
}

class CnvNmea : public cnv::SeabirdRunTest, public ::testing::WithParamInterface<NmeaCase>
{
};

TEST_P(CnvNmea, TheStationTakesThePositionOfTheNmeaLines)
{
    const NmeaCase &c = GetParam();
    const cnv::File f = castWithHeader({QStringLiteral("* NMEA Latitude = ") + QLatin1String(c.latitude),
                                        QStringLiteral("* NMEA Longitude = ") + QLatin1String(c.longitude),
                                        QStringLiteral("** Station: P1")});
    setReaderSettings(false, false, 1.0);
    const RunResult r = importCnv({write(QStringLiteral("nmea.cnv"), f.utf8())});
    ASSERT_TRUE(r.stored.ok) << logText(r);
    ASSERT_EQ(r.stored.stations.size(), 1) << logText(r);
    EXPECT_NEAR(r.stored.stations[0].lat, c.lat, 1e-5);
    EXPECT_NEAR(east(r.stored.stations[0].lon), c.lon, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Forms, CnvNmea, ::testing::ValuesIn(nmeaCases),
                         [](const ::testing::TestParamInfo<NmeaCase> &info) { return std::string(info.param.name); });

class CnvColumns : public cnv::SeabirdRunTest
{
};

// An underway file with the ship's NMEA position per scan: those columns
// are data variables like the others, and the station's position is the
// one of the NMEA header lines.
TEST_F(CnvColumns, PerScanLatitudeAndLongitudeColumnsAreDataVariables)
{
    cnv::File f;
    f.headerLines << QStringLiteral("* NMEA Latitude = 44 41.056 N") << QStringLiteral("* NMEA Longitude = 063 38.633 W")
                  << QStringLiteral("** Station: TSG");
    f.columns = {{QStringLiteral("prDM"), QStringLiteral("Pressure, Digiquartz [db]")},
                 {QStringLiteral("latitude"), QStringLiteral("Latitude [deg]")},
                 {QStringLiteral("longitude"), QStringLiteral("Longitude [deg]")},
                 {QStringLiteral("t090C"), QStringLiteral("Temperature [ITS-90, deg C]")}};
    const QStringList lats = {QStringLiteral("44.68427"), QStringLiteral("44.69001"), QStringLiteral("44.69544")};
    const QStringList lons = {QStringLiteral("-63.64388"), QStringLiteral("-63.63112"), QStringLiteral("-63.61870")};
    for (int i = 0; i < 3; ++i)
        f.dataLines << QStringLiteral("%1%2%3%4").arg(1.0 + i, 11, 'f', 3).arg(lats[i], 11).arg(lons[i], 11)
                           .arg(12.5 + i, 11, 'f', 4);
    setReaderSettings(false, false, 1.0);
    const RunResult r = importCnv({write(QStringLiteral("underway.cnv"), f.utf8())});
    ASSERT_TRUE(r.stored.ok) << logText(r);
    ASSERT_EQ(r.stored.stations.size(), 1) << logText(r);
    const StoredStation &s = r.stored.stations[0];
    EXPECT_NEAR(s.lat, 44 + 41.056 / 60, 1e-5);
    EXPECT_NEAR(east(s.lon), -(63 + 38.633 / 60), 1e-5);
    ASSERT_EQ(s.samples, 3);
    EXPECT_EQ(r.stored.units.value(QStringLiteral("Latitude")), QStringLiteral("deg"));
    EXPECT_EQ(r.stored.units.value(QStringLiteral("Longitude")), QStringLiteral("deg"));
    ASSERT_TRUE(s.columns.contains(QStringLiteral("Latitude"))) << logText(r);
    ASSERT_TRUE(s.columns.contains(QStringLiteral("Longitude"))) << logText(r);
    const QVector<double> gotLat = s.columns.value(QStringLiteral("Latitude")).values;
    const QVector<double> gotLon = s.columns.value(QStringLiteral("Longitude")).values;
    ASSERT_EQ(gotLat.size(), 3);
    ASSERT_EQ(gotLon.size(), 3);
    for (int k = 0; k < 3; ++k) {
        // Stored as 32-bit floats.
        EXPECT_EQ(gotLat[k], double(lats[k].toFloat())) << k;
        EXPECT_EQ(gotLon[k], double(lons[k].toFloat())) << k;
    }
    EXPECT_EQ(s.columns.value(QStringLiteral("Temperature")).values.value(2), 14.5);
}

} // namespace

} // namespace cnvcolumns_test

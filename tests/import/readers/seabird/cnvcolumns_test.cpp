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

// The scan flags of Sea-Bird's processing are not read: the log names the
// column, so that nothing of the file goes without a word.
TEST_F(CnvColumns, TheFlagColumnIsNamedInTheLog)
{
    const cnv::File f = castWithHeader({QStringLiteral("* NMEA Latitude = 10 00.00 N"),
                                        QStringLiteral("* NMEA Longitude = 020 00.00 W")});
    setReaderSettings(false, false, 1.0);
    const RunResult r = importCnv({write(QStringLiteral("flagged.cnv"), f.utf8())});
    ASSERT_TRUE(r.stored.ok) << logText(r);
    ASSERT_EQ(r.stored.stations.size(), 1) << logText(r);
    EXPECT_EQ(r.stored.stations[0].samples, 5);
    // Title, two entries, nquan, nvalues, then column entries 0 to 4.
    EXPECT_NE(logText(r).find("flagged.cnv (line=10): column 4 'flag: flag' is not imported"), std::string::npos)
        << logText(r);
    EXPECT_FALSE(r.stored.units.contains(QStringLiteral("flag")));
}

// Two columns of one description (a depth derived twice, each with its own
// latitude): both are imported, the second under a numbered label, and the
// log says so.
TEST_F(CnvColumns, AColumnThatRepeatsADescriptionIsImportedUnderANumberedLabel)
{
    cnv::File f;
    f.headerLines << QStringLiteral("* NMEA Latitude = 23 20.44 S") << QStringLiteral("* NMEA Longitude = 150 54.32 E");
    f.columns = {{QStringLiteral("prDM"), QStringLiteral("Pressure, Digiquartz [db]")},
                 {QStringLiteral("depSM"), QStringLiteral("Depth [salt water, m]")},
                 {QStringLiteral("t090C"), QStringLiteral("Temperature [ITS-90, deg C]")},
                 {QStringLiteral("depSM"), QStringLiteral("Depth [salt water, m]")},
                 {QStringLiteral("depSM"), QStringLiteral("depth [Salt Water, m]")}};
    const QStringList first = {QStringLiteral("0.998"), QStringLiteral("1.996"), QStringLiteral("2.993")};
    const QStringList second = {QStringLiteral("1.000"), QStringLiteral("2.000"), QStringLiteral("3.000")};
    const QStringList third = {QStringLiteral("1.002"), QStringLiteral("2.004"), QStringLiteral("3.006")};
    for (int i = 0; i < 3; ++i)
        f.dataLines << QStringLiteral("%1%2%3%4%5").arg(1.006 * (i + 1), 11, 'f', 3).arg(first[i], 11)
                           .arg(28.08, 11, 'f', 4).arg(second[i], 11).arg(third[i], 11);
    setReaderSettings(false, false, 1.0);
    const RunResult r = importCnv({write(QStringLiteral("twodepths.cnv"), f.utf8())});
    ASSERT_TRUE(r.stored.ok) << logText(r);
    ASSERT_EQ(r.stored.stations.size(), 1) << logText(r);
    const StoredStation &s = r.stored.stations[0];
    ASSERT_EQ(s.samples, 3);
    const QString labels[] = {QStringLiteral("Depth"), QStringLiteral("Depth_2"), QStringLiteral("depth_3")};
    const QStringList *texts[] = {&first, &second, &third};
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(labels[c].toStdString());
        ASSERT_TRUE(s.columns.contains(labels[c])) << logText(r);
        const QVector<double> got = s.columns.value(labels[c]).values;
        ASSERT_EQ(got.size(), 3);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(got[k], double(texts[c]->at(k).toFloat())) << k;
    }
    EXPECT_EQ(r.stored.units.value(QStringLiteral("Depth_2")), QStringLiteral("salt water, m"));
    // Title, two entries, nquan, nvalues: the column entries start at 6.
    const std::string log = logText(r);
    EXPECT_NE(log.find("twodepths.cnv (line=9): column 3 'depSM' repeats the description 'Depth [salt water, m]' "
                       "of an earlier column; it is imported as 'Depth_2 [salt water, m]'."),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("twodepths.cnv (line=10): column 4 'depSM' repeats"), std::string::npos) << log;
}

} // namespace

} // namespace cnvcolumns_test

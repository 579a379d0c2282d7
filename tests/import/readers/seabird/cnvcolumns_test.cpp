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

} // namespace

} // namespace cnvcolumns_test

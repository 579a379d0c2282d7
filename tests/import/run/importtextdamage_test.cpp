// Damage that no text file holds, through whole quiet runs of every text
// reader: NUL and other control bytes in a line and a line of more than
// 1 MiB are told in the
// log with the file and the line, also where the reader's own checks of
// the line's fields find nothing wrong (a text field, a comment). And a
// value of a WHP CTD cast that is not a number is told with its line and
// read as missing, as in the other spreadsheets; a Medatlas line out of
// its columns is told and the fields it shifted are missing.

#include "quietrunfixture.h"

#include "rtextfile.h"

#include <cmath>
#include <functional>

namespace importtextdamage_test {

using namespace importrun;

namespace {

using ImportTextDamage = DamagedTextRunTest;

struct TextFixture
{
    const char *name;
    int action;
    const char *fixture;
    const char *marker; // text of the file whose bytes the damage takes
};

// In each file a text field or a comment: the reader's own checks of
// numbers and counts see nothing there.
const TextFixture TextFixtures[] = {
    {"WHP CTD", ImportAction::WhpCtd, "import/whp/cast1_ct1.csv", "SECT_ID = A1"},
    {"WHP bottle", ImportAction::WhpBottle, "import/whp/small_hy1.csv", "# Bottle data"},
    {"spreadsheet", ImportAction::Spreadsheet, "spreadsheet/plain_columns.txt", "C1\tS2"},
    {"SeaDataNet", ImportAction::SeaDataNet, "import/sdn/sdn_profiles.txt", "CR1\tST2"},
    {"Medatlas", ImportAction::MedAtlas, "import/medatlas/profiles.med", "First comment line."},
    {"Sea-Bird", ImportAction::Seabird, "import/seabird/sbe9_seasave7267_WQR086CFACLWDB.cnv", "Append System Time"},
    {"listing", ImportAction::Listing, "import/h4x/listing.h4x", "Meteor M116          002"},
};

TEST_F(ImportTextDamage, NulAndControlBytesInALineAreToldWithTheFileAndTheLine)
{
    const struct
    {
        char byte;
        const char *told;
    } bytes[] = {{'\0', "holds NUL bytes"}, {'\x05', "holds the control byte 0x05"}};
    for (const auto &b : bytes) {
        for (const TextFixture &f : TextFixtures) {
            SCOPED_TRACE(std::string(f.name) + " " + b.told);
            int line = 0;
            const QString file = damagedCopy(f.fixture, f.marker,
                                             [&b](const QByteArray &m) {
                                                 QByteArray out = m;
                                                 for (int k = 1; k < out.size() - 1; ++k)
                                                     out[k] = b.byte;
                                                 return out;
                                             },
                                             &line);
            const RunResult r = runAction(f.action, file);
            EXPECT_TRUE(logHasWarningWith(r.log, QFileInfo(file).fileName(),
                                          QStringLiteral("line %1 %2").arg(line).arg(QLatin1String(b.told))))
                << r.log.join('\n').toStdString();
        }
    }
}

// The real files of data centres and the readers' whole fixtures give none
// of these warnings.
TEST_F(ImportTextDamage, WholeFilesGiveNoneOfTheseWarnings)
{
    QVector<TextFixture> fixtures(std::begin(TextFixtures), std::end(TextFixtures));
    fixtures << TextFixture{"Medatlas real", ImportAction::MedAtlas, "import/medatlas/diap", ""}
             << TextFixture{"Medatlas time series", ImportAction::MedAtlas, "import/medatlas/timeseries.med", ""}
             << TextFixture{"Medatlas underway", ImportAction::MedAtlas, "import/medatlas/underway.med", ""}
             << TextFixture{"Sea-Bird 5.30a", ImportAction::Seabird, "import/seabird/sbe9_seasave530a_sta0860.cnv", ""};
    const QStringList damageTexts = {QStringLiteral("NUL bytes"), QStringLiteral("control byte"),
                                     QStringLiteral("is not at column"), QStringLiteral("holds no \"def.=\""),
                                     QStringLiteral("digits; it is missing"), QStringLiteral("longer than")};
    for (const TextFixture &f : fixtures) {
        SCOPED_TRACE(f.name);
        int line = 0;
        const QString file = damagedCopy(f.fixture, QByteArray(), [](const QByteArray &m) { return m; }, &line);
        const RunResult r = runAction(f.action, file);
        EXPECT_FALSE(r.stored.stations.isEmpty()) << r.log.join('\n').toStdString();
        for (const QString &text : damageTexts)
            EXPECT_FALSE(logHasWarningWith(r.log, QFileInfo(file).fileName(), text)) << r.log.join('\n').toStdString();
    }
}

TEST_F(ImportTextDamage, AnOverlongLineIsToldWithTheFileAndTheLine)
{
    // In the header of a cast, in a comment, in a station line.
    const TextFixture fixtures[] = {TextFixtures[0], TextFixtures[4], TextFixtures[6]};
    for (const TextFixture &f : fixtures) {
        SCOPED_TRACE(f.name);
        int line = 0;
        const QString file = damagedCopy(f.fixture, f.marker,
                                         [](const QByteArray &m) { return m + QByteArray(RTextFile::maxLineBytes, 'A'); },
                                         &line);
        const RunResult r = runAction(f.action, file);
        EXPECT_TRUE(logHasWarningWith(r.log, QFileInfo(file).fileName(), QStringLiteral("line %1").arg(line),
                                      QStringLiteral("longer than")))
            << r.log.join('\n').toStdString();
    }
}

TEST_F(ImportTextDamage, AWhpCtdValueThatIsNoNumberIsToldAndMissing)
{
    int line = 0;
    const QString file = damagedCopy("import/whp/cast1_ct1.csv", "4.0,2,8.4998,2",
                                     [](const QByteArray &) { return QByteArray("4.0,2,8.4\xc3\x28\xa0\xa1\x39\x38,2"); },
                                     &line);
    const RunResult r = runAction(ImportAction::WhpCtd, file);
    EXPECT_TRUE(logNamesFileAndLine(r.log, QFileInfo(file).fileName(), line)) << r.log.join('\n').toStdString();
    EXPECT_TRUE(logHasWarningWith(r.log, QFileInfo(file).fileName(), QStringLiteral("is not a number")))
        << r.log.join('\n').toStdString();
    ASSERT_EQ(r.stored.stations.size(), 1) << r.log.join('\n').toStdString();
    const StoredColumn t = r.stored.stations.at(0).columns.value(QStringLiteral("CTDTMP"));
    ASSERT_EQ(t.values.size(), 4);
    EXPECT_NEAR(t.values.at(0), 8.5012, 1e-4);
    EXPECT_EQ(t.values.at(1), HUX::MissingValue);
    EXPECT_NEAR(t.values.at(2), 8.4870, 1e-4);
}

TEST_F(ImportTextDamage, AListingValueThatIsNoNumberIsToldAndMissing)
{
    int line = 0;
    const QString file = damagedCopy("import/h4x/listing.h4x", "50.5 0  15.0071 4",
                                     [](const QByteArray &) { return QByteArray("50.5 0  15.0>71 4"); }, &line);
    const RunResult r = runAction(ImportAction::Listing, file);
    EXPECT_TRUE(logHasWarningWith(r.log, QFileInfo(file).fileName(), QStringLiteral("line %1:").arg(line),
                                  QStringLiteral("'15.0>71' of Temperature is not a number")))
        << r.log.join('\n').toStdString();
    ASSERT_GE(r.stored.stations.size(), 1) << r.log.join('\n').toStdString();
    const StoredColumn t = r.stored.stations.at(0).columns.value(QStringLiteral("Temperature"));
    ASSERT_EQ(t.values.size(), 3) << r.log.join('\n').toStdString();
    EXPECT_NEAR(t.values.at(0), 18.123, 1e-3);
    EXPECT_EQ(t.values.at(1), HUX::MissingValue);
    EXPECT_NEAR(t.values.at(2), 12.3456, 1e-3);
}

// Medatlas lines are read by their columns: a line whose keywords or
// default part are out of their columns, or whose date is no date, is told
// with the file and the line, and the fields it shifted are missing.
TEST_F(ImportTextDamage, AMedatlasLineOutOfItsColumnsIsToldAndItsFieldsMissing)
{
    const struct
    {
        const char *name;
        const char *marker;
        const char *replacement;
        const char *logText;
        bool latitudeMissing; // and the station, then, left out
        bool dateMissing;
    } cases[] = {
        {"position shifted", " LAT=N36 12.50", "  LAT=N36 12.50", "\"LAT=\" is not at column 26", true, false},
        {"date no digits", "*DATE=15041998", "*DATE=1504199x", "the date \"1504199x\" is not 8 digits", false, true},
        {"default shifted", "*PRES SEA PRESSURE   ", "*PRES SEA PRESSURE     ", "the parameter line of PRES", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int line = 0;
        const QString file = damagedCopy("import/medatlas/profiles.med", c.marker,
                                         [&c](const QByteArray &) { return QByteArray(c.replacement); }, &line);
        const RunResult r = runAction(ImportAction::MedAtlas, file);
        EXPECT_TRUE(logHasWarningWith(r.log, QFileInfo(file).fileName(), QStringLiteral("line %1:").arg(line),
                                      QLatin1String(c.logText)))
            << r.log.join('\n').toStdString();
        if (c.latitudeMissing) {
            // A station without a position is not imported.
            ASSERT_EQ(r.stored.stations.size(), 1) << r.log.join('\n').toStdString();
            EXPECT_GT(std::abs(r.stored.stations.at(0).lat - (36.0 + 12.5 / 60.0)), 1e-3);
            continue;
        }
        ASSERT_EQ(r.stored.stations.size(), 2) << r.log.join('\n').toStdString();
        const StoredStation &first = r.stored.stations.at(0);
        EXPECT_NEAR(first.lat, 36.0 + 12.5 / 60.0, 1e-4);
        if (c.dateMissing)
            EXPECT_EQ(first.year, HUX::MissingValue);
        else
            EXPECT_EQ(first.year, 1998);
    }
}

} // namespace

} // namespace importtextdamage_test

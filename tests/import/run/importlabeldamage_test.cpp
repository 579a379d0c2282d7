// Damage in the labels, header texts and station fields of text formats
// that leaves a file its format does not allow, through whole quiet runs of
// the readers: bytes outside the format's character set (WHP exchange files
// are UTF-8, Sea-Bird column entries text of the instrument's code page), a
// Medatlas cruise line whose fields left their columns, and a spreadsheet
// station field that is no longer a number or an ISO 8601 date. Each is told in the log with the
// file and the line; the value stays as read or missing. Whole files,
// those of data centres among them, give none of these warnings.

#include "quietrunfixture.h"

#include <cmath>

namespace importlabeldamage_test {

using namespace importrun;

namespace {

using ImportLabelDamage = DamagedTextRunTest;

// The run of bytes that the damage sweeps insert: no UTF-8, every byte a
// Windows-1252 character.
const QByteArray NotUtf8("\xc3\x28\xa0\xa1\xff\xfe\xed\xa0\x80\xf8\x88\x80\x80\x80", 14);

TEST_F(ImportLabelDamage, BytesThatAreNoUtf8InAWhpFileAreToldWithTheLine)
{
    const struct
    {
        const char *name;
        int action;
        const char *fixture;
        const char *marker;
        QByteArray replacement;
    } cases[] = {
        {"CTD header key", ImportAction::WhpCtd, "import/whp/cast1_ct1.csv", "SECT_ID = A1", "SECT_ID " + NotUtf8 + "= A1"},
        {"CTD cruise", ImportAction::WhpCtd, "import/whp/cast1_ct1.csv", "06AQ19960829", "06AQ199608" + NotUtf8 + "29"},
        {"CTD comment", ImportAction::WhpCtd, "import/whp/cast1_ct1.csv", "# CTD cast", "# CTD " + NotUtf8 + "cast"},
        {"bottle comment", ImportAction::WhpBottle, "import/whp/small_hy1.csv", "# Bottle data", "# Bottle " + NotUtf8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int line = 0;
        const QString file = damagedCopy(c.fixture, c.marker, c.replacement, &line);
        const RunResult r = runAction(c.action, file);
        EXPECT_TRUE(logHasWarningWith(r.log, QFileInfo(file).fileName(),
                                      QStringLiteral("line %1 holds bytes that are not UTF-8 text").arg(line)))
            << r.log.join('\n').toStdString();
        EXPECT_FALSE(r.stored.stations.isEmpty()) << r.log.join('\n').toStdString();
    }
}

// Exchange files are UTF-8: a name with accents in a comment is text.
TEST_F(ImportLabelDamage, UnicodeTextInAWhpCommentIsNoDamage)
{
    int line = 0;
    const QString file = damagedCopy("import/whp/cast1_ct1.csv", "# CTD cast", "# CTD cast by J\xc3\xb6rg M\xc3\xbcller,",
                                     &line);
    const RunResult r = runAction(ImportAction::WhpCtd, file);
    ASSERT_EQ(r.stored.stations.size(), 1) << r.log.join('\n').toStdString();
    EXPECT_FALSE(logHasWarningWith(r.log, QFileInfo(file).fileName(), QStringLiteral("not UTF-8")))
        << r.log.join('\n').toStdString();
}

// Column entries are written in the instrument's code page, whose letters
// are text (a run of them is no damage); control bytes are not.
TEST_F(ImportLabelDamage, ASeabirdColumnEntryWithBytesThatAreNoTextIsTold)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        bool damaged;
    } cases[] = {
        {"letters of the code page", NotUtf8, false},
        {"escape, bell and delete", QByteArray("\x1b\x07\x7f"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int line = 0;
        const QString file = damagedCopy("import/seabird/sbe9_seasave7267_WQR086CFACLWDB.cnv", "Time, Elapsed",
                                         "Time, El" + c.bytes + "apsed", &line);
        const RunResult r = runAction(ImportAction::Seabird, file);
        EXPECT_EQ(logHasWarningWith(r.log, QFileInfo(file).fileName(), QStringLiteral("(line=%1): column entry").arg(line),
                                    QStringLiteral("holds control characters or bytes that are no text")),
                  c.damaged)
            << r.log.join('\n').toStdString();
        EXPECT_EQ(r.stored.stations.size(), 1) << r.log.join('\n').toStdString();
    }
}

// The "**" lines are what the operator typed, in the code page of the
// machine that recorded the cast: its letters are no damage.
TEST_F(ImportLabelDamage, OperatorTextInTheCodePageIsNoSeabirdDamage)
{
    const QByteArray bytes = testsupport::readBytes(
        testsupport::dataPath(QStringLiteral("import/seabird/sbe9_seasave7267_WQR086CFACLWDB.cnv")));
    const int operatorLine = bytes.indexOf("\n**");
    ASSERT_GE(operatorLine, 0);
    int line = 0;
    const QString file = damagedCopy("import/seabird/sbe9_seasave7267_WQR086CFACLWDB.cnv", "\n**",
                                     "\n** Operator: J\xf6rg M\xfcller\n**", &line);
    const RunResult r = runAction(ImportAction::Seabird, file);
    EXPECT_EQ(r.stored.stations.size(), 1) << r.log.join('\n').toStdString();
    EXPECT_FALSE(logHasWarningWith(r.log, QFileInfo(file).fileName(), QStringLiteral("not ASCII")))
        << r.log.join('\n').toStdString();
}

TEST_F(ImportLabelDamage, AMedatlasCruiseLineOutOfItsColumnsIsTold)
{
    const struct
    {
        const char *name;
        const char *marker;
        const char *replacement;
        int column;
    } cases[] = {
        // A shorter reference pulls the name into the reference's columns.
        {"reference shortened", "*TS98765432109 MOORING", "*TS-inf MOORING", 15},
        {"reference lengthened", "*TS98765432109 MOORING", "*TS9876543210999 MOORING", 15},
        {"name lengthened", "MOORING LION                     35MF",
         "MOORING-LION-AT-THE-GULF-OF-LION-OFF-TOULON 35MF", 48},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        int line = 0;
        const QString file = damagedCopy("import/medatlas/timeseries.med", c.marker, c.replacement, &line);
        const RunResult r = runAction(ImportAction::MedAtlas, file);
        EXPECT_TRUE(logHasWarningWith(r.log, QFileInfo(file).fileName(), QStringLiteral("line 1:"),
                                      QStringLiteral("at column %1, where a blank parts its fields").arg(c.column)))
            << r.log.join('\n').toStdString();
        EXPECT_EQ(r.stored.stations.size(), 2) << r.log.join('\n').toStdString();
    }
}

struct SheetCase
{
    const char *name;
    int action;
    const char *fixture;
    const char *marker;
    const char *replacement;
};

// A position that reads only in part keeps the number it begins with, as
// the reader's conversion reads it, and the user learns of the rest.
TEST_F(ImportLabelDamage, AStationPositionThatIsNoNumberIsToldAndReadAsItBegins)
{
    const SheetCase cases[] = {
        {"spreadsheet", ImportAction::Spreadsheet, "spreadsheet/plain_columns.txt", "10:40:00.000\t-179.97",
         "10:40:00.000\t-179/97"},
        {"spreadsheet, bytes inserted", ImportAction::Spreadsheet, "spreadsheet/plain_columns.txt",
         "10:40:00.000\t-179.97", "10:40:00.000\t-179.\xc3\x28\xa0\xa1\x39\x37"},
        {"SeaDataNet", ImportAction::SeaDataNet, "import/sdn/sdn_profiles.txt", "\t-3.75\t", "\t-3/75\t"},
    };
    for (const SheetCase &c : cases) {
        SCOPED_TRACE(c.name);
        int line = 0;
        const QString file = damagedCopy(c.fixture, c.marker, c.replacement, &line);
        const RunResult r = runAction(c.action, file);
        EXPECT_TRUE(logHasWarningWith(r.log, QFileInfo(file).fileName(), QStringLiteral("(line=%1) is not a number").arg(line)))
            << r.log.join('\n').toStdString();
        ASSERT_FALSE(r.stored.stations.isEmpty()) << r.log.join('\n').toStdString();
        // The collection keeps its longitudes in one range of 360 degrees.
        const double wanted = QByteArray(c.replacement).contains("179") ? -179.0 : -3.0;
        bool found = false;
        QString lons;
        for (const StoredStation &s : r.stored.stations) {
            found = found || std::fabs(std::remainder(s.lon - wanted, 360.0)) < 1e-6;
            lons += QString::number(s.lon, 'g', 10) + QLatin1Char(' ');
        }
        EXPECT_TRUE(found) << lons.toStdString();
    }
}

// A year of twenty digits is no date; clamped it would give a made-up
// year 2147483647.
TEST_F(ImportLabelDamage, AStationDateWithAYearOfMoreThanFourDigitsIsToldAndItsYearMissing)
{
    // The spreadsheet's first station holds the damaged line and the one
    // after it, which gives the date again: the two are stations apart then.
    const struct
    {
        SheetCase sheet;
        int damagedStation;
        int stations;
    } cases[] = {
        {{"spreadsheet", ImportAction::Spreadsheet, "spreadsheet/plain_columns.txt", "S1\tB\t2020-05-01",
          "S1\tB\t99999999999999999999-05-01"},
         0,
         3},
        {{"SeaDataNet", ImportAction::SeaDataNet, "import/sdn/sdn_profiles.txt", "ST2\tC\t2015-06-02",
          "ST2\tC\t99999999999999999999-06-02"},
         1,
         2},
    };
    for (const auto &d : cases) {
        const SheetCase &c = d.sheet;
        SCOPED_TRACE(c.name);
        int line = 0;
        const QString file = damagedCopy(c.fixture, c.marker, c.replacement, &line);
        const RunResult r = runAction(c.action, file);
        EXPECT_TRUE(logHasWarningWith(r.log, QFileInfo(file).fileName(),
                                      QStringLiteral("(line=%1) has a year of more than four digits").arg(line)))
            << r.log.join('\n').toStdString();
        ASSERT_EQ(r.stored.stations.size(), d.stations) << r.log.join('\n').toStdString();
        for (int k = 0; k < d.stations; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(r.stored.stations.at(k).year, k == d.damagedStation ? HUX::MissingValue
                                                     : c.action == ImportAction::SeaDataNet ? 2015
                                                                                            : 2020);
        }
    }
}

// The readers' whole fixtures and the files of data centres among them
// (WHP bottle 33RR20080204, the two Sea-Bird casts, the Medatlas DIAPALIS
// cruise; tests/data/README.md) give none of these warnings.
TEST_F(ImportLabelDamage, WholeFilesGiveNoneOfTheseWarnings)
{
    const struct
    {
        int action;
        const char *fixture;
    } files[] = {
        {ImportAction::WhpCtd, "import/whp/cast1_ct1.csv"},
        {ImportAction::WhpCtd, "import/whp/cast2_ct1.csv"},
        {ImportAction::WhpBottle, "import/whp/small_hy1.csv"},
        {ImportAction::WhpBottle, "import/whp/btl_time_span.csv"},
        {ImportAction::WhpBottle, "import/whp/33RR20080204_mini_hy1.csv"},
        {ImportAction::Seabird, "import/seabird/sbe9_seasave530a_sta0860.cnv"},
        {ImportAction::Seabird, "import/seabird/sbe9_seasave7267_WQR086CFACLWDB.cnv"},
        {ImportAction::MedAtlas, "import/medatlas/diap"},
        {ImportAction::MedAtlas, "import/medatlas/profiles.med"},
        {ImportAction::MedAtlas, "import/medatlas/timeseries.med"},
        {ImportAction::MedAtlas, "import/medatlas/underway.med"},
        {ImportAction::SeaDataNet, "import/sdn/sdn_profiles.txt"},
        {ImportAction::Spreadsheet, "spreadsheet/plain_columns.txt"},
    };
    const QStringList damageTexts = {QStringLiteral("not UTF-8 text"), QStringLiteral("that are not ASCII"),
                                     QStringLiteral("bytes that are no text"),
                                     QStringLiteral("where a blank parts its fields"),
                                     QStringLiteral("the number it begins with"),
                                     QStringLiteral("a year of more than four digits")};
    for (const auto &f : files) {
        SCOPED_TRACE(f.fixture);
        int line = 0;
        const QString file = damagedCopy(f.fixture, QByteArray(), QByteArray(), &line);
        const RunResult r = runAction(f.action, file);
        EXPECT_FALSE(r.stored.stations.isEmpty()) << r.log.join('\n').toStdString();
        for (const QString &text : damageTexts)
            EXPECT_FALSE(logHasWarningWith(r.log, QFileInfo(file).fileName(), text)) << r.log.join('\n').toStdString();
    }
}

} // namespace

} // namespace importlabeldamage_test

// The WHP exchange readers on their own: which files each claims, the
// import settings file, the header analysis of bottle and CTD files (stamp
// line, comment lines, NUMBER_HEADERS block, column names and units), and
// the import variables made from the columns (flag and error columns,
// schemes, the primary variable, the settings' substitutions).

#include "filereaderformats.h"
#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "rimportvariable.h"
#include "rmessagelog.h"
#include "rwhpbottlefilereader.h"
#include "rwhpctdfilereader.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace rwhpfilereader_test {

using Q = HUXQualityFlagSet;

namespace {

QString settingsFile()
{
    return QDir::cleanPath(testsupport::dataPath() + QStringLiteral("/../../data/import/whp_import_settings.xml"));
}

QString fixture(const char *name)
{
    return testsupport::dataPath(QStringLiteral("import/whp/") + QLatin1String(name));
}

class WhpReader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        RWhpFileReader::loadSettings(settingsFile());
    }
    void TearDown() override { RWhpFileReader::freeSettings(); }

    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(testsupport::writeBytes(path, bytes));
        return path;
    }

    std::unique_ptr<RWhpBottleFileReader> bottle(const QString &path)
    {
        return std::make_unique<RWhpBottleFileReader>(nullptr, path, QString());
    }
    std::unique_ptr<RWhpCtdFileReader> ctd(const QString &path)
    {
        return std::make_unique<RWhpCtdFileReader>(nullptr, path, QString());
    }

    static const RImportVariable *variable(const RFileReader &r, const QString &label)
    {
        for (const RImportVariable *v : r.importVariables())
            if (v->label() == label && v->varType() < 1000)
                return v;
        return nullptr;
    }
    static QStringList dataLabels(const RFileReader &r)
    {
        QStringList out;
        for (const RImportVariable *v : r.importVariables())
            if (v->varType() < 1000)
                out << v->label();
        return out;
    }

    QTemporaryDir dir;
    RMessageLog log;
};

QByteArray firstBytesOf(const QString &path)
{
    return testsupport::readBytes(path).left(512);
}

TEST_F(WhpReader, EachWhpFileIsClaimedByExactlyOneReader)
{
    const FileReaderFormat bottleFormat = RWhpBottleFileReader::formatEntry();
    const FileReaderFormat ctdFormat = RWhpCtdFileReader::formatEntry();
    using C = FileReaderFormat::Claim;
    const struct
    {
        const char *what;
        QByteArray bytes;
        C bottle, ctd;
    } cases[] = {
        {"bottle stamp", "BOTTLE,20160524SIOCCHCBG\nEXPOCODE,STNNBR\n", C::Yes, C::No},
        {"bottle stamp in lower case", "bottle,20160524ABC\n", C::Yes, C::No},
        {"quoted bottle stamp", "\"BOTTLE,20160524ABC\"\n", C::Yes, C::No},
        {"bottle stamp after a byte-order mark", "\xEF\xBB\xBF" "BOTTLE,2016\n", C::Yes, C::No},
        {"CTD stamp", "CTD,20160524SIOCCHCBG\nNUMBER_HEADERS = 2\n", C::No, C::Yes},
        {"quoted CTD stamp", "\"ctd,2016\"\n", C::No, C::Yes},
        {"zip archive of casts", QByteArray("PK\x03\x04\x14\0\0\0", 8), C::No, C::Unsure},
        {"spreadsheet", "Cruise\tStation\tType\n", C::No, C::No},
        {"empty", "", C::No, C::No},
        {"stamp word later in the line", "# BOTTLE,2016\n", C::No, C::No},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(bottleFormat.identify(QStringLiteral("x.csv"), c.bytes), c.bottle);
        EXPECT_EQ(ctdFormat.identify(QStringLiteral("x.csv"), c.bytes), c.ctd);
    }
    // The real bottle file and the test casts.
    EXPECT_EQ(bottleFormat.identify(QString(), firstBytesOf(fixture("33RR20080204_mini_hy1.csv"))), C::Yes);
    EXPECT_EQ(ctdFormat.identify(QString(), firstBytesOf(fixture("33RR20080204_mini_hy1.csv"))), C::No);
    EXPECT_EQ(ctdFormat.identify(QString(), firstBytesOf(fixture("cast1_ct1.csv"))), C::Yes);
    EXPECT_EQ(bottleFormat.identify(QString(), firstBytesOf(fixture("cast1_ct1.csv"))), C::No);
    EXPECT_TRUE(bottleFormat.loadTables && bottleFormat.releaseTables);
    EXPECT_EQ(bottleFormat.loadTables, ctdFormat.loadTables);
}

TEST_F(WhpReader, TheInstalledSettingsFileIsWellFormedAndFillsTheFourTables)
{
    const QString xmllint = QStringLiteral("/usr/bin/xmllint");
    ASSERT_TRUE(QFileInfo(xmllint).isExecutable());
    QProcess p;
    p.start(xmllint, {QStringLiteral("--noout"), settingsFile()});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    // The file says what it is.
    EXPECT_TRUE(testsupport::readBytes(settingsFile()).contains("partial"));

    EXPECT_EQ(RWhpFileReader::varLabelSubstitutions().value(QStringLiteral("CTDPRS [DBARS]")),
              QStringLiteral("CTDPRS [DBAR]"));
    EXPECT_EQ(RWhpFileReader::errorVarLabels().value(QStringLiteral("TRITUM")), QStringLiteral("TRITER"));
    EXPECT_TRUE(RWhpFileReader::metaVarLabels().contains(QStringLiteral("CASTNO")));
    EXPECT_TRUE(RWhpFileReader::descriptorVarLabels().contains(QStringLiteral("SAMPNO")));
}

TEST_F(WhpReader, SettingsSectionsWithoutEntriesKeepTheirTablesAndAMissingFileIsReportedOnce)
{
    // Aliases are compared in upper case; entries lacking an attribute are left out.
    const QString part = write(QStringLiteral("part.xml"),
                               "<S><VarLabelSubstitutions><Entry alias=\"oxy [umol/kg]\" label=\"OXYGEN [UMOL/KG]\"/>"
                               "<Entry alias=\"X\" label=\"\"/></VarLabelSubstitutions>"
                               "<ErrorVarLabels/></S>");
    RWhpFileReader::loadSettings(part);
    EXPECT_EQ(RWhpFileReader::varLabelSubstitutions().size(), 1);
    EXPECT_EQ(RWhpFileReader::varLabelSubstitutions().value(QStringLiteral("OXY [UMOL/KG]")),
              QStringLiteral("OXYGEN [UMOL/KG]"));
    EXPECT_EQ(RWhpFileReader::errorVarLabels().value(QStringLiteral("TRITUM")), QStringLiteral("TRITER"));
    EXPECT_TRUE(RWhpFileReader::metaVarLabels().contains(QStringLiteral("STNNBR")));

    // Without a settings file the tables are empty, and that is said once.
    RWhpFileReader::freeSettings();
    RWhpFileReader::loadSettings(dir.filePath(QStringLiteral("absent.xml")));
    EXPECT_TRUE(RWhpFileReader::metaVarLabels().isEmpty());
    for (int i = 0; i < 2; ++i) {
        auto r = bottle(fixture("small_hy1.csv"));
        EXPECT_TRUE(r->readHeader(&log, true, true, true, nullptr));
    }
    EXPECT_EQ(log.lines().filter(QStringLiteral("absent.xml")).size(), 1) << log.lines().join('\n').toStdString();
    // The header columns are then ordinary columns.
    auto r = bottle(fixture("small_hy1.csv"));
    ASSERT_TRUE(r->readHeader(&log, true, true, true, nullptr));
    EXPECT_NE(variable(*r, QStringLiteral("CASTNO")), nullptr);
}

TEST_F(WhpReader, BottleHeadersAreAcceptedOrRefusedWithTheirMessage)
{
    const QByteArray body = "EXPOCODE,STNNBR,LATITUDE,LONGITUDE,CTDPRS\n,,,,DBAR\nX1,1,10,20,5\nEND_DATA\n";
    const struct
    {
        const char *what;
        QByteArray bytes;
        bool ok;
        const char *message;
    } cases[] = {
        {"stamp with date and creator", "BOTTLE,20160524SIOCCHCBG\n" + body, true, nullptr},
        {"quoted stamp", "\"bottle,20160524\"\n#c\n" + body, true, nullptr},
        {"CTD stamp", "CTD,20160524\n" + body, false, "Not a WHP BOTTLE exchange file."},
        {"empty file", "", false, "Not a WHP BOTTLE exchange file."},
        {"no column names", "BOTTLE,2016\n# only comments\n# and more\n", false, "Unexpected end of file."},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        RMessageLog l;
        const QString path = write(QStringLiteral("b%1_hy1.csv").arg(n++), c.bytes);
        auto r = bottle(path);
        EXPECT_EQ(r->readHeader(&l, true, true, true, nullptr), c.ok);
        if (c.message) {
            const QString all = l.lines().join('\n');
            EXPECT_TRUE(all.contains(QLatin1String(c.message))) << all.toStdString();
            EXPECT_TRUE(all.contains(QFileInfo(path).fileName())) << all.toStdString();
            EXPECT_TRUE(all.contains(QLatin1String("line="))) << all.toStdString();
        }
    }
}

TEST_F(WhpReader, BottleColumnsBecomeVariablesWithFlagAndErrorColumns)
{
    auto r = bottle(fixture("small_hy1.csv"));
    ASSERT_TRUE(r->readHeader(&log, true, true, true, nullptr)) << log.lines().join('\n').toStdString();
    EXPECT_EQ(r->labelLine, 4);
    EXPECT_EQ(r->unitsLine, 5);
    EXPECT_EQ(r->firstDataLine, 6);
    // The trailing ',' of the name line gives no column.
    EXPECT_EQ(r->labels.size(), 23);
    EXPECT_EQ(r->latitudeColumn, 9);
    EXPECT_EQ(r->longitudeColumn, 10);
    EXPECT_EQ(r->depthColumn, 11);

    // Station columns, flag columns and the error column yield no variable;
    // descriptors come first in the file but last in the collection.
    EXPECT_EQ(dataLabels(*r), (QStringList{"SAMPNO", "BTLNBR", "CTDPRS", "CTDTMP", "CTDSAL", "SALNTY",
                                           "OXYGEN", "TRITUM"}));
    const RImportVariable *sal = variable(*r, QStringLiteral("CTDSAL"));
    ASSERT_NE(sal, nullptr);
    EXPECT_EQ(sal->units(), QStringLiteral("PSS-78"));
    EXPECT_EQ(sal->valueSource(), 14);
    EXPECT_EQ(sal->flagSource(), 15);
    EXPECT_EQ(sal->qualityFlagSet()->id(), int(Q::WOCEBOTTLE));
    const RImportVariable *tritium = variable(*r, QStringLiteral("TRITUM"));
    ASSERT_NE(tritium, nullptr);
    EXPECT_EQ(tritium->flagSource(), 21);
    EXPECT_EQ(tritium->errorSource(), 22);
    const RImportVariable *temperature = variable(*r, QStringLiteral("CTDTMP"));
    ASSERT_NE(temperature, nullptr);
    EXPECT_EQ(temperature->flagSource(), -1);
    // CTDPRS further right replaces the first data column as primary.
    ASSERT_NE(r->primaryImportVariable(), nullptr);
    EXPECT_EQ(r->primaryImportVariable()->label(), QStringLiteral("CTDPRS"));

    HUXVariableSet *set = r->targetVariableSet();
    ASSERT_NE(set, nullptr);
    QStringList order;
    for (int i = 0; i < set->variableCount(); ++i)
        order << set->variable(i)->label();
    EXPECT_EQ(order.mid(order.size() - 2), (QStringList{"SAMPNO", "BTLNBR"}));
    EXPECT_EQ(order.first(), QStringLiteral("CTDPRS"));
    EXPECT_EQ(set->primaryVariable()->label(), QStringLiteral("CTDPRS"));
    EXPECT_GE(set->indexOfMetaVarType(HUXVariable::METACOMMENTSLINK), 11);
    EXPECT_GE(set->indexOfMetaVarType(HUXVariable::METACRUISEREPORTLINK), 11);
}

TEST_F(WhpReader, FlagSuffixesSubstitutionsAndMissingValues)
{
    const QString path = write(QStringLiteral("flags_hy1.csv"),
                               "BOTTLE,2016\n"
                               "EXPOCODE,STNNBR,LATITUDE,LONGITUDE,OXYGEN,OXYGEN_FLAG_I,CTDPRS,CTDPRS_FLAG_W,"
                               "silcat\n"
                               ",,,,UMOL/KG,,DBARS,,umol/kg\n"
                               "X1,1,10,20,200,1,5,2,30\nEND_DATA\n");
    auto r = bottle(path);
    ASSERT_TRUE(r->readHeader(&log, true, true, true, nullptr));
    const RImportVariable *oxygen = variable(*r, QStringLiteral("OXYGEN"));
    ASSERT_NE(oxygen, nullptr);
    EXPECT_EQ(oxygen->qualityFlagSet()->id(), int(Q::GTSPP));
    // "CTDPRS [DBARS]" is read as "CTDPRS [DBAR]".
    const RImportVariable *pressure = variable(*r, QStringLiteral("CTDPRS"));
    ASSERT_NE(pressure, nullptr);
    EXPECT_EQ(pressure->units(), QStringLiteral("DBAR"));
    EXPECT_EQ(r->primaryImportVariable(), pressure);
    // Another letter case gives the usual spelling.
    const RImportVariable *silicate = variable(*r, QStringLiteral("SILCAT"));
    ASSERT_NE(silicate, nullptr);
    EXPECT_EQ(silicate->units(), QStringLiteral("UMOL/KG"));

    const struct
    {
        const char *text;
        bool missing;
    } values[] = {{"-999", true},    {"-999.000", true}, {"-900", true}, {"-9", false},
                  {"-9.9999", false}, {"-9.0", false},    {"-99", false}, {"-9.999", false},
                  {"0", false},       {"abc", true}};
    for (const auto &v : values)
        EXPECT_EQ(r->isMissingValue(QLatin1String(v.text)), v.missing) << v.text;
}

TEST_F(WhpReader, AUnitsLineThatHoldsDataIsReportedAndReadAsData)
{
    const QString path = write(QStringLiteral("nounits_hy1.csv"),
                               "BOTTLE,2016\n"
                               "EXPOCODE,STNNBR,LATITUDE,LONGITUDE,CTDPRS\n"
                               "X1,1,10.5,20.25,5\nX1,1,10.5,20.25,15\nEND_DATA\n");
    auto r = bottle(path);
    ASSERT_TRUE(r->readHeader(&log, true, true, true, nullptr));
    EXPECT_EQ(r->firstDataLine, 3);
    EXPECT_TRUE(r->units.isEmpty());
    const QString all = log.lines().join('\n');
    EXPECT_TRUE(all.contains(QLatin1String("nounits_hy1.csv"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QLatin1String("line=3"))) << all.toStdString();
}

TEST_F(WhpReader, CtdHeadersFollowTheirCount)
{
    auto file = [](const QByteArray &count, const QByteArray &headers) {
        return "CTD,20160524ABC\n# a comment\n" + count + "\n" + headers
               + "CTDPRS,CTDPRS_FLAG_W,CTDTMP,CTDTMP_FLAG_W,CASTNO\nDBAR,,ITS-90,,\n1,2,3,2,1\nEND_DATA\n";
    };
    // NUMBER_HEADERS = 11: ten header lines; a line without '=' is ignored.
    const QByteArray ten = "EXPOCODE = 33RR\nSECT_ID = I06S\nSTNNBR = 5\nCASTNO = 1\nDATE = 20080206\n"
                           "TIME = 2018\nLATITUDE = -33.3\nno equals sign here\nLONGITUDE = 28.1\nDEPTH = 1402\n";
    {
        auto r = ctd(write(QStringLiteral("c11_ct1.csv"), file("NUMBER_HEADERS = 11", ten)));
        ASSERT_TRUE(r->readHeader(&log, true, true, true, nullptr)) << log.lines().join('\n').toStdString();
        EXPECT_EQ(r->headerValues.size(), 9);
        EXPECT_EQ(r->headerValues.value(QStringLiteral("DEPTH")), QStringLiteral("1402"));
        EXPECT_EQ(r->labelLine, 14);
        EXPECT_TRUE(r->columns.isEmpty());
        EXPECT_EQ(dataLabels(*r), (QStringList{"CTDPRS", "CTDTMP"}));
        const RImportVariable *t = variable(*r, QStringLiteral("CTDTMP"));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->qualityFlagSet()->id(), int(Q::WOCECTD));
        EXPECT_EQ(t->flagSource(), 3);
        EXPECT_EQ(r->primaryImportVariable()->label(), QStringLiteral("CTDPRS"));
        RImportStation::Header h(r->targetVariableSet());
        ASSERT_TRUE(r->headerFromValues(h));
        EXPECT_EQ(h.cruise, QStringLiteral("I06S_33RR"));
        EXPECT_EQ(h.station, QStringLiteral("5"));
        EXPECT_EQ(h.type, QStringLiteral("C"));
        EXPECT_EQ(h.year, 2008);
        EXPECT_EQ(h.month, 2);
        EXPECT_EQ(h.day, 6);
        EXPECT_EQ(h.hour, 20);
        EXPECT_EQ(h.minute, 18);
        EXPECT_DOUBLE_EQ(h.latitude, -33.3);
        EXPECT_DOUBLE_EQ(h.longitude, 28.1);
    }
    // Without a usable count the lines with '=' are the header lines.
    const QByteArray nine = "EXPOCODE = 33RR\nSTNNBR = 5\nLATITUDE = -33.3\nLONGITUDE = 28.1\n";
    const struct
    {
        const char *what;
        QByteArray count;
        QByteArray headers;
        bool ok;
        const char *message;
    } cases[] = {
        {"count beyond the file", "NUMBER_HEADERS = 400", ten, false, "Unexpected end of file."},
        {"absurd count", "NUMBER_HEADERS = 2147483647", nine, true, "NUMBER_HEADERS"},
        {"negative count", "NUMBER_HEADERS = -5", QByteArray(), true, nullptr},
        {"no count", "NUMBER_HEADERS", nine, true, "NUMBER_HEADERS"},
        {"count of one", "NUMBER_HEADERS = 1", QByteArray(), true, nullptr},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        RMessageLog l;
        const QString path = write(QStringLiteral("cx%1_ct1.csv").arg(n++), file(c.count, c.headers));
        auto r = ctd(path);
        EXPECT_EQ(r->readHeader(&l, true, true, true, nullptr), c.ok) << l.lines().join('\n').toStdString();
        if (c.message) {
            const QString all = l.lines().join('\n');
            EXPECT_TRUE(all.contains(QLatin1String(c.message))) << all.toStdString();
            EXPECT_TRUE(all.contains(QFileInfo(path).fileName())) << all.toStdString();
        }
        if (c.ok) {
            EXPECT_NE(variable(*r, QStringLiteral("CTDPRS")), nullptr);
        }
    }
    RMessageLog l;
    auto refused = ctd(fixture("small_hy1.csv"));
    EXPECT_FALSE(refused->readHeader(&l, true, true, true, nullptr));
    EXPECT_TRUE(l.lines().join('\n').contains(QLatin1String("Not a WHP CTD exchange file.")));
}

} // namespace

} // namespace rwhpfilereader_test

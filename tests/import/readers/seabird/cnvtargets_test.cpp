// CNV imports into a new CF6 collection and into an existing collection
// whose variables use other quality-flag schemes; the text encodings and
// line ends of CNV files; the reader's registry entry; and the pressure
// conversion of the primary codes against gsw.

#include "cnvfixture.h"

#include "filereaderformats.h"
#include "huxqualityflagset.h"
#include "pcollection.h"
#include "rcollection.h"
#include "rimportstation.h"
#include "rmessagelog.h"
#include "rseabirdfilereader.h"

#include <QTextCodec>

#include <cmath>
#include <limits>

namespace cnvtargets_test {

using namespace importrun;
typedef HUXVariable V;
typedef HUXQualityFlagSet Q;

namespace {

// Ten samples; the salinity of the fourth is bad.
cnv::File smallCast()
{
    cnv::File f;
    f.headerLines << QStringLiteral("* NMEA Latitude = 61 12.50 N") << QStringLiteral("* NMEA Longitude = 003 30.00 W")
                  << QStringLiteral("* NMEA UTC (Time) = Sep 30 2022 23:59:59") << QStringLiteral("** Ship: Celtic Explorer")
                  << QStringLiteral("** Cruise: CE22014") << QStringLiteral("** Station: 12")
                  << QStringLiteral("** Operator: A. N. Other");
    f.columns = cnv::ctdColumns();
    std::vector<double> p;
    for (int i = 0; i < 10; ++i)
        p.push_back(2.0 + 5.0 * i);
    f.dataLines = cnv::ctdLines(p);
    QStringList fields = f.dataLines[3].simplified().split(QLatin1Char(' '));
    fields[3] = f.badFlag;
    f.dataLines[3] = fields.join(QLatin1Char(' '));
    return f;
}

class CnvTargets : public cnv::SeabirdRunTest
{
protected:
    // An open collection with the file's pressure, temperature (ARGO flags)
    // and salinity (WOCE CTD flags), and a "Ship" meta variable of its own
    // that names no header entry.
    RCollection *existingCollection()
    {
        QList<HUXVariable *> meta = RCollection::defaultMetaVariables();
        meta << new HUXVariable(QStringLiteral("Ship"), QString(), 0, Q::HUX, V::METABASIC, V::INDEXED_TEXT, 4);
        for (int i = 0; i < meta.size(); ++i)
            meta.at(i)->setId(i);
        QList<HUXVariable *> data = {
            new HUXVariable(QStringLiteral("Pressure, Digiquartz"), QStringLiteral("db"), 1, Q::HUX, V::BASIC,
                            V::FLOAT, 4),
            new HUXVariable(QStringLiteral("Temperature"), QStringLiteral("ITS-90, deg C"), 3, Q::ARGO, V::BASIC,
                            V::DOUBLE, 8),
            new HUXVariable(QStringLiteral("Salinity, Practical"), QStringLiteral("PSU"), 3, Q::WOCECTD, V::BASIC,
                            V::FLOAT, 4)};
        for (int i = 0; i < data.size(); ++i)
            data.at(i)->setId(i);
        const HUXVariableSet set(meta, data, 0, {}, 1, 1, Q::HUX, Q::HUX);
        QString path = at(QStringLiteral("data/existing.hux"));
        RImporter maker(&host, ImportAction::Seabird, QStringLiteral("tester"));
        maker.setCollectionManager(&manager);
        return maker.createTargetCollection(path, set);
    }
};

TEST_F(CnvTargets, ANewCollectionIsCF6WithTheFileVariablesAndHeaderValues)
{
    setReaderSettings(true, false, 1.0);
    const RunResult r = importCnv({write(QStringLiteral("small.cnv"), smallCast().utf8())});
    ASSERT_TRUE(r.stored.ok) << logText(r);
    {
        RCollection c(r.collectionPath, QString());
        ASSERT_EQ(c.open(1, QString()), HUX::CollReadOnly);
        EXPECT_EQ(c.formatCode(), int(PCollection::CF6Format));
        c.close();
    }
    ASSERT_EQ(r.stored.stations.size(), 1);
    const StoredStation &s = r.stored.stations[0];
    EXPECT_EQ(s.cruise, QStringLiteral("CE22014"));
    EXPECT_EQ(s.label, QStringLiteral("12"));
    EXPECT_EQ(s.meta.value(QStringLiteral("Ship")), QStringLiteral("Celtic Explorer"));
    EXPECT_EQ(s.meta.value(QStringLiteral("Operator")), QStringLiteral("A. N. Other"));
    EXPECT_DOUBLE_EQ(s.year, 2022);
    EXPECT_DOUBLE_EQ(s.month, 9);
    EXPECT_DOUBLE_EQ(s.day, 30);
    EXPECT_DOUBLE_EQ(s.hour, 23);
    EXPECT_DOUBLE_EQ(s.minute, 59);
    EXPECT_NEAR(s.second, 59, 1e-3);
    EXPECT_NEAR(s.lat, 61 + 12.5 / 60, 1e-5);
    EXPECT_NEAR(s.lon, 360 - 3.5, 1e-5);
    EXPECT_EQ(r.stored.schemes.value(QStringLiteral("Temperature")), int(Q::HUX));
    const StoredColumn sal = s.columns.value(QStringLiteral("Salinity, Practical"));
    ASSERT_EQ(sal.values.size(), 10);
    EXPECT_EQ(sal.values[3], HUX::MissingValue);
    EXPECT_FLOAT_EQ(sal.values[4], 35.005);
}

TEST_F(CnvTargets, AnExistingCollectionGetsTheValuesWithTheFlagsOfItsOwnSchemes)
{
    ASSERT_NE(existingCollection(), nullptr);
    setReaderSettings(true, false, 1.0);
    {
        RImporter importer(&host, ImportAction::Seabird, QStringLiteral("tester"));
        importer.setCollectionManager(&manager);
        importer.importFiles({write(QStringLiteral("small.cnv"), smallCast().utf8())});
    }
    ASSERT_NE(manager.currentCollection(), nullptr);
    const QString path = manager.currentCollection()->path();
    manager.closeCollection(true, false);
    const StoredCollection stored = readCollection(path);
    ASSERT_TRUE(stored.ok) << stored.error.toStdString();
    EXPECT_EQ(stored.schemes.value(QStringLiteral("Temperature")), int(Q::ARGO));
    EXPECT_EQ(stored.schemes.value(QStringLiteral("Salinity, Practical")), int(Q::WOCECTD));
    ASSERT_EQ(stored.stations.size(), 1);
    const StoredStation &s = stored.stations[0];
    ASSERT_EQ(s.samples, 10);
    // The collection's own meta variable takes the header value the file's
    // "Ship" variable names.
    EXPECT_EQ(s.meta.value(QStringLiteral("Ship")), QStringLiteral("Celtic Explorer"));
    const StoredColumn t = s.columns.value(QStringLiteral("Temperature"));
    const StoredColumn sal = s.columns.value(QStringLiteral("Salinity, Practical"));
    ASSERT_EQ(t.values.size(), 10);
    ASSERT_EQ(sal.values.size(), 10);
    // The double temperature keeps the text's value exactly.
    EXPECT_EQ(t.values[0], 19.99);
    // CNV values carry no flags: they get each scheme's flag for values
    // nobody checked, "no QC performed" (0) in Argo's and "acceptable" (2)
    // in WOCE CTD's; a bad value is missing, "missing value" (9) and "not
    // sampled" (9).
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(t.flags[k], '0');
        EXPECT_EQ(sal.flags[k], k == 3 ? '9' : '2');
    }
    EXPECT_EQ(sal.values[3], HUX::MissingValue);
}

TEST_F(CnvTargets, FieldsAreReadByTextExtraFieldsIgnoredAndATimeFirstMakesATimeSeries)
{
    cnv::File f = smallCast();
    f.columns.prepend({QStringLiteral("timeS"), QStringLiteral("Time, Elapsed [seconds]")});
    for (int i = 0; i < f.dataLines.size(); ++i)
        f.dataLines[i] = QStringLiteral("%1 ").arg(0.25 * i, 0, 'f', 3) + f.dataLines[i] + QStringLiteral(" 99 98");
    // The bad flag written with another exponent width is a number.
    QStringList fields = f.dataLines[5].simplified().split(QLatin1Char(' '));
    fields[4] = QStringLiteral("-9.990e-029");
    f.dataLines[5] = fields.join(QLatin1Char(' '));
    setReaderSettings(true, false, 1.0);
    const RunResult r = importCnv({write(QStringLiteral("timed.cnv"), f.utf8())});
    ASSERT_TRUE(r.stored.ok) << logText(r);
    EXPECT_EQ(r.stored.primary, QStringLiteral("Time, Elapsed"));
    {
        RCollection c(r.collectionPath, QString());
        ASSERT_EQ(c.open(1, QString()), HUX::CollReadOnly);
        EXPECT_EQ(c.variableSet().dataType(), int(HUXCollection::TimeSeries));
        c.close();
    }
    ASSERT_EQ(r.stored.stations.size(), 1);
    const StoredStation &s = r.stored.stations[0];
    ASSERT_EQ(s.samples, 10);
    const StoredColumn sal = s.columns.value(QStringLiteral("Salinity, Practical"));
    EXPECT_EQ(sal.values[3], HUX::MissingValue);
    EXPECT_FLOAT_EQ(sal.values[5], -9.99e-29f);
    EXPECT_FLOAT_EQ(s.columns.value(QStringLiteral("Time, Elapsed")).values[9], 2.25);
}

struct Encoding
{
    const char *name;
    QByteArray lineEnd;
    const char *codec;
};

class CnvEncodings : public cnv::SeabirdRunTest, public ::testing::WithParamInterface<Encoding>
{
};

TEST_P(CnvEncodings, TheHeaderTextsReadInEveryEncodingAndLineEnd)
{
    const Encoding &e = GetParam();
    cnv::File f = smallCast();
    f.headerLines << QStringLiteral("** Vessel: unused") << QStringLiteral("** Station: ignored, second entry wins no");
    f.headerLines.replaceInStrings(QStringLiteral("Celtic Explorer"), QStringLiteral("Håkon Mosby"));
    f.lineEnd = e.lineEnd;
    const QByteArray bytes = QTextCodec::codecForName(e.codec)->fromUnicode(f.text());
    ASSERT_EQ(bytes.contains("\xE5"), QByteArray(e.codec) == "Windows-1252");
    setReaderSettings(true, false, 1.0);
    const RunResult r = importCnv({write(QStringLiteral("coded.cnv"), bytes)});
    ASSERT_TRUE(r.stored.ok) << logText(r);
    ASSERT_EQ(r.stored.stations.size(), 1) << logText(r);
    const StoredStation &s = r.stored.stations[0];
    // The first "ship" entry wins over "vessel"; the first "station" entry
    // over the later line.
    EXPECT_EQ(s.meta.value(QStringLiteral("Ship")).toStdString(), std::string("Håkon Mosby"));
    EXPECT_EQ(s.label, QStringLiteral("12"));
    ASSERT_EQ(s.samples, 10);
    EXPECT_FLOAT_EQ(s.columns.value(QStringLiteral("Pressure, Digiquartz")).values.last(), 47.0);
    // The comments file is UTF-8 with LF line ends.
    RCollection c(r.collectionPath, QString());
    ASSERT_EQ(c.open(1, QString()), HUX::CollReadOnly);
    const QByteArray comments = testsupport::readBytes(c.commentsDir() + s.meta.value(QStringLiteral("Comments")));
    c.close();
    EXPECT_TRUE(comments.contains("** Ship: H\xC3\xA5kon Mosby\n"));
    EXPECT_FALSE(comments.contains('\r'));
    EXPECT_TRUE(comments.endsWith("*END*\n"));
}

const Encoding encodings[] = {
    {"Utf8Lf", "\n", "UTF-8"},
    {"Utf8CrLf", "\r\n", "UTF-8"},
    {"Windows1252CrLf", "\r\n", "Windows-1252"},
    {"Windows1252Cr", "\r", "Windows-1252"},
};

INSTANTIATE_TEST_SUITE_P(Texts, CnvEncodings, ::testing::ValuesIn(encodings),
                         [](const ::testing::TestParamInfo<Encoding> &info) { return std::string(info.param.name); });

TEST(SeabirdFormatEntry, IdentifiesCnvFilesByTheirFirstLineAndTheHeaderEnd)
{
    QTemporaryDir dir;
    const FileReaderFormat f = RSeabirdFileReader::formatEntry();
    EXPECT_TRUE(f.readsAction(ImportAction::Seabird));
    EXPECT_TRUE(f.hasSuffixOf(QStringLiteral("a/cast.CNV")));
    auto claim = [&](const QByteArray &bytes) {
        const QString path = dir.filePath(QStringLiteral("f.cnv"));
        testsupport::writeBytes(path, bytes);
        return f.identify(path, bytes.left(1024));
    };
    for (const char *name : {"sbe9_seasave530a_sta0860.cnv", "sbe9_seasave7267_WQR086CFACLWDB.cnv"}) {
        const QString path = testsupport::dataPath(QStringLiteral("import/seabird/") + QLatin1String(name));
        EXPECT_EQ(f.identify(path, testsupport::readBytes(path).left(1024)), FileReaderFormat::Yes) << name;
        // Without the first bytes the file itself is looked at.
        EXPECT_EQ(f.identify(path, QByteArray()), FileReaderFormat::Yes) << name;
    }
    // "*END*" far beyond the first bytes, and split over a read chunk.
    QByteArray longHeader = "* Sea-Bird SBE 9 Data File:\n";
    while (longHeader.size() < 64 * 1024 - 3)
        longHeader += "# <x/>\n";
    longHeader = longHeader.left(64 * 1024 - 3) + "\n*END*\n1 2\n";
    EXPECT_EQ(claim(longHeader), FileReaderFormat::Yes);
    EXPECT_EQ(claim("* Sea-Bird SBE 9 Data File:\n# name 0 = prDM: Pressure [db]\n"), FileReaderFormat::No);
    EXPECT_EQ(claim("* Sea-Bird SBE 9 Data File:\n# *END* in a comment\n"), FileReaderFormat::No);
    EXPECT_EQ(claim("Cruise\tStation\n*END*\n"), FileReaderFormat::No);
    EXPECT_EQ(claim(""), FileReaderFormat::No);
    EXPECT_EQ(claim("\xEF\xBB\xBF* Sea-Bird SBE 19 Data File:\r\n*END*\r\n"), FileReaderFormat::Yes);
}

// Read directly (the registry turns such a file away before): a file
// without "*END*" is all header, and its cast has no samples.
TEST_F(CnvTargets, AFileWithoutTheHeaderEndHasNoDataLines)
{
    cnv::File f = smallCast();
    QString text = f.text();
    text.remove(QStringLiteral("*END*\n"));
    const QString path = write(QStringLiteral("noend.cnv"), text.toUtf8());
    RImporter importer(&host, ImportAction::Seabird, QStringLiteral("tester"));
    RSeabirdFileReader reader(&importer, path, QString(), 0.0, true);
    RMessageLog log;
    ASSERT_TRUE(reader.readHeader(&log, true, true, true, nullptr));
    // The missing header end, and the flag column that is not imported.
    ASSERT_EQ(log.lines().size(), 2) << log.lines().join('\n').toStdString();
    EXPECT_TRUE(log.lines().first().contains(QStringLiteral("noend.cnv: no '*END*' line ends the header (27 lines).")))
        << log.lines().first().toStdString();
    EXPECT_TRUE(log.lines().last().contains(QStringLiteral("column 4 'flag: flag' is not imported")))
        << log.lines().last().toStdString();
    HUXVariableSet *set = reader.targetVariableSet();
    ASSERT_TRUE(reader.associateWithVariableSet(set) && reader.associateVariables(set));
    ASSERT_TRUE(reader.startReading());
    EXPECT_EQ(reader.storedSampleCount(), 0);
    RImportStation station(set);
    station.clear(reader.dataAssociations().keys());
    int stations = 0;
    while (!reader.atEnd())
        stations += reader.readNextStation(&station, &log) > 0;
    EXPECT_EQ(stations, 0);
    reader.close(&log);
}

TEST(SeabirdPressure, PrimaryCodesConvertToDbarAsGswAndTheUnitDefinitionsSay)
{
    if (!testsupport::pythonHas({QStringLiteral("gsw")}))
        GTEST_SKIP() << "python3 with gsw is needed";
    const std::vector<double> x = {0.0, 1.5, 10.0, 250.25, 1000.0, 4321.0, 6000.0};
    const double lat = -52.75;
    bool ok = false;
    // gsw 3.6: p_from_z(z, lat) with z negative downwards.
    const std::vector<double> want = testsupport::runPythonNumbers(
        QStringLiteral("import gsw\nx = %1\nfor v in x: print(repr(float(gsw.p_from_z(-v, %2))))\n"
                       "for v in x: print(repr(float(gsw.p_from_z(-v * 0.3048, %2))))\n")
            .arg(testsupport::pythonList(x))
            .arg(lat, 0, 'g', 17),
        &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(want.size(), 2 * x.size());
    struct Case
    {
        const char *code;
        std::function<double(size_t)> expected;
        double tolerance; // dbar, beside 1e-9 relative
    };
    // gsw integrates the 75-term specific volume, the program's height the
    // 48-term one: down to 6000 m they agree within 3 mm.
    const double height = 3e-3;
    const Case cases[] = {
        {"depSM", [&](size_t i) { return want[i]; }, height},
        {"depFM", [&](size_t i) { return want[i]; }, height},
        {"dNMEA", [&](size_t i) { return want[i]; }, height},
        {"depSF", [&](size_t i) { return want[x.size() + i]; }, height},
        {"depFF", [&](size_t i) { return want[x.size() + i]; }, height},
        // 1 psi = 6894.757 Pa (NIST SP 811), 1 dbar = 10^4 Pa.
        {"prdE", [&](size_t i) { return x[i] * 6894.757 / 1e4; }, 0.0},
        {"prE", [&](size_t i) { return x[i] * 6894.757 / 1e4; }, 0.0},
        {"fgp3", [&](size_t i) { return x[i] / 1000.0; }, 0.0},
        {"prDM", [&](size_t i) { return x[i]; }, 0.0},
        {"t090C", [&](size_t i) { return x[i]; }, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        std::vector<double> v = x;
        v.push_back(HUX::MissingValue);
        RSeabirdFileReader::toPressure(int(v.size()), v.data(), QString::fromLatin1(c.code), lat);
        for (size_t i = 0; i < x.size(); ++i)
            EXPECT_NEAR(v[i], c.expected(i), c.tolerance + 1e-9 * std::max(1.0, std::fabs(c.expected(i)))) << x[i];
        EXPECT_EQ(v.back(), HUX::MissingValue);
    }
}

// Without a usable latitude no gravity can be had for the depths: a metre
// of depth is taken as a dbar, a foot as 0.3048 of one (the international
// foot); the other codes convert as they do with a latitude.
TEST(SeabirdPressure, DepthsWithoutALatitudeAreTakenAsMetresOfDbar)
{
    const std::vector<double> x = {0.0, 1.5, 10.0, 250.25, 1000.0, 6000.0};
    const struct
    {
        const char *code;
        double factor;
    } cases[] = {
        {"depSF", 0.3048}, {"depFF", 0.3048}, {"depSM", 1.0}, {"depFM", 1.0},
        {"dNMEA", 1.0},    {"prdE", 0.6894757}, {"fgp3", 0.001}, {"prDM", 1.0},
    };
    for (double lat : {std::nan(""), HUX::MissingValue, 90.5, -95.0, std::numeric_limits<double>::infinity()}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.code) + " at latitude " + std::to_string(lat));
            std::vector<double> v = x;
            v.push_back(HUX::MissingValue);
            RSeabirdFileReader::toPressure(int(v.size()), v.data(), QString::fromLatin1(c.code), lat);
            for (size_t i = 0; i < x.size(); ++i)
                EXPECT_NEAR(v[i], x[i] * c.factor, 1e-12 * std::max(1.0, x[i])) << x[i];
            EXPECT_EQ(v.back(), HUX::MissingValue);
        }
    }
}

} // namespace

} // namespace cnvtargets_test

// World Ocean Database native text files through the code lists and whole
// quiet import runs: the worked example cast of the WOD documentation, a
// hand-made file with every header section, CR LF line ends and missing
// values, and damaged files that must end in a log line naming the file
// and the byte offset.

#include "quietrunfixture.h"
#include "wodfields.h"

#include "filereaderformats.h"
#include "fileutils.h"
#include "rcollectioninventory.h"
#include "rncfilereader.h"
#include "rwodtables.h"
#include "rwodtxtfilereader.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextCodec>

#include <algorithm>
#include <cmath>

namespace wodimport_test {

using wodfields::floatField;
using wodfields::intField;

using namespace importrun;

namespace {

QString stageInclude()
{
    return QStringLiteral(TIDESCOPE_STAGE_DIR "/include/");
}

// --- Field encoders of the native format -------------------------------------

QByteArray fixedField(qint64 v, int width)
{
    return QByteArray::number(v).rightJustified(width, ' ');
}

struct Level
{
    double depth;
    QList<double> values; // NAN: written as "-"
    QList<int> flags;
};

struct CastRecipe
{
    qint64 cast = 1001;
    QByteArray country = "US";
    qint64 cruise = 1234;
    int year = 2019, month = 3, day = 14;
    QByteArray time; // the encoded time field
    double lat = 45.5, lon = -30.25;
    int profileType = 0; // 1: standard levels
    QList<int> codes{1, 2};
    QList<Level> levels;
    QByteArray variableExtras; // after the first variable's flag: M and the pairs
    QByteArray characterData = "0";
    QByteArray secondary = "0";
    QByteArray biological = "0";
    int depthDecimals = 1;
    int valueDecimals = 3;
};

QByteArray castBody(const CastRecipe &c)
{
    QByteArray b = intField(c.cast) + c.country + intField(c.cruise) + fixedField(c.year, 4)
                   + fixedField(c.month, 2) + fixedField(c.day, 2)
                   + (c.time.isEmpty() ? floatField(13.5, 2) : c.time) + floatField(c.lat, 3)
                   + floatField(c.lon, 3) + intField(c.levels.size()) + QByteArray::number(c.profileType)
                   + fixedField(c.codes.size(), 2);
    for (int i = 0; i < c.codes.size(); ++i) {
        b += intField(c.codes[i]) + "0";
        b += i == 0 && !c.variableExtras.isEmpty() ? c.variableExtras : QByteArray("0");
    }
    b += c.characterData + c.secondary + c.biological;
    for (const Level &l : c.levels) {
        b += floatField(l.depth, c.depthDecimals) + "00";
        for (int k = 0; k < l.values.size(); ++k) {
            if (std::isnan(l.values[k]))
                b += "-";
            else
                b += floatField(l.values[k], c.valueDecimals) + QByteArray::number(l.flags.value(k, 0)) + "0";
        }
    }
    return b;
}

// The whole cast with its byte count, in lines of 80 characters.
QByteArray castBytes(const CastRecipe &c, const QByteArray &lineEnd = "\n")
{
    const QByteArray body = castBody(c);
    qint64 total = body.size() + 3;
    while (QByteArray("C" + intField(total) + body).size() != total)
        total = QByteArray("C" + intField(total) + body).size();
    const QByteArray all = "C" + intField(total) + body;
    QByteArray out;
    for (int i = 0; i < all.size(); i += 80)
        out += all.mid(i, 80).leftJustified(80, ' ') + lineEnd;
    return out;
}

CastRecipe handCast()
{
    CastRecipe c;
    c.levels = {{0.0, {12.5, 35.125}, {0, 0}},
                {10.0, {12.25, NAN}, {2, 0}},
                {25.5, {11.0, 35.0}, {0, 3}}};
    // Temperature: instrument (5) code 2, method (6) code 7.
    c.variableExtras = intField(2) + intField(5) + floatField(2, 0) + intField(6) + floatField(7, 0);
    // Originator's cruise and station, one investigator of temperature.
    const QByteArray entries = "3" "1" "03OC7" "2" "04ST12" "3" "01" + intField(1) + intField(55);
    c.characterData = intField(entries.size()) + entries;
    const QByteArray sec = intField(4) + intField(3) + floatField(123, 0) + intField(2)
                           + floatField(9, 0) + intField(10) + floatField(250.5, 1) + intField(54)
                           + floatField(1, 0);
    c.secondary = intField(sec.size()) + sec;
    const QByteArray bio = intField(1) + intField(5) + floatField(1.5, 1) + intField(1) + intField(1)
                           + intField(7) + floatField(2.25, 2) + "0" "0";
    c.biological = intField(bio.size()) + bio;
    return c;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

class WodImport : public ImportRunTest
{
protected:
    void SetUp() override
    {
        ImportRunTest::SetUp();
        host.installation = QStringLiteral(TIDESCOPE_STAGE_DIR "/");
    }
    RunResult importWod(const QStringList &files)
    {
        RunResult r;
        {
            RImporter importer(&host, ImportAction::Wod, QStringLiteral("tester"));
            importer.setCollectionManager(&manager);
            importer.importFiles(files);
            r.log = importer.messageLog()->lines();
        }
        if (RCollection *c = manager.currentCollection()) {
            r.collectionPath = c->path();
            r.stored = readCollection(r.collectionPath);
            manager.closeCollection(true, false);
        }
        return r;
    }
    QString copyFixture(const QString &name)
    {
        const QString to = at(name);
        QFile::remove(to);
        EXPECT_TRUE(QFile::copy(testsupport::dataPath(QStringLiteral("import/wod/") + name), to));
        QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return to;
    }
    QString logText(const RunResult &r) const { return r.log.join('\n'); }
};

void expectNear(const QVector<double> &got, const std::vector<double> &want)
{
    ASSERT_EQ(size_t(got.size()), want.size());
    for (size_t k = 0; k < want.size(); ++k) {
        if (want[k] == HUX::MissingValue)
            EXPECT_EQ(got[int(k)], HUX::MissingValue) << k;
        else
            EXPECT_NEAR(got[int(k)], want[k], 1e-4) << k;
    }
}

} // namespace

// --- Code lists ------------------------------------------------------------------

TEST(WodCodeLists, LinesBecomeEntriesOnlyWithExactlyTwoParts)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.txt"));
    ASSERT_TRUE(writeFile(path, "# header without a tab\n12\tR/V Example\n13\ta\tb\nxx\tnot a number\n"
                                " 14 \tpadded key\n12\tlater text\n\n15\t\n"));
    QHash<int, QString> numbers;
    EXPECT_EQ(RWodTables::loadCodeList(path, &numbers), 3);
    EXPECT_EQ(numbers.value(12), QStringLiteral("later text"));
    EXPECT_FALSE(numbers.contains(13));
    EXPECT_EQ(numbers.value(14), QStringLiteral("padded key"));
    EXPECT_TRUE(numbers.contains(15));
    EXPECT_EQ(RWodTables::codeText(numbers, 99), QStringLiteral("99"));

    ASSERT_TRUE(writeFile(path, "US \tpadded\nFR\tFRANCE\n"));
    QHash<QString, QString> texts;
    EXPECT_EQ(RWodTables::loadCodeList(path, &texts), 2);
    EXPECT_FALSE(texts.contains(QStringLiteral("US")));
    EXPECT_EQ(texts.value(QStringLiteral("FR")), QStringLiteral("FRANCE"));

    EXPECT_EQ(RWodTables::loadCodeList(dir.filePath(QStringLiteral("absent.txt")), &numbers), 0);
    EXPECT_TRUE(numbers.isEmpty());
}

TEST(WodCodeLists, TheStagedListsLoadAndFreeWithTheImporterTables)
{
    RWodTables::loadWodCodeLists(stageInclude(), true);
    ASSERT_TRUE(RWodTables::isLoaded());
    EXPECT_EQ(RWodTables::countries().value(QStringLiteral("US")), QStringLiteral("UNITED STATES"));
    ASSERT_NE(RWodTables::standardVariables(), nullptr);
    EXPECT_EQ(RWodTables::standardVariables()->variable(0)->label(), QStringLiteral("Depth"));
    ASSERT_NE(RNcFileReader::metaVariableNames(), nullptr);
    EXPECT_TRUE(RNcFileReader::metaVariableNames()->contains(QStringLiteral("needs_z_fix")));
    RWodTables::freeWodStatics();
    EXPECT_FALSE(RWodTables::isLoaded());
    EXPECT_EQ(RWodTables::standardVariables(), nullptr);
    EXPECT_EQ(RNcFileReader::metaVariableNames(), nullptr);
}

TEST(WodCodeLists, TheCodeTableMapsWodCodesOntoTheStandardList)
{
    const int table[][2] = {{0, 0}, {1, 1}, {2, 2}, {6, 5}, {8, 6}, {7, 7}, {24, 26}, {43, 25},
                            {5, -1}, {44, -1}, {-1, -1}};
    for (const auto &row : table)
        EXPECT_EQ(RWodTables::standardPosition(row[0]), row[1]) << row[0];
    EXPECT_EQ(RWodTables::wodCodeOf(10), -1); // Plankton/Biomass
}

// --- Identification --------------------------------------------------------------

TEST(WodIdentify, OnlyCastsBeginningWithCAreClaimed)
{
    const FileReaderFormat f = RWodTxtFileReader::formatEntry();
    const struct { const char *bytes; FileReaderFormat::Claim claim; } table[] = {
        {"C41303567064US", FileReaderFormat::Yes},
        {"\r\nC41303567064US", FileReaderFormat::Yes},
        {"B41303567064US", FileReaderFormat::No},
        {"Cruise\tStation", FileReaderFormat::No},
        {"", FileReaderFormat::No},
    };
    for (const auto &row : table)
        EXPECT_EQ(f.identify(QStringLiteral("x.dat"), QByteArray(row.bytes)), row.claim) << row.bytes;
}

// --- Whole imports ---------------------------------------------------------------

TEST_F(WodImport, TheDocumentationsWorkedExampleCastArrivesInANewCollection)
{
    const QString file = copyFixture(QStringLiteral("classic.dat"));
    // Copied now: the modification date must not matter.
    const RunResult r = importWod({file});
    ASSERT_FALSE(r.collectionPath.isEmpty()) << logText(r).toStdString();
    ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString();
    ASSERT_EQ(r.stored.stations.size(), 2) << logText(r).toStdString();
    EXPECT_EQ(r.stored.primary, QStringLiteral("Depth"));

    const StoredStation &s = r.stored.stations[0];
    EXPECT_EQ(s.label, QStringLiteral("67064"));
    EXPECT_EQ(s.cruise, QStringLiteral("WOD_UNITED STATES"));
    EXPECT_EQ(s.type, QStringLiteral("B"));
    EXPECT_NEAR(s.lat, 61.93, 1e-6);
    EXPECT_NEAR(s.lon, lon360(-172.27), 1e-4);
    EXPECT_EQ(s.year, 1934);
    EXPECT_EQ(s.month, 8);
    EXPECT_EQ(s.day, 7);
    EXPECT_EQ(s.hour, 10);
    // 10.37 h; the collection keeps whole minutes.
    EXPECT_EQ(s.minute, 22);
    ASSERT_EQ(s.samples, 4);
    // The values the WOD documentation prints for this cast.
    expectNear(s.columns.value(QStringLiteral("Depth")).values, {0, 10, 25, 50});
    expectNear(s.columns.value(QStringLiteral("Temperature")).values, {8.96, 8.95, 0.90, -1.23});
    // As the WOD netCDF extract of the same cast (data/samples) gives them.
    expectNear(s.columns.value(QStringLiteral("Salinity")).values, {30.9, 30.9, 31.91, 32.41});
    EXPECT_EQ(s.meta.value(QStringLiteral("WOD Unique Cast")), QStringLiteral("67064"));
    EXPECT_EQ(s.meta.value(QStringLiteral("WOD Cruise Identifier")), QStringLiteral("US011203"));

    const StoredStation &fr = r.stored.stations[1];
    EXPECT_EQ(fr.label, QStringLiteral("15556443"));
    EXPECT_EQ(fr.cruise, QStringLiteral("WOD_FRANCE"));
    EXPECT_EQ(fr.samples, 24);
    EXPECT_EQ(fr.hour, HUX::MissingValue); // the time field is "-"
    EXPECT_EQ(fr.meta.value(QStringLiteral("Originator's Cruise")), QStringLiteral("35MF20010103"));
}

TEST_F(WodImport, EveryHeaderSectionAndMissingValuesWithCrLf)
{
    CastRecipe empty = handCast();
    empty.cast = 1002;
    empty.levels.clear();
    CastRecipe late = handCast();
    late.cast = 1003;
    late.time = floatField(24.0, 2);
    // Standard levels: a "C" cast still writes its depths.
    late.profileType = 1;
    late.levels = {{0.0, {5.0, 34.0}, {0, 0}}, {10.0, {NAN, 34.5}, {0, 0}}};
    late.year = 2019, late.month = 12, late.day = 31;
    const QString file = at(QStringLiteral("hand.dat"));
    ASSERT_TRUE(writeFile(file, castBytes(handCast(), "\r\n") + castBytes(empty, "\r\n")
                                    + castBytes(late, "\r\n")));
    const RunResult r = importWod({file});
    ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString() << logText(r).toStdString();
    ASSERT_EQ(r.stored.stations.size(), 2) << logText(r).toStdString();

    const StoredStation &s = r.stored.stations[0];
    EXPECT_EQ(s.label, QStringLiteral("1001"));
    EXPECT_EQ(s.hour, 13);
    EXPECT_NEAR(s.minute, 30, 1e-9);
    EXPECT_NEAR(s.lat, 45.5, 1e-9);
    ASSERT_EQ(s.samples, 3);
    expectNear(s.columns.value(QStringLiteral("Depth")).values, {0, 10, 25.5});
    expectNear(s.columns.value(QStringLiteral("Temperature")).values, {12.5, 12.25, 11.0});
    expectNear(s.columns.value(QStringLiteral("Salinity")).values, {35.125, HUX::MissingValue, 35.0});
    const StoredColumn t = s.columns.value(QStringLiteral("Temperature"));
    const StoredColumn sal = s.columns.value(QStringLiteral("Salinity"));
    EXPECT_EQ(t.flags.value(1), quint8('2'));
    EXPECT_EQ(sal.flags.value(2), quint8('3'));
    EXPECT_EQ(r.stored.schemes.value(QStringLiteral("Temperature")), int(HUXQualityFlagSet::WOD));

    const QMap<QString, QString> want{
        {QStringLiteral("Originator's Cruise"), QStringLiteral("OC7")},
        {QStringLiteral("Originator's Station"), QStringLiteral("ST12")},
        {QStringLiteral("Investigator"), QStringLiteral("var2 = 55")},
        {QStringLiteral("Instruments"), QStringLiteral("var2 = 2")},
        {QStringLiteral("Methods"), QStringLiteral("var2 = 7")},
        {QStringLiteral("Platform"), QStringLiteral("123")},
        {QStringLiteral("Project"), QStringLiteral("9")},
        {QStringLiteral("Depth Correction Info"), QStringLiteral("1")},
        {QStringLiteral("WOD Cruise Identifier"), QStringLiteral("US001234")},
        {QStringLiteral("WOD Unique Cast"), QStringLiteral("1001")},
    };
    for (auto it = want.cbegin(); it != want.cend(); ++it)
        EXPECT_EQ(s.meta.value(it.key()), it.value()) << it.key().toStdString();
    // The bottom depth reaches its numeric meta variable as a number (250.5,
    // shown without decimals).
    EXPECT_EQ(s.meta.value(QStringLiteral("Bot. Depth")), QStringLiteral("251"));

    // 24.00 h on the last day of the year is midnight of the new year.
    const StoredStation &l = r.stored.stations[1];
    EXPECT_EQ(l.label, QStringLiteral("1003"));
    EXPECT_EQ(l.year, 2020);
    EXPECT_EQ(l.month, 1);
    EXPECT_EQ(l.day, 1);
    EXPECT_EQ(l.hour, 0);
    expectNear(l.columns.value(QStringLiteral("Depth")).values, {0, 10});
    expectNear(l.columns.value(QStringLiteral("Temperature")).values, {5.0, HUX::MissingValue});
    expectNear(l.columns.value(QStringLiteral("Salinity")).values, {34.0, 34.5});
}

// Only "-" leaves out a value and its flags; a value whose digits are
// -9999 (here -9.999 with three decimals) is written with its flags like any
// other. It counts as missing, and the fields after it stay in place: the
// salinity beside it, the levels below and the next cast.
TEST_F(WodImport, AValueWrittenAsMinus9999KeepsItsFlagsAndTheFieldsAfterIt)
{
    CastRecipe c = handCast();
    c.levels = {{0.0, {12.5, 35.125}, {0, 0}},
                {10.0, {-9.999, 35.0}, {2, 3}},
                {25.5, {11.0, -9.999}, {0, 3}},
                {30.0, {10.5, 34.75}, {2, 0}}};
    const QByteArray first = castBytes(c);
    // -9.999, flags 2 and 0; 35.000, flags 3 and 0.
    ASSERT_TRUE(first.contains("453-9999" "20" "55335000" "30")) << first.toStdString();
    CastRecipe next = handCast();
    next.cast = 1002;
    const QString file = at(QStringLiteral("minus9999.dat"));
    ASSERT_TRUE(writeFile(file, first + castBytes(next)));
    const RunResult r = importWod({file});
    ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString() << logText(r).toStdString();
    EXPECT_FALSE(logText(r).contains(QStringLiteral("offset "))) << logText(r).toStdString();
    ASSERT_EQ(r.stored.stations.size(), 2) << logText(r).toStdString();

    const StoredStation &s = r.stored.stations[0];
    ASSERT_EQ(s.samples, 4);
    expectNear(s.columns.value(QStringLiteral("Depth")).values, {0, 10, 25.5, 30});
    expectNear(s.columns.value(QStringLiteral("Temperature")).values, {12.5, HUX::MissingValue, 11.0, 10.5});
    expectNear(s.columns.value(QStringLiteral("Salinity")).values, {35.125, 35.0, HUX::MissingValue, 34.75});
    EXPECT_EQ(s.columns.value(QStringLiteral("Salinity")).flags.value(1), quint8('3'));
    EXPECT_EQ(s.columns.value(QStringLiteral("Temperature")).flags.value(3), quint8('2'));
    EXPECT_EQ(r.stored.stations[1].label, QStringLiteral("1002"));
    EXPECT_EQ(r.stored.stations[1].samples, 3);
}

// A file the reader does not read is named in the log with what it begins
// with and what the reader reads, in the analysis log of the run.
TEST_F(WodImport, AFileNotBeginningWithCIsRefusedNamingWhatItFound)
{
    const QString reads = QStringLiteral("this reader reads World Ocean Database files of version 'C' "
                                         "(WOD13/WOD18).");
    QByteArray older = castBytes(handCast());
    older[0] = 'B';
    QByteArray lineEnds = "\n\n" + castBytes(handCast());
    lineEnds[2] = 'A';
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString line;
    } cases[] = {
        {"b.dat", older, QStringLiteral("b.dat: WOD version 'B' is not read; ") + reads},
        {"a.dat", lineEnds, QStringLiteral("a.dat: WOD version 'A' is not read; ") + reads},
        {"digit.dat", QByteArray("41303567064US"),
         QStringLiteral("digit.dat: the file begins with '4', not with a WOD version letter; ") + reads},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = at(QString::fromLatin1(c.name));
        ASSERT_TRUE(writeFile(file, c.bytes));
        const RunResult r = importWod({file});
        EXPECT_TRUE(r.stored.stations.isEmpty());
        EXPECT_EQ(r.log.filter(c.line).size(), 1) << logText(r).toStdString();
        EXPECT_EQ(r.log.filter(QStringLiteral("ERROR:")).filter(c.line).size(), 1) << logText(r).toStdString();
        EXPECT_FALSE(logText(r).contains(QStringLiteral("Unsopported"))) << logText(r).toStdString();
    }
    // The importer refuses an empty file before a reader sees it; the
    // reader itself says so too.
    const QString empty = at(QStringLiteral("empty.dat"));
    ASSERT_TRUE(writeFile(empty, QByteArray()));
    RImporter importer(&host, ImportAction::Wod, QStringLiteral("tester"));
    RWodTxtFileReader reader(&importer, empty, QString());
    RMessageLog log;
    EXPECT_FALSE(reader.readHeader(&log, true, true, true, nullptr));
    EXPECT_EQ(log.lines().filter(QStringLiteral("empty.dat: the file is empty; ") + reads).size(), 1)
        << log.lines().join('\n').toStdString();
}

// Every variable of a cast arrives: pressure (code 25) under its WOD name
// and units, a code the WOD lists lack under a name of its own. The
// collection's digits carry the file's precision, so that the spreadsheet
// export shows each depth with all four decimals of the file.
TEST_F(WodImport, EveryVariableArrivesAndTheExportKeepsTheFilesDecimals)
{
    CastRecipe c = handCast();
    c.codes = {1, 25, 77};
    c.depthDecimals = 4;
    c.levels = {{1.2345, {12.5, 1.125, 7.5}, {0, 2, 0}},
                {10.5, {12.25, NAN, 7.25}, {0, 0, 3}},
                {20.0001, {11.0, 20.25, NAN}, {0, 0, 0}}};
    const QString file = at(QStringLiteral("pressure.dat"));
    ASSERT_TRUE(writeFile(file, castBytes(c)));
    const RunResult r = importWod({file});
    ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString() << logText(r).toStdString();
    ASSERT_EQ(r.stored.stations.size(), 1) << logText(r).toStdString();
    const StoredStation &s = r.stored.stations[0];
    const double M = HUX::MissingValue;
    expectNear(s.columns.value(QStringLiteral("Depth")).values, {1.2345, 10.5, 20.0001});
    expectNear(s.columns.value(QStringLiteral("Temperature")).values, {12.5, 12.25, 11.0});
    expectNear(s.columns.value(QStringLiteral("Pressure")).values, {1.125, M, 20.25});
    expectNear(s.columns.value(QStringLiteral("WOD variable 77")).values, {7.5, 7.25, M});
    EXPECT_EQ(r.stored.units.value(QStringLiteral("Pressure")), QStringLiteral("dbar"));
    EXPECT_EQ(s.columns.value(QStringLiteral("Pressure")).flags.value(0), quint8('2'));
    EXPECT_EQ(s.columns.value(QStringLiteral("WOD variable 77")).flags.value(1), quint8('3'));
    EXPECT_EQ(r.stored.schemes.value(QStringLiteral("Pressure")), int(HUXQualityFlagSet::WOD));

    RCollection collection(r.collectionPath, QString());
    ASSERT_EQ(collection.open(3, QString()), HUX::NoErr) << HUX::lastErrorText().toStdString();
    QList<int> data;
    for (const HUXVariable *v : collection.variables())
        data << v->id();
    const QString exported = at(QStringLiteral("pressure.txt"));
    const int ids[] = {0};
    ASSERT_EQ(collection.exportSpreadsheet(exported, "\t", QString(), 0, nullptr, true, -1, false, false, false,
                                           false, false, false, QList<int>(), data, ids, 1,
                                           QStringLiteral("tester"), QString()),
              1);
    collection.close();
    const QStringList lines = QString::fromUtf8(testsupport::readBytes(exported)).split(QLatin1Char('\n'));
    int header = -1;
    for (int i = 0; i < lines.size() && header < 0; ++i)
        if (lines.at(i).split(QLatin1Char('\t')).contains(QStringLiteral("Depth [m]")))
            header = i;
    ASSERT_GE(header, 0) << lines.join('\n').toStdString();
    const int depth = lines.at(header).split(QLatin1Char('\t')).indexOf(QStringLiteral("Depth [m]"));
    const int pressure = lines.at(header).split(QLatin1Char('\t')).indexOf(QStringLiteral("Pressure [dbar]"));
    EXPECT_GE(pressure, 0) << lines.at(header).toStdString();
    const QStringList depths{QStringLiteral("1.2345"), QStringLiteral("10.5"), QStringLiteral("20.0001")};
    const QStringList pressures{QStringLiteral("1.125"), QString(), QStringLiteral("20.25")};
    for (int k = 0; k < 3; ++k) {
        ASSERT_GT(lines.size(), header + 1 + k);
        const QStringList fields = lines.at(header + 1 + k).split(QLatin1Char('\t'));
        EXPECT_EQ(fields.value(depth), depths.at(k)) << lines.at(header + 1 + k).toStdString();
        if (pressure >= 0) {
            EXPECT_EQ(fields.value(pressure), pressures.at(k)) << lines.at(header + 1 + k).toStdString();
        }
    }
}

TEST_F(WodImport, LongCruiseLabelsCarryCountryAndCruiseNumber)
{
    host.settings = at(QStringLiteral("main.hux_settings"));
    ASSERT_TRUE(writeFile(host.settings, "[Import]\nWODShortCruiseLabels = 0\n"));
    const QString file = at(QStringLiteral("long.dat"));
    ASSERT_TRUE(writeFile(file, castBytes(handCast())));
    const RunResult r = importWod({file});
    ASSERT_EQ(r.stored.stations.size(), 1) << logText(r).toStdString();
    EXPECT_EQ(r.stored.stations[0].cruise, QStringLiteral("WOD_US001234"));
}

// Far more bytes than the reader takes from the file at a time, in lines
// that end in CR LF: every cast arrives whole, with its own cruise label
// when the cruise changes from one cast to the next, and its own values and
// flags.
TEST_F(WodImport, ManyCastsOfChangingCruisesArriveWholeWithAnyLineEnd)
{
    // Files come with Windows, Unix and old Mac line ends; a cast's last
    // line must end at any of them, or the rest of the file is skipped.
    for (const char *eol : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(QByteArray(eol).toHex().toStdString());
        host.settings = at(QStringLiteral("main.hux_settings"));
        ASSERT_TRUE(writeFile(host.settings, "[Import]\nWODShortCruiseLabels = 0\n"));
        const int casts = 600;
        QByteArray bytes;
        for (int c = 0; c < casts; ++c) {
            CastRecipe recipe = handCast();
            recipe.cast = 5000 + c;
            recipe.cruise = 100 + c / 7;
            recipe.country = c % 50 < 25 ? "US" : "FR";
            recipe.levels = {{0.0, {10.0 + c * 0.001, 35.0}, {c % 3, 0}},
                           {20.0, {9.0, c % 5 == 0 ? NAN : 34.0 + c * 0.001}, {0, 2}}};
            bytes += castBytes(recipe, eol);
        }
        ASSERT_GT(bytes.size(), 2 << 16);
        const QString file = at(QStringLiteral("many_%1.dat").arg(QString::fromLatin1(QByteArray(eol).toHex())));
        ASSERT_TRUE(writeFile(file, bytes));
        const RunResult r = importWod({file});
        ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString() << logText(r).toStdString();
        ASSERT_EQ(r.stored.stations.size(), casts) << logText(r).toStdString();
        for (int c = 0; c < casts; ++c) {
            const StoredStation &s = r.stored.stations[c];
            ASSERT_EQ(s.label, QString::number(5000 + c)) << c;
            EXPECT_EQ(s.cruise, QStringLiteral("WOD_%1%2")
                                    .arg(QLatin1String(c % 50 < 25 ? "US" : "FR"))
                                    .arg(100 + c / 7, 6, 10, QLatin1Char('0')))
                << c;
            ASSERT_EQ(s.samples, 2) << c;
            expectNear(s.columns.value(QStringLiteral("Temperature")).values, {10.0 + c * 0.001, 9.0});
            expectNear(s.columns.value(QStringLiteral("Salinity")).values,
                       {35.0, c % 5 == 0 ? HUX::MissingValue : 34.0 + c * 0.001});
            EXPECT_EQ(s.columns.value(QStringLiteral("Temperature")).flags.value(0), quint8('0' + c % 3)) << c;
        }
    }
}

// A new collection's inventory is filled from the stations as the import
// writes them: its cache must hold what a build from the stored stations
// writes, for cruises that come back after others, stations without a time
// and variables held by some stations only; the station history must name
// the source file with its signature.
TEST_F(WodImport, ANewCollectionsInventoryIsWhatABuildFromItsStationsGives)
{
    host.settings = at(QStringLiteral("main.hux_settings"));
    ASSERT_TRUE(writeFile(host.settings, "[Import]\nWODShortCruiseLabels = 0\n"));
    const int casts = 240;
    QByteArray bytes;
    for (int c = 0; c < casts; ++c) {
        CastRecipe recipe = handCast();
        recipe.cast = 7000 + c;
        // Three cruises in turn, five casts each.
        recipe.cruise = 300 + (c / 5) % 3;
        recipe.lat = -60.0 + c * 0.5;
        recipe.lon = -179.5 + c * 1.3;
        if (c % 13 == 0)
            recipe.time = "-";
        recipe.levels = {{0.0, {10.0 + c * 0.01, 35.0}, {0, 0}}};
        if (c % 4 != 0)
            recipe.levels.append({50.0, {8.0, c % 3 == 0 ? NAN : 34.5}, {0, 0}});
        bytes += castBytes(recipe);
    }
    const QString file = at(QStringLiteral("inventory.dat"));
    ASSERT_TRUE(writeFile(file, bytes));
    const RunResult r = importWod({file});
    ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString() << logText(r).toStdString();
    ASSERT_EQ(r.stored.stations.size(), casts) << logText(r).toStdString();

    QString cachePath;
    QByteArray written;
    {
        RCollection c(r.collectionPath, QString());
        ASSERT_EQ(c.open(3, QString()), HUX::NoErr) << HUX::lastErrorText().toStdString();
        cachePath = c.inventoryFilePath();
        written = testsupport::readBytes(cachePath);
        ASSERT_FALSE(written.isEmpty());
        ASSERT_TRUE(c.inventory() && c.inventory()->isValid());
        EXPECT_EQ(c.inventory()->cruiseCount(), 3);
        // The history line of each station names the file with its digest.
        const QStringList history = c.stationHistory(c.inventory()->stationAccessionNumber(casts - 1));
        const QString source = QStringLiteral("source: %1 (%2)").arg(file, fileSignatureText(file));
        EXPECT_EQ(history.filter(source).size(), 1) << history.join(QLatin1Char('\n')).toStdString();
        c.updateInventory(true, true);
        c.close();
    }
    const QByteArray built = testsupport::readBytes(cachePath);
    ASSERT_FALSE(built.isEmpty());
    EXPECT_EQ(written.size(), built.size());
    EXPECT_TRUE(written == built) << "the inventory cache differs from a build's";
}

// WOD flags 0, 2 and 3 arrive as each target variable's own codes.
TEST_F(WodImport, FlagsAreConvertedIntoAnExistingCollectionsSchemes)
{
    QList<HUXVariable *> meta = RCollection::defaultMetaVariables();
    for (int i = 0; i < meta.size(); ++i)
        meta.at(i)->setId(i);
    QList<HUXVariable *> vars;
    const struct { const char *label, *units; int scheme; } columns[] = {
        {"Depth", "m", HUXQualityFlagSet::HUX},
        {"Temperature", "degrees_C", HUXQualityFlagSet::ARGO},
        {"Salinity", "psu", HUXQualityFlagSet::SEADATANET},
    };
    for (const auto &c : columns) {
        vars << new HUXVariable(QString::fromLatin1(c.label), QString::fromLatin1(c.units), 3, c.scheme,
                                HUXVariable::BASIC, HUXVariable::FLOAT, 4);
        vars.last()->setId(vars.size() - 1);
    }
    const HUXVariableSet set(meta, vars, 0, {}, 1, 1, HUXQualityFlagSet::HUX, HUXQualityFlagSet::HUX);
    {
        RImporter maker(&host, ImportAction::Spreadsheet, QStringLiteral("tester"));
        maker.setCollectionManager(&manager);
        QString path = managerHost.data + QStringLiteral("mixed.hux");
        ASSERT_NE(maker.createTargetCollection(path, set), nullptr);
    }
    const QString file = at(QStringLiteral("flags.dat"));
    ASSERT_TRUE(writeFile(file, castBytes(handCast())));
    const RunResult r = importWod({file});
    ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString();
    ASSERT_EQ(r.stored.stations.size(), 1) << logText(r).toStdString();
    EXPECT_EQ(r.stored.schemes.value(QStringLiteral("Temperature")), int(HUXQualityFlagSet::ARGO));
    const StoredStation &s = r.stored.stations[0];
    auto flags = [&s](const char *label) {
        QByteArray out;
        for (quint8 f : s.columns.value(QString::fromLatin1(label)).flags)
            out += char(f);
        return out;
    };
    // WOD 0 accepted, 2 failed inversion check, 3 failed gradient check.
    EXPECT_EQ(flags("Depth"), QByteArray("000"));
    EXPECT_EQ(flags("Temperature"), QByteArray("131"));
    const QByteArray sal = flags("Salinity");
    ASSERT_EQ(sal.size(), 3);
    EXPECT_EQ(sal.at(0), '1');
    EXPECT_EQ(sal.at(2), '3');
    expectNear(s.columns.value(QStringLiteral("Temperature")).values, {12.5, 12.25, 11.0});
}

// A collection that keeps the cast number as text: each cast's number
// arrives as its digits, whatever number the cast before had.
TEST_F(WodImport, TheCastNumberReachesATextCastVariableAsItsDigits)
{
    QList<HUXVariable *> meta = RCollection::defaultMetaVariables();
    meta << new HUXVariable(QStringLiteral("WOD Unique Cast"), QString(), 0, HUXQualityFlagSet::HUX,
                            HUXVariable::METACASTINFO, HUXVariable::TEXT, 12);
    for (int i = 0; i < meta.size(); ++i)
        meta.at(i)->setId(i);
    QList<HUXVariable *> vars;
    const struct { const char *label, *units; } columns[] = {
        {"Depth", "m"}, {"Temperature", "degrees_C"}, {"Salinity", "psu"}};
    for (const auto &c : columns) {
        vars << new HUXVariable(QString::fromLatin1(c.label), QString::fromLatin1(c.units), 3, HUXQualityFlagSet::WOD,
                                HUXVariable::BASIC, HUXVariable::FLOAT, 4);
        vars.last()->setId(vars.size() - 1);
    }
    const HUXVariableSet set(meta, vars, 0, {}, 1, 1, HUXQualityFlagSet::HUX, HUXQualityFlagSet::HUX);
    {
        RImporter maker(&host, ImportAction::Spreadsheet, QStringLiteral("tester"));
        maker.setCollectionManager(&manager);
        QString path = managerHost.data + QStringLiteral("textcast.hux");
        ASSERT_NE(maker.createTargetCollection(path, set), nullptr);
    }
    const qint64 numbers[] = {1001, 7, 123456789};
    QByteArray bytes;
    for (qint64 n : numbers) {
        CastRecipe c = handCast();
        c.cast = n;
        bytes += castBytes(c);
    }
    const QString file = at(QStringLiteral("textcast.dat"));
    ASSERT_TRUE(writeFile(file, bytes));
    const RunResult r = importWod({file});
    ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString();
    ASSERT_EQ(r.stored.stations.size(), 3) << logText(r).toStdString();
    for (int k = 0; k < 3; ++k) {
        const StoredStation &s = r.stored.stations[k];
        const QString digits = QString::number(numbers[k]);
        EXPECT_EQ(s.label, digits);
        EXPECT_EQ(s.meta.value(QStringLiteral("WOD Unique Cast")), digits) << k;
    }
}

// Damaged files: the stations before the damage stay, a log line names the
// file and the byte offset, and nothing crashes.
TEST_F(WodImport, DamagedFilesEndInALogLineWithTheOffset)
{
    const QByteArray good = castBytes(handCast());
    QByteArray hugeLevels = castBody(handCast());
    struct Case { const char *name; QByteArray second; const char *expect; };
    CastRecipe absurd = handCast();
    QByteArray absurdBytes = castBytes(absurd);
    // The level count 3 becomes 999999999.
    const QByteArray levelField = intField(3) + "0" + fixedField(2, 2);
    const int at3 = absurdBytes.indexOf(levelField, 20);
    QByteArray manyLevels = absurdBytes;
    if (at3 > 0)
        manyLevels.replace(at3, levelField.size(), intField(999999999) + "0" + fixedField(2, 2));
    QByteArray hugeCount = absurdBytes;
    hugeCount.replace(1, intField(good.size() - good.count('\n')).size(), intField(999999999));
    QByteArray garbage = absurdBytes;
    garbage.replace(120, 6, "xyz?!#");
    // An originator's cruise of -3 characters.
    CastRecipe negativeLength = handCast();
    negativeLength.characterData = intField(7) + "1" "1" "-3OC7";
    const Case cases[] = {
        {"cut", good.left(good.size() / 2), "the file ends"},
        {"cutlevels", good.left(good.size() - 20), "the file ends"},
        {"levels", manyLevels, "levels of"},
        // Beyond the end of the file: cut short, as far as the reader can tell.
        {"bytes", hugeCount, "the file ends: a byte count of 999999999"},
        {"garbage", garbage, "where a"},
        {"noise", QByteArray("C9zz\n"), "where a"},
        {"textlength", castBytes(negativeLength), ": a text length of -3 in the cast"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = at(QString::fromLatin1(c.name) + QStringLiteral(".dat"));
        ASSERT_TRUE(writeFile(file, good + c.second));
        const RunResult r = importWod({file});
        ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString() << logText(r).toStdString();
        EXPECT_EQ(r.stored.stations.size(), 1) << logText(r).toStdString();
        const QString offset = QStringLiteral("in the cast at offset %1").arg(good.size());
        EXPECT_TRUE(logText(r).contains(offset)) << logText(r).toStdString();
        EXPECT_TRUE(logText(r).contains(QString::fromLatin1(c.expect))) << logText(r).toStdString();
        // A file cut short is a warning; damage inside the file an error.
        const bool cut = QByteArray(c.expect).startsWith("the file ends");
        EXPECT_TRUE(logText(r).contains(cut ? QStringLiteral("WARNING:\t") : QStringLiteral("ERROR:\t")))
            << logText(r).toStdString();
        EXPECT_TRUE(logText(r).contains(QString::fromLatin1(c.name) + QStringLiteral(".dat, offset ")))
            << logText(r).toStdString();
    }
}

// A file of more than a megabyte is scanned for its variables in parts
// before the import: the digits the collection keeps for each variable are
// those of the most decimals its values are given anywhere in the file
// (shown by an export with three more), a variable of its own for a code
// outside the standard list even where all its values are missing, and
// nothing of the casts after one that cannot be read.
TEST_F(WodImport, TheStoredDigitsAreThoseOfTheMostDecimalsInALargeFile)
{
    RWodTables::loadWodCodeLists(stageInclude(), false);
    ASSERT_NE(RWodTables::standardVariables(), nullptr);
    const HUXVariableSet standard(*RWodTables::standardVariables());
    RWodTables::freeWodStatics();
    auto standardDigits = [&standard](const QString &label) {
        for (int i = 0; i < standard.variableCount(); ++i)
            if (standard.variable(i)->label() == label)
                return standard.variable(i)->significantDigits();
        return -100;
    };
    const int casts = 5000;
    // Temperature gets 7 decimals in a cast of the last quarter, code 77 gets
    // 8 in the third, code 99 none at all; salinity keeps its 3.
    const int deepTemperature = casts * 7 / 8, extraCode = casts * 5 / 8, missingCode = casts / 3;
    QByteArray bytes;
    QVector<int> offsets;
    for (int c = 0; c < casts; ++c) {
        CastRecipe recipe = handCast();
        recipe.cast = 7000 + c;
        recipe.levels = {{0.0, {10.0 + c * 0.001, 35.0}, {0, 0}},
                         {20.0, {9.0, c % 5 == 0 ? NAN : 34.0 + c * 0.001}, {0, 2}}};
        if (c == deepTemperature) {
            recipe.codes = {1};
            recipe.variableExtras.clear();
            recipe.valueDecimals = 7;
            recipe.levels = {{5.0, {10.1234567}, {0}}};
        } else if (c == extraCode || c == missingCode) {
            recipe.codes = {c == extraCode ? 77 : 99};
            recipe.variableExtras.clear();
            recipe.valueDecimals = 8;
            recipe.levels = {{5.0, {c == extraCode ? 1.23456789 : NAN}, {0}}};
        }
        offsets << bytes.size();
        bytes += castBytes(recipe);
    }
    ASSERT_GT(bytes.size(), 1 << 20);
    ASSERT_LT(bytes.size(), 3 << 20);
    const QString whole = at(QStringLiteral("large.dat"));
    ASSERT_TRUE(writeFile(whole, bytes));
    // The level count of the cast after the middle one cannot be read.
    QByteArray damagedBytes = bytes;
    const int damaged = casts / 2 + 1;
    const int levelsAt = damagedBytes.indexOf(intField(2) + "0" + fixedField(2, 2), offsets[damaged]);
    ASSERT_GT(levelsAt, offsets[damaged]);
    ASSERT_LT(levelsAt, offsets[damaged + 1]);
    damagedBytes[levelsAt + 1] = 'x';
    const QString cut = at(QStringLiteral("damaged.dat"));
    ASSERT_TRUE(writeFile(cut, damagedBytes));

    const struct { QString file; int stations; int temperature, extra; bool damaged; } table[] = {
        {whole, casts, 7, 8, false},
        {cut, damaged, 3, -1, true},
    };
    for (const auto &t : table) {
        SCOPED_TRACE(t.file.toStdString());
        const RunResult r = importWod({t.file});
        ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString() << logText(r).toStdString();
        EXPECT_EQ(r.stored.stations.size(), t.stations) << logText(r).toStdString();
        EXPECT_EQ(logText(r).contains(QStringLiteral("in the cast at offset %1;").arg(offsets[damaged])), t.damaged)
            << logText(r).toStdString();
        HUXCollection collection(r.collectionPath, QString());
        QString error;
        ASSERT_TRUE(openAfterRun(collection, &error)) << error.toStdString();
        QMap<QString, int> digits;
        for (const HUXVariable *v : collection.variables())
            digits.insert(v->label(), v->significantDigits());
        collection.close();
        EXPECT_EQ(digits.value(QStringLiteral("Temperature"), -100),
                  std::max(standardDigits(QStringLiteral("Temperature")), t.temperature - 3));
        EXPECT_EQ(digits.value(QStringLiteral("Salinity"), -100), std::max(standardDigits(QStringLiteral("Salinity")), 0));
        EXPECT_EQ(digits.value(QStringLiteral("WOD variable 77"), -100), t.extra < 0 ? -100 : std::max(2, t.extra - 3));
        EXPECT_EQ(digits.value(QStringLiteral("WOD variable 99"), -100), 2);
    }
}

// The import reads and prepares the stations of a WOD file on a thread of
// their own while it writes the ones before them. The collection must be
// the one an import that does everything on one thread writes, byte for
// byte, and the log the same, over many casts of changing cruises, casts
// without levels and casts of many, missing and negative values, positions
// and times the store mends or refuses, and a damaged cast that ends the
// file.
TEST_F(WodImport, StationsPreparedAheadAreStoredAsStationsPreparedOneByOne)
{
    const int casts = 1500;
    QByteArray bytes;
    int refused = 0;
    for (int c = 0; c < casts; ++c) {
        CastRecipe recipe = handCast();
        recipe.cast = 9000 + c;
        recipe.cruise = 300 + c / 11;
        recipe.country = c % 40 < 20 ? "US" : "DE";
        // A latitude beyond the pole is refused by the store, a longitude
        // beyond 360 degrees and 24:00 (at the end of a year too) mended.
        if (c % 89 == 3)
            recipe.lat = 95.0;
        if (c % 53 == 9)
            recipe.lon = 400.5;
        if (c % 71 == 6 || c % 37 == 2)
            recipe.time = floatField(24.0, 2);
        if (c % 37 == 2) {
            recipe.month = 12;
            recipe.day = 31;
        }
        refused += c % 89 == 3 && c % 97 != 5;
        recipe.levels.clear();
        if (c % 97 != 5) {
            // Now and then a cast of more levels than a station read ahead
            // has room for at first.
            const int levels = c % 250 == 17 ? 300 : 1 + c % 6;
            for (int k = 0; k < levels; ++k)
                recipe.levels.append({5.0 * k, {-1.5 + c * 0.01 - k, k == 2 && c % 3 == 0 ? NAN : 34.0 + c * 0.0001},
                                      {c % 4, k % 3}});
            // Some casts give their levels from the bottom up: the store
            // sorts them by depth.
            if (c % 13 == 4)
                std::reverse(recipe.levels.begin(), recipe.levels.end());
        }
        bytes += castBytes(recipe);
    }
    const QByteArray damaged = castBytes(handCast());
    bytes += damaged.left(100) + "xyz?!#" + damaged.mid(106);
    const QString file = at(QStringLiteral("ahead.dat"));
    ASSERT_TRUE(writeFile(file, bytes));

    struct Run
    {
        RunResult result;
        QMap<QString, QByteArray> files;
    };
    auto run = [&](RImporter::PrepareAhead ahead) {
        RImporter::setStationsPreparedAhead(ahead);
        Run out;
        out.result = importWod({file});
        RImporter::setStationsPreparedAhead(RImporter::PrepareAhead::WithProcessors);
        // Every file of the collection, its log (with the times of its
        // lines) aside; then the collection goes, so that the next run
        // writes one of the same name.
        // The collection's name holds the time of the run: it reads
        // "collection" here, in file names, contents and the log. The times
        // of the history lines and of the collection's log read as one time
        // of the same length.
        static const QRegularExpression time(QStringLiteral("\\d{4}-\\d\\d-\\d\\d[T ]\\d\\d[:-]\\d\\d[:-]\\d\\d"));
        const auto timeless = [](QString text) { return text.replace(time, QStringLiteral("0000-00-00T00:00:00")); };
        const QFileInfo descriptor(out.result.collectionPath);
        const QString stem = descriptor.completeBaseName();
        QDirIterator it(descriptor.absolutePath(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QString name = QDir(descriptor.absolutePath()).relativeFilePath(path);
            if (!name.startsWith(stem))
                continue;
            out.files.insert(timeless(name.replace(stem, QStringLiteral("collection"))),
                             timeless(QString::fromLatin1(testsupport::readBytes(path)))
                                 .toLatin1()
                                 .replace(stem.toLatin1(), "collection"));
            QFile::remove(path);
        }
        for (QString &line : out.result.log)
            line.replace(stem, QStringLiteral("collection"));
        for (StoredStation &station : out.result.stored.stations)
            for (QString &line : station.history)
                line = timeless(line);
        return out;
    };
    const Run oneByOne = run(RImporter::PrepareAhead::Never);
    const Run ahead = run(RImporter::PrepareAhead::Always);
    ASSERT_TRUE(ahead.result.stored.ok) << ahead.result.stored.error.toStdString();
    EXPECT_EQ(ahead.result.stored.stations.size(), casts - (casts + 91) / 97 - refused);
    EXPECT_EQ(logText(ahead.result).count(QStringLiteral("the station has no valid position")), refused)
        << logText(ahead.result).toStdString();
    EXPECT_TRUE(logText(ahead.result).contains(QStringLiteral("in the cast at offset %1").arg(bytes.size() - damaged.size())))
        << logText(ahead.result).toStdString();
    EXPECT_EQ(ahead.result.log.join('\n').toStdString(), oneByOne.result.log.join('\n').toStdString());
    ASSERT_EQ(QStringList(ahead.files.keys()).join(' ').toStdString(), QStringList(oneByOne.files.keys()).join(' ').toStdString());
    EXPECT_GT(ahead.files.size(), 3);
    for (auto it = ahead.files.cbegin(); it != ahead.files.cend(); ++it)
        EXPECT_TRUE(it.value() == oneByOne.files.value(it.key())) << it.key().toStdString();
    for (int i = 0; i < ahead.result.stored.stations.size(); ++i) {
        const StoredStation &a = ahead.result.stored.stations[i], &b = oneByOne.result.stored.stations[i];
        ASSERT_EQ(a.label, b.label) << i;
        EXPECT_EQ(a.cruise, b.cruise) << i;
        EXPECT_EQ(a.meta, b.meta) << i;
        EXPECT_EQ(a.history, b.history) << i;
        for (auto c = a.columns.cbegin(); c != a.columns.cend(); ++c) {
            EXPECT_EQ(c.value().values, b.columns.value(c.key()).values) << i;
            EXPECT_EQ(c.value().flags, b.columns.value(c.key()).flags) << i;
        }
    }
}

} // namespace wodimport_test

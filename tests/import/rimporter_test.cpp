#include "filereaderformats.h"
#include "huxerror.h"
#include "huxvariable.h"
#include "importtesthost.h"
#include "rimporter.h"
#include "testsupport.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace rimporter_test {

namespace {

// Every expected filter ends with this text, also for ids whose own filter is empty.
const QString Tail = QStringLiteral(";;File List Files (*.lst *.LST);;All Files (*)");

// The value of a key in a group of a settings file, read line by line
// without the program's settings class.
QString plainSettingsValue(const QString &path, const QString &group, const QString &key)
{
    // The two failures give different markers in angle brackets, so a failed comparison shows
    // whether the file or the key was absent.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QStringLiteral("<no file>");
    QString current;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // Drops the two brackets: "[Recent]" has 8 characters, and the 6 from position 1 are
            // the name. Lines before the first group header belong to the empty group.
            current = line.mid(1, line.size() - 2);
            continue;
        }
        // Splits at the first equals sign, so a value may contain more of them. A line that begins
        // with one has no key and is skipped.
        const int eq = line.indexOf(QLatin1Char('='));
        if (current == group && eq > 0 && line.left(eq).trimmed() == key)
            return line.mid(eq + 1).trimmed();
    }
    return QStringLiteral("<no key>");
}

class ImporterTest : public ::testing::Test
{
protected:
    // Creates the session and user folders. The installation folder and the settings file are only
    // named, so a test starts without settings until it calls writeSettings().
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        host.session = dir.filePath(QStringLiteral("session")) + QLatin1Char('/');
        host.user = dir.filePath(QStringLiteral("user")) + QLatin1Char('/');
        host.installation = dir.filePath(QStringLiteral("install")) + QLatin1Char('/');
        host.settings = dir.filePath(QStringLiteral("main.hux_settings"));
        QDir().mkpath(host.session);
        QDir().mkpath(host.user);
    }

    // Replaces the whole file. The ASSERT leaves only this helper, not the test that calls it.
    void writeSettings(const QByteArray &text)
    {
        ASSERT_TRUE(testsupport::writeBytes(host.settings, text));
    }

    QTemporaryDir dir;
    // Importers get a pointer to this host, so it has to outlive them.
    ImportTestHost host;
};

} // namespace

// The format table as the import menu knows it: key and file filter of
// every action id, with the common tail.
TEST_F(ImporterTest, FormatTableGivesKeysFiltersAndTitles)
{
    // One row for each action id from 121 to 137. Ids 135 and 137 have an empty key and filter,
    // which leaves the fixed parts of the titles and the common tail.
    struct Row
    {
        int id;
        const char *key;
        const char *filter;
    };
    const Row rows[] = {
        {121, "Argo_Profile",
         "Argo Profile Files v3.1/v1.0 (*.nc *.NC);;Zipped Argo Profile Files v3.1/v1.0 (*.gz *.GZ "
         "*.tgz *.TGZ *.zip *.ZIP)"},
        {122, "Argo_Trajectory",
         "Argo Trajectory Files v3.1 (*.nc *.NC);;Zipped Argo Trajectory Files v3.1 (*.gz *.GZ "
         "*.tgz *.TGZ *.zip *.ZIP)"},
        {123, "GTSPP", "Zipped GTSPP 4.0 Files (*.tgz *.TGZ *.zip *.ZIP);;GTSPP 4.0 Files (*.nc *.NC)"},
        {124, "MedAtlas", "MedAtlas Profile or Time Series Files (*)"},
        {125, "HUX", "Collection Files (*.hux *.var)"},
        {126, "CORA", "CORA Files v3.0 (*.nc *.NC *.tgz *.TGZ)"},
        {127, "SeaDataNet", "SeaDataNet Files (*.zip *.txt *.csv *.nc)"},
        {128, "Seabird", "Seabird CNV Files (*.cnv *.CNV)"},
        {129, "Spreadsheet", "Spreadsheet Files (*.txt *.csv)"},
        {130, "WHP_Bottle", "WHPX Bottle Files (*_hy1.csv *_HY1.CSV *.csv *.CSV)"},
        {131, "WHP_CTD",
         "WHPX CTD Files (*_ct1.zip *_CT1.ZIP *.zip *.ZIP *_ct1.csv *_CT1.CSV *.csv *.CSV)"},
        {132, "WOD", "WOD Data Files (*.nc *.NC *.gz *.GZ);;WOD Native Text Files (*)"},
        {133, "GOSUD", "GOSUD Files v3 (*.nc *.NC *.gz *.GZ *.zip *.ZIP)"},
        {134, "GOCD", "GOCD Files v2.0 (*.nc *.NC *.gz *.GZ)"},
        {135, "", ""},
        {136, "H4X", "H4X Files (*.h4x *.H4X)"},
        {137, "", ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.id);
        const QString key = QString::fromLatin1(row.key);
        const RImporter importer(&host, row.id, QString());
        EXPECT_EQ(importer.importActionId(), row.id);
        EXPECT_EQ(importer.formatKey(), key);
        EXPECT_EQ(importer.fileFilter(), QString::fromLatin1(row.filter) + Tail);
        EXPECT_EQ(importer.importTitle(), key + QStringLiteral(" Data Import"));
        EXPECT_EQ(importer.selectionTitle(), QStringLiteral("Select %1 File(s)").arg(key));
        // Uses the importer's own time stamp, since the clock may have moved on since it was made.
        EXPECT_EQ(importer.collectionBaseName(),
                  key + QStringLiteral("_Collection_") + importer.timestamp());
        EXPECT_EQ(importer.importDirKey(), key + QStringLiteral("_ImportDir"));
        // The test calls nothing to pass the title on: the host must have received it from the
        // importer itself. The host is shared by all rows, so the comparison also shows that each
        // importer replaces the title of the one before.
        EXPECT_EQ(host.identificationTitle, importer.importTitle());
        EXPECT_EQ(importer.importMode(), RImporter::Add);
        EXPECT_EQ(importer.collection(), nullptr);
        EXPECT_EQ(importer.fileReader(), nullptr);
    }
    // The ids just outside both ends of the table.
    EXPECT_FALSE(importFormat(120).isValid());
    EXPECT_FALSE(importFormat(138).isValid());
    // The position of a name is the number of its mode: ADD is 0, MERGE 1 and UPDATE 2.
    EXPECT_EQ(RImporter::importModeNames,
              QStringList({QStringLiteral("ADD"), QStringLiteral("MERGE"), QStringLiteral("UPDATE")}));
}

// The time stamp names files: the construction time without colons.
TEST_F(ImporterTest, TimestampHasNoColons)
{
    // A second of slack on either side, as the stamp is cut to whole seconds while the clock is
    // not.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const RImporter importer(&host, 129, QString());
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    const QString stamp = importer.timestamp();
    EXPECT_FALSE(stamp.contains(QLatin1Char(':')));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d-\\d\\d-\\d\\d$"))
                    .match(stamp)
                    .hasMatch())
        << stamp.toStdString();
    QString iso = stamp;
    // In yyyy-MM-ddTHH-mm-ss the dashes after hour and minute stand at positions 13 and 16. Each
    // is replaced by a single character, so the second position is still right after the first
    // replacement. The dashes of the date stay.
    iso.replace(13, 1, QLatin1Char(':')).replace(16, 1, QLatin1Char(':'));
    const QDateTime made = QDateTime::fromString(iso, Qt::ISODate);
    // The lower bound loses its milliseconds, since the stamp has none to compare them with.
    EXPECT_TRUE(made >= before.addMSecs(-before.time().msec()) && made <= after) << iso.toStdString();
}

// Covers two ways of having no settings: a host whose settings file does not exist, and no host at
// all.
TEST_F(ImporterTest, DefaultsWithoutSettingsFileOrHost)
{
    const RImporter importer(&host, 128, QString());
    EXPECT_DOUBLE_EQ(importer.stationBreakPositionTolerance(), 0.1);
    EXPECT_DOUBLE_EQ(importer.stationBreakTimeTolerance(), 1.0);
    EXPECT_TRUE(importer.cnvSplitCasts());
    // A bin size of 0 means no averaging, the default for id 128. Id 129 does not read this
    // setting and stays at 1, as the last check shows.
    EXPECT_DOUBLE_EQ(importer.cnvBinSize(), 0.0);
    EXPECT_FALSE(importer.checkExistingDefault());
    EXPECT_FALSE(QFileInfo::exists(host.settings)) << "reading must not create the file";

    // A null host is allowed: the importer then falls back on its built-in defaults.
    const RImporter bare(nullptr, 129, QString());
    EXPECT_DOUBLE_EQ(bare.stationBreakPositionTolerance(), 0.1);
    EXPECT_DOUBLE_EQ(bare.cnvBinSize(), 1.0);
}

// The "Import" group of the main settings file; the importer reads it and
// never writes the file.
TEST_F(ImporterTest, ReadsImportSettingsAndLeavesTheFileAlone)
{
    struct Case
    {
        const char *lines;
        double binSize;
        bool split;
    };
    // The bin size counts only while averaging is on: a switch of 0 or -1 gives 0 even with a
    // stored size, 1 takes the stored 5, and 2 without a size gives 1. For the split switch 0
    // means off, while 7 and a missing key mean on.
    const Case cases[] = {
        {"CNVDoBinAveraging = 0\nCNVBinAveragingBinSize = 5\n", 0.0, true},
        {"CNVDoBinAveraging = 1\nCNVBinAveragingBinSize = 5\n", 5.0, true},
        {"CNVDoBinAveraging = 2\n", 1.0, true},
        {"CNVDoSplitUpDownCasts = 0\nCNVDoBinAveraging = -1\nCNVBinAveragingBinSize = 3\n", 0.0, false},
        {"CNVDoSplitUpDownCasts = 7\n", 0.0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines);
        // The lines of the case come right after the tolerances and so belong to the "Import"
        // group. The group behind them ends it and must not matter.
        const QByteArray text = QByteArray("[Import]\nStationBreakPositionTolerance = 0.25\n"
                                           "StationBreakTimeTolerance = 2.5\n")
                                + c.lines + "[Other]\nx = 1\n";
        writeSettings(text);
        {
            const RImporter importer(&host, 128, QString());
            EXPECT_DOUBLE_EQ(importer.stationBreakPositionTolerance(), 0.25);
            EXPECT_DOUBLE_EQ(importer.stationBreakTimeTolerance(), 2.5);
            EXPECT_DOUBLE_EQ(importer.cnvBinSize(), c.binSize);
            EXPECT_EQ(importer.cnvSplitCasts(), c.split);
            // Other formats read only the tolerances.
            const RImporter other(&host, 129, QString());
            EXPECT_DOUBLE_EQ(other.stationBreakTimeTolerance(), 2.5);
            EXPECT_DOUBLE_EQ(other.cnvBinSize(), 1.0);
        }
        // Compared after both importers are gone, so that writing on destruction would be noticed
        // too.
        EXPECT_EQ(testsupport::readBytes(host.settings), text);
    }
}

// The SeaDataNet output folder: the stored export folder when it still
// exists, else the user folder's "data/sdn"; one folder per run inside.
TEST_F(ImporterTest, SeaDataNetOutputFolder)
{
    // The stored folder has to exist, or the importer would not use it.
    const QString stored = dir.filePath(QStringLiteral("exports"));
    QDir().mkpath(stored);
    writeSettings("[Recent]\nSdnExportDir = " + stored.toUtf8() + "\n");
    {
        const RImporter importer(&host, 127, QString());
        // The run's own folder is named by the importer's time stamp, and the path ends with a
        // slash. It already exists when the constructor returns.
        EXPECT_EQ(importer.outputFolder(), stored + QLatin1Char('/') + importer.timestamp() + QLatin1Char('/'));
        EXPECT_TRUE(QFileInfo(importer.outputFolder()).isDir());
    }
    // Points to a folder that was not created, which stands for an export folder removed since the
    // last run.
    writeSettings("[Recent]\nSdnExportDir = " + dir.filePath(QStringLiteral("gone")).toUtf8() + "\n");
    {
        const RImporter importer(&host, 127, QString());
        EXPECT_EQ(importer.outputFolder(),
                  host.user + QStringLiteral("data/sdn/") + importer.timestamp() + QLatin1Char('/'));
        EXPECT_TRUE(QFileInfo(importer.outputFolder()).isDir());
        // The fallback must not bring the stored folder back into being.
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("gone"))));
    }
    // Without a user folder the default would be relative to wherever the
    // program runs: no folder is made.
    const RImporter bare(nullptr, 127, QString());
    EXPECT_TRUE(bare.outputFolder().isEmpty());
    // A relative path, checked against the working directory of the test program.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("data/sdn")));
}

// The folder of the chosen import files, kept per format under "Recent" in
// the collection's (or the main) settings file.
TEST_F(ImporterTest, ImportFolderRoundTrip)
{
    const QString collectionSettings = dir.filePath(QStringLiteral("c.hux_settings"));
    const QString chosen = dir.filePath(QStringLiteral("argo files"));
    QDir().mkpath(chosen);
    // Two formats share one settings file, and each keeps its folder under a key made from its own
    // format key.
    const RImporter argo(&host, 121, QString());
    const RImporter wod(&host, 132, QString());
    // With no settings file yet the fallback comes back unchanged, and it need not exist.
    EXPECT_EQ(argo.rememberedImportFolder(collectionSettings, QStringLiteral("/fallback")),
              QStringLiteral("/fallback"));

    argo.rememberImportFolder(collectionSettings, chosen);
    // A folder that does not exist is not stored: the key stays absent, and the WOD importer goes
    // on using the fallback.
    wod.rememberImportFolder(collectionSettings, dir.filePath(QStringLiteral("not there")));
    EXPECT_EQ(plainSettingsValue(collectionSettings, QStringLiteral("Recent"),
                                 QStringLiteral("Argo_Profile_ImportDir")),
              chosen);
    EXPECT_EQ(plainSettingsValue(collectionSettings, QStringLiteral("Recent"),
                                 QStringLiteral("WOD_ImportDir")),
              QStringLiteral("<no key>"));
    EXPECT_EQ(argo.rememberedImportFolder(collectionSettings, QString()), chosen);
    EXPECT_EQ(wod.rememberedImportFolder(collectionSettings, QStringLiteral("/d")), QStringLiteral("/d"));

    // The stored value is still in the file, but the folder is gone. Existence is checked on
    // reading as well as on writing, so the fallback is returned.
    QDir(chosen).removeRecursively();
    EXPECT_EQ(argo.rememberedImportFolder(collectionSettings, QStringLiteral("/d")), QStringLiteral("/d"));
}

TEST_F(ImporterTest, DefaultMetaValuesAndHeader)
{
    const RImporter importer(&host, 129, QString());
    const QDate today = QDate::currentDate();
    struct Case
    {
        int varType;
        QString text;
    };
    // Position, time of day and bottom depth default to 0, and the date to today. Values with no
    // sensible default, and types that are not known, give an empty text.
    const Case cases[] = {
        {HUXVariable::METACRUISE, QString()}, // no reader yet
        {HUXVariable::METASTATION, QStringLiteral("1")},
        {HUXVariable::METATYPE, QStringLiteral("*")},
        {HUXVariable::METALONGITUDE, QStringLiteral("0")},
        {HUXVariable::METALATITUDE, QStringLiteral("0")},
        {HUXVariable::METAHOUR, QStringLiteral("0")},
        {HUXVariable::METAMINUTE, QStringLiteral("0")},
        {HUXVariable::METASECOND, QStringLiteral("0")},
        {HUXVariable::METABOTDEPTH, QStringLiteral("0")},
        {HUXVariable::METADAY, QString::number(today.day())},
        {HUXVariable::METAMONTH, QString::number(today.month())},
        {HUXVariable::METAYEAR, QString::number(today.year())},
        {HUXVariable::METAACCESSIONNUMBER, QString()},
        {HUXVariable::METALOCALCDIID, QString()},
        {HUXVariable::METAEDMOCODE, QString()},
        {999, QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(importer.defaultMetaValue(c.varType), c.text) << c.varType;

    RImportStation::Header header(nullptr);
    // Returns the number of fields filled. Station and type make 2; the cruise has an empty
    // default as long as there is no reader, so it does not count.
    EXPECT_EQ(importer.fillDefaultHeader(header), 2);
    EXPECT_EQ(header.cruise, QString());
    EXPECT_EQ(header.station, QStringLiteral("1"));
    EXPECT_EQ(header.type, QStringLiteral("*"));
    header.station = QStringLiteral("S7");
    header.type = QStringLiteral("B");
    // Fields that already have a value are left alone, so a second pass fills nothing.
    EXPECT_EQ(importer.fillDefaultHeader(header), 0);
    EXPECT_EQ(header.station, QStringLiteral("S7"));
}

TEST_F(ImporterTest, ImportModeKeepsOnlyKnownModes)
{
    RImporter importer(&host, 129, QString());
    importer.setImportMode(RImporter::Update);
    EXPECT_EQ(importer.importMode(), 2);
    // Numbers just outside the range 0 to 2 are ignored without resetting the mode, so Update (2)
    // remains.
    importer.setImportMode(3);
    importer.setImportMode(-1);
    EXPECT_EQ(importer.importMode(), 2);
}

namespace {

// Counts the loading and release of process-wide reader tables.
struct TableLog
{
    // Static because the load and release callbacks are free functions with no object to write to.
    // The values therefore outlast a test, and each test clears what it is going to count.
    static QList<ReaderTableSetup> loads;
    static int releases;
};
QList<ReaderTableSetup> TableLog::loads;
int TableLog::releases = 0;

void loadTestTables(const ReaderTableSetup &setup)
{
    TableLog::loads.append(setup);
}

void releaseTestTables()
{
    ++TableLog::releases;
}

// Fills the create callback of the entries below, whose tests look at tables and do not ask for a
// reader.
RFileReader *noReader(RImporter *, const QString &, const QString &)
{
    return nullptr;
}

// Entries made here share the same load and release functions, so the log counts calls for all of
// them together.
FileReaderFormat tableReader(const QString &name, const QList<int> &actions, const QStringList &suffixes)
{
    FileReaderFormat f;
    f.name = name;
    f.importActions = actions;
    f.suffixes = suffixes;
    f.create = noReader;
    f.loadTables = loadTestTables;
    f.releaseTables = releaseTestTables;
    return f;
}

} // namespace

// An importer loads the tables of its format's readers once when it is made
// and releases them once when it goes; formats without tables load none.
TEST_F(ImporterTest, ReaderTablesLoadAndReleaseOncePerImporter)
{
    registerFileReaderFormat(tableReader(QStringLiteral("test argo"), {121, 126}, {}));
    // Two readers for one action, told apart by suffix, to see whether their shared tables are
    // loaded twice.
    registerFileReaderFormat(tableReader(QStringLiteral("test sdn nc"), {127}, {QStringLiteral(".nc")}));
    registerFileReaderFormat(tableReader(QStringLiteral("test sdn txt"), {127}, {}));
    QDir().mkpath(host.user + QStringLiteral("import"));
    TableLog::loads.clear();
    TableLog::releases = 0;

    // The expected number of loads, and the argoKind the loader must be given. Where nothing is
    // loaded, argoKind is not compared.
    struct Case
    {
        int id;
        int loads;
        int argoKind;
    };
    // Id 127 has two readers with the same loader and still expects a single load. Ids 124 and 134
    // have no test reader, so the log stays empty for them.
    const Case cases[] = {{121, 1, 3}, {126, 1, 5}, {127, 1, 3}, {124, 0, 0}, {134, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        TableLog::loads.clear();
        TableLog::releases = 0;
        {
            // The inner block sets the importer's lifetime: loading is checked while it exists,
            // and release after the closing brace.
            const RImporter importer(&host, c.id, QString());
            // ASSERT, because first() on an empty list is not allowed.
            ASSERT_EQ(TableLog::loads.size(), c.loads);
            EXPECT_EQ(TableLog::releases, 0);
            if (c.loads) {
                EXPECT_EQ(TableLog::loads.first().importAction, c.id);
                EXPECT_EQ(TableLog::loads.first().argoKind, c.argoKind);
                EXPECT_EQ(TableLog::loads.first().supportFolder, host.installation);
                EXPECT_EQ(TableLog::loads.first().userFolder, host.user);
            }
        }
        // Releases must match loads, so an importer that loaded nothing must not release anything
        // either.
        EXPECT_EQ(TableLog::releases, c.loads);
    }
    // The registry outlives the test, so entries left behind would be visible to later tests.
    unregisterFileReaderFormat(QStringLiteral("test argo"));
    unregisterFileReaderFormat(QStringLiteral("test sdn nc"));
    unregisterFileReaderFormat(QStringLiteral("test sdn txt"));
}

// The WHP settings come from the user's folder when it has them, else from
// the installation; WOD code lists get the short-label setting.
TEST_F(ImporterTest, TableSetupPathsAndSwitches)
{
    registerFileReaderFormat(tableReader(QStringLiteral("test whp"), {130, 131}, {}));
    registerFileReaderFormat(tableReader(QStringLiteral("test wod"), {132}, {}));
    const QString whp = QStringLiteral("import/whp_import_settings.xml");
    TableLog::loads.clear();
    { const RImporter importer(&host, 130, QString()); }
    ASSERT_EQ(TableLog::loads.size(), 1);
    // The user folder has no settings file yet, so the path leads to the installation, although
    // nothing was created there either.
    EXPECT_EQ(TableLog::loads.last().whpSettingsPath, host.installation + whp);
    // Once the file exists below the user folder, the next importer must prefer it. The choice is
    // made anew for each importer.
    ASSERT_TRUE(testsupport::writeBytes(host.user + whp, "<x/>"));
    { const RImporter importer(&host, 131, QString()); }
    EXPECT_EQ(TableLog::loads.last().whpSettingsPath, host.user + whp);

    // The stored 0 turns short labels off. The second file has the group without the key and shows
    // that the default is on.
    writeSettings("[Import]\nWODShortCruiseLabels = 0\n");
    { const RImporter importer(&host, 132, QString()); }
    EXPECT_FALSE(TableLog::loads.last().wodShortCruiseLabels);
    writeSettings("[Import]\n");
    { const RImporter importer(&host, 132, QString()); }
    EXPECT_TRUE(TableLog::loads.last().wodShortCruiseLabels);
    unregisterFileReaderFormat(QStringLiteral("test whp"));
    unregisterFileReaderFormat(QStringLiteral("test wod"));
}

// Formats whose reader this program does not carry: the factory answers
// none and says why; nothing is handed on.
TEST_F(ImporterTest, UnsupportedFormatsGiveNoReaderAndAReason)
{
    const QString file = dir.filePath(QStringLiteral("x.nc"));
    // The file exists and can be read, so the refusal can only come from the format.
    ASSERT_TRUE(testsupport::writeBytes(file, "CDF"));
    // Three ways of having no reader: a known format without one (134), an id with an empty key
    // (135) and an id below the table (120).
    for (int id : {134, 135, 120}) {
        SCOPED_TRACE(id);
        RImporter importer(&host, id, QString());
        EXPECT_FALSE(importer.hasFileReader());
        // The last error is global. Clearing it ensures that the status and text checked below
        // belong to this call and not to the previous id.
        HUX::clearLastError();
        EXPECT_EQ(importer.createFileReader(file, QString()), nullptr);
        EXPECT_EQ(HUX::lastErrorStatus(), HUX::NotImplemented);
        EXPECT_TRUE(HUX::lastErrorText().contains(QStringLiteral("x.nc")));
        EXPECT_TRUE(HUX::lastErrorText().contains(QStringLiteral("no reader")));
        // Only 134 has a format key that the message can name.
        if (id == 134) {
            EXPECT_TRUE(HUX::lastErrorText().contains(QStringLiteral("GOCD")));
        }
        QString view;
        // Starts as true, so that false afterwards proves that the call has set it.
        bool wizard = true;
        EXPECT_FALSE(importer.setupNetCdfEmulation(file, nullptr, view, true, &wizard));
        EXPECT_FALSE(wizard);
        EXPECT_EQ(importer.fileReader(), nullptr);
    }
    // The reasons are left in the last error and not shown to the user: over all three ids the
    // host was asked for no dialog.
    EXPECT_EQ(host.dialogs, 0);
}

} // namespace rimporter_test

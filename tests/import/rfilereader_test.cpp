/*
 * Drives file readers the way an import run does, from the registry through
 * RImporter::createFileReader to the reader's own calls. The fixture puts a test reader in the
 * place of the program's reader for action 129, writes a small listing to a temporary folder and
 * hands out readers for it. The tests then follow a reader through header, categorizing, station
 * reading and closing, and check the rules for merging variables, breaking stations and completing
 * times. The registry is shared by the whole process, so whatever a test registers or removes has
 * to be put back before the next one runs.
 */
#include "filereaderformats.h"
#include "fileutils.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "importtesthost.h"
#include "rimporter.h"
#include "rimportvariable.h"
#include "rmessagelog.h"
#include "rmetavartemplates.h"
#include "rspreadsheetfilereader.h"
#include "testfilereader.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace rfilereader_test {

namespace {

// Six columns and three stations, with properties the tests count on. Temperature [degC] stands
// twice, the star marks Depth [m] as the primary variable, and Longitude and Bot. Depth are meta
// variables among the data. The stations have 3, 1 and 2 data lines. A change here also changes
// the expected column indexes, station names and sample counts below.
const QByteArray Listing = "#TEST\n"
                           "Temperature [degC]\t*Depth [m]\tTemperature [degC]\tLongitude [degrees_east]\t"
                           "Bot. Depth [m]\tSalinity\n"
                           "STATION\tC1\tS1\t10.5\t54.25\n"
                           "1\t10.0\n2\t9.5\n3\t9.0\n"
                           "STATION\tC1\tS2\t11\t54.5\n"
                           "1\t8\n"
                           "STATION\tC2\tS3\t-30\t-10\n"
                           "5\t1\n6\t1\n";

// Readers of the test listing reach the importer through the registry, as
// the program's readers do.
class FileReaderTest : public ::testing::Test
{
protected:
    // A failed ASSERT leaves SetUp at once. Registration comes before the importer is made, so the
    // importer starts with the test reader already in the registry.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        host.session = dir.filePath(QStringLiteral("session")) + QLatin1Char('/');
        QDir().mkpath(host.session);
        // The test listing stands in for the real readers of its action.
        unregisterFileReaderFormat(RSpreadSheetFileReader::formatEntry().name);
        registerFileReaderFormat(TestFileReader::formatEntry());
        importer = std::make_unique<RImporter>(&host, 129, QString());
        listing = dir.filePath(QStringLiteral("profiles.tst"));
        ASSERT_TRUE(testsupport::writeBytes(listing, Listing));
    }

    // The importer goes first, while the reader format it was made with is still registered. Then
    // the program's own reader returns to the registry, which outlives the fixture.
    void TearDown() override
    {
        importer.reset();
        unregisterFileReaderFormat(QStringLiteral("Test listing"));
        registerFileReaderFormat(RSpreadSheetFileReader::formatEntry());
    }

    // Hands the raw pointer of the factory over to a unique_ptr. With an empty file argument the
    // source itself is read; otherwise file names the unpacked copy. A reader of another class
    // fails the expectation, is deleted here and comes back as null, so callers test the result
    // before using it. EXPECT is used because ASSERT needs a function that returns void.
    std::unique_ptr<TestFileReader> makeReader(const QString &source, const QString &file = QString())
    {
        RFileReader *r = importer->createFileReader(source, file);
        auto *t = dynamic_cast<TestFileReader *>(r);
        EXPECT_NE(t, nullptr);
        if (!t)
            delete r;
        return std::unique_ptr<TestFileReader>(t);
    }

    // Members are destroyed in reverse order, so the importer's host and the folder holding its
    // files outlast the importer.
    QTemporaryDir dir;
    ImportTestHost host;
    std::unique_ptr<RImporter> importer;
    QString listing;
    RMessageLog log;
};

} // namespace

// For a plain file the source path and the path being read are the same, and the reader must not
// treat the file as its own to delete.
TEST_F(FileReaderTest, FactoryMakesTheRegisteredReader)
{
    EXPECT_TRUE(importer->hasFileReader());
    const FileReaderFormat entry = fileReaderFormatFor(129, listing);
    ASSERT_TRUE(entry.isValid());
    // The format is recognised from the first bytes passed in, not from the path: the same path
    // gives Yes for "#TEST" and No for other text.
    EXPECT_EQ(entry.identify(listing, "#TEST\n"), FileReaderFormat::Yes);
    EXPECT_EQ(entry.identify(listing, "Cruise\t"), FileReaderFormat::No);

    auto reader = makeReader(listing);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->importer(), importer.get());
    EXPECT_EQ(reader->filePath(), listing);
    EXPECT_EQ(reader->sourcePath(), listing);
    EXPECT_FALSE(reader->isTemporary());
    EXPECT_EQ(reader->fileSize(), Listing.size());
    EXPECT_EQ(reader->lastModified(), QFileInfo(listing).lastModified());
    EXPECT_EQ(reader->displayName(), QStringLiteral("profiles.tst"));
    EXPECT_EQ(reader->sourceFolder(), dir.path() + QLatin1Char('/'));
    EXPECT_EQ(reader->sourceBaseName(), QStringLiteral("profiles"));
    // No collection is open in the importer, so there is no target.
    EXPECT_EQ(reader->targetCollection(), nullptr);
    // Destroying the reader is the step under test: a file that is not temporary has to survive
    // it.
    reader.reset();
    EXPECT_TRUE(QFileInfo::exists(listing)) << "the user's file must never be deleted";

    // Only the action the reader is registered for gets it.
    const RImporter other(&host, ImportAction::Unassigned, QString());
    EXPECT_FALSE(other.hasFileReader());
}

// An archive member is read from its unpacked copy; it is named after the
// archive, measured as the copy, and the copy goes with the reader.
TEST_F(FileReaderTest, ArchiveMemberReader)
{
    const QString archive = dir.filePath(QStringLiteral("data.zip"));
    // 333 bytes, a size the listing does not have, so the checks below can tell the archive's size
    // from that of the unpacked member.
    const QByteArray archiveBytes(333, 'z');
    ASSERT_TRUE(testsupport::writeBytes(archive, archiveBytes));
    // The copy lies below the importer's own import folder, in a subfolder as unpacking would
    // leave it. importFolder() ends with a slash, as the relative path is simply appended.
    const QString member = importer->importFolder() + QStringLiteral("unzip_1/station1.txt");
    ASSERT_TRUE(testsupport::writeBytes(member, Listing));

    auto reader = makeReader(archive, member);
    ASSERT_TRUE(reader);
    EXPECT_TRUE(reader->isTemporary());
    EXPECT_EQ(reader->fileName(), QStringLiteral("data.zip"));
    EXPECT_EQ(reader->dataFileName(), QStringLiteral("station1.txt"));
    EXPECT_EQ(reader->displayName(), QStringLiteral("data.zip:station1.txt"));
    // The two sizes differ on purpose: fileSize() measures the copy that is read, while
    // sourceFileInfo() describes the archive with its 333 bytes and its MD5 sum.
    EXPECT_EQ(reader->fileSize(), Listing.size());
    const QString info = reader->sourceFileInfo();
    EXPECT_TRUE(info.contains(QStringLiteral("byte size: 333"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QString::fromLatin1(
        QCryptographicHash::hash(archiveBytes, QCryptographicHash::Md5).toHex())))
        << info.toStdString();
    // The header is read from the copy first, so the deletion below is checked on a reader that
    // has been at work.
    EXPECT_TRUE(reader->readHeader(&log, false, true, true, nullptr));
    // The reader removes its temporary copy when it goes, but not the archive the copy came from.
    reader.reset();
    EXPECT_FALSE(QFileInfo::exists(member));
    EXPECT_TRUE(QFileInfo::exists(archive));
}

// The program's own readers of an action are set aside while a test stands
// its readers in their place, and registered again afterwards.
namespace {

// Works by scope: the constructor empties the registry for one action and the destructor fills it
// again, also when a failed ASSERT leaves the test early. Declare it before registering test
// readers, or they would be saved and removed along with the others.
struct ActionReadersSetAside
{
    explicit ActionReadersSetAside(int action) : saved(fileReaderFormatsOf(action))
    {
        // The loop runs over the saved list and not over the registry, which changes with each
        // call.
        for (const FileReaderFormat &f : saved)
            unregisterFileReaderFormat(f.name);
    }
    ~ActionReadersSetAside()
    {
        // Registers in the saved order, so entries of the same action keep their order relative to
        // each other.
        for (const FileReaderFormat &f : saved)
            registerFileReaderFormat(f);
    }
    // Full copies of the entries, since a name alone would not be enough to register them again.
    QList<FileReaderFormat> saved;
};

} // namespace

// The reader of a file follows from the action and, where an action has
// several, from the end of the path that is read.
TEST_F(FileReaderTest, SuffixChoosesAmongTheReadersOfAnAction)
{
    // Declared first and so destroyed last: the program's readers return after the two test
    // readers have been unregistered at the end of the test.
    const ActionReadersSetAside setAside(127);
    FileReaderFormat nc = TestFileReader::formatEntry({127});
    // Entries are unregistered by name, so the two need names of their own.
    nc.name = QStringLiteral("test nc");
    nc.suffixes = QStringList{QStringLiteral(".nc")};
    FileReaderFormat txt = TestFileReader::formatEntry({127});
    txt.name = QStringLiteral("test txt");
    // An entry without suffixes takes the paths that no suffix claims. Here it serves as the
    // fallback beside the ".nc" entry.
    txt.suffixes.clear();
    registerFileReaderFormat(nc);
    registerFileReaderFormat(txt);
    struct Case
    {
        const char *path;
        const char *reader;
    };
    // Case is ignored and only the very end of the path counts: "/d/a.NC" goes to the nc reader,
    // while "/d/a.nc.txt" and "/d/a.ncx" contain ".nc" but do not end with it and go to the
    // fallback.
    const Case cases[] = {
        {"/d/a.nc", "test nc"},      {"/d/a.NC", "test nc"},     {"/d/a.Nc", "test nc"},
        {"/d/a.nc.txt", "test txt"}, {"/d/a.ncx", "test txt"},   {"/d/a", "test txt"},
        {"/d/unzip_1/m.nc", "test nc"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fileReaderFormatFor(127, QString::fromLatin1(c.path)).name, QString::fromLatin1(c.reader))
            << c.path;
    EXPECT_FALSE(fileReaderFormatFor(999, QStringLiteral("/d/a.nc")).isValid());

    // The file that is read decides, not the archive it came from.
    RImporter sdn(&host, 127, QString());
    const QString member = sdn.importFolder() + QStringLiteral("m.txt");
    ASSERT_TRUE(testsupport::writeBytes(member, "#TEST\n"));
    // The source path ends in ".nc" and the member in ".txt", so the two paths point to different
    // readers. The source is not written to disk here.
    std::unique_ptr<RFileReader> r(sdn.createFileReader(dir.filePath(QStringLiteral("x.nc")), member));
    ASSERT_TRUE(r);
    unregisterFileReaderFormat(QStringLiteral("test nc"));
    unregisterFileReaderFormat(QStringLiteral("test txt"));
}

// The importer's calling order, from the header to the last station.
TEST_F(FileReaderTest, ReadsStationsInTheImportersOrder)
{
    auto reader = makeReader(listing);
    ASSERT_TRUE(reader);
    EXPECT_TRUE(reader->atEnd()) << "atEnd holds until reading starts";
    ASSERT_TRUE(reader->readHeader(&log, true, true, true, nullptr));
    reader->prefixLogLines(&log);
    QList<HUXVariableSet *> categories;
    // With an empty list there is no category to match, so categorize() appends a new set and
    // returns its index, 0. The caller owns the sets in the list.
    ASSERT_EQ(reader->categorize(categories, true), 0);
    HUXVariableSet *set = categories.first();
    ASSERT_TRUE(reader->startReading());
    // A second call must succeed as well and not disturb the reading position; the loop below
    // still gets all three stations.
    EXPECT_TRUE(reader->startReading());

    RImportStation station(set);
    station.clear(QList<int>{0});
    QStringList names;
    QList<int> sampleCounts;
    // Starts below zero so that even a progress of 0 would count as a rise after the first
    // station.
    int lastProgress = -1;
    while (!reader->atEnd()) {
        // ASSERT matters here: a reader that returned 0 without reaching the end would otherwise
        // keep the loop running forever.
        ASSERT_NE(reader->readNextStation(&station, &log), 0);
        names << station.header().cruise + QLatin1Char('/') + station.header().station;
        sampleCounts << station.column(0).values.size();
        reader->addStationWritten();
        const int progress = reader->progressPermille();
        // Progress must rise strictly with each station and stand at 1000 after the last one.
        EXPECT_GT(progress, lastProgress);
        lastProgress = progress;
    }
    reader->close(&log);
    EXPECT_EQ(names, QStringList({QStringLiteral("C1/S1"), QStringLiteral("C1/S2"), QStringLiteral("C2/S3")}));
    // One count for each STATION line of the listing, equal to the number of data lines that
    // follow it.
    EXPECT_EQ(sampleCounts, QList<int>({3, 1, 2}));
    EXPECT_EQ(lastProgress, 1000);
    EXPECT_EQ(reader->stationsWritten(), 3);
    EXPECT_TRUE(reader->atEnd());
    EXPECT_EQ(log.errorCount(), 0);
    // Deletes the sets and empties the list, so set must not be used from here on.
    RImporter::deleteVariableSets(categories);
    EXPECT_TRUE(categories.isEmpty());
}

// A missing file does not stop the factory: the reader is made with size 0 and an invalid time,
// and the failure shows up in readHeader() as one error line in the log.
TEST_F(FileReaderTest, RejectedFilesReportWhy)
{
    auto missing = makeReader(dir.filePath(QStringLiteral("gone.tst")));
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->fileSize(), 0);
    EXPECT_FALSE(missing->lastModified().isValid());
    EXPECT_FALSE(missing->readHeader(&log, true, true, true, nullptr));
    ASSERT_EQ(log.lineCount(), 1);
    EXPECT_TRUE(log.lines().first().contains(RFileReader::msgFileNotOpened));
    EXPECT_EQ(log.errorCount(), 1);
}

// The variable set of a collection made from the file: the twelve mandatory
// meta variables and the primary range, then the file's own meta variables;
// the data variables once each, the primary where it stands among them.
TEST_F(FileReaderTest, TargetVariableSetFromTheImportVariables)
{
    auto reader = makeReader(listing);
    ASSERT_TRUE(reader);
    ASSERT_TRUE(reader->readHeader(&log, true, true, true, nullptr));
    // One import variable for each column, with the repeated Temperature counted twice. Only the
    // target set built from them drops duplicates.
    ASSERT_EQ(reader->importVariables().size(), 6);
    HUXVariableSet *set = reader->targetVariableSet();
    ASSERT_NE(set, nullptr);
    // The set is built once and kept by the reader, so the second call returns the same pointer
    // and the test does not delete it.
    EXPECT_EQ(reader->targetVariableSet(), set);

    QStringList meta;
    for (const HUXVariable *v : set->metaVariables())
        meta << v->displayLabel();
    // 12 mandatory variables, 2 for the primary range and Bot. Depth make 15. Longitude is one of
    // the mandatory ones already and adds nothing. ASSERT protects the indexed reads below, up to
    // 14.
    ASSERT_EQ(meta.size(), 15) << meta.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(meta.at(0), QStringLiteral("Cruise"));
    EXPECT_EQ(meta.at(11), QStringLiteral("Accession Number"));
    EXPECT_EQ(meta.at(12), QStringLiteral("PrimaryVarMin"));
    EXPECT_EQ(meta.at(13), QStringLiteral("PrimaryVarMax"));
    EXPECT_EQ(meta.at(14), QStringLiteral("Bot. Depth [m]"));
    EXPECT_EQ(set->metaVariable(14)->varType(), HUXVariable::METABOTDEPTH);
    EXPECT_EQ(reader->importVariables().at(4)->varType(), HUXVariable::METABOTDEPTH);

    QStringList data;
    for (const HUXVariable *v : set->variables())
        data << v->displayLabel();
    // The second Temperature is dropped, and the two meta columns, Longitude and Bot. Depth, do
    // not appear among the data. Depth keeps its place after Temperature, which gives the primary
    // index 1.
    EXPECT_EQ(data, QStringList({QStringLiteral("Temperature [degC]"), QStringLiteral("Depth [m]"),
                                 QStringLiteral("Salinity")}));
    EXPECT_EQ(set->primaryVarIndex(), 1);

    // Lookups over the import variables.
    int index = -1;
    // A label matches without its unit, but its case counts: "Depth" finds "Depth [m]" while
    // "depth" finds nothing. The index is written through the optional pointer.
    EXPECT_EQ(reader->importVariableByLabel(QStringLiteral("Depth"), &index), reader->primaryImportVariable());
    EXPECT_EQ(index, 1);
    EXPECT_EQ(reader->importVariableByLabel(QStringLiteral("depth")), nullptr);
    // Unlike the lookup by label, matching against another variable ignores case, so "SALINITY"
    // finds the Salinity of column 5.
    const HUXVariable like(QStringLiteral("SALINITY"), QString(), HUXVariable::BASIC, 3, HUXVariable::FLOAT, 4, 0);
    EXPECT_EQ(reader->importVariableLike(like, &index), reader->importVariables().at(5));
    EXPECT_EQ(index, 5);
    // Column 2 is the repeated Temperature, which still has an import variable of its own. Column
    // 9 lies beyond the six columns and gives null.
    EXPECT_EQ(reader->importVariableByColumn(2, &index), reader->importVariables().at(2));
    EXPECT_EQ(reader->importVariableByColumn(9), nullptr);
    reader->deleteImportVariables();
    // The pointer to the primary variable is cleared together with the variables, so it does not
    // point to a deleted one.
    EXPECT_EQ(reader->primaryImportVariable(), nullptr);
}

namespace {

// A category set whose primary variable is the given one, with mandatory
// meta variables and one extra.
HUXVariableSet *category(const QString &primary, const QString &other)
{
    auto make = [](const QString &text) {
        return new HUXVariable(text, 3, HUXVariable::BASIC, HUXVariable::FLOAT, 4, 0);
    };
    QList<HUXVariable *> meta = RMetaVarTemplates::createMandatoryVariables(102);
    // The first 0 is the index of the primary variable, so the given primary must stay first in
    // the data list. The caller owns the set that is returned.
    return new HUXVariableSet(meta, {make(primary), make(other)}, 0, {}, 0, 0, 0, 0);
}

QStringList dataLabels(const HUXVariableSet *set)
{
    QStringList out;
    for (const HUXVariable *v : set->variables())
        out << v->displayLabel();
    return out;
}

} // namespace

// categorize() returns the index of the set that takes the file's variables. With true, a set
// qualifies only by having the same primary variable, and a new one is appended when none does;
// with false, a set with another primary is accepted too.
TEST_F(FileReaderTest, CategorizeByPrimaryVariable)
{
    auto reader = makeReader(listing);
    ASSERT_TRUE(reader);
    QList<HUXVariableSet *> none;
    EXPECT_EQ(reader->categorize(none, true), -1) << "no primary variable before the header";
    ASSERT_TRUE(reader->readHeader(&log, true, true, true, nullptr));

    QList<HUXVariableSet *> sets{category(QStringLiteral("Pressure [db]"), QStringLiteral("Oxygen")),
                                 category(QStringLiteral("Depth [m]"), QStringLiteral("Oxygen"))};
    // The file's primary is Depth [m]. Set 0 has Pressure and is passed over; set 1 matches and
    // receives Temperature and Salinity behind its own variables.
    EXPECT_EQ(reader->categorize(sets, true), 1);
    EXPECT_EQ(dataLabels(sets.at(1)),
              QStringList({QStringLiteral("Depth [m]"), QStringLiteral("Oxygen"),
                           QStringLiteral("Temperature [degC]"), QStringLiteral("Salinity")}));
    EXPECT_EQ(sets.at(1)->metaVariableCount(), 12 + 3) << "range and Bot. Depth join, nothing mandatory twice";
    // The set that was not chosen keeps its two variables.
    EXPECT_EQ(dataLabels(sets.at(0)).size(), 2);

    QList<HUXVariableSet *> pressureOnly{category(QStringLiteral("Pressure [db]"), QStringLiteral("Oxygen"))};
    EXPECT_EQ(reader->categorize(pressureOnly, false), 0);
    // Pressure and Oxygen were there; Temperature, Depth and Salinity join, and the repeated
    // Temperature joins once.
    EXPECT_EQ(dataLabels(pressureOnly.at(0)).size(), 5);
    // Set 0 contains Depth by now, but as an ordinary variable. The comparison looks at the
    // primary alone, so a second set is appended at index 1.
    EXPECT_EQ(reader->categorize(pressureOnly, true), 1);
    ASSERT_EQ(pressureOnly.size(), 2);
    EXPECT_NE(pressureOnly.at(1), reader->targetVariableSet()) << "a category is a copy";
    EXPECT_EQ(pressureOnly.at(1)->primaryVariable()->displayLabel(), QStringLiteral("Depth [m]"));
    RImporter::deleteVariableSets(sets);
    RImporter::deleteVariableSets(pressureOnly);
}

TEST_F(FileReaderTest, MergeAddsOnlyWhatIsMissing)
{
    auto reader = makeReader(listing);
    ASSERT_TRUE(reader);
    // The oxygen variables differ only in their unit, which is enough to make them two variables.
    std::unique_ptr<HUXVariableSet> target(category(QStringLiteral("Depth [m]"), QStringLiteral("Oxygen [ml/l]")));
    std::unique_ptr<HUXVariableSet> source(category(QStringLiteral("Depth [m]"), QStringLiteral("Oxygen [umol/kg]")));
    source->appendMetaVariable(new HUXVariable(QStringLiteral("Investigator"), 0, HUXVariable::METAINVESTIGATOR,
                                               HUXVariable::INDEXED_TEXT, 4, 0));
    // The same meta variable as in the source apart from its case, which must not lead to a second
    // entry.
    target->appendMetaVariable(new HUXVariable(QStringLiteral("INVESTIGATOR"), 0, HUXVariable::METAINVESTIGATOR,
                                               HUXVariable::INDEXED_TEXT, 4, 0));
    source->appendMetaVariable(new HUXVariable(QStringLiteral("Platform Name"), 0, HUXVariable::METAPLATFORM,
                                               HUXVariable::INDEXED_TEXT, 4, 0));
    reader->mergeVariables(target.get(), source.get());
    // 12 mandatory variables, the Investigator already present and the new Platform Name. The last
    // is appended at index 13.
    EXPECT_EQ(target->metaVariableCount(), 12 + 2);
    EXPECT_EQ(target->metaVariable(13)->label(), QStringLiteral("Platform Name"));
    EXPECT_EQ(dataLabels(target.get()),
              QStringList({QStringLiteral("Depth [m]"), QStringLiteral("Oxygen [ml/l]"),
                           QStringLiteral("Oxygen [umol/kg]")}));
    // Merging the same source once more must add nothing, so the count stays at 14.
    RFileReader::mergeMetaVariables(target.get(), source.get());
    EXPECT_EQ(target->metaVariableCount(), 14);
}

// The station-break test; only associated meta variables take part.
TEST_F(FileReaderTest, SameStationFollowsTheAssociatedVariables)
{
    // All headers fall on the last day of May, so one case can cross both midnight and the end of
    // the month. Fields not set here keep the defaults of the header.
    auto header = [](const char *cruise, const char *station, double lon, double lat, double hour,
                     double minute) {
        RImportStation::Header h(nullptr);
        h.cruise = QString::fromLatin1(cruise);
        h.station = QString::fromLatin1(station);
        h.type = QStringLiteral("B");
        h.longitude = lon;
        h.latitude = lat;
        h.year = 2020;
        h.month = 5;
        h.day = 31;
        h.hour = hour;
        h.minute = minute;
        return h;
    };
    const RImportStation::Header base = header("C", "1", 10.0, 50.0, 12, 0);
    struct Case
    {
        const char *what;
        RImportStation::Header other;
        bool withStation;
        bool same;
    };
    // With the station associated, small differences are tolerated: 30 minutes against a limit of
    // 1 hour, or 0.05 degrees against 0.1. Without it the same differences start a new station,
    // and only identical headers count as the same. The value -1e10 marks a missing coordinate,
    // which does not match a present one.
    const Case cases[] = {
        {"30 minutes apart, station associated", header("C", "1", 10.0, 50.0, 12, 30), true, true},
        {"30 minutes apart, no station", header("C", "1", 10.0, 50.0, 12, 30), false, false},
        {"2 hours apart", header("C", "1", 10.0, 50.0, 14, 0), true, false},
        {"next day just after midnight", [&] {
             // 00:20 on the first of June is 12 hours 20 minutes after the base time of 12:00 on
             // the last of May.
             RImportStation::Header h = header("C", "1", 10.0, 50.0, 0, 20);
             h.month = 6;
             h.day = 1;
             return h;
         }(), false, false},
        {"other station label", header("C", "2", 10.0, 50.0, 12, 0), true, false},
        {"other cruise", header("D", "1", 10.0, 50.0, 12, 0), true, false},
        {"position within tolerance", header("C", "1", 10.05, 50.05, 12, 0), true, true},
        {"position within tolerance, no station", header("C", "1", 10.05, 50.0, 12, 0), false, false},
        {"longitude beyond tolerance", header("C", "1", 10.2, 50.0, 12, 0), true, false},
        {"latitude beyond tolerance", header("C", "1", 10.0, 50.2, 12, 0), true, false},
        {"identical without station", header("C", "1", 10.0, 50.0, 12, 0), false, true},
        {"longitude missing", header("C", "1", -1e10, 50.0, 12, 0), true, false},
        {"latitude missing", header("C", "1", 10.0, -1e10, 12, 0), true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Associations add up in a reader, so each case needs a fresh one; otherwise the station
        // of an earlier case would remain associated.
        auto reader = makeReader(listing);
        ASSERT_TRUE(reader);
        for (int index : {0, 2, 5, 6, 7, 8, 9})
            reader->associate(index);
        if (c.withStation)
            reader->associate(1);
        EXPECT_EQ(reader->isSameStation(base, c.other, 0.1, 1.0), c.same);
        // The answer must not depend on which of the two headers comes first.
        EXPECT_EQ(reader->isSameStation(c.other, base, 0.1, 1.0), c.same);
    }

    // Across the date line the span is taken the short way round.
    auto reader = makeReader(listing);
    ASSERT_TRUE(reader);
    reader->associate(1);
    // The plain difference is 359.96 degrees, but the short way across the date line is 0.04,
    // within the tolerance of 0.1.
    EXPECT_TRUE(reader->isSameStation(header("C", "1", 179.98, 0, 0, 0), header("C", "1", -179.98, 0, 0, 0),
                                      0.1, 1.0));
    // Without date, cruise or station associations the labels do not count.
    auto bare = makeReader(listing);
    ASSERT_TRUE(bare);
    // Cruise, station label and hour all differ, yet none of them is associated. The positions are
    // equal, so it remains the same station.
    EXPECT_TRUE(bare->isSameStation(base, header("X", "9", 10.0, 50.0, 23, 0), 0.1, 1.0));
    RImportStation::Header cdi = base;
    // This identifier counts without any association: an empty one against "cdi-1" separates two
    // otherwise equal headers.
    cdi.localCdiId = QStringLiteral("cdi-1");
    EXPECT_FALSE(bare->isSameStation(base, cdi, 0.1, 1.0));
}

// completeTime() returns how many fields it filled. It needs an hour to start from and treats
// -1e10 as missing.
TEST_F(FileReaderTest, CompleteTimeFillsMinuteAndSecondAfterAnHour)
{
    RImportStation::Header h(nullptr);
    h.hour = 12;
    EXPECT_EQ(RFileReader::completeTime(h), 2);
    EXPECT_EQ(h.minute, 0.0);
    EXPECT_EQ(h.second, 0.0);
    h.second = -1e10;
    // The minute is 0 from the first call and counts as present, so only the second is filled.
    EXPECT_EQ(RFileReader::completeTime(h), 1);
    RImportStation::Header none(nullptr);
    // Without an hour nothing is invented, and minute and second stay missing.
    EXPECT_EQ(RFileReader::completeTime(none), 0);
    EXPECT_EQ(none.minute, -1e10);
    EXPECT_EQ(none.second, -1e10);
}

} // namespace rfilereader_test

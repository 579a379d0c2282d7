#include "../collectionops/opsfixture.h"

#include "filereaderformats.h"
#include "huxvariableset.h"
#include "importtesthost.h"
#include "rcollection.h"
#include "rfilereader.h"
#include "rimporter.h"
#include "rnetcdfsource.h"
#include "huxvariable.h"
#include "pcollection.h"
#include "testsupport.h"

#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

namespace netcdfemulation_test {

namespace {

// A stand-in for the reader behind netCDF collections: accepts or refuses
// the header as told and records the layouts it is asked to load.
struct NcStandIn
{
    // Has to be set before the set-up call, since the reader is created and asked for its header
    // inside it.
    static bool acceptHeader;
    static QStringList loaded;
    static int loadedMetaCount;
};
bool NcStandIn::acceptHeader = true;
QStringList NcStandIn::loaded;
int NcStandIn::loadedMetaCount = 0;

class StandInReader : public RFileReader
{
public:
    using RFileReader::RFileReader;
    // The expectations run inside the importer's call and pin the arguments it passes: a single
    // file, no automatic creation, not quiet.
    bool readHeader(RMessageLog *, bool singleFile, bool autoCreate, bool quiet, bool *) override
    {
        EXPECT_TRUE(singleFile);
        EXPECT_FALSE(autoCreate);
        EXPECT_FALSE(quiet);
        return NcStandIn::acceptHeader;
    }
};

FileReaderFormat standInEntry()
{
    FileReaderFormat f;
    f.name = QStringLiteral("netCDF stand-in");
    f.importActions = {ImportAction::NetCdf};
    // The suffix puts it before the program's own netCDF reader.
    f.suffixes = QStringList{QStringLiteral(".nc")};
    f.capabilities = FileReaderFormat::NetCdfCollection;
    f.create = [](RImporter *importer, const QString &source, const QString &file) -> RFileReader * {
        return new StandInReader(importer, source, file);
    };
    // Reports success without touching the set, so a set-up that still fails after this was
    // stopped by a later step. The count is taken at once and no pointer to the set is kept.
    f.loadEmulation = [](RFileReader *, const QString &viewFile, HUXVariableSet *set) {
        NcStandIn::loaded << viewFile;
        NcStandIn::loadedMetaCount = set->metaVariableCount();
        return true;
    };
    return f;
}

class NetCdfEmulationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        registerFileReaderFormat(standInEntry());
        NcStandIn::acceptHeader = true;
        NcStandIn::loaded.clear();
        NcStandIn::loadedMetaCount = 0;
        host.session = dir.path();
        const QString path = opstest::pathOf(dir.path(), 102);
        ASSERT_TRUE(opstest::makeCollection(path, 102, 3));
        collection = std::make_unique<RCollection>(path, QString());
        ASSERT_EQ(collection->open(1, QString()), HUX::CollReadOnly);
        ncFile = dir.filePath(QStringLiteral("float.nc"));
        ASSERT_TRUE(testsupport::writeBytes(ncFile, "CDF\x01"));
    }

    // The registry outlives the test, so an entry left behind would go on claiming ".nc" files in
    // later tests. It is found again by the exact name given in standInEntry.
    void TearDown() override { unregisterFileReaderFormat(QStringLiteral("netCDF stand-in")); }

    QTemporaryDir dir;
    ImportTestHost host;
    // Declared after dir and host and therefore destroyed before them, while its folder still
    // exists.
    std::unique_ptr<RCollection> collection;
    QString ncFile;
};

} // namespace

// A stored layout is loaded into a source set of the collection's mandatory
// meta variables; a collection whose storage does not take the reader
// refuses it, and the dialogs are asked next.
TEST_F(NetCdfEmulationTest, StoredLayoutIsLoadedIntoTheSourceSet)
{
    const QString view = dir.filePath(QStringLiteral("layout.xview"));
    // The content is never parsed here, but the file must exist: a path without a file is skipped,
    // as MissingViewFileGoesToTheWizard shows.
    ASSERT_TRUE(testsupport::writeBytes(view, "<view/>"));
    RImporter importer(&host, ImportAction::NetCdf, QString());
    QString viewFile = view;
    // Starts as true so that the check below proves the call cleared it.
    bool wizard = true;
    EXPECT_FALSE(importer.setupNetCdfEmulation(ncFile, collection.get(), viewFile, false, &wizard));
    EXPECT_FALSE(wizard);
    EXPECT_EQ(NcStandIn::loaded, QStringList{view});
    EXPECT_EQ(NcStandIn::loadedMetaCount, 12);
    ASSERT_NE(importer.fileReader(), nullptr);
    EXPECT_EQ(importer.fileReader()->sourcePath(), ncFile);
    ASSERT_NE(importer.variableSet(), nullptr);
    EXPECT_EQ(importer.variableSet()->variableCount(), 0);
    // The importer keeps the collection it was given even though the set-up failed.
    EXPECT_EQ(importer.collection(), collection.get());
    EXPECT_EQ(host.dialogs, 1) << "the CF6 collection refuses the reader; the wizard is asked";
}

TEST_F(NetCdfEmulationTest, RefusedHeaderEndsTheSetUp)
{
    NcStandIn::acceptHeader = false;
    RImporter importer(&host, ImportAction::NetCdf, QString());
    QString viewFile;
    bool wizard = true;
    EXPECT_FALSE(importer.setupNetCdfEmulation(ncFile, collection.get(), viewFile, true, &wizard));
    EXPECT_FALSE(wizard);
    EXPECT_TRUE(NcStandIn::loaded.isEmpty());
    // The refusal stops the set-up before the wizard; with an accepted header the count would be
    // 1, as in the tests around this one.
    EXPECT_EQ(host.dialogs, 0);
}

// Without a stored layout, a missing view file is not loaded and the set-up
// goes on to the wizard.
TEST_F(NetCdfEmulationTest, MissingViewFileGoesToTheWizard)
{
    RImporter importer(&host, ImportAction::NetCdf, QString());
    QString viewFile = dir.filePath(QStringLiteral("gone.xview"));
    bool wizard = true;
    EXPECT_FALSE(importer.setupNetCdfEmulation(ncFile, collection.get(), viewFile, true, &wizard));
    EXPECT_TRUE(NcStandIn::loaded.isEmpty());
    EXPECT_EQ(host.dialogs, 1);
    EXPECT_FALSE(wizard);
}

namespace {

// A reader that serves netCDF collections: it can lay the file out by
// itself and builds two data variables when the collection takes it. It
// counts its destructions, so that the importer's release through the
// collection is seen to happen once.
struct SourceStandIn
{
    static int destroyed;
    static int autoSetUps;
    static bool autoSucceeds;
    // Compared as an address only and never dereferenced, as the set may be gone by then.
    static const HUXVariableSet *preparedWith;
};
int SourceStandIn::destroyed = 0;
int SourceStandIn::autoSetUps = 0;
bool SourceStandIn::autoSucceeds = true;
const HUXVariableSet *SourceStandIn::preparedWith = nullptr;

// The factory hands this out as an RFileReader, and the collection uses it as an RNetCdfSource.
// The two bases are unrelated, so getting from one to the other takes a dynamic_cast on the
// complete object.
class SourceReader : public RFileReader, public RNetCdfSource
{
public:
    using RFileReader::RFileReader;
    ~SourceReader() override { ++SourceStandIn::destroyed; }
    bool readHeader(RMessageLog *, bool, bool, bool, bool *) override { return true; }
    // Stands for the layout made without asking. It leaves the set alone, and its result also
    // decides isReady().
    bool setUpNetCdfEmulation(HUXVariableSet *) override
    {
        ++SourceStandIn::autoSetUps;
        m_ready = SourceStandIn::autoSucceeds;
        return m_ready;
    }

    // Fills the collection itself: two variables and two stations, the numbers the test later
    // reads back. ncVariableCount and valuesPerStation have to agree with them.
    bool prepareCollection(const HUXVariableSet *set, HUXCollection *collection) override
    {
        SourceStandIn::preparedWith = set;
        for (const char *label : {"Depth", "Temperature"})
            collection->appendVariable(new HUXVariable(QString::fromLatin1(label), QString(), 2,
                                                       HUXQualityFlagSet::HUX, HUXVariable::BASIC,
                                                       HUXVariable::DOUBLE, 8));
        collection->backEnd()->setStationCount(2);
        return true;
    }
    bool isReady() const override { return m_ready; }
    // Collection variable v is the file's variable v, so the indices 0 and 1 fit the two variables
    // appended above.
    int mappedVariable(int v) const override { return v; }
    double fillValue() const override { return 0.0; }
    int ncVariableCount() const override { return 2; }
    int flagVariableOf(int) const override { return -1; }
    int errorVariableOf(int) const override { return -1; }
    int flagOffsetOf(int) const override { return 0; }
    int selectStation(int) override { return 1; }
    bool readStationMeta(HUXStation *, int) override { return true; }
    int readStationValues(int, int n, double *out) override
    {
        std::fill(out, out + n, 1.5);
        return n;
    }
    int textWidth(int) const override { return 0; }
    int readStationTexts(int, int, char *) override { return -1; }
    // Writes one entry for each of the two stations, so the caller's array needs room for at least
    // two.
    int valuesPerStation(int *counts) override
    {
        counts[0] = counts[1] = 1;
        return 1;
    }
    QString ncStringValue(const HUXVariable *, int) override { return QString(); }
    bool isRemote() const override { return false; }
    void resetCache() override {}

private:
    bool m_ready = false;
};

FileReaderFormat sourceEntry()
{
    // Sets no loadEmulation, so the tests using this entry pass an empty view file path.
    FileReaderFormat f;
    f.name = QStringLiteral("netCDF source stand-in");
    f.importActions = {ImportAction::NetCdf};
    f.suffixes = QStringList{QStringLiteral(".nc")};
    f.capabilities = FileReaderFormat::NetCdfCollection;
    f.create = [](RImporter *importer, const QString &source, const QString &file) -> RFileReader * {
        return new SourceReader(importer, source, file);
    };
    return f;
}

class NetCdfAutomaticSetUp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        registerFileReaderFormat(sourceEntry());
        SourceStandIn::destroyed = 0;
        SourceStandIn::autoSetUps = 0;
        SourceStandIn::autoSucceeds = true;
        SourceStandIn::preparedWith = nullptr;
        host.session = dir.path();
        // Makes the importer take the automatic way; HostWithAWizardIsAsked turns it on again.
        host.hasWizard = false;
        ncFile = dir.filePath(QStringLiteral("float.nc"));
        ASSERT_TRUE(testsupport::writeBytes(ncFile, QByteArray("CDF\x01", 4)));
        // Here the netCDF file itself is the collection's path, unlike in NetCdfEmulationTest,
        // where the collection is a separate one.
        collection = std::make_unique<RCollection>(ncFile, dir.path() + QLatin1Char('/'));
        ASSERT_EQ(collection->formatCode(), PCollection::NetCdfFormat);
        ASSERT_EQ(collection->open(3, QString()), HUX::CollReadOnly);
    }

    void TearDown() override { unregisterFileReaderFormat(QStringLiteral("netCDF source stand-in")); }

    QTemporaryDir dir;
    ImportTestHost host;
    std::unique_ptr<RCollection> collection;
    QString ncFile;
};

} // namespace

// Without the wizard (a host that has none, or no host) the layout is set up
// without asking, reported as new, and the collection takes the importer
// with its reader, which it releases once however it ends.
TEST_F(NetCdfAutomaticSetUp, TakenWithoutAWizardAndReleasedOnce)
{
    // The order matters: the first round closes and reopens the collection, the second destroys
    // it, so no round could follow that one.
    for (const bool withHost : {true, false}) {
        SCOPED_TRACE(withHost ? "host without wizard" : "no host");
        SourceStandIn::destroyed = 0;
        // On the heap because a successful set-up passes ownership to the collection, which
        // deletes the importer; a local object would be destroyed twice.
        auto *importer = new RImporter(withHost ? &host : nullptr, ImportAction::NetCdf, QString());
        QString viewFile;
        bool made = false;
        ASSERT_TRUE(importer->setupNetCdfEmulation(ncFile, collection.get(), viewFile, true, &made));
        EXPECT_TRUE(made);
        // Only destroyed is reset per round; this counter runs on, giving 1 after the first round
        // and 2 after the second.
        EXPECT_EQ(SourceStandIn::autoSetUps, withHost ? 1 : 2);
        EXPECT_EQ(SourceStandIn::preparedWith, importer->variableSet());
        EXPECT_EQ(host.dialogs, 0);
        EXPECT_EQ(collection->netCdfReader(),
                  dynamic_cast<RNetCdfSource *>(importer->fileReader()));
        EXPECT_TRUE(collection->isOpen());
        EXPECT_EQ(collection->variableCount(), 2);
        EXPECT_EQ(collection->stationCount(), 2);
        ASSERT_NE(collection->workingStation(), nullptr) << "the companions are attached";
        EXPECT_EQ(SourceStandIn::destroyed, 0);
        if (withHost) {
            // Closing deletes the importer along with its reader, so the importer pointer must not
            // be used from here on.
            collection->close();
            EXPECT_EQ(SourceStandIn::destroyed, 1);
            EXPECT_EQ(collection->netCdfReader(), nullptr);
            // Gives the second round an open collection that has no reader.
            ASSERT_EQ(collection->open(1, QString()), HUX::CollReadOnly);
        } else {
            // The other way to end: destroying a collection that is still open must release the
            // reader once as well.
            collection.reset();
            EXPECT_EQ(SourceStandIn::destroyed, 1);
        }
    }
}

TEST_F(NetCdfAutomaticSetUp, FailedSetUpLeavesTheImporterItsOwner)
{
    SourceStandIn::autoSucceeds = false;
    {
        RImporter importer(&host, ImportAction::NetCdf, QString());
        QString viewFile;
        bool made = true;
        EXPECT_FALSE(importer.setupNetCdfEmulation(ncFile, collection.get(), viewFile, true, &made));
        EXPECT_FALSE(made);
        EXPECT_EQ(collection->netCdfReader(), nullptr);
        EXPECT_FALSE(collection->isOpen());
    }
    EXPECT_EQ(SourceStandIn::destroyed, 1);
    collection.reset();
    // Still 1: the collection took no reader and has none to release.
    EXPECT_EQ(SourceStandIn::destroyed, 1);
}

TEST_F(NetCdfAutomaticSetUp, HostWithAWizardIsAsked)
{
    host.hasWizard = true;
    RImporter importer(&host, ImportAction::NetCdf, QString());
    QString viewFile;
    bool made = true;
    EXPECT_FALSE(importer.setupNetCdfEmulation(ncFile, collection.get(), viewFile, true, &made));
    EXPECT_EQ(host.dialogs, 1);
    // With a wizard at hand the reader is not asked to lay the file out itself, although it could.
    EXPECT_EQ(SourceStandIn::autoSetUps, 0);
    EXPECT_FALSE(made);
}

} // namespace netcdfemulation_test

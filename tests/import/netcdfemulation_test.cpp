#include "../collection/ops/opsfixture.h"

#include "filereaderformats.h"
#include "huxvariableset.h"
#include "importtesthost.h"
#include "rcollection.h"
#include "rfilereader.h"
#include "rimporter.h"
#include "testsupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A stand-in for the reader behind netCDF collections: accepts or refuses
// the header as told and records the layouts it is asked to load.
struct NcStandIn
{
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

    void TearDown() override { unregisterFileReaderFormat(QStringLiteral("netCDF stand-in")); }

    QTemporaryDir dir;
    ImportTestHost host;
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
    ASSERT_TRUE(testsupport::writeBytes(view, "<view/>"));
    RImporter importer(&host, ImportAction::NetCdf, QString());
    QString viewFile = view;
    bool wizard = true;
    EXPECT_FALSE(importer.setupNetCdfEmulation(ncFile, collection.get(), viewFile, false, &wizard));
    EXPECT_FALSE(wizard);
    EXPECT_EQ(NcStandIn::loaded, QStringList{view});
    EXPECT_EQ(NcStandIn::loadedMetaCount, 12);
    ASSERT_NE(importer.fileReader(), nullptr);
    EXPECT_EQ(importer.fileReader()->sourcePath(), ncFile);
    ASSERT_NE(importer.variableSet(), nullptr);
    EXPECT_EQ(importer.variableSet()->variableCount(), 0);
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

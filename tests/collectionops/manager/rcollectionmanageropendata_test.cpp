// Opening a data file through the collection manager: the file's kind picks
// the import action, other kinds and missing files are refused before an
// importer is made, and the answer says whether a collection is open.

#include "managerdoubles.h"
#include "opsfixture.h"

#include "fileutils.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace managertest;

namespace {

// Records the import and, when told, opens a collection as a run that made
// one would.
class OpeningImporter : public UnsupportedImporter
{
public:
    // The base class records path and action. Success is returned whether or not a collection was
    // opened, so a false from openDataFile cannot stem from this result.
    bool importDataFile(const QString &path, int importAction, QString *why) override
    {
        UnsupportedImporter::importDataFile(path, importAction, why);
        // Noted before the opening below, which would otherwise make it true.
        hadCollection << (manager->currentCollection() != nullptr);
        if (!opens.isEmpty())
            manager->openCollection(opens, QString(), RCollectionManager::ReadWriteAccess);
        return true;
    }
    // Must be set before the first import; SetUp does so.
    RCollectionManager *manager = nullptr;
    // Collection to open during the import; empty means the import opens none.
    QString opens;
    QList<bool> hadCollection;
};

class OpenDataFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        collection = opstest::pathOf(dir.path(), 102);
        ASSERT_TRUE(opstest::makeCollection(collection, 102, 3));
        host.user = dir.path() + QLatin1Char('/');
        manager.setViewService(&views);
        manager.setImporterFactory(&importer);
        importer.manager = &manager;
    }
    // The content is the same two bytes for every name, so only the suffix can decide how the file
    // is treated.
    QString file(const QString &name)
    {
        const QString p = dir.filePath(name);
        EXPECT_TRUE(testsupport::writeBytes(p, "x\n"));
        return p;
    }

    QTemporaryDir dir;
    QString collection;
    FakeHost host;
    FakeViewService views;
    OpeningImporter importer;
    // Comes after the importer, which therefore outlives it.
    RCollectionManager manager{&host};
};

} // namespace

TEST_F(OpenDataFileTest, TheSuffixChoosesTheImportAction)
{
    // Case does not matter (CAST.CSV), and only the last suffix counts, so cast.csv.gz is refused.
    // A .hux file is refused too: it is a collection, not a data file.
    const struct
    {
        const char *name;
        int action; // 0: refused
    } cases[] = {
        {"cast.csv", 129}, {"cast.txt", 129}, {"CAST.CSV", 129}, {"list.h4x", 136},
        {"cast.nc", 0},    {"cast.hux", 0},   {"cast", 0},       {"cast.csv.gz", 0},
    };
    host.quiet = false;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        importer.dataFiles.clear();
        host.events.clear();
        const QString path = file(QString::fromLatin1(c.name));
        // False even for accepted kinds, because importer.opens is empty here.
        EXPECT_FALSE(manager.openDataFile(path)) << "nothing opened a collection";
        if (c.action) {
            // The expected record is action and path, for example "129 " followed by the path of
            // cast.csv.
            EXPECT_EQ(importer.dataFiles, QStringList{QStringLiteral("%1 %2").arg(c.action).arg(path)});
            EXPECT_EQ(host.count(QStringLiteral("message")), 0);
        } else {
            EXPECT_TRUE(importer.dataFiles.isEmpty()) << "refused before an importer is made";
            ASSERT_EQ(host.events.size(), 1u);
            EXPECT_EQ(host.events.at(0).title, QStringLiteral("File Open"));
            EXPECT_EQ(host.events.at(0).text,
                      QStringLiteral("Don't know how to handle file!|") + shortenPath(path, 90, true));
        }
    }
}

TEST_F(OpenDataFileTest, AMissingFileIsReportedWithItsShortenedPath)
{
    host.quiet = false;
    // The part below the folder alone has 94 characters, so shortening to 90 takes effect wherever
    // the temporary folder lies.
    const QString path = dir.filePath(QStringLiteral("a/very/long/folder/name/that/goes/on/and/on/"
                                                     "until/the/path/is/far/too/long/to/show/missing.csv"));
    EXPECT_FALSE(manager.openDataFile(path));
    EXPECT_TRUE(importer.dataFiles.isEmpty());
    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_EQ(host.events.at(0).title, QStringLiteral("File Open"));
    EXPECT_EQ(host.events.at(0).text, QStringLiteral("Data File does not exist!|") + shortenPath(path, 90, true));
    EXPECT_LE(shortenPath(path, 90, true).size(), 90);
    // A folder is no data file either; quiet runs show nothing.
    host.quiet = true;
    host.events.clear();
    EXPECT_FALSE(manager.openDataFile(dir.path()));
    EXPECT_TRUE(host.events.empty());
    EXPECT_TRUE(importer.dataFiles.isEmpty());
}

// Imports twice while the importer opens a collection each time. The second import would see the
// first one's collection if the manager did not close it beforehand.
TEST_F(OpenDataFileTest, TheAnswerIsWhetherACollectionIsOpenAndTheOldOneIsClosedFirst)
{
    importer.opens = collection;
    const QString data = file(QStringLiteral("cast.csv"));
    EXPECT_TRUE(manager.openDataFile(data));
    EXPECT_TRUE(manager.isCollectionOpen());
    // Opening another data file never imports into the open collection.
    EXPECT_TRUE(manager.openDataFile(data));
    EXPECT_EQ(importer.hadCollection, QList<bool>({false, false}));
    // Without an importer nothing is opened.
    manager.setImporterFactory(nullptr);
    // Closed by hand, so the false below starts from a manager with nothing open.
    manager.closeCollection(true, false);
    EXPECT_FALSE(manager.openDataFile(data));
}

// The collections of an import run: names from the run's timestamp or the
// single file, the save dialog, unique names, and the frame of creating,
// opening, writing into and closing a target through the collection
// manager.

#include "../collectionops/managerdoubles.h"
#include "importtesthost.h"
#include "managedimportfixture.h"
#include "pcollection.h"
#include "rcollection.h"
#include "rimporter.h"
#include "rimportfiledialogs.h"
#include "testfilereader.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>

namespace rimportertargets_test {

using namespace managertest;

namespace {

// Answers the save dialog with a preset path and records each question; choosing files gives an
// empty list, as if cancelled.
class SaveDialogs : public RImportFileDialogs
{
public:
    bool isQuiet() const override { return false; }
    QStringList chooseImportFiles(const QString &, const QString &, const QString &) override { return {}; }
    bool chooseNewCollectionPath(const QString &title, const QString &filter, const QString &start,
                                 QString &path) override
    {
        // Joins all four arguments into one string, so a single comparison covers them. It has to
        // come before path is overwritten, because path holds the proposed name on entry.
        asked << title + QLatin1Char('|') + filter + QLatin1Char('|') + start + QLatin1Char('|') + path;
        // A null answer, the default, means that the user cancelled.
        if (answer.isNull())
            return false;
        path = answer;
        return true;
    }
    void showBusyMessage(const QString &) override {}
    void hideBusyMessage() override {}
    void warning(const QString &, const QString &) override {}

    QString answer;
    QStringList asked;
};

// Tests names and targets with readers built by hand, so no reader has to come from addImportFile.
// The readers list owns them; a test that loops empties it after each round.
class TargetTest : public ManagedImportTest<ImportTestHost>
{
protected:
    void TearDown() override
    {
        qDeleteAll(readers);
        readers.clear();
    }

    // The importer's output folder is that of the chosen files.
    void chooseIn(RImporter &importer)
    {
        const QString file = out + QStringLiteral("chosen.csv");
        ASSERT_TRUE(testsupport::writeBytes(file, "x\n"));
        QStringList files;
        // A text without wildcards is taken as the file itself, so no dialog is needed. What the
        // tests want from this call is its side effect, the output folder.
        QString folder = file;
        ASSERT_TRUE(importer.selectImportFiles(files, folder));
        ASSERT_EQ(importer.outputFolder(), out);
    }
    void addReaders(RImporter &importer, const QStringList &names)
    {
        // No file is written for these names: the tests use the readers only for their number and
        // their paths.
        for (const QString &name : names)
            readers << new TestFileReader(&importer, out + name, QString());
    }

    QList<RFileReader *> readers;
};

} // namespace

TEST_F(TargetTest, NewCollectionsAreNamedAfterTheRunOrTheSingleFile)
{
    // Each row gives the importer's action, the category and the number of categories, and the
    // reader files. With several categories the name ends in the category counted from one:
    // category 1 of 3 gives "_(2)", category 0 of 2 gives "_(1)". With one category and one file,
    // actions 129, 130 and 136 take the file's name without its last suffix, so "cruise
    // 12.data.csv" gives "cruise 12.data".
    const struct
    {
        int action;
        int category, count;
        QStringList files;
        QString expectedName; // empty: the run's base name
        QString suffix;
    } cases[] = {
        {132, 0, 1, {"a.nc", "b.nc"}, QString(), QString()},
        {132, 1, 3, {"a.nc"}, QString(), "_(2)"},
        {129, 0, 1, {"cruise 12.data.csv"}, "cruise 12.data", QString()},
        {130, 0, 1, {"bottle.csv"}, "bottle", QString()},
        {136, 0, 1, {"listing.txt"}, "listing", QString()},
        {131, 0, 1, {"ctd.csv"}, QString(), QString()},    // WHP CTD keeps the base name
        {129, 0, 2, {"one.csv"}, QString(), "_(1)"},       // more than one category
        {129, 0, 1, {"one.csv", "two.csv"}, QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        RImporter importer(&host, c.action, QString());
        chooseIn(importer);
        EXPECT_TRUE(importer.collectionBaseName().endsWith(QStringLiteral("_Collection_") + importer.timestamp()));
        // The timestamp becomes part of a file name, and Windows does not allow a colon there.
        EXPECT_FALSE(importer.timestamp().contains(QLatin1Char(':')));
        addReaders(importer, c.files);
        const QString name = c.expectedName.isEmpty() ? importer.collectionBaseName() + c.suffix : c.expectedName;
        EXPECT_EQ(importer.newCollectionPath(c.category, c.count, readers), out + name + QStringLiteral(".hux"));
        qDeleteAll(readers);
        readers.clear();
    }
    RImporter wod(&host, 132, QString());
    EXPECT_TRUE(wod.collectionBaseName().startsWith(QStringLiteral("WOD_Collection_")));
}

TEST_F(TargetTest, ExistingNamesGetTheFirstFreeVariantAlsoAfterTheDialog)
{
    RImporter importer(&host, 129, QString());
    chooseIn(importer);
    addReaders(importer, {QStringLiteral("one.csv")});
    // One byte is enough: the name counts as taken because the file exists, whatever it contains.
    ASSERT_TRUE(testsupport::writeBytes(out + QStringLiteral("one.hux"), "x"));
    EXPECT_EQ(importer.newCollectionPath(0, 1, readers), out + QStringLiteral("one(1).hux"));

    SaveDialogs dialogs;
    importer.setFileDialogs(&dialogs);
    // A single reader asks no dialog.
    EXPECT_EQ(importer.newCollectionPath(0, 1, readers), out + QStringLiteral("one(1).hux"));
    EXPECT_TRUE(dialogs.asked.isEmpty());

    // With a second reader there is no single file to name the collection after, so the dialog is
    // asked. Its answer is still null, which gives an empty path.
    addReaders(importer, {QStringLiteral("two.csv")});
    EXPECT_TRUE(importer.newCollectionPath(0, 1, readers).isEmpty()) << "cancelled";
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(dialogs.asked.first(), QStringLiteral("Save New Collection|Collection Files (*.hux)|") + out +
                                         QLatin1Char('|') + out + importer.collectionBaseName() +
                                         QStringLiteral(".hux"));
    // The user picks a name that exists. The answer goes through the same search for a free name,
    // so one.hux is not overwritten.
    dialogs.answer = out + QStringLiteral("one.hux");
    EXPECT_EQ(importer.newCollectionPath(0, 1, readers), out + QStringLiteral("one(1).hux"));
    // More than one category never asks.
    EXPECT_EQ(importer.newCollectionPath(1, 2, readers),
              out + importer.collectionBaseName() + QStringLiteral("_(2).hux"));
    // The cancelled and the answered call make two; the call with two categories added none.
    EXPECT_EQ(dialogs.asked.size(), 2);
}

// A target made and opened through the manager, framed by the begin and
// finish steps: the import view exists only in between, the log starts with
// the collection and its variables, and the imported files reach the
// collection's log unless the import was undone.
TEST_F(TargetTest, TargetCollectionsAreMadeAndFramedThroughTheManager)
{
    for (const bool undo : {false, true}) {
        SCOPED_TRACE(undo);
        RImporter importer(&host, 129, QStringLiteral("tester"));
        importer.setCollectionManager(&manager);
        chooseIn(importer);
        addReaders(importer, {QStringLiteral("a.csv"), QStringLiteral("b.csv")});
        QString path = importer.newCollectionPath(0, 1, readers);
        // Two readers, so the name comes from the run. Checking for the timestamp only, and not
        // the full name, leaves room for a "(1)" variant if both rounds get the same timestamp.
        ASSERT_TRUE(path.contains(importer.timestamp()));
        const HUXVariableSet set = RCollection::templateVariableSet(18);
        ASSERT_TRUE(set.hasVariables());
        RCollection *collection = importer.createTargetCollection(path, set);
        ASSERT_NE(collection, nullptr);
        EXPECT_EQ(manager.currentCollection(), collection);
        // canonicalFilePath() resolves symbolic links, so a temporary folder reached by two
        // spellings still compares equal.
        EXPECT_EQ(QFileInfo(collection->path()).canonicalFilePath(), QFileInfo(path).canonicalFilePath());

        ASSERT_TRUE(importer.beginCollectionImport(collection));
        EXPECT_EQ(manager.currentViewKey(), QStringLiteral("_ImportView_"));
        EXPECT_TRUE(views.requested.contains(QStringLiteral("$FullScreenMap$")));
        EXPECT_EQ(importer.collection(), collection);
        EXPECT_EQ(importer.initialStationCount(), 0);
        EXPECT_EQ(importer.collectionNames().last(), collection->name());
        const QStringList log = importer.messageLog()->lines();
        // Must be fatal: the checks below read entries up to index 5, and at() beyond the end
        // would stop the program.
        ASSERT_GE(log.size(), 6);
        EXPECT_TRUE(log.at(0).endsWith(QStringLiteral("-----File Import Start")));
        // completeBaseName() cuts only the last suffix, so the expected text is the full path
        // without ".hux".
        EXPECT_TRUE(log.at(2).endsWith(QStringLiteral(">>Collection:\t") + QFileInfo(path).path() +
                                       QLatin1Char('/') + QFileInfo(path).completeBaseName()));
        EXPECT_TRUE(log.at(4).endsWith(QStringLiteral("Variables:")));
        // Five lines come before the variables, then one line for each data variable, then one
        // more. With 10 variables that is 16 lines.
        EXPECT_EQ(log.size(), 5 + collection->dataVariables(true, false).size() + 1);
        EXPECT_TRUE(log.at(5).contains(QStringLiteral("\t1: ")));

        // Filled by hand, as no reader imports anything here. The two lines are what should show
        // up as two "IMPORT" entries in the collection's log.
        importer.summaryLinesRef() << QStringLiteral("a.csv") << QStringLiteral("b.csv");
        // Fetched before finishing, since the collection is closed by that step and the pointer
        // must not be used afterwards.
        const QString logFile = collection->logFilePath();
        importer.finishCollectionImport(undo, false);
        EXPECT_FALSE(manager.viewKeys().contains(QStringLiteral("_ImportView_")));
        EXPECT_EQ(manager.currentCollection(), nullptr);
        EXPECT_EQ(importer.collection(), nullptr);
        const QByteArray written = testsupport::readBytes(logFile);
        // An undone import leaves no entry for its files; otherwise there is one for each summary
        // line.
        EXPECT_EQ(written.count("IMPORT"), undo ? 0 : 2) << written.toStdString();
        // A second opener sees the collection with its variables.
        HUXCollection reader(path, QString());
        const HUX::Status s = reader.open(PCollection::ReadOnly, QString());
        // Either status means that the collection could be opened for reading.
        ASSERT_TRUE(s == HUX::NoErr || s == HUX::CollReadOnly);
        EXPECT_EQ(reader.variableCount(), set.variableCount());
        qDeleteAll(readers);
        readers.clear();
    }
}

TEST_F(TargetTest, NullOrClosedCollectionsAreNotFramed)
{
    RImporter importer(&host, 129, QString());
    importer.setCollectionManager(&manager);
    EXPECT_FALSE(importer.beginCollectionImport(nullptr));
    // Finishing without a successful begin must do nothing, as there is no collection to close.
    importer.finishCollectionImport(false, true);
    // The object exists but was not opened, which is refused like a null pointer, and no import
    // view may be left behind.
    RCollection closed(out + QStringLiteral("none.hux"), QString());
    EXPECT_FALSE(importer.beginCollectionImport(&closed));
    EXPECT_TRUE(manager.viewKeys().isEmpty());
}

} // namespace rimportertargets_test

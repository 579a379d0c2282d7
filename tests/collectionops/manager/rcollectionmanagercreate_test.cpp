// Creating collections from templates, replacing existing ones safely, and
// copying, renaming and packaging the current collection.

#include "managerdoubles.h"
#include "opsfixture.h"

#include "huxerror.h"
#include "huxvariable.h"
#include "pcollection.h"
#include "rkeyvariables.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace managertest;

namespace {

// Runs the manager's create, copy, rename and package commands on real collection files in a
// temporary folder, with a fake host, fake views and an importer double around the manager. A test
// scripts the host's answers, calls a command, and then checks the returned status or path, the
// events the host recorded and what lies on disk. Results are read back through separate
// collection objects, mostly by contents(), so they show the stored state and not the manager's
// memory. The holder process plays another program that has a collection open, and TearDown() ends
// it if a test stopped early.
class ManagerCreateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // QTemporaryDir::path() has no trailing slash, so one is added. User and data folder are
        // the same place, so a file the manager puts directly into either shows up in entries().
        host.user = dir.path() + QLatin1Char('/');
        host.data = dir.path() + QLatin1Char('/');
        manager.setViewService(&views);
        manager.setImporterFactory(&importer);
    }

    // Also runs after a fatal assertion has left the test body, when the holder may still have the
    // collection open. It must be gone before the temporary folder is removed.
    void TearDown() override
    {
        if (holder.state() != QProcess::NotRunning) {
            holder.write("close\n");
            // The channel closes only after the pending "close" line has been written, so the
            // command is not lost; the end of input follows it.
            holder.closeWriteChannel();
            holder.waitForFinished(10000);
        }
    }

    QString at(const QString &name) const { return dir.filePath(name); }

    // Entries of the folder, hidden ones included, without "." and "..".
    QStringList entries() const
    {
        // Sorted by name, so that two snapshots of an unchanged folder compare equal. Hidden
        // entries count because a leftover work file could be one.
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                          QDir::Name);
    }

    // The stations and data variables of a collection, read by a second
    // reader; -1 when it does not open.
    std::pair<int, int> contents(const QString &path) const
    {
        HUXCollection c(path, QString());
        // A successful read-only open reports CollReadOnly and not NoErr, so both count as open.
        // The {-1, -1} of a failed open matches no real pair of counts and makes a comparison fail
        // visibly.
        const HUX::Status s = c.open(PCollection::ReadOnly, QString());
        if (s != HUX::NoErr && s != HUX::CollReadOnly)
            return {-1, -1};
        return {c.stationCount(), c.variableCount()};
    }

    // Starts the helper program on the collection and returns true only after it has printed that
    // its open gave status 0. From then on a test can rely on the collection being held.
    bool startHolder(const QString &path)
    {
        holder.setProgram(QStringLiteral(TIDESCOPE_LOCK_HOLDER_PATH));
        holder.setArguments({path});
        // The helper's error output goes straight to the test's own, which leaves its standard
        // output for the protocol lines read below.
        holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        holder.start();
        if (!holder.waitForStarted(10000))
            return false;
        // Data can arrive in pieces, so one readyRead is no proof of a whole line. Each wait has
        // its own limit of 20 seconds.
        while (!holder.canReadLine()) {
            if (!holder.waitForReadyRead(20000))
                return false;
        }
        return QString::fromLatin1(holder.readLine()).startsWith(QLatin1String("opened 0"));
    }

    // Writes a minimal view file whose root element names the collection. The name goes in
    // unescaped, so it must be free of XML special characters. A failing assertion leaves only
    // this helper: the calling test goes on with the failure recorded.
    void writeView(const QString &file, const QString &collection)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<View xview=\"0.18\" collection=\""
                + collection.toUtf8() + "\">\n<MapWindow/>\n</View>\n");
    }

    // Gives a marker no collection is called when the file is missing or is not XML, so that a
    // comparison fails with the cause in its output. A root element without the attribute gives an
    // empty string.
    QString collectionAttr(const QString &file) const
    {
        QFile f(file);
        QDomDocument doc;
        if (!f.open(QIODevice::ReadOnly) || !doc.setContent(&f))
            return QStringLiteral("<unreadable>");
        return doc.documentElement().attribute(QStringLiteral("collection"));
    }

    // Members are destroyed in reverse order, so the folder goes last, after the holder and the
    // manager that work in it. The host, views and importer also stand before the manager, which
    // is handed pointers to them.
    QTemporaryDir dir;
    FakeHost host;
    FakeViewService views;
    UnsupportedImporter importer;
    RCollectionManager manager{&host};
    QProcess holder;
};

// Checks the templates behind the import types: first type 20 in detail, then types 1 to 20 in a
// loop, then suffixes, the empty type 0 and the interactive set-up.
TEST_F(ManagerCreateTest, ImportTypeTemplatesMakeCF6Collections)
{
    const HUXVariableSet expected = RCollection::templateVariableSet(20);
    ASSERT_TRUE(expected.hasVariables());
    QString path = at(QStringLiteral("wod"));
    // The path is passed by reference and comes back as the name really used: "wod" goes in and
    // "wod.hux" comes out.
    ASSERT_EQ(manager.createCollectionForImportType(path, 20, true), HUX::NoErr);
    EXPECT_EQ(path, at(QStringLiteral("wod.hux")));
    EXPECT_EQ(host.count("setup"), 0); // quiet: no set-up dialogs
    EXPECT_EQ(contents(path), std::make_pair(0, expected.variableCount()));
    RCollection made(path, QString());
    ASSERT_EQ(made.open(PCollection::ReadOnly, QString()), HUX::CollReadOnly);
    EXPECT_EQ(made.formatCode(), 102);
    EXPECT_EQ(made.metaVariableCount(), expected.metaVariableCount());
    made.close();

    // Every import type with a template gives a CF6 collection that reopens
    // with the template's variables.
    for (int type = 1; type <= 20; ++type) {
        // Types without a template are passed over. The loop still cannot pass without checking
        // anything, since type 20 was asserted above to have variables.
        const HUXVariableSet set = RCollection::templateVariableSet(type);
        if (!set.hasVariables())
            continue;
        QString typed = at(QStringLiteral("type%1").arg(type));
        ASSERT_EQ(manager.createCollectionForImportType(typed, type, true), HUX::NoErr) << type;
        // Opens the name the call wrote back, because the one passed in had no suffix.
        RCollection again(typed, QString());
        ASSERT_EQ(again.open(PCollection::ReadOnly, QString()), HUX::CollReadOnly) << type;
        EXPECT_EQ(again.formatCode(), 102) << type;
        EXPECT_EQ(again.variableCount(), set.variableCount()) << type;
        EXPECT_EQ(again.metaVariableCount(), set.metaVariableCount()) << type;
    }

    // The suffix test is case-sensitive.
    path = at(QStringLiteral("upper.HUX"));
    ASSERT_EQ(manager.createCollectionForImportType(path, 20, false), HUX::NoErr);
    EXPECT_EQ(path, at(QStringLiteral("upper.HUX.hux")));
    // The empty set of import type 0 makes nothing.
    path = at(QStringLiteral("none"));
    EXPECT_EQ(manager.createCollectionForImportType(path, 0, false), HUX::CollCreateErr);
    EXPECT_FALSE(QFile::exists(at(QStringLiteral("none.hux"))));
    // Interactive outside quiet mode shows the three set-up dialogs in turn.
    host.quiet = false;
    path = at(QStringLiteral("asked"));
    // The same arguments gave no dialogs at the start of the test. The flag asks for them, but
    // they appear only when the host is not quiet.
    ASSERT_EQ(manager.createCollectionForImportType(path, 20, true), HUX::NoErr);
    EXPECT_EQ(host.count("setup"), 3);
}

// Takes one nine-station collection through Cancel, No and a quiet run, and compares the folder
// listing with the first snapshot to catch work files left behind.
TEST_F(ManagerCreateTest, AnExistingCollectionIsReplacedOnlyOnceTheNewOneIsComplete)
{
    const QString path = at(QStringLiteral("Ops.hux"));
    ASSERT_TRUE(opstest::makeCollection(path, 102, 9));
    ASSERT_EQ(contents(path), std::make_pair(9, 5));
    // Taken after the first read, so anything that opening the collection may leave in the folder
    // already belongs to the baseline.
    const QStringList before = entries();
    const int templateVars = RCollection::templateVariableSet(18).variableCount();

    // Outside quiet mode: Cancel keeps it, No makes a unique name.
    host.quiet = false;
    QString p = path;
    host.answers = {YesNoAnswer::Cancel};
    EXPECT_EQ(manager.createCollectionForImportType(p, 18, false), HUX::UserAbort);
    EXPECT_EQ(host.events.back().title, QStringLiteral("Create Collection"));
    EXPECT_TRUE(host.events.back().text.startsWith(QStringLiteral("Collection ")));
    EXPECT_TRUE(host.events.back().text.contains(QStringLiteral("\nalready exists! Delete it?\n\n")));
    host.answers = {YesNoAnswer::No};
    // The path is set anew before each call, because the call may have rewritten it, as it does
    // here with "Ops(1).hux".
    p = path;
    ASSERT_EQ(manager.createCollectionForImportType(p, 18, false), HUX::NoErr);
    EXPECT_EQ(p, at(QStringLiteral("Ops(1).hux")));
    EXPECT_EQ(contents(path), std::make_pair(9, 5));
    // Deleting the uniquely named collection must take its side folder along, or the listing would
    // differ from the snapshot.
    ASSERT_EQ(RCollection::deleteCollection(p, true), HUX::NoErr);
    EXPECT_EQ(entries(), before);

    // Quiet mode (command files, the importer) replaces it without asking.
    host.quiet = true;
    p = path;
    ASSERT_EQ(manager.createCollectionForImportType(p, 18, false), HUX::NoErr);
    EXPECT_EQ(p, path);
    // The count falls from nine stations to none and the variables are those of template 18, which
    // shows that the file was really exchanged and not just left alone.
    EXPECT_EQ(contents(path), std::make_pair(0, templateVars));
    // Nothing is left of the work beside it.
    EXPECT_EQ(entries(), before);
}

TEST_F(ManagerCreateTest, AFailedReplacementLeavesTheOldCollection)
{
    // A name as long as the file system allows for the side folder: the new
    // collection cannot be made under a longer work name beside it.
    const QString name = QString(245, QLatin1Char('n'));
    // 245 characters make 249 with ".hux" and 250 with ".Data". Under the usual limit of 255 bytes
    // for a name, only a few more characters fit.
    const QString path = at(name + QStringLiteral(".hux"));
    ASSERT_TRUE(opstest::makeCollection(path, 102, 3));
    const QStringList before = entries();
    QString p = path;
    // Only the failure itself is fixed, not its code, as the error may depend on the file system.
    // The error text must be set all the same.
    EXPECT_NE(manager.createCollectionForImportType(p, 18, false), HUX::NoErr);
    EXPECT_FALSE(HUX::lastErrorText().isEmpty());
    EXPECT_EQ(contents(path), std::make_pair(3, 5));
    EXPECT_EQ(entries(), before);
}

// Tries the replacement in quiet and in interactive mode while a second process holds the
// collection, then once more after that process has ended.
TEST_F(ManagerCreateTest, ACollectionAnotherProgramHoldsIsNeverReplaced)
{
    const QString path = at(QStringLiteral("Ops.hux"));
    ASSERT_TRUE(opstest::makeCollection(path, 102, 7));
    ASSERT_TRUE(startHolder(path));
    // Taken while the holder runs, so whatever it adds beside the collection is part of the
    // baseline.
    const QStringList before = entries();
    for (bool quiet : {true, false}) {
        host.quiet = quiet;
        host.events.clear();
        // A Yes lies ready but must not be used: the in-use check comes before the question, so
        // not even a willing user can delete a held collection.
        host.answers = {YesNoAnswer::Yes};
        QString p = path;
        EXPECT_EQ(manager.createCollectionForImportType(p, 18, false), HUX::UserAbort);
        EXPECT_EQ(host.count("question"), 0);
        EXPECT_EQ(host.count("message"), quiet ? 0 : 1);
        if (!quiet) {
            EXPECT_EQ(host.events.back().title, QStringLiteral("Create Collection"));
            // The host records a message as its text, a bar and the details; the closing bar here
            // means that there are no details.
            EXPECT_TRUE(host.events.back().text.endsWith(QStringLiteral("\nis in use!\n\nImport will be aborted.|")));
        }
    }
    EXPECT_EQ(entries(), before);
    holder.write("close\n");
    holder.closeWriteChannel();
    // The wait comes before the read, so that the counts below are taken from a collection nobody
    // holds any more.
    ASSERT_TRUE(holder.waitForFinished(20000));
    EXPECT_EQ(contents(path), std::make_pair(7, 5));

    // Once the program has let go, the collection can be replaced.
    host.quiet = true;
    QString p = path;
    EXPECT_EQ(manager.createCollectionForImportType(p, 18, false), HUX::NoErr);
    EXPECT_EQ(contents(path).first, 0);
}

// Walks through the template list: a separator that creates nothing, a standard template, a user
// template and a spreadsheet file.
TEST_F(ManagerCreateTest, NewActionOffersTemplatesAndUserTemplates)
{
    ASSERT_TRUE(QDir().mkpath(at(QStringLiteral("templates/collections"))));
    ASSERT_TRUE(opstest::makeCollection(at(QStringLiteral("templates/collections/Mine.hux")), 102, 0));
    {
        // The user template's key variables: its depth (index 0) is the depth.
        RKeyVariables kvs(at(QStringLiteral("templates/collections/Mine.kvs")), 5);
        // Ties the depth role to variable 0 in the user template, so that the end of its round can
        // show the association arriving in the new collection. The inner block ends the object
        // before the manager looks at the templates.
        kvs.setRoleAssociation(RCollection::DepthRole, 0);
    }
    host.quiet = false;
    QString out;
    host.fileAnswers = {at(QStringLiteral("fresh"))};
    host.templateIndex = 2; // the separator
    EXPECT_TRUE(manager.newCollectionFromTemplate(out).isEmpty());
    // The second heading stands at index 20 and the only user template at 21, which makes 22
    // entries. The standard templates lie between the headings, at 3 to 19.
    ASSERT_EQ(host.templateChoices.size(), 22);
    EXPECT_EQ(host.templateChoices[0], QStringLiteral("Use .txt, .hux, .var or other file as template"));
    EXPECT_EQ(host.templateChoices[2], QStringLiteral("------standard templates------------"));
    EXPECT_EQ(host.templateChoices[19], QStringLiteral("World Ocean Database"));
    EXPECT_EQ(host.templateChoices[20], QStringLiteral("------user templates-----------------"));
    EXPECT_EQ(host.templateChoices[21], QStringLiteral("Mine"));
    const Event &file = *std::find_if(host.events.begin(), host.events.end(),
                                      [](const Event &e) { return e.what == "file"; });
    EXPECT_EQ(file.title, QStringLiteral("Create New Collection"));
    // The proposed name carries the current time, so only its pattern can be checked. Hyphens
    // separate the parts of the time, which keeps colons out of the file name.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Collection Files \\(\\*\\.hux\\)\\|.*\\|HUX_COLLECTION_\\("
                                                  "\\d{4}-\\d\\d-\\d\\dT\\d\\d-\\d\\d-\\d\\d\\)$"))
                    .match(file.text)
                    .hasMatch())
        << qPrintable(file.text);

    host.fileAnswers = {at(QStringLiteral("fresh"))};
    host.templateIndex = 19;
    EXPECT_EQ(manager.newCollectionFromTemplate(out), at(QStringLiteral("fresh.hux")));
    EXPECT_EQ(out, at(QStringLiteral("fresh.hux")));
    // Index 19 of the list stands for import type 20: positions in the list and import types are
    // different numbers.
    EXPECT_EQ(contents(out).second, RCollection::templateVariableSet(20).variableCount());

    host.fileAnswers = {at(QStringLiteral("mine"))};
    host.templateIndex = 21;
    EXPECT_EQ(manager.newCollectionFromTemplate(out), at(QStringLiteral("mine.hux")));
    EXPECT_EQ(contents(out), std::make_pair(0, 5));
    {
        // The collection object is not opened here; it only tells where its settings file is.
        HUXCollection made(out, QString());
        const RKeyVariables keys(made.settingsFilePath(), 5);
        // The fallback -9 differs from 0, so a role that was not carried over fails the check and
        // cannot pass for variable 0.
        EXPECT_EQ(keys.associationsByRole().value(RCollection::DepthRole, -9), 0);
    }

    // A spreadsheet template needs the importer, which answers nothing here.
    QFile sheet(at(QStringLiteral("sheet.txt")));
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
    sheet.write("Cruise\tStation\rA\t1\r");
    sheet.close();
    // Two answers are used up in order: first the name of the new collection, then the spreadsheet
    // that serves as template.
    host.fileAnswers = {at(QStringLiteral("fromsheet")), at(QStringLiteral("sheet.txt"))};
    host.templateIndex = 0;
    EXPECT_TRUE(manager.newCollectionFromTemplate(out).isEmpty());
    // Lone carriage returns: the reader got the converted copy.
    EXPECT_EQ(importer.templates, QStringList{at(QStringLiteral("_sheet.txt"))});
    QFile copy(at(QStringLiteral("_sheet.txt")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // Both lone carriage returns have become line feeds, while the tabs and fields are as they
    // were.
    EXPECT_EQ(copy.readAll(), QByteArray("Cruise\tStation\nA\t1\n"));
    EXPECT_EQ(host.events.back().what, QStringLiteral("status"));
    EXPECT_TRUE(host.events.back().text.startsWith(QStringLiteral("12|")));
}

TEST_F(ManagerCreateTest, CopyRetargetsTheCopysViewsAndLeavesTheSourceAlone)
{
    const QString path = at(QStringLiteral("Ops.hux"));
    ASSERT_TRUE(opstest::makeCollection(path, 102, 6));
    ASSERT_TRUE(manager.openCollection(path, QStringLiteral("Main"), 3));
    const QString sourceViews = manager.currentCollection()->viewsDir();
    writeView(sourceViews + QStringLiteral("Main.xview"), QStringLiteral("Ops"));
    // Second is not opened in the manager and exists only as a file, so it shows that the copy's
    // views are retargeted on disk whether open or not.
    writeView(sourceViews + QStringLiteral("Second.xview"), QStringLiteral("Ops"));

    // An empty answer stands for a cancelled file dialog; the dialog's title and proposal are
    // recorded even so.
    host.fileAnswers = {QString()};
    EXPECT_FALSE(manager.copyCollection()); // cancelled
    EXPECT_EQ(host.events.back().title, QStringLiteral("Select Target Collection Name") + QChar(0x2026));
    EXPECT_TRUE(host.events.back().text.startsWith(QStringLiteral("Collection Files (*.hux)|")));
    EXPECT_TRUE(host.events.back().text.endsWith(QStringLiteral("copy_of_Ops.hux")));

    host.fileAnswers = {at(QStringLiteral("Co:py"))};
    views.journal.clear();
    ASSERT_TRUE(manager.copyCollection());
    // Exactly one journal entry: the open view is saved for the copy, and nothing is closed or
    // loaded.
    EXPECT_EQ(views.journal, QStringList{"save Main 1011"});
    QString copyPath;
    // The colon in the requested name must go, but what takes its place is left open. The copy is
    // therefore found as the one .hux file that is not the source.
    for (const QString &e : entries()) {
        if (e.endsWith(QLatin1String(".hux")) && e != QLatin1String("Ops.hux"))
            copyPath = at(e);
    }
    ASSERT_FALSE(copyPath.isEmpty());
    EXPECT_FALSE(QFileInfo(copyPath).fileName().contains(QLatin1Char(':')));
    EXPECT_EQ(contents(copyPath), std::make_pair(6, 5));
    const QString copyViews = QFileInfo(copyPath).path() + QLatin1Char('/')
                              + QFileInfo(copyPath).completeBaseName() + QStringLiteral(".Data/views/");
    const QString copyName = QFileInfo(copyPath).completeBaseName();
    EXPECT_EQ(collectionAttr(copyViews + QStringLiteral("Main.xview")), copyName);
    EXPECT_EQ(collectionAttr(sourceViews + QStringLiteral("Main.xview")), QStringLiteral("Ops"));
    EXPECT_EQ(collectionAttr(copyViews + QStringLiteral("Second.xview")), copyName);
    EXPECT_EQ(collectionAttr(sourceViews + QStringLiteral("Second.xview")), QStringLiteral("Ops"));
    // The source stays open and current.
    EXPECT_EQ(manager.currentCollection()->path(), path);

    // Onto an existing file only after the overwrite question.
    host.allowOverwrite = false;
    // The target now exists, and a host that refuses overwriting makes the command give up.
    host.fileAnswers = {copyPath};
    EXPECT_FALSE(manager.copyCollection());
}

// Renames an open collection to a free name, then tries to rename it back to a name that has been
// taken meanwhile.
TEST_F(ManagerCreateTest, RenameMovesReopensAndLogs)
{
    const QString path = at(QStringLiteral("Ops.hux"));
    ASSERT_TRUE(opstest::makeCollection(path, 102, 4));
    ASSERT_TRUE(manager.openCollection(path, QStringLiteral("Main"), 3));
    writeView(manager.currentCollection()->viewsDir() + QStringLiteral("Main.xview"), QStringLiteral("Ops"));

    host.fileAnswers = {at(QStringLiteral("Moved"))};
    ASSERT_TRUE(manager.renameCollection());
    const QString moved = at(QStringLiteral("Moved.hux"));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(at(QStringLiteral("Ops.Data"))));
    ASSERT_NE(manager.currentCollection(), nullptr);
    EXPECT_EQ(manager.currentCollection()->path(), moved);
    EXPECT_EQ(collectionAttr(at(QStringLiteral("Moved.Data/views/Main.xview"))), QStringLiteral("Moved"));
    // The log is asked for after the rename, so the entry must be in the log of the moved
    // collection, with the old and new path in that order.
    QFile log(manager.currentCollection()->logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll())
                    .contains(QStringLiteral("RENAMECOLLECTION\t%1 -> %2").arg(path, moved)));
    manager.closeCollection(true, false);
    EXPECT_EQ(contents(moved), std::make_pair(4, 5));

    // A failed rename reopens the old collection and says so.
    ASSERT_TRUE(opstest::makeCollection(path, 102, 2));
    ASSERT_TRUE(manager.openCollection(moved, QString(), 3));
    host.fileAnswers = {at(QStringLiteral("Ops"))};
    EXPECT_FALSE(manager.renameCollection());
    EXPECT_EQ(manager.currentCollection()->path(), moved);
    EXPECT_EQ(host.events.back().title, QStringLiteral("Collection Renaming"));
    EXPECT_TRUE(host.events.back().text.startsWith(QStringLiteral("17|")));
    EXPECT_EQ(contents(path), std::make_pair(2, 5));
}

TEST_F(ManagerCreateTest, PackageIsAZipThatUnzipAccepts)
{
    const QString path = at(QStringLiteral("Arctic.hux"));
    ASSERT_TRUE(opstest::makeCollection(path, 102, 5));
    ASSERT_TRUE(manager.openCollection(path, QString(), 3));
    writeView(manager.currentCollection()->viewsDir() + QStringLiteral("Default.xview"), QStringLiteral("Arctic"));

    // The repeated suffix is reduced to a single one: "snap.zip.zip" is written as "snap.zip".
    host.fileAnswers = {at(QStringLiteral("snap.zip.zip"))};
    ASSERT_TRUE(manager.zipCollectionPackage());
    // The file dialog is still the last event, so a successful package adds no message of its own.
    const Event &file = host.events.back();
    EXPECT_EQ(file.title, QStringLiteral("Select Package Name") + QChar(0x2026));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^ZIP Files \\(\\*zip\\)\\|.*/Arctic_\\d{4}-\\d\\d-\\d\\dT\\d\\d-\\d\\d-\\d\\d\\.zip$"))
                    .match(file.text)
                    .hasMatch())
        << qPrintable(file.text);
    const QString zip = at(QStringLiteral("snap.zip"));
    ASSERT_TRUE(QFile::exists(zip));
    EXPECT_FALSE(QFile::exists(at(QStringLiteral("snap.zip.zip"))));

    // Checked by Info-ZIP's unzip, then listed by it.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-t"), zip});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    // "unzip -t" unpacks in memory and compares checksums; it exits with 0 only when no entry is
    // damaged. The tool must be on the path for this test.
    EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAll().toStdString();
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), zip});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    const QStringList listed = QString::fromUtf8(unzip.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_TRUE(listed.contains(QStringLiteral("Arctic.hux")));
    EXPECT_TRUE(listed.contains(QStringLiteral("Arctic.Data/metadata")));
    EXPECT_TRUE(listed.contains(QStringLiteral("Arctic.Data/data")));
    EXPECT_TRUE(listed.contains(QStringLiteral("Arctic.Data/views/Default.xview")));
    // Files with ".access" in their name may lie beside the collection while it is open, but they
    // must not travel in the package.
    for (const QString &entry : listed)
        EXPECT_FALSE(entry.contains(QLatin1String(".access"))) << qPrintable(entry);

    // The unpacked copy opens with every station.
    QTemporaryDir out;
    // The same QProcess is used for each run, which works because the run before has been waited
    // for; a start while one is running would be ignored.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-q"), zip, QStringLiteral("-d"), out.path()});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    EXPECT_EQ(contents(out.filePath(QStringLiteral("Arctic.hux"))), std::make_pair(5, 5));
}

} // namespace

/*
 * Exercises the file-level operations of a CF5 collection's back end: copying, renaming, taking
 * over another collection's files and packing to a zip. The tests build small collections in a
 * temporary folder, call the operation through backEnd(), then look both at the files on disk and
 * at the station labels read back through a collection object. Refused and failing calls get as
 * much attention as successful ones: the source must stay complete and readable, and no half-made
 * target may remain. Several failures are provoked by putting a folder where a file has to go.
 * Order matters for renaming, which needs a closed collection, whereas copying, adopting and
 * packing run here on an open one.
 */
#include "pcf5collection.h"

#include "huxcollection.h"
#include "huxstation.h"
#include "rprogress.h"
#include "support/binarycollections.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

using namespace binarytest;

namespace {

const QString CF5 = QLatin1String(HUXCollection::CF5Hint);

// Each test gets its own folder, so fixed names such as coll.hux cannot clash between tests. A
// collection is a descriptor, name.hux, beside a folder, name.Data, and the helpers build paths to
// both.
class CF5Files : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs without a folder.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString &name) const { return dir.filePath(name); }
    // For example, data("coll", "views/a.xview") gives coll.Data/views/a.xview inside the
    // temporary folder.
    QString data(const QString &coll, const QString &file) const
    {
        return dir.filePath(coll + QStringLiteral(".Data/") + file);
    }

    // A collection of n stations labelled prefix0, prefix1, ...
    std::unique_ptr<HUXCollection> make(const QString &name, int n, const QString &prefix)
    {
        // Station i gets 4 + i samples, so make("coll", 3, "S") stores S0, S1 and S2 with 4, 5 and
        // 6 samples. The collection is returned still open for writing; a failed create or append
        // gives null, which callers have to assert on before use.
        auto c = createCollection(path(name + QStringLiteral(".hux")), CF5, mandatoryMeta(101),
                                  profileVariables());
        if (!c)
            return nullptr;
        HUXStation s(c.get(), 100);
        for (int i = 0; i < n; ++i) {
            fillProfile(s, *c, prefix + QString::number(i), 4 + i);
            if (append(s, *c) != HUX::NoErr)
                return nullptr;
        }
        return c;
    }

    // Lists the labels in station order. A station whose data or first profile values cannot be
    // read is left out instead of failing the test, so a list shorter than expected also reveals
    // unreadable stations.
    static QStringList labels(HUXCollection &c)
    {
        QStringList list;
        HUXStation s(&c, 100);
        for (int i = 0; i < c.stationCount(); ++i) {
            if (s.readData(i) == HUX::NoErr && s.varValues(c.variable(1), false))
                list << s.metaValueTextByType(V::METASTATION);
        }
        return list;
    }

    // Outlives the collections, which are locals of the test bodies, so they are destroyed before
    // the folder is removed.
    QTemporaryDir dir;
};

TEST_F(CF5Files, CopyTo)
{
    auto c = make(QStringLiteral("coll"), 3, QStringLiteral("S"));
    ASSERT_TRUE(c);
    // The extra files sit at different depths on purpose, because how deep the copy goes differs
    // between the subfolders.
    ASSERT_TRUE(testsupport::writeBytes(data("coll", "views/a.xview"), "<View/>"));
    ASSERT_TRUE(testsupport::writeBytes(data("coll", "views/deep/b.xview"), "<View/>"));
    ASSERT_TRUE(testsupport::writeBytes(data("coll", "misc/note.txt"), "n"));
    ASSERT_TRUE(testsupport::writeBytes(data("coll", "misc/sub/one.txt"), "1"));
    ASSERT_TRUE(testsupport::writeBytes(data("coll", "misc/sub/deeper/two.txt"), "2"));
    ASSERT_TRUE(testsupport::writeBytes(data("coll", "gobjects/sub/g.gob"), "g"));
    ASSERT_TRUE(testsupport::writeBytes(data("coll", "info"), "about"));

    // A target without the .hux suffix is refused before a data folder is created for it.
    EXPECT_FALSE(c->backEnd()->copyTo(path(QStringLiteral("copy.var")), nullptr, nullptr));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("copy.Data"))));

    QStringList views;
    ASSERT_TRUE(c->backEnd()->copyTo(path(QStringLiteral("copy.hux")), &views, nullptr));
    // The list receives the view's path inside the copy, not the one in the source.
    EXPECT_EQ(views, QStringList{data("copy", "views/a.xview")});
    // One folder level below misc is still copied. The test never writes views/readme.txt itself;
    // it comes with the collection.
    for (const char *file : {"metadata", "data", "info", "logfile", "views/a.xview", "misc/note.txt",
                             "misc/sub/one.txt", "views/readme.txt"})
        EXPECT_TRUE(QFileInfo::exists(data("copy", QLatin1String(file)))) << file;
    // Left out are the second level below misc and subfolders of gobjects and views.
    for (const char *file : {"misc/sub/deeper/two.txt", "gobjects/sub/g.gob", "views/deep/b.xview"})
        EXPECT_FALSE(QFileInfo::exists(data("copy", QLatin1String(file)))) << file;

    // The source stays open in its mode and readable.
    EXPECT_TRUE(c->isOpen());
    EXPECT_EQ(c->openMode(), 3);
    EXPECT_EQ(labels(*c), (QStringList{QStringLiteral("S0"), QStringLiteral("S1"), QStringLiteral("S2")}));
    // Appending after the copy shows that the source is still writable. S3 goes to the source
    // alone, so the copy opened below must still list three stations.
    HUXStation s(c.get(), 100);
    fillProfile(s, *c, QStringLiteral("S3"), 4);
    EXPECT_EQ(append(s, *c), HUX::NoErr);

    HUXCollection copy(path(QStringLiteral("copy.hux")), QString());
    // CollReadOnly is the successful result of opening in mode 1, not an error.
    ASSERT_EQ(copy.open(1, QString()), HUX::CollReadOnly);
    EXPECT_EQ(labels(copy), (QStringList{QStringLiteral("S0"), QStringLiteral("S1"), QStringLiteral("S2")}));
}

TEST_F(CF5Files, CopyOntoItselfIsRefused)
{
    auto c = make(QStringLiteral("coll"), 2, QStringLiteral("S"));
    ASSERT_TRUE(c);
    // The folder has to exist for sub/../coll.hux to resolve to the collection's own descriptor on
    // disk.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("sub"))));
    // Three spellings of one file: comparing the path strings alone would catch just the first.
    for (const QString &target : {path(QStringLiteral("coll.hux")), path(QStringLiteral("sub/../coll.hux")),
                                  path(QStringLiteral("./coll.hux"))})
        EXPECT_FALSE(c->backEnd()->copyTo(target, nullptr, nullptr)) << target.toStdString();
    // A copy that cleared its target first would have destroyed the source here.
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("coll.hux"))));
    EXPECT_EQ(labels(*c).size(), 2);
}

TEST_F(CF5Files, FailedCopyRemovesThePartialCopy)
{
    auto c = make(QStringLiteral("coll"), 1, QStringLiteral("S"));
    ASSERT_TRUE(c);
    // A folder where the copy's descriptor belongs.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("copy.hux/x"))));
    EXPECT_FALSE(c->backEnd()->copyTo(path(QStringLiteral("copy.hux")), nullptr, nullptr));
    // The data folder must not remain without its descriptor, or it would occupy the name.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("copy.Data"))));
    EXPECT_TRUE(c->isOpen());
}

TEST_F(CF5Files, RenameFiles)
{
    auto c = make(QStringLiteral("coll"), 2, QStringLiteral("S"));
    ASSERT_TRUE(c);
    ASSERT_TRUE(testsupport::writeBytes(data("coll", "views/v1.xview"), "<View/>"));
    ASSERT_TRUE(testsupport::writeBytes(path(QStringLiteral("elsewhere.xview")), "<View/>"));
    // Fetched once and used on both sides of close(): the back end belongs to the collection
    // object and outlives the open state.
    PCollection *b = c->backEnd();
    QString recent = data("coll", "views/v1.xview");
    QStringList views;
    // The caller closes the collection first.
    EXPECT_FALSE(b->renameFiles(path(QStringLiteral("new.hux")), recent, &views));
    c->close();

    // A data folder alone is enough to make the name taken, even with no taken.hux beside it.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("taken.Data"))));
    EXPECT_FALSE(b->renameFiles(path(QStringLiteral("taken.hux")), recent, &views));
    EXPECT_FALSE(b->renameFiles(path(QStringLiteral("new.var")), recent, &views));
    // The collection's own name, spelled differently, is no new name.
    EXPECT_FALSE(b->renameFiles(path(QStringLiteral("./coll.hux")), recent, &views));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("coll.hux"))));
    EXPECT_TRUE(views.isEmpty());

    // A descriptor of the new name without its data folder is replaced.
    ASSERT_TRUE(testsupport::writeBytes(path(QStringLiteral("new.hux")), "[General]\n"));
    ASSERT_TRUE(b->renameFiles(path(QStringLiteral("new.hux")), recent, &views));
    EXPECT_NE(testsupport::readBytes(path(QStringLiteral("new.hux"))), QByteArray("[General]\n"));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("coll.hux"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("coll.Data"))));
    // The recent view is passed by reference and follows the move, because it lay in the renamed
    // data folder.
    EXPECT_EQ(recent, data("new", "views/v1.xview"));
    EXPECT_EQ(views, QStringList{data("new", "views/v1.xview")});

    HUXCollection renamed(path(QStringLiteral("new.hux")), QString());
    ASSERT_EQ(renamed.open(3, QString()), HUX::NoErr);
    EXPECT_EQ(labels(renamed).size(), 2);
    renamed.close();

    // A recent view outside the data folder does not move with the collection: its path stays
    // unchanged, yet it is still reported in the list.
    QString outside = path(QStringLiteral("elsewhere.xview"));
    views.clear();
    ASSERT_TRUE(renamed.backEnd()->renameFiles(path(QStringLiteral("third.hux")), outside, &views));
    EXPECT_EQ(outside, path(QStringLiteral("elsewhere.xview")));
    EXPECT_TRUE(views.contains(outside));
}

TEST_F(CF5Files, FailedRenameIsReportedAndUndone)
{
    auto c = make(QStringLiteral("coll"), 1, QStringLiteral("S"));
    ASSERT_TRUE(c);
    c->close();
    // The data folder moves, then the descriptor cannot.
    ASSERT_TRUE(QFile::rename(path(QStringLiteral("coll.hux")), path(QStringLiteral("keep"))));
    QString recent;
    EXPECT_FALSE(c->backEnd()->renameFiles(path(QStringLiteral("new.hux")), recent, nullptr));
    // The folder had already moved to new.Data, so finding it here proves that the first step was
    // taken back.
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("coll.Data"))).isDir());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("new.Data"))));
}

TEST_F(CF5Files, AdoptFiles)
{
    auto c = make(QStringLiteral("coll"), 3, QStringLiteral("Old"));
    auto other = make(QStringLiteral("rewritten"), 2, QStringLiteral("New"));
    ASSERT_TRUE(c && other);
    // The collection to be adopted is closed first, since its files are about to be moved away.
    other->close();
    const QByteArray settings = "[Recent]\nView = x\n";
    ASSERT_TRUE(testsupport::writeBytes(data("coll", "settings"), settings));

    // The argument is a path without suffix. A collection cannot adopt itself.
    EXPECT_FALSE(c->backEnd()->adoptFiles(path(QStringLiteral("coll")), nullptr));
    ASSERT_TRUE(c->backEnd()->adoptFiles(path(QStringLiteral("rewritten")), nullptr));
    // The caller need not reopen: the same object now serves the two adopted stations instead of
    // its own three.
    EXPECT_TRUE(c->isOpen());
    EXPECT_EQ(c->stationCount(), 2);
    EXPECT_EQ(labels(*c), (QStringList{QStringLiteral("New0"), QStringLiteral("New1")}));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("rewritten.hux"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("rewritten.Data"))));
    // Settings stay those of the adopting collection; only the stations change hands.
    EXPECT_EQ(testsupport::readBytes(data("coll", "settings")), settings);
    // The own metadata waits under this name during the exchange and is gone after success.
    EXPECT_FALSE(QFileInfo::exists(data("coll", "metadata.replaced")));
}

TEST_F(CF5Files, AdoptFilesKeepsBothWhenTheOwnFilesStay)
{
    auto c = make(QStringLiteral("coll"), 3, QStringLiteral("Old"));
    auto other = make(QStringLiteral("rewritten"), 2, QStringLiteral("New"));
    ASSERT_TRUE(c && other);
    other->close();
    // Something in the way of moving the own metadata aside.
    ASSERT_TRUE(QDir().mkpath(data("coll", "metadata.replaced/busy")));

    int asked = 0;
    // Returning false gives up, returning true asks for another attempt. The callback is told the
    // collection's name without folder or suffix.
    const PCollection::RetryCallback giveUp = [&asked](const QString &name) {
        EXPECT_EQ(name, QStringLiteral("coll"));
        ++asked;
        return false;
    };
    // Without a callback the first obstacle ends the call, so the count of one below stems from
    // the second call.
    EXPECT_FALSE(c->backEnd()->adoptFiles(path(QStringLiteral("rewritten")), nullptr));
    EXPECT_FALSE(c->backEnd()->adoptFiles(path(QStringLiteral("rewritten")), giveUp));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(c->isOpen());
    EXPECT_EQ(labels(*c).size(), 3);
    // The rewritten collection must still open by itself, as it may be the sole holder of the new
    // stations.
    HUXCollection kept(path(QStringLiteral("rewritten.hux")), QString());
    ASSERT_EQ(kept.open(1, QString()), HUX::CollReadOnly);
    EXPECT_EQ(labels(kept).size(), 2);
    // Closed again before the next attempt moves these files.
    kept.close();

    // The user frees the file and tries again.
    const PCollection::RetryCallback retry = [this](const QString &) {
        // True once the obstacle is gone, which lets the adoption go through within the same call.
        return QDir(data("coll", "metadata.replaced")).removeRecursively();
    };
    EXPECT_TRUE(c->backEnd()->adoptFiles(path(QStringLiteral("rewritten")), retry));
    EXPECT_EQ(labels(*c), (QStringList{QStringLiteral("New0"), QStringLiteral("New1")}));
}

TEST_F(CF5Files, AdoptFilesFailingHalfWayLeavesAWorkingCollection)
{
    auto c = make(QStringLiteral("coll"), 3, QStringLiteral("Old"));
    auto other = make(QStringLiteral("rewritten"), 2, QStringLiteral("New"));
    ASSERT_TRUE(c && other);
    other->close();
    // The metadata moves aside, the data file cannot.
    ASSERT_TRUE(QDir().mkpath(data("coll", "data.replaced/busy")));
    EXPECT_FALSE(c->backEnd()->adoptFiles(path(QStringLiteral("rewritten")), nullptr));
    // The metadata has been moved back under its own name.
    EXPECT_TRUE(QFileInfo::exists(data("coll", "metadata")));
    EXPECT_EQ(labels(*c), (QStringList{QStringLiteral("Old0"), QStringLiteral("Old1"),
                                       QStringLiteral("Old2")}));
    EXPECT_TRUE(QFileInfo::exists(data("rewritten", "metadata")));
    EXPECT_TRUE(QFileInfo::exists(data("rewritten", "data")));

    // The other's data file cannot come in.
    ASSERT_TRUE(QDir(data("coll", "data.replaced")).removeRecursively());
    // A folder named data takes the place of the file, so the failure comes from the other
    // collection's side this time.
    ASSERT_TRUE(QFile::remove(data("rewritten", "data")));
    ASSERT_TRUE(QDir().mkpath(data("rewritten", "data")));
    EXPECT_FALSE(c->backEnd()->adoptFiles(path(QStringLiteral("rewritten")), nullptr));
    EXPECT_EQ(labels(*c).size(), 3);
    EXPECT_TRUE(QFileInfo::exists(data("rewritten", "metadata")));
}

// Returns the sorted entry names, or an empty list if unzip fails or takes over 30 seconds.
// Callers should therefore expect some entry to be present, as a check for absence alone would
// pass on an empty list.
QStringList zipEntries(const QString &zip)
{
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), zip});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    QStringList entries = QString::fromLocal8Bit(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    // The output ends in a newline, so the split leaves an empty last element.
    entries.removeAll(QString());
    entries.sort();
    return entries;
}

TEST_F(CF5Files, PackToZip)
{
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        GTEST_SKIP() << "unzip is missing";
    auto c = make(QStringLiteral("coll"), 2, QStringLiteral("S"));
    ASSERT_TRUE(c);
    ASSERT_TRUE(testsupport::writeBytes(data("coll", "views/v.xview"), "<View/>"));
    ASSERT_TRUE(testsupport::writeBytes(data("coll", "inventory"), "cache"));
    ASSERT_TRUE(testsupport::writeBytes(data("coll", ".DS_Store"), "mac"));
    // Makes sure the lock file is there while packing; otherwise its absence from the archive
    // would prove nothing.
    ASSERT_TRUE(QFileInfo::exists(data("coll", ".access")));

    const QString zip = path(QStringLiteral("coll.zip"));
    EXPECT_EQ(c->backEnd()->packToZip(dir.filePath(QStringLiteral("no/such/x.zip")), nullptr),
              HUX::CollCopyErr);
    ASSERT_EQ(c->backEnd()->packToZip(zip, nullptr), HUX::NoErr);
    QProcess test;
    // Lets unzip check the stored checksums, independently of the code that wrote the archive.
    test.start(QStringLiteral("unzip"), {QStringLiteral("-t"), zip});
    ASSERT_TRUE(test.waitForFinished(30000));
    EXPECT_EQ(test.exitCode(), 0) << test.readAllStandardOutput().toStdString();

    const QStringList entries = zipEntries(zip);
    for (const char *entry : {"coll.hux", "coll.Data/metadata", "coll.Data/data", "coll.Data/logfile",
                              "coll.Data/views/v.xview", "coll.Data/views/readme.txt"})
        EXPECT_TRUE(entries.contains(QLatin1String(entry))) << entry;
    for (const QString &entry : entries) {
        EXPECT_FALSE(entry.contains(QLatin1String(".access"))) << entry.toStdString();
        EXPECT_FALSE(entry.contains(QLatin1String("inventory"))) << entry.toStdString();
        EXPECT_FALSE(entry.contains(QLatin1String(".DS_Store"))) << entry.toStdString();
    }
    // The archive holds the data files byte for byte.
    QProcess extract;
    extract.start(QStringLiteral("unzip"),
                  {QStringLiteral("-q"), zip, QStringLiteral("-d"), path(QStringLiteral("out"))});
    ASSERT_TRUE(extract.waitForFinished(30000));
    EXPECT_EQ(testsupport::readBytes(path(QStringLiteral("out/coll.Data/data"))),
              testsupport::readBytes(data("coll", "data")));
}

TEST_F(CF5Files, PackToZipInAFolderNamedLikeASkippedFile)
{
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        GTEST_SKIP() << "unzip is missing";
    // Both the folder and the collection bear the name of a skipped file. Matching that name
    // anywhere in the path would drop the whole collection, so only the file's own name may count.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("inventory"))));
    auto c = createCollection(path(QStringLiteral("inventory/inventory.hux")), CF5, mandatoryMeta(101),
                              profileVariables());
    ASSERT_TRUE(c);
    const QString zip = path(QStringLiteral("x.zip"));
    ASSERT_EQ(c->backEnd()->packToZip(zip, nullptr), HUX::NoErr);
    EXPECT_TRUE(zipEntries(zip).contains(QStringLiteral("inventory.Data/metadata")));
}

TEST_F(CF5Files, PackToZipReportsFilesItCouldNotAdd)
{
    auto c = make(QStringLiteral("coll"), 1, QStringLiteral("S"));
    ASSERT_TRUE(c);
    const QString view = data("coll", "views/gone.xview");
    ASSERT_TRUE(testsupport::writeBytes(view, "<View/>"));
    // The file goes after the listing, before it is packed.
    RProgress progress([&view](double, int, int, bool) {
        // Runs whenever progress is reported; removing the file again once it is gone does
        // nothing.
        QFile::remove(view);
        return false;
    });
    EXPECT_EQ(c->backEnd()->packToZip(path(QStringLiteral("x.zip")), &progress), HUX::CollCopyErr);
    // Confirms that the callback did run, so the error above has the intended cause.
    EXPECT_FALSE(QFileInfo::exists(view));
}

} // namespace

// The family of files of a generic collection: creating, copying, packing,
// renaming, adopting and deleting it, compacting the station headers, and
// the questions about access, times, sizes and the last view.

#include "support/genericcollection.h"

#include "huxcollection.h"
#include "huxcollectioninventory.h"
#include "pgencollection.h"
#include "rprogress.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Only the label and the values vary; cruise, type, position and date are the same for each
// station built here. So tests tell stations apart by label or sample count. The outer vector
// holds one inner vector per variable, in the order the collection was created with, and the inner
// vectors should be equally long.
GenericStation profile(const QString &label, const QVector<QVector<double>> &columns)
{
    GenericStation s;
    s.cruise = QStringLiteral("C");
    s.station = label;
    s.type = QStringLiteral("B");
    s.lon = 10;
    s.lat = 20;
    s.year = 2020;
    s.month = 1;
    s.day = 2;
    s.hour = 3;
    s.minute = 4;
    s.columns = columns;
    return s;
}

// Reads the stations back in index order, so comparing the list checks order as well as
// membership. A station moved to another index fails the test just as a lost one does.
QStringList stationLabels(HUXCollection *c)
{
    QStringList labels;
    for (int i = 0; i < c->stationCount(); ++i)
        labels.append(readGenericStation(c, i).station);
    return labels;
}

// Each test gets a fresh fixture and so a folder of its own; names such as "g" can recur without
// clashing. Collections are locals of the test body and are destroyed before the folder is
// removed.
class GenericFiles : public ::testing::Test
{
protected:
    // A fatal failure here makes the test body be skipped, so no test runs without a usable
    // folder.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Only joins the names. Sub-folders in a name, as in "other/copy.var", are not created, so
    // tests call mkpath first.
    QString path(const QString &name) const { return dir.filePath(name); }
    // A collection "g" with stations "0" .. "n-1" of n + 1 samples each.
    std::unique_ptr<HUXCollection> filled(const QString &name, int n)
    {
        // A failed creation skips the loop and returns null, as a failed write does below. Callers
        // therefore assert on the pointer before using it.
        auto c = createGenericCollection(path(name + ".var"), {"Depth [m]", "Temperature"});
        for (int i = 0; c && i < n; ++i) {
            QVector<double> depth, temp;
            // The inclusive bound gives station i a count of i + 1 samples. Station 2 gets depths
            // 0, 10, 20 and temperatures 22, 21, 20: different sample counts let a test see which
            // station it has read even without the label.
            for (int k = 0; k <= i; ++k) {
                depth.append(k * 10);
                temp.append(20 - k + i);
            }
            if (writeGenericStation(c.get(), profile(QString::number(i), {depth, temp}))
                != HUX::NoErr)
                return nullptr;
        }
        return c;
    }

    QTemporaryDir dir;
};

TEST_F(GenericFiles, NewCollectionFiles)
{
    auto c = createGenericCollection(path("g.var"), {"Depth [m]", "Temperature"});
    ASSERT_TRUE(c);
    EXPECT_EQ(testsupport::readBytes(path("g.hob")), QByteArray("HUX4.0"));
    EXPECT_TRUE(QFileInfo::exists(path("g.dob")));
    EXPECT_EQ(QFileInfo(path("g.dob")).size(), 0);
    const QList<QByteArray> log = testsupport::readBytes(path("g.log")).split('\n');
    // The split yields the one log line and an empty piece after its newline. The size is
    // asserted, not just expected, because the at() calls below need both entries.
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log.at(0).endsWith("\tCREATE"));
    // Two tabs mean three fields, the last of them CREATE.
    EXPECT_EQ(log.at(0).count('\t'), 2);
    EXPECT_TRUE(log.at(1).isEmpty());
    // Its side files sit beside it; there are no sub-folders.
    EXPECT_EQ(c->dataDirectory(), dir.path() + QLatin1Char('/'));
    EXPECT_EQ(c->settingsFilePath(), path("g.settings"));
    EXPECT_EQ(c->inventoryFilePath(), path("g.inventory"));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    // A creation over an existing collection is refused.
    c.reset();
    // A second object on the same path, made after the first is gone, so the refusal comes from
    // the files on disk and not from a collection still open.
    HUXCollection again(path("g.var"), QLatin1String(HUXCollection::GenericHint));
    EXPECT_EQ(again.create({}, {}, 0, 0, 0, 0, 0), HUX::CollCreateErr);
}

TEST_F(GenericFiles, TimesAndSizes)
{
    auto c = filled("g", 2);
    ASSERT_TRUE(c);
    // Station 0 has one sample and station 1 has two, so the size grows by 10 bytes per sample
    // over both variables: 30 in all.
    EXPECT_EQ(c->dataFileSize(), 10 + 20);
    // The later of the header and data file times is expected; the time of ".var" does not enter.
    const QDateTime newest = qMax(QFileInfo(path("g.hob")).lastModified(),
                                  QFileInfo(path("g.dob")).lastModified());
    EXPECT_EQ(c->lastModified(), newest);
}

TEST_F(GenericFiles, DeletingStationsCompactsTheHeaders)
{
    auto c = filled("g", 8);
    ASSERT_TRUE(c);
    const qint64 size = c->dataFileSize();
    // The indexes refer to the state before the call and ascend. Taking 2 and 5 out of 0 to 7
    // leaves 0, 1, 3, 4, 6, 7, so label "7" ends up at index 5.
    const int deleted[] = {2, 5};
    EXPECT_EQ(c->backEnd()->deleteStations(deleted, 2), 2);
    EXPECT_EQ(c->stationCount(), 6);
    EXPECT_EQ(stationLabels(c.get()),
              (QStringList{"0", "1", "3", "4", "6", "7"}));
    // Index 5 now holds the station that was written with 8 samples, which shows that a moved
    // header still leads to its own data.
    EXPECT_EQ(readGenericStation(c.get(), 5).columns.at(0).size(), 8);
    // Deletion closes the gaps among the headers only. The data file keeps its length, with the
    // blocks of the deleted stations still in it.
    EXPECT_EQ(c->dataFileSize(), size);
    c.reset();
    const QList<QByteArray> lines = testsupport::readBytes(path("g.var")).split('\n');
    EXPECT_EQ(lines.at(3), QByteArray("     Nstat: 6"));

    auto again = openGenericCollection(path("g.var"), PCollection::ReadWrite);
    ASSERT_TRUE(again);
    EXPECT_EQ(stationLabels(again.get()), (QStringList{"0", "1", "3", "4", "6", "7"}));
    // Nothing for no indexes, or for indexes out of order or range.
    const int bad[] = {3, 1};
    EXPECT_EQ(again->backEnd()->deleteStations(bad, 2), 0);
    // Six stations have the indexes 0 to 5, which makes 6 the first one out of range.
    const int outside[] = {6};
    EXPECT_EQ(again->backEnd()->deleteStations(outside, 1), 0);
    // The array still holds 2 and 5, both valid here, so the result depends on the count of zero.
    EXPECT_EQ(again->backEnd()->deleteStations(deleted, 0), 0);
    EXPECT_EQ(again->stationCount(), 6);
}

TEST_F(GenericFiles, CopyMakesAnIndependentCollection)
{
    auto c = filled("g", 3);
    ASSERT_TRUE(c);
    ASSERT_TRUE(testsupport::writeBytes(path("g.info"), "info text"));
    ASSERT_TRUE(QDir().mkpath(path("other")));
    // Copying to a name without ".var" writes nothing.
    QStringList views;
    EXPECT_FALSE(c->backEnd()->copyTo(path("other/copy.hux"), &views, nullptr));
    EXPECT_TRUE(QDir(path("other")).entryList(QDir::Files).isEmpty());
    // Nor may a collection be copied onto itself.
    EXPECT_FALSE(c->backEnd()->copyTo(path("g.var"), &views, nullptr));
    EXPECT_EQ(stationLabels(c.get()), (QStringList{"0", "1", "2"}));

    RProgress progress;
    EXPECT_TRUE(c->backEnd()->copyTo(path("other/copy.var"), &views, &progress));
    EXPECT_EQ(progress.depth(), 0);
    EXPECT_EQ(testsupport::readBytes(path("other/copy.info")), QByteArray("info text"));
    EXPECT_TRUE(QFileInfo::exists(path("other/copy.log")));
    const QList<QByteArray> lines = testsupport::readBytes(path("other/copy.var")).split('\n');
    // The copy carries the base name of its own file, not the "g" of the source.
    EXPECT_EQ(lines.at(1), QByteArray("Collection: copy"));
    EXPECT_EQ(lines.at(3), QByteArray("     Nstat: 3"));

    // The original stays open and writable.
    EXPECT_TRUE(c->isOpen());
    // Adding a station to the source after the copy is what tests independence: the source goes to
    // 4 stations while the copy, opened below, must still show 3.
    ASSERT_EQ(writeGenericStation(c.get(), profile("3", {{1}, {2}})), HUX::NoErr);
    EXPECT_EQ(c->stationCount(), 4);

    auto copy = openGenericCollection(path("other/copy.var"), PCollection::ReadOnly);
    ASSERT_TRUE(copy);
    EXPECT_EQ(stationLabels(copy.get()), (QStringList{"0", "1", "2"}));
    // From 20 - k + i with i = 2 and k = 0 to 2. Values are compared as well as labels, so the
    // data file must have been copied along with the headers.
    EXPECT_EQ(readGenericStation(copy.get(), 2).columns.at(1), (QVector<double>{22, 21, 20}));
}

TEST_F(GenericFiles, PackedArchiveHoldsTheFamily)
{
    if (!testsupport::pythonHas({"zipfile"}))
        GTEST_SKIP() << "python3 zipfile missing";
    auto c = filled("g", 2);
    ASSERT_TRUE(c);
    // The layout file names a view without its extension. That is how "layout.cfg" comes to belong
    // to the family although it does not share the base name "g".
    ASSERT_TRUE(testsupport::writeBytes(path("g.cfl"), "layout\r\n"));
    ASSERT_TRUE(testsupport::writeBytes(path("layout.cfg"), "view"));
    ASSERT_TRUE(testsupport::writeBytes(path("g.inventory"), "cache"));
    EXPECT_EQ(c->backEnd()->packToZip(path("pack.zip"), nullptr), HUX::NoErr);

    bool ok = false;
    // Prints two lines: the sorted member names, then whether the packed ".hob" equals the one on
    // disk byte for byte. Both paths go into a single arg() call, which replaces them in one pass,
    // so a percent sign in the first path is not taken for a place marker.
    const QByteArray out = testsupport::runPython(
        QStringLiteral("import zipfile\nz = zipfile.ZipFile(%1)\n"
                       "print(' '.join(sorted(z.namelist())))\n"
                       "print(z.read('g.hob') == open(%2, 'rb').read())\n")
            .arg(QStringLiteral("'%1'").arg(path("pack.zip")),
                 QStringLiteral("'%1'").arg(path("g.hob"))),
        &ok);
    ASSERT_TRUE(ok);
    const QList<QByteArray> result = out.trimmed().split('\n');
    ASSERT_EQ(result.size(), 2);
    // The inventory written above is absent from the list: being a cache, it is not packed.
    EXPECT_EQ(result.at(0).trimmed(), QByteArray("g.cfl g.dob g.hob g.log g.var layout.cfg"));
    EXPECT_EQ(result.at(1).trimmed(), QByteArray("True"));

    EXPECT_EQ(c->backEnd()->packToZip(path("missing/pack.zip"), nullptr), HUX::CollCopyErr);
}

TEST_F(GenericFiles, RenameMovesTheWholeFamily)
{
    auto c = filled("g", 2);
    ASSERT_TRUE(c);
    ASSERT_TRUE(testsupport::writeBytes(path("g.info"), "info"));
    ASSERT_TRUE(testsupport::writeBytes(path("v.cfg"), "view"));
    ASSERT_TRUE(QDir().mkpath(path("new")));
    // The files are renamed while the collection is closed; its back end stays usable for that.
    c->close();

    QString view;
    QStringList views;
    // Renaming to the own base path renames nothing.
    EXPECT_FALSE(c->backEnd()->renameFiles(path("g.var"), view, &views));
    EXPECT_FALSE(c->backEnd()->renameFiles(path("new/h.hux"), view, &views));
    EXPECT_TRUE(QFileInfo::exists(path("g.var")));

    // The view is passed by reference and is both input and result: it names the view file to move
    // and comes back with the new path. The file keeps its own name and changes only its folder.
    view = path("v.cfg");
    EXPECT_TRUE(c->backEnd()->renameFiles(path("new/h.var"), view, &views));
    EXPECT_EQ(view, path("new/v.cfg"));
    // The same list was handed to the two refused calls above, so a single entry also shows that
    // they left nothing in it.
    EXPECT_EQ(views, QStringList{path("new/v.cfg")});
    for (const char *s : {".var", ".hob", ".dob", ".log", ".info"}) {
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("g") + s))) << s;
        EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("new/h") + s))) << s;
    }
    auto renamed = openGenericCollection(path("new/h.var"), PCollection::ReadOnly);
    ASSERT_TRUE(renamed);
    EXPECT_EQ(stationLabels(renamed.get()), (QStringList{"0", "1"}));
}

// The collection of the new name is replaced, side files and view file
// included.
TEST_F(GenericFiles, RenameReplacesAnotherCollection)
{
    ASSERT_TRUE(QDir().mkpath(path("sub")));
    auto c = filled("g", 2);
    auto other = filled("sub/other", 1);
    ASSERT_TRUE(c);
    ASSERT_TRUE(other);
    other.reset();
    c->close();
    // Each side file gets a text naming its owner, so the checks below can tell a replaced file
    // from one that merely exists.
    ASSERT_TRUE(testsupport::writeBytes(path("sub/other.info"), "other info"));
    ASSERT_TRUE(testsupport::writeBytes(path("g.info"), "g info"));
    ASSERT_TRUE(testsupport::writeBytes(path("v.cfg"), "g view"));
    ASSERT_TRUE(testsupport::writeBytes(path("sub/v.cfg"), "other view"));
    QString view = path("v.cfg");
    QStringList views;
    ASSERT_TRUE(c->backEnd()->renameFiles(path("sub/other.var"), view, &views));
    EXPECT_EQ(view, path("sub/v.cfg"));
    EXPECT_EQ(views, QStringList{path("sub/v.cfg")});
    EXPECT_EQ(testsupport::readBytes(path("sub/v.cfg")), QByteArray("g view"));
    EXPECT_EQ(testsupport::readBytes(path("sub/other.info")), QByteArray("g info"));
    for (const char *s : {".var", ".hob", ".dob", ".info"})
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("g") + s))) << s;
    EXPECT_FALSE(QFileInfo::exists(path("v.cfg")));
    auto o = openGenericCollection(path("sub/other.var"), PCollection::ReadOnly);
    ASSERT_TRUE(o);
    // The replaced collection had one station, so two labels prove that the headers are those of
    // "g".
    EXPECT_EQ(stationLabels(o.get()), (QStringList{"0", "1"}));
}

// Nothing of the replaced collection stays behind to be taken for the
// renamed one's: not its inventory, not the journals of a write it left.
TEST_F(GenericFiles, RenameOverACollectionOfTheSameFolderTakesItsPlace)
{
    auto c = filled("g", 2);
    auto other = filled("other", 1);
    ASSERT_TRUE(c);
    ASSERT_TRUE(other);
    other.reset();
    c->close();
    for (const char *s : {".inventory", ".cid", ".~records", ".~stores"})
        ASSERT_TRUE(testsupport::writeBytes(path(QStringLiteral("other") + s), "of the other"));
    QString view;
    QStringList views;
    ASSERT_TRUE(c->backEnd()->renameFiles(path("other.var"), view, &views));
    for (const char *s : {".inventory", ".cid", ".~records", ".~stores"})
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("other") + s))) << s;
    for (const char *s : {".var", ".hob", ".dob"}) {
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("g") + s))) << s;
        // No file under this interim suffix may remain once the rename has succeeded.
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("other") + s + ".~renaming"))) << s;
    }
    auto o = openGenericCollection(path("other.var"), PCollection::ReadOnly);
    ASSERT_TRUE(o);
    EXPECT_EQ(stationLabels(o.get()), (QStringList{"0", "1"}));
}

TEST_F(GenericFiles, FailedRenameKeepsTheCollectionWhole)
{
    auto c = filled("g", 2);
    ASSERT_TRUE(c);
    c->close();
    // A ".dob" that cannot be given a second name (a folder stands in for
    // it) makes the rename fail after ".var" and ".hob" found theirs.
    const QByteArray dob = testsupport::readBytes(path("g.dob"));
    // The real data file is put aside, not deleted, so that it can be restored and the collection
    // opened at the end.
    ASSERT_TRUE(QFile::rename(path("g.dob"), path("g.dob.saved")));
    ASSERT_TRUE(QDir().mkpath(path("g.dob")));
    QString view;
    QStringList views;
    EXPECT_FALSE(c->backEnd()->renameFiles(path("h.var"), view, &views));
    for (const char *s : {".var", ".hob", ".dob"}) {
        EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("g") + s))) << s;
        // The names already given to ".var" and ".hob" must be taken back, or a partial collection
        // "h" would be left behind.
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("h") + s))) << s;
    }
    ASSERT_TRUE(QDir().rmdir(path("g.dob")));
    ASSERT_TRUE(QFile::rename(path("g.dob.saved"), path("g.dob")));
    auto g = openGenericCollection(path("g.var"), PCollection::ReadOnly);
    ASSERT_TRUE(g);
    EXPECT_EQ(stationLabels(g.get()), (QStringList{"0", "1"}));
}

TEST_F(GenericFiles, AdoptingTakesTheOtherFilesAndRebuildsTheInventory)
{
    auto c = filled("g", 2);
    ASSERT_TRUE(c);
    // The rewritten copy: same variables, same count, other stations.
    auto other = createGenericCollection(path("g(1).var"), {"Depth [m]", "Temperature"});
    ASSERT_TRUE(other);
    ASSERT_EQ(writeGenericStation(other.get(), profile("x", {{1}, {2}})), HUX::NoErr);
    ASSERT_EQ(writeGenericStation(other.get(), profile("y", {{3}, {4}})), HUX::NoErr);
    other.reset();
    // Reopened, the collection keeps an inventory of its own stations with
    // a cache file newer than the files it is about to take.
    c->close();
    ASSERT_EQ(c->open(PCollection::ReadWrite, QString()), HUX::NoErr);
    ASSERT_TRUE(c->inventory());
    // Stations of 1 and 2 samples give 3. The collection taken over has two stations of 1 sample,
    // so the total must drop to 2 below; an inventory kept from before would still say 3.
    EXPECT_EQ(c->inventory()->sampleCount(-1), 3);
    ASSERT_TRUE(QFileInfo::exists(path("g.inventory")));

    // The other collection is given by its base path without an extension, and the own collection
    // is open during the call.
    EXPECT_TRUE(c->backEnd()->adoptFiles(path("g(1)"), nullptr));
    EXPECT_TRUE(c->isOpen());
    EXPECT_EQ(stationLabels(c.get()), (QStringList{"x", "y"}));
    for (const char *s : {".var", ".hob", ".dob", ".log"})
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("g(1)") + s))) << s;
    // The inventory describes the new files.
    ASSERT_TRUE(c->inventory());
    EXPECT_EQ(c->inventory()->sampleCount(-1), 2);
}

TEST_F(GenericFiles, AdoptingStopsWhenTheOwnFilesStay)
{
    auto c = filled("g", 1);
    ASSERT_TRUE(c);
    auto other = filled("g(1)", 2);
    ASSERT_TRUE(other);
    other.reset();
    c->close();
    // A folder in place of the own ".hob" cannot be removed.
    ASSERT_TRUE(QFile::remove(path("g.hob")));
    // The folder inside makes ".hob" a folder that is not empty, which neither a file removal nor
    // a plain rmdir can clear.
    ASSERT_TRUE(QDir().mkpath(path("g.hob/held")));
    QStringList asked;
    // Returning true asks for another try. The list has 1, then 2, then 3 entries, so the callback
    // agrees twice and gives up on the third call, which makes three entries of "g".
    const bool adopted = c->backEnd()->adoptFiles(path("g(1)"), [&](const QString &name) {
        asked.append(name);
        return asked.size() < 3;
    });
    EXPECT_FALSE(adopted);
    EXPECT_EQ(asked, (QStringList{"g", "g", "g"}));
    // The other collection keeps everything.
    auto o = openGenericCollection(path("g(1).var"), PCollection::ReadOnly);
    ASSERT_TRUE(o);
    EXPECT_EQ(stationLabels(o.get()), (QStringList{"0", "1"}));
    // Without a callback there is nobody to ask, and the same obstacle ends the call with false at
    // once.
    EXPECT_FALSE(c->backEnd()->adoptFiles(path("g(1)"), nullptr));
    EXPECT_TRUE(QFileInfo::exists(path("g(1).hob")));
}

TEST_F(GenericFiles, DeletingACollection)
{
    auto c = filled("g", 1);
    ASSERT_TRUE(c);
    c.reset();
    for (const char *s : {".idv", ".inv", ".cid", ".cfl", ".settings", ".info"})
        ASSERT_TRUE(testsupport::writeBytes(path(QStringLiteral("g") + s), "x"));
    EXPECT_EQ(PGenCollection::deleteFiles(path("g.txt"), true), HUX::UnknownFileTypeErr);
    // With false the log and the info file survive, while data, caches, layout and settings go.
    EXPECT_EQ(PCollection::deleteCollection(path("g.var"), false), HUX::NoErr);
    for (const char *s : {".var", ".hob", ".dob", ".idv", ".inv", ".inventory", ".cid", ".cfl",
                          ".settings"})
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("g") + s))) << s;
    EXPECT_TRUE(QFileInfo::exists(path("g.log")));
    EXPECT_TRUE(QFileInfo::exists(path("g.info")));
    // The first deletion took ".var" away, so a stub stands in for it. The second call, with true,
    // then has to remove the log and info files that were kept.
    ASSERT_TRUE(testsupport::writeBytes(path("g.var"), "HUX4.0\n"));
    EXPECT_EQ(PGenCollection::deleteFiles(path("g.var"), true), HUX::NoErr);
    EXPECT_FALSE(QFileInfo::exists(path("g.log")));
    EXPECT_FALSE(QFileInfo::exists(path("g.info")));
}

TEST_F(GenericFiles, RecentViewFromTheLayoutFile)
{
    auto c = filled("g", 1);
    ASSERT_TRUE(c);
    const QString folder = dir.path() + QLatin1Char('/');
    EXPECT_EQ(c->backEnd()->recentViewFile(), QString());
    ASSERT_TRUE(testsupport::writeBytes(path("g.cfl"), "maps\\north\r\nignored\r\n"));
    // Only the first line counts. Its backslashes become slashes, the line end is dropped and
    // ".cfg" is added; a relative sub-folder such as "maps" is kept.
    EXPECT_EQ(c->backEnd()->recentViewFile(), folder + "maps/north.cfg");
    // A name from the file cannot lead out of the collection's folder.
    ASSERT_TRUE(testsupport::writeBytes(path("g.cfl"), "..\\..\\etc\\passwd\n"));
    // Of a path that climbs upwards only the last part is used, and it is looked for in the
    // collection's folder. The drive path below is cut down in the same way.
    EXPECT_EQ(c->backEnd()->recentViewFile(), folder + "passwd.cfg");
    ASSERT_TRUE(testsupport::writeBytes(path("g.cfl"), "C:\\views\\south\n"));
    EXPECT_EQ(c->backEnd()->recentViewFile(), folder + "south.cfg");
    // The collection's own setting comes first.
    c->backEnd()->setRecentViewFile(folder + "east.xview");
    EXPECT_EQ(c->backEnd()->recentViewFile(), folder + "east.xview");
}

TEST_F(GenericFiles, AccessFollowsTheFolder)
{
    auto c = filled("g", 1);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->backEnd()->availableAccess(), 3);
    // The probe file is gone again.
    EXPECT_FALSE(QFileInfo::exists(path("HUXtmpfile")));
    // A folder where the probe file cannot be made gives reading only.
    HUXCollection nowhere(path("nowhere/x.var"), QLatin1String(HUXCollection::GenericHint));
    EXPECT_EQ(nowhere.backEnd()->availableAccess(), 1);
}

TEST_F(GenericFiles, ReadOnlyFolderOrFilesGiveReadAccess)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind the superuser";
    auto c = filled("g", 1);
    ASSERT_TRUE(c);
    c.reset();
    // The folder stays writable, so one read-only data file is enough to lower the access.
    QFile::setPermissions(path("g.dob"), QFile::ReadOwner);
    {
        HUXCollection g(path("g.var"), QString());
        EXPECT_EQ(g.backEnd()->availableAccess(), 1);
        EXPECT_EQ(g.open(PCollection::ReadWrite, QString()), HUX::CollReadOnly);
    }
    // The file is made writable again first, which leaves the folder as the sole cause of the
    // lower access checked next.
    QFile::setPermissions(path("g.dob"), QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    HUXCollection g(path("g.var"), QString());
    EXPECT_EQ(g.backEnd()->availableAccess(), 1);
    // Without write permission the temporary folder could not be emptied and removed when the
    // fixture ends.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

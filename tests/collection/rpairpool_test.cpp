/*
 * Checks a store of station and text id pairs through the real files it leaves in a temporary
 * directory. A pair added goes to a journal at once, a save gathers the pairs into one
 * consolidated file, and a load combines both. The tests therefore compare raw bytes, or open a
 * second pool on the same path to stand for the next run of the program. The texts live in a table
 * with a file and journal of its own, and pairs refer to them by id, counted from 0.
 */
#include "rpairpool.h"

#include "testsupport.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

class PairPool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion here keeps the test body from running, so no test works on paths in a
        // directory that was not made.
        ASSERT_TRUE(dir.isValid());
        pool.setFilePath(file("history"));
    }

    QString file(const char *name) const { return dir.filePath(QLatin1String(name)); }

    // Builds the bytes expected on disk: 8 per pair, station first and then id, with no count in
    // front. The pair {3, 0} gives 03 followed by seven zero bytes.
    static QByteArray pairs(std::initializer_list<std::pair<qint32, qint32>> list)
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // QDataStream writes big-endian unless told otherwise, and the comparisons with the files
        // would then fail.
        out.setByteOrder(QDataStream::LittleEndian);
        for (const auto &p : list)
            out << p.first << p.second;
        return bytes;
    }

    QTemporaryDir dir;
    RPairPool pool;
};

TEST_F(PairPool, BindsFourFiles)
{
    EXPECT_EQ(pool.pairsFilePath(), file("history"));
    EXPECT_EQ(pool.pairJournalPath(), file("~history"));
    EXPECT_EQ(pool.textTable().filePath(), file("historypool"));
    EXPECT_EQ(pool.textTable().journalPath(), file("~historypool"));
}

TEST_F(PairPool, OneTextForSeveralStations)
{
    const int id = pool.addEntry(5, QStringLiteral("flags edited"));
    EXPECT_EQ(pool.addEntry(9, QStringLiteral("flags edited")), id);
    pool.addEntry(5, QStringLiteral("depth corrected"));
    // A reference adds a pair for a text already in the table. Station 5 now has this id twice,
    // and both must survive in the order they were added.
    pool.addReference(5, id);
    EXPECT_EQ(pool.textTable().count(), 2);
    EXPECT_EQ(pool.pairCount(), 4);
    EXPECT_EQ(pool.texts(5), (QStringList{QStringLiteral("flags edited"),
                                          QStringLiteral("depth corrected"),
                                          QStringLiteral("flags edited")}));
    EXPECT_EQ(pool.texts(9), QStringList{QStringLiteral("flags edited")});
    EXPECT_TRUE(pool.texts(1).isEmpty());
    // Each pair went to the journal at once.
    EXPECT_EQ(testsupport::readBytes(file("~history")),
              pairs({{5, id}, {9, id}, {5, id + 1}, {5, id}}));
}

TEST_F(PairPool, RefusedTextsAndIdsAddNothing)
{
    EXPECT_EQ(pool.addEntry(1, QString()), -1);
    // The -1 of a refused text can be handed on as an id: it is refused in turn, and not even an
    // empty journal appears.
    pool.addReference(1, -1);
    EXPECT_EQ(pool.pairCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(file("~history")));
}

TEST_F(PairPool, SaveAndLoad)
{
    pool.addEntry(3, QStringLiteral("a"));
    pool.addEntry(4, QStringLiteral("b"));
    EXPECT_EQ(pool.save(), 2);
    EXPECT_FALSE(QFileInfo::exists(file("~history")));
    EXPECT_FALSE(QFileInfo::exists(file("~historypool")));
    // The consolidated file starts with a 4-byte little-endian count. Two pairs make 4 + 2 x 8 =
    // 20 bytes.
    EXPECT_EQ(testsupport::readBytes(file("history")),
              QByteArray::fromHex("02000000") + pairs({{3, 0}, {4, 1}}));

    RPairPool again;
    again.setFilePath(file("history"));
    EXPECT_EQ(again.load(), 2);
    EXPECT_EQ(again.texts(4), QStringList{QStringLiteral("b")});
}

TEST_F(PairPool, JournalOfAnUnsavedRunIsReplayed)
{
    pool.addEntry(1, QStringLiteral("x"));
    pool.addEntry(2, QStringLiteral("y"));
    pool.addReference(3, 0);
    // The program ends without saving: only the journals exist.
    ASSERT_FALSE(QFileInfo::exists(file("history")));

    RPairPool again;
    again.setFilePath(file("history"));
    EXPECT_EQ(again.load(), 3);
    EXPECT_EQ(again.texts(3), QStringList{QStringLiteral("x")});
    EXPECT_EQ(again.texts(2), QStringList{QStringLiteral("y")});
    // Replayed pairs stay in the journal until a new pair is saved.
    EXPECT_EQ(again.savePairs(), 0);
    EXPECT_TRUE(QFileInfo::exists(file("~history")));
    // A new pair is what lets the save consolidate: 3 replayed and 1 added make 4, and the journal
    // can go.
    again.addEntry(4, QStringLiteral("z"));
    EXPECT_EQ(again.save(), 4);
    EXPECT_FALSE(QFileInfo::exists(file("~history")));
}

TEST_F(PairPool, NoTextsNoPairs)
{
    // The count and the pair are well formed, but there is no text table, so id 0 leads to no text
    // and the pair is dropped.
    ASSERT_TRUE(testsupport::writeBytes(file("history"),
                                        QByteArray::fromHex("01000000") + pairs({{1, 0}})));
    EXPECT_EQ(pool.load(), 0);
    EXPECT_TRUE(pool.texts(1).isEmpty());
}

TEST_F(PairPool, DamagedCountReadsNothing)
{
    // Saving first puts the text on disk, so the count alone can be the reason that nothing is
    // read below.
    pool.addEntry(1, QStringLiteral("x"));
    pool.save();
    // Read as little-endian this count is 2147483647, while a single pair follows it.
    ASSERT_TRUE(testsupport::writeBytes(file("history"),
                                        QByteArray::fromHex("ffffff7f") + pairs({{1, 0}})));
    EXPECT_EQ(pool.load(), 0);
}

TEST_F(PairPool, WriteThroughOffKeepsPairsInMemory)
{
    EXPECT_TRUE(pool.setWriteThrough(false));
    pool.addEntry(1, QStringLiteral("import"));
    EXPECT_FALSE(QFileInfo::exists(file("~history")));
    EXPECT_FALSE(QFileInfo::exists(file("~historypool")));
    EXPECT_EQ(pool.save(), 1);
    // With memory emptied, the pair that load returns can only have come from the file.
    pool.clear();
    EXPECT_EQ(pool.pairCount(), 0);
    EXPECT_EQ(pool.load(), 1);
}

// A program killed after the consolidated file was committed and before the
// journal went: the state is built on disk by keeping the journal aside.
TEST_F(PairPool, JournalAConsolidationTookInIsNotReplayedAgain)
{
    pool.addEntry(1, QStringLiteral("old"));
    pool.save();
    // The remainder gives three texts, "edit 0" to "edit 2", with ids 1 to 3 after "old" at 0. The
    // text "import" added later gets id 4.
    for (int i = 0; i < 7; ++i)
        pool.addEntry(10 + i, QStringLiteral("edit %1").arg(i % 3));
    pool.addReference(1, 0);
    const QByteArray journal = testsupport::readBytes(file("~history"));
    ASSERT_EQ(journal.size(), 8 * 8);
    // Write-through off for the last pairs: they join the journal at the save.
    pool.setWriteThrough(false);
    pool.addEntry(20, QStringLiteral("import"));
    ASSERT_GT(pool.save(), 0);
    ASSERT_FALSE(QFileInfo::exists(file("~history")));
    const QByteArray history = testsupport::readBytes(file("history"));
    ASSERT_TRUE(testsupport::writeBytes(file("~history"), journal + pairs({{20, 4}})));

    RPairPool again;
    again.setFilePath(file("history"));
    // One pair from the first save, 7 edits, 1 reference and 1 import make 10. Replaying the 9
    // pairs of the journal again would give 19.
    EXPECT_EQ(again.load(), 10);
    EXPECT_EQ(again.texts(1), (QStringList{QStringLiteral("old"), QStringLiteral("old")}));
    // Station 13 was added at i = 3, and 3 % 3 is 0.
    EXPECT_EQ(again.texts(13), QStringList{QStringLiteral("edit 0")});
    EXPECT_EQ(again.texts(20), QStringList{QStringLiteral("import")});
    // The leftover journal goes; the consolidated file stays as it was.
    EXPECT_FALSE(QFileInfo::exists(file("~history")));
    EXPECT_EQ(testsupport::readBytes(file("history")), history);
}

// A pair added again after a save repeats the file's last pair: a journal of
// it alone would read as a leftover, so it is consolidated at once and kept.
TEST_F(PairPool, RepeatedPairAfterASaveIsKept)
{
    pool.addEntry(5, QStringLiteral("flag changed"));
    pool.save();
    pool.addEntry(5, QStringLiteral("flag changed"));
    // Killed here: whatever is on disk must hold the pair twice.
    RPairPool again;
    again.setFilePath(file("history"));
    EXPECT_EQ(again.load(), 2);
    EXPECT_EQ(again.texts(5).size(), 2);
}

TEST_F(PairPool, DamagedOrMissingFilesAreReported)
{
    pool.addEntry(1, QStringLiteral("x"));
    pool.addEntry(2, QStringLiteral("y"));
    pool.save();
    const QByteArray history = testsupport::readBytes(file("history"));
    const QByteArray texts = testsupport::readBytes(file("historypool"));
    EXPECT_TRUE(pool.loadError().isEmpty());
    // Each row damages one file: pairs cut 3 bytes short of their count, a count of -1 when read
    // as signed, texts cut by one byte, and texts missing altogether.
    const struct
    {
        const char *file;
        QByteArray bytes;
        bool remove;
    } cases[] = {{"history", history.left(history.size() - 3), false},
                 {"history", QByteArray::fromHex("ffffffff"), false},
                 {"historypool", texts.left(texts.size() - 1), false},
                 {"historypool", QByteArray(), true}};
    for (const auto &c : cases) {
        // Both files are put back before each case, so the damage of one row cannot cause the
        // error expected of the next.
        ASSERT_TRUE(testsupport::writeBytes(file("history"), history));
        ASSERT_TRUE(testsupport::writeBytes(file("historypool"), texts));
        if (c.remove)
            QFile::remove(file(c.file));
        else
            ASSERT_TRUE(testsupport::writeBytes(file(c.file), c.bytes));
        RPairPool again;
        again.setFilePath(file("history"));
        again.load();
        EXPECT_FALSE(again.loadError().isEmpty()) << c.file << " " << c.bytes.size();
    }
}

} // namespace

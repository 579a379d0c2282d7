#include "rstringdictionary.h"

#include "testsupport.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Two texts with the same FNV-1a 64 code, found by a Pollard-rho search over
// 11-character texts; both hash to 0x50359e6ba5a382c4, as Debian's python3
// confirms with
//   h = 0xcbf29ce484222325
//   for b in s.encode(): h = ((h ^ b) * 0x100000001b3) % 2**64
const QString CollidingA = QStringLiteral("LLwCZu4z3qH");
const QString CollidingB = QStringLiteral("AuHH3scoLSF");
constexpr uint64_t CollidingCode = 0x50359e6ba5a382c4ull;

class StringPool : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("stringpool"));
        journal = dir.filePath(QStringLiteral("~stringpool"));
        pool.setFilePath(path);
    }

    // Records of the journal: operation, id, text.
    struct Record
    {
        int operation;
        int id;
        QString text;
    };

    QList<Record> journalRecords() const
    {
        QList<Record> records;
        QFile file(journal);
        if (!file.open(QIODevice::ReadOnly))
            return records;
        QDataStream in(&file);
        in.setByteOrder(QDataStream::LittleEndian);
        while (!in.atEnd()) {
            qint8 op;
            qint32 id;
            QByteArray bytes;
            in >> op >> id >> bytes;
            records.append({op, id, QString::fromUtf8(bytes)});
        }
        return records;
    }

    static QByteArray record(qint8 op, qint32 id, const QByteArray &utf8)
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        out << op << id << utf8;
        return bytes;
    }

    QTemporaryDir dir;
    QString path;
    QString journal;
    RStringDictionary pool;
};

TEST_F(StringPool, JournalSitsBesideTheFile)
{
    EXPECT_EQ(pool.journalPath(), journal);
    EXPECT_FALSE(pool.setFilePath(path));
    EXPECT_TRUE(pool.setFilePath(QStringLiteral("/a/b/history")));
    EXPECT_EQ(pool.journalPath(), QStringLiteral("/a/b/~history"));
}

TEST_F(StringPool, SameTextSameIdJournalledOnce)
{
    EXPECT_EQ(pool.insert(QStringLiteral("CTD")), 0);
    EXPECT_EQ(pool.insert(QStringLiteral("Bottle")), 1);
    EXPECT_EQ(pool.insert(QStringLiteral("CTD")), 0);
    const QList<Record> records = journalRecords();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records.at(0).operation, 1);
    EXPECT_EQ(records.at(0).id, 0);
    EXPECT_EQ(records.at(0).text, QStringLiteral("CTD"));
    EXPECT_EQ(records.at(1).id, 1);
    EXPECT_EQ(pool.idOf(QStringLiteral("Bottle")), 1);
    EXPECT_EQ(pool.text(1), QStringLiteral("Bottle"));
    EXPECT_EQ(pool.text(7), QString());
    EXPECT_EQ(pool.idOf(QStringLiteral("none")), -1);
}

TEST_F(StringPool, EmptyTextIsRefused)
{
    bool collided = true;
    EXPECT_EQ(pool.insert(QString(), &collided), -1);
    EXPECT_FALSE(collided);
    EXPECT_FALSE(pool.isModified());
    EXPECT_FALSE(QFileInfo::exists(journal));
}

TEST_F(StringPool, CodeIsFnv1a64OfUtf8)
{
    EXPECT_EQ(RStringDictionary::codeOf(CollidingA), CollidingCode);
    EXPECT_EQ(RStringDictionary::codeOf(CollidingB), CollidingCode);
    // FNV-1a 64 of "a", a published check value.
    EXPECT_EQ(RStringDictionary::codeOf(QStringLiteral("a")), 0xaf63dc4c8601ec8cull);
}

TEST_F(StringPool, CollidingTextGetsItsOwnId)
{
    bool collided = false;
    const int a = pool.insert(CollidingA, &collided);
    EXPECT_FALSE(collided);
    const int b = pool.insert(CollidingB, &collided);
    EXPECT_TRUE(collided);
    EXPECT_EQ(pool.lastMessage(),
              QStringLiteral("'%1' collides with '%2'").arg(CollidingB, CollidingA));
    // Storing B under A's id would show A wherever B was stored.
    ASSERT_NE(a, b);
    EXPECT_EQ(pool.text(a), CollidingA);
    EXPECT_EQ(pool.text(b), CollidingB);
    EXPECT_EQ(pool.idOf(CollidingA), a);
    EXPECT_EQ(pool.idOf(CollidingB), b);
    EXPECT_EQ(pool.insert(CollidingB, &collided), b);
    EXPECT_FALSE(collided);

    ASSERT_EQ(pool.save(), 2);
    RStringDictionary again;
    again.setFilePath(path);
    ASSERT_EQ(again.load(), 2);
    EXPECT_EQ(again.idOf(CollidingA), a);
    EXPECT_EQ(again.idOf(CollidingB), b);
}

TEST_F(StringPool, Replace)
{
    const int id = pool.insert(QStringLiteral("old"));
    const int other = pool.insert(QStringLiteral("other"));
    EXPECT_FALSE(pool.replace(99, QStringLiteral("x")));
    EXPECT_EQ(journalRecords().size(), 2);

    EXPECT_TRUE(pool.replace(id, QStringLiteral("new")));
    EXPECT_EQ(pool.idOf(QStringLiteral("old")), -1);
    EXPECT_EQ(pool.idOf(QStringLiteral("new")), id);
    ASSERT_EQ(journalRecords().size(), 3);
    EXPECT_EQ(journalRecords().at(2).operation, 2);

    // The replaced id takes over a text another id holds.
    EXPECT_TRUE(pool.replace(id, QStringLiteral("other")));
    EXPECT_EQ(pool.idOf(QStringLiteral("other")), id);
    EXPECT_EQ(pool.text(other), QStringLiteral("other"));
}

TEST_F(StringPool, SaveAndLoad)
{
    pool.insert(QStringLiteral("Tiefe °C"));
    pool.insert(QStringLiteral("b"));
    ASSERT_EQ(pool.save(), 2);
    EXPECT_FALSE(QFileInfo::exists(journal));
    EXPECT_FALSE(pool.isModified());
    // Nothing changed: nothing written.
    EXPECT_EQ(pool.save(), 0);

    RStringDictionary again;
    again.setFilePath(path);
    EXPECT_EQ(again.load(), 2);
    EXPECT_EQ(again.idOf(QStringLiteral("Tiefe °C")), 0);
    // Ids go on after the largest one read.
    EXPECT_EQ(again.insert(QStringLiteral("c")), 2);
}

TEST_F(StringPool, FileHoldsUtf8BehindAByteCount)
{
    pool.insert(QStringLiteral("°C"));
    pool.insert(QStringLiteral("ab"));
    pool.insert(QString::fromUtf8("x\xf0\x9d\x9b\xbf"));
    ASSERT_EQ(pool.save(), 3);
    // count 3, then each id and byte count: "°C" in UTF-8 (c2 b0 43), the
    // plain "ab", and a character beyond 16 bits (four bytes): the layout
    // read by hand, not by the class.
    EXPECT_EQ(testsupport::readBytes(path).toHex(),
              QByteArray("03000000" "00000000" "03000000" "c2b043" "01000000" "02000000" "6162"
                         "02000000" "05000000" "78f09d9bbf"));
}

TEST_F(StringPool, IdsContinueAfterTheLargestInTheFile)
{
    QByteArray file;
    {
        QDataStream out(&file, QIODevice::WriteOnly);
        out.setByteOrder(QDataStream::LittleEndian);
        out << qint32(2) << qint32(41) << QByteArray("x") << qint32(5) << QByteArray("y");
    }
    ASSERT_TRUE(testsupport::writeBytes(path, file));
    EXPECT_EQ(pool.load(), 2);
    EXPECT_EQ(pool.text(41), QStringLiteral("x"));
    EXPECT_EQ(pool.insert(QStringLiteral("z")), 42);
}

TEST_F(StringPool, JournalWithoutFileIsReplayedWithItsIds)
{
    // Stations were stored with these ids; a replay must not renumber them.
    ASSERT_TRUE(testsupport::writeBytes(journal, record(1, 7, "seven") + record(1, 3, "three")
                                                     + record(2, 7, "SEVEN")));
    EXPECT_EQ(pool.load(), 2);
    EXPECT_EQ(pool.text(7), QStringLiteral("SEVEN"));
    EXPECT_EQ(pool.text(3), QStringLiteral("three"));
    EXPECT_EQ(pool.idOf(QStringLiteral("three")), 3);
    EXPECT_EQ(pool.insert(QStringLiteral("next")), 8);
    // The replay folded the journal into the file.
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(journalRecords().size(), 1);
}

TEST_F(StringPool, UnknownOperationStopsTheReplay)
{
    ASSERT_TRUE(testsupport::writeBytes(journal, record(1, 0, "a") + record(9, 1, "b")
                                                     + record(1, 2, "c")));
    EXPECT_EQ(pool.load(), 1);
    EXPECT_EQ(pool.text(0), QStringLiteral("a"));
    EXPECT_EQ(pool.idOf(QStringLiteral("c")), -1);
}

TEST_F(StringPool, FailedSaveKeepsTheJournal)
{
    pool.insert(QStringLiteral("kept"));
    // A folder where the file belongs: the file cannot be written.
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_EQ(pool.save(), 0);
    EXPECT_TRUE(pool.isModified());
    EXPECT_EQ(journalRecords().size(), 1);
    ASSERT_TRUE(QDir(path).removeRecursively());
    EXPECT_EQ(pool.save(), 1);
    EXPECT_FALSE(QFileInfo::exists(journal));
}

TEST_F(StringPool, SaveWithoutChangeLeavesTheJournal)
{
    pool.insert(QStringLiteral("a"));
    ASSERT_EQ(pool.save(), 1);
    ASSERT_TRUE(testsupport::writeBytes(journal, record(1, 0, "a")));
    // The journal only repeats what the file holds: nothing to fold in.
    EXPECT_EQ(pool.load(), 1);
    EXPECT_EQ(pool.save(), 0);
    EXPECT_TRUE(QFileInfo::exists(journal));
}

TEST_F(StringPool, ReadOnlyTableLeavesTheFilesAlone)
{
    // Another program's journal, not yet folded into its file.
    ASSERT_TRUE(testsupport::writeBytes(journal, record(1, 0, "theirs")));
    pool.setReadOnly(true);
    EXPECT_EQ(pool.load(), 1);
    EXPECT_EQ(pool.text(0), QStringLiteral("theirs"));
    EXPECT_EQ(pool.insert(QStringLiteral("mine")), 1);
    EXPECT_EQ(pool.save(), 0);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(testsupport::readBytes(journal), record(1, 0, "theirs"));
}

TEST_F(StringPool, JournalRecordsHoldOperationIdAndUtf8BehindAByteCount)
{
    pool.insert(QStringLiteral("a"));
    pool.insert(QStringLiteral("°C"));
    pool.replace(0, QStringLiteral("é"));
    pool.replace(1, QString());
    // Read by hand: operation, id and byte count little-endian, then the
    // bytes; an empty text streams as the null byte array (ffffffff).
    EXPECT_EQ(testsupport::readBytes(journal).toHex(),
              QByteArray("01" "00000000" "01000000" "61"
                         "01" "01000000" "03000000" "c2b043"
                         "02" "00000000" "02000000" "c3a9"
                         "02" "01000000" "ffffffff"));
}

// Texts asked for again and again come back with the id the table holds for
// them, also after a replace gave that text to another id.
TEST_F(StringPool, RepeatedTextsKeepTheirIdsThroughChanges)
{
    const int a = pool.insert(QStringLiteral("cruise A"));
    const int b = pool.insert(QStringLiteral("cruise B"));
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(pool.insert(QStringLiteral("cruise A")), a);
        ASSERT_EQ(pool.insert(QStringLiteral("station %1").arg(i)), b + 1 + i);
        ASSERT_EQ(pool.insert(QStringLiteral("cruise B")), b);
    }
    ASSERT_TRUE(pool.replace(a, QStringLiteral("cruise C")));
    EXPECT_EQ(pool.idOf(QStringLiteral("cruise A")), -1);
    const int again = pool.insert(QStringLiteral("cruise A"));
    EXPECT_NE(again, a);
    EXPECT_EQ(pool.text(again), QStringLiteral("cruise A"));
    EXPECT_EQ(pool.insert(QStringLiteral("cruise C")), a);
    pool.clear();
    EXPECT_EQ(pool.insert(QStringLiteral("cruise B")), 0);
}

// Texts of one code, and many texts asked for in turn (more than the table
// keeps at hand), each keep the id they were given first.
TEST_F(StringPool, TextsAskedForInTurnKeepTheirIds)
{
    const int a = pool.insert(CollidingA);
    const int b = pool.insert(CollidingB);
    ASSERT_NE(a, b);
    QVector<int> ids;
    for (int i = 0; i < 1000; ++i)
        ids.append(pool.insert(QStringLiteral("OC%1").arg(i)));
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 1000; ++i) {
            ASSERT_EQ(pool.insert(QStringLiteral("OC%1").arg(i)), ids.at(i)) << i;
            ASSERT_EQ(pool.insert(i % 2 ? CollidingA : CollidingB), i % 2 ? a : b) << i;
        }
    }
    EXPECT_EQ(pool.count(), 1002);
}

TEST_F(StringPool, WriteThroughOff)
{
    EXPECT_TRUE(pool.setWriteThrough(false));
    EXPECT_FALSE(pool.setWriteThrough(false));
    pool.insert(QStringLiteral("quiet"));
    EXPECT_FALSE(QFileInfo::exists(journal));
    EXPECT_EQ(pool.save(), 1);
    pool.clear();
    EXPECT_TRUE(pool.writeThrough());
    EXPECT_EQ(pool.count(), 0);
}

// Without write-through the journal records wait for the collection's
// commit; once flushed, a program that dies before any save still finds the
// texts its counted stations name, under their ids.
TEST_F(StringPool, RecordsKeptBackWithoutWriteThroughReachTheJournalAtTheFlush)
{
    pool.setWriteThrough(false);
    const int a = pool.insert(QStringLiteral("cruise A"));
    const int b = pool.insert(QStringLiteral("cruise B"));
    pool.replace(a, QStringLiteral("cruise A2"));
    EXPECT_FALSE(QFileInfo::exists(journal));
    ASSERT_TRUE(pool.flushJournal());
    const QList<Record> records = journalRecords();
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records.at(1).id, b);
    EXPECT_TRUE(pool.flushJournal()); // nothing left, nothing written twice
    EXPECT_EQ(journalRecords().size(), 3);

    RStringDictionary other; // a reader, as after a crash of the writer
    other.setFilePath(path);
    other.setReadOnly(true);
    other.load();
    EXPECT_EQ(other.text(a), QStringLiteral("cruise A2"));
    EXPECT_EQ(other.text(b), QStringLiteral("cruise B"));

    // Switching write-through back on writes what was kept back.
    pool.insert(QStringLiteral("cruise C"));
    pool.setWriteThrough(true);
    EXPECT_EQ(journalRecords().size(), 4);
}

TEST_F(StringPool, DamagedFileIsReportedAndAJournalOverItAppliesOnce)
{
    pool.insert(QStringLiteral("alpha"));
    pool.insert(QStringLiteral("beta"));
    const QByteArray records = testsupport::readBytes(journal);
    ASSERT_EQ(pool.save(), 2);
    const QByteArray saved = testsupport::readBytes(path);
    // Killed between the save and the journal's removal: replaying it gives
    // the same ids and texts once.
    ASSERT_TRUE(testsupport::writeBytes(journal, records));
    RStringDictionary again;
    again.setFilePath(path);
    EXPECT_EQ(again.load(), 2);
    EXPECT_TRUE(again.loadError().isEmpty());
    EXPECT_EQ(again.text(1), QStringLiteral("beta"));
    EXPECT_EQ(again.insert(QStringLiteral("gamma")), 2);

    for (const QByteArray &bad : {saved.left(saved.size() - 2), QByteArray::fromHex("05000000")}) {
        ASSERT_TRUE(testsupport::writeBytes(path, bad));
        QFile::remove(journal);
        RStringDictionary damaged;
        damaged.setFilePath(path);
        damaged.load();
        EXPECT_FALSE(damaged.loadError().isEmpty()) << bad.size();
    }
}

} // namespace

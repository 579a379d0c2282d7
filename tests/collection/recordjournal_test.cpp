// The store journal is what a killed writer leaves for the next one: it must
// read back whole exactly when it was written whole and not yet made void.

#include "recordjournal.h"
#include "testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using recordjournal::Range;
using recordjournal::StoreJournal;

namespace {

QVector<Range> twoRanges()
{
    QByteArray block(5000, '\0');
    for (int i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>(i * 7 + 3);
    return {{1, 123456, block}, {0, 10 + 88 * 41, QByteArray(88, 'r')}};
}

bool sameRanges(const QVector<Range> &a, const QVector<Range> &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (a[i].file != b[i].file || a[i].offset != b[i].offset || a[i].bytes != b[i].bytes)
            return false;
    }
    return true;
}

TEST(StoreJournal, ReadsBackWholeUntilFinishedAndIsRemovedOnClose)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("~stores"));
    StoreJournal journal;
    journal.setPath(path);
    const QVector<Range> ranges = twoRanges();
    ASSERT_TRUE(journal.begin(ranges));
    QVector<Range> read;
    ASSERT_TRUE(StoreJournal::read(path, 1 << 20, &read));
    EXPECT_TRUE(sameRanges(read, ranges));
    // Larger than the reader allows: a journal of a file it cannot belong to.
    EXPECT_FALSE(StoreJournal::read(path, 5000, &read));

    ASSERT_TRUE(journal.finish());
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_FALSE(StoreJournal::read(path, 1 << 20, &read));

    // A shorter journal over the longer one: the bytes behind it are ignored.
    const QVector<Range> shorter = {{0, 10, QByteArray(88, 's')}};
    ASSERT_TRUE(journal.begin(shorter));
    ASSERT_GT(QFileInfo(path).size(), 200);
    ASSERT_TRUE(StoreJournal::read(path, 1 << 20, &read));
    EXPECT_TRUE(sameRanges(read, shorter));

    journal.close();
    EXPECT_FALSE(QFile::exists(path));
}

TEST(StoreJournal, RefusesJournalsCutShortOrDamaged)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("~stores"));
    QByteArray whole;
    {
        StoreJournal journal;
        journal.setPath(path);
        ASSERT_TRUE(journal.begin(twoRanges()));
        whole = testsupport::readBytes(path);
    }
    ASSERT_GT(whole.size(), 5000);
    QVector<Range> read;
    // Cut at the places a kill can stop the write: inside the head, inside a
    // range's head, inside its bytes, before the check sum.
    for (int keep : {0, 7, 20, 30, 60, 2000, whole.size() - 90, whole.size() - 1}) {
        ASSERT_TRUE(testsupport::writeBytes(path, whole.left(keep)));
        EXPECT_FALSE(StoreJournal::read(path, 1 << 20, &read)) << "cut at " << keep;
    }
    // A flipped bit anywhere, the lengths and the range count among them.
    for (int at : {3, 9, 17, 25, 33, 41, 48, 3000, whole.size() - 100, whole.size() - 2}) {
        QByteArray damaged = whole;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x10);
        ASSERT_TRUE(testsupport::writeBytes(path, damaged));
        EXPECT_FALSE(StoreJournal::read(path, 1 << 20, &read)) << "bit flipped at " << at;
    }
    EXPECT_FALSE(StoreJournal::read(dir.filePath(QStringLiteral("none")), 1 << 20, &read));
}

TEST(StoreJournal, RefusesRangesThatCannotBeJournalled)
{
    QTemporaryDir dir;
    StoreJournal journal;
    EXPECT_FALSE(journal.begin(twoRanges())) << "no path";
    journal.setPath(dir.filePath(QStringLiteral("~stores")));
    EXPECT_FALSE(journal.begin({}));
    EXPECT_FALSE(journal.begin({{1, -1, QByteArray("x")}}));
    EXPECT_FALSE(journal.begin({{1, 0, QByteArray()}}));
    // A folder that does not exist: nothing may be touched then.
    StoreJournal missing;
    missing.setPath(dir.filePath(QStringLiteral("gone/~stores")));
    EXPECT_FALSE(missing.begin(twoRanges()));
}

// The record journal of a long rewrite: read back only while it is whole
// and its check sum matches, so that no damaged journal is replayed over
// the records.
TEST(RecordJournal, ReadsBackOnlyAWholeJournalWhoseSumMatches)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("~records"));
    QByteArray records(3000, '\0');
    for (int i = 0; i < records.size(); ++i)
        records[i] = static_cast<char>(i * 13 + 5);
    ASSERT_TRUE(recordjournal::write(path, 4096, records.constData(), records.size()));
    const QByteArray whole = testsupport::readBytes(path);
    ASSERT_EQ(whole.size(), 24 + records.size() + 8);
    qint64 offset = -1;
    QByteArray read;
    ASSERT_TRUE(recordjournal::read(path, 1 << 20, &offset, &read));
    EXPECT_EQ(offset, 4096);
    EXPECT_EQ(read, records);
    EXPECT_FALSE(recordjournal::read(path, records.size() - 1, &offset, &read)) << "larger than allowed";

    // Of full length, one bit flipped: in the offset, the bytes of the
    // records, the check sum.
    const struct
    {
        const char *where;
        int at;
    } flips[] = {{"offset", 9},
                 {"offset, high byte", 15},
                 {"first record byte", 24},
                 {"a record byte", 1500},
                 {"last record byte", 24 + 2999},
                 {"check sum, first byte", whole.size() - 8},
                 {"check sum, last byte", whole.size() - 1}};
    for (const auto &f : flips) {
        QByteArray damaged = whole;
        damaged[f.at] = static_cast<char>(damaged[f.at] ^ 0x04);
        ASSERT_TRUE(testsupport::writeBytes(path, damaged));
        offset = -1;
        read.clear();
        EXPECT_FALSE(recordjournal::read(path, 1 << 20, &offset, &read)) << f.where;
        EXPECT_EQ(offset, -1) << f.where;
        EXPECT_TRUE(read.isEmpty()) << f.where;
    }
}

} // namespace

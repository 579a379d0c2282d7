// What a CF5 or CF6 collection keeps when its writer closes without an
// import, when a second program reads it while the writer runs, and when the
// writer is killed: every station the header counts reads back whole, once.

#include "huxcollection.h"
#include "huxerror.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "pcollection.h"
#include "support/binarycollections.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace binarytest;

namespace {

struct Format
{
    const char *name;
    int code;
    QString hint;
};

class DurabilityTest : public ::testing::TestWithParam<Format>
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path() const { return dir.filePath(QStringLiteral("coll.hux")); }
    QString data(const char *file) const
    {
        return dir.filePath(QStringLiteral("coll.Data/") + QLatin1String(file));
    }

    std::unique_ptr<HUXCollection> make()
    {
        return createCollection(path(), GetParam().hint, mandatoryMeta(GetParam().code),
                                profileVariables());
    }

    // Stores S<id> of n samples at index (-1 appends) without writing the
    // count, as editing a station does.
    static HUX::Status store(HUXCollection &c, int id, int n, int index = -1)
    {
        HUXStation s(&c, 100);
        fillProfile(s, c, QStringLiteral("S%1").arg(id), n, id);
        return s.write(index, false, true);
    }

    // The labels of the stations a second, read-only reader sees.
    QStringList labelsSeenBySecondReader() const
    {
        HUXCollection reader(path(), QString());
        EXPECT_NE(reader.open(1, QString()), HUX::CollOpenErr);
        QStringList labels;
        for (int i = 0; i < reader.stationCount(); ++i) {
            HUXStation s(&reader, 100);
            if (s.readData(i) != HUX::NoErr) {
                labels << QStringLiteral("unreadable");
                continue;
            }
            const int id = s.metaValueTextByType(V::METASTATION).mid(1).toInt();
            const double *temp = s.varValues(reader.variable(1), false);
            const bool whole = temp && s.sampleCount() > 0 && temp[s.sampleCount() - 1] == id + s.sampleCount() - 1;
            labels << s.metaValueTextByType(V::METASTATION) + (whole ? QString() : QStringLiteral("!"));
        }
        return labels;
    }

    QTemporaryDir dir;
};

TEST_P(DurabilityTest, StationsStoredWithoutAnImportSurviveClose)
{
    auto c = make();
    ASSERT_TRUE(c);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(store(*c, i, 4 + i), HUX::NoErr);
    c->close();
    const QByteArray header = testsupport::readBytes(data("metadata"));
    EXPECT_EQ(int32At(header, 6), 3);

    HUXCollection again(path(), QString());
    ASSERT_EQ(again.open(3, QString()), HUX::NoErr);
    EXPECT_EQ(again.stationCount(), 3);
}

TEST_P(DurabilityTest, CopyOfARunningImportHoldsEveryStoredStation)
{
    auto c = make();
    ASSERT_TRUE(c);
    c->backEnd()->setWriteThrough(false);
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(store(*c, i, 3 + i), HUX::NoErr);
    const QString target = dir.filePath(QStringLiteral("copy.hux"));
    ASSERT_TRUE(c->backEnd()->copyTo(target, nullptr, nullptr));
    HUXCollection copy(target, QString());
    ASSERT_EQ(copy.open(1, QString()), HUX::CollReadOnly);
    EXPECT_EQ(copy.stationCount(), 6);
    HUXStation s(&copy, 100);
    ASSERT_EQ(s.readData(5), HUX::NoErr);
    EXPECT_EQ(s.sampleCount(), 8);
    // The writer goes on where it was.
    ASSERT_EQ(store(*c, 6, 3), HUX::NoErr);
    c->close();
    EXPECT_EQ(labelsSeenBySecondReader().size(), 7);
}

TEST_P(DurabilityTest, SecondReaderSeesEveryReturnedStoreWhileTheWriterRuns)
{
    auto c = make();
    ASSERT_TRUE(c);
    QStringList expected;
    for (int i = 0; i < 40; ++i) {
        ASSERT_EQ(store(*c, i, 2 + i % 9), HUX::NoErr);
        expected << QStringLiteral("S%1").arg(i);
        if (i % 13 == 12) {
            EXPECT_EQ(labelsSeenBySecondReader(), expected) << i;
        }
    }
    // A station that grows moves to the end; one that shrinks stays.
    ASSERT_EQ(store(*c, 5, 60, 5), HUX::NoErr);
    expected.move(5, expected.size() - 1);
    // The writer's own streams read what went past them.
    HUXStation before(c.get(), 100);
    ASSERT_EQ(before.readData(6), HUX::NoErr);
    ASSERT_EQ(store(*c, 7, 1, 6), HUX::NoErr);
    EXPECT_EQ(labelsSeenBySecondReader(), expected);
    HUXStation after(c.get(), 100);
    ASSERT_EQ(after.readData(6), HUX::NoErr);
    EXPECT_EQ(after.sampleCount(), 1);
    EXPECT_EQ(after.metaValueTextByType(V::METASTATION), QStringLiteral("S7"));
}

TEST_P(DurabilityTest, WithoutWriteThroughTheHeaderFollowsAtTheImportAndAtClose)
{
    auto c = make();
    ASSERT_TRUE(c);
    c->backEnd()->setWriteThrough(false);
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(store(*c, i, 3), HUX::NoErr);
    // Buffered: a reader may see fewer, but never a station that is not whole.
    for (const QString &label : labelsSeenBySecondReader())
        EXPECT_FALSE(label.endsWith(QLatin1Char('!'))) << label.toStdString();
    c->backEnd()->logImportedFiles({QStringLiteral("/data/a.txt")}, QString());
    EXPECT_EQ(labelsSeenBySecondReader().size(), 5);
    ASSERT_EQ(store(*c, 5, 3), HUX::NoErr);
    c->close();
    EXPECT_EQ(labelsSeenBySecondReader().size(), 6);
}

TEST_P(DurabilityTest, ReadOnlyOpenWritesNothing)
{
    auto c = make();
    ASSERT_TRUE(c);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(store(*c, i, 3), HUX::NoErr);
    c->close();
    const QByteArray metadata = testsupport::readBytes(data("metadata"));
    const QByteArray blocks = testsupport::readBytes(data("data"));
    {
        HUXCollection reader(path(), QString());
        ASSERT_EQ(reader.open(1, QString()), HUX::CollReadOnly);
        HUXStation s(&reader, 100);
        ASSERT_EQ(s.readData(2), HUX::NoErr);
        EXPECT_EQ(reader.backEnd()->writeStationCount(7), HUX::CollWriteErr);
        const int one = 1;
        EXPECT_EQ(reader.backEnd()->deleteStations(&one, 1), 0);
    }
    EXPECT_EQ(testsupport::readBytes(data("metadata")), metadata);
    EXPECT_EQ(testsupport::readBytes(data("data")), blocks);
}

TEST_P(DurabilityTest, DeleteRefusesRepeatedAndUnorderedIndices)
{
    auto c = make();
    ASSERT_TRUE(c);
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(store(*c, i, 3), HUX::NoErr);
    const QByteArray before = testsupport::readBytes(data("metadata"));
    const QVector<QVector<int>> refused = {{2, 2}, {5, 2}, {0, 3, 3, 7}, {8}, {-1, 2}};
    for (const QVector<int> &indices : refused) {
        HUX::clearLastError();
        EXPECT_EQ(c->backEnd()->deleteStations(indices.constData(), indices.size()), 0);
        EXPECT_FALSE(HUX::lastErrorText().isEmpty());
        EXPECT_EQ(c->stationCount(), 8);
        EXPECT_EQ(testsupport::readBytes(data("metadata")), before);
    }
    const int gone[] = {2, 5};
    EXPECT_EQ(c->backEnd()->deleteStations(gone, 2), 2);
    EXPECT_EQ(labelsSeenBySecondReader(),
              (QStringList{"S0", "S1", "S3", "S4", "S6", "S7"}));
    // The next station goes behind the last remaining block.
    ASSERT_EQ(store(*c, 8, 3), HUX::NoErr);
    EXPECT_EQ(labelsSeenBySecondReader().last(), QStringLiteral("S8"));
}

// "~records" as the writer leaves it when a kill stops a long record
// rewrite: magic, offset and length (little-endian 64-bit), the bytes, and a
// 64-bit FNV-1a over all of that.
QByteArray recordJournal(qint64 offset, const QByteArray &bytes)
{
    QByteArray j("HUXRECJ1");
    j += le64(offset);
    j += le64(bytes.size());
    j += bytes;
    quint64 h = 14695981039346656037ULL;
    for (char ch : j) {
        h ^= static_cast<unsigned char>(ch);
        h *= 1099511628211ULL;
    }
    return j + le64(static_cast<qint64>(h));
}

// A grow moves every record behind the station in one write, which a kill
// can stop between two pages: the records before the cut are moved, those
// after it not, so one station shows twice and the grown one nowhere.
TEST_P(DurabilityTest, ARecordRewriteCutBetweenPagesIsFinishedByTheNextWriter)
{
    {
        auto c = make();
        ASSERT_TRUE(c);
        for (int i = 0; i < 600; ++i)
            ASSERT_EQ(store(*c, i, 3), HUX::NoErr);
    }
    const QByteArray before = testsupport::readBytes(data("metadata"));
    ASSERT_GT(before.size(), 3 * 4096);
    {
        HUXCollection c(path(), QString());
        ASSERT_EQ(c.open(3, QString()), HUX::NoErr);
        ASSERT_EQ(store(c, 5, 30, 5), HUX::NoErr);
    }
    const QByteArray after = testsupport::readBytes(data("metadata"));
    ASSERT_EQ(after.size(), before.size());
    QStringList expected;
    for (int i = 0; i < 600; ++i) {
        if (i != 5)
            expected << QStringLiteral("S%1").arg(i);
    }
    expected << QStringLiteral("S5");
    ASSERT_EQ(labelsSeenBySecondReader(), expected);

    const QByteArray torn = after.left(8192) + before.mid(8192);
    const QByteArray journal = recordJournal(4096, after.mid(4096));
    ASSERT_TRUE(testsupport::writeBytes(data("metadata"), torn));
    ASSERT_TRUE(testsupport::writeBytes(data("~records"), journal));
    // A reader leaves both as they are.
    {
        HUXCollection reader(path(), QString());
        ASSERT_EQ(reader.open(1, QString()), HUX::CollReadOnly);
    }
    EXPECT_EQ(testsupport::readBytes(data("metadata")), torn);
    EXPECT_TRUE(QFile::exists(data("~records")));
    {
        HUXCollection writer(path(), QString());
        ASSERT_EQ(writer.open(3, QString()), HUX::NoErr) << HUX::lastErrorText().toStdString();
    }
    EXPECT_FALSE(QFile::exists(data("~records")));
    EXPECT_EQ(labelsSeenBySecondReader(), expected);

    // A journal cut short was being written when the kill came, so the
    // records are still as they were: it is dropped and nothing changes.
    ASSERT_TRUE(testsupport::writeBytes(data("metadata"), before));
    ASSERT_TRUE(testsupport::writeBytes(data("~records"), journal.left(journal.size() - 3)));
    {
        HUXCollection writer(path(), QString());
        ASSERT_EQ(writer.open(3, QString()), HUX::NoErr);
    }
    EXPECT_FALSE(QFile::exists(data("~records")));
    EXPECT_EQ(testsupport::readBytes(data("metadata")), before);
}

// A journal of full length whose check sum does not match was damaged on
// the disk, not cut by a kill: its bytes are no records, and replayed they
// would overwrite the good ones. It is dropped and the records stay.
TEST_P(DurabilityTest, ARecordJournalWhoseSumDoesNotMatchIsNotReplayed)
{
    {
        auto c = make();
        ASSERT_TRUE(c);
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ(store(*c, i, 3), HUX::NoErr);
    }
    const QByteArray before = testsupport::readBytes(data("metadata"));
    ASSERT_GT(before.size(), 2 * 4096);
    QStringList expected;
    for (int i = 0; i < 300; ++i)
        expected << QStringLiteral("S%1").arg(i);
    ASSERT_EQ(labelsSeenBySecondReader(), expected);

    // Whole records that, replayed from the first record after 4 KiB on,
    // would put the stations in another order (the open takes only records
    // that read: a rotation by whole records keeps every one whole); each
    // journal has one byte changed behind its head. The records follow the
    // header without a gap, so its length is what 300 records leave.
    const int recordBytes = before.size() / 300;
    const int headerBytes = before.size() % 300;
    ASSERT_GT(recordBytes, 0);
    const int at = headerBytes + (4096 - headerBytes + recordBytes - 1) / recordBytes * recordBytes;
    const int rotated = 10 * recordBytes;
    const QByteArray other = before.mid(at + rotated) + before.mid(at, rotated);
    const QByteArray journal = recordJournal(at, other);
    for (int at : {8, 24, 24 + 1000, journal.size() - 9, journal.size() - 8, journal.size() - 1}) {
        SCOPED_TRACE(at);
        QByteArray damaged = journal;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x20);
        ASSERT_TRUE(testsupport::writeBytes(data("metadata"), before));
        ASSERT_TRUE(testsupport::writeBytes(data("~records"), damaged));
        {
            HUXCollection writer(path(), QString());
            ASSERT_EQ(writer.open(3, QString()), HUX::NoErr) << HUX::lastErrorText().toStdString();
        }
        EXPECT_FALSE(QFile::exists(data("~records")));
        EXPECT_EQ(testsupport::readBytes(data("metadata")), before);
        EXPECT_EQ(labelsSeenBySecondReader(), expected);
    }
    // Whole, the same journal is replayed.
    ASSERT_TRUE(testsupport::writeBytes(data("~records"), journal));
    {
        HUXCollection writer(path(), QString());
        ASSERT_EQ(writer.open(3, QString()), HUX::NoErr) << HUX::lastErrorText().toStdString();
    }
    EXPECT_FALSE(QFile::exists(data("~records")));
    EXPECT_EQ(testsupport::readBytes(data("metadata")), before.left(at) + other);
}

// Kills at moments spread over the run, with and without write-through;
// scale 40 makes stations large enough that an import crosses the commit
// interval.
TEST_P(DurabilityTest, KilledWriterLeavesEveryCountedStationWholeAndOnce)
{
    {
        auto c = make();
        ASSERT_TRUE(c);
    }
    const struct
    {
        bool writeThrough;
        int micros;
        int scale;
    } runs[] = {{true, 30000, 1},  {true, 90000, 1},   {false, 40000, 1},
                {false, 250000, 40}, {true, 120000, 3}, {false, 70000, 1}};
    QSet<int> everReturned;
    QSet<quint32> everHandedOut;
    for (const auto &run : runs) {
        const KilledWrite w = runKilledWriter(path(), run.writeThrough, run.micros, run.scale);
        ASSERT_TRUE(w.killed);
        everHandedOut += w.accessions;
        // The killed writer's lock entry would make the next open read-only
        // until it goes stale.
        QFile::remove(data(".access"));
        HUXCollection again(path(), QString());
        ASSERT_EQ(again.open(3, QString()), HUX::NoErr) << HUX::lastErrorText().toStdString();
        QSet<int> ids;
        QSet<quint32> accessions;
        const QString problem = checkKilledStations(again, &ids, &accessions);
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        if (run.writeThrough) {
            for (int id : everReturned + w.returned)
                EXPECT_TRUE(ids.contains(id)) << "S" << id << " lost";
        }
        everReturned = ids;
        // No number given out in a killed run comes out again.
        if (GetParam().code == PCollection::CF6Format) {
            HUXStation s(&again, 100);
            fillProfile(s, again, QStringLiteral("S999999"), 2, 999999);
            ASSERT_EQ(s.write(-1, false, true), HUX::NoErr);
            EXPECT_FALSE(everHandedOut.contains(static_cast<quint32>(s.accessionNumber())))
                << s.accessionNumber();
            everHandedOut.insert(static_cast<quint32>(s.accessionNumber()));
            const int last = again.stationCount() - 1;
            ASSERT_EQ(again.backEnd()->deleteStations(&last, 1), 1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, DurabilityTest,
                         ::testing::Values(Format{"CF5", PCollection::CF5Format,
                                                  QLatin1String(HUXCollection::CF5Hint)},
                                           Format{"CF6", PCollection::CF6Format, QString()}),
                         [](const ::testing::TestParamInfo<Format> &info) {
                             return std::string(info.param.name);
                         });

} // namespace

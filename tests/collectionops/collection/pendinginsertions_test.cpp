// The history of a duplicate merge: the samples the merge inserts into its
// target are recorded ("INSERTSAMPLE") only with the stored station. A merge
// the store refuses (a collection held by another program, opened
// read-only) leaves neither the samples nor the lines.

#include "dupfixture.h"

#include "pcollection.h"
#include "textfiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pendinginsertions_test {

using namespace duptest;

namespace {

StationSpec cast(const QString &label, QVector<double> depths)
{
    return StationSpec{QStringLiteral("CR1"), label, 10.0, 10.0, 15, 12, 0, depths, {}};
}

// Every history line of the collection: the station histories of a CF6
// collection, the log file of the others.
QStringList historyLines(RCollection &c)
{
    QStringList lines = readLinesFromFile(c.backEnd()->logFilePath());
    if (c.formatCode() == PCollection::CF6Format) {
        HUXStation s(&c, 100);
        for (int i = 0; i < c.stationCount(); ++i) {
            if (s.readHeader(i) == HUX::NoErr && s.accessionNumber() >= 0)
                lines += c.stationHistory(s.accessionNumber());
        }
    }
    return lines;
}

} // namespace

TEST(PendingInsertions, ARefusedMergeRecordsNoInsertedSample)
{
    struct Case
    {
        const char *name;
        int format;
        int mode;        // 3 read-write, 1 read-only
        bool stored;     // the merged station reaches the file
    };
    const Case cases[] = {
        {"CF5 read-write", 101, 3, true}, {"CF6 read-write", 102, 3, true},
        {"CF5 read-only", 101, 1, false}, {"CF6 read-only", 102, 1, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        QTemporaryDir dir;
        const QString path = opstest::pathOf(dir.path(), k.format);
        // B's 15 m sample is not one of A's: the merge inserts it into A.
        ASSERT_TRUE(makeStations(path, k.format, {cast(QStringLiteral("A"), {10, 20}),
                                                  cast(QStringLiteral("B"), {10, 15, 20})}));
        auto c = openWithInventory(path, k.mode);
        ASSERT_TRUE(c);
        const QString list = dir.filePath(QStringLiteral("duplicates.txt"));
        const AllStations all(c->stationCount());
        int duplicates = 0, groups = 0;
        ASSERT_EQ(c->findDuplicateStations({}, {}, 6.0, 0.25, 0.25, &all, list, &duplicates, &groups),
                  HUX::NoErr);
        ASSERT_EQ(groups, 1);
        c->processDuplicates(list, 1, RCollection::DuplicateActionPrompt());

        const int expectedCount = k.stored ? 1 : 2;
        EXPECT_EQ(c->stationCount(), expectedCount);
        c.reset();
        auto again = openWithInventory(path, 1);
        ASSERT_TRUE(again);
        ASSERT_EQ(again->stationCount(), expectedCount);
        const QStringList lines = historyLines(*again);
        EXPECT_EQ(lines.filter(QStringLiteral("\tINSERTSAMPLE\t")).size(), k.stored ? 1 : 0)
            << qPrintable(lines.join(QLatin1Char('\n')));
        EXPECT_EQ(lines.filter(QStringLiteral("\tMERGEDUPLICATES\t")).isEmpty(), !k.stored);
    }
}

} // namespace pendinginsertions_test

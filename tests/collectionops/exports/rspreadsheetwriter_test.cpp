/*
 * Exports stations of a generated collection as spreadsheets and checks the text, the return
 * values and the linked files copied beside them. One collection serves the whole suite, while
 * each test reopens it and writes into its own temporary folder. An Expect value describes a
 * wanted export: options() turns it into writer options, and the same value yields the expectation
 * that a python reader compares with the file. The other tests look directly at return values,
 * files on disk or static helpers.
 */
#include "rspreadsheetwriter.h"

#include "linkpaths.h"
#include "rprogress.h"
#include "sheetexpect.h"
#include "spreadsheetformat.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace sheetfixture;

namespace {

// Stations have the ids 0 to 24. The count must stay above ten for the cancel test, because
// smaller exports never call the progress callback, and id 99 must stay out of range for the test
// of unreadable stations.
const int StationCount = 25;
const QString Software = QStringLiteral("Tidescope test");

class SpreadsheetWriterTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Must come first: collectionPath() and miscDir() both dereference folder. The tests treat
        // the generated collection and the stations vector as fixed data, since a change made by
        // one test would be seen by the next.
        folder = new QTemporaryDir;
        stations = new QVector<Station>;
        ASSERT_TRUE(makeCollection(collectionPath(), StationCount, stations));
        // The second path lies in "outside/", next to "coll.Data/" and not below misc, so a link
        // that reaches it leaves the folder that links are resolved against.
        ASSERT_TRUE(makeLinkedFiles(miscDir(), folder->filePath(QStringLiteral("outside/secret.txt")),
                                    StationCount));
    }
    static void TearDownTestSuite()
    {
        delete stations;
        delete folder;
    }
    void SetUp() override
    {
        c.reset(new HUXCollection(collectionPath(), QString()));
        ASSERT_EQ(c->open(1, QString()), HUX::CollReadOnly);
        ASSERT_EQ(c->stationCount(), StationCount);
        // The station holds a raw pointer to the collection. Members are destroyed in reverse
        // order of declaration, so station, declared after c, goes first.
        station.reset(new HUXStation(c.get(), 1000));
        ASSERT_TRUE(out.isValid());
    }

    static QString collectionPath() { return folder->filePath(QStringLiteral("coll.hux")); }
    static QString miscDir() { return folder->filePath(QStringLiteral("coll.Data/misc/")); }

    // Every option comes from the Expect value except the software name, which the checks pass
    // separately to the expectation. Without e.extras the meta selection stays as
    // RSpreadsheetOptions creates it.
    RSpreadsheetOptions options(const Expect &e) const
    {
        RSpreadsheetOptions o;
        o.missingText = e.missing;
        o.longitudeRange = e.lonRange;
        o.isoDates = e.iso;
        o.compact = e.compact;
        o.metaFlags = e.metaFlags;
        o.dataFlags = e.dataFlags;
        o.errors = e.errors;
        o.infos = e.infos;
        o.history = e.history;
        o.dataSelection = e.data;
        if (e.extras)
            o.metaSelection = {c->metaVariableByType(V::METACOMMENTSLINK)->id(),
                               c->metaVariableByType(V::METABOTDEPTH)->id()};
        o.software = Software;
        o.extraHistory = e.extraHistory;
        return o;
    }

    // Writes the stations and checks the file with the python reader.
    void writeAndCheck(const Expect &e, const QList<int> &ids, const QString &name)
    {
        const QString file = out.filePath(name);
        RSpreadsheetWriter w(c.get(), station.get(), nullptr);
        w.setLinkCollector(collector(e), miscDir());
        const QVector<int> v = ids.toVector();
        EXPECT_EQ(w.write(file, options(e), v.constData(), v.size()), ids.size());
        // The reader's answer is compared as text, so a mismatch shows its message in the test log
        // instead of a bare false.
        EXPECT_EQ(checkWithPython(file, expectation(e, *stations, ids, c->path(), Software),
                                  out.path()).toStdString(),
                  "OK");
    }

    // Looks up the selected variables once and captures the lists and the base path by value. The
    // result therefore does not depend on e, which may be a temporary, but it holds variable
    // pointers obtained from c and must not be used after c is closed.
    RSpreadsheetWriter::LinkCollector collector(const Expect &e) const
    {
        QList<HUXVariable *> meta;
        // The loop's range binds to a member of the temporary options object, which keeps that
        // whole object alive until the loop ends.
        for (int id : options(e).metaSelection)
            meta << c->metaVariable(id);
        QList<HUXVariable *> data;
        for (int id : e.data)
            data << c->variable(id);
        const QString base = miscDir();
        return [meta, data, base](HUXStation &s, QHash<QString, int> &set) {
            linkpaths::collectStationLinks(s, meta, data, false, base, set);
        };
    }

    static QTemporaryDir *folder;
    static QVector<Station> *stations;
    std::unique_ptr<HUXCollection> c;
    std::unique_ptr<HUXStation> station;
    QTemporaryDir out;
};

QTemporaryDir *SpreadsheetWriterTest::folder = nullptr;
QVector<Station> *SpreadsheetWriterTest::stations = nullptr;

QList<int> allStations()
{
    QList<int> ids;
    for (int i = 0; i < StationCount; ++i)
        ids << i;
    return ids;
}

TEST_F(SpreadsheetWriterTest, EveryColumnOfManyStations)
{
    if (!testsupport::pythonHas({QStringLiteral("json"), QStringLiteral("re")}))
        GTEST_SKIP() << "python3 is missing";
    Expect e;
    e.extraHistory = QStringLiteral("exported for the test");
    writeAndCheck(e, allStations(), QStringLiteral("all.txt"));
}

TEST_F(SpreadsheetWriterTest, CompactRowsWithoutFlagsAndOtherDates)
{
    if (!testsupport::pythonHas({QStringLiteral("json"), QStringLiteral("re")}))
        GTEST_SKIP() << "python3 is missing";
    Expect e;
    // Together these settings turn off what the previous test leaves at its default, and the empty
    // missing text means that a gap shows only as adjacent separators.
    e.iso = false;
    e.metaFlags = false;
    e.dataFlags = false;
    e.errors = false;
    e.infos = false;
    e.compact = true;
    e.lonRange = 1;
    e.missing.clear();
    e.data = {Note, Salinity, Depth};
    // Out of order.
    writeAndCheck(e, {20, 3, 4, 11, 0, 7}, QStringLiteral("compact.txt"));
}

TEST_F(SpreadsheetWriterTest, CompactWithFlagsLeavesOnlySeparators)
{
    if (!testsupport::pythonHas({QStringLiteral("json"), QStringLiteral("re")}))
        GTEST_SKIP() << "python3 is missing";
    Expect e;
    e.compact = true;
    e.history = false;
    writeAndCheck(e, {4, 9, 14}, QStringLiteral("compactflags.txt"));
    // 2 extra meta variables with ISO dates and flags: N = 8, so the empty
    // metadata part of a continuation row is 2N separators, and one more
    // leads to the first data field.
    const QStringList lines = QString::fromUtf8(testsupport::readBytes(out.filePath(
        QStringLiteral("compactflags.txt")))).split(QLatin1Char('\n'));
    // Counts the rows that were checked. Without the final comparison the test would also pass on
    // a file that has no continuation rows.
    int continuation = 0;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1Char('\t'))) {
            // With N = 8 the metadata part gives 16 separators and one more makes 17, at indexes 0
            // to 16. Index 17 must then hold the first character of a data value. Both numbers
            // change if the default meta selection, date format or flags change.
            EXPECT_TRUE(line.startsWith(QString(17, QLatin1Char('\t'))));
            EXPECT_NE(line.at(17), QLatin1Char('\t'));
            ++continuation;
        }
    }
    EXPECT_GT(continuation, 0);
}

TEST_F(SpreadsheetWriterTest, NoDataVariablesGiveOneRowPerStation)
{
    if (!testsupport::pythonHas({QStringLiteral("json"), QStringLiteral("re")}))
        GTEST_SKIP() << "python3 is missing";
    Expect e;
    // With no data variable selected there are no samples to spread over rows, and data flags
    // would have nothing to belong to.
    e.data.clear();
    e.dataFlags = false;
    writeAndCheck(e, allStations(), QStringLiteral("metaonly.txt"));
}

TEST_F(SpreadsheetWriterTest, StationList)
{
    if (!testsupport::pythonHas({QStringLiteral("json"), QStringLiteral("re")}))
        GTEST_SKIP() << "python3 is missing";
    // The two passes differ in date format, flags and missing text. The bool is formatted as a
    // number, so they write "list1.txt" and "list0.txt" and do not overwrite each other.
    for (bool iso : {true, false}) {
        Expect e;
        e.iso = iso;
        e.metaFlags = iso;
        e.missing = iso ? QStringLiteral("NaN") : QString();
        const QString file = out.filePath(QStringLiteral("list%1.txt").arg(iso));
        RSpreadsheetWriter w(c.get(), station.get(), nullptr);
        const QList<int> ids = {24, 0, 13, 5};
        const QVector<int> v = ids.toVector();
        EXPECT_EQ(w.writeStationList(file, options(e), v.constData(), v.size()), 4);
        EXPECT_EQ(checkWithPython(file, stationListExpectation(e, *stations, ids, c->path(), Software),
                                  out.path()).toStdString(),
                  "OK");
    }
}

TEST_F(SpreadsheetWriterTest, UnreadableStationsAreLeftOut)
{
    RSpreadsheetWriter w(c.get(), station.get(), nullptr);
    // Ids 99 and -1 lie on either side of the valid range 0 to 24. Stations 1 and 2 remain, so
    // both calls return 2, which also shows that a bad id does not end the export early.
    const int ids[] = {1, 99, -1, 2};
    const QString file = out.filePath(QStringLiteral("skip.txt"));
    EXPECT_EQ(w.write(file, options(Expect()), ids, 4), 2);
    EXPECT_EQ(w.writeStationList(file, options(Expect()), ids, 4), 2);
}

TEST_F(SpreadsheetWriterTest, UnwritableFileWritesNothing)
{
    RSpreadsheetWriter w(c.get(), station.get(), nullptr);
    // The collector is set so that the export has linked files to deal with too. The folder "no"
    // must not appear, neither for the spreadsheet nor for a misc folder beside it.
    w.setLinkCollector(collector(Expect()), miscDir());
    const QString file = out.filePath(QStringLiteral("no/such/folder/x.txt"));
    const int ids[] = {0};
    EXPECT_EQ(w.write(file, options(Expect()), ids, 1), 0);
    EXPECT_FALSE(QFileInfo::exists(out.filePath(QStringLiteral("no"))));
}

TEST_F(SpreadsheetWriterTest, CancelLeavesNoPartialFile)
{
    int calls = 0;
    // The callback lets the first call pass and asks to cancel from the second on, so the export
    // is stopped after it has begun. calls is captured by reference, and setting it back to 0
    // below replays the same sequence.
    RProgress progress([&](double, int, int, bool) { return ++calls > 1; });
    RSpreadsheetWriter w(c.get(), station.get(), &progress);
    w.setLinkCollector(collector(Expect()), miscDir());
    const QVector<int> ids = allStations().toVector();
    const QString file = out.filePath(QStringLiteral("cancel.txt"));
    EXPECT_EQ(w.write(file, options(Expect()), ids.constData(), ids.size()), 0);
    EXPECT_FALSE(QFileInfo::exists(file));
    // A depth of 0 shows that the levels opened by write() are closed on the cancelled path as
    // well.
    EXPECT_EQ(progress.depth(), 0);
    // An earlier export of that name is not lost.
    calls = 0;
    testsupport::writeBytes(file, "old");
    EXPECT_EQ(w.write(file, options(Expect()), ids.constData(), ids.size()), 0);
    EXPECT_EQ(testsupport::readBytes(file), QByteArray("old"));
    // Ten stations or fewer open no progress level: nothing to cancel.
    calls = 5;
    // Starting from 5, a single call would already ask to cancel, as 6 > 1. The full count of 10
    // and the unchanged counter show that the callback was not called at all.
    EXPECT_EQ(w.write(file, options(Expect()), ids.constData(), 10), 10);
    EXPECT_EQ(calls, 5);
}

TEST_F(SpreadsheetWriterTest, LinkedFilesGoBesideTheExportAndStayConfined)
{
    // An earlier "<name>.misc/" with a file of its own, and a link in it.
    const QString misc = out.filePath(QStringLiteral("linked.misc/"));
    ASSERT_TRUE(testsupport::writeBytes(misc + QStringLiteral("mine.txt"), "keep me"));
    ASSERT_TRUE(testsupport::writeBytes(misc + QStringLiteral("comments/c0.txt"), "stale"));
    ASSERT_TRUE(testsupport::writeBytes(out.filePath(QStringLiteral("elsewhere/keep.txt")), "x"));
    // The link can only be created once the misc folder exists, which the writes above have seen
    // to. It makes "docs" in the target lead to "elsewhere".
    ASSERT_TRUE(QFile::link(out.filePath(QStringLiteral("elsewhere")), misc + QStringLiteral("docs")));

    Expect e;
    RSpreadsheetWriter w(c.get(), station.get(), nullptr);
    w.setLinkCollector(collector(e), miscDir());
    const QVector<int> ids = allStations().toVector();
    const QString file = out.filePath(QStringLiteral("linked.txt"));
    EXPECT_EQ(w.write(file, options(e), ids.constData(), ids.size()), StationCount);

    // The keys come from a hash and have no fixed order, so both lists are sorted before they are
    // compared.
    QStringList found = w.linkedFiles().keys();
    found.sort();
    QStringList want;
    // Station 9 contributes no comment file of its own. The loop gives 24 comment files and 7 docs
    // files (0, 4, 8 up to 24), and the two names added after it make 33.
    for (int i = 0; i < StationCount; ++i) {
        if (i != 9)
            want << QStringLiteral("comments/c%1.txt").arg(i);
        if (i % 4 == 0)
            want << QStringLiteral("docs/i%1.txt").arg(i);
    }
    want << QStringLiteral("comments/shared.pdf") << QStringLiteral("comments/ok.txt");
    want.sort();
    // "../escape.txt", "/etc/passwd", "a/../../b" and the link out of the
    // folder are not taken.
    EXPECT_EQ(found, want);

    // The existing misc folder is merged into, not replaced: the unrelated file survives while the
    // stale "c0.txt" gets the new content. "c1.txt" appears in linkedFiles() although nothing was
    // copied for it, so that list names the links found, not the copies made.
    EXPECT_EQ(testsupport::readBytes(misc + QStringLiteral("mine.txt")), QByteArray("keep me"));
    EXPECT_EQ(testsupport::readBytes(misc + QStringLiteral("comments/c0.txt")), QByteArray("comment 0"));
    EXPECT_EQ(testsupport::readBytes(misc + QStringLiteral("comments/shared.pdf")), QByteArray("%PDF"));
    EXPECT_TRUE(QFileInfo::exists(misc + QStringLiteral("comments/ok.txt")));
    EXPECT_FALSE(QFileInfo::exists(misc + QStringLiteral("comments/c1.txt"))); // no such source
    EXPECT_FALSE(QFileInfo::exists(misc + QStringLiteral("comments/out.txt")));
    // Nothing was written through the link among the target folders.
    EXPECT_FALSE(QFileInfo::exists(out.filePath(QStringLiteral("elsewhere/i0.txt"))));
    EXPECT_TRUE(QFileInfo(misc + QStringLiteral("docs")).isSymLink());
}

TEST_F(SpreadsheetWriterTest, ConvertedTimeTexts)
{
    EXPECT_EQ(spreadsheet::convertedTimeText(0, 2020, 3, 5, 6, 7, 8.0),
              QStringLiteral("2020-03-05T06:07:08"));
    // 2000-01-01 00:00 is the chronological Julian date 2451545 (JD 2451544.5).
    EXPECT_EQ(spreadsheet::convertedTimeText(1, 2000, 1, 1, 0, 0, 0.0), QStringLiteral("2451545"));
    // 18:00 is three quarters of a day, hence .75, whereas the midnight value above is written
    // without decimals.
    EXPECT_EQ(spreadsheet::convertedTimeText(1, 2000, 1, 1, 18, 0, 0.0), QStringLiteral("2451545.75"));
    // 181 days pass before July 2001 and one and a half more until noon on the 2nd: 182.5 / 365 =
    // 0.5.
    EXPECT_EQ(spreadsheet::convertedTimeText(2, 2001, 7, 2, 12, 0, 0.0), QStringLiteral("2001.5"));
}

TEST_F(SpreadsheetWriterTest, PrimaryTimeConversionIsOnlyForDatesItCanMake)
{
    EXPECT_FALSE(RSpreadsheetWriter::convertsPrimaryTime(-1, 0));
    // The accepted pairs use 0 and 2 as second argument, and -1 and 3 are refused just outside
    // that range. The first argument decides as well: 1 is refused even with a second argument
    // inside the range.
    EXPECT_TRUE(RSpreadsheetWriter::convertsPrimaryTime(6, 0));
    EXPECT_TRUE(RSpreadsheetWriter::convertsPrimaryTime(10, 2));
    EXPECT_FALSE(RSpreadsheetWriter::convertsPrimaryTime(1, 1));
    EXPECT_FALSE(RSpreadsheetWriter::convertsPrimaryTime(6, 3));
    EXPECT_FALSE(RSpreadsheetWriter::convertsPrimaryTime(6, -1));
    // Day of year and day of month name no year: written as stored.
    EXPECT_FALSE(RSpreadsheetWriter::convertsPrimaryTime(3, 0));
    EXPECT_FALSE(RSpreadsheetWriter::convertsPrimaryTime(4, 2));
}

} // namespace

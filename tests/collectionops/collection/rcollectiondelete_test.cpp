// Station deletion with its log entries and the station histories that
// survive it, and copies of stations into a new collection.

#include "rewritefixture.h"

#include "huxcruiseinfo.h"
#include "pcollection.h"
#include "rprogress.h"
#include "textfiles.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace rewritetest;

namespace {

// The caller passes the number of lines counted before an operation, so the result holds just the
// lines appended since then, or an empty list if there are none.
QStringList logTail(const RCollection &c, int from)
{
    return readLinesFromFile(c.backEnd()->logFilePath()).mid(from);
}

// The details of a log line: what follows the action.
QString detailsOf(const QString &line)
{
    // The details start at field 3 and can hold tabs themselves, so the fields from there on are
    // joined again: "12 station(s)\tD" is split in two and comes back as one text. A line with
    // three fields or fewer gives an empty string.
    const QStringList f = line.split(QLatin1Char('\t'));
    return f.size() > 3 ? QStringList(f.mid(3)).join(QLatin1Char('\t')) : QString();
}

// One row of the deletion test. Formats 100 and 101 expect a warning line ahead of the deletion
// line, format 102 the deletion line alone.
struct DeleteCase
{
    const char *name;
    int format;
    int n;
    bool log;
    QStringList details;   // expected details of the new log lines; "{labels}" filled in
};

class DeleteStations : public ::testing::TestWithParam<DeleteCase>
{
};

TEST_P(DeleteStations, LogsAndCompacts)
{
    const DeleteCase p = GetParam();
    QTemporaryDir dir;
    const QString path = opstest::pathOf(dir.path(), p.format);
    ASSERT_TRUE(makeShuffled(path, p.format, 40, 11));
    auto c = openRCollection(path);
    ASSERT_TRUE(c);
    const Snapshot before = snapshot(*c);
    QVector<int> ids;
    QStringList labels;
    QSet<QString> goneKeys;
    for (int k = 0; k < p.n; ++k) {
        // The ids run 2, 5, 8 and so on, without repeats and with gaps. The largest case, 12
        // stations, ends at 2 + 3 * 11 = 35, still below the 40 stations of the collection.
        ids << 2 + 3 * k;
        RStation s(c.get(), 100);
        ASSERT_EQ(s.readHeader(ids.last()), HUX::NoErr);
        // Labels and keys have to be read before the deletion, because afterwards these ids are
        // gone or belong to other stations.
        labels << s.label(p.format == 102, true);
        goneKeys << before.keys.at(ids.last());
    }
    const int lines = readLinesFromFile(c->backEnd()->logFilePath()).size();
    EXPECT_EQ(c->deleteStations(ids.constData(), ids.size(), true, p.log, QStringLiteral("D")), p.n);
    EXPECT_EQ(c->stationCount(), 40 - p.n);

    QStringList expected;
    // Only the inner "{labels}" is replaced, so the outer braces stay: labels A, B and C turn "3
    // station(s)={{labels}}" into "3 station(s)={A B C}".
    for (const QString &d : p.details)
        expected << QString(d).replace(QStringLiteral("{labels}"), labels.join(QLatin1Char(' ')));
    QStringList got;
    for (const QString &line : logTail(*c, lines)) {
        EXPECT_TRUE(line.contains(QLatin1String("\tDELETESTATION\t"))) << line.toStdString();
        got << detailsOf(line);
    }
    EXPECT_EQ(got, expected);

    const Snapshot after = snapshot(*c);
    ASSERT_TRUE(after.problem.isEmpty()) << after.problem.toStdString();
    // Stations are compared by key and not by id, since ids shift with the deletion. A lost
    // station and an altered one both show.
    QMap<QString, QString> kept = before.byKey;
    for (const QString &key : goneKeys)
        kept.remove(key);
    EXPECT_TRUE(after.byKey == kept);
    // The rebuilt inventory knows only the stations that are left.
    for (HUXCruiseInfo *info : *c->inventory()->cruiseMap())
        EXPECT_LT(info->lastStationIndex(), c->stationCount());
}

const QString Warning = QStringLiteral(
    "***WARNING*** Station ID values listed above may no longer be valid. Do not use station IDs above.");

// Three stations are logged by their labels, twelve by their number and the caller's text D. The
// last argument names each case; GoogleTest needs these names unique and without blanks or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteStations,
    ::testing::Values(DeleteCase{"CF5Three", 101, 3, true, {Warning, "3 station(s)={{labels}}"}},
                      DeleteCase{"GenericTwelve", 100, 12, true, {Warning, "12 station(s)\tD"}},
                      DeleteCase{"CF6Three", 102, 3, true, {"3 station(s)={{labels}}"}},
                      DeleteCase{"CF6Twelve", 102, 12, true, {"12 station(s)\tD"}},
                      DeleteCase{"WithoutLog", 101, 4, false, {}}),
    [](const ::testing::TestParamInfo<DeleteCase> &info) { return std::string(info.param.name); });

TEST(DeleteStationsCF6, HistoriesOfTheRemainingStationsStay)
{
    QTemporaryDir dir;
    const QString path = opstest::pathOf(dir.path(), 102);
    ASSERT_TRUE(makeShuffled(path, 102, 60, 13));
    auto c = openRCollection(path);
    ASSERT_TRUE(c);
    QMap<QString, QStringList> history;   // by station key
    RStation s(c.get(), 100);
    // Just the even ids get a history, 30 of the 60 stations, so the later check covers stations
    // with and without entries.
    for (int i = 0; i < c->stationCount(); i += 2) {
        ASSERT_EQ(s.readHeader(i), HUX::NoErr);
        const QString key = s.roleValueText(0) + QLatin1Char('|') + s.roleValueText(1);
        const QStringList texts = {QStringLiteral("edit of %1").arg(key), QStringLiteral("second %1").arg(i)};
        ASSERT_EQ(c->addHistoryEntries(s.accessionNumber(), texts), 2);
        history.insert(key, texts);
    }
    // The first and the last station, two pairs of neighbours and one in the middle. Of these, 0,
    // 8 and 30 have a history and 1, 9 and 59 have none.
    const QVector<int> ids = {0, 1, 8, 9, 30, 59};
    QSet<int> goneAccessions;
    for (int id : ids) {
        ASSERT_EQ(s.readHeader(id), HUX::NoErr);
        goneAccessions << s.accessionNumber();
    }
    ASSERT_EQ(c->deleteStations(ids.constData(), ids.size(), true, true, QString()), 6);
    // The collection is closed and opened again so that the histories compared below come from the
    // files and not from memory.
    c.reset();
    auto again = openRCollection(path);
    ASSERT_TRUE(again);
    RStation t(again.get(), 100);
    int checked = 0;
    for (int i = 0; i < again->stationCount(); ++i) {
        ASSERT_EQ(t.readHeader(i), HUX::NoErr);
        EXPECT_FALSE(goneAccessions.contains(t.accessionNumber()));
        const QString key = t.roleValueText(0) + QLatin1Char('|') + t.roleValueText(1);
        // For a station that never got entries value() returns an empty list, so a history that
        // slipped to the wrong station is found here too.
        EXPECT_EQ(again->stationHistory(t.accessionNumber()), history.value(key)) << key.toStdString();
        checked += history.contains(key) ? 1 : 0;
    }
    // With distinct keys, 30 - 3 = 27 stations with a history remain. The bound keeps the test
    // from passing when hardly any key matches.
    EXPECT_GE(checked, 24);
}

// --- Copies into a new collection ---------------------------------------------------

TEST(CopyToNewCollection, ListedStationsKeepValuesFlagsAndHistories)
{
    QTemporaryDir dir;
    const QString path = opstest::pathOf(dir.path(), 102);
    ASSERT_TRUE(makeShuffled(path, 102, 30, 17));
    auto c = openRCollection(path);
    ASSERT_TRUE(c);
    // A flagged sample and a flagged station, so that flags have to travel.
    {
        RStation s(c.get(), 100);
        ASSERT_EQ(s.readData(4), HUX::NoErr);
        s.setStationQualityFlag('8');
        quint8 *flags = s.qualityFlags(c->variable(1));
        ASSERT_TRUE(flags);
        flags[1] = '4';
        ASSERT_EQ(s.write(4, false, true), HUX::NoErr);
    }
    // The ids are not ascending, and station i of the copy has to be ids[i]: station 0 is the
    // source's 4, station 1 its 2, station 2 its 9.
    const QVector<int> ids = {4, 2, 9};
    RStation s(c.get(), 100);
    QStringList fingerprints;
    for (int id : ids) {
        ASSERT_EQ(s.readData(id), HUX::NoErr);
        ASSERT_NE(c->addHistoryEntry(s.accessionNumber(), QStringLiteral("made %1").arg(id)), -1);
        fingerprints << fingerprint(*c, s);
    }
    const QString copyPath = dir.path() + QStringLiteral("/copy.hux");
    ASSERT_EQ(c->copyToNewCollection(copyPath, c->metaVariables(), c->variables(), -1, ids.constData(),
                                     ids.size(), true, false, true, QStringLiteral("copied"), false),
              HUX::NoErr);
    auto copy = openRCollection(copyPath);
    ASSERT_TRUE(copy);
    ASSERT_EQ(copy->stationCount(), ids.size());
    RStation t(copy.get(), 100);
    for (int i = 0; i < ids.size(); ++i) {
        ASSERT_EQ(t.readData(i), HUX::NoErr);
        EXPECT_EQ(fingerprint(*copy, t).toStdString(), fingerprints.at(i).toStdString());
        ASSERT_EQ(s.readHeader(ids.at(i)), HUX::NoErr);
        EXPECT_EQ(t.accessionNumber(), s.accessionNumber());
        // The copy carries over the source's entries and appends the text passed to
        // copyToNewCollection(), so station 4 ends with "made 4" and then "copied".
        EXPECT_EQ(copy->stationHistory(t.accessionNumber()),
                  c->stationHistory(s.accessionNumber()) + QStringList{QStringLiteral("copied")});
    }
    const QStringList log = readLinesFromFile(copy->backEnd()->logFilePath());
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.last().contains(QStringLiteral("\tIMPORT\t3 station(s) imported from %1 (").arg(path)))
        << log.last().toStdString();
}

TEST(CopyToNewCollection, PrimaryIndexAndProgress)
{
    QTemporaryDir dir;
    const QString path = opstest::pathOf(dir.path(), 101);
    ASSERT_TRUE(makeShuffled(path, 101, 250, 19));
    int calls = 0;
    RProgress progress([&calls](double, int, int, bool) { ++calls; return false; });
    std::unique_ptr<RCollection> c(new RCollection(path, QString(), &progress));
    ASSERT_EQ(c->open(3, QString()), HUX::NoErr);
    // Opening may report progress as well; the count restarts so that it covers the copy alone.
    calls = 0;
    // The primary variable (depth) is not in the list: the first becomes it.
    const QList<HUXVariable *> data = {c->variable(2), c->variable(1)};
    const QString copyPath = dir.path() + QStringLiteral("/two.hux");
    // A null id list with count 0 selects all stations, here 250.
    ASSERT_EQ(c->copyToNewCollection(copyPath, c->metaVariables(), data, -1, nullptr, 0, false, false,
                                     false, QString(), false),
              HUX::NoErr);
    EXPECT_EQ(calls, 0) << "250 stations open no progress level";
    auto copy = openRCollection(copyPath);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->stationCount(), 250);
    EXPECT_EQ(copy->primaryVarIndex(), 0);
    EXPECT_EQ(copy->variable(0)->label(), c->variable(2)->label());
}

TEST(CopyToNewCollection, CancelRemovesTheNewCollection)
{
    QTemporaryDir dir;
    const QString path = opstest::pathOf(dir.path(), 102);
    ASSERT_TRUE(makeShuffled(path, 102, 420, 23));
    RProgress progress([](double, int, int, bool check) { return check; });
    std::unique_ptr<RCollection> c(new RCollection(path, QString(), &progress));
    ASSERT_EQ(c->open(3, QString()), HUX::NoErr);
    const QString copyPath = dir.path() + QStringLiteral("/gone.hux");
    // With 420 stations the copy reports progress, and the callback answers true as soon as its
    // last argument is true, which has to end the copy with UserAbort.
    EXPECT_EQ(c->copyToNewCollection(copyPath, c->metaVariables(), c->variables(), -1, nullptr, 0,
                                     true, false, false, QString(), false),
              HUX::UserAbort);
    EXPECT_FALSE(QFileInfo::exists(copyPath));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/gone.Data")));
    EXPECT_EQ(c->stationCount(), 420);
}

} // namespace

// The duplicate search over position and time tolerances, its list file
// read back by Python's csv module, and the processing of the list: merges
// onto the target's own samples, keeping one station, and the prompt's
// modes.

#include "dupfixture.h"

#include "pcollection.h"
#include "rprogress.h"
#include "textfiles.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace duptest;

namespace {

const int Formats[] = {100, 101, 102};

// Group id and station id of every line that Python's csv module reads from
// the list file, as "group:station" texts; the header's first field first.
QStringList csvGroups(const QString &listPath)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv,sys\n"
                                 "rows=list(csv.reader(open(sys.argv[1],newline=''),delimiter='\\t'))\n"
                                 "print(rows[0][0]+' '+str(len(rows[0])))\n"
                                 "for r in rows[1:]: print(r[0]+':'+r[1]+' '+str(len(r)))\n"),
                  listPath});
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return {QStringLiteral("python failed: ") + QString::fromLocal8Bit(python.readAllStandardError())};
    return QString::fromLocal8Bit(python.readAllStandardOutput()).split(QLatin1Char('\n'),
                                                                        Qt::SkipEmptyParts);
}

StationSpec at(double lon, double lat, int hour, int minute = 0, int day = 15)
{
    static int next = 0;
    return StationSpec{QStringLiteral("CR1"), QStringLiteral("S%1").arg(next++), lon, lat, day,
                       hour, minute, {10.0, 20.0}, {}};
}

struct ToleranceCase
{
    const char *name;
    double lonTol, latTol, timeTolHours;
    QVector<StationSpec> stations;
    QStringList groups;    // "group:station" (1-based station ids) of the list
    QList<int> testMeta;   // meta ids that must agree
};

class FindDuplicates : public ::testing::TestWithParam<ToleranceCase>
{
};

TEST_P(FindDuplicates, WritesTheGroupsWithinTolerance)
{
    const ToleranceCase p = GetParam();
    for (int format : Formats) {
        SCOPED_TRACE(format);
        QTemporaryDir dir;
        const QString path = opstest::pathOf(dir.path(), format);
        ASSERT_TRUE(makeStations(path, format, p.stations));
        auto c = openWithInventory(path);
        ASSERT_TRUE(c && c->inventory());
        const QString list = dir.filePath(QStringLiteral("duplicates.txt"));
        int duplicates = -7, groups = -7;
        const AllStations all(c->stationCount());
        ASSERT_EQ(c->findDuplicateStations(p.testMeta, {1}, p.timeTolHours, p.lonTol, p.latTol,
                                           &all, list, &duplicates, &groups),
                  HUX::NoErr);
        if (p.groups.isEmpty()) {
            EXPECT_FALSE(QFile::exists(list));
            EXPECT_EQ(duplicates, -7);
            EXPECT_EQ(groups, -7);
            continue;
        }
        const int fields = 12 + 1;   // the fixed columns and one output meta variable
        QStringList expected = {QStringLiteral("Group ID:METAVAR:INTEGER %1").arg(fields)};
        QSet<QString> groupIds;
        for (const QString &g : p.groups) {
            expected << g + QStringLiteral(" %1").arg(fields);
            groupIds << g.section(QLatin1Char(':'), 0, 0);
        }
        EXPECT_EQ(csvGroups(list), expected);
        EXPECT_EQ(groups, groupIds.size());
        EXPECT_EQ(duplicates, p.groups.size() - groupIds.size());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tolerances, FindDuplicates,
    ::testing::Values(
        // Tolerances 0.25 and 0.125 degrees, 6 hours: values exact in binary.
        ToleranceCase{"HalfAUnitApart", 0.25, 0.125, 6.0,
                      {at(10.5, -20.25, 12), at(10.625, -20.1875, 15)}, {"1:1", "1:2"}, {}},
        ToleranceCase{"OneUnitInLongitude", 0.25, 0.125, 6.0,
                      {at(10.5, -20.25, 12), at(10.75, -20.25, 12)}, {}, {}},
        ToleranceCase{"OneUnitInLatitude", 0.25, 0.125, 6.0,
                      {at(10.5, -20.25, 12), at(10.5, -20.125, 12)}, {}, {}},
        ToleranceCase{"OneUnitInTime", 0.25, 0.125, 6.0,
                      {at(10.5, -20.25, 12), at(10.5, -20.25, 18)}, {}, {}},
        // Zero tolerances: below 0.00007 days (one inventory time step of 6
        // seconds passes, a minute does not) and identical positions.
        ToleranceCase{"ZeroTolerancesSameInstant", 0.0, 0.0, 0.0,
                      {at(10.5, -20.25, 12, 30), at(10.5, -20.25, 12, 30)}, {"1:1", "1:2"}, {}},
        ToleranceCase{"ZeroTimeToleranceAMinute", 0.0, 0.0, 0.0,
                      {at(10.5, -20.25, 12, 30), at(10.5, -20.25, 12, 31)}, {}, {}},
        ToleranceCase{"ZeroPositionTolerance", 0.0, 0.0, 1.0,
                      {at(10.5, -20.25, 12), at(10.625, -20.25, 12)}, {}, {}},
        // A station without date pairs only with another one without date.
        ToleranceCase{"BothTimesMissing", 0.25, 0.125, 6.0,
                      {at(10.5, -20.25, -1, 0, 0), at(10.5, -20.25, -1, 0, 0)}, {"1:1", "1:2"}, {}},
        ToleranceCase{"OneTimeMissing", 0.25, 0.125, 6.0,
                      {at(10.5, -20.25, 12), at(10.5, -20.25, -1, 0, 0)}, {}, {}},
        // Longitudes compare on the circle.
        ToleranceCase{"AcrossTheSeam", 0.05, 0.125, 6.0,
                      {at(359.99, 5.0, 12), at(-0.01, 5.0, 12), at(0.01, 5.0, 12)},
                      {"1:1", "1:2", "1:3"}, {}},
        ToleranceCase{"WideToleranceAcrossTheSeam", 200.0, 0.125, 6.0,
                      {at(10.0, 5.0, 12), at(200.0, 5.0, 12), at(340.0, 5.0, 12)},
                      {"1:1", "1:2", "1:3"}, {}},
        // B and C lie within tolerance of A but not of each other; D near C
        // but not A starts no group of its own, C being taken.
        ToleranceCase{"ThreeNearTheFirst", 0.25, 0.125, 6.0,
                      {at(10.5, -20.25, 12), at(10.3, -20.25, 12), at(10.7, -20.25, 12),
                       at(10.9, -20.25, 12), at(50.0, 0.0, 12), at(50.0, 0.0, 13)},
                      {"1:1", "1:2", "1:3", "2:5", "2:6"}, {}},
        // The station label (meta variable 1) must agree when tested.
        ToleranceCase{"TestedMetaVariableDiffers", 0.25, 0.125, 6.0,
                      {at(10.5, -20.25, 12), at(10.5, -20.25, 12)}, {}, {1}}),
    [](const ::testing::TestParamInfo<ToleranceCase> &info) { return std::string(info.param.name); });

TEST(FindDuplicates, FailsWithoutListFileOrInventoryAndSurvivesAnyListSize)
{
    QTemporaryDir dir;
    const QString path = opstest::pathOf(dir.path(), 102);
    ASSERT_TRUE(makeStations(path, 102, {at(1, 1, 1), at(1, 1, 1)}));
    auto c = openWithInventory(path);
    ASSERT_TRUE(c);
    const AllStations all(2);
    int d = 0, g = 0;
    EXPECT_EQ(c->findDuplicateStations({}, {}, 1, 1, 1, &all, QString(), &d, &g), HUX::FileOpenErr);
    EXPECT_EQ(c->findDuplicateStations({}, {}, 1, 1, 1, &all, dir.filePath("no/such/dir/x.txt"),
                                       &d, &g),
              HUX::FileOpenErr);
    // Lists of 0 and 1 station (the progress step size is 0 there).
    RProgress progress;
    c->setProgress(&progress);
    for (int n : {0, 1}) {
        const AllStations few(n);
        EXPECT_EQ(c->findDuplicateStations({}, {}, 1, 1, 1, &few, dir.filePath("d.txt"), &d, &g),
                  HUX::NoErr);
        EXPECT_FALSE(QFile::exists(dir.filePath("d.txt")));
    }
    c->setProgress(nullptr);
    c->discardInventory();
    if (!c->inventory()) {
        EXPECT_EQ(c->findDuplicateStations({}, {}, 1, 1, 1, &all, dir.filePath("d.txt"), &d, &g),
                  HUX::BadParameter);
    }
}

// --- processing ---------------------------------------------------------------

struct Merged
{
    QVector<double> depths;
    QVector<double> temps;
};

Merged profileOf(RCollection &c, int index)
{
    RStation s(&c, 10000);
    Merged m;
    if (s.readData(index) != HUX::NoErr)
        return m;
    const double *d = s.varValues(c.variable(0), false);
    const double *t = s.varValues(c.variable(1), false);
    for (int k = 0; k < s.sampleCount(); ++k) {
        m.depths << (d ? d[k] : -1.0);
        m.temps << (t ? t[k] : -1.0);
    }
    return m;
}

QString labelOf(RCollection &c, int index)
{
    RStation s(&c, 100);
    return s.readHeader(index) == HUX::NoErr ? s.roleValueText(1) : QString();
}

// Writes the list of the collection's duplicates (tolerances 0.25 degrees
// and 6 hours); the group count.
int listDuplicates(RCollection &c, const QString &list)
{
    const AllStations all(c.stationCount());
    int d = 0, g = 0;
    if (c.findDuplicateStations({}, {}, 6.0, 0.25, 0.25, &all, list, &d, &g) != HUX::NoErr)
        return -1;
    return g;
}

StationSpec profile(const QString &label, double lon, QVector<double> depths,
                    QVector<double> temps)
{
    return StationSpec{QStringLiteral("CR1"), label, lon, 10.0, 15, 12, 0, depths, temps};
}

struct MergeCase
{
    const char *name;
    QVector<double> targetDepths, targetTemps, otherDepths, otherTemps;
    QVector<double> depths, temps;   // of the merged station
};

class MergeDuplicates : public ::testing::TestWithParam<MergeCase>
{
};

TEST_P(MergeDuplicates, MatchesTheTargetsOwnSamples)
{
    const MergeCase p = GetParam();
    for (int format : Formats) {
        SCOPED_TRACE(format);
        QTemporaryDir dir;
        const QString path = opstest::pathOf(dir.path(), format);
        ASSERT_TRUE(makeStations(path, format,
                                 {profile("A", 10.0, p.targetDepths, p.targetTemps),
                                  profile("Z", 100.0, {1, 2}, {1, 2}),
                                  profile("B", 10.0, p.otherDepths, p.otherTemps)}));
        auto c = openWithInventory(path);
        ASSERT_TRUE(c);
        const QString list = dir.filePath(QStringLiteral("duplicates.txt"));
        ASSERT_EQ(listDuplicates(*c, list), 1);
        ASSERT_EQ(c->processDuplicates(list, 1, RCollection::DuplicateActionPrompt()), HUX::NoErr);
        ASSERT_EQ(c->stationCount(), 2);
        EXPECT_EQ(labelOf(*c, 0), QStringLiteral("Z"));
        // The merged station is the last one and keeps the target's header.
        EXPECT_EQ(labelOf(*c, 1), QStringLiteral("A"));
        const Merged m = profileOf(*c, 1);
        EXPECT_EQ(m.depths.size(), p.depths.size());
        for (int k = 0; k < std::min(m.depths.size(), p.depths.size()); ++k) {
            EXPECT_NEAR(m.depths.at(k), p.depths.at(k), 1e-4) << k;
            EXPECT_NEAR(m.temps.at(k), p.temps.at(k), 1e-4) << k;
        }
        // A second object reads the same from the files.
        c.reset();
        auto again = openWithInventory(path);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->stationCount(), 2);
        EXPECT_EQ(profileOf(*again, 1).depths, m.depths);
        const QStringList log = readLinesFromFile(again->backEnd()->logFilePath());
        EXPECT_TRUE(log.filter(QStringLiteral("\tMERGEDUPLICATES\t")).size() >= 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Samples, MergeDuplicates,
    ::testing::Values(
        // 10.05 lies within 0.1005 of 10; 30 finds no partner and is added.
        MergeCase{"MatchedAndAdded", {10, 20}, {1, 2}, {10.05, 30}, {11, 13}, {10, 20, 30},
                  {11, 2, 13}},
        // 5 goes in front of the target's samples, moving them; the values
        // of 20.05 still land at 20, not at the sample that moved there.
        MergeCase{"InsertMovesTheTargetSamples", {10, 20}, {1, 2}, {5, 20.05}, {15, 22},
                  {5, 10, 20}, {15, 1, 22}},
        MergeCase{"AllInFront", {10, 20}, {1, 2}, {1, 2, 3}, {7, 8, 9}, {1, 2, 3, 10, 20},
                  {7, 8, 9, 1, 2}}),
    [](const ::testing::TestParamInfo<MergeCase> &info) { return std::string(info.param.name); });

// Two groups: A1/A2 near 10 degrees and B1/B2/B3 near 50 degrees, with a
// lone station between them.
QVector<StationSpec> twoGroups()
{
    return {profile("A1", 10.0, {10}, {1}), profile("B1", 50.0, {10}, {2}),
            profile("L", 80.0, {10}, {3}), profile("A2", 10.1, {20}, {4}),
            profile("B2", 50.1, {20}, {5}), profile("B3", 50.2, {30}, {6})};
}

QStringList labels(RCollection &c)
{
    QStringList out;
    for (int i = 0; i < c.stationCount(); ++i)
        out << labelOf(c, i);
    return out;
}

struct PromptCase
{
    const char *name;
    // Answers per call: action, mode, keep; returned false when action < 0.
    QVector<QVector<int>> answers;
    int asked;
    QStringList labels;
    HUX::Status status;
    bool progress;
};

class ProcessDuplicates : public ::testing::TestWithParam<PromptCase>
{
};

TEST_P(ProcessDuplicates, FollowsThePrompt)
{
    const PromptCase p = GetParam();
    for (int format : Formats) {
        SCOPED_TRACE(format);
        QTemporaryDir dir;
        const QString path = opstest::pathOf(dir.path(), format);
        ASSERT_TRUE(makeStations(path, format, twoGroups()));
        auto c = openWithInventory(path);
        ASSERT_TRUE(c);
        const QString list = dir.filePath(QStringLiteral("duplicates.txt"));
        ASSERT_EQ(listDuplicates(*c, list), 2);
        RProgress progress;
        if (p.progress)
            c->setProgress(&progress);
        int asked = 0;
        QVector<int> lineCounts;
        const auto prompt = [&](int group, int lines, int *action, int *mode, int *keep) {
            EXPECT_EQ(group, asked + 1);
            lineCounts << lines;
            const QVector<int> a = p.answers.at(std::min(asked, p.answers.size() - 1));
            ++asked;
            if (a.at(0) < 0)
                return false;
            *action = a.at(0);
            *mode = a.at(1);
            *keep = a.at(2);
            return true;
        };
        EXPECT_EQ(c->processDuplicates(list, 2, prompt), p.status);
        c->setProgress(nullptr);
        EXPECT_EQ(asked, p.asked);
        EXPECT_EQ(lineCounts.mid(0, 2), (QVector<int>{2, 3}).mid(0, asked));
        EXPECT_EQ(labels(*c), p.labels);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Prompts, ProcessDuplicates,
    ::testing::Values(
        PromptCase{"KeepSecondThenAll", {{1, 3, 2}}, 1, {"L", "A2", "B2"}, HUX::NoErr, false},
        PromptCase{"MergeBoth", {{2, 2, 1}}, 2, {"L", "A1", "B1"}, HUX::NoErr, false},
        PromptCase{"UnansweredMerges", {{-1, 0, 0}}, 2, {"L", "A1", "B1"}, HUX::NoErr, false},
        PromptCase{"LeaveFirstKeepThird", {{2, 1, 1}, {1, 2, 3}}, 2,
                   {"A1", "L", "A2", "B3"}, HUX::NoErr, false},
        // A keep number beyond the group leaves it as it is.
        PromptCase{"KeepNumberTooLarge", {{1, 2, 4}}, 2, {"A1", "B1", "L", "A2", "B2", "B3"},
                   HUX::NoErr, false},
        PromptCase{"StopWithProgress", {{0, 0, 1}}, 1, {"A1", "B1", "L", "A2", "B2", "B3"},
                   HUX::UserAbort, true},
        PromptCase{"StopWithoutProgressAsksAgain", {{0, 0, 1}, {2, 2, 1}}, 2,
                   {"A1", "L", "A2", "B1"}, HUX::NoErr, false}),
    [](const ::testing::TestParamInfo<PromptCase> &info) { return std::string(info.param.name); });

TEST(ProcessDuplicates, LeavesTheGroupWhenTheMergedStationCannotBeWritten)
{
    QTemporaryDir dir;
    const QString path = opstest::pathOf(dir.path(), 102);
    ASSERT_TRUE(makeStations(path, 102, twoGroups()));
    const QString list = dir.filePath(QStringLiteral("duplicates.txt"));
    {
        auto c = openWithInventory(path);
        ASSERT_EQ(listDuplicates(*c, list), 2);
    }
    auto c = openWithInventory(path, PCollection::ReadOnly);
    ASSERT_TRUE(c);
    const QStringList before = labels(*c);
    EXPECT_EQ(c->processDuplicates(list, 2, RCollection::DuplicateActionPrompt()), HUX::NoErr);
    EXPECT_EQ(labels(*c), before);
    EXPECT_EQ(c->processDuplicates(dir.filePath("missing.txt"), 1, {}), HUX::FileOpenErr);
}

TEST(ProcessDuplicates, ReadsLongLinesInPiecesAndSkipsLinesWithoutGroup)
{
    QTemporaryDir dir;
    const QString path = opstest::pathOf(dir.path(), 101);
    ASSERT_TRUE(makeStations(path, 101, twoGroups()));
    auto c = openWithInventory(path);
    ASSERT_TRUE(c);
    const QString list = dir.filePath(QStringLiteral("duplicates.txt"));
    ASSERT_EQ(listDuplicates(*c, list), 2);
    QStringList lines = readLinesFromFile(list);
    ASSERT_EQ(lines.size(), 6);
    // The second group's first line grows past 1000 characters and a comment
    // line comes between; the rest of the long line starts with no number.
    lines[3] += QLatin1Char('\t') + QString(1500, QLatin1Char('x'));
    lines.insert(3, QStringLiteral("# checked by hand"));
    QFile f(list);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toLocal8Bit());
    f.close();
    EXPECT_EQ(c->processDuplicates(list, 2, {}), HUX::NoErr);
    EXPECT_EQ(labels(*c), (QStringList{"L", "A1", "B1"}));
}

} // namespace

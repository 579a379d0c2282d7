// Walking an outlier list on CF6, CF5 and generic collections: the answers
// of the prompt re-flag or delete the listed values, each station's edits
// are logged in runs of at most 20 entries after the station was written,
// and damaged or edited lists touch nothing they cannot place.

#include "opsfixture.h"

#include "missingvalues.h"
#include "rcollection.h"
#include "rcollectioninventory.h"
#include "rprogress.h"
#include "rstation.h"
#include "textfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>
#include <memory>

using namespace opstest;

namespace {

// Station i holds counts[i] samples: depth 10 k, temperature i + k, all
// flagged "1" (unknown quality in the generic scheme).
bool makeStations(const QString &path, int format, const QVector<int> &counts)
{
    // Generic collections bring their own set of meta variables, while the other formats start
    // from the mandatory ones. The data variables are the same for the three formats, so one set
    // of expected values serves them.
    QList<HUXVariable *> meta = format == 100 ? PGenCollection::newMetaVariables()
                                              : binarytest::mandatoryMeta(format);
    QList<HUXVariable *> data = {
        binarytest::dataVariable(QStringLiteral("Depth"), V::FLOAT, 4, QStringLiteral("m")),
        binarytest::dataVariable(QStringLiteral("Temperature"), V::FLOAT, 4, QStringLiteral("degC"))};
    std::unique_ptr<HUXCollection> c = binarytest::createCollection(path, hintOf(format), meta, data, 0);
    if (!c)
        return false;
    // Value and position give each other away: station 1, sample 2 has depth 20 and temperature 3.
    // The tests compute expected temperatures as i + k from this, so a changed pattern here breaks
    // them and line() too.
    for (int i = 0; i < counts.size(); ++i) {
        HUXStation s(c.get(), 100);
        binarytest::fillProfile(s, *c, QStringLiteral("S%1").arg(i), counts.at(i), i);
        if (s.write(-1, false, true) != HUX::NoErr)
            return false;
    }
    c->backEnd()->writeStationCount(-1);
    return true;
}

std::unique_ptr<RCollection> openCollection(const QString &path, int mode = 3)
{
    std::unique_ptr<RCollection> c(new RCollection(path, QString()));
    // A read-only status still hands out the collection, because
    // AFailedWriteStopsTheRunAndLogsNothing has to work on one it cannot write to. Any other error
    // gives null, which callers catch with ASSERT_TRUE.
    const HUX::Status s = c->open(mode, QString());
    if (s != HUX::NoErr && s != HUX::CollReadOnly)
        return nullptr;
    return c;
}

// Two lines, the scan description and the column titles; list lines start at the third. varID
// counts from 1, so varID=2 is the Temperature that the code reaches as variable(1).
const char *const Header = "Outlier-Scan (scanMode=0):\tvarID=2\tTemperature [degC]\t[0 - 1]"
                           "\tDepth [m]\t[0 - 1000]\n"
                           "statID\tvalID\tsmplID\tDepth [m]\tTemperature [degC]\tQF\t"
                           "Station ID: <Cruise Station (Type)>\n";

// A list line for station i, sample k of the fixture (1-based in the file).
QString line(int i, int k)
{
    // The %1 marker occurs twice and one arg() call fills both, so the station number also stands
    // in the valID column. line(1, 2) gives station 2, valID 2, sample 3, depth 20, temperature 3,
    // flag 1 and label S1, separated by tabs.
    return QStringLiteral("%1\t%1\t%2\t%3\t%4\t1\tS%5\n").arg(i + 1).arg(k + 1).arg(10 * k).arg(i + k).arg(i);
}

// One scripted reply. Action 1 sets a flag and 2 deletes the value; mode 0 cancels the run, 1
// leaves the value alone, 2 applies the action to this value and 3 to this and the following ones.
// The member order matters, since the tests fill it by position: {1, 2, '4'} sets flag 4 on one
// value.
struct Answer
{
    int action;
    int mode;
    char flag;
    // Stands last with a default, so the three-value initialisers of the tests count as answered.
    bool answered = true;
};

// Answers from a script, then "leave"; remembers what it was asked.
struct ScriptedPrompt
{
    std::deque<Answer> answers;
    // Grows by one per question, not per list line. After a mode 3 answer the remaining lines are
    // handled without asking, so its size shows when the questions stopped.
    QVector<RCollection::OutlierRecord> asked;

    RCollection::OutlierActionPrompt prompt()
    {
        // The callback captures this, so the ScriptedPrompt must outlive the processOutlierList
        // call and must not be moved meanwhile. The records then land in the object that the test
        // inspects.
        return [this](const RCollection::OutlierRecord &r, const HUXQualityFlagSet &, int *action,
                      int *mode, char *flag) {
            asked << r;
            // With the script used up, only the mode is set: 1 leaves the value as it is, so the
            // action does not matter.
            if (answers.empty()) {
                *mode = 1;
                return true;
            }
            const Answer a = answers.front();
            answers.pop_front();
            *action = a.action;
            *mode = a.mode;
            // A flag of 0 means none was scripted, and the caller's preset stays in place.
            if (a.flag)
                *flag = a.flag;
            return a.answered;
        };
    }
};

// The station's edit records, "ACTION|details", from its history (CF6) or
// from the collection log lines that carry its label.
QStringList editRecords(RCollection &c, int index)
{
    RStation s(&c, 1000);
    // The text makes a failed read visible: an empty list here would satisfy the checks that
    // expect no edit records.
    if (s.readHeader(index) != HUX::NoErr)
        return {QStringLiteral("station does not read")};
    // A CF6 history belongs to one station already. The log file of the other formats is shared by
    // the stations, so its lines need the label check further down. The header has to be read
    // first, as both the accession number and the label come from it.
    const QStringList lines = c.formatCode() == 102 ? c.stationHistory(s.accessionNumber())
                                                    : readLinesFromFile(c.logFilePath());
    QStringList records;
    for (const QString &l : lines) {
        const QStringList f = l.split(QLatin1Char('\t'));
        for (int a = 0; a < f.size(); ++a) {
            // The comparison covers the whole field, so the blank at the end of "DELETEDATA " is
            // part of the action name and also shows up in the expected records.
            if (f.at(a) != QLatin1String("EDITFLAGS") && f.at(a) != QLatin1String("DELETEDATA "))
                continue;
            // In the log the label is expected in the field right after the action. The size test
            // keeps at(a + 1) in range when the action is the last field of a line.
            if (c.formatCode() != 102 && (a + 1 >= f.size() || f.at(a + 1) != s.label(true, true)))
                break;
            records << f.at(a) + QLatin1Char('|') + f.last();
            break;
        }
    }
    return records;
}

int logLinesWith(RCollection &c, const QString &action)
{
    // The tabs on both sides make the action match as a complete field, so the same word inside a
    // longer text is not counted.
    int n = 0;
    for (const QString &l : readLinesFromFile(c.logFilePath()))
        n += l.contains(QLatin1Char('\t') + action + QLatin1Char('\t')) ? 1 : 0;
    return n;
}

struct Sample
{
    double value;
    // Holds the character code of the quality flag, hence the comparisons with '1' or '4' rather
    // than with numbers.
    int flag;
};

QVector<Sample> temperatures(RCollection &c, int index)
{
    RStation s(&c, 1000);
    // An empty vector stands for a station that does not read. Tests that index into the result
    // check its size first where a short vector would be out of range.
    if (s.readData(index) != HUX::NoErr)
        return {};
    HUXVariable *t = c.variable(1);
    const double *v = s.varValues(t, false);
    const quint8 *f = s.qualityFlags(t);
    QVector<Sample> out;
    for (int k = 0; v && f && k < s.sampleCount(); ++k)
        out.push_back({v[k], f[k]});
    return out;
}

// The parameter is the format code. Each test gets its own temporary directory, so lists, logs and
// station files do not carry over from one test to the next, though they do between the blocks of
// one test.
class OutlierList : public ::testing::TestWithParam<int>
{
protected:
    QString path() const { return pathOf(dir.path(), GetParam()); }
    QString listPath() const { return dir.filePath(QStringLiteral("outliers.lst")); }
    void writeList(const QString &lines, const char *header = Header) const
    {
        // A failing ASSERT in a helper leaves just the helper, not the test that called it.
        // Truncate replaces the previous list, and the file is closed when f goes out of scope, so
        // the list is complete before processOutlierList opens it.
        QFile f(listPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(header);
        f.write(lines.toLatin1());
    }
    // The collection as a second object reads it.
    std::unique_ptr<RCollection> reread() const { return openCollection(path()); }

    // The common start of the details in an edit record. Entries follow as depth:old value for
    // deletions and depth:old flag for flag changes, and a closing brace ends them.
    const QString head = QStringLiteral("Temperature [degC] @ Depth [m] = {");
    QTemporaryDir dir;
};

TEST_P(OutlierList, KeepThenApplyToAllDeletesEveryFollowingValue)
{
    ASSERT_TRUE(makeStations(path(), GetParam(), {4, 6, 5}));
    // The stations come in the order 1, 2, 0 to show that the list need not be sorted by station.
    // The first answer spares sample 1 of station 1; the second deletes sample 2 and then the six
    // values after it unasked.
    writeList(line(1, 1) + line(1, 2) + line(1, 3) + line(1, 4) + line(2, 0) + line(2, 1)
              + line(2, 2) + line(0, 3));
    {
        auto c = openCollection(path());
        ASSERT_TRUE(c);
        ScriptedPrompt p;
        p.answers = {{2, 1, 0}, {2, 3, 0}};
        EXPECT_EQ(c->processOutlierList(listPath(), p.prompt()), HUX::NoErr);
        ASSERT_EQ(p.asked.size(), 2);
        // Records count from 0 while the list counts from 1: the line with station 2 and sample 3
        // arrives as station 1 and sample 2, with value 1 + 2 = 3.
        EXPECT_EQ(p.asked.at(1).station, 1);
        EXPECT_EQ(p.asked.at(1).sample, 2);
        EXPECT_EQ(p.asked.at(1).value, 3.0);
        EXPECT_EQ(p.asked.at(1).flag, '1');
        EXPECT_EQ(p.asked.at(1).label, QStringLiteral("S1"));
    }
    auto c = reread();
    ASSERT_TRUE(c);
    // Sample indices per station. Station 1 keeps sample 1, which was listed but answered with
    // "leave".
    const QVector<QVector<int>> deleted = {{3}, {2, 3, 4}, {0, 1, 2}};
    for (int i = 0; i < 3; ++i) {
        const QVector<Sample> t = temperatures(*c, i);
        ASSERT_EQ(t.size(), QVector<int>({4, 6, 5}).at(i));
        for (int k = 0; k < t.size(); ++k) {
            EXPECT_EQ(t.at(k).value, deleted.at(i).contains(k) ? HUX::MissingValue : i + k)
                << "station " << i << " sample " << k;
            // Deleting a value does not touch its flag, so this holds for the deleted samples as
            // well.
            EXPECT_EQ(t.at(k).flag, '1');
        }
    }
    EXPECT_EQ(editRecords(*c, 1), QStringList{"DELETEDATA |" + head + "20:3 30:4 40:5}"});
    EXPECT_EQ(editRecords(*c, 2), QStringList{"DELETEDATA |" + head + "0:2 10:3 20:4}"});
    EXPECT_EQ(editRecords(*c, 0), QStringList{"DELETEDATA |" + head + "30:3}"});
}

TEST_P(OutlierList, FlagRunsGiveOneRecordPerNewFlag)
{
    ASSERT_TRUE(makeStations(path(), GetParam(), {6, 3}));
    writeList(line(0, 0) + line(0, 1) + line(0, 2) + line(0, 3));
    {
        auto c = openCollection(path());
        ASSERT_TRUE(c);
        ScriptedPrompt p;
        // A change of the new flag ends a run: three values going to 4 share a record and the
        // fourth, going to 8, starts another one.
        p.answers = {{1, 2, '4'}, {1, 2, '4'}, {1, 2, '4'}, {1, 2, '8'}};
        EXPECT_EQ(c->processOutlierList(listPath(), p.prompt()), HUX::NoErr);
        EXPECT_EQ(p.asked.size(), 4);
    }
    {
        auto c = reread();
        ASSERT_TRUE(c);
        EXPECT_EQ(editRecords(*c, 0), QStringList({"EDITFLAGS|" + head + "0:1 10:1 20:1} -> 4",
                                                   "EDITFLAGS|" + head + "30:1} -> 8"}));
        QVector<int> flags;
        for (const Sample &s : temperatures(*c, 0)) {
            flags << s.flag;
            EXPECT_NE(s.value, HUX::MissingValue);
        }
        EXPECT_EQ(flags, QVector<int>({'4', '4', '4', '8', '1', '1'}));
    }

    // A sample that already has the flag stays as it is but takes its
    // place in the record: an extra blank.
    writeList(line(0, 2) + line(0, 4));
    {
        auto c = openCollection(path());
        ASSERT_TRUE(c);
        ScriptedPrompt p;
        // Sample 2 already carries 4 from the first pass, sample 4 still has 1. The first entry is
        // therefore empty and only the separating blank remains before 40:1.
        p.answers = {{1, 3, '4'}};
        EXPECT_EQ(c->processOutlierList(listPath(), p.prompt()), HUX::NoErr);
    }
    auto c = reread();
    ASSERT_TRUE(c);
    const QStringList records = editRecords(*c, 0);
    // Two records from the first pass plus one from this one; the earlier ones stay in the history
    // or log.
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records.last(), "EDITFLAGS|" + head + " 40:1} -> 4");
    EXPECT_EQ(temperatures(*c, 0).at(4).flag, '4');
}

TEST_P(OutlierList, RecordsHoldAtMostTwentyEntries)
{
    ASSERT_TRUE(makeStations(path(), GetParam(), {2, 30}));
    QString lines;
    for (int k = 0; k < 25; ++k)
        lines += line(1, k);
    writeList(lines);
    {
        auto c = openCollection(path());
        ASSERT_TRUE(c);
        ScriptedPrompt p;
        p.answers = {{2, 3, 0}};
        EXPECT_EQ(c->processOutlierList(listPath(), p.prompt()), HUX::NoErr);
        EXPECT_EQ(p.asked.size(), 1);
    }
    auto c = reread();
    ASSERT_TRUE(c);
    const QStringList records = editRecords(*c, 1);
    ASSERT_EQ(records.size(), 2);
    QVector<int> entries;
    for (const QString &r : records) {
        EXPECT_TRUE(r.startsWith(QStringLiteral("DELETEDATA |") + head)) << r.toStdString();
        // Takes the text between the braces and splits it at blanks, so 25 deletions must give 20
        // entries and then 5.
        entries << r.section(QLatin1Char('{'), 1).chopped(1).split(QLatin1Char(' ')).size();
    }
    EXPECT_EQ(entries, QVector<int>({20, 5}));
    // The last listed sample is k = 24, with depth 240 and value 1 + 24 = 25.
    EXPECT_TRUE(records.at(1).endsWith(QStringLiteral("240:25}")));
    const QVector<Sample> t = temperatures(*c, 1);
    for (int k = 0; k < t.size(); ++k)
        EXPECT_EQ(t.at(k).value, k < 25 ? HUX::MissingValue : 1 + k) << k;
}

TEST_P(OutlierList, ProgressStopAndCancel)
{
    ASSERT_TRUE(makeStations(path(), GetParam(), {8, 4}));
    QList<int> tasks;
    int steps = 0;
    int cancelAt = -1;
    // The callback holds references to tasks, steps and cancelAt, which must live as long as
    // progress. Only calls that check for an abort count as steps, and -1 never equals the count,
    // so nothing is cancelled until a test part sets cancelAt.
    RProgress progress([&](double, int task, int, bool checkAbort) {
        if (!tasks.contains(task))
            tasks << task;
        steps += checkAbort ? 1 : 0;
        return checkAbort && steps == cancelAt;
    });

    // Only the two header lines: no progress, nothing changed.
    writeList(QString());
    {
        auto c = openCollection(path());
        ASSERT_TRUE(c);
        c->setProgress(&progress);
        ScriptedPrompt p;
        EXPECT_EQ(c->processOutlierList(listPath(), p.prompt()), HUX::NoErr);
        EXPECT_TRUE(p.asked.isEmpty());
        EXPECT_FALSE(tasks.contains(28));
        c->setProgress(nullptr);
    }

    // Six lines open the task; a cancel at the fourth step keeps the three
    // edits made before it.
    writeList(line(0, 0) + line(0, 1) + line(0, 2) + line(0, 3) + line(0, 4) + line(1, 0));
    cancelAt = 4;
    {
        auto c = openCollection(path());
        ASSERT_TRUE(c);
        // Set after opening, so steps made while opening are not counted. The counter is not reset
        // after the header-only run, so the cancel at 4 relies on that run having made no steps.
        c->setProgress(&progress);
        ScriptedPrompt p;
        p.answers = {{2, 3, 0}};
        EXPECT_EQ(c->processOutlierList(listPath(), p.prompt()), HUX::UserAbort);
        EXPECT_TRUE(tasks.contains(28));
        c->setProgress(nullptr);
    }
    {
        auto c = reread();
        ASSERT_TRUE(c);
        const QVector<Sample> t = temperatures(*c, 0);
        ASSERT_EQ(t.size(), 8);
        // Steps 1 to 3 delete samples 0 to 2; the fourth cancels before sample 3 is changed. The
        // abort still writes and logs what was done.
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(t.at(k).value, k < 3 ? HUX::MissingValue : k) << k;
        EXPECT_EQ(editRecords(*c, 0), QStringList{"DELETEDATA |" + head + "0:0 10:1 20:2}"});
    }

    // "Cancel" in the dialog (mode 0) ends the run at once, without a
    // progress tracker too; the station's edits so far are written.
    writeList(line(0, 5) + line(0, 6) + line(1, 0) + line(1, 1));
    {
        auto c = openCollection(path());
        ASSERT_TRUE(c);
        ScriptedPrompt p;
        // The third answer must stay unused: two questions in total show that the cancel ended the
        // run before station 1 was reached.
        p.answers = {{2, 2, 0}, {2, 0, 0}, {2, 2, 0}};
        EXPECT_EQ(c->processOutlierList(listPath(), p.prompt()), HUX::UserAbort);
        EXPECT_EQ(p.asked.size(), 2);
    }
    auto c = reread();
    ASSERT_TRUE(c);
    EXPECT_EQ(temperatures(*c, 0).at(5).value, HUX::MissingValue);
    EXPECT_EQ(temperatures(*c, 0).at(6).value, 6.0);
    EXPECT_EQ(temperatures(*c, 1).at(0).value, 1.0);
}

TEST_P(OutlierList, InventoryFollowsAnEarlierStationsEdits)
{
    ASSERT_TRUE(makeStations(path(), GetParam(), {4, 4}));
    writeList(line(0, 1) + line(1, 1));
    auto c = openCollection(path());
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->inventory());
    // Taken from the same object that runs the list, since the point is the inventory in memory
    // and not one built by a fresh open.
    const int before = c->inventory()->varSampleCount(1);
    ScriptedPrompt p;
    // The last station is left as it was.
    p.answers = {{2, 2, 0}, {2, 1, 0}};
    // The second line belongs to another station, which is when station 0 is written and the
    // inventory takes over its one deleted value.
    EXPECT_EQ(c->processOutlierList(listPath(), p.prompt()), HUX::NoErr);
    EXPECT_EQ(c->inventory()->varSampleCount(1), before - 1);
}

TEST_P(OutlierList, AFailedWriteStopsTheRunAndLogsNothing)
{
    ASSERT_TRUE(makeStations(path(), GetParam(), {4, 4}));
    writeList(line(0, 1) + line(0, 2) + line(1, 1));
    {
        auto c = openCollection(path(), 1);
        ASSERT_TRUE(c);
        ScriptedPrompt p;
        // Both lines of station 0 are answered before the move to station 1 triggers the write.
        // That write fails, so the third answer is not used.
        p.answers = {{2, 2, 0}, {2, 2, 0}, {2, 2, 0}};
        const HUX::Status s = c->processOutlierList(listPath(), p.prompt());
        EXPECT_NE(s, HUX::NoErr);
        EXPECT_NE(s, HUX::UserAbort);
        EXPECT_FALSE(HUX::lastErrorText().isEmpty());
        // The run ended when the first station could not be written.
        EXPECT_EQ(p.asked.size(), 2);
    }
    auto c = reread();
    ASSERT_TRUE(c);
    for (int i = 0; i < 2; ++i) {
        // Records are logged after a successful write, so a failed one must leave no trace in the
        // history or log.
        EXPECT_TRUE(editRecords(*c, i).isEmpty());
        for (const Sample &s : temperatures(*c, i))
            EXPECT_NE(s.value, HUX::MissingValue);
    }
}

TEST_P(OutlierList, DamagedListsTouchNothingTheyCannotPlace)
{
    ASSERT_TRUE(makeStations(path(), GetParam(), {4, 4, 4}));
    // A good line put after each damaged one. Its deletion in station 2 shows that the run skips
    // the bad line and carries on instead of stopping.
    const QString valid = line(2, 0);
    // A label long enough that the list is read in pieces; the piece after
    // the cut would parse as a line for station 1.
    const QString longLine = QStringLiteral("zz\t") + QString(251, QLatin1Char('x'))
                             + QStringLiteral("1\t1\t2\t10\t1\t1\tS0\n");
    // The skipped member is the number of OUTLIERLIST log lines the case must add, which is not
    // the number of list lines when a line is read in pieces.
    struct Case
    {
        const char *name;
        QString lines;
        int skipped;
    };
    // The limits follow from three stations with four samples: station 4 and sample 5 are the
    // first ones beyond the end. The huge sample does not fit a 32-bit integer, "2x" must not pass
    // as 2, and the flag case has an empty flag and one of two characters.
    const Case cases[] = {
        {"station 0", QStringLiteral("0\t1\t1\t0\t0\t1\tS\n"), 1},
        {"station beyond", QStringLiteral("4\t1\t1\t0\t0\t1\tS\n"), 1},
        {"negative station", QStringLiteral("-3\t1\t1\t0\t0\t1\tS\n"), 1},
        {"sample 0", QStringLiteral("1\t1\t0\t0\t0\t1\tS0\n"), 1},
        {"sample beyond", QStringLiteral("1\t1\t5\t0\t0\t1\tS0\n"), 1},
        {"huge sample", QStringLiteral("1\t1\t99999999999\t0\t0\t1\tS0\n"), 1},
        {"text station", QStringLiteral("one\t1\t1\t0\t0\t1\tS0\n"), 1},
        {"trailing text", QStringLiteral("1\t1\t2x\t0\t0\t1\tS0\n"), 1},
        {"few fields", QStringLiteral("1\t1\t2\n"), 1},
        {"bad value", QStringLiteral("1\t1\t2\t10\tabc\t1\tS0\n"), 1},
        {"bad flag", QStringLiteral("1\t1\t2\t10\t1\t\tS0\n1\t1\t2\t10\t1\t12\tS0\n"), 2},
        {"long line", longLine, 2},
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(t.name);
        writeList(t.lines + valid);
        auto c = openCollection(path());
        ASSERT_TRUE(c);
        // The log grows over the cases, as the stations are made once before the loop, so the
        // difference is compared. For the same reason the good line's value is already missing
        // from the second case on, yet its question is still expected.
        const int logged = logLinesWith(*c, QStringLiteral("OUTLIERLIST"));
        ScriptedPrompt p;
        p.answers = {{2, 3, 0}};
        EXPECT_EQ(c->processOutlierList(listPath(), p.prompt()), HUX::NoErr);
        ASSERT_EQ(p.asked.size(), 1);
        EXPECT_EQ(p.asked.at(0).station, 2);
        EXPECT_EQ(logLinesWith(*c, QStringLiteral("OUTLIERLIST")) - logged, t.skipped);
        for (int i = 0; i < 2; ++i) {
            const QVector<Sample> s = temperatures(*c, i);
            ASSERT_EQ(s.size(), 4);
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(s.at(k).value, i + k) << "station " << i << " sample " << k;
            EXPECT_TRUE(editRecords(*c, i).isEmpty());
        }
        EXPECT_EQ(temperatures(*c, 2).at(0).value, HUX::MissingValue);
    }

    // A header that names no data variable: nothing is asked or changed.
    const QStringList headers = {
        QStringLiteral("Outlier-Scan (scanMode=0):\tvarID=99\tX\t[0 - 1]\tDepth [m]\t[0 - 1]\nh\n"),
        QStringLiteral("Outlier-Scan (scanMode=0):\tvarID=0\tX\t[0 - 1]\tDepth [m]\t[0 - 1]\nh\n"),
        QStringLiteral("Outlier-Scan (scanMode=0):\tID=2\tX\t[0 - 1]\tDepth [m]\t[0 - 1]\nh\n"),
        QString()};
    for (const QString &header : headers) {
        SCOPED_TRACE(header.toStdString());
        // The temporary byte array lives until the end of this full expression, so the pointer is
        // valid throughout the call.
        writeList(line(1, 0), header.toLatin1().constData());
        auto c = openCollection(path());
        ASSERT_TRUE(c);
        const int logged = logLinesWith(*c, QStringLiteral("OUTLIERLIST"));
        ScriptedPrompt p;
        p.answers = {{2, 3, 0}};
        EXPECT_EQ(c->processOutlierList(listPath(), p.prompt()), HUX::VarNotFound);
        EXPECT_TRUE(p.asked.isEmpty());
        EXPECT_EQ(logLinesWith(*c, QStringLiteral("OUTLIERLIST")) - logged, 1);
        EXPECT_EQ(temperatures(*c, 1).at(0).value, 1.0);
    }

    auto c = openCollection(path());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->processOutlierList(dir.filePath(QStringLiteral("none.lst")),
                                    RCollection::OutlierActionPrompt()),
              HUX::FileOpenErr);
    // Without a prompt nothing is asked and nothing changes.
    writeList(line(1, 0));
    EXPECT_EQ(c->processOutlierList(listPath(), RCollection::OutlierActionPrompt()), HUX::NoErr);
    EXPECT_EQ(temperatures(*c, 1).at(0).value, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Formats, OutlierList, ::testing::Values(100, 101, 102),
                         [](const ::testing::TestParamInfo<int> &info) {
                             // Test names must be unique within the suite. A further format needs
                             // its own branch here, as any other code would also come out as CF6.
                             return info.param == 100   ? std::string("Generic")
                                    : info.param == 101 ? std::string("CF5")
                                                        : std::string("CF6");
                         });

} // namespace

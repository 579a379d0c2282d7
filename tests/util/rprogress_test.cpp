/*
 * Checks RProgress, which turns nested levels of steps into one percentage and reports it through
 * a callback. begin opens a level inside the current step of the level above, step advances the
 * innermost one, and end closes a level and completes the parent's step. The fixture records the
 * callback's arguments, and tests clear that record where they look at the reports of one call.
 */
#include "rprogress.h"

#include <gtest/gtest.h>

#include <QVector>

namespace rprogress_test {

namespace {

// The arguments of one callback call, in call order.
struct Report
{
    double percent;
    int task;
    int depth;
    bool check;
};

class RProgressTest : public ::testing::Test
{
protected:
    // The callback hands back answer, which a test sets to see what step() returns.
    RProgressTest()
        : progress([this](double p, int t, int d, bool c) {
              reports.append({p, t, d, c});
              return answer;
          })
    {
    }

    QVector<Report> reports;
    bool answer = false;
    // Declared last, so the two members the callback uses are built before it and destroyed after
    // it.
    RProgress progress;
};

TEST_F(RProgressTest, NestedLevelsDivideTheParentStep)
{
    // begin returns the new depth, which is also the number end() takes.
    EXPECT_EQ(progress.begin(12, 4), 1);
    EXPECT_EQ(progress.begin(23, 5), 2);
    progress.step();
    progress.step();
    // An outer step is 100 / 4 = 25 %, an inner one 25 / 5 = 5 %, so two inner steps give 10 %.
    EXPECT_DOUBLE_EQ(progress.percent(), 10.0);
    EXPECT_DOUBLE_EQ(reports.last().percent, 10.0);
    EXPECT_EQ(reports.last().task, 23);
    EXPECT_EQ(reports.last().depth, 2);

    progress.end(2);
    // Closing the inner level counts as one full outer step, though just 2 of its 5 steps were
    // made.
    EXPECT_DOUBLE_EQ(reports.last().percent, 25.0);

    reports.clear();
    progress.end(1);
    ASSERT_EQ(reports.size(), 2);
    EXPECT_DOUBLE_EQ(reports[0].percent, 100.0);
    EXPECT_EQ(reports[0].task, 12);
    // Closing the outermost level reports twice: 100 for its own task, then 101 with task 0 and
    // depth 0 as the sign of completion.
    EXPECT_DOUBLE_EQ(reports[1].percent, 101.0);
    EXPECT_EQ(reports[1].task, 0);
    EXPECT_EQ(reports[1].depth, 0);
    EXPECT_EQ(progress.depth(), 0);
    EXPECT_DOUBLE_EQ(progress.percent(), 0.0);
}

TEST_F(RProgressTest, BeginDoesNotMoveThePercentAndZeroStepsCountAsOne)
{
    progress.begin(9, 0);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_DOUBLE_EQ(reports[0].percent, 0.0);
    EXPECT_EQ(reports[0].depth, 1);
    EXPECT_FALSE(reports[0].check);
    progress.step();
    // One step of the outermost level is its whole width, capped below 100.
    EXPECT_DOUBLE_EQ(progress.percent(), 99.0);
}

TEST_F(RProgressTest, ShareScalesTheLevel)
{
    progress.begin(9, 2);
    progress.begin(9, 4, 0.5); // half of a 50 % step: 6.25 per step
    progress.step();
    EXPECT_DOUBLE_EQ(progress.percent(), 6.25);
}

TEST_F(RProgressTest, StepOnAFinishedFrameMakesNoCallback)
{
    EXPECT_FALSE(progress.step()); // no level open
    progress.begin(9, 1);
    answer = true;
    EXPECT_TRUE(progress.step(true));
    EXPECT_TRUE(reports.last().check);
    const int count = reports.size();
    // The level's single step is used up, so the callback is not asked and its true answer cannot
    // come back.
    EXPECT_FALSE(progress.step(true));
    EXPECT_EQ(reports.size(), count);
}

TEST_F(RProgressTest, StepByMayPassTheStepCount)
{
    progress.begin(9, 10);
    progress.begin(9, 4);
    progress.stepBy(3);
    progress.stepBy(3); // done was below the count before the addition
    // Six steps of 10 / 4 = 2.5 % make 15 %, beyond the 10 % the parent step is wide.
    EXPECT_DOUBLE_EQ(progress.percent(), 15.0);
}

TEST_F(RProgressTest, EndOutOfRangeChangesNoFrame)
{
    progress.begin(9, 3);
    reports.clear();
    progress.end(0);
    progress.end(2);
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(progress.depth(), 1);

    progress.end(1);
    reports.clear();
    progress.end(1); // nothing open: only the completion report
    ASSERT_EQ(reports.size(), 1);
    EXPECT_DOUBLE_EQ(reports[0].percent, 101.0);
}

TEST_F(RProgressTest, EndingAnOuterLevelDropsTheInnerOnes)
{
    progress.begin(1, 2);
    progress.begin(22, 2);
    progress.begin(23, 2);
    progress.end(2);
    EXPECT_EQ(progress.depth(), 1);
    // Level 3 vanishes without a step of its own; closing level 2 completes one of the two outer
    // steps.
    EXPECT_DOUBLE_EQ(progress.percent(), 50.0);
}

TEST_F(RProgressTest, AbortedFlagIsClearedByBeginAndReturnedByEnd)
{
    progress.begin(9, 2);
    progress.setAborted(true);
    EXPECT_TRUE(progress.end(1));
    progress.setAborted(true);
    progress.begin(9, 2);
    EXPECT_FALSE(progress.isAborted());
    EXPECT_FALSE(progress.endCurrent());
}

TEST_F(RProgressTest, BeginForItemsGivesTheStride)
{
    int stride = 0;
    progress.beginForItems(24, 100, 5000, &stride);
    // 5000 items in at most 100 steps means one step per 50 items. With 7 items the stride is held
    // at 1 and the level has 7 steps.
    EXPECT_EQ(stride, 50);
    progress.endCurrent();
    progress.beginForItems(24, 100, 7, &stride);
    EXPECT_EQ(stride, 1);
    progress.step();
    EXPECT_NEAR(progress.percent(), 100.0 / 7, 1e-12);
}

TEST(RProgressText, NamesAndEndMarks)
{
    const QString ellipsis(QChar(0x2026));
    // Works without a callback, as only the texts matter here.
    RProgress p;
    EXPECT_EQ(p.statusText(), QString());
    p.begin(12, 2);
    p.begin(12, 2);
    // The same task on two nested levels is named once. The abort hint and the file name follow
    // after tabs, and the task decides whether the hint and the ellipsis appear.
    EXPECT_EQ(p.statusText(), QStringLiteral("Drawing data") + ellipsis + QStringLiteral("\tESC aborts"));
    p.end(1);

    p.begin(1, 2);
    p.begin(22, 2);
    EXPECT_EQ(p.statusText(QStringLiteral("file.txt")),
              QStringLiteral("Analyzing import file(s) > Importing file(s)") + ellipsis
                  + QStringLiteral("\tESC aborts\tfile.txt"));
    p.end(1);

    p.begin(9, 1);
    EXPECT_EQ(p.statusText(), QStringLiteral("Copying collection") + ellipsis);
    p.end(1);
    p.begin(7, 1);
    EXPECT_EQ(p.statusText(), QStringLiteral("Categorizing import file(s)"));
    p.end(1);

    EXPECT_EQ(RProgress::taskName(0), QStringLiteral("Done."));
    EXPECT_EQ(RProgress::taskName(34), QStringLiteral("Writing image file"));
    // Numbers past the last name, 34, and negative ones give an empty text instead of reading
    // outside the table.
    EXPECT_EQ(RProgress::taskName(35), QString());
    EXPECT_EQ(RProgress::taskName(-1), QString());
}

} // namespace

} // namespace rprogress_test

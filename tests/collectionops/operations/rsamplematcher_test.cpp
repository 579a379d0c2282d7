// The sample matcher's tolerance rule, first-match search and settings group.

#include "rsamplematcher.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void writeFile(const QString &path, const char *text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text));
    f.write(text);
}

TEST(RSampleMatcher, DefaultToleranceIsTwoOrOnePercent)
{
    const RSampleMatcher m;
    const struct
    {
        double value;
        double tolerance;
    } cases[] = {{0, 2}, {150, 2}, {200, 2}, {1000, 10}, {-1000, 10}, {-50, 2}, {5000, 50}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(m.tolerance(c.value), c.tolerance) << c.value;

    const double near150[] = {151.9};
    const double far150[] = {152.0};
    EXPECT_EQ(m.findMatch(150, near150, 1), 0);
    EXPECT_EQ(m.findMatch(150, far150, 1), -1);
    const double near1000[] = {1009.9};
    const double far1000[] = {1010.0};
    EXPECT_EQ(m.findMatch(1000, near1000, 1), 0);
    EXPECT_EQ(m.findMatch(1000, far1000, 1), -1);
    EXPECT_TRUE(m.addNonMatchingSamples());
}

TEST(RSampleMatcher, FirstCandidateWithinToleranceWinsNotTheClosest)
{
    const RSampleMatcher m;
    const double candidates[] = {80, 101.5, 100.2, 100.0};
    EXPECT_EQ(m.findMatch(100, candidates, 4), 1);
    EXPECT_EQ(m.findMatch(100, candidates, 1), -1);
    EXPECT_EQ(m.findMatch(100, candidates, 0), -1);
    EXPECT_EQ(m.findMatch(100, nullptr, 4), -1);
    // The tolerance is that of the value matched, not of the candidate:
    // 400 has 4, so 396.5 is near; from 196.5 the tolerance is 2 only.
    const double c400[] = {396.5};
    const double c200[] = {200.0};
    EXPECT_EQ(m.findMatch(400, c400, 1), 0);
    EXPECT_EQ(m.findMatch(196.5, c200, 1), -1);
}

TEST(RSampleMatcher, OffsetFactorAndPercent)
{
    RSampleMatcher m;
    m.set(false, 2, -5, 0.01);
    EXPECT_DOUBLE_EQ(m.tolerance(500), 2.0);
    EXPECT_DOUBLE_EQ(m.tolerance(-500), 10.0); // |-5 - 5|
    EXPECT_DOUBLE_EQ(m.tolerance(1500), 10.0);
    bool add = true;
    double lower = 0, offset = 0, factor = 0;
    m.settings(&add, &lower, &offset, &factor);
    EXPECT_FALSE(add);
    EXPECT_EQ(lower, 2);
    EXPECT_EQ(offset, -5);
    EXPECT_EQ(factor, 0.01);

    m.setFromPercent(4000, 1, true);
    m.settings(&add, &lower, &offset, &factor);
    EXPECT_TRUE(add);
    EXPECT_DOUBLE_EQ(factor, 0.01);
    EXPECT_DOUBLE_EQ(lower, 2.0);
    EXPECT_EQ(offset, 0.0);
    m.setFromPercent(-300, 5, false);
    m.settings(&add, &lower, &offset, &factor);
    EXPECT_DOUBLE_EQ(factor, 0.05);
    EXPECT_DOUBLE_EQ(lower, 0.75);
}

TEST(RSampleMatcher, ReadsOnlyItsOwnGroup)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/c.settings");
    writeFile(path, "[Other]\nAddNonMatchingSamples = 0\nToleranceFactor = 0.5\n");
    RSampleMatcher fromOther(path);
    EXPECT_TRUE(fromOther.addNonMatchingSamples());
    EXPECT_DOUBLE_EQ(fromOther.tolerance(1000), 10.0);

    writeFile(path, "[Other]\nToleranceFactor = 0.5\n[Sample Matcher]\nAddNonMatchingSamples = 0\n"
                    "ToleranceLowerBound = 0.5\nToleranceOffset = 1\n");
    RSampleMatcher partial(path);
    bool add = true;
    double lower = 0, offset = 0, factor = 0;
    partial.settings(&add, &lower, &offset, &factor);
    EXPECT_FALSE(add);
    EXPECT_EQ(lower, 0.5);
    EXPECT_EQ(offset, 1.0);
    EXPECT_EQ(factor, 0.01); // absent: the default

    // Loading again starts from the defaults.
    writeFile(path, "[Sample Matcher]\nToleranceFactor = 0.02\n");
    partial.load(path);
    partial.settings(&add, &lower, &offset, &factor);
    EXPECT_TRUE(add);
    EXPECT_EQ(lower, 2.0);
    EXPECT_EQ(offset, 0.0);
    EXPECT_EQ(factor, 0.02);
    partial.load(dir.path() + QStringLiteral("/missing.settings"));
    partial.settings(&add, &lower, &offset, &factor);
    EXPECT_EQ(factor, 0.01);
}

} // namespace

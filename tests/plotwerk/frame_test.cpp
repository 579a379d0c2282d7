/*
 * Checks the event queue, repeated set-up and release, the error log, the status line and the text
 * and number tables through the library's globals. That state outlives a single test, so the queue
 * tests start with KBInitialize. The tests that log point szErrorLogFile into a temporary
 * directory and empty it again before they end, so later tests don't write to a deleted folder.
 */
#include "pwtesthost.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

namespace frame_test {

namespace {

struct Event
{
    int type, one, two;
};

Event take()
{
    Event e{};
    KBGetKey(&e.type, &e.one, &e.two);
    return e;
}

} // namespace

TEST(PlotwerkEvents, TenFitTheEleventhIsDroppedAndTheRestComeBackInOrder)
{
    KBInitialize();
    // Event i carries i and 100 + i, so the one dropped must be 10 with 110; overwriting the
    // oldest would make the first read return 1.
    for (int i = 0; i < 11; ++i)
        KBAddKey(1, i, 100 + i);
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(KBEmpty, 0);
        const Event e = take();
        EXPECT_EQ(e.one, i);
        EXPECT_EQ(e.two, 100 + i);
    }
    EXPECT_EQ(KBEmpty, 1);
    EXPECT_EQ(KBfirst, 0);
    EXPECT_EQ(KBlast, -1);
}

TEST(PlotwerkEvents, AlternatingAddsAndReadsWrapAroundInOrder)
{
    KBInitialize();
    // This extra event keeps the queue from running empty inside the loop, so each read returns
    // the event added one round earlier and the positions must wrap.
    KBAddKey(-2, 0, 0);
    for (int i = 1; i <= 25; ++i) {
        KBAddKey(0, i, 0);
        EXPECT_EQ(take().one, i - 1);
    }
    EXPECT_EQ(take().one, 25);
    EXPECT_EQ(KBEmpty, 1);
}

TEST(PlotwerkFrame, SecondSetUpReplacesTheBuffersKeepsFontAndLogsIt)
{
    QTemporaryDir dir;
    // The log is named only after this call, so the warning found below must come from the second
    // one.
    initPlotwerk(nullptr);
    const QByteArray log = QFile::encodeName(dir.filePath("errors.log"));
    std::snprintf(szErrorLogFile, sizeof szErrorLogFile, "%s", log.constData());
    mFS.sizeFactor = 2.5f;
    initPlotwerk(nullptr);
    EXPECT_NE(UTwrk, nullptr);
    EXPECT_NE(Vfp, nullptr);
    EXPECT_FLOAT_EQ(mFS.sizeFactor, 2.5f);
    EXPECT_STREQ(szErrorLogFile, log.constData());
    const QByteArray text = fileBytes(dir.filePath("errors.log"));
    EXPECT_TRUE(text.contains("> WARNING: initPlotwerk called again")) << text.constData();
    mFS.sizeFactor = 1.0f;
    szErrorLogFile[0] = 0;
    freePlotwerk();
    EXPECT_EQ(UTwrk, nullptr);
    freePlotwerk(); // nothing left to free
    EXPECT_EQ(Vip, nullptr);
}

TEST(PlotwerkFrame, LogLastErrorWritesOnlyWithALogFileInTheDocumentedForm)
{
    QTemporaryDir dir;
    szErrorLogFile[0] = 0;
    EXPECT_EQ(LogLastError("ERROR: nothing", 0), 0);
    const QByteArray log = QFile::encodeName(dir.filePath("e.log"));
    std::snprintf(szErrorLogFile, sizeof szErrorLogFile, "%s", log.constData());
    // The logged error text comes from errno, so it is set right before the call, where no other
    // library call can change it.
    errno = ENOENT;
    LogLastError("ERROR: CreatePen in <SelectMyPen> failed!", 0);
    szErrorLogFile[0] = 0;
    const QByteArray line = fileBytes(dir.filePath("e.log"));
    // "Mon/dd/yyyy hh:mm:ss> message: error text"
    const QRegularExpression form(
        QStringLiteral("^[A-Z][a-z][a-z]/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d> ERROR: CreatePen in <SelectMyPen> "
                       "failed!: No such file or directory\\n$"));
    EXPECT_TRUE(form.match(QString::fromLatin1(line)).hasMatch()) << line.constData();
}

TEST(PlotwerkFrame, StatusTextIsKeptAndCutAt399BytesWithALogLine)
{
    QTemporaryDir dir;
    const QByteArray log = QFile::encodeName(dir.filePath("s.log"));
    std::snprintf(szErrorLogFile, sizeof szErrorLogFile, "%s", log.constData());
    UpdateStatusBar("Ready");
    EXPECT_STREQ(VStatusLine, "Ready");
    const std::string longText(500, 'x');
    UpdateStatusBar(longText.c_str());
    szErrorLogFile[0] = 0;
    EXPECT_EQ(std::strlen(VStatusLine), 399u);
    EXPECT_TRUE(fileBytes(dir.filePath("s.log")).contains("status text of 500 bytes cut to 399 bytes"));
}

TEST(PlotwerkFrame, NameTablesHoldTheirTexts)
{
    EXPECT_STREQ(szsymbName[7], "Crosses");
    EXPECT_STREQ(szPSsymbName[6], "xr");
    EXPECT_STREQ(szlStyle[4], "DashDotDot");
    EXPECT_STREQ(szPSlWidth[5], "extra_thick_line");
    EXPECT_STREQ(szProjLabel[6], "Oblique Mollweide");
    EXPECT_STREQ(szMonth[12], "inv");
    // Entry k holds exp(-k / 10) rounded to five decimals: entry 100 is 0.0000454, stored as
    // 0.00005, which stays within the tolerance of half a last digit.
    EXPECT_FLOAT_EQ(ExpValue[10], 0.36788f);
    EXPECT_FLOAT_EQ(ExpValue[100], 0.00005f);
    for (int k = 0; k <= 100; ++k)
        EXPECT_NEAR(ExpValue[k], std::exp(-k / 10.0), 0.000005) << k;
}

} // namespace frame_test

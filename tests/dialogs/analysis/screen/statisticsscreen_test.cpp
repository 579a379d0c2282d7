// The window statistics dialog on a real screen, with a moving average
// constructed, photographed whole by ImageMagick's import as a user would
// take a screenshot. The picture is kept as statistics_screenshot.png in
// the folder the test runs from.

#include "dlgstatistics.h"
#include "screenshots.h"
#include "statisticsfixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace statisticsscreen_test {

namespace {

using namespace screenshots;

class StatisticsScreen : public statstest::DlgStatisticsTest
{
};

TEST_F(StatisticsScreen, SummaryAndAMovingAverage)
{
    if (!canTakeScreenshots())
        GTEST_SKIP() << "needs an X server (xvfb-run) and ImageMagick's import";
    auto w = window(true);
    DlgStatistics d(nullptr, collection.get(), w.get(), 2);
    d.curveTypeBox()->setCurrentIndex(2);
    d.constructFit();
    d.move(20, 20);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QTest::qWait(300);
    const QImage screen = takeScreenshot(QStringLiteral("statistics_screenshot.png"));
    ASSERT_FALSE(screen.isNull());
    EXPECT_FALSE(d.field(QStringLiteral("ZMean"))->text().isEmpty());
    EXPECT_TRUE(d.button(QStringLiteral("pbShowFit"))->isEnabled());
    EXPECT_TRUE(d.curveOutput()->toPlainText().startsWith(QStringLiteral("Moving average")));
}

} // namespace

} // namespace statisticsscreen_test

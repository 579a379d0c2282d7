// The station filter on a real screen, photographed whole by ImageMagick's
// import as a user would take a screenshot: the Name / Range page with two
// cruises, the Domain page with the compass rose between its four edits,
// and the Availability page with a required variable. The pictures are
// kept as stationfilter_page<N>.png in the folder the test runs from.

#include "filterfixture.h"
#include "screenshots.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>

namespace stationfilterscreen_test {

namespace {

using namespace filtertest;
using namespace screenshots;

class StationFilterScreen : public FilterFixture
{
};

TEST_P(StationFilterScreen, PagesZeroTwoAndFour)
{
    if (!canTakeScreenshots())
        GTEST_SKIP() << "needs an X server (xvfb-run) and ImageMagick's import";
    criteria()->setNames({QStringLiteral("A"), QStringLiteral("B")}, QStringLiteral("*"),
                         QStringLiteral("0"), QStringLiteral("99999999"), 0,
                         RStationFilter::DefaultLastIndex);
    criteria()->setDomain(-40, 30, -30, 40);
    criteria()->setRequiredVars({SalinityId}, false);
    criteria()->updateActivityFlags();
    DlgStationFilter *d = open();
    ASSERT_NE(d, nullptr);
    d->move(20, 20);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
    const Ui::DlgStationFilter &form = d->form();

    form.tabWidget->setCurrentIndex(0);
    QTest::qWait(300);
    QImage screen = takeScreenshot(QStringLiteral("stationfilter_page0.png"));
    ASSERT_FALSE(screen.isNull());
    EXPECT_EQ(form.cruiseLabel->currentText(), QStringLiteral("A || B"));
    EXPECT_TRUE(form.tabWidget->tabText(0).endsWith(QLatin1String(" *")));

    form.tabWidget->setCurrentIndex(2);
    QTest::qWait(300);
    screen = takeScreenshot(QStringLiteral("stationfilter_page2.png"));
    ASSERT_FALSE(screen.isNull());
    // The blue compass rose of the program folder fills its frame.
    EXPECT_GT(saturatedPixels(screen, form.frWindRose, 60), 1500) << "the compass rose";
    EXPECT_EQ(form.westLongitude->text(), QStringLiteral("-40"));

    form.tabWidget->setCurrentIndex(4);
    QTest::qWait(300);
    screen = takeScreenshot(QStringLiteral("stationfilter_page4.png"));
    ASSERT_FALSE(screen.isNull());
    EXPECT_GT(saturatedPixels(screen, form.requiredVarList->viewport(), 60), 200)
        << "the selected row";
    EXPECT_EQ(close(false), 40);
}

INSTANTIATE_TEST_SUITE_P(Formats, StationFilterScreen, testing::Values(102),
                         [](const testing::TestParamInfo<int> &info) {
                             return std::string(formatName(info.param));
                         });

} // namespace

} // namespace stationfilterscreen_test

// The station data editor on a real screen, photographed whole by
// ImageMagick's import as a user would take a screenshot. The picture is
// kept as dataeditor_screenshot.png in the folder the test runs from.

#include "dataeditfixture.h"

#include "dlgeditdata.h"
#include "screenshots.h"

#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace dataeditscreen_test {

using namespace dataedittest;

namespace {

TEST(DataEditScreen, DataEditorShowsTheSamplesWithThreeSelected)
{
    if (!screenshots::canTakeScreenshots())
        GTEST_SKIP() << "needs an X server (xvfb-run) and ImageMagick's import";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Screen.hux"));
    ASSERT_TRUE(makeCollection(path, 102));
    RCollection c(path, QString());
    ASSERT_EQ(c.open(3, QString()), HUX::NoErr);
    StandInHost host;
    RView view(&host, &c);
    view.setCurrentSelection(0, 4, true);
    RStation station(&c, RCollection::WorkingStationCapacity);
    ASSERT_EQ(station.readData(0), HUX::NoErr);
    DlgEditData d(nullptr, &station, &c, &view);
    d.move(20, 20);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QItemSelectionModel *s = d.table()->selectionModel();
    for (int r : {5, 6})
        s->select(d.table()->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::qWait(300);
    const QImage screen = screenshots::takeScreenshot(QStringLiteral("dataeditor_screenshot.png"));
    ASSERT_FALSE(screen.isNull());
    EXPECT_EQ(d.countLabel()->text(), QStringLiteral("3 of 45 samples selected"));
    EXPECT_TRUE(d.button("cerrButton")->isVisible());
    // The selected rows are highlighted: saturated pixels in the table.
    EXPECT_GT(screenshots::saturatedPixels(screen, d.table()->viewport()), 300);
    d.reject();
}

} // namespace

} // namespace dataeditscreen_test

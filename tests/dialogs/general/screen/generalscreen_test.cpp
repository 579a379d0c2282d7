// The graphics-object manager and the symbol-set selection on a real
// screen, each shown over the fixture view and photographed whole by
// ImageMagick's import, as a user would take a screenshot. The pictures
// are kept as gobmanager_screenshot.png and symbolset_screenshot.png in
// the folder the test runs from.

#include "dlggobjectmanager.h"
#include "dlgsymbolsetselect.h"
#include "managerfixture.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QProcess>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>

namespace {

using namespace managertest;

class GeneralScreen : public ManagerFixture
{
protected:
    // The whole screen, taken by import; null when that failed.
    QImage screenshot(const QString &name)
    {
        const QString shot = QDir::current().filePath(name);
        QFile::remove(shot);
        QProcess grab;
        grab.start(QStandardPaths::findExecutable(QStringLiteral("import")),
                   {QStringLiteral("-window"), QStringLiteral("root"), shot});
        EXPECT_TRUE(grab.waitForFinished(30000));
        EXPECT_EQ(grab.exitCode(), 0) << grab.readAllStandardError().toStdString();
        return QImage(shot);
    }
    // Pixels of the widget's area on the screen that are neither white nor
    // grey: the highlighted selection.
    static int colouredPixels(const QImage &screen, const QWidget *w)
    {
        const QRect area(w->mapToGlobal(QPoint(0, 0)), w->size());
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (screen.pixelColor(x, y).saturation() > 80)
                    ++n;
        return n;
    }
    bool skipWithoutScreen()
    {
        return QGuiApplication::platformName() != QLatin1String("xcb") ||
               QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty();
    }
};

TEST_F(GeneralScreen, ManagerListsTheMapObjects)
{
    if (skipWithoutScreen())
        GTEST_SKIP() << "needs an X server (xvfb-run) and ImageMagick's import";
    DlgGObjectManager d(nullptr, view.get(), 0);
    d.selectRow(3);
    d.move(20, 20);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QTest::qWait(300);
    const QImage screen = screenshot(QStringLiteral("gobmanager_screenshot.png"));
    ASSERT_FALSE(screen.isNull());
    EXPECT_GT(colouredPixels(screen, d.table()->viewport()), 200) << "the selected row";
    EXPECT_EQ(d.model()->data(d.model()->index(3, 0)).toString(), QStringLiteral("Polyline"));
}

TEST_F(GeneralScreen, SymbolSetSelectionShowsAStationAndItsSet)
{
    if (skipWithoutScreen())
        GTEST_SKIP() << "needs an X server (xvfb-run) and ImageMagick's import";
    DlgSymbolSetSelect d(nullptr, view.get(), 2);
    d.cruiseList()->item(1)->setSelected(true);
    d.processAdd();
    d.stationList()->clearSelection();
    d.stationList()->item(1)->setSelected(true);
    d.processAdd();
    ASSERT_EQ(d.sets().size(), 2);
    d.move(20, 20);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QTest::qWait(300);
    const QImage screen = screenshot(QStringLiteral("symbolset_screenshot.png"));
    ASSERT_FALSE(screen.isNull());
    EXPECT_GT(colouredPixels(screen, d.sampleList()->viewport()), 200) << "the selected samples";
}

} // namespace

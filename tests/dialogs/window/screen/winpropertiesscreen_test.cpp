// The six pages of the data window properties dialog on a real X screen:
// one screenshot per page taken by ImageMagick's import (kept as
// winproperties_page<n>.png in the folder the test runs from). Window 2
// of the section fixture grids by DIVA with a few contour levels, so that
// every page is enabled.

#include "../windowfixture.h"

#include "screenshots.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>

using namespace screenshots;

namespace windowtest {

TEST_F(WindowFixture, WindowPagesScreen)
{
    if (!canTakeScreenshots())
        GTEST_SKIP() << "needs an X server (xvfb-run) and ImageMagick's import";
    const QString palettes = host.setup.userFolder + QStringLiteral("palettes/");
    QDir().mkpath(palettes);
    for (const char *name : {"hux.pal", "rainbow.pal"}) {
        QFile f(palettes + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 256; ++i)
            f.write(QByteArray::number(i) + ' ' + QByteArray::number(i / 255.0) + " 0.2 0.6\n");
    }
    host.setup.paletteFolder = palettes;
    host.setup.paletteFiles = QStringList{QStringLiteral("hux.pal"), QStringLiteral("rainbow.pal")};
    host.setup.hasDiva = true;
    host.setup.bathymetryGrids = QStringList{QStringLiteral("GEBCO_2014_6x6min_Global")};
    window(2)->setPlotMode(RDataWindow::DivaGridding);
    int page = 0;
    DlgWinProperties dialog(nullptr, view.get(), 1, &page, host.setup);
    dialog.leCLStart->setText(QStringLiteral("0"));
    dialog.leCLInc->setText(QStringLiteral("5"));
    dialog.leCLEnd->setText(QStringLiteral("20"));
    dialog.processAdd();
    ASSERT_EQ(dialog.lbCLAlready->count(), 5);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    for (int i = 0; i < dialog.tabWidget->count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(dialog.tabWidget->isTabEnabled(i));
        dialog.tabWidget->setCurrentIndex(i);
        QTest::qWait(300);
        const QImage screen = takeScreenshot(QStringLiteral("winproperties_page%1.png").arg(i));
        ASSERT_FALSE(screen.isNull());
        if (i == 4) {
            EXPECT_GT(saturatedPixels(screen, dialog.frColMap), 500) << "the colour scale";
        }
    }
    dialog.reject();
}

} // namespace windowtest

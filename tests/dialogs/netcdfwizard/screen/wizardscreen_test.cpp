// The subset page of the netCDF set-up wizard on a real screen: the real
// float trajectory's positions on the page's map, and a screenshot of the
// whole screen taken by ImageMagick's import, as a user would take one. The
// picture is kept as ncwizard_page4_screenshot.png in the folder the test
// runs from.

#include "dlgncemulation.h"
#include "dlgncepage4.h"
#include "rdialog.h"
#include "rgeographicmap.h"
#include "rmappackageset.h"
#include "rviewhost.h"
#include "wizardroad.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

namespace wizardscreen_test {

namespace {

class ScreenHost : public RViewHost
{
public:
    RMapPackageSet *mapPackageSet() const override { return packages; }
    RMapPackageSet *packages = nullptr;
};

class WizardScreen : public wizardroad::WizardRoad
{
};

} // namespace

TEST_F(WizardScreen, SubsetPageShowsTheFloatTrack)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
    if (import.isEmpty())
        GTEST_SKIP() << "ImageMagick's import is not installed";
    const QString coast = QDir(qEnvironmentVariable("TIDESCOPE_COAST_DIR")).absolutePath() + '/';
    std::unique_ptr<RMapPackageSet> packages;
    ScreenHost host;
    if (QFileInfo(coast + QStringLiteral("Terrafine/Terrafine.settings")).isFile()) {
        packages = std::make_unique<RMapPackageSet>(coast, QString());
        host.packages = packages.get();
    }
    RDialog::setMainWindow(&host);

    const QString file = copyFormatFile("argo/2900313_Rtraj.nc");
    const QString shot = QDir::current().filePath(QStringLiteral("ncwizard_page4_screenshot.png"));
    QFile::remove(shot);
    bool shown = false;
    open(file, [&](DlgNcEmulation &w) {
        for (int i = 0; i < 3; ++i)
            w.nextButton()->click();
        DlgNcePage4 *p = w.page4();
        EXPECT_NE(p, nullptr);
        if (!p)
            return false;
        EXPECT_TRUE(p->canDrawMap());
        EXPECT_GT(p->drawnPositions(), 40);
        w.move(20, 20);
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
        QTest::qWait(300);
        QProcess grab;
        grab.start(import, {QStringLiteral("-window"), QStringLiteral("root"), shot});
        EXPECT_TRUE(grab.waitForFinished(30000));
        EXPECT_EQ(grab.exitCode(), 0) << grab.readAllStandardError().toStdString();
        const QImage screen(shot);
        EXPECT_FALSE(screen.isNull());
        if (screen.isNull())
            return false;
        // The map frame on the screen holds coloured dots, not only white
        // and the grey of coastlines.
        const QWidget *frame = p->findChild<QFrame *>(QStringLiteral("frMap"));
        EXPECT_NE(frame, nullptr);
        const QRect area(frame->mapToGlobal(QPoint(0, 0)), frame->size());
        int coloured = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = screen.pixelColor(x, y);
                if (c.saturation() > 80)
                    ++coloured;
            }
        EXPECT_GT(coloured, 20) << "station dots on the map";
        shown = true;
        return false;
    });
    RDialog::setMainWindow(nullptr);
    EXPECT_TRUE(shown);
}

} // namespace wizardscreen_test

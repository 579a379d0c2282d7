// The image export through the resolution dialog: the size ImageMagick's
// identify reads from the written file follows the chosen resolution, the
// formats without transparency come out opaque, and Cancel writes nothing.

#include "dlgresolution.h"

#include "viewfixture.h"

#include <QCheckBox>
#include <QFile>
#include <QProcess>
#include <QSpinBox>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace imageexport_test {

namespace {

// The main window's opener without exec(): the dialog as the user leaves it.
class ResolutionHost : public viewstest::RecordingHost
{
public:
    int chosen = 150;
    bool ok = true;
    bool offeredTransparency = false;
    bool editImageResolution(int screenDpi, int *dpi, bool *transparent) override
    {
        offeredTransparency = transparent != nullptr;
        DlgResolution d(nullptr, screenDpi, dpi, transparent);
        d.spinBox()->setValue(chosen);
        if (ok)
            d.accept();
        else
            d.reject();
        return d.result() == QDialog::Accepted;
    }
};

// identify's "%w %h %A" of the file: width, height and whether it has an
// alpha channel.
QStringList identify(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%w %h %A"), path});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromLatin1(p.readAllStandardOutput()).split(QLatin1Char(' '));
}

class ImageExportTest : public viewstest::ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        view = std::make_unique<RView>(&res, collection.get());
        view->onCanvasSizeChanged(SurfaceWidth, SurfaceHeight);
        view->createMapWindow(new RGeographicMap(-180, 180, -90, 90), 14.0, 0.5, 9.0, 12.0);
        view->addDataWindow(nullptr, RDataWindow::SCATTER, 9.0, 1.0, 9.0, 1.5,
                            viewstest::TemperatureId, false, viewstest::DepthId, false,
                            viewstest::SalinityId, false);
        view->updateView(-1, true);
    }
    ResolutionHost res;
};

TEST_F(ImageExportTest, TheFileHasTheCropAtTheChosenResolution)
{
    if (QStandardPaths::findExecutable(QStringLiteral("identify")).isEmpty())
        GTEST_SKIP() << "ImageMagick is not installed";
    const double screenDpi = int(view->canvasWindow()->xPixelsPerCm * 2.54);
    struct Case
    {
        const char *suffix;
        bool transparent;
        bool alpha;
    };
    const Case cases[] = {{"png", true, true}, {"png", false, false}, {"jpg", true, false},
                          {"gif", true, false}};
    for (int window : {-1, 0}) {
        const QRect crop = view->drawnWindowsArea(window);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.suffix) + (c.transparent ? " transparent" : "") + " window "
                         + std::to_string(window));
            const QString path = dir.filePath(QStringLiteral("image.") + QLatin1String(c.suffix));
            QFile::remove(path);
            int dpi = 300;
            ASSERT_EQ(view->exportImage(window, path, &dpi, true, c.transparent), 0);
            EXPECT_EQ(dpi, 150);
            EXPECT_EQ(res.offeredTransparency, QLatin1String(c.suffix) == QLatin1String("png"));
            const QStringList info = identify(path);
            ASSERT_EQ(info.size(), 3) << info.join(' ').toStdString();
            // Labels and symbols do not scale exactly with the resolution,
            // so the drawn area found around them comes out a few per cent
            // off the screen's crop scaled; twice the resolution doubles it.
            EXPECT_NEAR(info[0].toInt(), crop.width() * 150.0 / screenDpi,
                        0.05 * crop.width() * 150.0 / screenDpi);
            EXPECT_NEAR(info[1].toInt(), crop.height() * 150.0 / screenDpi,
                        0.05 * crop.height() * 150.0 / screenDpi);
            if (QLatin1String(c.suffix) == QLatin1String("png") && !c.transparent) {
                res.chosen = 300;
                ASSERT_EQ(view->exportImage(window, path, &dpi, true, false), 0);
                const QStringList fine = identify(path);
                ASSERT_EQ(fine.size(), 3);
                EXPECT_NEAR(fine[0].toDouble() / info[0].toDouble(), 2.0, 0.02);
                EXPECT_NEAR(fine[1].toDouble() / info[1].toDouble(), 2.0, 0.02);
                res.chosen = 150;
                ASSERT_EQ(view->exportImage(window, path, &dpi, true, false), 0);
            }
            EXPECT_EQ(info[2].startsWith(QLatin1String("True")) || info[2].startsWith(QLatin1String("Blend")),
                      c.alpha)
                << info[2].toStdString();
        }
    }
}

TEST_F(ImageExportTest, CancelWritesNoFile)
{
    res.ok = false;
    const QString path = dir.filePath(QStringLiteral("none.png"));
    int dpi = 300;
    EXPECT_EQ(view->exportImage(-1, path, &dpi, true, false), -1);
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(dpi, 300);
}

} // namespace

} // namespace imageexport_test

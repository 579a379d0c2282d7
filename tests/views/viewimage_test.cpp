// A view or one window of it exported as a picture file: the size follows
// the resolution, one window is cropped to its own area, JPEG is opaque,
// GIF comes from our own writer, a cancelled resolution writes nothing,
// EPS goes to the PostScript output, and an unwritable target is a failure. The files are read back by
// ImageMagick's identify where it is installed.

#include "viewfixture.h"

#include "../drawing/postscriptcheck.h"

#include "appstatus.h"
#include "huxerror.h"
#include "rpostscriptwriter.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>

namespace {

using viewstest::ViewFixture;

struct ResolutionHost : viewstest::RecordingHost
{
    bool acceptResolution = true;
    int offeredScreenDpi = 0;
    int chosenDpi = 0;
    bool transparencyOffered = false;
    bool editImageResolution(int screenDpi, int *dpi, bool *transparent) override
    {
        offeredScreenDpi = screenDpi;
        transparencyOffered = transparent != nullptr;
        if (chosenDpi > 0)
            *dpi = chosenDpi;
        return acceptResolution;
    }
};

class ViewImageTest : public ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        RPostScriptWriter::setPrologPath(pscheck::sourceProlog());
        screenDpi = int(view->canvasWindow()->xPixelsPerCm * 2.54);
    }

    // What identify says of a file ("PNG 1200x900"); empty without it.
    static QString identify(const QString &path)
    {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("identify"));
        if (tool.isEmpty())
            return QString();
        QProcess p;
        p.start(tool, {QStringLiteral("-format"), QStringLiteral("%m %wx%h"), path});
        p.waitForFinished(30000);
        return p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()).trimmed()
                                 : QStringLiteral("failed");
    }

    int screenDpi = 0;
};

TEST_F(ViewImageTest, TheCanvasAtTwiceTheScreenResolution)
{
    const QString path = dir.filePath(QStringLiteral("view.png"));
    int dpi = 2 * screenDpi;
    ASSERT_EQ(view->exportImage(-1, path, &dpi, false, false), 0);
    QImage image(path);
    ASSERT_FALSE(image.isNull());
    if (qEnvironmentVariableIsSet("TIDESCOPE_KEEP_PICTURES"))
        image.save(QStringLiteral("view_export.png"));
    // The windows cover most of the page; the picture is at twice the size.
    EXPECT_GT(image.width(), SurfaceWidth);
    EXPECT_LE(image.width(), 2 * SurfaceWidth);
    EXPECT_TRUE(image.text(QStringLiteral("Description")).startsWith(QLatin1String("Created by ")))
        << image.text(QStringLiteral("Description")).toStdString();
    const QString seen = identify(path);
    if (!seen.isEmpty()) {
        EXPECT_EQ(seen, QStringLiteral("PNG %1x%2").arg(image.width()).arg(image.height()));
    }
    EXPECT_EQ(AppStatus::instance().status(), 2) << "the status comes back";
    EXPECT_TRUE(view->isWindowReady(0)) << "the canvas is composed again";
}

TEST_F(ViewImageTest, OneWindowIsCroppedToItsArea)
{
    const QString path = dir.filePath(QStringLiteral("window.png"));
    int dpi = screenDpi;
    ASSERT_EQ(view->exportImage(1, path, &dpi, false, false), 0);
    QImage image(path);
    ASSERT_FALSE(image.isNull());
    const QRect own = view->dataWindow(1)->outerRect();
    // The window with its labels and colour bar, not the canvas.
    const QSize inside = own.intersected(QRect(0, 0, SurfaceWidth, SurfaceHeight)).size();
    EXPECT_GE(image.width(), inside.width());
    EXPECT_GE(image.height(), inside.height());
    EXPECT_LT(image.width(), SurfaceWidth * 6 / 10);
    EXPECT_LT(image.height(), SurfaceHeight * 6 / 10);
}

TEST_F(ViewImageTest, JpegIsOpaqueAndTransparentPngIsNot)
{
    int dpi = screenDpi;
    const QString jpg = dir.filePath(QStringLiteral("map.jpg"));
    ASSERT_EQ(view->exportImage(0, jpg, &dpi, false, true), 0);
    EXPECT_FALSE(QImage(jpg).hasAlphaChannel());
    EXPECT_EQ(QImage(jpg).pixelColor(0, 0).alpha(), 255);

    const QString png = dir.filePath(QStringLiteral("map.png"));
    ASSERT_EQ(view->exportImage(0, png, &dpi, false, true), 0);
    const QImage image(png);
    ASSERT_TRUE(image.hasAlphaChannel());
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "the page around the map is transparent";
}

TEST_F(ViewImageTest, GifIsWrittenByOurOwnWriter)
{
    // Qt has no GIF writer; a 0 from the export means a readable file.
    int dpi = screenDpi;
    const QString path = dir.filePath(QStringLiteral("view.gif"));
    ASSERT_EQ(view->exportImage(-1, path, &dpi, false, true), 0);
    const QImage image(path, "gif");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white)) << "GIF is written opaque";
    const QString seen = identify(path);
    if (!seen.isEmpty()) {
        EXPECT_EQ(seen, QStringLiteral("GIF %1x%2").arg(image.width()).arg(image.height()));
    }

    // An unwritable target is a failure and leaves nothing behind.
    const QString missing = dir.filePath(QStringLiteral("none/view.gif"));
    EXPECT_NE(view->exportImage(-1, missing, &dpi, false, false), 0);
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_FALSE(HUX::lastErrorText().isEmpty());
}

TEST_F(ViewImageTest, TheResolutionIsAskedAndACancelWritesNothing)
{
    ResolutionHost asking;
    RView tracked(&asking, collection.get());
    tracked.onCanvasSizeChanged(SurfaceWidth, SurfaceHeight);
    tracked.createMapWindow(new RGeographicMap(-180, 180, -90, 90), 14.0, 0.5, 9.0, 12.0);
    tracked.updateView(-1, true);

    const QString path = dir.filePath(QStringLiteral("asked.png"));
    int dpi = 0;
    asking.acceptResolution = false;
    EXPECT_EQ(tracked.exportImage(0, path, &dpi, false, false), -1);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(asking.offeredScreenDpi, screenDpi);
    EXPECT_TRUE(asking.transparencyOffered);

    // Accepted without a resolution: still nothing.
    asking.acceptResolution = true;
    EXPECT_EQ(tracked.exportImage(0, path, &dpi, false, false), -1);
    EXPECT_FALSE(QFileInfo::exists(path));

    asking.chosenDpi = 300;
    EXPECT_EQ(tracked.exportImage(0, dir.filePath(QStringLiteral("asked.jpg")), &dpi, true,
                                  true),
              0);
    EXPECT_EQ(dpi, 300);
    EXPECT_FALSE(asking.transparencyOffered) << "GIF and JPEG offer no transparency";
}

TEST_F(ViewImageTest, EpsGoesToThePostScriptOutputAndFailuresReachTheCaller)
{
    int dpi = screenDpi;
    const QString eps = dir.filePath(QStringLiteral("view.EPS"));
    ASSERT_EQ(view->exportImage(-1, eps, &dpi, false, false), 0);
    QFile f(eps);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("%!PS-Adobe"));

    EXPECT_NE(view->exportImage(-1, dir.filePath(QStringLiteral("none/view.png")), &dpi, false,
                                false),
              0);
    EXPECT_NE(view->exportImage(-1, dir.filePath(QStringLiteral("none/view.eps")), &dpi, false,
                                false),
              0);
    EXPECT_NE(view->exportImage(-1, dir.filePath(QStringLiteral("view.nosuchformat")), &dpi,
                                false, false),
              0);
}

} // namespace

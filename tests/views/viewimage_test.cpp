// A view or one window of it exported as a picture file: the size follows
// the resolution, one window is cropped to its own area, the graphics
// objects of every window reach the picture, JPEG is opaque, GIF comes from
// our own writer, a cancelled resolution writes nothing, EPS goes to the
// PostScript output, and an unwritable target is a failure. The files are
// read back by ImageMagick's identify where it is installed.

#include "viewfixture.h"

#include "../drawing/postscriptcheck.h"

#include "appstatus.h"
#include "huxerror.h"
#include "rannotationex.h"
#include "rpath.h"
#include "rpostscriptwriter.h"
#include "rsymbol.h"
#include "rsymbolset.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>

#include <algorithm>
#include <cstdlib>

namespace viewimage_test {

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

// One object of each kind in the window, apart from each other and inside
// its axis rectangle, so that they change neither the crop nor each other.
// Canvas objects go over the area of another window (inside), given in the
// canvas's coordinates.
QList<RGObject *> addOneOfEachKind(RWindow *w, RWindow *inside = nullptr)
{
    double x0, x1, y0, y1;
    if (inside) {
        inside->getAxisRange(&x0, &x1, &y0, &y1);
        w->transformPointsFrom(inside, &x0, &y0, 1, false);
        w->transformPointsFrom(inside, &x1, &y1, 1, false);
    } else {
        w->getAxisRange(&x0, &x1, &y0, &y1);
    }
    const auto x = [&](double f) { return x0 + f * (x1 - x0); };
    const auto y = [&](double f) { return y0 + f * (y1 - y0); };
    QList<RGObject *> added;
    added << new RAnnotationEx(w, QStringLiteral("MARK"), x(0.25), y(0.8), nullptr, 14.0, 0.0,
                               RTextAlignment(0), 2, -1, -1, -1, 0, -1, true, false, true);
    added << new RSymbol(w, x(0.75), y(0.8), 1, 4.0, 0, 0, 0, 0, true, true, true);
    const double lx[] = {x(0.1), x(0.2), x(0.3), x(0.4)};
    const double ly[] = {y(0.45), y(0.55), y(0.45), y(0.55)};
    added << new RPath(w, RGObject::Polyline, lx, ly, 4, -1, -1.0, 12.0, 3, 0, false, -1, 3.0,
                       -1, 3.0, true, true, true);
    const double gx[] = {x(0.6), x(0.9), x(0.75), x(0.6)};
    const double gy[] = {y(0.4), y(0.4), y(0.6), y(0.4)};
    added << new RPath(w, RGObject::Polygon, gx, gy, 4, -1, 4.0, 0.0, 1, 0, false, -1, 3.0, -1,
                       3.0, true, true, true);
    const double sx[] = {x(0.35), x(0.5), x(0.65)};
    const double sy[] = {y(0.15), y(0.15), y(0.15)};
    added << new RSymbolSet(w, sx, sy, 3, 2, 3.0, 3, 0, 1, 0, 0, -1, 0, false, QString(), true,
                            true, true);
    for (RGObject *o : added)
        w->gobjects.prepend(o);
    return added;
}

// Pixels that differ between two pictures of one size by more than the
// threshold in any channel.
QVector<QPoint> changedPixels(const QImage &a, const QImage &b, int threshold)
{
    QVector<QPoint> out;
    const QImage p = a.convertToFormat(QImage::Format_RGB32);
    const QImage q = b.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            const QRgb u = p.pixel(x, y), v = q.pixel(x, y);
            if (std::abs(qRed(u) - qRed(v)) > threshold
                || std::abs(qGreen(u) - qGreen(v)) > threshold
                || std::abs(qBlue(u) - qBlue(v)) > threshold)
                out << QPoint(x, y);
        }
    return out;
}

QRect scaled(const QRect &r, double k)
{
    return QRect(QPoint(int(std::floor(r.left() * k)), int(std::floor(r.top() * k))),
                 QPoint(int(std::ceil(r.right() * k)), int(std::ceil(r.bottom() * k))));
}

TEST_F(ViewImageTest, TheObjectsOfEveryWindowReachTheExportedPicture)
{
    struct Case
    {
        int windowId;
        const char *file;
        int dpi;
        // JPEG blurs the edges of what it compresses; GIF's colour table
        // takes in the objects' colours, which moves the grey steps of the
        // labels' smoothed edges.
        int threshold;
    };
    const Case cases[] = {
        {-1, "canvas.png", 150, 24}, {0, "map.png", 150, 24},   {1, "window.png", 150, 24},
        {-1, "canvas.jpg", 72, 60},  {0, "map.jpg", 100, 60},   {1, "window.jpg", 100, 60},
        {-1, "canvas.gif", 100, 100}, {0, "map.gif", 72, 100}, {1, "window.gif", 120, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QImage screenBefore = view->backBuffer()->toImage();
        const QString suffix = QFileInfo(QString::fromLatin1(c.file)).suffix();
        int dpi = c.dpi;
        const QString plainPath = dir.filePath(QStringLiteral("plain.") + suffix);
        ASSERT_EQ(view->exportImage(c.windowId, plainPath, &dpi, false, false), 0);
        const QImage plain(plainPath, suffix.toLatin1());

        RWindow *w = view->window(c.windowId);
        const QList<RGObject *> objects =
            addOneOfEachKind(w, c.windowId == -1 ? view->window(0) : nullptr);
        const auto removeObjects = qScopeGuard([&]() {
            for (RGObject *o : objects) {
                w->gobjects.removeOne(o);
                delete o;
            }
            view->updateView(-1, true);
        });
        view->updateView(-1, true);
        ASSERT_NE(view->backBuffer()->toImage(), screenBefore) << "the objects show on the screen";
        // The export ends by composing the canvas from the windows' saved
        // pieces, as any recomposition does.
        view->composeCanvas(-1);
        const QImage screen = view->backBuffer()->toImage();
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        ASSERT_EQ(view->exportImage(c.windowId, path, &dpi, false, false), 0);
        EXPECT_EQ(view->backBuffer()->toImage(), screen) << "the screen keeps its picture";
        const QImage image(path, suffix.toLatin1());
        ASSERT_EQ(image.size(), plain.size()) << "objects inside the window keep the crop";

        // The export draws at k times the screen's pixels; the crop moves
        // every object by one offset, which the changes as a whole give.
        const double k = double(int(SurfaceWidth * double(dpi) / screenDpi)) / SurfaceWidth;
        QList<QRect> expected;
        QRect all;
        for (RGObject *o : objects) {
            ASSERT_FALSE(o->boundingRect.isEmpty());
            expected << scaled(o->boundingRect, k);
            all = all.united(expected.last());
        }
        const QVector<QPoint> changed = changedPixels(plain, image, c.threshold);
        ASSERT_FALSE(changed.isEmpty()) << "the objects are in the picture";
        QRect seen;
        for (const QPoint &p : changed)
            seen = seen.united(QRect(p, QSize(1, 1)));
        const QPoint offset = seen.center() - all.center();
        const int tolerance = 3 + int(3 * k) + (suffix == QLatin1String("jpg") ? 8 : 0);
        int outside = 0;
        QVector<int> inside(expected.size(), 0);
        for (const QPoint &p : changed) {
            bool found = false;
            for (int i = 0; i < expected.size(); ++i)
                if (expected[i]
                        .translated(offset)
                        .adjusted(-tolerance, -tolerance, tolerance, tolerance)
                        .contains(p)) {
                    ++inside[i];
                    found = true;
                }
            outside += found ? 0 : 1;
        }
        EXPECT_EQ(outside, 0) << "nothing changes away from the objects";
        for (int i = 0; i < expected.size(); ++i)
            EXPECT_GE(inside[i], 8) << "object " << i << " (type " << objects[i]->type
                                    << ") is drawn in its rectangle";
    }
}

// What identify -verbose prints of a file; empty without ImageMagick.
QString identifyVerbose(const QString &path)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("identify"));
    if (tool.isEmpty())
        return QString();
    QProcess p;
    p.start(tool, {QStringLiteral("-verbose"), path});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(ViewImageTest, SizesFollowTheResolutionForEachFormatAndWindow)
{
    if (QStandardPaths::findExecutable(QStringLiteral("identify")).isEmpty())
        GTEST_SKIP() << "ImageMagick's identify is not installed";
    // The export crops to the windows' rectangles united with every pixel
    // drawn (titles, labels and colour bars reach beyond the rectangles).
    // That rectangle is taken from the export at the screen's resolution,
    // which holds the windows' own rectangles; the others are that many
    // screen pixels times dpi / screen dpi. Text is laid out anew at each
    // size, and the drawn area has a margin of two pixels, so a size may be
    // off by a few pixels.
    struct Window
    {
        int id;
        const char *name;
        QRect own; // what the crop must hold at the screen's resolution: the
                   // map's frame, the data windows' outer rectangles
    };
    QRect canvasOwn = view->mapWindow()->plotRect;
    for (int k : {1, 2})
        canvasOwn = canvasOwn.united(view->dataWindow(k)->outerRect());
    const QRect screenRect(0, 0, SurfaceWidth, SurfaceHeight);
    const Window windows[] = {
        {-1, "canvas", canvasOwn & screenRect},
        {0, "map", view->mapWindow()->plotRect & screenRect},
        {1, "window", view->dataWindow(1)->outerRect() & screenRect},
    };
    view->updateView(-1, true);
    for (const Window &w : windows) {
        int dpi = screenDpi;
        const QString reference = dir.filePath(QStringLiteral("reference.png"));
        ASSERT_EQ(view->exportImage(w.id, reference, &dpi, false, false), 0);
        const QSize crop = QImage(reference).size();
        EXPECT_GE(crop.width(), w.own.width()) << w.name;
        EXPECT_GE(crop.height(), w.own.height()) << w.name;
        for (const char *suffix : {"png", "jpg", "gif"}) {
            for (int wanted : {72, 150, 300}) {
                SCOPED_TRACE(QStringLiteral("%1 %2 at %3 dpi")
                                 .arg(QLatin1String(w.name), QLatin1String(suffix))
                                 .arg(wanted)
                                 .toStdString());
                const QString path =
                    dir.filePath(QStringLiteral("%1_%2.%3").arg(w.name).arg(wanted).arg(suffix));
                dpi = wanted;
                // Transparency is asked for everywhere; JPEG and GIF ignore it.
                ASSERT_EQ(view->exportImage(w.id, path, &dpi, false,
                                            QLatin1String(suffix) != QLatin1String("png")),
                          0);
                const QString seen = identify(path);
                const QStringList parts = seen.split(QLatin1Char(' '));
                ASSERT_EQ(parts.size(), 2) << seen.toStdString();
                const QStringList size = parts[1].split(QLatin1Char('x'));
                ASSERT_EQ(size.size(), 2);
                const double k = double(wanted) / screenDpi;
                const double tolerance = 4 + 0.005 * k * std::max(crop.width(), crop.height());
                EXPECT_NEAR(size[0].toInt(), crop.width() * k, tolerance) << seen.toStdString();
                EXPECT_NEAR(size[1].toInt(), crop.height() * k, tolerance) << seen.toStdString();
                const QString verbose = identifyVerbose(path);
                EXPECT_TRUE(verbose.contains(QLatin1String("Created by "))) << "no description";
                if (QLatin1String(suffix) == QLatin1String("jpg")) {
                    const QImage image(path);
                    EXPECT_FALSE(image.hasAlphaChannel());
                    EXPECT_TRUE(verbose.contains(QLatin1String("Type: TrueColor\n"))
                                || !verbose.contains(QLatin1String("Alpha")))
                        << "JPEG is opaque";
                }
            }
        }
    }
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

} // namespace viewimage_test

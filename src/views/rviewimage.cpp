#include "rview.h"

#include "appstatus.h"
#include "fileutils.h"
#include "gifwriter.h"
#include "huxerror.h"
#include "rcanvas.h"
#include "rgeographicmap.h"
#include "rgobject.h"
#include "rinterruptedmap.h"
#include "rmappackage.h"
#include "rmapwindow.h"
#include "rprogress.h"
#include "rviewhost.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QLocale>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

constexpr int ImageExportTask = 34;

// Shows or hides the canvas's live markers, when there is a canvas.
void setMarkers(RCanvas *canvas, bool visible)
{
    if (!canvas)
        return;
    canvas->setMarkersVisible(visible);
    canvas->update();
}

// The bounding rectangle of the pixels that differ from the fill, with a
// margin of two pixels; empty when nothing was drawn.
QRect drawnArea(const QImage &image, const QColor &fill)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb background = fill.rgba();
    int left = argb.width(), right = -1, top = argb.height(), bottom = -1;
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (line[x] == background)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return QRect();
    return QRect(QPoint(left, top), QPoint(right, bottom)).adjusted(-2, -2, 2, 2);
}

// What a window keeps of the screen as a graphics object of the canvas:
// its area and the saved pieces that the composition puts back. A window
// drawing in screen mode renews them (the map window saves its picture from
// the canvas), so the export puts them back when it is done.
class ScreenPieces
{
public:
    explicit ScreenPieces(RGObject *w)
        : m_window(w), m_bounds(w->boundingRect), m_outlines(w->savedOutlines),
          m_pieces(w->savedPieces), m_restored(w->restored)
    {
    }
    ~ScreenPieces()
    {
        m_window->boundingRect = m_bounds;
        m_window->savedOutlines = m_outlines;
        m_window->savedPieces = m_pieces;
        m_window->restored = m_restored;
    }
    ScreenPieces(const ScreenPieces &) = delete;
    ScreenPieces &operator=(const ScreenPieces &) = delete;

private:
    RGObject *m_window;
    QRect m_bounds;
    QList<QPolygon> m_outlines;
    QList<RPixmapSnapshot> m_pieces;
    bool m_restored;
};

// On screen a window's graphics objects come from the canvas composition,
// which an export does not use: they are drawn here around the window, in
// the layers the composition gives them. The titles a data window makes
// while it draws are drawn by the window itself.
template <class Draw> void drawWithObjects(RWindow *w, QPainter *painter, Draw drawWindow)
{
    w->drawGraphicsObjects(painter, nullptr, 0);
    drawWindow();
    for (int i = w->gobjects.size() - 1; i >= 0; --i) {
        RGObject *o = w->gobjects[i];
        if (o->iOrder && !(o->isAutomatic && !o->isBox()))
            o->draw(painter, nullptr, w);
    }
}

} // namespace

QRect RView::drawWindows(QPainter *painter, int windowId, int width, int height,
                         const std::function<bool()> &step)
{
    bool aborted = false;
    const auto next = [&]() {
        if (!step())
            aborted = true;
    };
    const QList<int> ids = windowsToDraw(windowId);
    QRect crop;
    RWindowStateSaver canvasState(m_canvasWindow, width, height, -1.0, false);
    if (windowId == -1) {
        m_canvasWindow->drawGraphicsObjects(painter, nullptr, 0);
        next();
    }
    for (int k : ids) {
        if (aborted)
            break;
        RDataWindow *w = dataWindow(k);
        const ScreenPieces screen(w);
        RWindowStateSaver state(w, width, height, -1.0, false);
        drawWithObjects(w, painter, [&]() { w->draw(painter, nullptr, m_canvasWindow); });
        // A window on a geographic map draws the map at the map's aspect
        // inside the frame it was placed in: its own area is the map's
        // rectangle, not the frame (what is drawn beyond it, labels and
        // colour bar, joins the crop from the picture).
        crop = crop.united(w->geographicMap() ? w->plotRect : w->outerRect());
        next();
    }
    if (!aborted && (windowId == 0 || windowId == -1) && m_mapWindow) {
        const ScreenPieces screen(m_mapWindow);
        RWindowStateSaver state(m_mapWindow, width, height, -1.0, false);
        drawWithObjects(m_mapWindow, painter, [&]() { m_mapWindow->draw(painter, nullptr); });
        // The area drawn here, before the screen's comes back.
        crop = crop.united(m_mapWindow->boundingRect);
        next();
    }
    if (!aborted && windowId == -1) {
        m_canvasWindow->drawGraphicsObjects(painter, nullptr, 1);
        QRect objects;
        m_canvasWindow->unitedBoundingRect(&objects);
        if (!objects.isEmpty())
            crop = crop.united(objects);
        next();
    }
    return crop;
}

QRect RView::drawnWindowsArea(int windowId)
{
    const int width = m_canvasWindow->deviceWidth, height = m_canvasWindow->deviceHeight;
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767)
        return windowsRect(windowId);
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRect crop = drawWindows(&painter, windowId, width, height, []() { return true; });
    painter.end();
    return crop.united(drawnArea(image, QColor(Qt::white))).united(windowsRect(windowId));
}

namespace {

// The image in the format its suffix names; false, with what failed
// recorded (HUX::lastErrorText), when it cannot be written.
bool writeImage(const QImage &image, const QString &fileName, const QString &suffix)
{
    const QString shown = QDir::toNativeSeparators(fileName);
    if (!QImageWriter::supportedImageFormats().contains(suffix.toLatin1())) {
        HUX::fail(HUX::FileWriteErr, QStringLiteral("%1: no image format for the suffix \"%2\"").arg(shown, suffix));
        return false;
    }
    // Made in memory, then written beside and renamed into place whole: a
    // full disk leaves no cut picture under the name.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, suffix.toLatin1());
    if (!writer.write(image)) {
        HUX::fail(HUX::FileWriteErr, QStringLiteral("%1: %2").arg(shown, writer.errorString()));
        return false;
    }
    QString why;
    if (!writeWholeFile(fileName, bytes, &why)) {
        HUX::fail(HUX::FileWriteErr, QStringLiteral("%1: %2").arg(shown, why));
        return false;
    }
    return true;
}

// Writes the drawn part of the exported image (crop, within its bounds) in
// the format of the suffix; 0 when written, 1 after a recorded failure.
int writeCroppedExportImage(const QImage &drawnImage, const QRect &crop, const QString &fileName,
                            const QString &suffix, bool transparent, const QString &creator)
{
    if (crop.isEmpty()) {
        HUX::fail(HUX::FileWriteErr, QStringLiteral("%1: nothing was drawn")
                                         .arg(QDir::toNativeSeparators(fileName)));
        return 1;
    }
    QImage image = drawnImage.copy(crop);
    image.setText(QStringLiteral("Description"),
                  QStringLiteral("Created by %1 on %2")
                      .arg(creator, QLocale::c().toString(QDate::currentDate(),
                                                          QStringLiteral("d. MMM yyyy"))));
    if (transparent)
        image = image.convertToFormat(QImage::Format_ARGB32);
    if (suffix == QLatin1String("gif")) {
        // Qt reads GIF but has no writer for it.
        QString error;
        if (writeGifImage(image, fileName, &error))
            return 0;
        HUX::fail(HUX::FileWriteErr, error);
        return 1;
    }
    return writeImage(image, fileName, suffix) ? 0 : 1;
}

} // namespace

int RView::exportImage(int windowId, const QString &fileName, int *dpi, bool askResolution,
                       bool transparent)
{
    RCanvas *c = canvas();
    setMarkers(c, false);
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    int result = 1;

    if (suffix == QLatin1String("eps")) {
        result = exportPostScriptImage(windowId, fileName);
        setMarkers(c, true);
        composeCanvas(-1);
        return result;
    }

    const int screenDpi = static_cast<int>(m_canvasWindow->xPixelsPerCm * 2.54);
    const bool opaqueFormat = suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg")
                              || suffix == QLatin1String("gif");
    if (opaqueFormat)
        transparent = false;
    int wanted = dpi ? *dpi : 0;
    if (wanted < 1 || askResolution) {
        if (!askImageResolution(screenDpi, opaqueFormat, &wanted, &transparent)) {
            // Nothing is drawn: the canvas keeps its picture.
            setMarkers(c, true);
            return -1;
        }
        if (dpi)
            *dpi = wanted;
    }

    const int width = static_cast<int>(double(m_canvasWindow->deviceWidth) * wanted / screenDpi);
    const int height = static_cast<int>(double(m_canvasWindow->deviceHeight) * wanted / screenDpi);
    QPixmap pixmap;
    if (width > 0 && height > 0 && width <= 32767 && height <= 32767)
        pixmap = QPixmap(width, height);
    if (!pixmap.isNull()) {
        pixmap.fill(transparent ? QColor(Qt::transparent) : QColor(Qt::white));
        QRect crop = paintExportImage(&pixmap, windowId);
        // Labels, titles and colour bars reach beyond the windows' own
        // rectangles: the crop also takes in everything that was drawn.
        const QImage drawnImage = pixmap.toImage();
        crop = crop.united(drawnArea(drawnImage, transparent ? QColor(Qt::transparent)
                                                             : QColor(Qt::white)));
        crop = crop.intersected(QRect(0, 0, width, height));
        const QString creator =
            m_host ? m_host->programIdentification() : QStringLiteral("Tidescope");
        result = writeCroppedExportImage(drawnImage, crop, fileName, suffix, transparent, creator);
    } else {
        HUX::fail(HUX::OutOfMemory, QStringLiteral("%1: an image of %2 x %3 pixels cannot be made")
                                        .arg(QDir::toNativeSeparators(fileName))
                                        .arg(width)
                                        .arg(height));
    }
    setMarkers(c, true);
    composeCanvas(-1);
    return result;
}

int RView::exportPostScriptImage(int windowId, const QString &fileName)
{
    RWindow *w = window(windowId, false);
    double width = 1, x = 0, height = 1, y = 0;
    if (w)
        w->getPlacement(&width, &x, &height, &y);
    bool portrait = width < height, fit = windowId >= 0, stamp = true;
    if (m_host && !m_host->editPostScriptSettings(&portrait, &fit, &stamp))
        return -1;
    return writePostScript(fileName, windowId, portrait, fit, windowId < 1, stamp);
}

bool RView::askImageResolution(int screenDpi, bool opaqueFormat, int *wanted, bool *transparent)
{
    bool t = *transparent;
    const bool accepted =
        m_host && m_host->editImageResolution(screenDpi, wanted, opaqueFormat ? nullptr : &t);
    if (!opaqueFormat)
        *transparent = t;
    return accepted && *wanted >= 1;
}

QRect RView::paintExportImage(QPixmap *pixmap, int windowId)
{
    QPainter painter(pixmap);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const int saved = AppStatus::instance().status();
    AppStatus::instance().setStatus(AppStatus::PrintingOrWriting);
    const QList<int> ids = windowsToDraw(windowId);
    int depth = -1;
    if (m_progress)
        depth = m_progress->begin(ImageExportTask,
                                  ids.size() + (windowId == 0 ? 1 : 0) + (windowId == -1 ? 3 : 0),
                                  1.0);
    bool aborted = false;
    auto step = [&]() {
        if (depth >= 0 && m_progress->step(true))
            aborted = true;
        return !aborted;
    };
    const QRect crop = drawWindows(&painter, windowId, pixmap->width(), pixmap->height(), step);
    painter.end();
    if (depth >= 0)
        m_progress->end(depth);
    AppStatus::instance().setStatus(saved);
    return crop;
}

bool RView::exportInterruptedMap(int windowId, const QString &fileName, const QString &title,
                                 const QString &label, const QString &copyright,
                                 double fontFactor, bool southCap, bool northCap,
                                 bool transparent, int resolution)
{
    // A negative id names no window: nothing is written, which is a failure.
    if (windowId < 0)
        return false;
    RDataWindow *data = nullptr;
    if (windowId >= 1) {
        data = dataWindow(windowId);
        if (!data || !data->geographicMap())
            return false;
    } else if (!m_mapWindow) {
        return false;
    }
    const RGeographicMap *map = m_mapWindow ? m_mapWindow->geographicMap() : nullptr;
    const RMapPackage package = map ? map->mapPackage() : RMapPackage();
    const QString identification =
        m_host ? m_host->programIdentification() : QStringLiteral("Tidescope");

    const int saved = AppStatus::instance().status();
    AppStatus::instance().setStatus(AppStatus::PrintingOrWriting);
    RInterruptedMap interrupted(fileName, package, identification, northCap, southCap,
                                resolution, transparent);
    interrupted.setTextScale(1.0 * fontFactor);
    bool diva = false;
    if (!data) {
        interrupted.drawStationMap(m_mapWindow, m_collection);
    } else {
        interrupted.setColorBarTitle(label.isEmpty() ? data->axisTitle(2) : label);
        diva = data->griddingType() == RDataWindow::DivaMethod;
        interrupted.drawDataWindow(m_mapWindow, data, m_collection,
                                   m_host ? m_host->divaManager() : nullptr);
    }
    if (!title.isEmpty())
        interrupted.drawTitle(title, 22.0);
    if (!copyright.isEmpty())
        interrupted.drawCopyright(copyright, 7.25);
    // The stamp names the application only, not its version and build.
    QString stamp = identification.section(QLatin1Char(' '), 0, 0);
    if (diva)
        stamp += QStringLiteral(" / DIVA");
    interrupted.drawStamp(stamp, 7.0);
    const bool written = interrupted.save(interrupted.cropRect());
    AppStatus::instance().setStatus(saved);
    return written;
}

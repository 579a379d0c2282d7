/*
 * Renders a series of frames of one window, each with a different period, season, value range or
 * isosurface value, and writes them to an animated GIF. The constructor fixes the picture area,
 * the time bar below it and the frame sequence; writeGif then saves the settings the frames will
 * change, runs writeFrames and puts the settings back. For each frame, frameRange supplies the
 * interval, applyFrameSettings imposes it on the filters or isosurface variables, and drawFrame
 * recomputes and draws the window. The finished picture is copied from the back buffer. Filters
 * and palette belong to the live view, so restoreSettings has to run after any successful
 * saveSettings.
 */
#include "animation.h"

#include "calendar.h"
#include "huxerror.h"
#include "huxsamplefilter.h"
#include "rantialiasingguard.h"
#include "rcanvas.h"
#include "rclipguard.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "rdivajobwindow.h"
#include "rdivamanager.h"
#include "risosurface.h"
#include "risosurfacevar.h"
#include "rmapwindow.h"
#include "rprogress.h"
#include "rstation.h"
#include "rstationfilter.h"
#include "rview.h"
#include "rviewhost.h"
#include "scales.h"

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>

#include <cmath>
#include <memory>

// What the frames change and writeGif sets back at the end.
struct Animation::SavedSettings
{
    // Start year, month, day, hour and minute, then the same five for the end, in the order that
    // getPeriod and setPeriod share.
    double period[10] = {};
    double season[4] = {};
    double dayTime[4] = {};
    HUXSampleFilter sampleFilter;
    bool haveSampleFilter = false;
    // The isosurface variables of a SURFACE window (arrow x, arrow y, Z)
    // and their surface values.
    RIsoSurfaceVar *isoVars[3] = {nullptr, nullptr, nullptr};
    double isoValues[3] = {0, 0, 0};
    double paletteRange[2] = {0, 0};
    double paletteStretch[2] = {0, 0};
};

namespace {

// Cuts toward zero, so 64.8 pixels become 64 and 12.9 frames become 12.
int truncated(double v)
{
    return static_cast<int>(v);
}

// The station filter's period, season and time of day, as the frames of
// kinds 1 and 2 change them.
void saveStationFilter(RStationFilter *f, double *p, double *season, double *dayTime)
{
    f->getPeriod(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9]);
    f->getSeason(season[0], season[1], season[2], season[3]);
    f->getDayTimeRange(dayTime[0], dayTime[1], dayTime[2], dayTime[3]);
}

void restoreStationFilter(RStationFilter *f, const double *p, const double *season,
                          const double *dayTime)
{
    f->setPeriod(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], p[9]);
    f->setSeason(season[0], season[1], season[2], season[3]);
    f->setDayTimeRange(dayTime[0], dayTime[1], dayTime[2], dayTime[3]);
}

} // namespace

// Settles the geometry and the frame sequence once, so that all frames have the same size and time
// axis. If the window does not exist, both rectangles stay as they were and writeGif reports the
// missing window.
Animation::Animation(int kind, int intervalType, RView *view, RCanvas *canvas,
                     RCollection *collection, QString label, int windowId, int varId,
                     int labelKind, RDateTime dateReference, int frameCount, double start,
                     double step, double intervalWidth, int digits, bool adjustZRange,
                     bool adjustZColorMapping)
    : view(view),
      canvas(canvas),
      collection(collection),
      windowId(windowId),
      varId(varId),
      kind(kind),
      intervalType(intervalType),
      labelKind(labelKind),
      dateReference(dateReference),
      frameCount(frameCount),
      start(start),
      step(step),
      intervalWidth(intervalWidth),
      digits(digits),
      label(std::move(label)),
      adjustZRange(adjustZRange),
      adjustZColorMapping(adjustZColorMapping)
{
    if (RWindow *w = view ? view->window(windowId, false) : nullptr) {
        // Works on a copy, so the window's own rectangle keeps its value while this one is clipped
        // to the layout.
        QRect r = w->dirtyRect;
        if (r.left() < 0)
            r.setLeft(0);
        if (r.top() < 0)
            r.setTop(0);
        if (r.left() + r.width() > w->layoutWidth - 1)
            r.setWidth(w->layoutWidth - 1 - r.left());
        if (r.top() + r.height() > w->layoutHeight)
            r.setHeight(w->layoutHeight - r.top());

        // The time bar below the window, kept on the device.
        fontSize = w->fontSize();
        // The bar is 0.135 cm high for each unit of font size: a font size of 12 at 40 pixels per
        // cm gives 64.8, cut to 64 pixels.
        const int h = truncated(fontSize * 0.045 * 3.0 * w->yPixelsPerCm);
        // The bar normally starts at the bottom edge of the window. If it would run off the
        // layout, it moves up and covers the lowest part of the window instead.
        barRect = QRect(r.left(), std::min(r.top() + r.height(), w->layoutHeight - h),
                        r.width(), h);
        // The copied area takes in the bar and a margin of 0.1 cm, again limited to the layout.
        r.setHeight(r.height() + h + truncated(0.1 * w->yPixelsPerCm));
        if (r.top() + r.height() > w->layoutHeight)
            r.setHeight(w->layoutHeight - r.top());
        frameRect = r;
    }
    // Other interval types take their width from the step, which makes the formula for end below
    // valid for them too.
    if (intervalType != FixedWidth)
        this->intervalWidth = step;
    // A season reaches the end of the year whatever count was asked for; a
    // step that is not positive gives no frames (writeGif refuses it).
    if (kind == Season)
        this->frameCount = step > 0 ? truncated((366.0 - start) / step + 1.0) : 0;
    // For fixed-width and fixed-start intervals this is the upper limit of the last frame. A
    // season from day 1 in steps of 30 has 13 frames, as 365 / 30 + 1 is cut to 13, and ends at 1
    // + 30 + 12 * 30 = 391, past the end of the year; applyFrameSettings wraps such days.
    end = start + this->intervalWidth + (this->frameCount - 1) * step;
}

int Animation::frameRange(int i, double *lo, double *hi, double *value) const
{
    if (i < 0 || i >= frameCount)
        return 0;
    const double v = start + i * step;
    switch (intervalType) {
    case ZeroWidth:
        *lo = v - 0.0001 * step;
        *hi = v + 0.0001 * step;
        *value = v;
        break;
    case FixedWidth:
        *lo = v;
        *hi = v + intervalWidth;
        *value = v;
        break;
    case FixedStart:
        *lo = start;
        *hi = start + (i + 1) * step;
        *value = start;
        break;
    default:
        *lo = end - (i + 1) * step;
        *hi = end;
        *value = *lo;
        break;
    }
    return 1;
}

// --- Canvas access: the canvas widget's buffers, or the view's own surface
// when there is no canvas (batch drawing, tests).

QPixmap *Animation::backBuffer() const
{
    // A canvas without a buffer counts as no canvas, so the view's surface is used then as well.
    // The painter and the work pixmap below follow the same rule, each for itself.
    return canvas && canvas->backBuffer() ? canvas->backBuffer() : view->backBuffer();
}

QPainter *Animation::canvasPainter() const
{
    return canvas && canvas->painter() ? canvas->painter() : view->canvasPainter();
}

QPixmap *Animation::workPixmap() const
{
    return canvas && canvas->previewPixmap() ? canvas->previewPixmap() : view->previewPixmap();
}

void Animation::clearCanvas()
{
    if (canvas && canvas->backBuffer()) {
        canvas->clearPixmap();
        return;
    }
    QPainter *painter = view->canvasPainter();
    // A clip left on the painter by earlier drawing would keep parts of the previous frame, so it
    // is switched off before the fill.
    painter->setClipping(false);
    painter->fillRect(view->backBuffer()->rect(), Qt::white);
}

// --- Time bar ---

double Animation::axisValue(double v, bool sameYear) const
{
    if (kind != Period)
        return v;
    int y = 0, m = 0, d = 0, h = 0, mi = 0;
    double s = 0;
    dayNumberToDateTime(v, y, m, d, h, mi, s);
    return sameYear ? dayNumberInYear(y, m, d) + dayFraction(h, mi, s)
                    : decimalYear(y, m, d, h, mi, s);
}

// Draws the bar for frame i in three steps: the texts, which also settle the axis units, then the
// axis, then the marker on it. It asks frameRange again instead of using the limits of
// applyFrameSettings, so a season interval is shown here without the wrap at day 365.
void Animation::drawTimeBar(QPainter *painter, int i)
{
    RWindow *w = view->window(windowId, false);
    RWindow *page = view->window(-1, false);
    double lo = 0, hi = 0, value = 0;
    if (!w || !page || !painter || !frameRange(i, &lo, &hi, &value))
        return;
    const int L = barRect.left(), T = barRect.top(), W = barRect.width(), H = barRect.height();
    const double sx = w->xPixelsPerCm, sy = w->yPixelsPerCm;
    // One tenth of the width is the layout unit. With a width of 500 the axis starts 50 pixels in
    // and is 350 long, and the text box takes the last 100.
    const int m = W / 10;

    RAntialiasingGuard antialiasing(painter, false);
    RClipGuard clip(w, painter, false);
    w->setBrushAndPenByIndex(painter, &w->palette, 15, 15, 0, 0);
    painter->drawRect(L, T, W, H + 1);

    // Layout pixels count from the top, while the window origin is given in cm from the bottom,
    // hence the subtraction.
    const double y0 = (w->layoutHeight - T - H) / sy;
    const double height = H / sy;
    RWindow box(page, 0, 1, 2 * m / sx, (L + W - 2 * m) / sx, 0, 1, height, y0, painter);
    TimeBarScale scale = drawTimeBarTexts(painter, &box, lo, hi, value);
    // With zero-width frames, end lies one step past the last value shown. The axis stops at that
    // last value instead: start 10, step 2 and 5 frames give 18, not 20.
    if (intervalType == ZeroWidth)
        scale.t1 = axisValue(start + (frameCount - 1) * step, scale.sameYear);

    RWindow axis(page, scale.t0, scale.t1, (W - 3 * m) / sx, (L + m) / sx, 0, 1, height, y0,
                 painter);
    double niceStart = 0, niceEnd = 0, firstMajor = 0, minor = 0, major = 0;
    niceAxisScale(scale.t0, scale.t1, &niceStart, &niceEnd, &firstMajor, &minor, &major);
    const QString topTitle;
    // The axis title, with its unit, is kept only for labelKind -1.
    if (labelKind != -1)
        scale.title.clear();
    axis.drawXAxis(painter, nullptr, 0.8, &labelKind, &scale.title, &topTitle, minor, major,
                   0.8 * fontSize, 8, false, &dateReference, 1);
    drawTimeBarMarker(painter, &axis, scale, value, truncated(0.175 * sy));
}

// Writes the interval of the current frame into the box and returns the axis limits, marker limits
// and title in matching units. The box runs from 0 to 1 in height, so the lower limit, dash and
// upper limit stand at 0.8, 0.6 and 0.4.
Animation::TimeBarScale Animation::drawTimeBarTexts(QPainter *painter, RWindow *box, double lo,
                                                    double hi, double value) const
{
    // Axis range, marked interval and title in the axis units.
    TimeBarScale scale;
    scale.t0 = start;
    scale.t1 = end;
    scale.a = lo;
    scale.b = hi;
    scale.title = label;
    const double small = 0.75 * fontSize;
    auto text = [&](const QString &s, double y, double size) {
        box->drawText(painter, nullptr, s, 0.4, y, 0, size, RTextAlignment(0), 8, -1, -1, 0, 0);
    };
    switch (kind) {
    case Period: {
        int y1 = 0, y2 = 0, mo = 0, d = 0, h = 0, mi = 0;
        double s = 0;
        dayNumberToDateTime(start, y1, mo, d, h, mi, s);
        dayNumberToDateTime(end, y2, mo, d, h, mi, s);
        // Only the whole sequence decides this, not the current frame, so the axis keeps its unit
        // from the first frame to the last.
        scale.sameYear = y1 == y2;
        scale.title = (scale.sameYear ? QStringLiteral("%1 [days]") : QStringLiteral("%1 [yrs]"))
                          .arg(label);
        scale.t0 = axisValue(start, scale.sameYear);
        scale.t1 = axisValue(end, scale.sameYear);
        scale.a = axisValue(lo, scale.sameYear);
        scale.b = axisValue(hi, scale.sameYear);
        auto date = [](double v) {
            int y = 0, mo = 0, d = 0, h = 0, mi = 0;
            double s = 0;
            dayNumberToDateTime(v, y, mo, d, h, mi, s);
            return dateText(0, y, mo, d);
        };
        text(date(lo), 0.8, small);
        text(QStringLiteral("-"), 0.6, small);
        text(date(hi), 0.4, small);
        break;
    }
    case Season: {
        scale.title = QStringLiteral("%1 [days]").arg(label);
        auto monthDay = [](double v) {
            int y = 0, mo = 0, d = 0, h = 0, mi = 0;
            double s = 0;
            dayNumberToDateTime(v, y, mo, d, h, mi, s);
            return QStringLiteral("%1 %2")
                .arg(QLocale::c().monthName(mo, QLocale::LongFormat))
                .arg(d, 2, 10, QLatin1Char('0'));
        };
        text(monthDay(lo), 0.8, small);
        text(QStringLiteral("-"), 0.6, small);
        text(monthDay(hi), 0.4, small);
        break;
    }
    case ValueRange: {
        const double size = 0.775 * fontSize;
        if (intervalType == ZeroWidth) {
            text(QString::number(value, 'f', digits), 0.7, size);
        } else {
            text(QString::number(lo, 'f', digits), 0.8, size);
            text(QStringLiteral("-"), 0.6, size);
            text(QString::number(hi, 'f', digits), 0.4, size);
        }
        break;
    }
    default:
        // Both marker limits fall on the one value, so the marker shrinks to a thin bar there.
        scale.a = scale.b = value;
        text(QString::number(value, 'f', digits), 0.8, small);
        break;
    }
    return scale;
}

// Places the marker on the line at height 0.8, where drawTimeBar put the axis. A zero-width frame
// gets a triangle with its tip on the axis; other frames get a bar from scale.a to scale.b, two
// thirds as high. At 40 pixels per cm tri is 7, so the bar rises 4 pixels.
void Animation::drawTimeBarMarker(QPainter *painter, RWindow *axis, const TimeBarScale &scale,
                                  double value, int tri) const
{
    axis->setBrushAndPenByIndex(painter, &axis->palette, 12, 12, 0, 0);
    const int line = axis->toPixelY(0.8) - 1;
    if (intervalType == ZeroWidth) {
        const int x = axis->toPixelX(axisValue(value, scale.sameYear));
        QPolygon marker;
        marker << QPoint(x, line) << QPoint(x + tri, line - tri) << QPoint(x - tri, line - tri)
               << QPoint(x, line);
        painter->drawPolygon(marker);
    } else {
        const int xa = axis->toPixelX(scale.a), xb = axis->toPixelX(scale.b);
        const int h = truncated(2.0 * tri / 3.0);
        // Ordering the two ends keeps the rectangle valid if the limits reach the axis in
        // descending pixel order.
        painter->drawRect(QRect(QPoint(std::min(xa, xb), line - h),
                                QPoint(std::max(xa, xb), line)));
    }
}

// --- Frames ---

int Animation::updateDataWindow(RDataWindow *d)
{
    if (adjustZRange)
        d->resetAxisRange(2);
    RDataWindow *aux1 = nullptr, *aux2 = nullptr;
    const bool more = d->updateLayers(&aux1, &aux2);
    if (more && d->estimator.count > 0) {
        // Two auxiliary windows mean that the field is put together from two others. The jobs then
        // run on those two, and composeIsopycnicField follows once the runs are over; otherwise
        // the window itself is the one job.
        const bool isopycnic = aux1 && aux2;
        QList<RDivaJobWindow *> jobs;
        if (isopycnic)
            jobs << aux1 << aux2;
        else
            jobs << d;
        RDivaManager *diva = view->divaManager();
        if (diva) {
            const QVector<RDivaManager::JobResult> results = diva->runJobs(jobs);
            if (!isopycnic && !results.isEmpty())
                d->finishDivaJob(results[0].ok, results[0].detail);
        } else if (!isopycnic) {
            // Without a manager the window is still told that its job ended, with a failure and a
            // reason.
            d->finishDivaJob(false, QObject::tr("the DIVA programs are not available."));
        }
        if (isopycnic)
            d->composeIsopycnicField();
    }
    return d->estimator.count;
}

// Redraws the station map for the Period and Season kinds, after the station filter has changed. A
// view without a map window is left alone.
void Animation::drawMapFrame(QPainter *painter, QPixmap *work)
{
    RMapWindow *map = view->mapWindow();
    if (!map)
        return;
    map->markForRedraw(0);
    map->setStationHintHeld(true);
    map->drawPreview(work, view->canvasWindow());
    map->setStationHintHeld(false);
    map->refreshOverlays(painter, work);
}

// Returns the number of frames begun, or 0 after a failure or when no picture reached the file. A
// cancel after at least one written frame still counts as success: stopped at the sixth of ten
// frames, it returns 6 with at most five pictures in the file.
int Animation::writeGif(const QString &path, RProgress *progress)
{
    RWindow *w = view ? view->window(windowId, false) : nullptr;
    if (!w)
        return HUX::failCode(0, QObject::tr("the animated window %1 does not exist").arg(windowId));
    if (!(step > 0))
        return HUX::failCode(0, QObject::tr("the animation step %1 is not positive").arg(step));
    if (frameCount < 1)
        return HUX::failCode(0, QObject::tr("the animation has no frames"));
    // The checks and saveSettings come before the file is opened, because opening truncates it; a
    // refused animation leaves an existing file as it was.
    SavedSettings saved;
    if (!saveSettings(w, &saved))
        return 0;
    int depth = -1;
    // Animations of one or two frames run without progress, and depth stays -1. writeFrames then
    // never asks for a cancel, and there is no task to end.
    if (progress && frameCount > 2)
        depth = progress->begin(CreatingAnimationTask, frameCount);

    // Frames begun (the one a cancel stopped and those left out for lack of
    // values included) and frames that reached the file.
    int begun = 0;
    int written = 0;
    bool failed = false;
    bool cancelled = false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        HUX::fail(HUX::FileOpenErr, QObject::tr("cannot open %1 for writing: %2")
                                        .arg(path, file.errorString()));
        failed = true;
    } else {
        failed = !writeFrames(w, &file, path, progress, depth, saved, &begun, &written,
                              &cancelled);
        // The file buffers what the frames wrote: a full disk shows here.
        if (!failed && !file.flush()) {
            HUX::fail(HUX::FileWriteErr, QObject::tr("%1 could not be written: %2")
                                             .arg(path, file.errorString()));
            failed = true;
        }
        file.close();
    }

    // Reached also when the file could not be opened, since saveSettings may already have changed
    // the station filter. The view is updated afterwards so that it is redrawn with the restored
    // settings.
    restoreSettings(w, saved);
    view->updateView(-1, true);
    if (depth >= 0)
        progress->end(depth);

    if (failed)
        return 0;
    if (written == 0 && cancelled)
        return HUX::failCode(0, QObject::tr("the animation was cancelled before its first "
                                            "frame; %1 holds no picture").arg(path));
    if (written == 0)
        return HUX::failCode(0, QObject::tr("no frame of the animation had values to show; "
                                            "%1 holds no picture").arg(path));
    return begun;
}

// Ids outside 1 to dataWindowCount give nullptr, which the callers take to mean that the animated
// window is not a data window.
RDataWindow *Animation::animatedDataWindow() const
{
    return windowId >= 1 && windowId <= view->dataWindowCount() ? view->dataWindow(windowId)
                                                                : nullptr;
}

// Records what the frames will change and widens the station filter so that only the animated
// quantity limits it. writeGif does not restore after a false return, so the refusal has to stay
// ahead of the first change to the filter.
bool Animation::saveSettings(RWindow *w, SavedSettings *saved)
{
    RDataWindow *d = animatedDataWindow();
    const bool surface = d && d->windowScope == RDataWindow::SURFACE;
    RIsoSurface *isoSet = view->isoSurface();
    RStationFilter *stations = view->stationFilter();
    if (d && (!surface || isoSet)) {
        saved->sampleFilter = surface ? isoSet->sampleFilter() : d->sampleFilter;
        saved->haveSampleFilter = true;
    }
    if (surface) {
        int ax = -1, ay = -1;
        d->getArrowVariables(&ax, &ay);
        if (isoSet) {
            saved->isoVars[0] = isoSet->variable(ax);
            saved->isoVars[1] = isoSet->variable(ay);
        }
        saved->isoVars[2] = d->axisIsoSurface(2);
        // The window needs either a Z variable or a complete pair of arrow variables; a single
        // arrow component is not enough.
        if (!saved->isoVars[2] && !(saved->isoVars[0] && saved->isoVars[1])) {
            HUX::failCode(0, QObject::tr("the surface window shows no isosurface "
                                         "variable to animate"));
            return false;
        }
        for (int k = 0; k < 3; ++k) {
            if (saved->isoVars[k])
                saved->isoValues[k] = saved->isoVars[k]->surfaceValue();
        }
    }
    const bool filterKind = kind == Period || kind == Season;
    if (filterKind && stations) {
        saveStationFilter(stations, saved->period, saved->season, saved->dayTime);
        // The time of day is opened to the whole day for both kinds. A season animation then also
        // opens the period to all years, and a period animation opens the season to 1 January
        // through 31 December.
        stations->setDayTimeRange(0, 0, 23, 59);
        if (kind == Season)
            stations->setPeriod(-99999, 1, 1, 0, 0, 99999, 12, 31, 23, 59);
        else
            stations->setSeason(1, 1, 12, 31);
    }
    // The palette is saved for any data window, as drawFrame may adjust its range to each frame.
    if (d) {
        saved->paletteRange[0] = w->palette.rangeMin();
        saved->paletteRange[1] = w->palette.rangeMax();
        saved->paletteStretch[0] = w->palette.nonLinearityStart();
        saved->paletteStretch[1] = w->palette.nonLinearityEnd();
    }
    return true;
}

// Imposes the interval of one frame on the view. Period and Season act through the station filter
// and redraw the map at once; the other kinds only change settings, which take effect when
// drawFrame updates the data window.
void Animation::applyFrameSettings(double lo, double hi, double value, const SavedSettings &saved,
                                   QPainter *painter, QPixmap *work)
{
    RDataWindow *d = animatedDataWindow();
    const bool surface = d && d->windowScope == RDataWindow::SURFACE;
    RIsoSurface *isoSet = view->isoSurface();
    RStationFilter *stations = view->stationFilter();
    switch (kind) {
    case Period:
        if (stations)
            stations->setPeriodRange(lo, hi + 1);
        drawMapFrame(painter, work);
        break;
    case Season:
        // A season may run past the end of the year: a frame from day 361 to 391 becomes 361 to
        // 26, with its start after its end. Only the local hi changes, so the caller's value stays
        // as it was.
        if (hi > 365)
            hi -= 365;
        if (stations)
            stations->setSeasonRange(lo, hi);
        drawMapFrame(painter, work);
        break;
    case ValueRange:
        if (d && surface && isoSet) {
            // The set's filter is changed in a copy and handed back through the setter, while the
            // window's own filter below is changed in place.
            HUXSampleFilter f = isoSet->sampleFilter();
            f.setValueRange(varId, lo, hi);
            isoSet->setSampleFilter(f);
        } else if (d && !surface) {
            d->sampleFilter.setValueRange(varId, lo, hi);
        }
        if (collection && collection->workingStation())
            collection->workingStation()->clear();
        break;
    case IsoSurface:
        // Empty slots are skipped. The other arguments of setup are read back from the variable
        // itself, so only the surface value changes; the cache, filled for the previous value, is
        // emptied first.
        for (RIsoSurfaceVar *v : saved.isoVars) {
            if (v) {
                v->clearCache();
                v->setup(v->set(), v->varId(), v->surfaceVarId(), value);
            }
        }
        break;
    default:
        break;
    }
}

// Updates and draws the window for frame i and returns its value count. Windows that are not data
// windows were already drawn by applyFrameSettings where the kind calls for it, and report 1.
int Animation::drawFrame(RWindow *w, int i, QPainter *painter, QPixmap *work)
{
    RDataWindow *d = animatedDataWindow();
    int count = 1;
    if (d) {
        d->markForRedraw(0);
        count = updateDataWindow(d);
        // Has to follow the update, so that the histogram belongs to this frame, and precede the
        // drawing, so that the new range shows in the colours.
        if (adjustZColorMapping) {
            if (const RHistogram *h = d->fieldSet.field(2)) {
                RColorPalette::HistogramBins bins;
                bins.binCount = h->binCount;
                bins.firstEdge = h->firstEdge;
                bins.binWidth = h->binWidth;
                // The bins only point at the histogram's counts and do not own them, so they must
                // not outlive this block.
                bins.counts = h->counts.get();
                int position = 0, width = 0;
                w->palette.autoAdjustRange(w->palette.rangeMin(), w->palette.rangeMax(), &bins,
                                           &position, &width);
            }
        }
        d->drawPreview(work, view->canvasWindow());
        d->eraseFromScreen(painter, work);
    }
    if (d || kind == Period || kind == Season) {
        {
            // The bar goes onto the work pixmap as well as the canvas. The inner scope ends this
            // painter at once, because a pixmap accepts one active painter at a time.
            QPainter onWork(work);
            drawTimeBar(&onWork, i);
        }
        drawTimeBar(painter, i);
    }
    if (canvas && canvas->backBuffer())
        canvas->repaintPixmap();
    return count;
}

// Runs the frame loop and appends the pictures to the file. A cancel ends the loop but returns
// true and is reported through its flag; false means that the writer failed, with the error
// already raised.
bool Animation::writeFrames(RWindow *w, QFile *file, const QString &path, RProgress *progress,
                            int depth, const SavedSettings &saved, int *begun, int *written,
                            bool *cancelled)
{
    // One writer serves the whole loop, so successive writes add frames to the same file. Its
    // texts are set before the first write.
    QImageWriter writer;
    writer.setFormat("gif");
    writer.setDevice(file);
    const QString creator = view->host() ? view->host()->programIdentification()
                                         : QStringLiteral("Tidescope");
    writer.setText(QStringLiteral("Description"),
                   QStringLiteral("Created by %1 on %2")
                       .arg(creator, QLocale::c().toString(QDateTime::currentDateTime(),
                                                           QStringLiteral("d. MMM yyyy hh:mm"))));
    writer.setText(QStringLiteral("Loops"), QStringLiteral("-1"));
    const QVector<QRgb> colours = w->palette.rgbTable();
    QPainter *painter = canvasPainter();
    QPixmap *work = workPixmap();
    const bool dataWindow = animatedDataWindow() != nullptr;

    for (int i = 0; i < frameCount; ++i) {
        clearCanvas();
        // Counted before the cancel check, so the frame at which the user stops is included.
        ++*begun;
        double lo = 0, hi = 0, value = 0;
        frameRange(i, &lo, &hi, &value);
        if (depth >= 0 && progress->step(true)) {
            *cancelled = true;
            break;
        }
        applyFrameSettings(lo, hi, value, saved, painter, work);
        const int count = drawFrame(w, i, painter, work);
        // A data window without values gives no picture, and the loop goes on with the next frame.
        // The file may therefore hold fewer pictures than the sequence has frames.
        if (dataWindow && count == 0)
            continue;
        QImage image = backBuffer()->copy(frameRect).toImage();
        image.setColorTable(colours);
        if (!writer.write(image)) {
            HUX::fail(HUX::FileWriteErr, QObject::tr("frame %1 of %2 could not be written to %3: %4")
                                             .arg(i + 1)
                                             .arg(frameCount)
                                             .arg(path, writer.errorString()));
            return false;
        }
        ++*written;
    }
    return true;
}

// Undoes the changes made by saveSettings and the frames, and marks the affected windows so that
// the update in writeGif redraws them. It picks its branch by the same kind that
// applyFrameSettings used, and settings that kind never touches are left alone.
void Animation::restoreSettings(RWindow *w, const SavedSettings &saved)
{
    RDataWindow *d = animatedDataWindow();
    const bool surface = d && d->windowScope == RDataWindow::SURFACE;
    RIsoSurface *isoSet = view->isoSurface();
    RStationFilter *stations = view->stationFilter();
    switch (kind) {
    case Period:
    case Season:
        if (stations)
            restoreStationFilter(stations, saved.period, saved.season, saved.dayTime);
        if (view->mapWindow())
            view->mapWindow()->markForRedraw(0);
        if (d)
            d->markForRedraw(0);
        break;
    case ValueRange:
        // The filter goes back to where it was taken from: for SURFACE
        // windows that is the isosurface set, not the window's own filter.
        if (d && saved.haveSampleFilter) {
            // isoSet needs no check here: for a surface window haveSampleFilter is set only when
            // the isosurface set exists.
            if (surface)
                isoSet->setSampleFilter(saved.sampleFilter);
            else
                d->setSampleFilter(saved.sampleFilter);
            d->markForRedraw(0);
        }
        break;
    case IsoSurface:
        // Walks the same three slots as the frames did, so each variable that was changed gets its
        // own earlier surface value back.
        for (int k = 0; k < 3; ++k) {
            if (saved.isoVars[k]) {
                RIsoSurfaceVar *v = saved.isoVars[k];
                v->clearCache();
                v->setup(v->set(), v->varId(), v->surfaceVarId(), saved.isoValues[k]);
            }
        }
        if (d)
            d->markForRedraw(0);
        break;
    default:
        break;
    }
    // saveSettings fills the palette values only for data windows. Without this condition another
    // window's palette would be set to the zeros the struct starts with.
    if (d)
        w->palette.setRangeAndNonLinearity(saved.paletteRange[0], saved.paletteRange[1],
                                           saved.paletteStretch[0], saved.paletteStretch[1]);
}

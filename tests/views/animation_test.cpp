// Animations of a view written as animated GIF files: the frame intervals
// of every interval type, the season's own frame count, the time bar kept
// on the device, period, season and value-range animations with the files
// checked by outside tools (ImageMagick's identify for the frames and their
// size, gifsicle --info for loop and comment, Debian's python3 with PIL and
// numpy for the decoded pixels), and the settings the frames change set
// back after a finished run, a cancel, an unopenable file and a failed
// write.

#include "viewfixture.h"

#include "animation.h"
#include "calendar.h"
#include "huxerror.h"
#include "huxsamplefilter.h"
#include "missingvalues.h"
#include "rgifimageplugin.h"
#include "risosurface.h"
#include "risosurfacevar.h"
#include "rprogress.h"
#include "rstationfilter.h"
#include "testsupport.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QProcess>

namespace animation_test {

namespace {

using namespace viewstest;

const QString Identify = QStringLiteral("/usr/bin/identify");
const QString Gifsicle = QStringLiteral("/usr/bin/gifsicle");

// Station i of the collection lies on 15 <month i + 1> 2021.
constexpr int Stations = 8;
double stationDay(int i)
{
    return absoluteDay(2021, i + 1, 15) + dayFraction(12, 30, 0);
}

std::unique_ptr<RCollection> makeDatedCollection(const QString &path)
{
    {
        std::unique_ptr<HUXCollection> c = binarytest::createCollection(
            path, QString(), binarytest::mandatoryMeta(102), binarytest::profileVariables(), 0);
        if (!c)
            return nullptr;
        for (int i = 0; i < Stations; ++i) {
            HUXStation s(c.get(), 100);
            binarytest::fillProfile(s, *c, QStringLiteral("S%1").arg(i), 3 + i % 5, i);
            binarytest::setMeta(s, V::METALONGITUDE, -170.0 + 40.0 * i);
            binarytest::setMeta(s, V::METALATITUDE, -40.0 + 10.0 * i);
            binarytest::setMeta(s, V::METAMONTH, i + 1);
            if (s.write(-1, false, true) != HUX::NoErr)
                return nullptr;
        }
        c->backEnd()->writeStationCount(-1);
    }
    std::unique_ptr<RCollection> c(new RCollection(path, QString()));
    if (c->open(3, QString()) != HUX::NoErr)
        return nullptr;
    return c;
}

QString runTool(const QString &tool, const QStringList &arguments)
{
    QProcess p;
    p.start(tool, arguments);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

// The station filter's criteria as the filter keeps them.
std::vector<double> filterState(const RStationFilter *f)
{
    return {f->periodStart(), f->periodEnd(), f->seasonStart(), f->seasonEnd(),
            f->seasonWrap(), f->dayTimeStart(), f->dayTimeEnd(), f->dayTimeWrap()};
}

class AnimationTest : public ::testing::Test
{
protected:
    static constexpr int Width = 1200;
    static constexpr int Height = 900;

    void SetUp() override
    {
        registerGifImageWriter();
        AppStatus::instance().setStatus(2);
        RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
        collection = makeDatedCollection(dir.filePath(QStringLiteral("Dated.hux")));
        ASSERT_TRUE(collection);
        view = std::make_unique<RView>(&host, collection.get());
        view->onCanvasSizeChanged(Width, Height);
        RMapWindow *map =
            view->createMapWindow(new RGeographicMap(-180, 180, -90, 90), 14.0, 0.5, 9.0, 12.0);
        view->setStationFilter(new RStationFilter(collection.get(), map->projector));
        view->setIsoSurfaceSet(
            new RIsoSurface(collection.get(), &map->stationPoints(), map->geographicMap()));
        view->addDataWindow(nullptr, RDataWindow::SCATTER, 9.0, 1.0, 9.0, 1.5, TemperatureId,
                            false, DepthId, false, SalinityId, false);
        view->updateView(-1, true);
    }

    void TearDown() override
    {
        view.reset();
        AppStatus::instance().setStatus(0);
    }

    std::unique_ptr<Animation> animation(int kind, int intervalType, int windowId, int varId,
                                         int frames, double start, double step, double width)
    {
        const int labelKind = kind == Animation::Period ? 2 : kind == Animation::Season ? 4 : -1;
        const QString label = kind == Animation::Period   ? QStringLiteral("Time")
                              : kind == Animation::Season ? QStringLiteral("Day of Year")
                                                          : QStringLiteral("Temperature");
        return std::make_unique<Animation>(kind, intervalType, view.get(), nullptr,
                                           collection.get(), label, windowId, varId, labelKind,
                                           RDateTime(), frames, start, step, width, 2, false,
                                           false);
    }

    // "WxH WxH ..." of the frames as identify sees them.
    static QString identifyFrames(const QString &path)
    {
        return runTool(Identify, {QStringLiteral("-format"), QStringLiteral("%wx%h "), path})
            .trimmed();
    }
    static QString frameSizes(int n, const QRect &r)
    {
        QStringList sizes;
        for (int i = 0; i < n; ++i)
            sizes << QStringLiteral("%1x%2").arg(r.width()).arg(r.height());
        return sizes.join(QLatin1Char(' '));
    }

    QTemporaryDir dir;
    RecordingHost host;
    std::unique_ptr<RCollection> collection;
    std::unique_ptr<RView> view;
};

TEST_F(AnimationTest, FrameIntervalsOfEveryIntervalType)
{
    struct Case
    {
        int intervalType;
        int frame;
        double lo, hi, value;
    };
    // start 100, step 10, width 25 (used by "Fixed Width" only), 5 frames:
    // end = 100 + width + 4 * 10, width = step for the other types.
    const Case cases[] = {
        {Animation::ZeroWidth, 2, 120 - 0.001, 120 + 0.001, 120},
        {Animation::FixedWidth, 2, 120, 145, 120},
        {Animation::FixedStart, 2, 100, 130, 100},
        {Animation::FixedEnd, 0, 140, 150, 140},
        {Animation::FixedEnd, 4, 100, 150, 100},
    };
    for (const Case &c : cases) {
        auto a = animation(Animation::ValueRange, c.intervalType, 1, TemperatureId, 5, 100, 10, 25);
        double lo = 0, hi = 0, value = 0;
        ASSERT_EQ(a->frameRange(c.frame, &lo, &hi, &value), 1);
        EXPECT_NEAR(lo, c.lo, 1e-9) << c.intervalType << " " << c.frame;
        EXPECT_NEAR(hi, c.hi, 1e-9) << c.intervalType << " " << c.frame;
        EXPECT_NEAR(value, c.value, 1e-9) << c.intervalType << " " << c.frame;
        lo = hi = value = -7;
        EXPECT_EQ(a->frameRange(5, &lo, &hi, &value), 0);
        EXPECT_EQ(a->frameRange(-1, &lo, &hi, &value), 0);
        EXPECT_EQ(lo, -7) << "the outputs are left alone";
    }
    // A season reaches the end of the year whatever count is given.
    auto season = animation(Animation::Season, Animation::FixedWidth, 0, -1, 99, 300, 30, 30);
    EXPECT_EQ(season->frameCount, 3);
    auto late = animation(Animation::Season, Animation::FixedWidth, 0, -1, 1, 350, 30, 30);
    double lo = 0, hi = 0, value = 0;
    ASSERT_EQ(late->frameRange(0, &lo, &hi, &value), 1);
    EXPECT_EQ(lo, 350);
    EXPECT_EQ(hi, 380) << "the frame filters 350 .. 15 across the year end";
}

TEST_F(AnimationTest, FrameAndTimeBarStayOnTheDevice)
{
    auto a = animation(Animation::Period, Animation::FixedWidth, 0, -1, 3, stationDay(0), 30, 30);
    RWindow *map = view->window(0, false);
    const int h = int(map->fontSize() * 0.045 * 3.0 * map->yPixelsPerCm);
    EXPECT_EQ(a->barRect.height(), h);
    EXPECT_EQ(a->barRect.left(), a->frameRect.left());
    EXPECT_EQ(a->barRect.width(), a->frameRect.width());
    EXPECT_GE(a->frameRect.left(), 0);
    EXPECT_GE(a->frameRect.top(), 0);
    EXPECT_LE(a->frameRect.bottom(), map->layoutHeight - 1);
    EXPECT_LE(a->barRect.bottom(), map->layoutHeight - 1);
    EXPECT_LE(a->frameRect.right(), map->layoutWidth - 2);

    // A window at the bottom edge gets its bar moved up onto the device.
    view->dataWindow(1)->setPlacement(9.0, 1.0, 9.0, 0.0, true);
    view->updateView(-1, true);
    auto low = animation(Animation::ValueRange, Animation::FixedWidth, 1, TemperatureId, 3, 0, 5, 5);
    EXPECT_EQ(low->barRect.top(), map->layoutHeight - low->barRect.height());
    EXPECT_LE(low->frameRect.top() + low->frameRect.height(), map->layoutHeight);
}

// A map animation of the fixture's stations, checked against the canvas:
// every frame drawn again as the canvas shows it (the map under the frame's
// station filter and the time bar, on a white page), mapped by numpy to the
// nearest palette entry (first on a tie) and compared with the frame PIL
// decodes. Also checked: frames and sizes by identify, loop and comment by
// gifsicle, and the station filter set back afterwards.
class MapAnimationTest : public AnimationTest
{
protected:
    void checkMapAnimation(int kind, int frames, double start, double step, double width,
                           int expectedFrames)
    {
        RStationFilter *filter = view->stationFilter();
        const std::vector<double> before = filterState(filter);
        auto a = animation(kind, Animation::FixedWidth, 0, -1, frames, start, step, width);
        const QString path = dir.filePath(QStringLiteral("map.gif"));
        ASSERT_EQ(a->writeGif(path, nullptr), expectedFrames)
            << HUX::lastErrorText().toStdString();
        if (qEnvironmentVariableIsSet("TIDESCOPE_KEEP_PICTURES"))
            QFile::copy(path, QStringLiteral("animation_%1.gif").arg(kind));
        EXPECT_EQ(filterState(filter), before);

        EXPECT_EQ(identifyFrames(path), frameSizes(expectedFrames, a->frameRect));
        const QString info = runTool(Gifsicle, {QStringLiteral("--info"), path});
        EXPECT_TRUE(info.contains(QStringLiteral("%1 images").arg(expectedFrames)))
            << info.toStdString();
        EXPECT_TRUE(info.contains(QLatin1String("loop forever"))) << info.toStdString();
        EXPECT_TRUE(info.contains(QLatin1String("Created by Tidescope on ")))
            << info.toStdString();

        auto again = animation(kind, Animation::FixedWidth, 0, -1, frames, start, step, width);
        QPainter *painter = view->canvasPainter();
        filter->setDayTimeRange(0, 0, 23, 59);
        if (kind == Animation::Season)
            filter->setPeriod(-99999, 1, 1, 0, 0, 99999, 12, 31, 23, 59);
        else
            filter->setSeason(1, 1, 12, 31);
        for (int i = 0; i < again->frameCount; ++i) {
            double lo = 0, hi = 0, value = 0;
            again->frameRange(i, &lo, &hi, &value);
            if (kind == Animation::Season)
                filter->setSeasonRange(lo, hi > 365 ? hi - 365 : hi);
            else
                filter->setPeriodRange(lo, hi + 1);
            painter->setClipping(false);
            painter->fillRect(view->backBuffer()->rect(), Qt::white);
            view->mapWindow()->markForRedraw(0);
            view->mapWindow()->drawPreview(view->previewPixmap(), view->canvasWindow());
            view->mapWindow()->refreshOverlays(painter, view->previewPixmap());
            {
                QPainter onWork(view->previewPixmap());
                again->drawTimeBar(&onWork, i);
            }
            again->drawTimeBar(painter, i);
            ASSERT_TRUE(view->backBuffer()->copy(again->frameRect).toImage().save(
                dir.filePath(QStringLiteral("canvas%1.png").arg(i))));
        }
        QStringList table;
        for (QRgb c : view->mapWindow()->palette.rgbTable())
            table << QStringLiteral("(%1,%2,%3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
        // Printed: frames, differing pixels per frame, then whether
        // neighbouring frames differ (the stations shown and the marker).
        const QString script = QStringLiteral(R"(
import numpy as np
from PIL import Image, ImageSequence
t = np.array([%1])
out, frames = [], []
for k, frame in enumerate(ImageSequence.Iterator(Image.open('%2'))):
    got = np.asarray(frame.convert('RGB')).astype(int)
    src = np.asarray(Image.open('%3/canvas%d.png' % k).convert('RGB')).astype(int)
    u, inverse = np.unique(src.reshape(-1, 3), axis=0, return_inverse=True)
    nearest = ((u[:, None, :] - t[None, :, :]) ** 2).sum(axis=2).argmin(axis=1)
    mapped = t[nearest][inverse.reshape(-1)].reshape(src.shape)
    out.append(int((got != mapped).any(axis=2).sum()))
    frames.append(got)
moved = [int((frames[k] != frames[k + 1]).any()) for k in range(len(frames) - 1)]
print(len(out), *out, *moved)
)")
                                   .arg(table.join(QLatin1Char(',')), path, dir.path());
        bool ok = false;
        const std::vector<double> numbers = testsupport::runPythonNumbers(script, &ok);
        ASSERT_TRUE(ok);
        std::vector<double> expected{double(expectedFrames)};
        expected.insert(expected.end(), size_t(expectedFrames), 0.0);
        expected.insert(expected.end(), size_t(expectedFrames - 1), 1.0);
        EXPECT_EQ(numbers, expected);
    }

    bool haveTools() const
    {
        return QFileInfo::exists(Identify) && QFileInfo::exists(Gifsicle)
               && testsupport::pythonHas({QStringLiteral("PIL"), QStringLiteral("numpy")});
    }
};

TEST_F(MapAnimationTest, PeriodFramesAreTheCanvasInPaletteColours)
{
    if (!haveTools())
        GTEST_SKIP() << "identify, gifsicle or python3-pil missing";
    view->stationFilter()->setDayTimeRange(6, 0, 18, 0);
    // Two months a frame over the stations of January to August.
    checkMapAnimation(Animation::Period, 4, absoluteDay(2021, 1, 1), 60, 60, 4);
}

TEST_F(MapAnimationTest, SeasonFramesReachTheEndOfTheYear)
{
    if (!haveTools())
        GTEST_SKIP() << "identify, gifsicle or python3-pil missing";
    view->stationFilter()->setPeriod(2020, 1, 1, 0, 0, 2022, 12, 31, 23, 59);
    // From day 300 in steps of 30: three frames whatever count is asked
    // for; the later two run across the year end into January and February.
    checkMapAnimation(Animation::Season, 2, 300, 30, 60, 3);
}

TEST_F(AnimationTest, CancelAndFailuresSetTheFilterBack)
{
    RStationFilter *filter = view->stationFilter();
    filter->setSeason(3, 1, 9, 30);
    filter->setDayTimeRange(6, 0, 18, 0);
    const std::vector<double> before = filterState(filter);

    // The user cancels at the third frame: two frames stay in the file, and
    // the count names the three frames begun.
    int steps = 0;
    RProgress progress([&steps](double, int, int, bool check) { return check && ++steps == 3; });
    auto a = animation(Animation::Period, Animation::FixedWidth, 0, -1, 6, stationDay(0), 30, 30);
    const QString cancelled = dir.filePath(QStringLiteral("cancelled.gif"));
    EXPECT_EQ(a->writeGif(cancelled, &progress), 3);
    EXPECT_EQ(filterState(filter), before);
    if (QFileInfo::exists(Identify)) {
        EXPECT_EQ(identifyFrames(cancelled), frameSizes(2, a->frameRect));
    }

    struct Failure
    {
        const char *what;
        QString path;
        double step;
        const char *message;
    };
    const Failure failures[] = {
        {"a folder that does not exist", dir.filePath(QStringLiteral("none/a.gif")), 30,
         "cannot open"},
        {"a device that takes no bytes", QStringLiteral("/dev/full"), 30, "could not be written"},
        {"a step of zero", dir.filePath(QStringLiteral("zero.gif")), 0, "not positive"},
        {"a negative step", dir.filePath(QStringLiteral("negative.gif")), -30, "not positive"},
    };
    for (const Failure &f : failures) {
        for (int kind : {int(Animation::Period), int(Animation::Season)}) {
            auto b = animation(kind, Animation::FixedWidth, 0, -1, 6,
                               kind == Animation::Period ? stationDay(0) : 10, f.step, 30);
            HUX::clearLastError();
            EXPECT_EQ(b->writeGif(f.path, nullptr), 0) << f.what;
            EXPECT_TRUE(HUX::lastErrorText().contains(QLatin1String(f.message)))
                << f.what << ": " << HUX::lastErrorText().toStdString();
            EXPECT_EQ(filterState(filter), before) << f.what;
            if (f.step <= 0) {
                EXPECT_FALSE(QFileInfo::exists(f.path)) << "nothing is written: " << f.what;
            }
        }
    }
}

TEST_F(AnimationTest, ValueRangeFramesWithoutValuesAreLeftOut)
{
    RDataWindow *w = view->dataWindow(1);
    HUXSampleFilter own;
    own.setValueRange(DepthId, 0.0, 1000.0);
    w->setSampleFilter(own);
    // Temperatures run from 0 to 10; the last frame (15 .. 20) has none. It
    // is left out of the file but counts among the frames begun.
    auto a = animation(Animation::ValueRange, Animation::FixedWidth, 1, TemperatureId, 4, 0, 5, 5);
    const QString path = dir.filePath(QStringLiteral("range.gif"));
    EXPECT_EQ(a->writeGif(path, nullptr), 4);
    if (qEnvironmentVariableIsSet("TIDESCOPE_KEEP_PICTURES"))
        QFile::copy(path, QStringLiteral("animation_range.gif"));
    EXPECT_EQ(w->sampleFilter, own);
    if (QFileInfo::exists(Identify)) {
        EXPECT_EQ(identifyFrames(path), frameSizes(3, a->frameRect));
    }

    // Frames that reset the Z range and refit the colour stretch leave the
    // palette as it was.
    w->palette.setRangeAndNonLinearity(34.0, 36.0, 0.2, 0.7);
    Animation adjusting(Animation::ValueRange, Animation::FixedWidth, view.get(), nullptr,
                        collection.get(), QStringLiteral("Temperature"), 1, TemperatureId, -1,
                        RDateTime(), 3, 0, 5, 5, 2, true, true);
    EXPECT_EQ(adjusting.writeGif(path, nullptr), 3);
    EXPECT_EQ(w->palette.rangeMin(), 34.0);
    EXPECT_EQ(w->palette.rangeMax(), 36.0);
    EXPECT_EQ(w->palette.nonLinearityStart(), 0.2);
    EXPECT_EQ(w->palette.nonLinearityEnd(), 0.7);

    // No frame with values: nothing reaches the file, which is a failure.
    auto empty =
        animation(Animation::ValueRange, Animation::FixedWidth, 1, TemperatureId, 2, 100, 5, 5);
    EXPECT_EQ(empty->writeGif(path, nullptr), 0);
    EXPECT_TRUE(HUX::lastErrorText().contains(QLatin1String("no frame")));
    EXPECT_EQ(w->sampleFilter, own);
}

TEST_F(AnimationTest, SurfaceWindowsGiveTheIsosurfaceSetsFilterBack)
{
    RIsoSurface *iso = view->isoSurface();
    const int t10 = iso->add(new RIsoSurfaceVar(iso, TemperatureId, DepthId, 10.0),
                             HUX::MissingInt);
    ASSERT_NE(t10, HUX::MissingInt);
    view->addDataWindow(view->mapWindow()->geographicMap(), RDataWindow::SURFACE, 9.0, 12.0, 9.0,
                        1.5, 0, false, 1, false, t10, false);
    view->updateView(-1, true);
    RDataWindow *surface = view->dataWindow(2);
    ASSERT_EQ(surface->axisIsoSurface(2), iso->variable(t10));

    HUXSampleFilter isoFilter;
    isoFilter.setValueRange(DepthId, 0.0, 500.0);
    iso->setSampleFilter(isoFilter);
    HUXSampleFilter own;
    own.setValueRange(SalinityId, 30.0, 40.0);
    surface->setSampleFilter(own);

    auto range = animation(Animation::ValueRange, Animation::FixedWidth, 2, TemperatureId, 3, 0,
                           4, 4);
    range->writeGif(dir.filePath(QStringLiteral("surface.gif")), nullptr);
    EXPECT_EQ(iso->sampleFilter(), isoFilter) << "the frames' ranges are gone from the set";
    EXPECT_EQ(surface->sampleFilter, own) << "the window keeps its own filter";

    auto values = animation(Animation::IsoSurface, Animation::ZeroWidth, 2, -1, 3, 0, 10, 10);
    values->writeGif(dir.filePath(QStringLiteral("values.gif")), nullptr);
    EXPECT_EQ(iso->variable(t10)->surfaceValue(), 10.0);

    // A surface window without isosurface variables to step: nothing
    // happens.
    view->addDataWindow(view->mapWindow()->geographicMap(), RDataWindow::SURFACE, 5.0, 1.0, 5.0,
                        12.0, 0, false, 1, false, RView::AnyVariable, false);
    auto nothing = animation(Animation::IsoSurface, Animation::ZeroWidth, 3, -1, 3, 0, 10, 10);
    const QString none = dir.filePath(QStringLiteral("none.gif"));
    EXPECT_EQ(nothing->writeGif(none, nullptr), 0);
    EXPECT_FALSE(QFileInfo::exists(none));
    EXPECT_EQ(iso->sampleFilter(), isoFilter);
}

} // namespace

} // namespace animation_test

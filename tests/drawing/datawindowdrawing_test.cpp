// Data windows drawn whole over the meridional section: a temperature-
// salinity scatter window with isopycnals, a gridded and contoured SECTION
// window with its colour bar, and the layer update that prepares them. The
// isopycnals are checked against Debian's python3-gsw sigma0, the pictures
// by Ghostscript reading the EPS of the same page.

#include "meridionalsection.h"
#include "paintrecorder.h"
#include "postscriptcheck.h"
#include "testsupport.h"

#include "allkinds.h"
#include "huxsamplefilter.h"
#include "rannotation.h"
#include "rcollection.h"
#include "rcontourtracer.h"
#include "rdatawindow.h"
#include "rdivahost.h"
#include "rdivamanager.h"
#include "rsettingsfile.h"
#include "risosurface.h"
#include "risosurfacevar.h"
#include "rmaplayer.h"
#include "rmappackage.h"
#include "rgeographicmap.h"
#include "rkeyvariables.h"
#include "rpolyline.h"
#include "rpostscriptwriter.h"
#include "rprogress.h"
#include "rtextfont.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace datawindowdrawing_test {

namespace {

using namespace meridional;
typedef RDataWindow DW;

class DataWindowDrawingTest : public CollectionSuite<DataWindowDrawingTest>
{
protected:

    void SetUp() override
    {
        RTextFont::useForPostScript();
        openCollection();
        if (HasFatalFailure())
            return;
        // The salinity is the collection's practical salinity.
        ASSERT_NE(collection->keyVariables(), nullptr);
        collection->keyVariables()->setRoleAssociation(4, Salinity);

        page.fill(Qt::white);
        canvas = std::make_unique<RWindow>(nullptr, &page);
        view.canvas = canvas.get();
        for (int i = 0; i < StationTotal; ++i)
            view.listed.stations.append(i);
        map.collection = collection.get();
        map.variables = &derived;
        map.shown = view.listed.stations;
        section = std::make_unique<RSection>(&map);
        view.sectionOfMap = section.get();
    }
    void TearDown() override
    {
        section.reset();
        derived.clear(false);
        collection.reset();
    }

    std::unique_ptr<DW> tsWindow()
    {
        auto w = std::make_unique<DW>(&view, collection.get(), nullptr, &page, DW::SCATTER, 9.0,
                                      2.0, 8.0, 4.0, Salinity, false, thetaId, false, Oxygen,
                                      false);
        w->setIsopycnals(true, 0.0, 8, 1, 0);
        return w;
    }
    std::unique_ptr<DW> sectionWindow()
    {
        const double lon[2] = {-30.0, -30.0}, lat[2] = {-50.0, 50.0};
        section->setTrack(lon, lat, 2);
        section->setProperties(QString(), QStringLiteral("Line"), RSection::Distance,
                               RSection::StationDepths, 8, 200.0 / RSection::WidthUnitKm);
        EXPECT_TRUE(section->computeStations());
        auto w = std::make_unique<DW>(&view, collection.get(), nullptr, &page, DW::SECTION, 11.0,
                                      14.5, 8.0, 4.0, RVarSpec::SectionCoordinateId, false,
                                      Pressure, true, Temperature, false);
        w->setPlotMode(DW::WeightedGridding);
        w->setContours(nullptr, true, true);
        return w;
    }

    QImage page{1400, 1000, QImage::Format_RGB32};
    std::unique_ptr<RWindow> canvas;
    ScopeView view;
    SectionMap map;
    std::unique_ptr<RSection> section;
};


// sigma0 of practical salinity and potential temperature pairs at 30 W on
// the equator, by Debian's python3-gsw; empty when it is not installed.
std::vector<double> gswSigma0(const std::vector<std::pair<double, double>> &points,
                              const QString &folder)
{
    const QString input = folder + QStringLiteral("/st.txt");
    QFile f(input);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    QTextStream out(&f);
    out.setRealNumberPrecision(12);
    for (const auto &p : points)
        out << p.first << ' ' << p.second << '\n';
    f.close();
    const QString script = QStringLiteral(
        "import sys, numpy as np, gsw\n"
        "d = np.loadtxt(sys.argv[1], ndmin=2)\n"
        "sa = gsw.SA_from_SP(d[:,0], 0.0, -30.0, 0.0)\n"
        "ct = gsw.CT_from_pt(sa, d[:,1])\n"
        "for v in gsw.sigma0(sa, ct): print(repr(float(v)))\n");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, input});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return {};
    std::vector<double> sigma;
    for (const QByteArray &line : python.readAllStandardOutput().split('\n')) {
        if (!line.trimmed().isEmpty())
            sigma.push_back(line.trimmed().toDouble());
    }
    return sigma;
}

TEST_F(DataWindowDrawingTest, IsopycnalsLieOnGswSigma0AtTheirLevels)
{
    auto w = tsWindow();
    ASSERT_TRUE(w->setAxisRanges(34.4, 35.4, 8.0, 25.0, 0, 0));
    EXPECT_TRUE(w->isTSPlot());
    REstimator grid;
    QMap<double, RContourLevel> levels;
    ASSERT_GE(w->isopycnalField(&grid, &levels), 4);
    EXPECT_LE(levels.size(), 50);

    // Points of every traced isopycnal, with the level they belong to.
    std::vector<std::pair<double, double>> points;
    std::vector<double> wanted;
    for (const RContourLevel &level : levels) {
        std::vector<double> field(grid.estimate.get(), grid.estimate.get() + 625);
        RContourTracer tracer(grid.xNodes.get(), 25, grid.yNodes.get(), 25, field.data(), level);
        tracer.trace();
        // The visible runs are the drawn line; the rest closes the rings
        // along the grid's edge.
        for (int k = 0; k < tracer.lineCount(); ++k) {
            const RPolyline *line = tracer.line(k);
            for (int r = 0; r < line->runCount(); ++r) {
                for (int j = 0; j < line->runLengths()[r]; ++j) {
                    const QPointF p = line->points()[line->runStarts()[r] + j];
                    points.emplace_back(p.x(), p.y());
                    wanted.push_back(level.value);
                }
            }
        }
    }
    ASSERT_GT(points.size(), 20u);
    QTemporaryDir work;
    const std::vector<double> sigma = gswSigma0(points, work.path());
    if (sigma.empty())
        GTEST_SKIP() << "python3-gsw is not available";
    ASSERT_EQ(sigma.size(), points.size());
    // EOS-80 potential density and TEOS-10 sigma0 differ by a few
    // thousandths here; the 25 x 25 grid adds less than that.
    for (size_t i = 0; i < sigma.size(); ++i)
        EXPECT_NEAR(sigma[i], wanted[i], 0.02)
            << "S " << points[i].first << " theta " << points[i].second;

    // Conservative temperature against a salinity that is not absolute
    // salinity draws nothing; neither does a plain temperature axis.
    auto plain = std::make_unique<DW>(&view, collection.get(), nullptr, &page, DW::SCATTER, 9.0,
                                      2.0, 8.0, 4.0, Salinity, false, Temperature, false, NoVar,
                                      false);
    EXPECT_FALSE(plain->isTSPlot());
    EXPECT_EQ(plain->isopycnalField(&grid, &levels), 0);
}

TEST_F(DataWindowDrawingTest, LayerUpdateRedoesOnlyTheFlaggedLayers)
{
    auto w = sectionWindow();
    ASSERT_TRUE(w->updateLayers(nullptr, nullptr) == false);
    for (int layer = 0; layer < 4; ++layer)
        EXPECT_FALSE(w->needsLayer(layer)) << layer;
    ASSERT_GT(w->estimator.count, 100);
    ASSERT_TRUE(w->estimator.gridValid);
    const double *values = w->estimator.x.get();
    const int nx = w->estimator.nx;
    // 0.75 nodes per pixel of the plot's width, at most 500.
    EXPECT_EQ(nx, std::min(static_cast<int>(11.0 * w->xPixelsPerCm * 0.75), 500));
    EXPECT_EQ(w->estimator.ny, static_cast<int>(nx * w->placeHeight / w->placeWidth));

    // New scale lengths redo the grid but keep the loaded values.
    w->estimator.estimate[0] = 12345.0;
    EXPECT_EQ(w->setGriddingSettings(true, false, false, 7.0, 7.0), 2);
    w->updateLayers(nullptr, nullptr);
    EXPECT_EQ(w->estimator.x.get(), values);
    EXPECT_NE(w->estimator.estimate[0], 12345.0);
    EXPECT_FALSE(w->needsLayer(3));

    // The field's value where a station sample lies is close to it (the
    // weighted average smooths over 7 % of the axes).
    const double x = w->estimator.x[10], y = w->estimator.y[10];
    double got = 0.0;
    EXPECT_EQ(w->fieldValuesAt(1, &x, &y, &got), 1);
    EXPECT_NEAR(got, w->estimator.value[10], 3.0);

    // A sample filter reloads.
    HUXSampleFilter filter;
    filter.setValueRange(Pressure, 0, 100);
    EXPECT_EQ(w->setSampleFilter(filter), 1);
    w->updateLayers(nullptr, nullptr);
    for (int i = 0; i < w->estimator.count; ++i)
        ASSERT_LE(w->estimator.y[i], 100.0);

    // A cancelled gridding leaves the layer flagged for the next update.
    int calls = 0;
    RProgress cancel([&](double, int, int, bool check) { return check && ++calls >= 1; });
    w->progress = &cancel;
    w->markForRedraw(3);
    w->updateLayers(nullptr, nullptr);
    EXPECT_TRUE(w->needsLayer(3));
    w->progress = nullptr;
    w->updateLayers(nullptr, nullptr);
    EXPECT_FALSE(w->needsLayer(3));

    // Data all outside the axis ranges bring the ranges back to the data.
    ASSERT_TRUE(w->setRange(5000.0, 6000.0, 9000.0, 8000.0));
    w->markForRedraw(1);
    w->updateLayers(nullptr, nullptr);
    EXPECT_GT(w->countInsideAxisRanges(), 0);

    // Quick gridding without z falls back to dots and grids nothing; a
    // section window against salinity never builds isopycnic windows (the
    // answer still asks for the isopycnic step, as the gridding layer was
    // flagged with isopycnic gridding on).
    auto dots = std::make_unique<DW>(&view, collection.get(), nullptr, &page, DW::SECTION, 11.0,
                                     14.5, 8.0, 4.0, Salinity, false, Pressure, true, NoVar,
                                     false);
    dots->setPlotMode(DW::QuickGridding);
    dots->setGriddingSettings(true, true, true, 2, 2);
    RDataWindow *one = nullptr, *two = nullptr;
    EXPECT_TRUE(dots->updateLayers(&one, &two));
    EXPECT_EQ(dots->currentPlotMode(), DW::ColoredDots);
    EXPECT_EQ(dots->estimator.nx, 2);
    EXPECT_FALSE(dots->buildIsopycnicWindows());
    EXPECT_EQ(one, nullptr);
    EXPECT_EQ(two, nullptr);
}

// What the DIVA manager needs of the main window, in a temporary folder.
class DivaHost : public RDivaHost
{
public:
    QString homeFolder() const override { return home; }
    QString programFolder() const override { return programs; }
    QString userFolder() const override { return user; }
    void showMessageBox(const QString &, const QString &text, const QString &, int) override
    {
        messages << text;
    }
    QString home, programs, user;
    QStringList messages;
};

TEST_F(DataWindowDrawingTest, DivaGriddingKeepsTheWeightedFieldUnlessAJobSucceeds)
{
    // With the DIVA scale-length factor at 1.25 the DIVA window's grid is
    // the one a weighted-average window of the same settings gets.
    view.scaleLengthFactor = 1.25;
    auto weighted = sectionWindow();
    weighted->updateLayers(nullptr, nullptr);
    ASSERT_TRUE(weighted->estimator.gridValid);
    const int nodes = weighted->estimator.nx * weighted->estimator.ny;
    const std::vector<double> weightedField(weighted->estimator.estimate.get(),
                                            weighted->estimator.estimate.get() + nodes);
    const auto sameAsWeighted = [&](const DW &w) {
        if (w.estimator.nx * w.estimator.ny != nodes)
            return false;
        for (int k = 0; k < nodes; ++k) {
            if (w.estimator.estimate[k] != weightedField[size_t(k)])
                return false;
        }
        return true;
    };
    const auto divaWindow = [&]() {
        auto w = sectionWindow();
        w->setPlotMode(DW::DivaGridding);
        w->setDivaSettings(50.0, 0, QStringLiteral("(none)"), 1e10, 0);
        return w;
    };

    // Without a manager the window says so and shows the weighted field.
    {
        auto w = divaWindow();
        EXPECT_TRUE(w->updateLayers(nullptr, nullptr)); // the view would run the job
        EXPECT_FALSE(w->needsLayer(3));
        EXPECT_TRUE(sameAsWeighted(*w));
        EXPECT_TRUE(w->griddingMessage().contains(QLatin1String("not available")))
            << qPrintable(w->griddingMessage());
        EXPECT_FALSE(w->runDivaJob());
        EXPECT_TRUE(sameAsWeighted(*w));
    }

    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    DivaHost host;
    host.home = tmp.filePath(QStringLiteral("home/"));
    host.user = tmp.filePath(QStringLiteral("user/"));
    host.programs = tmp.filePath(QStringLiteral("programs/"));
    ASSERT_TRUE(QDir().mkpath(host.home));
    ASSERT_TRUE(QDir().mkpath(host.programs + QStringLiteral("diva")));
    ASSERT_TRUE(QDir().mkpath(host.user + QStringLiteral("bathymetry")));
    QFile check(host.user + QStringLiteral("bathymetry/")
                + QLatin1String(RDivaManager::BathymetryCheckFile));
    ASSERT_TRUE(check.open(QIODevice::WriteOnly));
    check.close();
    RSettingsFile settings(tmp.filePath(QStringLiteral("settings.txt")), "UTF-8");

    // Programs missing: the manager's reason reaches the window.
    {
        RDivaManager manager(&host, &settings, QStringLiteral("diva/diva"),
                             QStringLiteral("diva/generopt"));
        ASSERT_FALSE(manager.isAvailable());
        auto w = divaWindow();
        w->divaManager = &manager;
        w->updateLayers(nullptr, nullptr);
        EXPECT_TRUE(sameAsWeighted(*w));
        EXPECT_TRUE(w->griddingMessage().startsWith(manager.unavailableText()))
            << qPrintable(w->griddingMessage());
        EXPECT_FALSE(w->runDivaJob());
    }

    for (const char *name : {"diva", "generopt"}) {
        const QString target = host.programs + QStringLiteral("diva/") + QLatin1String(name);
        ASSERT_TRUE(QFile::copy(QStringLiteral(TIDESCOPE_DIVA_STANDIN), target));
        ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner
                                                      | QFile::ExeOwner));
    }
    const auto setMode = [&](const QByteArray &line) {
        QFile modes(host.programs + QStringLiteral("diva/standin.modes"));
        ASSERT_TRUE(modes.open(QIODevice::WriteOnly | QIODevice::Truncate));
        modes.write(line);
    };
    RDivaManager manager(&host, &settings, QStringLiteral("diva/diva"),
                         QStringLiteral("diva/generopt"));
    ASSERT_TRUE(manager.isAvailable()) << qPrintable(manager.unavailableText());

    // A job that fails leaves the weighted field and says why.
    setMode("diva * exit\n");
    auto w = divaWindow();
    w->divaManager = &manager;
    EXPECT_TRUE(w->updateLayers(nullptr, nullptr));
    EXPECT_TRUE(w->griddingMessage().isEmpty()) << qPrintable(w->griddingMessage());
    EXPECT_FALSE(w->runDivaJob());
    EXPECT_TRUE(sameAsWeighted(*w));
    EXPECT_TRUE(w->griddingMessage().startsWith(QLatin1String("DIVA gridding failed:")))
        << qPrintable(w->griddingMessage());
    // The screen says so over the field; the PostScript page does not.
    {
        QImage withText(page.size(), QImage::Format_RGB32), without(page.size(),
                                                                    QImage::Format_RGB32);
        withText.fill(Qt::white);
        without.fill(Qt::white);
        QPainter painter(&withText);
        w->draw(&painter, nullptr, nullptr);
        painter.end();
        const QString message = w->griddingMessage();
        w->m_griddingMessage.clear();
        QPainter plain(&without);
        w->draw(&plain, nullptr, nullptr);
        plain.end();
        w->m_griddingMessage = message;
        const QRect top = w->plotRect.adjusted(0, 0, 0, -w->plotRect.height() * 3 / 4);
        EXPECT_NE(withText.copy(top), without.copy(top));
        if (qEnvironmentVariableIsSet("TIDESCOPE_KEEP_PICTURES"))
            withText.save(QStringLiteral("datawindow_diva_failed.png"));
    }

    // A job that succeeds replaces the field: the stand-in puts the value of
    // the nearest datum on every node.
    setMode("");
    EXPECT_TRUE(w->runDivaJob()) << qPrintable(w->griddingMessage());
    EXPECT_TRUE(w->griddingMessage().isEmpty());
    EXPECT_FALSE(sameAsWeighted(*w));
    QSet<double> data;
    for (int i = 0; i < w->estimator.count; ++i)
        data.insert(w->estimator.value[i]);
    int fromData = 0;
    for (int k = 0; k < nodes; ++k)
        fromData += data.contains(w->estimator.estimate[k]) ? 1 : 0;
    EXPECT_GT(fromData, nodes * 9 / 10);
    EXPECT_FALSE(w->needsLayer(3));
    EXPECT_TRUE(w->needsLayer(4));
}

TEST_F(DataWindowDrawingTest, AutomaticContoursFromTheZHistogram)
{
    auto w = sectionWindow();
    w->updateLayers(nullptr, nullptr);
    QMap<double, RContourLevel> levels;
    const int made = w->createAutoContours(1, 0, -1, -1, &levels);
    ASSERT_GT(made, 3);
    // Majors (width 2) replace minors of the same value; every value lies
    // on the palette's minor steps.
    int majors = 0;
    for (const RContourLevel &l : levels) {
        EXPECT_TRUE(l.lineWidth == 0 || l.lineWidth == 2) << l.value;
        majors += l.lineWidth == 2;
    }
    EXPECT_GT(majors, 0);
    EXPECT_FALSE(w->hasFilledContours());

    // A degenerate palette range ends with a bounded number of levels.
    w->palette.setValueRange(5.0, 5.0);
    EXPECT_LE(w->createAutoContours(1, 0, -1, -1, &levels), 4000);
    w->palette.setValueRange(-1e300, 1e300);
    EXPECT_LE(w->createAutoContours(1, 0, -1, -1, &levels), 4000);

    // Overlay contours follow the minor steps of the z range.
    auto overlay = std::make_unique<DW>(w.get(), nullptr, true, 0.0, 0.0);
    overlay->palette.setValueRange(0.0, 10.0);
    ASSERT_TRUE(overlay->setupOverlayContours(w.get()));
    EXPECT_EQ(overlay->plotMode, DW::WeightedGridding);
    EXPECT_FALSE(overlay->drawShaded);
    EXPECT_TRUE(overlay->drawContours);
    ASSERT_GE(overlay->contourLevels.size(), 5);
    EXPECT_DOUBLE_EQ(overlay->contourLevels.firstKey(), 0.0);
    EXPECT_DOUBLE_EQ(overlay->contourLevels.lastKey(), 10.0);
}

// A dominant bin of the z histogram adds dashed levels (style 1) around it;
// it is dominant also when every other bin is empty, and a flat histogram
// gives only the levels of the palette range.
TEST_F(DataWindowDrawingTest, PeakLevelsAroundADominantZBin)
{
    auto w = sectionWindow();
    w->updateLayers(nullptr, nullptr);
    // Palette levels far from the peak, so that none replaces a peak level.
    w->palette.setValueRange(100.0, 200.0);
    const auto peakLevels = [&](const std::vector<double> &values) {
        w->fieldSet.field(2)->setup(10, 0.0, 10.0, int(values.size()), values.data(),
                                    QStringLiteral("z"), nullptr);
        QMap<double, RContourLevel> levels;
        w->createAutoContours(1, 0, -1, -1, &levels);
        std::vector<double> dashed;
        for (const RContourLevel &l : levels) {
            if (l.lineStyle == 1)
                dashed.push_back(l.value);
            else
                EXPECT_GE(l.value, 100.0 - 1e-9) << "palette level " << l.value;
        }
        return dashed;
    };
    const std::vector<double> onlyPeak(50, 4.5);
    std::vector<double> peakAndBase = onlyPeak;
    std::vector<double> flat;
    for (int i = 0; i < 10; ++i) {
        if (i != 4)
            peakAndBase.push_back(i + 0.5);
        for (int k = 0; k < 5; ++k)
            flat.push_back(i + 0.5);
    }
    struct {
        const char *name;
        const std::vector<double> &values;
        bool peak;
    } cases[] = {
        {"peak over a thin base", peakAndBase, true},
        {"peak over empty bins", onlyPeak, true},
        {"flat", flat, false},
    };
    for (const auto &c : cases) {
        const std::vector<double> dashed = peakLevels(c.values);
        EXPECT_EQ(!dashed.empty(), c.peak) << c.name;
        // The peak levels span the bin centre 4.5 plus and minus 1.75 bins.
        for (double v : dashed)
            EXPECT_TRUE(v >= 2.75 - 1e-9 && v <= 6.25 + 1e-9) << c.name << ": " << v;
    }
}

// The windows drawn into an EPS of the page and rendered by Ghostscript at
// the canvas resolution; the picture, null when Ghostscript failed (its
// output in *out), and the PostScript text in *text.
QImage renderThroughGhostscript(const QList<DW *> &windows, double pixelsPerCm,
                                const QString &folder, const QString &keepAs, QByteArray *text,
                                QString *out)
{
    const QString eps = folder + QStringLiteral("/windows.eps");
    RPostScriptWriter::setPrologPath(pscheck::sourceProlog());
    {
        RPostScriptWriter writer;
        writer.magnification = 1;
        writer.xOffset = 0;
        writer.yOffset = 0;
        QRect box;
        box.setCoords(0, 596, 842, 0);
        if (writer.open(eps, true, box, 1, true) != HUX::NoErr)
            return QImage();
        for (DW *w : windows)
            w->draw(nullptr, &writer, nullptr);
        if (writer.finish() != HUX::NoErr)
            return QImage();
    }
    RPostScriptWriter::setPrologPath(QString());
    *text = testsupport::readBytes(eps);
    const QImage picture = pscheck::renderPng(eps, folder + QStringLiteral("/windows.png"),
                                              pixelsPerCm, QSize(1400, 1000), out);
    if (!picture.isNull() && !keepAs.isEmpty() && qEnvironmentVariableIsSet("TIDESCOPE_KEEP_PICTURES"))
        QFile::copy(eps, keepAs + QStringLiteral(".eps"));
    return picture;
}

// Pixels that are not white inside a window's plot area, every second one.
int inkInside(const QImage &picture, const DW &w)
{
    int ink = 0;
    const QRect r = w.plotRect.adjusted(3, 3, -3, -3);
    for (int y = r.top(); y < r.bottom(); y += 2)
        for (int x = r.left(); x < r.right(); x += 2)
            ink += picture.pixel(x, y) != qRgb(255, 255, 255);
    return ink;
}

// The page of both windows on the painter and in PostScript: Ghostscript
// reads the EPS without error and inks where the painter did.
TEST_F(DataWindowDrawingTest, TsAndSectionWindowsDrawOnScreenAndInPostScript)
{
    auto ts = tsWindow();
    auto sec = sectionWindow();
    for (DW *w : {ts.get(), sec.get()}) {
        w->updateLayers(nullptr, nullptr);
        ASSERT_GT(w->estimator.count, 100);
    }
    EXPECT_TRUE(sec->estimator.gridValid);
    {
        QPainter painter(&page);
        ts->draw(&painter, nullptr, nullptr);
        sec->draw(&painter, nullptr, nullptr);
    }
    // The automatic titles: x and y of both windows (the section distance
    // keeps its title), the colour-bar titles.
    auto titles = [](const DW &w) {
        QSet<int> codes;
        for (RGObject *o : w.gobjects) {
            if (auto *a = dynamic_cast<RAnnotation *>(o))
                codes.insert(a->labelIndex);
        }
        return codes;
    };
    EXPECT_EQ(titles(*ts), QSet<int>({0, 1, 2}));
    EXPECT_EQ(titles(*sec), QSet<int>({0, 1, 2}));
    // A second drawing replaces them instead of adding more.
    const int objects = ts->gobjects.size();
    {
        QPainter painter(&page);
        ts->draw(&painter, nullptr, nullptr);
    }
    EXPECT_EQ(ts->gobjects.size(), objects);

    // The shaded section field shows many palette colours.
    QSet<QRgb> colours;
    const QRect field = sec->plotRect.adjusted(4, 4, -4, -4);
    for (int y = field.top(); y < field.bottom(); y += 3)
        for (int x = field.left(); x < field.right(); x += 3)
            colours.insert(page.pixel(x, y));
    EXPECT_GT(colours.size(), 20);

    if (pscheck::ghostscript().isEmpty())
        GTEST_SKIP() << "Ghostscript is not installed";
    QTemporaryDir work;
    QByteArray text;
    QString out;
    const QImage rendered = renderThroughGhostscript({ts.get(), sec.get()}, canvas->xPixelsPerCm,
                                                     work.path(), QStringLiteral("datawindows"),
                                                     &text, &out);
    ASSERT_FALSE(rendered.isNull()) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("Error"))) << out.toStdString();
    for (const char *group : {"DataWindow", "Isopycnals", "ShadedField", "ContourLines",
                              "DataMarks"})
        EXPECT_TRUE(text.contains(group)) << group;
    if (qEnvironmentVariableIsSet("TIDESCOPE_KEEP_PICTURES")) {
        page.save(QStringLiteral("datawindows_painter.png"));
        rendered.save(QStringLiteral("datawindows_gs.png"));
    }
    // Ink inside both plot areas of the Ghostscript picture.
    for (const DW *w : {ts.get(), sec.get()})
        EXPECT_GT(inkInside(rendered, *w), 200) << "window at " << w->placeX;
}

// A longitude/latitude SURFACE window on a geographic map: the gridded
// temperature at 110 dbar under the coastline layer of a package of whole
// files (the crude GSHHG coast of the map tile fixtures), with the map frame
// and graticule, on the painter and in PostScript.
TEST_F(DataWindowDrawingTest, SurfaceWindowOnAMapDrawsItsFieldUnderTheCoastlines)
{
    RGeographicMap geo(-60.0, 10.0, -50.0, 50.0);
    RMapPackage package(testsupport::dataPath(QStringLiteral("maptiles")), QStringLiteral("whole"),
                        RMapPackage::WholeFiles);
    // Black coast lines, automatic land shade.
    package.group(RMapPackage::Coastlines)
        .layers.insert(0, RMapLayer(QStringLiteral("World"), 0, -2, 0, 1));
    geo.setPackage(&package);
    view.map = &geo;
    RIsoSurface iso(collection.get(), &view.listed, nullptr);
    iso.setMap(&geo);
    view.iso = &iso;
    const int t110 = iso.add(new RIsoSurfaceVar(&iso, Temperature, Pressure, 110.0),
                             HUX::MissingInt);
    ASSERT_GE(t110, 0);
    iso.update(-1);

    auto w = std::make_unique<DW>(&view, collection.get(), nullptr, &page, DW::SURFACE, 9.0, 2.0,
                                  7.0, 13.5, 0, false, 1, false, t110, false);
    ASSERT_NE(w->geographicMap(), nullptr);
    w->setPlotMode(DW::WeightedGridding);
    w->setContours(nullptr, true, true);
    w->updateLayers(nullptr, nullptr);
    ASSERT_GT(w->estimator.count, 15);
    ASSERT_TRUE(w->estimator.gridValid);
    {
        QPainter painter(&page);
        w->draw(&painter, nullptr, nullptr);
    }
    // The coast of West Africa and Iberia (0 .. 10 E, 0 .. 45 N) lies east of
    // the gridded field: its dark pixels are the coastline's. The open sea
    // at 25 W on the equator shows the field.
    const auto project = [&](double lon, double lat) {
        double x = lon, y = lat;
        w->projector->project(x, y);
        return w->toDevice.map(QPointF(x, y)).toPoint();
    };
    // Without the package the corner holds only the frame and graticule.
    QImage bare(page.size(), QImage::Format_RGB32);
    bare.fill(Qt::white);
    geo.setPackage(nullptr);
    {
        QPainter painter(&bare);
        w->draw(&painter, nullptr, nullptr);
    }
    geo.setPackage(&package);
    // Pixels dark in the picture where the drawing without coastlines is not.
    const auto coastPixels = [&](const QImage &picture) {
        const QRect box = QRect(project(0.0, 45.0), project(10.0, 0.0)).normalized();
        int dark = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                dark += qGray(picture.pixel(x, y)) < 100 && qGray(bare.pixel(x, y)) >= 100;
        return dark;
    };
    EXPECT_GT(coastPixels(page), 150);
    EXPECT_EQ(coastPixels(bare), 0);
    EXPECT_NE(page.pixel(project(-25.0, 0.0)), qRgb(255, 255, 255));

    if (pscheck::ghostscript().isEmpty())
        GTEST_SKIP() << "Ghostscript is not installed";
    QTemporaryDir work;
    QByteArray text;
    QString out;
    const QImage rendered = renderThroughGhostscript({w.get()}, canvas->xPixelsPerCm, work.path(),
                                                     QStringLiteral("surfacemap"), &text, &out);
    ASSERT_FALSE(rendered.isNull()) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("Error"))) << out.toStdString();
    for (const char *group : {"DataWindow", "ShadedField", "ContourLines", "CDT="})
        EXPECT_TRUE(text.contains(group)) << group;
    EXPECT_GT(inkInside(rendered, *w), 200);
    EXPECT_GT(coastPixels(rendered), 150);
    if (qEnvironmentVariableIsSet("TIDESCOPE_KEEP_PICTURES")) {
        page.save(QStringLiteral("surfacemap_painter.png"));
        rendered.save(QStringLiteral("surfacemap_gs.png"));
    }
}

// The sea floor above an isosurface: the package's bathymetry contour of
// the deepest level not below the surface's depth, only for surfaces of the
// collection's depth or pressure at a real level.
TEST_F(DataWindowDrawingTest, SurfaceDepthMaskDrawsTheBathymetryContourAboveTheSurface)
{
    RGeographicMap geo(0.0, 40.0, 30.0, 70.0);
    RMapPackage package(testsupport::dataPath(QStringLiteral("mappackages/installed")),
                        QStringLiteral("Synth"), RMapPackage::WholeFiles);
    geo.setPackage(&package);
    view.map = &geo;
    RIsoSurface iso(collection.get(), &view.listed, nullptr);
    iso.setMap(&geo);
    view.iso = &iso;
    struct Case
    {
        const char *name;
        int surfaceVar;
        double level;
        const char *group; // none when nothing is drawn
    };
    const Case cases[] = {
        {"1200 dbar: the 1000 m contour", Pressure, 1200.0, "CDT=1000m"},
        {"1500 dbar: the 1500 m contour", Pressure, 1500.0, "CDT=1500m"},
        {"6500 dbar: the 6000 m contour", Pressure, 6500.0, "CDT=6000m"},
        {"500 dbar: no contour that shallow", Pressure, 500.0, nullptr},
        {"level 0", Pressure, 0.0, nullptr},
        {"a temperature surface", Temperature, 1500.0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int id = iso.add(new RIsoSurfaceVar(&iso, Oxygen, c.surfaceVar, c.level),
                               HUX::MissingInt);
        auto w = std::make_unique<DW>(&view, collection.get(), nullptr, &page, DW::SURFACE, 9.0,
                                      2.0, 7.0, 13.5, 0, false, 1, false, id, false);
        ASSERT_NE(w->geographicMap(), nullptr);
        const QByteArray ps = paintrecorder::capturePostScript(
            [&](RPostScriptWriter *writer) { w->drawSurfaceDepthMask(nullptr, writer, 7); });
        if (c.group) {
            EXPECT_TRUE(ps.contains(c.group)) << ps.right(400).toStdString();
        } else {
            EXPECT_FALSE(ps.contains("CDT=")) << ps.right(400).toStdString();
        }
    }
}

} // namespace

} // namespace datawindowdrawing_test

// The analysis runs through the main window: the 1-D estimation of the
// current profile window at the coordinates of a point file, the 3-D
// estimation stopped in its parameters dialog, and the geostrophic
// transports along the map's section into a station-pair collection.

#include "appwindowfixture.h"

#include "../views/modaldriver.h"

#include "binarycollections.h"
#include "dlgd3params.h"
#include "dlggeostrophyprms.h"
#include "dlgselectitems.h"
#include "rcanvas.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "rkeyvariables.h"
#include "rmapwindow.h"
#include "rsection.h"
#include "rview.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QListWidget>
#include <QMessageBox>

#include <algorithm>
#include <cmath>

namespace analysishost_test {

namespace {

using apptest::writeFile;
using binarytest::V;

// Indices of variables in the collection that windowWithCollection() opens.
constexpr int Depth = 0, Temperature = 1;

// Blank lines are dropped, so the line counts in the tests are counts of lines with content. A
// file that cannot be opened gives the same empty list as an empty file; where the difference
// matters, ask QFile::exists.
QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Adds the answer to the file dialog, the first dialog in each of the runs below.
class AnalysisHostTest : public apptest::AppWindowTest
{
protected:
    // Answers the file dialog with the file.
    static void choose(modaltest::ModalDriver &driver, const QString &path, QString *startFolder = nullptr)
    {
        // Only queues the answer, so it has to be called before the command is dispatched. The
        // path is captured by value because the handler runs later; the string behind startFolder
        // must live until then.
        driver.expect<QFileDialog>([path, startFolder](QFileDialog *d) {
            if (startFolder)
                *startFolder = d->directory().absolutePath();
            // The start folder is read before this, since selecting a full path can change the
            // dialog's directory. QFileDialog makes accept() protected; through the QDialog
            // pointer it can be called, and being virtual it still runs the file dialog's own
            // version.
            d->selectFile(path);
            static_cast<QDialog *>(d)->accept();
        });
    }
};

TEST_F(AnalysisHostTest, OneDimensionalEstimatesOfTheProfileWindowGoNextToThePointFile)
{
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    RDataWindow *profile = view->addDataWindow(nullptr, RDataWindow::STATION, 6, 1, 8, 1, Temperature,
                                               false, Depth, true, HUX::MissingInt, false);
    ASSERT_NE(profile, nullptr);
    // The profile of one picked station.
    RMapWindow *map = view->mapWindow();
    view->paintWindows(0);
    // stationId(2) is the third point, so there must be more than two.
    ASSERT_GT(map->stationPoints().count(), 2);
    map->pickList().add(map->stationPoints().stationId(2), 5);
    profile->markForRedraw(0);
    view->updateView(-1, true);
    // Read after the redraw that follows the pick, so that the arrays hold the picked station's
    // points; x and y are valid for indices below this count.
    const int n = profile->estimator.count;
    ASSERT_GE(n, 3);
    // The profile plots temperature (x) against depth (y): depth is the
    // coordinate the point file lists.
    QVector<double> depths;
    // Start values outside any real temperature, so the first point replaces both.
    double tMin = 1e300, tMax = -1e300;
    for (int i = 0; i < n; ++i) {
        depths << profile->estimator.y[i];
        tMin = std::min(tMin, profile->estimator.x[i]);
        tMax = std::max(tMax, profile->estimator.x[i]);
    }
    // The point file lists the depths in ascending order, which the checks rely on: the last index
    // is the deepest point.
    std::sort(depths.begin(), depths.end());
    // The map is window 0 and data windows count from 1, so the number of windows is also the
    // number of the one just added. The command works on the current window.
    w->canvas()->setCurrentWindow(view->windowCount(RDataWindow::AnyScope));

    // The station's own depths, a header line the reader skips, and two
    // coordinates far below the profile.
    QByteArray text = "depth\n";
    // 17 significant digits bring a double back unchanged from its text.
    for (double d : depths)
        text += QByteArray::number(d, 'g', 17) + '\n';
    text += "1e6\n2e6\n";
    const QString points = root.filePath(QStringLiteral("data/misc/pts.txt"));
    writeFile(points, text);
    const QString result = root.filePath(QStringLiteral("data/misc/pts_est.txt"));

    // Quiet, as from a command file: nobody chooses a point file.
    w->setQuiet(true);
    // The quiet run has to come first: once the other run has written the result, its absence
    // could no longer be checked.
    w->dispatchAction(391);
    EXPECT_FALSE(QFile::exists(result));

    w->setQuiet(false);
    modaltest::ModalDriver driver;
    choose(driver, points);
    QString message;
    // The handlers capture by reference and run inside dispatchAction, so the variables they fill
    // must outlive that call.
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        message = box->text();
        box->accept();
    });
    w->dispatchAction(391);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    EXPECT_TRUE(message.startsWith(QStringLiteral("Estimates written to file:"))) << message.toStdString();
    const QStringList lines = readLines(result);
    // One title line, one line per depth and two for the far coordinates: 3 depths would make 6
    // lines. The header of the point file yields no line of its own.
    ASSERT_EQ(lines.size(), depths.size() + 3) << lines.join('|').toStdString();
    // Depth is the coordinate, temperature the value.
    EXPECT_EQ(lines[0], profile->axisTitle(1) + QLatin1Char('\t') + profile->axisTitle(0));
    for (int i = 0; i < depths.size(); ++i) {
        SCOPED_TRACE(i);
        const QStringList at = lines[i + 1].split(QLatin1Char('\t'));
        ASSERT_EQ(at.size(), 2);
        // The relative part allows for the limited digits in the result file, 0.1 at a depth of
        // 1000. The small constant keeps the tolerance above zero at depth 0.
        EXPECT_NEAR(at[0].toDouble(), depths[i], 1e-4 * std::fabs(depths[i]) + 1e-9);
        // The deepest one's fitting window follows the wide spacing to the
        // far coordinates.
        if (i == depths.size() - 1)
            continue;
        // An estimate may leave the observed range by one percent of its width: temperatures from
        // 5 to 15 allow 4.9 to 15.1. The 1e-9 matters when the profile has a constant temperature.
        const double t = at[1].toDouble();
        EXPECT_GE(t, tMin - 0.01 * (tMax - tMin) - 1e-9);
        EXPECT_LE(t, tMax + 0.01 * (tMax - tMin) + 1e-9);
    }
    // One coordinate past the profile still gets its value; the next the
    // coordinate alone.
    EXPECT_EQ(lines.last(), QStringLiteral("2e+06\t"));
    w->setQuiet(true);
}

// The parameter dialog preselects no variable; cancelled, it leaves the
// result file empty, and the count message says no estimate was written.
TEST_F(AnalysisHostTest, CancelledThreeDimensionalParametersWriteNoEstimatesAndSaySo)
{
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    w->currentCollection()->keyVariables()->setRoleAssociation(RCollection::DepthRole, Depth);
    // Window 0 is the map.
    w->canvas()->setCurrentWindow(0);
    const QString points = root.filePath(QStringLiteral("data/misc/where.txt"));
    // Two points, so the 0 in the message cannot come from an empty input.
    writeFile(points, "-160 -35 10\n-150 -30 20\n");
    const QString result = root.filePath(QStringLiteral("data/misc/where_est.txt"));

    w->setQuiet(false);
    modaltest::ModalDriver driver;
    choose(driver, points);
    QWidget *parent = nullptr;
    // Starts at 0 so that the -1 expected below can only have come from the dialog; the null
    // parent serves the same end.
    int currentRow = 0;
    driver.expect<DlgD3Params>([&](DlgD3Params *d) {
        parent = d->parentWidget();
        currentRow = d->variableList()->currentRow();
        d->reject();
    });
    QString title, text;
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        title = box->windowTitle();
        text = box->text();
        box->accept();
    });
    w->dispatchAction(183);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    EXPECT_EQ(parent, w);
    EXPECT_EQ(currentRow, -1);
    EXPECT_EQ(title, QStringLiteral("3D Point Estimation"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("0 estimates written to file:\n\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("where_est.txt"))) << text.toStdString();
    EXPECT_TRUE(readLines(result).isEmpty()) << readLines(result).join('|').toStdString();
    w->setQuiet(true);
}

TEST_F(AnalysisHostTest, GeostrophicTransportsAlongTheSectionMakeThePairCollection)
{
    // Five casts with temperature and salinity along a line.
    const QString path = root.filePath(QStringLiteral("data/Section.hux"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        // The block ends the life of this collection object before the main window opens the same
        // file.
        std::unique_ptr<HUXCollection> c = binarytest::createCollection(
            path, QString(), binarytest::mandatoryMeta(102), binarytest::profileVariables());
        ASSERT_TRUE(c);
        for (int k = 0; k < 5; ++k) {
            HUXStation s(c.get(), 1000);
            s.resetMetaData();
            binarytest::setMetaText(s, *c, V::METACRUISE, QStringLiteral("CR1"));
            binarytest::setMetaText(s, *c, V::METASTATION, QStringLiteral("St%1").arg(k));
            binarytest::setMetaText(s, *c, V::METATYPE, QStringLiteral("C"));
            // The casts run from (10.0, 30.0) to (12.0, 30.8), a slope of 0.4 degrees of latitude
            // per degree of longitude.
            binarytest::setMeta(s, V::METALONGITUDE, 10.0 + 0.5 * k);
            binarytest::setMeta(s, V::METALATITUDE, 30.0 + 0.2 * k);
            binarytest::setMeta(s, V::METAYEAR, 2021);
            binarytest::setMeta(s, V::METAMONTH, 6);
            binarytest::setMeta(s, V::METADAY, 10);
            QVector<double> depth, t, sal;
            // 51 levels; steps of 20 are exact in a double, so 1000 is included.
            for (double d = 0.0; d <= 1000.0; d += 20.0) {
                depth << d;
                // Every cast has 20.5 at the surface, but the decay depth grows from 300 to 380
                // along the line. At 300 that makes about 8.5 in the first cast and 10.1 in the
                // last, the horizontal contrast that geostrophic flow needs.
                t << 1.5 + 19.0 * std::exp(-d / (300.0 + 20.0 * k));
                // The same in each cast, 35.8 at the surface, so the contrast between casts comes
                // from temperature alone.
                sal << 34.7 + 1.1 * std::exp(-d / 200.0);
            }
            // One flag per level; the three variables have equally many values and share the
            // array.
            const QVector<quint8> flags(depth.size(), '1');
            s.setValues(c->variable(0), depth.size(), depth.constData(), flags.constData());
            s.setValues(c->variable(1), t.size(), t.constData(), flags.constData());
            s.setValues(c->variable(2), sal.size(), sal.constData(), flags.constData());
            ASSERT_EQ(binarytest::append(s, *c, false), HUX::NoErr);
        }
    }
    RMainWindow *w = window();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->collectionManager()->openCollection(path, QString(), RCollectionManager::ReadWriteAccess));
    // Lets events still queued by the opening run before the view is asked for.
    QApplication::processEvents();
    RView *view = w->currentView();
    ASSERT_NE(view, nullptr);
    RCollection *c = w->currentCollection();
    RKeyVariables *keys = c->keyVariables();
    // The second argument is the variable's index, in the order the values were stored above:
    // depth, temperature, salinity.
    keys->setRoleAssociation(RCollection::DepthRole, 0);
    keys->setRoleAssociation(2, 1);
    keys->setRoleAssociation(4, 2);
    RMapWindow *map = view->mapWindow();
    ASSERT_NE(map, nullptr);
    view->paintWindows(0);
    ASSERT_EQ(map->stationPoints().count(), 5);
    // The track has the casts' slope, 1.2 over 3.0, and passes through (10.0, 30.0), so the casts
    // lie on it. It reaches half a degree of longitude beyond the first and the last, and all five
    // must be found.
    const double lon[2] = {9.5, 12.5}, lat[2] = {29.8, 31.0};
    map->section().setTrack(lon, lat, 2);
    ASSERT_TRUE(map->section().computeStations());
    ASSERT_EQ(map->section().stationPositions().size(), 5);

    const QString target = c->dataDirectory() + QStringLiteral("GeoVel/Transect");
    w->setQuiet(false);
    modaltest::ModalDriver driver;
    QString startFolder;
    choose(driver, target, &startFolder);
    driver.expect<DlgGeostrophyPrms>([](DlgGeostrophyPrms *d) { d->accept(); });
    QStringList questions;
    for (int i = 0; i < 2; ++i)
        driver.expect<QMessageBox>([&](QMessageBox *box) {
            questions << box->text();
            // The message box reports the button that was clicked, so No is given by clicking it.
            box->button(QMessageBox::No)->click();
        });
    w->dispatchAction(182);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    // Compared as QDir objects, so that a trailing separator makes no difference.
    EXPECT_EQ(QDir(startFolder), QDir(c->dataDirectory() + QStringLiteral("GeoVel")));
    ASSERT_EQ(questions.size(), 2);
    EXPECT_TRUE(questions[0].startsWith(QStringLiteral("Geostrophic velocities successfully calculated.")))
        << questions[0].toStdString();

    // The typed name without suffix still makes a collection file.
    RCollection pairs(target + QStringLiteral(".hux"), QString());
    // Opening may report the read-only state instead of NoErr; both mean that the collection is
    // open.
    const HUX::Status opened = pairs.open(RCollectionManager::ReadOnlyAccess, QString());
    ASSERT_TRUE(opened == HUX::NoErr || opened == HUX::CollReadOnly) << HUX::lastErrorText().toStdString();
    // Each station of the result stands for two neighbouring casts, so five casts make four.
    EXPECT_EQ(pairs.stationCount(), 4);
    EXPECT_TRUE(QFile::exists(pairs.viewsDir() + QStringLiteral("Transect.sec")));
    w->setQuiet(true);
}

TEST_F(AnalysisHostTest, BoxAveragingWritesOneResultFilePerChosenVariable)
{
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    RCollection *collection = w->currentCollection();
    collection->keyVariables()->setRoleAssociation(RCollection::DepthRole, Depth);
    w->currentView()->paintWindows(0);
    // One box around every station and one far away from all of them.
    const QString boxes = root.filePath(QStringLiteral("data/misc/boxes.txt"));
    writeFile(boxes, "0 0 2500 720 180 5000\n200 -89 0 1 1 1\n");
    const QString label = collection->variable(Temperature)->label(false);
    // One result file per variable, named after it (made a valid file name).
    const auto results = [&] {
        return QDir(root.filePath(QStringLiteral("data/misc")))
            .entryList({QStringLiteral("boxes_*_est.txt")}, QDir::Files);
    };

    // Quiet, as from a command file: nobody chooses a box file.
    w->setQuiet(true);
    w->dispatchAction(181);
    EXPECT_TRUE(results().isEmpty());

    w->setQuiet(false);
    modaltest::ModalDriver driver;
    choose(driver, boxes);
    QStringList offered;
    driver.expect<DlgSelectItems>([&](DlgSelectItems *d) {
        // Drops whatever the dialog preselects, so the number of result files depends on the
        // choice made here alone.
        d->list()->clearSelection();
        for (int r = 0; r < d->list()->count(); ++r) {
            offered << d->list()->item(r)->text();
            // The item text may hold more than the label. Should several items match, more than
            // one file would be written and the count below would fail.
            if (d->list()->item(r)->text().contains(label))
                d->list()->item(r)->setSelected(true);
        }
        d->accept();
    });
    QString message;
    driver.expect<QMessageBox>([&](QMessageBox *box) {
        message = box->text();
        box->accept();
    });
    w->dispatchAction(181);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
    EXPECT_TRUE(message.startsWith(QStringLiteral("Box averages written to directory"))) << message.toStdString();
    ASSERT_EQ(results().size(), 1) << offered.join('|').toStdString();
    EXPECT_TRUE(results()[0].contains(QStringLiteral("Temperature"))) << results()[0].toStdString();
    const QStringList lines = readLines(root.filePath(QStringLiteral("data/misc/")) + results()[0]);
    ASSERT_EQ(lines.size(), 2);
    const QStringList full = lines[0].split(QLatin1Char('\t'));
    const QStringList empty = lines[1].split(QLatin1Char('\t'));
    ASSERT_EQ(full.size(), 10);
    ASSERT_EQ(empty.size(), 10);
    // The ninth column is positive for the box around the stations and 0 for the far one. A box
    // without data still gets its line with all ten columns, so lines and boxes stay in step.
    EXPECT_GT(full[8].toInt(), 0);
    EXPECT_EQ(empty[8], QStringLiteral("0"));
    w->setQuiet(true);
}

} // namespace

} // namespace analysishost_test

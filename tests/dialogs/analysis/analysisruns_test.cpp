// The analysis runs of the collection manager fed by the analysis dialogs:
// grid files from the grid file generator read back by the 1-D and 2-D
// point estimations (a result line for every grid position), and the 3-D
// estimation and geostrophy parameters dialogs, whose values reach the runs
// and whose Cancel stops them.

#include "analysisdoubles.h"
#include "managerdoubles.h"

#include "../../views/modaldriver.h"

#include "dlgd3params.h"
#include "dlggeostrophyprms.h"
#include "dlggridgenerator.h"
#include "ranalysisdialoghost.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rkeyvariables.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace analysisruns_test {

using namespace managertest;
using namespace analysistest;
using modaltest::ModalDriver;

namespace {

// A linear data window: its profile y = 2 x + 1 over x 0..100 and the
// gridded field 3 x - 2 y + 1 everywhere.
class LineWindow : public RAnalysisDataWindow
{
public:
    int axisVarId(int axis) const override { return axis == 0 ? 0 : 1; }
    QString axisTitle(int axis) const override { return QStringLiteral("Title%1").arg(axis); }
    QString axisLabel(int) const override { return QStringLiteral("Temperature"); }
    QString axisUnits(int) const override { return QStringLiteral("degC"); }
    // Gives eleven points from x = 0 to x = 100 in steps of 10. For k = 3 the pair is (30, 61),
    // which is 2 * 30 + 1. Both lists are emptied first because the points are appended.
    void dataPoints(QVector<double> *x, QVector<double> *y) const override
    {
        x->clear();
        y->clear();
        for (int k = 0; k <= 10; ++k) {
            x->append(10.0 * k);
            y->append(20.0 * k + 1.0);
        }
    }
    // The pointer leads to a member, so it is valid only as long as this window lives.
    const RProjectorInterface *projector() const override { return &projection; }
    void mapLongitudeRange(double *lonMin, double *lonMax) const override
    {
        *lonMin = -180.0;
        *lonMax = 180.0;
    }
    double unitsPerCm(int) const override { return 1.0; }
    // The values come from the formula and not from stored nodes, so there is one at every
    // position, however far from the data points. At (0.3, 10) it is 0.9 - 20 + 1 = -18.1. The
    // grid file test repeats this formula for its expected values, so both must change together.
    void fieldValuesAt(const double *x, const double *y, int n, double *values) const override
    {
        for (int i = 0; i < n; ++i)
            values[i] = 3.0 * x[i] - 2.0 * y[i] + 1.0;
    }
    // Hiding is off and every node distance is reported as 0, so the window gives no reason to
    // drop an estimate for lying far from the data.
    void getBadEstimateHiding(bool *on, double *maxDistance) const override
    {
        *on = false;
        *maxDistance = 0.0;
    }
    bool nearestNodeDistance(double, double, double *distance) const override
    {
        *distance = 0.0;
        return true;
    }
    PlainProjector projection;
    LineWindow() { projection.type = RProjectorInterface::Linear; }
};

// The main window's side as the application has it: the dialogs are real.
class DialogHost : public RAnalysisDialogHost
{
public:
    DialogHost() : RAnalysisDialogHost(nullptr) {}
    // Map, window and folder are handed in by the fixtures. The pointers are not owned and stay
    // null until set; the geostrophy fixture leaves the window null.
    const RAnalysisMap *currentMap() const override { return map; }
    const RAnalysisDataWindow *currentDataWindow() const override { return window; }
    QString sessionDir() const override { return session; }
    // Viewer and further instance are reported as started, but nothing is launched.
    bool spawnViewer(const QString &) override { return true; }
    bool startInstance(const QString &) override { return true; }
    const RAnalysisMap *map = nullptr;
    const RAnalysisDataWindow *window = nullptr;
    QString session;
};

// Kept outside the fixture because chooseInFolder is a free function with no fixture to ask. It
// must be set before a generator dialog is accepted.
QString chosenFolder;
// Answers the file question without user input: the proposed name is kept and only the folder is
// supplied, so xGridCoordinates.txt ends up directly in the test's temporary folder.
QString chooseInFolder(QWidget *, const QString &, const QString &name)
{
    return chosenFolder + QLatin1Char('/') + name;
}

class AnalysisRuns : public ::testing::Test
{
protected:
    // Stations on a 4 x 4 lattice one degree apart, samples every 100 m.
    void open()
    {
        ASSERT_TRUE(dir.isValid());
        std::vector<Profile> stations;
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                // The inner braces make one empty value list, so that values[0] exists when the
                // loop below appends to it.
                Profile p{double(i), double(j), {}, {{}}};
                for (int k = 0; k < 4; ++k) {
                    p.depth.push_back(100.0 * k);
                    // The value rises by 1 per degree in i and by 1 per level, and falls by 0.5
                    // per degree in j; the sine keeps the field from being purely linear. For i =
                    // 2, j = 1, k = 3 it is 10 + 2 - 0.5 + 3 + sin(5), about 13.54.
                    p.values[0].push_back(10.0 + i - 0.5 * j + 0.01 * k * 100.0 + std::sin(i * j + k));
                }
                stations.push_back(p);
            }
        }
        const QString path = dir.filePath(QStringLiteral("Lattice.hux"));
        ASSERT_TRUE(makeProfiles(path, {{QStringLiteral("Temperature"), QStringLiteral("degC")}}, stations));
        host.quiet = false;
        manager.reset(new RCollectionManager(&host));
        ASSERT_TRUE(manager->openCollection(path, QString(), RCollectionManager::ReadWriteAccess));
        manager->currentCollection()->keyVariables()->setRoleAssociation(RCollection::DepthRole, 0);
        // 16 stations with 4 samples each make the 64 samples.
        map.listed = ListedStations(16, 64);
        // Both ranges run from -1 to 4, one degree beyond the lattice, which spans 0 to 3.
        map.range[0] = -1.0;
        map.range[1] = 4.0;
        map.range[2] = -1.0;
        map.range[3] = 4.0;
        // Both analysis hosts get the same map, window and folder. A run fed by the dialogs and
        // one fed by preset values then differ only in where the parameters come from, so their
        // output can be compared line by line.
        dialogs.map = plain.map = &map;
        dialogs.window = plain.window = &window;
        dialogs.session = plain.session = dir.path();
        manager->setAnalysisHost(&dialogs);
        chosenFolder = dir.path();
        DlgGridGenerator::setFileChooser(chooseInFolder);
    }
    // The chooser is set on the class and not on one dialog, so it would outlast this fixture if
    // it were not reset here.
    void TearDown() override { DlgGridGenerator::setFileChooser(nullptr); }

    // The generator's file for the fields (x start, inc, end, then y).
    QString generate(const QStringList &fields)
    {
        // The dialog is never executed: its fields are filled and accept() is called directly,
        // which writes the file to the path the chooser returns.
        DlgGridGenerator d(nullptr, dir.path());
        // Six fields mean a 2-D grid, three a 1-D grid.
        const bool twoD = fields.size() == 6;
        d.gridBox()->setCurrentIndex(twoD ? 1 : 0);
        // The names stand in the order of the fields, so a 1-D list fills just the first three
        // edits and leaves the y edits alone.
        const char *names[6] = {"leXStart", "leXInc", "leXEnd", "leYStart", "leYInc", "leYEnd"};
        for (int i = 0; i < fields.size(); ++i)
            d.edit(QLatin1String(names[i]))->setText(fields[i]);
        d.accept();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        return dir.filePath(twoD ? QStringLiteral("xyGridCoordinates.txt") : QStringLiteral("xGridCoordinates.txt"));
    }

    // Runs one 3-D estimation with the given host supplying the parameters and returns the lines
    // of the result file. An empty list means that nothing was estimated, and the tests expect it
    // even right after runs that filled the same file.
    QStringList run3D(RAnalysisHost *analysis)
    {
        const QString path = dir.filePath(QStringLiteral("pts.txt"));
        // Three positions inside the lattice and its 0 to 300 m depth range, so a successful run
        // gives four lines: a header and one per point. The last point lies on a station, the
        // others between stations.
        EXPECT_TRUE(writeText(path, "0.5 0.5 50\n2.5 1.5 150\n1 3 250\n"));
        host.fileAnswers = {path};
        // Earlier events are dropped so that the message counts in the tests refer to this run
        // alone.
        host.events.clear();
        manager->setAnalysisHost(analysis);
        manager->estimate3DPoints();
        // The dialogs are put back so that a run with the preset host has no effect on what
        // follows.
        manager->setAnalysisHost(&dialogs);
        return readLines(dir.filePath(QStringLiteral("pts_est.txt")));
    }

    // Members are destroyed in reverse order. The manager therefore goes first, while the hosts
    // and the map it was given still exist, and the folder is removed last, after the collection
    // in it is closed.
    QTemporaryDir dir;
    FakeHost host;
    Map map;
    LineWindow window;
    DialogHost dialogs;
    Host plain;
    std::unique_ptr<RCollectionManager> manager;
};

TEST_F(AnalysisRuns, GridFilesGiveAnEstimateAtEveryPosition)
{
    open();
    struct Case
    {
        const char *name;
        QStringList fields;
    };
    // The cases vary direction, rounding and number format. With 0, 0.1, 0.3 the third step
    // computed as 3 * 0.1 is slightly above 0.3 in double arithmetic, so a plain comparison with
    // the end would lose the last position.
    const Case cases[] = {
        {"1D defaults", {"0", "1", "1"}},
        {"1D downwards", {"10", "-1", "0"}},
        {"1D end not on the grid", {"0", "0.3", "1"}},
        {"1D end kept", {"0", "0.1", "0.3"}},
        {"1D exponents", {"1e6", "1e6", "3e6"}},
        {"2D defaults", {"0", "1", "1", "0", "1", "1"}},
        {"2D mixed", {"0", "0.3", "1", "10", "-1", "0"}},
        {"2D exponents", {"1e6", "1e6", "3e6", "0.00001", "0.00001", "0.00003"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const bool twoD = c.fields.size() == 6;
        const QString grid = generate(c.fields);
        const QStringList positions = readLines(grid);
        // Without this check an empty grid file would pass, since a result with nothing but a
        // header satisfies the size comparison below.
        ASSERT_FALSE(positions.isEmpty());
        host.fileAnswers = {grid};
        if (twoD)
            manager->estimate2D();
        else
            manager->estimate1D();
        // The result lies beside the input, with _est added to its base name: xGridCoordinates.txt
        // gives xGridCoordinates_est.txt.
        const QStringList result = readLines(QFileInfo(grid).path() + QLatin1Char('/')
                                             + QFileInfo(grid).completeBaseName()
                                             + QStringLiteral("_est.txt"));
        // A header, then one line per position with its coordinates as the
        // generator wrote them.
        ASSERT_EQ(result.size(), positions.size() + 1);
        for (int i = 0; i < positions.size(); ++i) {
            const QStringList cols = result[i + 1].split(QLatin1Char('\t'));
            ASSERT_GE(cols.size(), twoD ? 6 : 2) << qPrintable(result[i + 1]);
            // Coordinates are compared as text, not as numbers, so a changed notation such as
            // 1000000 for 1e+06 fails too.
            EXPECT_EQ(twoD ? cols.mid(0, 2).join(QLatin1Char('\t')) : cols[0], positions[i]);
            // Only the 2-D value is checked, in the fourth column. The tolerance is relative with
            // a floor of 1e-6: at (1e6, 1e-5) the expected value is about 3000001 and a deviation
            // of about 3 is allowed.
            if (twoD) {
                const QStringList xy = positions[i].split(QLatin1Char('\t'));
                EXPECT_NEAR(cols[3].toDouble(), 3.0 * xy[0].toDouble() - 2.0 * xy[1].toDouble() + 1.0,
                            1e-6 * std::max(1.0, std::fabs(cols[3].toDouble())));
            }
        }
        // Cases of the same dimension share one file name, so the file is removed to keep a later
        // case from reading old positions.
        QFile::remove(grid);
    }
}

TEST_F(AnalysisRuns, D3ParamsDialogValuesReachTheEstimateAndCancelStopsIt)
{
    open();
    // Answers are queued before the run that opens the dialog, because the run does not return
    // until its modal dialog is closed.
    ModalDriver driver;
    // No variable is preselected: an untouched OK estimates nothing, and
    // the count message says so.
    driver.expect<DlgD3Params>([](DlgD3Params *d) {
        EXPECT_EQ(d->variableList()->currentRow(), -1);
        EXPECT_EQ(d->variableList()->count(), 2);
        EXPECT_EQ(d->lonEdit()->text(), QStringLiteral("50"));
        d->accept();
    });
    EXPECT_TRUE(run3D(&dialogs).isEmpty());
    EXPECT_EQ(host.count(QStringLiteral("message")), 1);
    // The first candidate picked, scales of 50.
    driver.expect<DlgD3Params>([](DlgD3Params *d) {
        d->variableList()->setCurrentRow(0);
        d->accept();
    });
    // The same estimation is run again with the variable preset in the plain host. Equal lines
    // show that the dialog passed on its values unchanged.
    const QStringList untouched = run3D(&dialogs);
    plain.d3Variable = 0;
    EXPECT_EQ(untouched, run3D(&plain));
    ASSERT_EQ(untouched.size(), 4);
    EXPECT_TRUE(untouched[0].contains(QStringLiteral("Depth"))) << qPrintable(untouched[0]);

    driver.expect<DlgD3Params>([](DlgD3Params *d) {
        d->variableList()->setCurrentRow(1);
        d->lonEdit()->setText(QStringLiteral("80"));
        d->latEdit()->setText(QStringLiteral("120"));
        d->depthEdit()->setText(QStringLiteral("30"));
        d->accept();
    });
    const QStringList edited = run3D(&dialogs);
    EXPECT_EQ(host.count(QStringLiteral("message")), 1);
    plain.d3Variable = 1;
    plain.d3Scales[0] = 80;
    plain.d3Scales[1] = 120;
    plain.d3Scales[2] = 30;
    EXPECT_EQ(edited, run3D(&plain));
    // The scales go back to 50 while the variable stays at 1. The last comparison must then differ
    // from the edited run, which shows that the scales really influence the estimate.
    plain.d3Scales[0] = plain.d3Scales[1] = plain.d3Scales[2] = 50;
    ASSERT_EQ(edited.size(), 4);
    EXPECT_TRUE(edited[0].contains(QStringLiteral("Temperature"))) << qPrintable(edited[0]);
    EXPECT_NE(edited, run3D(&plain));

    // Cancel and a scale of 0: nothing estimated; the count message says so.
    driver.expect<DlgD3Params>([](DlgD3Params *d) { d->reject(); });
    // A variable is picked here, so the depth scale of 0 is the only reason left for estimating
    // nothing.
    driver.expect<DlgD3Params>([](DlgD3Params *d) {
        d->variableList()->setCurrentRow(1);
        d->depthEdit()->setText(QStringLiteral("0"));
        d->accept();
    });
    // The names follow the order in which the two answers were queued.
    for (const char *name : {"cancelled", "zero depth scale"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(run3D(&dialogs).isEmpty());
        // This has to be fatal, since back() on an empty event list is undefined.
        ASSERT_EQ(host.count(QStringLiteral("message")), 1);
        EXPECT_TRUE(host.events.back().text.startsWith(QStringLiteral("0 estimates written to file:\n\n")))
            << host.events.back().text.toStdString();
    }
    // Every queued answer was used, and no dialog appeared that had none.
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
}

// --- Geostrophy ---------------------------------------------------------------

class GeostrophyRuns : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("Section.hux"));
        {
            // The inner block closes the new collection before the manager opens the same file for
            // reading and writing.
            std::unique_ptr<HUXCollection> c = binarytest::createCollection(
                path, QString(), binarytest::mandatoryMeta(102), binarytest::profileVariables());
            ASSERT_TRUE(c);
            for (int k = 0; k < 4; ++k) {
                HUXStation s(c.get(), 1000);
                s.resetMetaData();
                binarytest::setMetaText(s, *c, V::METACRUISE, QStringLiteral("CR1"));
                binarytest::setMetaText(s, *c, V::METASTATION, QStringLiteral("St%1").arg(k));
                binarytest::setMetaText(s, *c, V::METATYPE, QStringLiteral("C"));
                // At 30 N, 0.5 degrees of longitude are about 48 km and 0.2 degrees of latitude
                // about 22 km, so neighbouring stations are about 53 km apart.
                binarytest::setMeta(s, V::METALONGITUDE, 10.0 + 0.5 * k);
                binarytest::setMeta(s, V::METALATITUDE, 30.0 + 0.2 * k);
                binarytest::setMeta(s, V::METAYEAR, 2021);
                binarytest::setMeta(s, V::METAMONTH, 6);
                binarytest::setMeta(s, V::METADAY, 10);
                QVector<double> depth, t, sal;
                for (double d = 0.0; d <= 1000.0; d += 20.0) {
                    depth << d;
                    // The decay depth grows from 300 m to 360 m along the section, so temperatures
                    // differ between neighbours below the surface. At 1000 m they range from about
                    // 2.2 to 2.7 degC. Salinity is the same at all stations.
                    t << 1.5 + 19.0 * std::exp(-d / (300.0 + 20.0 * k));
                    sal << 34.7 + 1.1 * std::exp(-d / 200.0);
                }
                // One flag list serves all three variables because they have the same 51 levels, 0
                // to 1000 m in steps of 20.
                const QVector<quint8> flags(depth.size(), '1');
                s.setValues(c->variable(0), depth.size(), depth.constData(), flags.constData());
                s.setValues(c->variable(1), t.size(), t.constData(), flags.constData());
                s.setValues(c->variable(2), sal.size(), sal.constData(), flags.constData());
                ASSERT_EQ(binarytest::append(s, *c, false), HUX::NoErr);
            }
        }
        host.quiet = false;
        manager.reset(new RCollectionManager(&host));
        ASSERT_TRUE(manager->openCollection(path, QString(), RCollectionManager::ReadWriteAccess));
        RKeyVariables *keys = manager->currentCollection()->keyVariables();
        // The variable numbers follow the order of the setValues calls above: 0 is depth, 1
        // temperature and 2 salinity.
        keys->setRoleAssociation(RCollection::DepthRole, 0);
        keys->setRoleAssociation(2, 1);
        keys->setRoleAssociation(4, 2);
        map.listed = ListedStations(4);
        section.owner = &map;
        // Four stations in a row form three neighbouring pairs, hence the warning count of 3 when
        // every pair is rejected.
        section.positions = {0, 1, 2, 3};
        dialogs.map = &map;
        dialogs.session = dir.path();
        manager->setAnalysisHost(&dialogs);
        target = dir.filePath(QStringLiteral("GeoVel/Transect.hux"));
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("GeoVel"))));
    }

    QTemporaryDir dir;
    FakeHost host;
    Map map;
    Section section;
    DialogHost dialogs;
    std::unique_ptr<RCollectionManager> manager;
    QString target;
};

TEST_F(GeostrophyRuns, DialogValuesReachThePairsAndCancelStopsTheRun)
{
    ModalDriver driver;
    // The returned function runs only when the dialog opens, after this call has ended, so it
    // captures the arguments by value.
    const auto set = [](int variable, const char *value, const char *distance, const char *equator) {
        return [=](DlgGeostrophyPrms *d) {
            d->variableBox()->setCurrentIndex(variable);
            d->valueEdit()->setText(QLatin1String(value));
            d->distanceEdit()->setText(QLatin1String(distance));
            d->equatorEdit()->setText(QLatin1String(equator));
            d->accept();
        };
    };
    // How the counts arise: 30 degC exceeds the surface value of 20.5 everywhere, so all three
    // pairs lack a reference level. 5 degC is reached between about 507 m at the first station and
    // 609 m at the last. A limit of 100 km exceeds the spacing, and one of 40 degrees exceeds the
    // latitudes of 30 to 30.6.
    struct Case
    {
        const char *name;
        std::function<void(DlgGeostrophyPrms *)> answer;
        bool result;
        int tooClose, noReference; // pair warnings in the run's log
    };
    // The stations lie some 50 km apart near 30 N; their temperatures
    // fall from 20.5 to above 2 degC at 1000 m, where the profiles end (a
    // deeper reference depth is taken as the deepest level).
    const Case cases[] = {
        {"untouched OK",
         [](DlgGeostrophyPrms *d) {
             EXPECT_EQ(d->variableBox()->currentIndex(), 0);
             EXPECT_EQ(d->valueEdit()->text(), QStringLiteral("3000"));
             EXPECT_EQ(d->distanceEdit()->text(), QStringLiteral("5"));
             EXPECT_EQ(d->equatorEdit()->text(), QStringLiteral("2.5"));
             d->accept();
         },
         true, 0, 0},
        {"reference temperature warmer than the surface", set(1, "30", "5", "2.5"), true, 0, 3},
        {"reference temperature reached", set(1, "5", "5", "2.5"), true, 0, 0},
        {"distance limit of 100 km", set(0, "500", "100", "2.5"), true, 3, 0},
        {"Equator limit of 40 degrees", set(0, "500", "5", "40"), true, 3, 0},
        {"cancelled", [](DlgGeostrophyPrms *d) { d->reject(); }, false, 0, 0},
    };
    const QString info = RCollection::dataFolderPath(102, dir.filePath(QStringLiteral("GeoVel/")),
                                                     QStringLiteral("Transect"))
                         + QStringLiteral("info");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is emptied for each case. Otherwise the files of an earlier run would still
        // exist when the cancelled case expects none.
        QDir(dir.filePath(QStringLiteral("GeoVel"))).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("GeoVel"))));
        host.answers = {YesNoAnswer::No, YesNoAnswer::No};
        driver.expect<DlgGeostrophyPrms>(c.answer);
        EXPECT_EQ(manager->calcGeostrophicTransports(target, &section), c.result);
        // After Cancel there is no log to read, so the joined text is empty and both warning
        // counts are 0.
        const QString log = readLines(info).join(QLatin1Char('\n'));
        EXPECT_EQ(log.count(QStringLiteral("positions too close or in equatorial band")), c.tooClose);
        EXPECT_EQ(log.count(QStringLiteral("the reference level is not reached")), c.noReference);
        // Cancel leaves neither log nor station-pair collection.
        EXPECT_EQ(QFileInfo::exists(target), c.result);
        EXPECT_EQ(QFileInfo::exists(info), c.result);
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("GeoVel/Transect.log"))));
    }
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(driver.unexpected(), 0);
}

} // namespace

} // namespace analysisruns_test

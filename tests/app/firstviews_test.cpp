// The first view of a collection as the program shows it after a batch
// import of a real Argo file: the template windows plot the collection's
// primary variable against its first measured quantities, never against a
// second form of the primary variable or a quantity against its own
// adjusted form.

#include "rmainwindow.h"

#include "stagedwindow.h"

#include "../views/modaldriver.h"

#include "allkinds.h"
#include "dlgidentifyvar.h"
#include "drvdvartypes.h"
#include "huxvariable.h"
#include "rdrvdvariable.h"
#include "rkeyvariables.h"
#include "rcanvas.h"
#include "rgeographicmap.h"
#include "rmapwindow.h"
#include "rstation.h"
#include "rstationpointlist.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "rview.h"
#include "rviewdoc.h"
#include "testsupport.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>

namespace firstviews_test {

namespace {

QString quantity(const RCollection *c, int index)
{
    const HUXVariable *v = c->variable(index);
    QString label = v ? v->label(true) : QString();
    for (const char *form : {" (original)", " (adjusted)"})
        if (label.endsWith(QLatin1String(form)))
            label.chop(int(qstrlen(form)));
    return label;
}

struct ArgoFile
{
    const char *file;    // below tests/data/formats
    const char *type;    // create_collection and import_data keyword
    const char *primary; // the quantity of the primary variable
};

class FirstViews : public stagedwindow::StagedWindowTest<::testing::TestWithParam<ArgoFile>>
{
};

TEST_P(FirstViews, TemplateWindowsShowThePrimaryAgainstOtherQuantities)
{
    const ArgoFile f = GetParam();
    const QString copy = dir + QFileInfo(QLatin1String(f.file)).fileName();
    ASSERT_TRUE(QFile::copy(testsupport::dataPath(QStringLiteral("formats/") + QLatin1String(f.file)), copy));
    const QString collection = dir + QStringLiteral("out/argo.hux");
    QDir().mkpath(dir + QStringLiteral("out"));
    const QString cmd = dir + QStringLiteral("argo.cmd");
    testsupport::writeBytes(cmd, QStringLiteral("create_collection %1, %2\nopen_collection %1\n"
                                                "import_data %3, %2\n")
                                     .arg(collection, QLatin1String(f.type), copy)
                                     .toUtf8());
    ASSERT_TRUE(w->processCommandFile(cmd, nullptr, false));
    RCollection *c = w->collectionManager()->currentCollection();
    ASSERT_NE(c, nullptr);
    ASSERT_GT(c->stationCount(), 0);
    const int primary = c->primaryVarIndex();
    ASSERT_EQ(quantity(c, primary), QLatin1String(f.primary));

    // The default view's template and a six-window one.
    for (const char *name : {"$TwoPickWin$", "$SixScatterWin$"}) {
        RView *view = w->currentView();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(RViewDoc::loadView(view, QLatin1String(name), false));
        QSet<int> shown;
        for (RDataWindow *dw : view->dataWindows()) {
            const int x = dw->axisVariable[0].id, y = dw->axisVariable[1].id;
            const int other = x == primary ? y : x;
            EXPECT_TRUE(x == primary || y == primary) << name;
            EXPECT_NE(quantity(c, other), quantity(c, primary))
                << name << ": " << quantity(c, x).toStdString() << " against "
                << quantity(c, y).toStdString();
            shown << other;
        }
        // Each window a quantity of its own, while the collection has enough.
        QSet<QString> quantities;
        for (int v : shown)
            quantities << quantity(c, v);
        EXPECT_EQ(quantities.size(), shown.size()) << name;
        QSet<QString> available;
        for (int v = 0; v < c->variableCount(); ++v)
            if (quantity(c, v) != quantity(c, primary))
                available << quantity(c, v);
        EXPECT_EQ(shown.size(), std::min(int(available.size()), int(view->dataWindows().size())))
            << name;
    }
}

// The sample collection of the README, made once by the program's own
// importer.
class SampleFirstView : public stagedwindow::StagedWindowTest<>
{
protected:
    static void SetUpTestSuite()
    {
        sampleRoot = new QTemporaryDir;
        ASSERT_TRUE(sampleRoot->isValid());
        const QString dir = sampleRoot->path() + QLatin1Char('/');
        stagedwindow::makeInstallation(dir + QStringLiteral("install"));
        QDir().mkpath(dir + QStringLiteral("home"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), dir + QStringLiteral("home"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir + QStringLiteral("home/.config"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        env.insert(QLatin1String(RMainWindow::InstallationEnvironment), dir + QStringLiteral("install"));
        QProcess importer;
        importer.setProcessEnvironment(env);
        importer.start(QStringLiteral(TIDESCOPE_IMPORT_SAMPLE_PROGRAM),
                       {QStringLiteral(TIDESCOPE_SAMPLE_FILE), dir + QStringLiteral("sample")});
        ASSERT_TRUE(importer.waitForFinished(240000));
        ASSERT_EQ(importer.exitCode(), 0) << importer.readAllStandardError().toStdString();
    }
    static void TearDownTestSuite()
    {
        delete sampleRoot;
        sampleRoot = nullptr;
    }
    static QTemporaryDir *sampleRoot;
};

QTemporaryDir *SampleFirstView::sampleRoot = nullptr;

// The program started on the sample as the README says: the first view
// shows every station inside the part of the canvas the window shows, with
// the map domain holding them all.
TEST_F(SampleFirstView, EveryStationIsInsideTheWindow)
{
    const QString work = dir + QStringLiteral("work/");
    QDir().mkpath(work);
    QProcess copy;
    copy.start(QStringLiteral("cp"), {QStringLiteral("-R"), sampleRoot->path() + QStringLiteral("/sample/."), work});
    ASSERT_TRUE(copy.waitForFinished(60000));
    w->setGeometry(20, 20, 1024, 700);
    QApplication::processEvents();
    ASSERT_TRUE(w->collectionManager()->openCollection(work + QStringLiteral("wod_1934_osd.hux"), QString(),
                                                       RCollectionManager::ReadWriteAccess));
    QTest::qWait(300);
    RView *view = w->currentView();
    ASSERT_NE(view, nullptr);
    RCollection *c = w->currentCollection();
    ASSERT_EQ(c->stationCount(), 100);

    // The canvas fits the window: no part of it needs scrolling to.
    auto *area = w->findChild<QScrollArea *>();
    ASSERT_NE(area, nullptr);
    const QSize visible = area->viewport()->size();
    const QSize canvas = w->canvas()->size();
    EXPECT_LE(canvas.width(), visible.width());
    EXPECT_LE(canvas.height(), visible.height());
    EXPECT_GE(canvas.width(), visible.width() - 2) << "the canvas takes the window's width";
    EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);

    // Every station inside the map domain and drawn inside the visible part.
    RGeographicMap *map = view->mapWindow()->geographicMap();
    ASSERT_NE(map, nullptr);
    const double ratio = w->canvas()->pixelRatio() > 0 ? w->canvas()->pixelRatio() : 1.0;
    const RStationPointList &points = view->mapWindow()->stationPoints();
    ASSERT_EQ(points.count(), c->stationCount());
    int outside = 0;
    for (int i = 0; i < points.count(); ++i) {
        const double px = points.x[i] / ratio, py = points.y[i] / ratio;
        if (px < 0 || py < 0 || px >= visible.width() || py >= visible.height())
            ++outside;
    }
    EXPECT_EQ(outside, 0) << "stations drawn outside the window";
    RStation station(c, 100);
    for (int s = 0; s < c->stationCount(); ++s) {
        ASSERT_EQ(station.readHeader(s), HUX::NoErr);
        double lon = station.longitude(nullptr), lat = station.latitude();
        while (lon >= map->lonMin() + 360)
            lon -= 360;
        while (lon < map->lonMin())
            lon += 360;
        // With a margin: no station on the frame.
        EXPECT_TRUE(lon > map->lonMin() + 0.5 && lon < map->lonMax() - 0.5 && lat > map->latMin() + 0.5
                    && lat < map->latMax() - 0.5)
            << "station " << s << " at " << lon << " " << lat << " outside " << map->lonMin() << ".."
            << map->lonMax() << " " << map->latMin() << ".." << map->latMax();
    }
}

// Defining the potential temperature on the sample asks for the key
// variables it needs with the collection's own variable preselected: the
// role "Practical Salinity [psu]" is the sample's "Salinity [psu]", the
// role "Depth in Water Column [m]" its "Depth [m]".
TEST_F(SampleFirstView, ThetaPreselectsTheCollectionsDepthAndSalinity)
{
    registerAllDerivedKinds();
    const QString work = dir + QStringLiteral("work/");
    QDir().mkpath(work);
    QProcess copy;
    copy.start(QStringLiteral("cp"), {QStringLiteral("-R"), sampleRoot->path() + QStringLiteral("/sample/."), work});
    ASSERT_TRUE(copy.waitForFinished(60000));
    ASSERT_TRUE(w->collectionManager()->openCollection(work + QStringLiteral("wod_1934_osd.hux"), QString(),
                                                       RCollectionManager::ReadWriteAccess));
    w->setQuiet(false);
    RCollection *c = w->currentCollection();
    ASSERT_NE(c, nullptr);
    RKeyVariables *keys = c->keyVariables();
    ASSERT_NE(keys, nullptr);
    keys->resetAll();

    QStringList asked, preselected;
    modaltest::ModalDriver driver;
    const auto answer = [&](DlgIdentifyVar *d) {
        asked << d->identifyLabel()->text();
        const int row = d->presetRow();
        preselected << (row >= 0 ? d->variablesList()->item(row)->text() : QString());
        if (row >= 0)
            d->okButton()->click();
        else
            d->reject();
    };
    for (int i = 0; i < 3; ++i)
        driver.expect<DlgIdentifyVar>(answer);
    std::unique_ptr<RDrvdVariable> theta(
        w->defineDerivedVariable(RDrvdVariable::catalogueEntry(DRVDVART::POTTEMP)));
    w->setQuiet(true);
    ASSERT_FALSE(asked.isEmpty());
    for (int i = 0; i < asked.size(); ++i) {
        const QString &role = asked.at(i);
        if (role.contains(QStringLiteral("Salinity")))
            EXPECT_EQ(preselected.at(i), QStringLiteral("Salinity [psu]")) << role.toStdString();
        else if (role.contains(QStringLiteral("Depth")))
            EXPECT_EQ(preselected.at(i), QStringLiteral("Depth [m]")) << role.toStdString();
        else
            EXPECT_FALSE(preselected.at(i).isEmpty()) << role.toStdString();
    }
    EXPECT_TRUE(asked.join('|').contains(QStringLiteral("Salinity"))) << asked.join('|').toStdString();
}

// Asked for a key variable by its role name, the identification dialog
// preselects the sample's variable of that role: micromoles per kilogram
// written "umol/kg" are the roles' "~$m~#mol/kg".
TEST_F(SampleFirstView, KeyVariablesOfTheSampleArePreselectedByTheirRoleNames)
{
    const QString work = dir + QStringLiteral("work/");
    QDir().mkpath(work);
    QProcess copy;
    copy.start(QStringLiteral("cp"), {QStringLiteral("-R"), sampleRoot->path() + QStringLiteral("/sample/."), work});
    ASSERT_TRUE(copy.waitForFinished(60000));
    ASSERT_TRUE(w->collectionManager()->openCollection(work + QStringLiteral("wod_1934_osd.hux"), QString(),
                                                       RCollectionManager::ReadWriteAccess));
    w->setQuiet(false);
    const RKeyVariables roles(QString(), 0);
    const struct
    {
        int role;
        const char *label;
    } cases[] = {{5, "Oxygen [umol/kg]"}, {6, "Phosphate [umol/kg]"}, {8, "Silicate [umol/kg]"},
                 {4, "Salinity [psu]"},   {1, "Depth [m]"},           {2, "Temperature [degC]"}};
    for (const auto &k : cases) {
        QString preselected = QStringLiteral("(none)");
        modaltest::ModalDriver driver;
        driver.expect<DlgIdentifyVar>([&preselected](DlgIdentifyVar *d) {
            if (d->presetRow() >= 0)
                preselected = d->variablesList()->item(d->presetRow())->text();
            d->reject();
        });
        int index = -1;
        w->identifyVariable(roles.roleName(k.role), &index);
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(preselected, QLatin1String(k.label)) << roles.roleName(k.role).toStdString();
    }
    w->setQuiet(true);
}

const ArgoFile argoFiles[] = {
    {"argo/D2900313_000.nc", "ARGOPROFILES", "Pressure"},
    {"argo/2900313_Rtraj.nc", "ARGOTRAJECTORIES", "Time UTC"},
};

INSTANTIATE_TEST_SUITE_P(Argo, FirstViews, ::testing::ValuesIn(argoFiles));

} // namespace

} // namespace firstviews_test

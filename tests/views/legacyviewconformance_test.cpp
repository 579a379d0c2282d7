// Legacy binary view files turned into current views, rule by rule: the
// views written by tests/data/views/legacy/make_conformance_views.py
// (python's struct module) open through the view loader as the collection
// manager opens them, and the test checks what each rule makes of them:
// axes on derived variables of the file, the older program's window
// defaults and which windows take gridding settings, the day-time flag of
// the station selection, the parameters and expressions of derived
// variables and patches on variables made later in the file.

#include "viewtemplateshost.h"

#include "allkinds.h"
#include "drvdkinds.h"
#include "huxerror.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "rdrvdvariable.h"
#include "rlegacyview.h"
#include "rmacro.h"
#include "rpatch.h"
#include "rstationfilter.h"
#include "rvarspec.h"
#include "rview.h"
#include "rviewdoc.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <memory>

namespace legacyviewconformance_test {

using namespace viewstemplatetest;

namespace {

constexpr int DataVariables = 60;
const char *const Python = "/usr/bin/python3";

// The main window's utility-file settings as the expression kinds read them.
class UtilityHost : public LayoutHost
{
public:
    QString utilityFile(const QString &key) const override
    {
        return QStringLiteral("/grids/") + key + QStringLiteral(".nc");
    }
};

// A kind of the catalogue whose formula the program lacks while the guard
// lives (in situ density, kind 62, the last record of derived_params.cfg).
class KindWithoutFormula
{
public:
    static constexpr int Kind = 62;
    KindWithoutFormula() : m_saved(drvdKindEntry(Kind)) { unregisterDrvdKind(Kind); }
    ~KindWithoutFormula() { registerDrvdKind(m_saved); }
    KindWithoutFormula(const KindWithoutFormula &) = delete;
    KindWithoutFormula &operator=(const KindWithoutFormula &) = delete;

private:
    DrvdKindEntry m_saved;
};

class LegacyConformanceTest : public ViewLoadingFixture
{
protected:
    void SetUp() override
    {
        ViewLoadingFixture::SetUp();
        if (!QFileInfo::exists(QLatin1String(Python)))
            GTEST_SKIP() << "Debian's /usr/bin/python3 is not installed";
        registerAllDerivedKinds();
        collection = makeLayoutCollection(DataVariables, 4, HUXCollection::Profiles,
                                          QStringLiteral("Legacy"));
        ASSERT_TRUE(collection);
        ASSERT_TRUE(QDir().mkpath(collection->viewsDir()));
        folder = dir.filePath(QStringLiteral("cfg/"));
        ASSERT_NO_FATAL_FAILURE(runLegacyViewScript(QLatin1String(Python), "make_conformance_views.py", folder));
    }

    std::unique_ptr<RView> load(const QString &name)
    {
        host.log.clear();
        const QString path = folder + name + QStringLiteral(".cfg");
        auto view = std::make_unique<RView>(&host, collection.get());
        EXPECT_TRUE(RViewDoc::loadView(view.get(), path, true)) << qPrintable(path);
        EXPECT_EQ(host.log, QStringList{QStringLiteral("SUCCESS\tLoading view ") + path});
        return view;
    }

    RDrvdVariable *derived(int id) const
    {
        return dynamic_cast<RDrvdVariable *>(collection->variable(id));
    }

    UtilityHost host;
    std::unique_ptr<RCollection> collection;
    QString folder;
};

struct Gridding
{
    bool shaded, automatic;
    double x, y;
};

Gridding griddingOf(const RDataWindow *w)
{
    Gridding g{};
    bool isopycnic;
    w->getGriddingSettings(&g.shaded, &g.automatic, &isopycnic, &g.x, &g.y);
    return g;
}

TEST_F(LegacyConformanceTest, AxesMayShowTheDerivedVariablesOfTheFile)
{
    // Number 61 is the file's first derived variable (id 60); number 62
    // names a record of an unknown kind, so no variable: x takes the
    // window's default and the colour axis shows none.
    std::unique_ptr<RView> view = load(QStringLiteral("derived_axis"));
    ASSERT_TRUE(derived(60));
    ASSERT_FALSE(collection->variable(61));
    ASSERT_EQ(view->dataWindowCount(), 2);
    RDataWindow *onDerived = view->dataWindow(1);
    EXPECT_EQ(onDerived->axisVarId(0), 60);
    EXPECT_EQ(onDerived->axisVarId(1), 0);
    EXPECT_EQ(onDerived->axisVarId(2), 60);
    RDataWindow *onNothing = view->dataWindow(2);
    EXPECT_EQ(onNothing->axisVarId(0), 1);
    EXPECT_TRUE(onNothing->axisVariable[2].isNone());
}

TEST_F(LegacyConformanceTest, OldWindowsTakeTheOlderDefaultsAndOnlyGriddedWindowsGridSettings)
{
    // Version 22: the section window over the section coordinate with a
    // colour variable plots as mode 0 with symbols of 0.9 and grids with
    // the scale lengths 2.0 and 2.0 whatever its record stores; the other
    // section window keeps its stored 3.5 and 4.5.
    {
        std::unique_ptr<RView> view = load(QStringLiteral("v22_section"));
        ASSERT_EQ(view->dataWindowCount(), 2);
        RDataWindow *defaults = view->dataWindow(1);
        EXPECT_EQ(defaults->axisVarId(0), 200000);
        EXPECT_EQ(defaults->plotMode, 0);
        const Gridding g = griddingOf(defaults);
        EXPECT_DOUBLE_EQ(g.x, 2.0);
        EXPECT_DOUBLE_EQ(g.y, 2.0);
        EXPECT_FALSE(g.automatic);
        int type, color;
        double size, small;
        defaults->getSymbol(&type, &color, &size, &small);
        EXPECT_DOUBLE_EQ(size, 0.9);

        RDataWindow *stored = view->dataWindow(2);
        EXPECT_EQ(stored->plotMode, 2);
        const Gridding s = griddingOf(stored);
        EXPECT_DOUBLE_EQ(s.x, 3.5);
        EXPECT_DOUBLE_EQ(s.y, 4.5);
    }
    // A station window has no gridding record: it keeps a new window's
    // gridding settings.
    {
        std::unique_ptr<RView> view = load(QStringLiteral("v22_station"));
        ASSERT_EQ(view->dataWindowCount(), 1);
        const auto window = std::make_unique<RDataWindow>(
            view.get(), collection.get(), nullptr, nullptr, 6.0, 1.0, 5.0, 1.0,
            RVarSpec(1, RVarSpec::VariableKind), RVarSpec(0, RVarSpec::VariableKind),
            RVarSpec::none(), false, true, false);
        const Gridding fresh = griddingOf(window.get());
        const Gridding g = griddingOf(view->dataWindow(1));
        EXPECT_EQ(g.shaded, fresh.shaded);
        EXPECT_EQ(g.automatic, fresh.automatic);
        EXPECT_DOUBLE_EQ(g.x, fresh.x);
        EXPECT_DOUBLE_EQ(g.y, fresh.y);
    }
}

TEST_F(LegacyConformanceTest, TheDayTimeFlagOfTheSelection)
{
    const struct
    {
        const char *file;
        bool active;
    } cases[] = {{"daytime_on", true}, {"daytime_off", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        // The reader alone: the view loader's later steps recompute the
        // flag from the window.
        auto view = std::make_unique<RView>(&host, collection.get());
        ASSERT_TRUE(RLegacyView::probeCfg(view.get(), folder + QLatin1String(c.file)
                                                          + QStringLiteral(".cfg")));
        RStationFilter *filter = view->stationFilter();
        ASSERT_TRUE(filter);
        EXPECT_EQ(filter->dayTimeActive(), c.active);
        double h0, m0, h1, m1;
        filter->getDayTimeRange(h0, m0, h1, m1);
        EXPECT_DOUBLE_EQ(h0, 8.0);
        EXPECT_DOUBLE_EQ(m0, 0.0);
        EXPECT_DOUBLE_EQ(h1, 17.0);
        EXPECT_DOUBLE_EQ(m1, 30.0);
    }
}

TEST_F(LegacyConformanceTest, DerivedVariablesGetTheParametersOfTheirKinds)
{
    std::unique_ptr<RView> view;
    {
        const KindWithoutFormula guard;
        ASSERT_FALSE(RDrvdVariable::catalogueEntry(KindWithoutFormula::Kind).isEmpty());
        view = load(QStringLiteral("derived_params"));
    }

    // The first expression record names no variable and makes none; the
    // expression text goes to the first expression that was made.
    EXPECT_FALSE(collection->variable(60));
    RDrvdVariable *expression = derived(61);
    ASSERT_TRUE(expression);
    ASSERT_TRUE(expression->macro());
    EXPECT_TRUE(expression->macro()->isCompiled());
    EXPECT_EQ(expression->macro()->expression(), QStringLiteral("#1 2 *"));
    EXPECT_EQ(expression->textParam(1), QStringLiteral("#1 2 *"));
    // The main window's two bathymetry grid settings.
    EXPECT_EQ(expression->textParam(2), QStringLiteral("/grids/Gebco1File.nc"));
    EXPECT_EQ(expression->textParam(4), QStringLiteral("/grids/Etopo2File.nc"));

    // A kind with a pressure input: a negative first source is pressure.
    for (const auto &c : {std::make_pair(62, 1), std::make_pair(63, 0)}) {
        RDrvdVariable *speed = derived(c.first);
        ASSERT_TRUE(speed) << c.first;
        EXPECT_EQ(speed->inputIds(), (QVector<int>{0, 1, 2})) << c.first;
        EXPECT_EQ(speed->intParams(), QVector<int>{c.second}) << c.first;
    }
    // The collection's test refuses a kind it cannot compute.
    EXPECT_FALSE(collection->variable(64));
}

TEST_F(LegacyConformanceTest, PatchesMayUseVariablesDerivedLaterInTheFile)
{
    std::unique_ptr<RView> view = load(QStringLiteral("patches_later"));
    RDrvdVariable *regions = derived(60);
    ASSERT_TRUE(regions);
    ASSERT_TRUE(derived(61));
    ASSERT_TRUE(regions->patches());
    ASSERT_EQ(regions->patches()->size(), 1);
    const RPatch *ridge = regions->patches()->first();
    EXPECT_EQ(ridge->name, QStringLiteral("ridge"));
    EXPECT_EQ(ridge->xName, QStringLiteral("dT/dz"));
    EXPECT_TRUE(regions->label().endsWith(QStringLiteral("(1=ridge)"))) << qPrintable(regions->label());
    // A patch reads its axes among the variable's inputs: the derivative
    // (id 61) and the depth (id 0), also in the saved view document.
    EXPECT_EQ(regions->inputId(ridge->xInput), 61);
    EXPECT_EQ(regions->inputId(ridge->yInput), 0);
    const QString out = dir.filePath(QStringLiteral("patches.xview"));
    ASSERT_TRUE(RViewDoc::writeViewFile(view.get(), out)) << qPrintable(HUX::lastErrorText());
    QFile saved(out);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray document = saved.readAll();
    EXPECT_TRUE(document.contains("input_x=\"61\"")) << document.constData();
    EXPECT_TRUE(document.contains("input_y=\"0\"")) << document.constData();
}

} // namespace

} // namespace legacyviewconformance_test

// The station map properties dialog on the meridional section's view: an
// untouched OK, Cancel after edits, the domain and projection, the polygon
// criterion, typed numbers and the layer pages.

#include "mapfixture.h"

#include "dlgaxisranges.h"
#include "dlgcomposemaplayers.h"
#include "rcollectioninventory.h"
#include "rstationfilter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include <functional>

namespace dlgmapproperties_test {

namespace {

using namespace maptest;
using modaltest::ModalDriver;

// Most tests run the dialog through the view with edit(), so that the answer, the undo label and
// the written map can be checked together. Two tests build DlgMapProperties directly, because they
// need another map window or their own page index.
class DlgMapPropertiesTest : public MapFixture
{
protected:
    // Opens the dialog as the view does, lets the action edit it and ends it
    // with OK (accept) or Cancel; the view's answer.
    int edit(const std::function<void(DlgMapProperties *)> &action, bool ok)
    {
        // The driver is armed before the view is called, since the dialog runs inside that call.
        // The lambda may capture by reference because edit() is still on the stack when it runs.
        ModalDriver driver;
        driver.expect<DlgMapProperties>([&](DlgMapProperties *d) {
            action(d);
            if (ok)
                d->accept();
            else
                d->reject();
        });
        // Window 0 is the station map. The tests below expect 1 for an accepted edit and 0 for
        // Cancel or for an OK that changed nothing.
        const int result = view->editWindowProperties(0);
        // Nothing pending means that the dialog did open and the action ran. Without this check,
        // expectations inside an action could be skipped unnoticed.
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(driver.unexpected(), 0);
        return result;
    }
    // The saved view xmllint reads with the XPath expression.
    static QString xpath(const QString &file, const QString &expression)
    {
        // A missing xmllint, a timeout or an expression that fails gives a marker text that equals
        // no expected value, so the comparison fails instead of passing by chance.
        QProcess p;
        p.start(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), expression, file});
        if (!p.waitForFinished(10000) || p.exitCode() != 0)
            return QStringLiteral("<xmllint failed>");
        // xmllint ends its output with a newline, which would spoil the comparison with a plain
        // text.
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    // The arguments run west, east, south, north, while the edits are numbered 6, 7, 5 and 4. The
    // texts go in unchecked, so a test can also type something that is no number.
    static void setDomainEdits(DlgMapProperties *d, const char *west, const char *east,
                               const char *south, const char *north)
    {
        d->LineEdit6->setText(QLatin1String(west));
        d->LineEdit7->setText(QLatin1String(east));
        d->LineEdit5->setText(QLatin1String(south));
        d->LineEdit4->setText(QLatin1String(north));
    }
    RGeographicMap *geo() const { return map->geographicMap(); }
    // Fills r in the order west, east, south, north, the same order setDomainEdits() takes.
    static void domainOf(RGeographicMap *g, double r[4]) { g->getRange(&r[0], &r[1], &r[2], &r[3]); }
};

// Values the controls show as stored, or within the tolerance of the
// domain: an untouched OK writes nothing, so the saved view stays byte for
// byte the same.
TEST_F(DlgMapPropertiesTest, UntouchedOkWritesNothingAndIsRejected)
{
    // All cases store into the same map, so values from earlier cases stay unless a later one
    // replaces them. The factor 0.29 tests rounding: 0.29 * 100 is slightly below 29 in binary, so
    // cutting to whole percent would show 28 and write 0.28.
    const struct
    {
        const char *name;
        std::function<void(RMapWindow *)> store;
    } cases[] = {
        {"defaults", [](RMapWindow *) {}},
        {"automatic dot colour", [](RMapWindow *m) { m->setSymbol(0, -2, 0.7, 0.2); }},
        {"font factor 0.29", [](RMapWindow *m) { m->setFontScaleFactor(0.29); }},
        {"fixed font 9.5", [](RMapWindow *m) { m->setFixedFontSize(9.5); }},
        {"annotation size 10.5", [](RMapWindow *m) { m->setAnnotationStyle(2, 10.5); }},
        {"domain 12.345678", [](RMapWindow *m) { m->setDomain(12.345678, 40.5, -10.25, 30.5, false); }},
        {"oblique Mollweide", [](RMapWindow *m) { m->geographicMap()->setProjection(6, 0, 0); }},
        {"named series", [](RMapWindow *m) { m->setResolutionName(QStringLiteral("Strait")); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.store(map);
        view->resetHistory(false);
        // Cleared after the store, so that a label found below can only come from the dialog.
        host.undoLabels.clear();
        // Taken after the store and before the edit. Comparing the whole file also catches a
        // change in a saved value that no case names.
        const QByteArray before = contents(saveView(QStringLiteral("before")));
        EXPECT_EQ(edit([](DlgMapProperties *) {}, true), 0);
        EXPECT_TRUE(host.undoLabels.isEmpty()) << qPrintable(host.undoLabels.join(','));
        EXPECT_EQ(contents(saveView(QStringLiteral("after"))), before);
    }
}

// Values a control cannot show as stored (clamped, rounded, cut or not
// offered): OK writes what the controls show, and the edit is a step.
TEST_F(DlgMapPropertiesTest, UntouchedOkWritesWhatTheControlsShow)
{
    const QString outside = dir.filePath(QStringLiteral("Ocean.pal"));
    writePalette(outside);
    // The readers all return double, also for the style and the colour, so that one table can hold
    // them.
    auto symbolSize = [](RMapWindow *m) {
        int type = 0, color = 0;
        double size = 0, small = 0;
        m->getSymbol(&type, &color, &size, &small);
        return size;
    };
    auto annotationSize = [](RMapWindow *m) {
        int style = 0;
        double size = 0;
        m->getAnnotationStyle(&style, &size);
        return size;
    };
    auto annotationStyle = [](RMapWindow *m) {
        int style = 0;
        double size = 0;
        m->getAnnotationStyle(&style, &size);
        return double(style);
    };
    auto background = [](RMapWindow *m) {
        int color = 0;
        m->getBackgroundColor(&color);
        return double(color);
    };
    // The dot size control counts tenths: 0.74 is 7.4 tenths, shows 7 and comes back as 0.7, while
    // 6.2 would be 62 and stops at 50, giving 5.0. The factor 1.15 looks exact, but 115 * 0.01
    // differs from it in the last bit, so OK counts as a change; 29 * 0.01 gives exactly 0.29,
    // which is why that factor is in the test above.
    const struct
    {
        const char *name;
        std::function<void(RMapWindow *)> store;
        std::function<double(RMapWindow *)> read;
        double written;
    } cases[] = {
        {"dot size 6.2 shows 50", [](RMapWindow *m) { m->setSymbol(0, 1, 6.2, 0.2); }, symbolSize, 5.0},
        {"dot size 0.74 shows 7", [](RMapWindow *m) { m->setSymbol(0, 1, 0.74, 0.2); }, symbolSize, 0.7},
        {"font factor 1.15 shows 115 %", [](RMapWindow *m) { m->setFontScaleFactor(1.15); },
         [](RMapWindow *m) { return m->fontScaleFactor(); }, 115 * 0.01},
        {"fixed font 9.1234567 shows 9.12346", [](RMapWindow *m) { m->setFixedFontSize(9.1234567); },
         [](RMapWindow *m) { return m->fixedFontSize(); }, 9.12346},
        {"annotation size 1.5 shows 2.0", [](RMapWindow *m) { m->setAnnotationStyle(1, 1.5); },
         annotationSize, 2.0},
        {"annotation size 10.27 shows 10.3", [](RMapWindow *m) { m->setAnnotationStyle(2, 10.27); },
         annotationSize, 10.3},
        {"annotation style 5 checks no button", [](RMapWindow *m) { m->setAnnotationStyle(5, 10.0); },
         annotationStyle, 0},
        {"background colour 40 shows (none)", [](RMapWindow *m) { m->setBackgroundColor(40); }, background,
         -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.store(map);
        view->resetHistory(false);
        host.undoLabels.clear();
        EXPECT_EQ(edit([](DlgMapProperties *) {}, true), 1);
        // Comparing the whole list also proves that one OK makes exactly one step, however many
        // values it writes.
        EXPECT_EQ(host.undoLabels, QStringList{QStringLiteral("Edit Map Properties")});
        // An exact comparison, which is why the table spells the font factor as the product 115 *
        // 0.01 and not as 1.15.
        EXPECT_EQ(c.read(map), c.written);
    }

    // A palette that is not among the palette files shows the default
    // palette's name, which OK then loads into the map window.
    map->palette.load(outside);
    host.undoLabels.clear();
    QString shown;
    // The name is copied out while the dialog is open, because its combo box cannot be read once
    // edit() has returned.
    EXPECT_EQ(edit([&](DlgMapProperties *d) { shown = d->ComboBox3->currentText(); }, true), 1);
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_NE(shown, QStringLiteral("Ocean"));
    // baseName() strips folder and extension from the loaded palette's path, which leaves the form
    // the combo box shows.
    EXPECT_EQ(QFileInfo(map->palette.name()).baseName(), shown);
}

// Touches several pages, including a nested composer closed with OK, so that a handler writing to
// the map before the outer OK would show up in the saved file.
TEST_F(DlgMapPropertiesTest, CancelAfterEditsLeavesTheSavedViewAsItWas)
{
    const QString beforePath = saveView(QStringLiteral("before"));
    const int result = edit(
        [](DlgMapProperties *d) {
            d->ComboBox3->setCurrentIndex(d->ComboBox3->findText(QStringLiteral("Rainbow")));
            d->processPalette();
            d->SpinBox1->setValue(30);
            d->leFontSize->setText(QStringLiteral("12"));
            setDomainEdits(d, "-60", "0", "-50", "50");
            d->ComboBox1->setCurrentIndex(6);
            d->LineEdit2->setText(QStringLiteral("-30"));
            d->cbAutoSeries->setChecked(false);
            d->cbSeries->setCurrentIndex(d->cbSeries->findText(QStringLiteral("Strait")));
            d->lbLyrGroups->setCurrentRow(1);
            // The composer opens inside the outer dialog's action, so it needs its own driver,
            // armed before processCompose() is called.
            ModalDriver composer;
            composer.expect<DlgComposeMapLayers>([](DlgComposeMapLayers *c) {
                c->ListBox2->selectAll();
                c->processAdd();
                c->accept();
            });
            d->processCompose();
            // The composer's OK reaches the dialog's working group, which now holds both added
            // layers. The outer Cancel must still drop them.
            EXPECT_EQ(d->workingGroup(1).layers.size(), 2);
            d->dfltLayers();
            d->dfltAnnotations();
            d->csAnnotations();
        },
        false);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(host.undoLabels.isEmpty());
    const QString afterPath = saveView(QStringLiteral("after"));
    // cmp returns 0 only for identical files. If it cannot be started, execute() returns a
    // negative value and the test fails too.
    EXPECT_EQ(QProcess::execute(QStringLiteral("cmp"), {beforePath, afterPath}), 0);
}

TEST_F(DlgMapPropertiesTest, MercatorDomainIsSavedWithTheView)
{
    // Entry 6 of the combo box is saved as projection type 7. Kind 6, the oblique Mollweide, has
    // no entry, so Mercator's index lies one below its kind.
    ASSERT_EQ(edit([](DlgMapProperties *d) {
                  setDomainEdits(d, "-30", "30", "-30", "30");
                  d->ComboBox1->setCurrentIndex(6);
              },
                   true),
              1);
    EXPECT_EQ(host.undoLabels, QStringList{QStringLiteral("Edit Map Properties")});
    EXPECT_EQ(geo()->projectionKind(), RGeographicMap::Mercator);
    const QString saved = saveView(QStringLiteral("mercator"));
    EXPECT_EQ(xpath(saved, QStringLiteral("string(//GeographicMap/@projection_type)")),
              QStringLiteral("7"));
    // concat() joins the four edges into one text, so a single xmllint call checks them all and
    // their order.
    EXPECT_EQ(xpath(saved, QStringLiteral("concat(//MapDomain/@lon_min,' ',//MapDomain/@lon_max,"
                                          "' ',//MapDomain/@lat_min,' ',//MapDomain/@lat_max)")),
              QStringLiteral("-30 30 -30 30"));
}

// The pole shift: a new pole longitude moves the domain with it; a pole
// latitude outside an oblique domain makes it the globe around the pole.
TEST_F(DlgMapPropertiesTest, PoleShiftMovesTheDomain)
{
    // Worked case: the pole moves from 0 to 30, so west goes from -180 to -150 and east from 180
    // to 210. The latitudes stay, as the pole latitude remains 0.
    const struct
    {
        const char *name;
        int kind;
        double domain[4];
        const char *lon, *lat;
        double expected[4];
        double pole[2];
    } cases[] = {
        {"global map, pole 0 to 30", 0, {-180, 180, -90, 90}, "30", "0", {-150, 210, -90, 90}, {30, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        map->setDomain(c.domain[0], c.domain[1], c.domain[2], c.domain[3], false);
        // The starting pole is the centre of the domain, here (-180 + 180) / 2 = 0, so the pole
        // typed below is also the size of the shift.
        geo()->setProjection(c.kind, (c.domain[0] + c.domain[1]) / 2, (c.domain[2] + c.domain[3]) / 2);
        // Only the pole is typed. The domain edits are left alone, so the new domain must come
        // from the pole shift.
        ASSERT_EQ(edit([&](DlgMapProperties *d) {
                      d->LineEdit2->setText(QLatin1String(c.lon));
                      d->LineEdit1->setText(QLatin1String(c.lat));
                  },
                       true),
                  1);
        double r[4];
        // East is expected as 210 and not wrapped to -150, which would leave the domain without
        // width.
        domainOf(geo(), r);
        for (int i = 0; i < 4; ++i)
            EXPECT_DOUBLE_EQ(r[i], c.expected[i]) << i;
        double lon = 0, lat = 0;
        geo()->getProjectionCenter(&lon, &lat);
        EXPECT_DOUBLE_EQ(lon, c.pole[0]);
        EXPECT_DOUBLE_EQ(lat, c.pole[1]);
    }
}

TEST_F(DlgMapPropertiesTest, DomainChangeClearsAnActivePolygonCriterion)
{
    RStationFilter *filter = view->stationFilter();
    ASSERT_NE(filter, nullptr);
    const double x[4] = {-60, 0, 0, -60}, y[4] = {-40, -40, 40, 40};
    // An ASSERT inside this lambda leaves the lambda only, not the test.
    auto activate = [&] {
        ASSERT_GT(filter->setPolygon(x, y, 4), 2);
        // The flags are brought up to date after the polygon is set and before polygonActive() is
        // asked.
        filter->updateActivityFlags();
        ASSERT_TRUE(filter->polygonActive());
    };
    activate();
    // A new projection alone leaves the polygon.
    ASSERT_EQ(edit([](DlgMapProperties *d) { d->ComboBox1->setCurrentIndex(5); }, true), 1);
    // The polygon is still active here, so the next edit starts from it without a second
    // activate().
    EXPECT_TRUE(filter->polygonActive());
    // The new domain, -100 to 20 by -60 to 60, still encloses the whole polygon. It is the change
    // of domain that clears the criterion, not a polygon left outside the map.
    ASSERT_EQ(edit([](DlgMapProperties *d) { setDomainEdits(d, "-100", "20", "-60", "60"); }, true),
              1);
    // Both the active flag and the stored vertices must be gone.
    EXPECT_FALSE(filter->polygonActive());
    EXPECT_TRUE(filter->polygon().isEmpty());
}

// Texts that are no number, and domains without width or height, are not
// taken: the map keeps its domain and the view gets no ratio from them.
TEST_F(DlgMapPropertiesTest, TypedDomainsThatAreNoRangeAreNotWritten)
{
    // Set once for all cases, since each of them must leave this domain as it is.
    map->setDomain(-80, 20, -60, 60, false);
    // Besides unreadable texts, the cases hold equal ends and reversed ones: 30 to 20 is not taken
    // as a range running round the globe.
    const struct
    {
        const char *west, *east, *south, *north;
    } cases[] = {
        {"nan", "20", "-60", "60"}, {"-80", "inf", "-60", "60"}, {"-80", "20", "-inf", "60"},
        {"7,5", "20", "-60", "60"}, {"-80", "20", "-60", "abc"}, {"", "20", "-60", "60"},
        {"20", "20", "-60", "60"},  {"30", "20", "-60", "60"},   {"-80", "20", "10", "10"},
        {"-80", "20", "60", "-60"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.west) + " " + c.east + " " + c.south + " " + c.north);
        // The texts did change, yet OK answers 0, because no usable domain comes from them.
        EXPECT_EQ(edit([&](DlgMapProperties *d) { setDomainEdits(d, c.west, c.east, c.south, c.north); },
                       true),
                  0);
        double r[4];
        domainOf(geo(), r);
        EXPECT_EQ(r[0], -80);
        EXPECT_EQ(r[1], 20);
        EXPECT_EQ(r[2], -60);
        EXPECT_EQ(r[3], 60);
    }
    // Checked once after the loop. Nothing clears the labels in between, so a step made by any
    // case would still be listed.
    EXPECT_TRUE(host.undoLabels.isEmpty());
}

TEST_F(DlgMapPropertiesTest, ObliqueMollweideKeepsItsKindWhenOtherValuesChange)
{
    geo()->setProjection(RGeographicMap::RotatedPseudoCylindrical, 0, 0);
    ASSERT_EQ(edit([](DlgMapProperties *d) {
                  // The combo box has no entry for this kind and stands at -1. OK has to read that
                  // as "keep the kind", or changing the dot size would also change the projection.
                  EXPECT_EQ(d->ComboBox1->currentIndex(), -1);
                  d->SpinBox1->setValue(12);
              },
                   true),
              1);
    EXPECT_EQ(geo()->projectionKind(), RGeographicMap::RotatedPseudoCylindrical);
    int type = 0, color = 0;
    double size = 0, small = 0;
    map->getSymbol(&type, &color, &size, &small);
    // The control counts tenths, so the 12 set above is stored as 1.2.
    EXPECT_DOUBLE_EQ(size, 1.2);
}

// Ends with Cancel, since the buttons act on the edits. The checks therefore run inside the
// action, while the edits still exist.
TEST_F(DlgMapPropertiesTest, DomainButtonsAndProjectionDefaults)
{
    edit(
        [](DlgMapProperties *d) {
            // Four different values that are not the globe's, so that the button's effect is
            // visible in each edit.
            setDomainEdits(d, "1", "2", "3", "4");
            d->processGlobalDomain();
            EXPECT_EQ(d->LineEdit6->text(), QStringLiteral("-180"));
            EXPECT_EQ(d->LineEdit4->text(), QStringLiteral("90"));
            // The stations lie at 30 W and 50 W, from 47.5 S to 47.5 N.
            d->processFullDomain();
            // The edges are read back with the same number reader that the axis ranges dialog
            // offers, not compared as texts, because their margin is not fixed here.
            double w = 0, e = 0, s = 0, n = 0;
            ASSERT_TRUE(DlgAxisRanges::readNumber(d->LineEdit6->text(), &w));
            ASSERT_TRUE(DlgAxisRanges::readNumber(d->LineEdit7->text(), &e));
            ASSERT_TRUE(DlgAxisRanges::readNumber(d->LineEdit5->text(), &s));
            ASSERT_TRUE(DlgAxisRanges::readNumber(d->LineEdit4->text(), &n));
            // Longitudes may come east of 0: only the span is compared.
            EXPECT_GT(e - w, 20);
            // The stations span 20 degrees, from 50 W to 30 W. More than 20 means there is a
            // margin around them, and less than 60 rules out a fallback to the whole globe.
            EXPECT_LT(e - w, 60);
            EXPECT_LT(s, -47.5);
            EXPECT_GT(n, 47.5);
            // The default longitude is the middle of the typed edges: (10 + 25) / 2 = 17.5. The
            // second pair has its centre at -12.35 and shows one decimal, -12.3; its east edge
            // lies west of its west edge, and the middle is taken all the same.
            const struct
            {
                const char *west, *east, *lon;
            } poles[] = {{"10", "25", "17.5"}, {"-12", "-12.7", "-12.3"}};
            for (const auto &p : poles) {
                d->LineEdit6->setText(QLatin1String(p.west));
                d->LineEdit7->setText(QLatin1String(p.east));
                // Moved off the first entry beforehand, so that the return to index 0 proves the
                // reset.
                d->ComboBox1->setCurrentIndex(3);
                d->dfltProjection();
                EXPECT_EQ(d->ComboBox1->currentIndex(), 0);
                EXPECT_EQ(d->LineEdit2->text(), QLatin1String(p.lon));
            }
        },
        false);
}

// A collection without stations has no station domain: Full Domain
// leaves the edits as they are.
TEST_F(DlgMapPropertiesTest, FullDomainWithoutStationsChangesNothing)
{
    std::unique_ptr<RCollection> empty =
        viewstest::makeViewsCollection(dir.filePath(QStringLiteral("Empty.hux")), 0);
    ASSERT_TRUE(empty);
    // Declared after the collection it points to, so the view is destroyed first.
    RView emptyView(&host, empty.get());
    RMapWindow *emptyMap =
        emptyView.createMapWindow(new RGeographicMap(-180, 180, -90, 90), 14.0, 0.5, 9.0, 12.0);
    // The inventory is there; its domain gives no range.
    ASSERT_NE(empty->inventory(), nullptr);
    // Shows that the inventory is valid, so the missing station domain is what is tested, not a
    // missing inventory.
    EXPECT_TRUE(empty->inventory()->isValid());
    // Neither a station filter nor a page index is passed, so the dialog has to work with both
    // pointers null.
    DlgMapProperties d(nullptr, emptyMap, nullptr, nullptr);
    // Four different values, so that a partial write or swapped edges would also be noticed.
    setDomainEdits(&d, "1", "2", "3", "4");
    d.processFullDomain();
    EXPECT_EQ(d.LineEdit6->text(), QStringLiteral("1"));
    EXPECT_EQ(d.LineEdit7->text(), QStringLiteral("2"));
    EXPECT_EQ(d.LineEdit5->text(), QStringLiteral("3"));
    EXPECT_EQ(d.LineEdit4->text(), QStringLiteral("4"));
    d.reject();
}

TEST_F(DlgMapPropertiesTest, LayerDefaultsGoToTheWorkingGroupsOnly)
{
    // A layer that is not the default coastline, so that a reset can be told from an untouched
    // group.
    RMapLayerGroup odd(RMapPackage::Coastlines);
    odd.addLayer(RMapLayer(QStringLiteral("Islands"), 3, -1, 0, 0));
    // layerGroup() gives a reference, so this writes the group straight into the map.
    geo()->layerGroup(RMapPackage::Coastlines) = odd;
    // Cancel after the reset: the map keeps its groups.
    EXPECT_EQ(edit([](DlgMapProperties *d) { d->dfltLayers(); }, false), 0);
    EXPECT_EQ(geo()->layerGroup(RMapPackage::Coastlines).layers.first().name,
              QStringLiteral("Islands"));
    // OK after it: one accepted edit with the default coastline.
    EXPECT_EQ(edit([](DlgMapProperties *d) {
                  d->dfltLayers();
                  EXPECT_TRUE(d->cbAutoSeries->isChecked());
                  // isHidden() tells whether the group box itself was hidden. isVisible() would
                  // also be false merely because its page is not in front.
                  EXPECT_TRUE(d->gbManLyrs->isHidden());
              },
                   true),
              1);
    EXPECT_EQ(host.undoLabels, QStringList{QStringLiteral("Edit Map Properties")});
    const RMapLayerGroup &coast = geo()->layerGroup(RMapPackage::Coastlines);
    // Fatal, because first() below must not be called on an empty set.
    ASSERT_EQ(coast.layers.size(), 1);
    EXPECT_EQ(coast.layers.first().name, QStringLiteral("World"));
    EXPECT_TRUE(geo()->layerGroup(RMapPackage::LandTopography).layers.isEmpty());
}

TEST_F(DlgMapPropertiesTest, LayerSetInfoHandsTheReadmeToTheViewer)
{
    // A stand-in viewer that writes its argument count and first argument.
    const QString script = dir.filePath(QStringLiteral("viewer.sh"));
    // The output path reaches the script through the environment, which leaves the readme as its
    // sole argument.
    const QString out = dir.filePath(QStringLiteral("viewer.out"));
    {
        // The inner block closes the file, so the script is completely written and no longer open
        // for writing when it is started.
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$VIEWER_OUT\"\n");
    }
    // The shell has to read the script as well as execute it, so the owner needs both rights.
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    edit(
        [](DlgMapProperties *d) {
            // The automatic series is switched off first. The series combo box and the manual
            // layer controls are checked after that and before they are used.
            d->cbAutoSeries->setChecked(false);
            EXPECT_FALSE(d->gbManLyrs->isHidden());
            EXPECT_TRUE(d->cbSeries->isEnabled());
            d->cbSeries->setCurrentIndex(d->cbSeries->findText(QStringLiteral("Strait")));
            d->lbLyrGroups->setCurrentRow(RMapPackage::OceanBathymetry);
            EXPECT_TRUE(d->pbCompose->isEnabled());
            // The info button depends on the selected group: off for the bathymetry of this
            // package, on for its coastlines.
            EXPECT_FALSE(d->pbLayerSetInfo->isEnabled());
            d->lbLyrGroups->setCurrentRow(RMapPackage::Coastlines);
            EXPECT_TRUE(d->pbLayerSetInfo->isEnabled());
            // click() does nothing on a disabled button, so the check above also explains a
            // missing viewer path below.
            d->pbLayerSetInfo->click();
        },
        false);
    const QString readme = packagesFolder() + QStringLiteral("Strait/readme.txt");
    // Fatal, and exactly one path, because first() is used below.
    ASSERT_EQ(host.viewerPaths, QStringList{readme});
    QProcess viewer;
    // setProcessEnvironment() replaces the whole environment, so the variable is added to a copy
    // of the current one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VIEWER_OUT"), out);
    viewer.setProcessEnvironment(env);
    viewer.start(script, {host.viewerPaths.first()});
    ASSERT_TRUE(viewer.waitForFinished(10000));
    // The 1 is the argument count: the path arrived whole and was not split. The script prints
    // each value on a line of its own.
    EXPECT_EQ(contents(out), "1\n" + readme.toUtf8() + "\n");
}

TEST_F(DlgMapPropertiesTest, ComposedLayersReachTheMapOnlyWithOk)
{
    map->setResolutionName(QStringLiteral("Strait"));
    geo()->setResolution(QStringLiteral("Strait"), packageSet.get(), true);
    // A copy and not a reference, so that it keeps the state from before both edits.
    const RMapLayerGroup before = geo()->layerGroup(RMapPackage::OceanBathymetry);
    // Used twice, first with Cancel and then with OK, so that the two runs differ only in how the
    // outer dialog ends.
    auto compose = [](DlgMapProperties *d) {
        d->lbLyrGroups->setCurrentRow(RMapPackage::OceanBathymetry);
        ModalDriver composer;
        composer.expect<DlgComposeMapLayers>([](DlgComposeMapLayers *c) {
            EXPECT_EQ(c->windowTitle(), QStringLiteral("Ocean bathymetry Layer Set"));
            c->ListBox1->selectAll();
            c->processDelete();
            c->accept();
        });
        d->processCompose();
    };
    EXPECT_EQ(edit(compose, false), 0);
    EXPECT_EQ(geo()->layerGroup(RMapPackage::OceanBathymetry).layers.keys(), before.layers.keys());
    // The Cancel before left the layers in the map, so this run has something to delete again and
    // answers 1.
    EXPECT_EQ(edit(compose, true), 1);
    EXPECT_TRUE(geo()->layerGroup(RMapPackage::OceanBathymetry).layers.isEmpty());
}

TEST_F(DlgMapPropertiesTest, PageIndexComesBackFromTheDialog)
{
    // The page index goes both ways: the dialog opens on the page it names and writes the last
    // page back when it ends.
    int page = 3;
    {
        DlgMapProperties d(nullptr, map, view->stationFilter(), &page);
        EXPECT_EQ(d.tabWidget->currentIndex(), DlgMapProperties::ProjectionPage);
        d.tabWidget->setCurrentIndex(DlgMapProperties::AnnotationsPage);
        d.reject();
    }
    // The annotations page has index 5. The value is read after the dialog is gone, so it must
    // have been written by then.
    EXPECT_EQ(page, 5);
    // An index beyond the last page, for which the dialog falls back to the first.
    page = 9;
    DlgMapProperties d(nullptr, map, view->stationFilter(), &page);
    EXPECT_EQ(d.tabWidget->currentIndex(), 0);
}

} // namespace

} // namespace dlgmapproperties_test

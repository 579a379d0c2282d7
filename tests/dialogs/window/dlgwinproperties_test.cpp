// The data window properties dialog on the section fixture: what an OK
// writes into the view's windows, what Cancel leaves, and the page edits
// that reach the windows.

#include "windowfixture.h"

#include "rcontourlevel.h"
#include "rsettingsfile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

namespace windowtest {
namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A palette file of the program's text form: index, red, green, blue.
QByteArray paletteText(int shift)
{
    QByteArray text;
    for (int i = 0; i < 256; ++i)
        text += QByteArray::number(i) + ' ' + QByteArray::number((i + shift) % 256 / 255.0) + ' '
                + QByteArray::number(i / 255.0) + " 0.5\n";
    return text;
}

struct StoredCase
{
    const char *name;
    int window;
    std::function<void(WindowFixture *, RDataWindow *)> prepare;
};

class UneditedOk : public WindowFixture, public ::testing::WithParamInterface<StoredCase>
{
};

} // namespace

// An OK without edits changes nothing, also where a control cannot show the
// stored value exactly: the dialog closes Rejected, the view records no
// undo step and its document stays byte for byte as it was.
TEST_P(UneditedOk, ClosesRejectedAndWritesNothing)
{
    const StoredCase &c = GetParam();
    c.prepare(this, window(c.window));
    view->resetHistory(false);
    host.undoLabels.clear();
    const QString before = saveView(QStringLiteral("before.xview"));

    EXPECT_FALSE(editWindow(c.window, [](DlgWinProperties &) { return true; }));
    EXPECT_EQ(host.result, QDialog::Rejected);
    EXPECT_TRUE(host.undoLabels.isEmpty());
    EXPECT_TRUE(sameBytes(before, saveView(QStringLiteral("after.xview"))));
}

INSTANTIATE_TEST_SUITE_P(
    WindowDialog, UneditedOk,
    ::testing::Values(
        StoredCase{"TS", 1, [](WindowFixture *, RDataWindow *) {}},
        StoredCase{"Section", 2, [](WindowFixture *, RDataWindow *) {}},
        StoredCase{"LonLatOnMap", 3, [](WindowFixture *, RDataWindow *) {}},
        // 18.5 shown as 19 would write 1.9.
        StoredCase{"SymbolSizeRounded", 1,
                   [](WindowFixture *, RDataWindow *w) { w->setSymbol(0, 3, 1.85, 1.0); }},
        // 1.15 x 100 x 0.01 is not 1.15 in doubles.
        StoredCase{"FontFactor115", 2,
                   [](WindowFixture *, RDataWindow *w) { w->setFontScaleFactor(1.15); }},
        // A mark size of 0.15 shows as 2 and would write 0.2.
        StoredCase{"MarkSizeShownRounded", 1,
                   [](WindowFixture *, RDataWindow *w) { w->setDataMark(true, 17, 0.15); }},
        // The combo lists only "hux": the window's own palette is not among
        // its items.
        StoredCase{"UnlistedPalette", 1,
                   [](WindowFixture *f, RDataWindow *w) {
                       const QString folder = f->host.setup.userFolder + QStringLiteral("palettes/");
                       writeFile(folder + QStringLiteral("hux.pal"), paletteText(0));
                       writeFile(folder + QStringLiteral("odd.pal"), paletteText(40));
                       f->host.setup.paletteFolder = folder;
                       f->host.setup.paletteFiles = QStringList{QStringLiteral("hux.pal")};
                       ASSERT_TRUE(w->palette.load(folder + QStringLiteral("odd.pal")));
                   }},
        // The default grid is not in the bathymetry folder: the combo shows
        // "(none)" for a window that follows the default (the grid counts
        // for map windows only).
        StoredCase{"MissingDefaultGrid", 3,
                   [](WindowFixture *f, RDataWindow *w) {
                       f->host.setup.hasDiva = true;
                       f->host.setup.bathymetryGrids = QStringList{QStringLiteral("ETOPO_local")};
                       w->setPlotMode(RDataWindow::DivaGridding);
                   }},
        // The defaults file's ratio has more decimals than the spin box.
        StoredCase{"DefaultRatioRounded", 2,
                   [](WindowFixture *f, RDataWindow *w) {
                       writeFile(f->host.setup.userFolder + QStringLiteral("diva/diva.settings"),
                                 "[Data]\nSignal-to-Noise-Ratio=6.255\n");
                       f->host.setup.hasDiva = true;
                       w->setPlotMode(RDataWindow::DivaGridding);
                   }},
        StoredCase{"DepthStoredAsUpperMarker", 3,
                   [](WindowFixture *, RDataWindow *w) {
                       w->setDivaSettings(50.0, 0, QString(), 1e10, 1);
                   }}),
    [](const ::testing::TestParamInfo<StoredCase> &info) { return std::string(info.param.name); });

// Edits on every page and then Cancel: the view and its document stay as
// they were.
TEST_F(WindowFixture, CancelAfterEditsLeavesTheViewAsItWas)
{
    for (int id = 1; id <= 3; ++id) {
        SCOPED_TRACE(id);
        const QString before = saveView(QStringLiteral("before.xview"));
        EXPECT_FALSE(editWindow(id, [](DlgWinProperties &d) {
            d.cbA2A_General->setChecked(true);
            d.cbA2A_DispStyle->setChecked(true);
            d.cbA2A_ContourLines->setChecked(true);
            d.cbA2A_ColorMapping->setChecked(true);
            d.leFontSize->setText(QStringLiteral("14"));
            d.cbZVar->setCurrentIndex(2);
            d.cbGridding->setCurrentIndex(1);
            d.pmGriddingType();
            d.leCLStart->setText(QStringLiteral("0"));
            d.leCLInc->setText(QStringLiteral("2"));
            d.leCLEnd->setText(QStringLiteral("10"));
            d.processAdd();
            d.slColMapMedian->setValue(40);
            d.doLinMapping();
            d.setDefaultsGeneral();
            d.setDefaultsDispStyle();
            d.cbScope->setCurrentIndex(RDataWindow::SECTION);
            d.workingCopy()->setAxisRange(d.workingCopy()->axisVarSpec(1), 1, 2, false);
            return false;
        }));
        EXPECT_EQ(host.result, QDialog::Rejected);
        EXPECT_TRUE(host.undoLabels.isEmpty());
        EXPECT_TRUE(sameBytes(before, saveView(QStringLiteral("after.xview"))));
    }
}

// Z variable, weighted-average gridding and levels 0:5:20 make window 1 a
// contoured field, recorded as one undo step.
TEST_F(WindowFixture, GriddedContouredFieldIsOneUndoStep)
{
    EXPECT_TRUE(editWindow(1, [](DlgWinProperties &d) {
        d.cbZVar->setCurrentIndex(1 + DepthId);
        EXPECT_TRUE(d.tabWidget->isTabEnabled(4)); // Color Mapping
        d.cbGridding->setCurrentIndex(1);
        d.pmGriddingType();
        EXPECT_TRUE(d.rbGridded->isChecked());
        EXPECT_TRUE(d.cbDoShade->isChecked());
        EXPECT_TRUE(d.tabWidget->isTabEnabled(3)); // Contours
        d.leCLStart->setText(QStringLiteral("0"));
        d.leCLInc->setText(QStringLiteral("5"));
        d.leCLEnd->setText(QStringLiteral("20"));
        d.processAdd();
        EXPECT_EQ(d.changes(), 5);
        EXPECT_EQ(d.lbCLAlready->count(), 5);
        EXPECT_TRUE(d.cbDoContour->isChecked());
        return true;
    }));
    RDataWindow *w = window(1);
    EXPECT_EQ(w->axisVarId(2), DepthId);
    EXPECT_EQ(w->plotMode, RDataWindow::WeightedGridding);
    EXPECT_EQ(w->contourLevels.keys(), (QList<double>{0, 5, 10, 15, 20}));
    for (const RContourLevel &level : w->contourLevels)
        EXPECT_EQ(level.labelColor, level.lineColor);
    EXPECT_TRUE(w->drawContours);
    EXPECT_EQ(host.undoLabels, QStringList{QStringLiteral("Edit Window 1 Properties")});
    view->updateView(-1, true);
    EXPECT_TRUE(w->hasGriddedField());
    EXPECT_TRUE(w->estimator.gridValid);
}

// The "<<" series: count = trunc((end - start) / increment) + 1, nothing
// for an increment of 0, at most MaxNewLevels; a field that holds no
// number reads as start 1, increment 1, end 0.
TEST_F(WindowFixture, AddedLevelSeries)
{
    struct Case
    {
        const char *start, *increment, *end;
        int levels;
    } cases[] = {
        {"0", "5", "20", 5},   {"20", "5", "0", 0},   {"0", "0", "20", 0},
        {"0", "-1", "5", 0},   {"-1", "0.5", "1", 5}, {"nan", "1", "5", 5},
        {"0", "inf", "5", 6},  {"0", "1", "inf", 1},  {"abc", "5", "20", 4},
        {"0", "x", "3", 4},    {"-2", "1", "", 3},
        {"0", "1e-9", "1", DlgWinProperties::MaxNewLevels},
    };
    editWindow(2, [&](DlgWinProperties &d) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.start) + ":" + c.increment + ":" + c.end);
            d.workingCopy()->contourLevels.clear();
            const int before = d.changes();
            d.leCLStart->setText(QLatin1String(c.start));
            d.leCLInc->setText(QLatin1String(c.increment));
            d.leCLEnd->setText(QLatin1String(c.end));
            d.processAdd();
            EXPECT_EQ(d.workingCopy()->contourLevels.size(), c.levels);
            EXPECT_EQ(d.changes() - before, c.levels);
        }
        return false;
    });
}

TEST_F(WindowFixture, DeletingSelectedLevels)
{
    editWindow(2, [](DlgWinProperties &d) {
        d.leCLStart->setText(QStringLiteral("0"));
        d.leCLInc->setText(QStringLiteral("1"));
        d.leCLEnd->setText(QStringLiteral("3"));
        d.processAdd();
        d.lbCLAlready->item(1)->setSelected(true);
        d.lbCLAlready->item(3)->setSelected(true);
        EXPECT_TRUE(d.pbCLRemove->isEnabledTo(d.propContourLines));
        d.processDelete();
        EXPECT_EQ(d.workingCopy()->contourLevels.keys(), (QList<double>{0, 2}));
        EXPECT_EQ(d.changes(), 6);
        d.lbCLAlready->item(0)->setSelected(true);
        // One level selected: the New group shows it.
        EXPECT_EQ(d.leCLStart->text(), QStringLiteral("0"));
        EXPECT_EQ(d.leCLEnd->text(), QStringLiteral("0"));
        return false;
    });
}

// The tab shown last comes back at the next opening, from the collection's
// settings, also after Cancel.
TEST_F(WindowFixture, LastPageComesBack)
{
    editWindow(1, [](DlgWinProperties &d) {
        d.tabWidget->setCurrentIndex(4);
        return false;
    });
    const RSettingsFile settings(collection->settingsFilePath(), nullptr, QStringLiteral("Recent"));
    EXPECT_EQ(settings.intValue(QStringLiteral("WinProperties_Page"), -1), 4);
    int shown = -1;
    editWindow(2, [&](DlgWinProperties &d) {
        shown = d.tabWidget->currentIndex();
        return false;
    });
    EXPECT_EQ(host.pageOffered, 4);
    EXPECT_EQ(shown, 4);
}

// With "SynchronizeAxisRanges" a new X range reaches every window showing
// the variable; without it only the edited window and its partner.
TEST_F(WindowFixture, SynchronizedAxisRanges)
{
    view->addDataWindow(nullptr, RDataWindow::SCATTER, 9.0, 1.0, 9.0, 12.0, SalinityId, false,
                        DepthId, true, RVarSpec::NoId, false);
    view->updateView(-1, true);
    for (bool synchronize : {true, false}) {
        SCOPED_TRACE(synchronize);
        double other0, other1, y0, y1;
        window(4)->getAxisRange(&other0, &other1, &y0, &y1);
        host.synchronize = synchronize;
        const double lo = synchronize ? 31.5 : 32.5;
        EXPECT_TRUE(editWindow(1, [&](DlgWinProperties &d) {
            d.workingCopy()->setAxisRange(RVarSpec(SalinityId, RVarSpec::VariableKind), lo, 36.0,
                                          false);
            return true;
        }));
        double x0, x1, z0, z1;
        window(1)->getAxisRange(&x0, &x1, &y0, &y1);
        EXPECT_DOUBLE_EQ(x0, lo);
        EXPECT_DOUBLE_EQ(x1, 36.0);
        window(4)->getAxisRange(&z0, &z1, &y0, &y1);
        if (synchronize) {
            EXPECT_DOUBLE_EQ(z0, lo);
            EXPECT_DOUBLE_EQ(z1, 36.0);
        } else {
            EXPECT_DOUBLE_EQ(z0, other0);
            EXPECT_DOUBLE_EQ(z1, other1);
        }
    }
}

// Scope round trips: the window's own variables come back, SURFACE without
// isosurface variables selects nothing, and coming back from SURFACE takes
// the profile layout.
TEST_F(WindowFixture, ScopeChangesSelectVariables)
{
    editWindow(1, [](DlgWinProperties &d) {
        EXPECT_TRUE(d.cbA2A_Data->isHidden());
        EXPECT_EQ(d.cbXVar->currentIndex(), SalinityId);
        EXPECT_EQ(d.cbYVar->currentIndex(), TemperatureId);
        EXPECT_EQ(d.cbZVar->currentIndex(), 0);
        d.cbScope->setCurrentIndex(RDataWindow::SECTION);
        d.cbXVar->setCurrentIndex(DepthId);
        d.cbScope->setCurrentIndex(RDataWindow::SCATTER);
        EXPECT_EQ(d.cbXVar->currentIndex(), SalinityId);
        EXPECT_EQ(d.workingCopy()->axisVarId(0), SalinityId);

        d.cbScope->setCurrentIndex(RDataWindow::STATION);
        EXPECT_FALSE(d.cbZVar->isEnabled());

        d.cbScope->setCurrentIndex(RDataWindow::SURFACE);
        d.cbScope->setCurrentIndex(RDataWindow::SECTION);
        EXPECT_EQ(d.cbXVar->currentIndex(), 1);
        EXPECT_EQ(d.cbYVar->currentIndex(), 0);
        EXPECT_EQ(d.cbZVar->currentIndex(), 3);
        EXPECT_TRUE(d.reverseYRange->isChecked());
        EXPECT_EQ(d.workingCopy()->axisVarId(2), SalinityId);
        return false;
    });
}

// A new Z variable empties the levels and makes the mapping linear.
TEST_F(WindowFixture, NewZVariableResetsLevelsAndMapping)
{
    editWindow(2, [](DlgWinProperties &d) {
        d.leCLStart->setText(QStringLiteral("0"));
        d.leCLInc->setText(QStringLiteral("1"));
        d.leCLEnd->setText(QStringLiteral("3"));
        d.processAdd();
        d.slColMapMedian->setValue(30);
        d.cbAutoAdjust->setChecked(true);
        d.cbZVar->setCurrentIndex(1 + SalinityId);
        EXPECT_TRUE(d.workingCopy()->contourLevels.isEmpty());
        EXPECT_EQ(d.lbCLAlready->count(), 0);
        EXPECT_EQ(d.slColMapMedian->value(), 100);
        EXPECT_EQ(d.slColMapNonLin->value(), 196);
        EXPECT_FALSE(d.cbAutoAdjust->isChecked());
        return false;
    });
}

// Display style edits reach the window in the stored units.
TEST_F(WindowFixture, DisplayStyleUnits)
{
    EXPECT_TRUE(editWindow(2, [](DlgWinProperties &d) {
        d.sbOrigSize->setValue(25);
        d.sbMarkSize->setValue(4);
        d.leFontSize->setText(QStringLiteral("not a size"));
        d.sbFontSizeFac->setValue(120);
        return true;
    }));
    int type, color;
    double size, small;
    window(2)->getSymbol(&type, &color, &size, &small);
    EXPECT_DOUBLE_EQ(size, 2.5);
    bool on;
    window(2)->getDataMark(&on, &color, &size);
    EXPECT_DOUBLE_EQ(size, 0.4);
    EXPECT_DOUBLE_EQ(window(2)->fixedFontSize(), -1.0);
    EXPECT_DOUBLE_EQ(window(2)->fontScaleFactor(), 1.2);
    EXPECT_EQ(host.undoLabels, QStringList{QStringLiteral("Edit Window 2 Properties")});
}

} // namespace windowtest

namespace windowtest {

// Coming back from SURFACE selects X row 1, Y row 0 and Z row 3: rows past
// the end of a short list select nothing and leave the variable as it is.
TEST(WindowDialogShortList, FixedRowsPastTheListSelectNothing)
{
    AppStatus::instance().setStatus(2);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("One.hux"));
    {
        auto c = binarytest::createCollection(
            path, QString(), binarytest::mandatoryMeta(102),
            {binarytest::dataVariable(QStringLiteral("Depth"), binarytest::V::FLOAT, 4,
                                      QStringLiteral("m"))});
        ASSERT_TRUE(c);
        c->backEnd()->writeStationCount(-1);
    }
    RCollection collection(path, QString());
    ASSERT_EQ(collection.open(3, QString()), HUX::NoErr);
    DialogHost host;
    RView view(&host, &collection);
    view.onCanvasSizeChanged(800, 600);
    view.createMapWindow(new RGeographicMap(-180, 180, -90, 90), 14.0, 0.5, 9.0, 12.0);
    view.addDataWindow(nullptr, RDataWindow::SCATTER, 9.0, 1.0, 9.0, 1.5, 0, false, 0, true,
                       RVarSpec::NoId, false);
    int page = 0;
    DlgWinProperties dialog(nullptr, &view, 0, &page, host.setup);
    // Depth and the collection's one derived variable: "(none)" and two
    // rows for Z.
    ASSERT_EQ(dialog.cbZVar->count(), 3);
    dialog.cbScope->setCurrentIndex(RDataWindow::SURFACE);
    dialog.cbScope->setCurrentIndex(RDataWindow::SECTION);
    EXPECT_EQ(dialog.cbXVar->currentIndex(), 1);
    EXPECT_EQ(dialog.cbYVar->currentIndex(), 0);
    EXPECT_EQ(dialog.cbZVar->currentIndex(), -1);
    EXPECT_EQ(dialog.workingCopy()->axisVarId(1), 0);
    EXPECT_EQ(dialog.workingCopy()->axisVarId(2), int(RVarSpec::NoId));
    dialog.reject();
    AppStatus::instance().setStatus(0);
}

} // namespace windowtest

namespace windowtest {

// The working copy of a drawn window takes over its value distributions
// rather than counting the values again; they belong to the copy.
TEST_F(WindowFixture, WorkingCopyKeepsTheDistributions)
{
    window(1)->setAxisVar(2, RVarSpec(DepthId, RVarSpec::VariableKind), false);
    view->updateView(-1, true);
    const RHistogram *source = window(1)->fieldSet.field(2);
    ASSERT_TRUE(source);
    ASSERT_GT(source->count, 0);
    editWindow(1, [&](DlgWinProperties &d) {
        const RHistogram *copy = d.workingCopy()->fieldSet.field(2);
        EXPECT_TRUE(copy && copy != source);
        if (copy) {
            EXPECT_EQ(copy->count, source->count);
            EXPECT_EQ(copy->binCount, source->binCount);
            EXPECT_TRUE(std::equal(copy->counts.get(), copy->counts.get() + copy->binCount,
                                   source->counts.get()));
            EXPECT_EQ(copy->window, &d.workingCopy()->fieldWindow);
        }
        EXPECT_TRUE(d.pbAutoAdjust->isEnabledTo(d.propColorMapping));
        return false;
    });
}

} // namespace windowtest

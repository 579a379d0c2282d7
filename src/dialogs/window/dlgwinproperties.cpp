/*
 * Edits one data window of a view through a working copy, page by page, and transfers the result
 * on OK. The constructor copies the window, notes the original settings, fills the pages and
 * connects the signals last. accept() then replays the pages on the edited window or, where a
 * page's box is ticked, on the others too, and ends with the variables, ranges and projection of
 * the edited window alone. changeCount collects what really changed, and with none the dialog
 * closes as cancelled. The variable ranges belong to the collection and not to the copy, so they
 * are saved at the start and put back by reject().
 */
#include "dlgwinproperties.h"

#include "huxvariable.h"
#include "rcollection.h"
#include "rcolorscalewidget.h"
#include "rdatawindow.h"
#include "rgeographicmap.h"
#include "rmapwindow.h"
#include "rprojector.h"
#include "rsymbolwidget.h"
#include "rview.h"
#include "scales.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

// The view must not be null, as it is used in the initialisers. The dialog keeps the address of
// the view's window list and of the caller's page number, so both have to outlive it.
DlgWinProperties::DlgWinProperties(QWidget *parent, RView *view, int windowIndex, int *pageIndex,
                                   const Setup &setup)
    : RDialog(parent), mainWindow(parent), view(view), collection(view->collection()),
      isoSurfaces(view->isoSurface()), windows(&view->dataWindows()), windowIndex(windowIndex),
      statusLabel(setup.statusLabel), pageIndex(pageIndex), m_setup(setup)
{
    buildForm();
    setWindowTitle(tr("Properties Window %1").arg(windowIndex + 1));

    // The ranges sit in variables that the whole collection shares, outside the working copy. This
    // list of id, minimum and maximum lets reject() restore them.
    if (collection) {
        for (int id : collection->variableIds(true, true))
            if (const HUXVariable *var = collection->variable(id))
                m_variableRanges.append(
                    qMakePair(id, qMakePair(var->rangeMinimum(), var->rangeMaximum())));
    }
    RDataWindow *edited = windows->at(windowIndex);
    workWindow = std::make_unique<RDataWindow>(edited, edited->progress, false, 0.0, 0.0);
    changeCount = 0;
    // Starts the copy without redraw marks, so that a mark on layer 0 found in accept() was set
    // while the dialog was open.
    workWindow->clearRedrawFlags(0);
    // The copy shares the view's map projector: the axis dialog would move
    // the view's map before OK. It edits a map of its own instead.
    if (RGeographicMap *map = workWindow->geographicMap()) {
        // The copy gets a plain pointer while workMap keeps the ownership, so the map has to live
        // longer than the window that uses it.
        workMap = std::make_unique<RGeographicMap>(*map);
        workWindow->setMapProjector(workMap.get());
    }
    // The baseline for the X and Y ranges: writeDataPage() writes a range only if it moved away
    // from these, and takes its zoom ratios from them.
    edited->axisFullRange(0, &xMinAtOpen, &xMaxAtOpen);
    edited->axisFullRange(1, &yMinAtOpen, &yMaxAtOpen);

    int median = 0, nonLinearity = 0;
    workWindow->palette.nonLinearitySliders(&median, &nonLinearity);
    edited->getSymbol(&m_stored.symbolType, &m_stored.symbolColor, &m_stored.symbolSize,
                      &m_stored.symbolSmallSize);
    edited->getDataMark(&m_stored.markOn, &m_stored.markColor, &m_stored.markSize);
    edited->getBackgroundAndHighlight(&m_stored.background, &m_stored.highlight);
    m_stored.fixedFontSize = edited->fixedFontSize();
    m_stored.fontFactor = edited->fontScaleFactor();
    edited->getAxisFrameSettings(&m_stored.autoLabels, &m_stored.drawGrid, &m_stored.axisColor);
    edited->getLineStyle(&m_stored.lineColor, &m_stored.lineWidth, &m_stored.lineStyle);
    edited->getGriddingSettings(&m_stored.shaded, &m_stored.autoScales, &m_stored.isopycnic,
                                &m_stored.scaleX, &m_stored.scaleY);
    edited->getBadEstimateHiding(&m_stored.hideBad, &m_stored.hideBadLimit);
    double p1, p2, p3;
    edited->getOutlierFilter(&m_stored.outlierOn, &p1, &p2, &p3);
    edited->getDivaSettings(&m_stored.snr, &m_stored.nonNeg, &m_stored.bathymetryFile,
                            &m_stored.depth, &m_stored.sectionPolygon);

    m_stored.drawContours = edited->drawContours;
    m_stored.plotMode = edited->plotMode;
    // The stretch is kept as plain numbers, so that an unedited colour mapping can be written back
    // exactly and not as the sliders express it.
    m_shownStretchStart = edited->palette.nonLinearityStart();
    m_shownStretchEnd = edited->palette.nonLinearityEnd();

    // The three previews point into the palette of the working copy, which is why the destructor
    // removes them before the copy.
    colorScale = std::make_unique<RColorScaleWidget>(frColMap, &workWindow->palette);
    symbolPreview = std::make_unique<RSymbolWidget>(frOrigSize, &workWindow->palette,
                                                    m_stored.symbolSize, m_stored.symbolColor,
                                                    m_stored.symbolType, 0, 0, 0);
    markPreview = std::make_unique<RSymbolWidget>(frMarkSize, &workWindow->palette,
                                                  m_stored.markSize, m_stored.markColor, 0, 0, 0, 0);

    fillGeneralPage();
    // The boxes that extend a page to further windows start unticked, so OK stays with this window
    // unless the user asks for more.
    cbA2A_General->setChecked(false);

    for (const QString &text : scopeDescriptions())
        cbScope->addItem(text);
    scopeChangeCount = 0;
    // The scope value serves as the row, so scopeDescriptions() must list its texts in the order
    // of the scope values. Signals are not connected yet, hence the direct call that follows.
    cbScope->setCurrentIndex(workWindow->windowScope);
    scopeChanged(workWindow->windowScope);
    cbA2A_Data->setChecked(false);

    fillDisplayStylePage();
    cbA2A_DispStyle->setChecked(false);
    prepareContoursPage();
    cbA2A_ContourLines->setChecked(false);
    prepareColorMappingPage();
    cbA2A_ColorMapping->setChecked(false);
    fillDivaPage();

    // No slot has run so far, so the previews, the level list and the enabled states are brought
    // up to date by hand.
    processDotSize();
    processPtSize();
    updateColMap();
    updateAlready();
    enableItems();
    // Narrows the state left by the calls above: a spin box stays enabled if it already was and
    // automatic scales are off. Running this earlier would read states that are not final.
    sbXScale->setEnabled(!cbAutoScales->isChecked() && sbXScale->isEnabled());
    sbYScale->setEnabled(!cbAutoScales->isChecked() && sbYScale->isEnabled());

    // A null pointer or a remembered page outside the tabs opens the first page.
    const int page = pageIndex ? *pageIndex : 0;
    tabWidget->setCurrentIndex(page >= 0 && page < tabWidget->count() ? page : 0);
    setHelpButton(buttonHelp, QStringLiteral("IDH_WinProperties"));
    // The shown values are noted once the pages are filled, and the signals come last, so that
    // filling the widgets does not look like editing.
    rememberShown();
    connectSignals();
}

// The page is handed back however the dialog was closed, Cancel included.
DlgWinProperties::~DlgWinProperties()
{
    if (pageIndex)
        *pageIndex = tabWidget->currentIndex();
    // The previews draw with the working copy's palette: they go first.
    symbolPreview.reset();
    markPreview.reset();
    colorScale.reset();
    workWindow.reset();
    // Last, since the working copy may still point to this map until it is gone.
    workMap.reset();
}

const QStringList &DlgWinProperties::scopeDescriptions()
{
    static const QStringList texts{
        QStringLiteral("STATION: Data of picked stations"),
        QStringLiteral("SCATTER: Data of all stations shown in the map"),
        QStringLiteral("SECTION: Data of all stations inside the section band"),
        QStringLiteral("SURFACE: Isosurface data of all stations shown in the map")};
    return texts;
}

// Combos connected through activated react to the user alone, while currentIndexChanged also fires
// when code sets a row. Scope and variable combos use the latter, so code that refills them has to
// expect or suppress the slot.
void DlgWinProperties::connectSignals()
{
    connect(pbDfltGeneral, &QPushButton::clicked, this, &DlgWinProperties::setDefaultsGeneral);
    connect(pbDfltDispStyle, &QPushButton::clicked, this, &DlgWinProperties::setDefaultsDispStyle);
    connect(pbDfltDivaSettings, &QPushButton::clicked, this, &DlgWinProperties::setDefaultsDiva);
    connect(cbPalette, QOverload<int>::of(&QComboBox::activated), this,
            &DlgWinProperties::newPalette);
    connect(pbLinMapping, &QPushButton::clicked, this, &DlgWinProperties::doLinMapping);
    connect(pbAutoAdjust, &QPushButton::clicked, this, &DlgWinProperties::doAutoAdjust);
    connect(pbAutoContours, &QPushButton::clicked, this, &DlgWinProperties::doAutoContours);
    connect(slColMapMedian, &QSlider::valueChanged, this, &DlgWinProperties::processMedian);
    connect(slColMapNonLin, &QSlider::valueChanged, this, &DlgWinProperties::processNonLin);
    connect(rbOriginal, &QRadioButton::clicked, this, &DlgWinProperties::pmOriginalType);
    connect(rbGridded, &QRadioButton::clicked, this, &DlgWinProperties::pmGriddingType);
    connect(cbGridding, QOverload<int>::of(&QComboBox::activated), this,
            &DlgWinProperties::pmGriddingType);
    connect(cbAutoScales, &QCheckBox::stateChanged, this, &DlgWinProperties::enableScaleLenItems);
    connect(cbOrigSymb, QOverload<int>::of(&QComboBox::activated), this,
            &DlgWinProperties::pmOriginalType);
    connect(sbOrigSize, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &DlgWinProperties::processDotSize);
    connect(cbOrigColor, QOverload<int>::of(&QComboBox::activated), this,
            &DlgWinProperties::processDotSize);
    connect(sbMarkSize, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &DlgWinProperties::processPtSize);
    connect(cbMarkColor, QOverload<int>::of(&QComboBox::activated), this,
            &DlgWinProperties::processPtSize);
    connect(cbScope, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DlgWinProperties::scopeChanged);
    connectVariableCombos(true);
    // The arrow button shares its slot with the radio button and the symbol combo of the original
    // data, so pmOriginalType has three triggers to cope with.
    connect(pbArrowProps, &QPushButton::clicked, this, &DlgWinProperties::pmOriginalType);
    connect(pbXProps, &QPushButton::clicked, this, &DlgWinProperties::processXSettings);
    connect(pbYProps, &QPushButton::clicked, this, &DlgWinProperties::processYSettings);
    connect(pbZProps, &QPushButton::clicked, this, &DlgWinProperties::processZSettings);
    connect(pbCLRemove, &QPushButton::clicked, this, &DlgWinProperties::processDelete);
    connect(pbCLAdd, &QPushButton::clicked, this, &DlgWinProperties::processAdd);
    // A double click on a level does the same as the Remove button.
    connect(lbCLAlready, &QListWidget::doubleClicked, this, &DlgWinProperties::processDelete);
    connect(lbCLAlready, &QListWidget::itemSelectionChanged, this, &DlgWinProperties::updateNew);
    connect(buttonOk, &QPushButton::clicked, this, &DlgWinProperties::accept);
    connect(buttonCancel, &QPushButton::clicked, this, &DlgWinProperties::reject);
}

// Lets the variable combos be changed by code without running their slots. Calls must alternate
// between off and on: connecting twice would make a slot run twice per change.
void DlgWinProperties::connectVariableCombos(bool on)
{
    QComboBox *combos[3] = {cbXVar, cbYVar, cbZVar};
    void (DlgWinProperties::*handlers[3])(int) = {&DlgWinProperties::newXVar,
                                               &DlgWinProperties::newYVar,
                                               &DlgWinProperties::newZVar};
    for (int k = 0; k < 3; ++k) {
        if (on)
            connect(combos[k], QOverload<int>::of(&QComboBox::currentIndexChanged), this, handlers[k]);
        else
            disconnect(combos[k], QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                       handlers[k]);
    }
}

void DlgWinProperties::accept()
{
    const int n = windows->size();
    const int i = windowIndex;
    // Half-open range of windows: with 5 windows and index 2 it is 2 to 3 for this window alone,
    // and 0 to 5 for all of them.
    const auto range = [&](bool all) { return all ? std::make_pair(0, n) : std::make_pair(i, i + 1); };

    // General
    auto r = range(cbA2A_General->isChecked());
    for (int k = r.first; k < r.second; ++k) {
        RDataWindow *w = windows->at(k);
        int xId, yId, color, width, style;
        double scale;
        // The arrow settings come from the working copy, which holds them for whichever window is
        // being written.
        workWindow->getArrows(&xId, &yId, &scale, &color, &width, &style);
        const int a = w->setArrows(xId, yId, scale, color, width, style);
        // A redraw mark on the copy does not reach the real windows, so it is passed on here. A
        // window may be counted twice in this loop; the end of accept() asks only whether the
        // count is zero.
        if (workWindow->needsLayer(0)) {
            w->markForRedraw(0);
            ++changeCount;
        }
        // Both results are taken before the test, so a change of the arrows cannot keep the
        // general settings from being written.
        const int b = retrieveGeneral(w);
        if (a != 0 || b != 0) {
            w->resetSavedArea();
            ++changeCount;
        }
    }

    // Display style
    r = range(cbA2A_DispStyle->isChecked());
    for (int k = r.first; k < r.second; ++k) {
        RDataWindow *w = windows->at(k);
        if (retrieveDispStyle(w) != 0) {
            w->resetSavedArea();
            ++changeCount;
        }
    }

    // Colour mapping. The edited window always belongs to the range, also
    // when its Z variable is changed below.
    const RVarSpec z = workWindow->axisVarSpec(2);
    // Starts from the stretch as it was on opening. The copy's own values replace it if the
    // mapping was edited or goes to several windows.
    double s = m_shownStretchStart, e = m_shownStretchEnd;
    if (m_mappingEdited || cbA2A_ColorMapping->isChecked()) {
        s = workWindow->palette.nonLinearityStart();
        e = workWindow->palette.nonLinearityEnd();
    }
    const bool autoAdjust = cbAutoAdjust->isChecked();
    r = range(cbA2A_ColorMapping->isChecked());
    for (int k = r.first; k < r.second; ++k) {
        RDataWindow *w = windows->at(k);
        // The mapping suits one Z variable. If the windows show A, B and A and the first is
        // edited, the third takes it and the second is passed over.
        if (k != i && w->axisVarSpec(2) != z)
            continue;
        // Two separate variables again: with the calls joined by || the second would be skipped
        // whenever the first reported a change.
        const bool c1 = w->palette.setNonLinearity(s, e);
        const bool c2 = w->palette.setAutoAdjustNonLinearity(autoAdjust);
        if (c1 || c2) {
            w->resetSavedArea();
            ++changeCount;
        }
    }

    // Contours
    bool draw = cbDoContour->isChecked();
    // With the box as first shown, no level edited and no spreading to other windows, the setting
    // from opening time is written, whatever the box displays.
    if (draw == m_shown.doContour && !m_levelsEdited && !cbA2A_ContourLines->isChecked())
        draw = m_stored.drawContours;
    r = range(cbA2A_ContourLines->isChecked());
    for (int k = r.first; k < r.second; ++k) {
        RDataWindow *w = windows->at(k);
        // Levels are values of the Z variable, so they go to other windows under the same
        // condition as the colour mapping.
        if (k != i && w->axisVarSpec(2) != z)
            continue;
        if (w->setContours(&workWindow->contourLevels, draw, false) != 0) {
            w->resetSavedArea();
            ++changeCount;
        }
    }

    // Follows the loops above, which is why they exempt the edited window from the Z test: it
    // still has its old variable there.
    writeDataPage(windows->at(i));
    // A new Z variable switches the window's contours off: the levels
    // chosen with it go in again.
    RDataWindow *edited = windows->at(i);
    if (edited->setContours(&workWindow->contourLevels, draw, false) != 0)
        edited->resetSavedArea();

    // This calls the override below, so an OK without changes also puts the variable ranges back.
    if (changeCount == 0)
        reject();
    else
        QDialog::accept();
}

// Qt also calls reject() for Escape and for closing the window, so the ranges are restored on
// those ways out as well.
void DlgWinProperties::reject()
{
    restoreVariableRanges();
    QDialog::reject();
}

void DlgWinProperties::restoreVariableRanges()
{
    if (!collection)
        return;
    // qAsConst keeps the loop from detaching the list. Variables are looked up by id once more,
    // and one that can no longer be found is skipped.
    for (const auto &entry : qAsConst(m_variableRanges)) {
        if (HUXVariable *var = collection->variable(entry.first)) {
            var->setRangeMinimum(entry.second.first);
            var->setRangeMaximum(entry.second.second);
        }
    }
}

// Carries scope, variables, ranges, intervals and projection from the copy to the given window, in
// this order, because each later step builds on the earlier ones. Returns the number of changes,
// but raises changeCount by one at most.
int DlgWinProperties::writeDataPage(RDataWindow *w)
{
    const auto scope = static_cast<RDataWindow::WindowScope>(workWindow->windowScope);
    const RVarSpec x = workWindow->axisVarSpec(0);
    const RVarSpec y = workWindow->axisVarSpec(1);
    const RVarSpec zs = workWindow->axisVarSpec(2);
    // Stays null unless X and Y are longitude and latitude in this scope and the view's map window
    // has a geographic projection. The rest of the method takes null as "plain axes".
    RProjector *map = nullptr;
    if (RDataWindow::isLonLatWindow(scope, x, y.id, collection) && view->mapWindow()) {
        RProjector *p = view->mapWindow()->projector;
        if (p && p->axisType(0) == RProjector::GeographicMap)
            map = p;
    }

    int c = w->setWindowMode(scope);
    const int xy = w->setAxisVar(0, x, reverseXRange->isChecked())
                   + w->setAxisVar(1, y, reverseYRange->isChecked());
    // When the X or Y call reports a change, the window's graphics objects are deleted; a new Z
    // variable leaves them alone.
    c += xy;
    if (xy != 0)
        w->deleteGraphicsObjects(-1);
    c += w->setAxisVar(2, zs, reverseZRange->isChecked());

    // Synchronized ranges go out with target -1 instead of one window. Otherwise the target counts
    // from 1, so index 2 becomes 3.
    const int target = m_setup.synchronizeAxisRanges ? -1 : windowIndex + 1;
    double lo, hi;
    workWindow->axisFullRange(0, &lo, &hi);
    if (differsRelative(lo, xMinAtOpen, 1e-9) || differsRelative(hi, xMaxAtOpen, 1e-9))
        c += view->setAxisRange(x.toInt64(), lo, hi, target, true);
    workWindow->axisFullRange(1, &lo, &hi);
    if (differsRelative(lo, yMinAtOpen, 1e-9) || differsRelative(hi, yMaxAtOpen, 1e-9))
        c += view->setAxisRange(y.toInt64(), lo, hi, target, true);
    double zLo, zHi;
    // There is no opening value for Z, so the copy is compared with what the window has now, after
    // its Z variable was set.
    workWindow->axisFullRange(2, &lo, &hi);
    w->axisFullRange(2, &zLo, &zHi);
    if (differsRelative(lo, zLo, 1e-9) || differsRelative(hi, zHi, 1e-9))
        c += view->setAxisRange(zs.toInt64(), lo, hi, target, false);

    for (int axis = 0; axis < 3; ++axis) {
        int mode;
        double tic, label;
        workWindow->getTicSettings(axis, &mode, &tic, &label);
        c += w->setTicSettings(axis, mode, tic, label);
    }

    // Read after the ranges were written, so a new projector is built from the final limits.
    double x0, x1, y0, y1;
    w->getAxisRange(&x0, &x1, &y0, &y1);
    if (!map) {
        const RProjector *p = workWindow->projector;
        // A copy that is still on the map has no axis transforms to pass on, so the window gets
        // linear axes. On the window's side -1 says that it has no axis projector of its own.
        const int xType = p && !workWindow->isMap() ? p->axisType(0) : RProjector::Linear;
        const int yType = p && !workWindow->isMap() ? p->axisType(1) : RProjector::Linear;
        const int wxType = w->projector && !w->isMap() ? w->projector->axisType(0) : -1;
        const int wyType = w->projector && !w->isMap() ? w->projector->axisType(1) : -1;
        // Only a new transform or a window leaving the map needs a new axis
        // projector; the ranges are in place already.
        if ((w->isMap() || xType != wxType || yType != wyType)
            && w->setAxisRanges(x0, x1, y0, y1, xType, yType)) {
            w->markForRedraw(0);
            ++c;
        }
    }
    // The window receives the map window's own projector and not workMap, which ends with this
    // dialog.
    if (map && w->projector != map)
        c += w->setMapProjector(map);
    if (c != 0) {
        w->resetSavedArea();
        ++changeCount;
        // The map follows only after an axis dialog was accepted; other changes on this page leave
        // its domain alone.
        if (map && axisDialogAccepted) {
            double mx0, mx1, my0, my1;
            workWindow->getAxisRange(&mx0, &mx1, &my0, &my1);
            // New width over the width at opening: going from 0..100 to 0..50 gives 0.5. A width
            // of zero at opening gives infinity or NaN, which the test below stops.
            const double xRatio = (mx1 - mx0) / (xMaxAtOpen - xMinAtOpen);
            const double yRatio = (my1 - my0) / (yMaxAtOpen - yMinAtOpen);
            // A ratio of 0, below 0 or NaN would collapse the map-based
            // windows: such a domain is not handed on.
            if (std::isfinite(xRatio) && std::isfinite(yRatio) && xRatio > 0 && yRatio > 0) {
                // The ends are sorted because a reversed axis can pass the test: 60..20 at opening
                // and 50..30 now give a ratio of 0.5, and the domain must be 30 to 50.
                view->mapWindow()->setDomain(std::min(mx0, mx1), std::max(mx0, mx1),
                                             std::min(my0, my1), std::max(my0, my1), false);
                view->mapDomainChanged(xRatio, yRatio, false);
            }
        }
    }
    return c;
}

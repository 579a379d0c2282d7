// The General and Display Style pages, and the enabling of the controls
// that depend on the plot mode and the axis variables.

#include "dlgwinproperties.h"

#include "dlgarrowproperties.h"
#include "rcolorscalewidget.h"
#include "rdatawindow.h"
#include "rprojector.h"
#include "rsymbolwidget.h"
#include "scales.h"
#include "widgetfillers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include <cmath>

namespace {

// Fills the General and Display Style controls, reads them back and keeps them in step with the
// working window. Values go from m_stored into the controls, rememberShown notes how they look,
// and the retrieve methods compare later: a control that looks the same stands for the stored
// value, so rounding on display loses nothing. enableItems has to run before rememberShown, as it
// sets the radio buttons. Colour and mode combo boxes have parallel lists that turn a row into a
// number. The enumerators are tab indices in the order the tabs are added.
enum Page { GeneralPage, DataPage, DisplayStylePage, ContoursPage, ColorMappingPage, DivaPage };

// A function, so the text is translated at the time of use and not at program start.
QString styleAutomaticText() { return QObject::tr("(automatic)"); }

} // namespace

// Turns a combo box row into its colour number. No selection gives -1, which is also the number of
// the background's default entry, so a caller that must tell the two apart has to look at the row
// as well.
int DlgWinProperties::colorOf(const QComboBox *combo, const QVector<int> &colors) const
{
    const int item = combo->currentIndex();
    return item >= 0 && item < colors.size() ? colors[item] : -1;
}

// A colour missing from the list gives row -1, which clears the selection.
void DlgWinProperties::selectColor(QComboBox *combo, const QVector<int> &colors, int color)
{
    combo->setCurrentIndex(colors.indexOf(color));
}

// Rebuilds the colour lists after a palette change and selects the same colour numbers again. The
// ranges and flags have to match those used when the pages were filled: m_shown holds rows, and
// shifted rows would look like edits.
void DlgWinProperties::fillColorCombos()
{
    const RColorPalette &p = workWindow->palette;
    const auto refill = [&](QComboBox *combo, QVector<int> &colors, int last, bool none, bool automatic) {
        // Read before fillColorCombo replaces the rows and the list. An empty combo box starts
        // with colour 0.
        const int current = combo->count() > 0 ? colorOf(combo, colors) : 0;
        const int item = combo->currentIndex();
        colors = fillColorCombo(combo, p, 0, last, none, automatic, true, current);
        // Without a selection current is -1, which may be the number of a real entry, so the empty
        // selection is restored here.
        if (item < 0)
            combo->setCurrentIndex(-1);
    };
    refill(cbBckgColor, backgroundColors, 31, true, false);
    refill(cbAxisColor, axisColors, 31, true, false);
    refill(cbOrigColor, symbolColors, 31, true, false);
    refill(cbMarkColor, markColors, 31, false, true);
    refill(cbCLColor, lineColors, 176, true, true);
    refill(cbCLFillColor, fillColors, 176, true, true);
}

void DlgWinProperties::fillGeneralPage()
{
    // Folder and extension are dropped, because the list shows bare names; newPalette adds both
    // again.
    const QString current = QFileInfo(workWindow->palette.name()).completeBaseName();
    fillPaletteCombo(cbPalette, m_setup.paletteFiles, current, &defaultPaletteIndex);
    backgroundColors = fillColorCombo(cbBckgColor, workWindow->palette, 0, 31, true, false, true,
                                      m_stored.background);
    cbHighlStyle->clear();
    cbHighlStyle->addItems({tr("curve"), tr("dots"), tr("curve and dots"), tr("(none)")});
    // A stored style outside 0 to 3 shows as row 2, curve and dots.
    cbHighlStyle->setCurrentIndex(m_stored.highlight >= 0 && m_stored.highlight < 4 ? m_stored.highlight
                                                                                   : 2);
    // A negative size stands for automatic.
    leFontSize->setText(m_stored.fixedFontSize < 0 ? styleAutomaticText()
                                                   : QString::number(m_stored.fixedFontSize, 'g', 6));
    // Rounded and not cut off: 1.15 * 100 is slightly below 115 in binary and would otherwise show
    // as 114.
    sbFontSizeFac->setValue(static_cast<int>(std::lround(m_stored.fontFactor * 100)));
    cbDrawGrid->setChecked(m_stored.drawGrid);
    cbAutoLabels->setChecked(m_stored.autoLabels);
    axisColors = fillColorCombo(cbAxisColor, workWindow->palette, 0, 31, true, false, true,
                                m_stored.axisColor);
}

// The returned list runs parallel to the combo box: entry i is the mode of row i, so texts and
// modes have to change together. A choice that is not in the list selects row 0.
QVector<int> DlgWinProperties::setupPlotModeCB(QComboBox *pcb, int initialChoice)
{
    pcb->clear();
    pcb->addItems({tr("Colored Dots"), tr("Sized Dots"), tr("Numbers"), tr("Arrows")});
    const QVector<int> modes{RDataWindow::ColoredDots, RDataWindow::SizedDots, RDataWindow::Numbers,
                             RDataWindow::Arrows};
    const int item = modes.indexOf(initialChoice);
    pcb->setCurrentIndex(item >= 0 ? item : 0);
    return modes;
}

// Works like setupPlotModeCB, but DIVA gets a row only if it is available, and an unknown choice
// selects row 1, weighted-average gridding.
QVector<int> DlgWinProperties::setupGriddingModeCB(QComboBox *pcb, int initialChoice, bool hasDIVA)
{
    pcb->clear();
    pcb->addItems({tr("Quick gridding"), tr("Weighted-average gridding")});
    QVector<int> modes{RDataWindow::QuickGridding, RDataWindow::WeightedGridding};
    if (hasDIVA) {
        pcb->addItem(tr("DIVA gridding"));
        modes.append(RDataWindow::DivaGridding);
    }
    const int item = modes.indexOf(initialChoice);
    pcb->setCurrentIndex(item >= 0 ? item : 1);
    return modes;
}

// Shows the plot mode of workWindow in one of two lists and the m_stored values in the other
// controls. A mode that cannot be shown is replaced for display only: workWindow is not changed,
// and retrieveDispStyle gives back the stored mode if the mode is not edited.
void DlgWinProperties::fillDisplayStylePage()
{
    int m = workWindow->plotMode;
    bool gridded;
    if (!m_setup.hasDiva && m == RDataWindow::DivaGridding) {
        // Without DIVA the list has no row for its mode, so the nearest choice shown is
        // weighted-average gridding.
        m = RDataWindow::WeightedGridding;
        gridded = true;
    } else if (m == 3) {
        m = RDataWindow::ColoredDots;
        gridded = false;
    } else {
        gridded = RDataWindow::isGriddedMode(m);
    }
    // The list that does not apply still needs a row, so it gets a fixed choice, here 0 and below
    // 2.
    plotModes = setupPlotModeCB(cbOrigSymb, gridded ? 0 : m);
    griddingModes = setupGriddingModeCB(cbGridding, gridded ? m : 2, m_setup.hasDiva);

    markColors = fillColorCombo(cbMarkColor, workWindow->palette, 0, 31, false, true, true,
                                m_stored.markColor);
    // The box counts tenths: 0.2 shows as 2.
    sbMarkSize->setValue(static_cast<int>(roundDecimals(m_stored.markSize * 10, 0)));
    cbDrawMarks->setChecked(m_stored.markOn);
    symbolColors = fillColorCombo(cbOrigColor, workWindow->palette, 0, 31, true, false, true,
                                  m_stored.symbolColor);
    sbOrigSize->setValue(static_cast<int>(roundDecimals(m_stored.symbolSize * 10, 0)));
    // The row is the width plus 1, so row 0 stands for width -1; retrieveDispStyle takes the 1 off
    // again.
    fillLineWidthCombo(cbOrigLineWidth, true, m_stored.lineWidth + 1);
    cbAutoScales->setChecked(m_stored.autoScales);
    cbIsopycnic->setChecked(m_stored.isopycnic);
    cbDoShade->setChecked(m_stored.shaded);
    // A scale of 2.0 shows as 20 permille.
    sbXScale->setValue(static_cast<int>(roundDecimals(m_stored.scaleX * 10, 0)));
    sbYScale->setValue(static_cast<int>(roundDecimals(m_stored.scaleY * 10, 0)));
    sbHideBad->setValue(m_stored.hideBadLimit);
    cbHideBad->setChecked(m_stored.hideBad);
    cbExclude->setChecked(m_stored.outlierOn);
}

// Adds enableItems to applyOriginalType. scopeChanged calls applyOriginalType alone, because it
// still has to switch the scope before the controls can be enabled to match.
void DlgWinProperties::pmOriginalType()
{
    applyOriginalType();
    enableItems();
}

// Sets the point mode selected in cbOrigSymb. Arrows opens a modal dialog on workWindow, so the
// mode is set before it. On cancel the first row and its mode are taken, not the mode that was in
// use before.
void DlgWinProperties::applyOriginalType()
{
    const int item = cbOrigSymb->currentIndex();
    const int mode = item >= 0 && item < plotModes.size() ? plotModes[item] : 0;
    workWindow->setPlotMode(mode);
    if (mode == RDataWindow::Arrows) {
        DlgArrowProperties arrows(this, collection, workWindow.get(), windowIndex, isoSurfaces);
        if (arrows.exec() == QDialog::Accepted) {
            // The user confirmed the arrows, edited or not: the window
            // dialog then closes as accepted.
            ++changeCount;
        } else {
            cbOrigSymb->setCurrentIndex(0);
            workWindow->setPlotMode(plotModes.isEmpty() ? 0 : plotModes[0]);
        }
    }
}

// Each choice of a gridding method also turns colour shading on. The mode goes into the window
// first, because enableItems reads it from there.
void DlgWinProperties::pmGriddingType()
{
    const int item = cbGridding->currentIndex();
    const int mode = item >= 0 && item < griddingModes.size() ? griddingModes[item]
                                                              : RDataWindow::WeightedGridding;
    workWindow->setPlotMode(mode);
    cbDoShade->setChecked(true);
    enableItems();
}

// Scale lengths can be typed only while they are not automatic. enableItems applies the same rule
// in gridded modes.
void DlgWinProperties::enableScaleLenItems()
{
    sbXScale->setEnabled(!cbAutoScales->isChecked());
    sbYScale->setEnabled(!cbAutoScales->isChecked());
}

// Replaces the preview by a new widget for the present size, colour and palette. It does nothing
// until a first preview exists and never creates that one itself.
void DlgWinProperties::processDotSize()
{
    if (!symbolPreview)
        return;
    // Read now, because the assignment below destroys the old widget.
    const bool visible = symbolPreview->isVisible();
    symbolPreview = std::make_unique<RSymbolWidget>(frOrigSize, &workWindow->palette,
                                                    sbOrigSize->value() * 0.1,
                                                    colorOf(cbOrigColor, symbolColors),
                                                    m_stored.symbolType, 0, -1, 0);
    // A child added to a parent that is already visible stays hidden until show() is called.
    if (visible || frOrigSize->isVisible())
        symbolPreview->show();
}

void DlgWinProperties::processPtSize()
{
    if (!markPreview)
        return;
    const bool visible = markPreview->isVisible();
    // A negative number, as for no selection, is drawn as colour 0.
    const int color = colorOf(cbMarkColor, markColors);
    markPreview = std::make_unique<RSymbolWidget>(frMarkSize, &workWindow->palette,
                                                  sbMarkSize->value() * 0.1, color <= 0 ? 0 : color,
                                                  0, 0, -1, 0);
    if (visible || frMarkSize->isVisible())
        markPreview->show();
}

// Loads the palette into workWindow, so the change shows before the dialog closes. The colour
// lists are refilled first, since both previews take their colour numbers from them.
void DlgWinProperties::newPalette()
{
    workWindow->palette.load(QDir::toNativeSeparators(m_setup.paletteFolder + cbPalette->currentText()
                                                      + QStringLiteral(".pal")));
    fillColorCombos();
    processDotSize();
    processPtSize();
    if (colorScale)
        colorScale->update();
}

// Brings the enabled states and the radio buttons into line with workWindow and the Z row. It has
// to follow a change of plot mode, scope or Z variable. Later settings override earlier ones here,
// so the order counts.
void DlgWinProperties::enableItems()
{
    const int m = workWindow->plotMode;
    const bool gridded = RDataWindow::isGriddedMode(m);
    // Row 0 is "(none)" and -1 is no selection, so a variable is chosen from row 1 on.
    const int z = cbZVar->currentIndex();
    rbOriginal->setChecked(!gridded);
    rbGridded->setChecked(gridded);
    gbGridding->setEnabled(z >= 1);
    updateAlready();
    // A Z variable is not enough for this tab; the plot mode must be a gridded one as well.
    tabWidget->setTabEnabled(ContoursPage, z > 0 && gridded);
    gbMap->setEnabled(workWindow->projector
                      && workWindow->projector->axisType(0) == RProjector::GeographicMap);
    gbSection->setEnabled(workWindow->isSectionCoordinatePlot());
    tabWidget->setTabEnabled(DivaPage, m == RDataWindow::DivaGridding);
    pbAutoAdjust->setEnabled(workWindow->fieldSet.field(2) != nullptr);
    tabWidget->setTabEnabled(ColorMappingPage, z >= 1);
    // The casts give the braced list a single element type, without which the loop would not
    // compile.
    for (QWidget *w : {static_cast<QWidget *>(sbXScale), static_cast<QWidget *>(sbYScale),
                       static_cast<QWidget *>(cbHideBad), static_cast<QWidget *>(sbHideBad),
                       static_cast<QWidget *>(cbExclude), static_cast<QWidget *>(cbDoShade)})
        w->setEnabled(gridded);
    // Has to follow the loop, which has just enabled both boxes.
    if (gridded && cbAutoScales->isChecked()) {
        sbXScale->setEnabled(false);
        sbYScale->setEnabled(false);
    }
    for (QWidget *w : {static_cast<QWidget *>(cbOrigSymb), static_cast<QWidget *>(sbOrigSize),
                       static_cast<QWidget *>(cbOrigColor), static_cast<QWidget *>(cbOrigLineWidth)})
        w->setEnabled(!gridded);
    const int item = cbOrigSymb->currentIndex();
    pbArrowProps->setEnabled(item >= 0 && item < plotModes.size()
                             && plotModes[item] == RDataWindow::Arrows);
    const bool isopycnic = workWindow->griddingType() == RDataWindow::DivaMethod
                           && workWindow->isopycnicGriddingVariable(
                               static_cast<RDataWindow::WindowScope>(workWindow->windowScope), nullptr);
    // Unchecked as well as disabled, so that the box does not show a setting that cannot apply
    // here.
    if (!isopycnic)
        cbIsopycnic->setChecked(false);
    cbIsopycnic->setEnabled(isopycnic);
    // STATION has no Z variable; scopeChanged sets the Z list to "(none)" for it.
    const bool station = workWindow->windowScope == RDataWindow::STATION;
    pbZProps->setEnabled(!station);
    cbZVar->setEnabled(!station);
    reverseZRange->setEnabled(!station);
}

// Puts the defaults into the controls and then writes them to workWindow through retrieveGeneral.
// It also sets the symbol size, the line width and the apply-to-all box of the Display Style page.
void DlgWinProperties::setDefaultsGeneral()
{
    cbPalette->setCurrentIndex(defaultPaletteIndex);
    cbAxisColor->setCurrentIndex(axisColors.indexOf(0));
    // Rows are looked up by colour number, since extra entries can shift them.
    cbBckgColor->setCurrentIndex(backgroundColors.indexOf(-1));
    sbOrigSize->setValue(20);
    // Row 1 is line width 0.
    cbOrigLineWidth->setCurrentIndex(1);
    leFontSize->setText(styleAutomaticText());
    sbFontSizeFac->setValue(100);
    cbA2A_DispStyle->setChecked(false);
    cbDrawGrid->setChecked(true);
    cbAutoLabels->setChecked(true);
    // Called directly, so the palette is loaded even if the combo box already stood on the default
    // row.
    newPalette();
    processDotSize();
    cbHighlStyle->setCurrentIndex(2);
    retrieveGeneral(workWindow.get());
}

// The mode goes to workWindow before enableItems, which derives the radio buttons from it.
// retrieveDispStyle finds the mode through those buttons, so it comes last.
void DlgWinProperties::setDefaultsDispStyle()
{
    cbAutoScales->setChecked(true);
    sbXScale->setValue(20);
    sbYScale->setValue(20);
    cbHideBad->setChecked(true);
    sbHideBad->setValue(3.0);
    cbExclude->setChecked(false);
    // In tenths, so this is a symbol size of 1.8; the mark size below is 0.2.
    sbOrigSize->setValue(18);
    cbOrigSymb->setCurrentIndex(0);
    cbOrigColor->setCurrentIndex(symbolColors.indexOf(0));
    processDotSize();
    workWindow->setPlotMode(RDataWindow::ColoredDots);
    enableItems();
    cbDrawMarks->setChecked(true);
    sbMarkSize->setValue(2);
    cbMarkColor->setCurrentIndex(markColors.indexOf(17));
    cbA2A_DispStyle->setChecked(false);
    retrieveDispStyle(workWindow.get());
}

// Returns the sum of what the setters report, plus 1 for a new palette. Apart from the palette, pw
// gets a value for each setting, from the control if it was changed and else from m_stored, so a
// window other than the edited one takes over untouched settings too.
int DlgWinProperties::retrieveGeneral(RDataWindow *pw)
{
    int changes = 0;
    // A palette that the combo could not show is kept while the combo is
    // left alone.
    if (cbPalette->currentIndex() != m_shown.palette && cbPalette->currentIndex() >= 0) {
        const QString name = cbPalette->currentText();
        // Compared by bare name, so the palette already in use is neither loaded again nor
        // counted.
        if (QFileInfo(pw->palette.name()).completeBaseName() != name) {
            pw->palette.load(QDir::toNativeSeparators(m_setup.paletteFolder + name
                                                      + QStringLiteral(".pal")));
            ++changes;
        }
    }
    double fontSize = m_stored.fixedFontSize;
    if (leFontSize->text() != m_shown.fontSize) {
        bool ok = false;
        // Parsed with a decimal point whatever the user's locale, matching QString::number in
        // fillGeneralPage. "(automatic)", other text and non-finite numbers give -1.
        fontSize = QLocale::c().toDouble(leFontSize->text().trimmed(), &ok);
        if (!ok || !std::isfinite(fontSize))
            fontSize = -1.0;
    }
    changes += pw->setFixedFontSize(fontSize);
    // A factor of 0.333 shows as 33 and is kept while the box is untouched; a new entry of 33
    // gives 0.33.
    const double factor = sbFontSizeFac->value() != m_shown.fontFactor
                              ? sbFontSizeFac->value() * 0.01
                              : m_stored.fontFactor;
    changes += pw->setFontScaleFactor(factor);
    const int background = cbBckgColor->currentIndex() != m_shown.background
                               ? colorOf(cbBckgColor, backgroundColors)
                               : m_stored.background;
    const int highlight = cbHighlStyle->currentIndex() != m_shown.highlight
                              ? cbHighlStyle->currentIndex()
                              : m_stored.highlight;
    changes += pw->setBackgroundAndHighlight(background, highlight);
    const bool autoLabels =
        cbAutoLabels->isChecked() != m_shown.autoLabels ? cbAutoLabels->isChecked() : m_stored.autoLabels;
    const bool drawGrid =
        cbDrawGrid->isChecked() != m_shown.drawGrid ? cbDrawGrid->isChecked() : m_stored.drawGrid;
    const int axisColor = cbAxisColor->currentIndex() != m_shown.axisColor
                              ? colorOf(cbAxisColor, axisColors)
                              : m_stored.axisColor;
    changes += pw->setAxisFrameSettings(autoLabels, drawGrid, axisColor);
    return changes;
}

int DlgWinProperties::retrieveDispStyle(RDataWindow *pw)
{
    int type, color, lineColor, lineWidth, lineStyle;
    double size, smallSize;
    // The setters take whole groups of values. Symbol type, small size, line colour, line style
    // and p1 to p3 have no control here, so they are read from pw and passed back unchanged.
    pw->getSymbol(&type, &color, &size, &smallSize);
    pw->getLineStyle(&lineColor, &lineWidth, &lineStyle);
    bool outlierOn;
    double p1, p2, p3;
    pw->getOutlierFilter(&outlierOn, &p1, &p2, &p3);

    int mode = 0;
    // The same derivation as in rememberShown. The two must stay alike, or an untouched mode would
    // look edited.
    if (rbOriginal->isChecked()) {
        const int item = cbOrigSymb->currentIndex();
        mode = item >= 0 && item < plotModes.size() ? plotModes[item] : 0;
    } else if (rbGridded->isChecked()) {
        const int item = cbGridding->currentIndex();
        mode = item >= 0 && item < griddingModes.size() ? griddingModes[item]
                                                        : RDataWindow::WeightedGridding;
    }
    // Each value as the user left it; a control not touched stands for
    // the value it was filled from, which its display may round.
    if (mode == m_shown.plotMode)
        mode = m_stored.plotMode;
    const int symbolColor = cbOrigColor->currentIndex() != m_shown.symbolColor
                                ? colorOf(cbOrigColor, symbolColors)
                                : m_stored.symbolColor;
    // An entry of 18 becomes 1.8, but a stored 1.83, which also shows as 18, is kept while the box
    // is untouched.
    const double symbolSize =
        sbOrigSize->value() != m_shown.symbolSize ? sbOrigSize->value() * 0.1 : m_stored.symbolSize;
    const int width = cbOrigLineWidth->currentIndex() != m_shown.lineWidth
                          ? cbOrigLineWidth->currentIndex() - 1
                          : m_stored.lineWidth;
    const bool marks =
        cbDrawMarks->isChecked() != m_shown.drawMarks ? cbDrawMarks->isChecked() : m_stored.markOn;
    const int markColor = cbMarkColor->currentIndex() != m_shown.markColor
                              ? colorOf(cbMarkColor, markColors)
                              : m_stored.markColor;
    const double markSize =
        sbMarkSize->value() != m_shown.markSize ? sbMarkSize->value() * 0.1 : m_stored.markSize;
    const bool shade = cbDoShade->isChecked() != m_shown.doShade ? cbDoShade->isChecked() : m_stored.shaded;
    const bool autoScales =
        cbAutoScales->isChecked() != m_shown.autoScales ? cbAutoScales->isChecked() : m_stored.autoScales;
    const bool isopycnic =
        cbIsopycnic->isChecked() != m_shown.isopycnic ? cbIsopycnic->isChecked() : m_stored.isopycnic;
    const double scaleX = sbXScale->value() != m_shown.xScale ? sbXScale->value() * 0.1 : m_stored.scaleX;
    const double scaleY = sbYScale->value() != m_shown.yScale ? sbYScale->value() * 0.1 : m_stored.scaleY;
    const bool hideBad = cbHideBad->isChecked() != m_shown.hideBad ? cbHideBad->isChecked() : m_stored.hideBad;
    const double limit =
        sbHideBad->value() != m_shown.hideBadLimit ? sbHideBad->value() : m_stored.hideBadLimit;
    const bool exclude =
        cbExclude->isChecked() != m_shown.exclude ? cbExclude->isChecked() : m_stored.outlierOn;

    int changes = pw->setPlotMode(mode);
    changes += pw->setSymbol(type, symbolColor, symbolSize, smallSize);
    changes += pw->setLineStyle(lineColor, width, lineStyle);
    changes += pw->setDataMark(marks, markColor, markSize);
    changes += pw->setGriddingSettings(shade, autoScales, isopycnic, scaleX, scaleY);
    // The DIVA page is written together with this one, and its result counts here too.
    changes += writeDivaSettings(pw);
    changes += pw->setBadEstimateHiding(hideBad, limit);
    changes += pw->setOutlierFilter(exclude, p1, p2, p3);
    return changes;
}

// Notes how the controls look, as rows, texts and rounded numbers, not the values behind them. It
// has to run after the pages are filled and before the user can edit: a later call would make
// earlier edits look untouched.
void DlgWinProperties::rememberShown()
{
    // A row of -1 is noted as well, so a palette missing from the list counts as untouched.
    m_shown.palette = cbPalette->currentIndex();
    m_shown.background = cbBckgColor->currentIndex();
    m_shown.highlight = cbHighlStyle->currentIndex();
    m_shown.axisColor = cbAxisColor->currentIndex();
    m_shown.fontSize = leFontSize->text();
    m_shown.fontFactor = sbFontSizeFac->value();
    m_shown.drawGrid = cbDrawGrid->isChecked();
    m_shown.autoLabels = cbAutoLabels->isChecked();
    m_shown.symbolColor = cbOrigColor->currentIndex();
    m_shown.symbolSize = sbOrigSize->value();
    m_shown.lineWidth = cbOrigLineWidth->currentIndex();
    m_shown.markColor = cbMarkColor->currentIndex();
    m_shown.markSize = sbMarkSize->value();
    m_shown.drawMarks = cbDrawMarks->isChecked();
    m_shown.doShade = cbDoShade->isChecked();
    m_shown.autoScales = cbAutoScales->isChecked();
    m_shown.isopycnic = cbIsopycnic->isChecked();
    m_shown.xScale = sbXScale->value();
    m_shown.yScale = sbYScale->value();
    m_shown.hideBad = cbHideBad->isChecked();
    m_shown.hideBadLimit = sbHideBad->value();
    m_shown.exclude = cbExclude->isChecked();
    m_shown.snr = sbDivaSNR->value();
    m_shown.nonNeg = cbDivaNonNeg->isChecked();
    m_shown.bathymetry = cbDivaBFN->currentIndex();
    m_shown.sectionPolygon = cbDivaSP->currentIndex();
    m_shown.depth = leBValue->text();
    m_shown.doContour = cbDoContour->isChecked();
    m_shown.autoAdjust = cbAutoAdjust->isChecked();
    // Stays 0 when neither radio button is checked, as in retrieveDispStyle.
    m_shown.plotMode = 0;
    if (rbOriginal->isChecked()) {
        const int item = cbOrigSymb->currentIndex();
        m_shown.plotMode = item >= 0 && item < plotModes.size() ? plotModes[item] : 0;
    } else if (rbGridded->isChecked()) {
        const int item = cbGridding->currentIndex();
        m_shown.plotMode = item >= 0 && item < griddingModes.size() ? griddingModes[item]
                                                                    : RDataWindow::WeightedGridding;
    }
}

// The Contours and Color Mapping pages.

#include "dlgwinproperties.h"

#include "rcolorscalewidget.h"
#include "rcontourlevel.h"
#include "rdatawindow.h"
#include "scales.h"
#include "widgetfillers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>

#include <cmath>

namespace {

// Parses in the C locale, so the decimal separator is a point whatever the system language. On
// failure it leaves *value untouched, which lets a caller preload its fallback.
bool readNumber(const QLineEdit *edit, double *value)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(edit->text().trimmed(), &ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

} // namespace

// Each colour combo gets a parallel vector that maps its rows to colour numbers. Both must be
// filled before updateNew() or processAdd() runs, since these go through selectColor() and
// colorOf().
void DlgWinProperties::prepareContoursPage()
{
    lineColors = fillColorCombo(cbCLColor, workWindow->palette, 0, 176, true, true, true, 0);
    fillColors = fillColorCombo(cbCLFillColor, workWindow->palette, 0, 176, true, true, true, -1);
    fillLineStyleCombo(cbCLStyle, false, 0);
    fillLineWidthCombo(cbCLWidth, false, 0);
    cbCLLabel->clear();
    // The row number is stored directly as a level's labelCount (0, 1 or 2), so the order of these
    // entries matters.
    cbCLLabel->addItems({tr("no labels"), tr("few labels"), tr("many labels")});
    cbCLLabel->setCurrentIndex(1);
    lbCLAlready->clear();
    cbDoContour->setChecked(workWindow->hasGriddedField() && workWindow->drawContours);
}

void DlgWinProperties::setSliders(int median, int nonLinearity)
{
    slColMapMedian->setValue(median);
    slColMapNonLin->setValue(nonLinearity);
}

void DlgWinProperties::prepareColorMappingPage()
{
    slColMapMedian->setInvertedAppearance(true);
    slColMapNonLin->setInvertedAppearance(true);
    int median = 0, nonLinearity = 0;
    workWindow->palette.nonLinearitySliders(&median, &nonLinearity);
    // Writes the whole-number positions straight back, so that the working palette holds the
    // mapping the sliders show.
    workWindow->palette.setNonLinearitySliders(median, nonLinearity);
    setSliders(median, nonLinearity);
    cbAutoAdjust->setChecked(workWindow->palette.autoAdjustNonLinearity());
}

// Rebuilds the list from the window's levels; call it after every change to contourLevels.
// levelValues[i] holds the exact value behind row i, because the row's text is rounded to six
// digits and can't serve as a key.
void DlgWinProperties::updateAlready()
{
    tlContourLines->setText(cbZVar->currentText());
    pbCLRemove->setEnabled(false);
    // Clearing and refilling would otherwise emit selection signals while the rows and levelValues
    // are out of step.
    const QSignalBlocker blocker(lbCLAlready);
    lbCLAlready->clear();
    levelValues.clear();
    for (auto it = workWindow->contourLevels.cbegin(); it != workWindow->contourLevels.cend(); ++it) {
        lbCLAlready->addItem(QString::number(it.key(), 'g', 6));
        levelValues.append(it.key());
    }
    // Without levels there is nothing to draw, so this overrides a tick that a caller set just
    // before.
    if (levelValues.isEmpty())
        cbDoContour->setChecked(false);
    // The rebuilt list has no selection, so this puts the entry fields back to their defaults for
    // a new series.
    updateNew();
}

// Loads the entry fields from the selection: exactly one selected level shows its own attributes,
// while none or several give defaults and a range suggested by the data.
void DlgWinProperties::updateNew()
{
    const QList<QListWidgetItem *> selected = lbCLAlready->selectedItems();
    pbCLRemove->setEnabled(!selected.isEmpty());
    double start, end, increment;
    if (selected.size() == 1) {
        const int row = lbCLAlready->row(selected.first());
        // These values stand in only when the row has no matching level.
        RContourLevel level;
        level.value = 0.0;
        level.fontSize = 10.0;
        level.labelCount = 1;
        level.lineColor = 0;
        level.labelColor = 0;
        level.lineStyle = 0;
        level.lineWidth = 0;
        level.fillColor = -1;
        if (row >= 0 && row < levelValues.size()) {
            auto it = workWindow->contourLevels.constFind(levelValues[row]);
            if (it != workWindow->contourLevels.cend())
                level = it.value();
        }
        // With start equal to end, processAdd() computes zero steps and so adds exactly one level.
        start = end = level.value;
        increment = 1.0;
        cbCLSize->setValue(static_cast<int>(level.fontSize));
        cbCLLabel->setCurrentIndex(level.labelCount >= 0 && level.labelCount < 3 ? level.labelCount : 1);
        cbCLWidth->setCurrentIndex(level.lineWidth);
        cbCLStyle->setCurrentIndex(level.lineStyle);
        selectColor(cbCLColor, lineColors, static_cast<int>(level.lineColor));
        selectColor(cbCLFillColor, fillColors, static_cast<int>(level.fillColor));
    } else {
        // The cast truncates: a window font size of 12 gives 9.6, shown as 9.
        cbCLSize->setValue(static_cast<int>(0.8 * workWindow->fontSize()));
        cbCLLabel->setCurrentIndex(1);
        cbCLWidth->setCurrentIndex(0);
        cbCLStyle->setCurrentIndex(0);
        selectColor(cbCLColor, lineColors, 0);
        selectColor(cbCLFillColor, fillColors, -1);
        // Axis 2 is z, following 0 for x and 1 for y; its full range is turned into rounded start,
        // end and increment values.
        double lo, hi, firstMajor;
        workWindow->axisFullRange(2, &lo, &hi);
        niceAxisScale(lo, hi, &start, &end, &firstMajor, &increment, &hi);
    }
    if (start == -1e10) {
        start = 0.0;
        increment = 0.1;
        end = 1.0;
    }
    leCLStart->setText(QString::number(start, 'g', 6));
    leCLInc->setText(QString::number(increment, 'g', 6));
    leCLEnd->setText(QString::number(end, 'g', 6));
}

// Adds the levels start, start + increment and so on, up to end. For 10, 5 and 22, steps is 2.4,
// which truncates to 2 and gives three levels: 10, 15 and 20. A negative increment works when end
// lies below start. If all three fields are unreadable, the fallbacks give -1 steps and nothing is
// added.
void DlgWinProperties::processAdd()
{
    // Each field that holds no number falls back on its own value.
    double start = 1.0, increment = 1.0, end = 0.0;
    readNumber(leCLStart, &start);
    readNumber(leCLInc, &increment);
    readNumber(leCLEnd, &end);
    RContourLevel attributes;
    attributes.fontSize = cbCLSize->value();
    attributes.lineWidth = cbCLWidth->currentIndex();
    attributes.lineStyle = cbCLStyle->currentIndex();
    attributes.labelCount = cbCLLabel->currentIndex();
    attributes.lineColor = colorOf(cbCLColor, lineColors);
    attributes.labelColor = attributes.lineColor;
    attributes.fillColor = colorOf(cbCLFillColor, fillColors);

    // An increment of 0 (or one too small to step from start to end) adds
    // nothing; the count is capped so that no typing makes millions.
    int count = 0;
    const double steps = increment != 0 ? (end - start) / increment : -1;
    // The cap is applied while the count is still a double, since converting a huge value to int
    // would be undefined.
    if (std::isfinite(steps) && steps >= 0)
        count = static_cast<int>(std::min(std::trunc(steps) + 1, double(MaxNewLevels)));
    for (int k = 0; k < count; ++k) {
        RContourLevel level = attributes;
        // Multiplying from start avoids the rounding error that repeated addition would build up.
        level.value = start + k * increment;
        ++changeCount;
        workWindow->contourLevels.insert(level.value, level);
    }
    if (count > 0)
        m_levelsEdited = true;
    // Must come before updateAlready(), which unticks the box again if the window still has no
    // levels.
    cbDoContour->setChecked(true);
    updateAlready();
}

void DlgWinProperties::processDelete()
{
    // Values are collected through the selected rows first, and only then are the levels removed
    // and the rows rebuilt.
    QList<double> values;
    for (QListWidgetItem *item : lbCLAlready->selectedItems()) {
        const int row = lbCLAlready->row(item);
        if (row >= 0 && row < levelValues.size())
            values.append(levelValues[row]);
    }
    int removed = 0;
    for (double v : values)
        removed += workWindow->contourLevels.remove(v);
    // When nothing was removed, the list and its selection stay as they are.
    if (removed > 0) {
        changeCount += removed;
        m_levelsEdited = true;
        updateAlready();
    }
}

// Generated levels take label, colour and size from the entry fields, and the number made counts
// as changes.
void DlgWinProperties::doAutoContours()
{
    const int made = workWindow->createAutoContours(cbCLLabel->currentIndex(),
                                                    colorOf(cbCLColor, lineColors), cbCLSize->value(),
                                                    colorOf(cbCLFillColor, fillColors), nullptr);
    changeCount += made;
    if (made > 0)
        m_levelsEdited = true;
    cbDoContour->setChecked(!workWindow->contourLevels.isEmpty());
    updateAlready();
}

void DlgWinProperties::updateColMap()
{
    tlColMap->setText(cbZVar->currentText());
    int median = 0, nonLinearity = 0;
    workWindow->palette.nonLinearitySliders(&median, &nonLinearity);
    // The status figures run opposite to the slider values: a position of 96 reads as 100.
    if (statusLabel)
        statusLabel->setText(tr("Median: %1  -  Nonlinearity: %2").arg(196 - median).arg(196 - nonLinearity));
    if (colorScale)
        colorScale->update();
}

// The other position comes from the palette, not from its slider, so only the median changes. A
// manual setting also switches automatic adjustment off.
void DlgWinProperties::processMedian()
{
    int median = 0, nonLinearity = 0;
    workWindow->palette.nonLinearitySliders(&median, &nonLinearity);
    workWindow->palette.setNonLinearitySliders(slColMapMedian->value(), nonLinearity);
    m_mappingEdited = true;
    cbAutoAdjust->setChecked(false);
    updateColMap();
}

void DlgWinProperties::processNonLin()
{
    int median = 0, nonLinearity = 0;
    workWindow->palette.nonLinearitySliders(&median, &nonLinearity);
    workWindow->palette.setNonLinearitySliders(median, slColMapNonLin->value());
    m_mappingEdited = true;
    cbAutoAdjust->setChecked(false);
    updateColMap();
}

void DlgWinProperties::doLinMapping()
{
    // The same pair that m_shownStretchStart and m_shownStretchEnd are initialised with. The
    // sliders are then set from the palette to match.
    workWindow->palette.setNonLinearity(-0.1, 0.1);
    m_mappingEdited = true;
    int median = 0, nonLinearity = 0;
    workWindow->palette.nonLinearitySliders(&median, &nonLinearity);
    setSliders(median, nonLinearity);
    cbAutoAdjust->setChecked(false);
    updateColMap();
}

// Fits the mapping to the histogram of field 2 over the palette's current range. Without a
// histogram nothing happens, and the auto-adjust box keeps its state either way.
void DlgWinProperties::doAutoAdjust()
{
    const RHistogram *h = workWindow->fieldSet.field(2);
    if (!h)
        return;
    RColorPalette::HistogramBins bins;
    bins.binCount = h->binCount;
    bins.firstEdge = h->firstEdge;
    bins.binWidth = h->binWidth;
    // Borrowed pointer: the histogram keeps ownership, so bins must not outlive it.
    bins.counts = h->counts.get();
    int median = 0, nonLinearity = 0;
    if (workWindow->palette.autoAdjustRange(workWindow->palette.rangeMin(),
                                            workWindow->palette.rangeMax(), &bins, &median,
                                            &nonLinearity)) {
        // Sliders and edit flag change only if the palette reports success; the display is
        // refreshed in both cases.
        m_mappingEdited = true;
        setSliders(median, nonLinearity);
    }
    updateColMap();
}

// The DIVA Settings page.

#include "dlgwinproperties.h"

#include "rdatawindow.h"
#include "rsettingsfile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>

#include <cmath>

namespace {

// Moves the DIVA settings between the window and the page in both directions. Filling first reads
// the user's defaults from the settings file, because a stored ratio of 50 or an empty file name
// stands for those defaults. Writing compares each control with what it showed at the start and
// keeps the stored value where nothing changed, so filling must come first.
const double DefaultSnr = 50.0;
// Not translated, because it is compared with combo box texts and with the stored file name.
const QString NoBathymetry = QStringLiteral("(none)");

} // namespace

void DlgWinProperties::fillDivaPage()
{
    const QString path = m_setup.userFolder + QStringLiteral("diva/diva.settings");
    RSettingsFile defaults(path, nullptr, QStringLiteral("Data"));
    divaDefaultSnr = defaults.doubleValue(QStringLiteral("Signal-to-Noise-Ratio"), DefaultSnr);
    if (!std::isfinite(divaDefaultSnr))
        divaDefaultSnr = DefaultSnr;
    // The ratio is read from the Data group, the next two keys from General.
    defaults.setGroup(QStringLiteral("General"));
    divaDefaultBathymetryFile = QFileInfo(defaults.stringValue(
                                              QStringLiteral("Bathymetry-File"),
                                              QStringLiteral("GEBCO_2014_6x6min_Global.nc")))
                                    .completeBaseName();
    divaDefaultNonNegativity = defaults.intValue(QStringLiteral("Nonnegativity"), 0);

    const double r = m_stored.snr;
    const int k = m_stored.nonNeg;
    const QString f = m_stored.bathymetryFile;
    double d = m_stored.depth;
    const int p = m_stored.sectionPolygon;
    const QString shownFile = f.isEmpty() ? divaDefaultBathymetryFile : QFileInfo(f).completeBaseName();
    // Both -1e10 and 1e10 show as automatic.
    if (d == -1e10)
        d = 1e10;
    // With 30 as the default in the settings file, a stored 50 shows as 30, and writeDivaSettings
    // turns a newly entered 30 back into 50.
    sbDivaSNR->setValue(r == DefaultSnr ? divaDefaultSnr : r);
    cbDivaNonNeg->setChecked(k != 0 || divaDefaultNonNegativity != 0);
    cbDivaBFN->clear();
    cbDivaBFN->addItem(NoBathymetry);
    cbDivaBFN->addItems(m_setup.bathymetryGrids);
    divaDefaultBathymetryIndex = std::max(0, cbDivaBFN->findText(divaDefaultBathymetryFile));
    const int shown = f == NoBathymetry ? 0 : cbDivaBFN->findText(shownFile);
    // A grid missing from the list falls back to the default's row, or to "(none)" when that is
    // missing too.
    cbDivaBFN->setCurrentIndex(shown >= 0 ? shown : divaDefaultBathymetryIndex);
    cbDivaSP->clear();
    cbDivaSP->addItems({NoBathymetry, tr("Section Bathymetry Polygon")});
    cbDivaSP->setCurrentIndex(p != 0 ? 1 : 0);
    leBValue->setText(d == 1e10 ? tr("(automatic)") : QString::number(d, 'g', 6));
}

void DlgWinProperties::setDefaultsDiva()
{
    sbDivaSNR->setValue(divaDefaultSnr);
    cbDivaBFN->setCurrentIndex(divaDefaultBathymetryIndex);
    cbDivaSP->setCurrentIndex(1);
}

int DlgWinProperties::writeDivaSettings(RDataWindow *pw)
{
    // Controls left as they opened keep the window's own value: the ratio's
    // spin box rounds, and a default grid missing from the list shows
    // "(none)" without meaning it.
    double ratio = m_stored.snr;
    // A stored 12.346 shows as 12.35 and stays 12.346 while the box is untouched.
    if (sbDivaSNR->value() != m_shown.snr)
        ratio = sbDivaSNR->value() == divaDefaultSnr ? DefaultSnr : sbDivaSNR->value();
    int nonNeg = m_stored.nonNeg;
    if (cbDivaNonNeg->isChecked() != m_shown.nonNeg) {
        nonNeg = cbDivaNonNeg->isChecked() ? 1 : 0;
        if (nonNeg == divaDefaultNonNegativity)
            nonNeg = 0;
    }
    QString file = m_stored.bathymetryFile;
    if (cbDivaBFN->currentIndex() != m_shown.bathymetry) {
        // The default grid is stored as an empty name; another grid gets back the ".nc" that the
        // list does not show.
        file = cbDivaBFN->currentText();
        if (file.isEmpty() || file == divaDefaultBathymetryFile)
            file.clear();
        else if (file != NoBathymetry)
            file += QStringLiteral(".nc");
    }
    double depth = m_stored.depth;
    if (leBValue->text() != m_shown.depth) {
        bool ok = false;
        // Text that is no finite number, such as "(automatic)", becomes -1e10.
        depth = QLocale::c().toDouble(leBValue->text().trimmed(), &ok);
        if (!ok || !std::isfinite(depth))
            depth = -1e10;
    }
    const int section =
        cbDivaSP->currentIndex() != m_shown.sectionPolygon ? cbDivaSP->currentIndex() : m_stored.sectionPolygon;
    return pw->setDivaSettings(ratio, nonNeg, file, depth, section);
}

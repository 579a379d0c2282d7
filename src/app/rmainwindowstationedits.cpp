// The main window's edits of the current station that need no dialog of
// their own: the info text of a sample's value, and the station's history
// shown in the text viewer.

#include "rmainwindow.h"

#include "dialoghelpers.h"
#include "huxerror.h"
#include "huxvariable.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rstation.h"
#include "rview.h"
#include "textutils.h"

#include <QInputDialog>
#include <QLineEdit>

namespace {

// A failed edit goes to the run log, and to the user unless the run is
// quiet.
void reportFailure(RMainWindow *w, bool quiet, const QString &title, const QString &text)
{
    const QString detail = HUX::lastErrorText();
    w->addSessionLogLine(RMainWindow::LogFailure,
                         detail.isEmpty() ? QStringLiteral("%1: %2").arg(title, text)
                                          : QStringLiteral("%1: %2 %3").arg(title, text, detail));
    if (!quiet)
        w->showMessageBox(title, text, detail, RDivaHost::WarningIcon);
}

} // namespace

void RMainWindow::editInfoValue()
{
    RView *view = currentView();
    RCollection *collection = currentCollection();
    RStation *station = readCurrentStation();
    HUXVariable *primary = collection ? collection->primaryVariable() : nullptr;
    HUXVariable *var = collection && m_dockVarKind == 1 ? collection->variable(m_dockVarIndex) : nullptr;
    const int sample = view ? view->currentSample() : -1;
    // Nobody answers in a quiet run.
    if (m_quiet || !station || !primary || !var || !m_manager || sample < 0
        || sample >= station->sampleCount())
        return;

    const QString label = textCodesToUnicode(var->label());
    const QString primaryText = station->valueText(primary, sample);
    const QString old = station->sampleInfo(var, sample);
    bool ok = false;
    const QString text = QInputDialog::getText(
        this, QStringLiteral("Enter new info value"),
        QStringLiteral("Info %1 @ %2 = %3:\t\t\t").arg(label, primaryText, old), QLineEdit::Normal,
        old, &ok);
    if (!ok || text == old)
        return;
    int choice = 1;
    if (!old.isEmpty()) {
        choice = askModifyInstances(this, QStringLiteral("Edit Options"),
                                    QStringLiteral("INFO: %1").arg(old));
        if (choice == 0)
            return;
    }

    // Every instance means every sample of this station with the old text;
    // the texts of other stations stay as they are.
    QList<int> samples;
    if (choice == 2) {
        for (int i = 0; i < station->sampleCount(); ++i)
            if (station->sampleInfo(var, i) == old)
                samples << i;
    } else {
        samples << sample;
    }
    const int index = station->stationIndex();
    bool written = true;
    for (int i : qAsConst(samples))
        written = written && station->setSampleInfo(var, i, text, false) == HUX::NoErr;
    written = written && station->write(index, false, false) == HUX::NoErr;
    if (!written) {
        reportFailure(this, m_quiet, QStringLiteral("Edit Info Value"),
                      QStringLiteral("The info value could not be written."));
        // Show what the collection holds rather than the failed edit.
        station->clear();
        station->readData(index);
        return;
    }
    const QString detail =
        choice == 2 ? QStringLiteral("all %1 -> %2").arg(old, text)
                    : QStringLiteral("%1 @ %2 = {%3:%4} -> %5")
                          .arg(textCodesToUnicode(var->displayLabel()),
                               textCodesToUnicode(primary->displayLabel()), primaryText, old, text);
    collection->logStationEdit(QStringLiteral("EDITINFO"), detail, station, QString());
    // A station that grew is stored anew: the view follows it to its index.
    m_manager->onStationEdited(station, station->stationIndex(), sample);
}

void RMainWindow::browseStationHistory()
{
    RCollection *collection = currentCollection();
    RStation *station = readCurrentStation();
    if (!collection || !station)
        return;
    const QString path = QStringLiteral("%1history_from_%2.txt").arg(m_runDir, collection->name());
    const int id = station->stationIndex();
    HUX::clearLastError();
    collection->exportStationHistory(path, &id, 1, QString());
    // A station without history records still shows an empty file.
    if (!HUX::lastErrorText().isEmpty()) {
        reportFailure(this, m_quiet, QStringLiteral("Browse Station History"),
                      QStringLiteral("The station history could not be written to %1.").arg(path));
        return;
    }
    if (!m_quiet)
        spawnViewer(path, true);
}

// The batch edits of the Tools menu and the window's clipboard copy: the
// search for duplicate stations and the range, spike and field checks for
// outliers, each with its criteria, its results and the per-item question
// of the processing; and the options of copying a window's data.

#include "rmainwindow.h"

#include "dlgduplicateaction.h"
#include "dlgduplicateresults.h"
#include "dlgduplicatetol.h"
#include "dlgoutlieraction.h"
#include "dlgoutlierresults.h"
#include "dlgoutlierscanprms.h"
#include "dlgwindowdatacopy.h"
#include "dialoghelpers.h"
#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "pcollection.h"
#include "rcanvas.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "rmapwindow.h"
#include "rview.h"
#include "rwindowdatacopy.h"

#include <QMessageBox>

#include <algorithm>
#include <iterator>

namespace {

// Runs the batch edits, which runBatchEditEffect picks by action id. A search or check gathers its
// criteria, asks for a list file, scans between the Working and Ready status, and shows the count;
// the field check takes its criteria from the current window instead of a dialog. If the user
// wants to inspect the findings, the collection processes the list file and calls back into
// askDuplicateAction or askOutlierAction for its items. Statuses above HUX::UserAbort count as
// errors. The clipboard copy and its options dialog use none of these steps.
enum : int {
    FindDuplicatesId = 180,
    RangeCheckId = DlgOutlierScanPrms::RangeCheckId,
    SpikeCheckId = DlgOutlierScanPrms::SpikeCheckId,
    ClipboardCopyId = 382,
    FieldCheckId = 394,
};

// Ascending.
const int BatchEditIds[] = {FindDuplicatesId, RangeCheckId, SpikeCheckId, ClipboardCopyId,
                            FieldCheckId};

// Plain character strings, wrapped in QLatin1String where they are used; runBatchEditEffect also
// puts these two titles in its log line.
const char *const DuplicatesTitle = "Identifying duplicate stations";
const char *const OutliersTitle = "Identifying outliers";
const char *const BatchConfirmTitle = "Confirm Batch Edit Request";

// Where the per-item dialogs were last left, for the whole run; each has
// its own.
struct DialogPosition
{
    int x = 500;
    int y = 20;
};
// A new dialog is built for each item and gets the address of these coordinates, so they carry the
// position from one item to the next.
DialogPosition duplicateActionPosition;
DialogPosition outlierActionPosition;

// Declared ahead because findDuplicateStations calls it from a lambda before its definition.
bool askDuplicateAction(RMainWindow *w, int group, int stations, int *choice, int *action,
                        int *keep);
bool askOutlierAction(RMainWindow *w, RView *view, const RCollection::OutlierRecord &record,
                      const HUXQualityFlagSet &scheme, int *choice, int *action, char *flag);

// --- Duplicate stations -------------------------------------------------------

void findDuplicateStations(RMainWindow *w, RCollection *collection, RView *view)
{
    QList<int> checks;
    QList<int> outputs;
    double timeTolerance = 0.0;
    double lonTolerance = 0.0;
    double latTolerance = 0.0;
    {
        // The inner braces destroy the dialog before the file question and the search; only its
        // answers stay in the locals.
        DlgDuplicateTol dialog(w, collection, &checks, &outputs, &timeTolerance, &lonTolerance,
                               &latTolerance);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    QString path = QStringLiteral("duplicates.txt");
    if (w->askFileName(QStringLiteral("Duplicate Station Output File"), SaveProposedFileMode,
                       QStringLiteral("Spreadsheet Files (*.txt)"), collection->miscDir(),
                       QString(), path, true)
        != 1)
        return;

    const QString title = QLatin1String(DuplicatesTitle);
    int duplicates = 0;
    int groups = 0;
    w->setStatus(AppStatus::Working, QString());
    // The search covers just the stations listed in the view. It gets the output path and reports
    // the number of duplicates and of groups separately, since one group can hold several
    // stations.
    const HUX::Status found = collection->findDuplicateStations(
        checks, outputs, timeTolerance, lonTolerance, latTolerance, view->listedStations(), path,
        &duplicates, &groups);
    w->setStatus(AppStatus::Ready, QString());
    // An abort by the user is no error: it is not reported here, and the code goes on to the
    // count.
    if (found > HUX::UserAbort) {
        w->reportStatus(found, title, path);
        return;
    }
    if (duplicates == 0) {
        w->showMessageBox(title, QStringLiteral("No duplicate stations found!"), QString(), 1);
        return;
    }

    bool viewList = true;
    bool inspect = false;
    const bool writable = collection->effectiveAccessMode() == PCollection::ReadWrite;
    {
        // Without write access the dialog gets null in place of the inspect flag, so inspect keeps
        // its false and the processing below is skipped.
        DlgDuplicateResults dialog(
            w,
            QStringLiteral("%1 duplicate station(s) in %2 group(s) found.").arg(duplicates).arg(groups),
            &viewList, writable ? &inspect : nullptr);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    if (viewList)
        w->spawnViewer(path, false);
    if (inspect && writable) {
        w->setStatus(AppStatus::Working, QString());
        // The processing gets the same path as the search, so the list must still be there. The
        // answers travel back through the three pointers; the callback's return value is true
        // every time, so a wish to stop has to come through the action.
        const HUX::Status processed = collection->processDuplicates(
            path, groups, [w](int group, int count, int *choice, int *action, int *keep) {
                return askDuplicateAction(w, group, count, choice, action, keep);
            });
        w->setStatus(AppStatus::Ready, QString());
        // After processing, the selection goes to station 0, sample 0, and not back to the earlier
        // station as it does after the outliers.
        if (processed > HUX::UserAbort)
            w->reportStatus(processed, QStringLiteral("Processing duplicate stations"), path);
        else
            view->setCurrentSelection(0, 0, true);
    }
    // Also reached when the user only viewed the list; cancelling the results dialog returns
    // before it. The map is marked first so that the redraw below includes it.
    if (RMapWindow *map = view->mapWindow())
        map->markForRedraw(0);
    w->redrawCanvas(true, 1);
}

// Asks until there is a final answer. Anything but ApplyToAll is taken at once; ApplyToAll needs a
// second confirmation, and declining it shows the dialog again. The choice, keep and action values
// live with the caller, so the new dialog gets what the last one left in them.
bool askDuplicateAction(RMainWindow *w, int group, int stations, int *choice, int *action,
                        int *keep)
{
    const QString info = QStringLiteral("Group: %1  Station(s) = %2").arg(group).arg(stations);
    for (;;) {
        DlgDuplicateAction dialog(w, stations, choice, keep, action,
                                  &duplicateActionPosition.x, &duplicateActionPosition.y, info);
        dialog.exec();
        if (*action != DlgDuplicateAction::ApplyToAll)
            return true;
        if (!w->isQuiet()
            && w->askYesNo(QLatin1String(BatchConfirmTitle),
                        QStringLiteral("Really want to modify all remaining groups?")))
            return true;
    }
}

// --- Outliers -------------------------------------------------------------------

bool askOutlierListPath(RMainWindow *w, RCollection *collection, QString *path)
{
    *path = QStringLiteral("outliers.lst");
    // True only when a file was chosen; the path holds the proposed name before the question and
    // the chosen file after it.
    return w->askFileName(QStringLiteral("Outlier Output File"), SaveProposedFileMode,
                          QStringLiteral("HUX Listings (*.lst)"), collection->miscDir(),
                          QString(), *path, true)
           == 1;
}

// The common end of the range, spike and field checks. It reports an error or an empty result,
// offers the list and the inspection, and redraws. The variable id decides whether inspection is
// possible: with 20 stored variables, ids 0 to 19 can be edited in a writable collection, while -1
// or 20 can only be listed.
void showOutlierResults(RMainWindow *w, RCollection *collection, RView *view, HUX::Status found,
                        const QString &path, int count, int varId)
{
    const QString title = QLatin1String(OutliersTitle);
    if (found > HUX::UserAbort) {
        w->reportStatus(found, title, path);
        return;
    }
    if (count == 0) {
        w->showMessageBox(title, QStringLiteral("No outliers found!"), QString(), 1);
        return;
    }
    // Only stored data variables take flags and deletions.
    const bool editable = varId >= 0 && varId < collection->variableCount()
                          && collection->effectiveAccessMode() == PCollection::ReadWrite;
    bool viewList = true;
    bool inspect = false;
    {
        // Unlike the duplicates dialog, this one gets the inspect flag in every case and the
        // permission separately, so editable is tested again before the processing starts.
        DlgOutlierResults dialog(w, QStringLiteral("%1 outlier(s) found.").arg(count),
                                 &viewList, &inspect, editable);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    if (viewList)
        w->spawnViewer(path, false);
    if (inspect && editable) {
        // The inspection walks from outlier to outlier; the user comes back
        // to the station and sample they were looking at.
        const int station = view->currentStation();
        const int sample = view->currentSample();
        w->setStatus(AppStatus::Working, QString());
        // Each callback moves the view to the outlier in question, which is why the station and
        // sample had to be saved before this call.
        const HUX::Status processed = collection->processOutlierList(
            path, [w, view](const RCollection::OutlierRecord &record,
                               const HUXQualityFlagSet &scheme, int *choice, int *action,
                               char *flag) {
                return askOutlierAction(w, view, record, scheme, choice, action, flag);
            });
        w->setStatus(AppStatus::Ready, QString());
        // Passed on whatever the status is, whereas the duplicates report only a status above
        // UserAbort.
        w->reportStatus(processed, QStringLiteral("Processing outliers"), path);
        // Deleted values leave the stations and their samples in place.
        view->setCurrentSelection(station, sample, true);
    }
    // The windows are marked before the canvas is redrawn, so that they show the changed values.
    view->markDataWindowsForRedraw(0, RDataWindow::AnyScope, RView::AnyVariable);
    w->redrawCanvas(true, 1);
}

// Serves the range check and the spike check: the id goes to the dialog along with the addresses
// of all criteria, and later picks the scan.
void checkForOutliers(RMainWindow *w, RCollection *collection, RView *view, int id)
{
    // The chosen variable matters twice: for the scan and, in showOutlierResults, for whether its
    // values may be edited.
    int varId = -1;
    int rangeAction = 0;
    double rangeMin = 0.0, rangeMax = 0.0, sampleMin = 0.0, sampleMax = 0.0;
    {
        DlgOutlierScanPrms dialog(w, collection, id, &varId, &rangeAction, &rangeMin,
                                  &rangeMax, &sampleMin, &sampleMax);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    QString path;
    if (!askOutlierListPath(w, collection, &path))
        return;
    int count = 0;
    w->setStatus(AppStatus::Working, QString());
    // The spike scan takes only the variable and the sample limits; the range action and the range
    // limits are used by the range scan alone.
    const HUX::Status found =
        id == SpikeCheckId
            ? collection->scanSpikes(varId, sampleMin, sampleMax, view->listedStations(), path,
                                     &count)
            : collection->scanRangeOutliers(varId, rangeAction, rangeMin, rangeMax, sampleMin,
                                            sampleMax, view->listedStations(), path, &count);
    w->setStatus(AppStatus::Ready, QString());
    showOutlierResults(w, collection, view, found, path, count, varId);
}

void checkFieldOutliers(RMainWindow *w, RCollection *collection, RView *view)
{
    // This check works on the canvas's current window; without a canvas or a data window it ends
    // before asking for a file.
    RDataWindow *window = w->canvas() ? view->dataWindow(w->canvas()->currentWindow()) : nullptr;
    if (!window)
        return;
    QString path;
    if (!askOutlierListPath(w, collection, &path))
        return;
    int count = 0;
    w->setStatus(AppStatus::Working, QString());
    // The window does this scan itself and takes the view's map station list, where the other
    // checks pass the listed stations to the collection.
    const HUX::Status found = window->scanFieldOutliers(view->mapStationList(), path, &count);
    w->setStatus(AppStatus::Ready, QString());
    // The variable on the window's axis 2 is the one that inspection would edit. If that axis
    // shows something other than a stored variable, the results can only be listed.
    showOutlierResults(w, collection, view, found, path, count, window->axisVarId(2));
}

bool askOutlierAction(RMainWindow *w, RView *view, const RCollection::OutlierRecord &record,
                      const HUXQualityFlagSet &scheme, int *choice, int *action, char *flag)
{
    // No reload: the processing edits the working station in place, and
    // reading it again would drop the edits of the station's earlier
    // outliers. Another station is read all the same.
    if (view)
        view->setCurrentSelection(record.station, record.sample, false);
    // Samples count from 0 in the record and from 1 on screen, so sample 0 reads "Sample=1". The
    // value is shortened to six significant digits: 1234.5678 reads 1234.57.
    const QString info = QStringLiteral("Station=%1  Sample=%2  Value=%3  QF=%4")
                             .arg(record.label)
                             .arg(record.sample + 1)
                             .arg(QString::number(record.value, 'g', 6))
                             .arg(QChar::fromLatin1(record.flag));
    // The same loop as for the duplicates: only ApplyToAll needs a confirmation, and declining it
    // asks about this outlier again.
    for (;;) {
        DlgOutlierAction dialog(w, scheme, choice, flag, action, &outlierActionPosition.x,
                                &outlierActionPosition.y, info);
        dialog.exec();
        if (*action != DlgOutlierAction::ApplyToAll)
            return true;
        if (!w->isQuiet()
            && w->askYesNo(QLatin1String(BatchConfirmTitle),
                        QStringLiteral("Really want to modify all remaining data?")))
            return true;
    }
}

// --- Window data to the clipboard -------------------------------------------------

void copyWindowDataToClipboard(RMainWindow *w, RView *view)
{
    // Window 0 is the map, which copies its station list; for other numbers the view is asked for
    // a data window. If there is none, copied stays 0 and no message appears.
    const int current = w->canvas() ? w->canvas()->currentWindow() : -1;
    int copied = 0;
    if (current == 0) {
        if (RMapWindow *map = view->mapWindow())
            copied = map->copyStationListToClipboard();
    } else if (RDataWindow *window = view->dataWindow(current)) {
        copied = window->copyDataToClipboard();
    }
    // A cancelled copy dialog leaves the clipboard alone and says nothing.
    if (copied >= 1)
        w->showMessageBox(QStringLiteral("Copying data to clipboard"),
                          QStringLiteral("X, Y, Z data of window copied to clipboard."), QString(),
                          QMessageBox::Information);
}

} // namespace

bool RMainWindow::isBatchEditAction(int id)
{
    // The binary search relies on the ascending order of BatchEditIds. An id added out of order
    // could be missed, and runBatchEditEffect would then turn it away.
    return std::binary_search(std::begin(BatchEditIds), std::end(BatchEditIds), id);
}

// Returns false only for an id that is not a batch edit. True means that the id belongs here, not
// that something was changed: a cancelled dialog or a missing collection gives true as well.
bool RMainWindow::runBatchEditEffect(int id)
{
    if (!isBatchEditAction(id))
        return false;
    RCollection *collection = currentCollection();
    RView *view = currentView();
    // The criteria and the per-item answers need someone to give them: a
    // command-file run cannot, and says so in the run log rather than pass
    // for a search or check that found nothing.
    if (m_quiet && id != ClipboardCopyId) {
        // The range, spike and field checks share the outlier wording; only the duplicate search
        // has its own.
        addSessionLogLine(LogFailure,
                          QStringLiteral("%1: not run in a command-file run, which cannot answer "
                                         "its criteria and the action for each %2.")
                              .arg(QLatin1String(id == FindDuplicatesId ? DuplicatesTitle : OutliersTitle),
                                   id == FindDuplicatesId ? QStringLiteral("group of duplicates")
                                                          : QStringLiteral("outlier")));
        return true;
    }
    // A quiet clipboard copy gets past the test above and ends here, without a log line.
    if (!collection || !view || m_quiet)
        return true;
    switch (id) {
    case FindDuplicatesId:
        findDuplicateStations(this, collection, view);
        break;
    case RangeCheckId:
    case SpikeCheckId:
        checkForOutliers(this, collection, view, id);
        break;
    case FieldCheckId:
        checkFieldOutliers(this, collection, view);
        break;
    case ClipboardCopyId:
        copyWindowDataToClipboard(this, view);
        break;
    default:
        break;
    }
    return true;
}

// The dialog gets pointers to the fields of the options, so the answers land directly in the
// caller's record. The result tells whether to go on with the copy; a quiet run goes on with the
// options as they came.
bool RMainWindow::editWindowDataCopy(RWindowDataCopy *options, bool griddedFieldAvailable,
                                     bool xyChoiceDisabled)
{
    if (m_quiet)
        return true;
    DlgWindowDataCopy dialog(this, &options->content, &options->coordinates,
                             &options->separatorIndex, &options->header, &options->metadata,
                             &options->missingValues, griddedFieldAvailable, xyChoiceDisabled);
    return dialog.exec() == QDialog::Accepted;
}

// What the commands of the Collection, Import, Export and Tools menus do.

#include "rmainwindow.h"

#include "dialoghelpers.h"
#include "fileutils.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "pcollection.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "risostationlist.h"
#include "rmapwindow.h"
#include "rsettingsfile.h"
#include "rview.h"

#include <QDir>
#include <QFileInfo>
#include <QVector>

namespace {

const char *const RecentGroup = "Recent";

// An empty folder stays empty, since adding a slash would turn it into the root of the file
// system. "/data" becomes "/data/", and "/data/" is unchanged.
QString withSeparator(const QString &folder)
{
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder
                                                                  : folder + QLatin1Char('/');
}

} // namespace

// True means that the id belongs here, not that the work succeeded: id 21 without a manager does
// nothing and still returns true.
bool RMainWindow::runCollectionEffect(int id)
{
    // The specialised handlers are asked first, and the first that accepts the id ends the search.
    // An id added to one of them therefore never reaches the switch below.
    if (runCollectionDialogEffect(id) || runDataEditEffect(id) || runDerivedDialogEffect(id))
        return true;
    if (runBatchEditEffect(id))
        return true;
    if (runCollectionToolEffect(id))
        return true;
    // May be null; the cases that use it test it themselves.
    RCollection *collection = currentCollection();
    switch (id) {
    case 21:
        if (m_manager)
            m_manager->copyCollection();
        break;
    case 22:
        if (m_manager)
            m_manager->renameCollection();
        break;
    case 23:
        deleteCurrentCollection();
        break;
    case 24:
        sortAndCondenseCollection();
        break;
    case 26:
        identifyKeyVariables();
        break;
    case 36:
        // Opening a netCDF file again offers its set-up anew.
        if (collection && m_manager)
            m_manager->openCollection(collection->path(), QString(),
                                      RCollectionManager::ReadWriteAccess);
        break;
    case 40:
        if (m_manager)
            m_manager->zipCollectionPackage();
        break;
    // The conditions are tested in order, so the command file runs only if it has just been
    // written.
    case 41:
        // The overview images: the command file the manager writes for the
        // collection's variables runs in the collection's views folder.
        if (collection && m_manager
            && m_manager->writeOverviewCommandFile(collection->path(),
                                                   collection->variableSet()))
            processCommandFile(collection->viewsDir()
                                   + QStringLiteral("create_overview_images.cmd"),
                               nullptr, false);
        break;
    case 188:
        compareDataAvailability();
        break;
    case 189:
        inheritViewFiles();
        break;
    // Kind and index travel in one 64-bit value, the kind in the upper half: 0 for id 420, 1 for
    // 421. Id 421 with index 5 gives 4294967296 + 5 = 4294967301.
    case 420:
    case 421:
        // The dock's current variable: a meta variable by index or a data
        // variable by id.
        if (m_manager && m_dockVarIndex >= 0)
            m_manager->collectStringValues((qint64(id == 420 ? 0 : 1) << 32)
                                           | quint32(m_dockVarIndex));
        break;
    case 430:
        // Redrawn only if the manager reports a change; a cancelled command leaves the canvas
        // alone.
        if (m_manager && m_manager->assignSampleQualityFlag())
            redrawCanvas(true, 1);
        break;
    case 431:
        if (m_manager && m_manager->assignStationQualityFlag())
            redrawCanvas(true, 1);
        break;
    default:
        if (id >= 121 && id <= 134) {
            importData(id);
            break;
        }
        // Ids 430 and 431 have their own cases above, so the range starts at 432. The id itself
        // goes to the manager, which works out the flag from it; a result above 0 calls for a
        // redraw.
        if (id >= 432 && id <= 489) {
            // The flag menu of the dock's current data variable.
            if (m_manager && m_dockVarKind == 1 && m_dockVarIndex >= 0
                && m_manager->assignQualityFlags(m_dockVarIndex, id) > 0)
                redrawCanvas(true, 1);
            break;
        }
        return false;
    }
    return true;
}

void RMainWindow::deleteCurrentCollection()
{
    RCollection *collection = currentCollection();
    if (!collection || !m_manager)
        return;
    if (question(QStringLiteral("Confirm Collection Delete"),
                 QStringLiteral("Really want to delete current collection?"), nullptr,
                 QMessageBox::Yes, false)
        != QMessageBox::Yes)
        return;
    // Copied before the deletion, because the log and the report below need the path when the
    // collection object may no longer exist. The collection pointer must not be used after the
    // next call.
    const QString path = collection->path();
    const HUX::Status status = m_manager->deleteCollection();
    addSessionLogLine(status == HUX::NoErr ? LogSuccess : LogFailure,
                      QStringLiteral("Deleting collection %1").arg(QDir::toNativeSeparators(path)));
    reportStatus(status, QStringLiteral("Collection deletion"), path);
}

void RMainWindow::sortAndCondenseCollection()
{
    RCollection *collection = currentCollection();
    RView *view = currentView();
    if (!collection)
        return;
    // The callback lets the user decide whether to try again while the collection is in use.
    const HUX::Status status =
        collection->sortAndCondense([this](const QString &) { return askRetryWhileInUse(); });
    if (status == HUX::NoErr) {
        // The map is marked only after success, and before redrawCanvas below, which runs in both
        // cases.
        if (view && view->mapWindow())
            view->mapWindow()->markForRedraw(0);
    } else {
        reportStatus(status, QStringLiteral("Sorting and condensing"), QString());
    }
    redrawCanvas(true, 1);
}

void RMainWindow::compareDataAvailability()
{
    RCollection *collection = currentCollection();
    if (!collection || !m_manager)
        return;
    const QString folder = withSeparator(QFileInfo(collection->path()).absolutePath());
    QString other;
    // Only a result of 1 means that a file was chosen; anything else ends the command without a
    // message.
    if (askFileName(QStringLiteral("Select other collection..."), OpenFileMode,
                    QStringLiteral("Collection Files (*.hux *.var)"), folder, QString(), other,
                    false)
        != 1)
        return;
    // The time stamp gives each comparison a file of its own, so earlier reports are not
    // overwritten.
    const QString report = withSeparator(collection->miscDir())
                           + QStringLiteral("data_availability_comparison_%1.csv")
                                 .arg(timeStampForFileName());
    // The viewer opens only when the manager reports success, as there may be no report to show
    // otherwise.
    if (m_manager->compareDataAvailability(other, report))
        spawnViewer(report, false);
}

void RMainWindow::inheritViewFiles()
{
    RCollection *collection = currentCollection();
    if (!collection || !m_manager)
        return;
    const QString folder = withSeparator(QFileInfo(collection->path()).absolutePath());
    QString other;
    if (askFileName(QStringLiteral("Select other collection..."), OpenFileMode,
                    QStringLiteral("Collection Files (*.hux *.var)"), folder, QString(), other,
                    false)
        != 1)
        return;
    m_manager->inheritViews(other);
}

bool RMainWindow::runExportEffect(int id)
{
    // Without a manager no export id is accepted, not even 155, 160 and 161, whose work is done
    // through the view.
    if (!m_manager)
        return false;
    switch (id) {
    case 153:
    case 165:
        // The manager's export: the variable pickers, the file properties,
        // the sample filter and the history line.
        m_manager->exportSpreadsheet(id == 165);
        break;
    case 155:
        exportIsosurfaceData();
        break;
    case 160:
    case 161:
        // The view fills in the path of the file it wrote. An empty path is the only sign of
        // failure, and without a view the command ends silently.
        if (RView *view = currentView()) {
            QString written;
            view->exportWindowData(&written, id, -1, m_quiet);
            addSessionLogLine(written.isEmpty() ? LogFailure : LogSuccess,
                              QStringLiteral("X, Y, Z window data: ")
                                  + (written.isEmpty() ? QStringLiteral("nothing exported")
                                                       : QDir::toNativeSeparators(written)));
        }
        break;
    case 154:
        m_manager->exportToCollection();
        break;
    case 156:
        m_manager->exportNetCdf();
        break;
    case 157:
    case 158:
        m_manager->exportWhpExchange(id);
        break;
    // exportSdnAggregated is not called here: runP35Aggregation does it at the end of the download
    // chain, whether or not the downloads succeed.
    case 159:
        // The vocabulary is brought up to date first; the export follows.
        downloadP35Files();
        break;
    case 166:
        m_manager->exportStationHistory();
        break;
    case 167:
        m_manager->exportSdnHarmonized();
        break;
    case 168:
        m_manager->exportSdnTransposedSpreadsheet();
        break;
    default:
        return false;
    }
    return true;
}

void RMainWindow::exportIsosurfaceData()
{
    RCollection *collection = currentCollection();
    RView *view = currentView();
    // The map window is required too, because it supplies the station points for the export.
    if (!collection || !view || !view->mapWindow())
        return;
    const QString title = QStringLiteral("Export Isosurface Values to Spreadsheet File ...");
    // These are the collection's own settings, so each collection remembers its own export folder.
    // The same object is read by askSpreadsheetExportPath and written after the export.
    RSettingsFile recent(collection->settingsFilePath(), "UTF-8", QLatin1String(RecentGroup));
    QString path;
    if (!askSpreadsheetExportPath(collection, recent, title, QStringLiteral("_isosurface_data.txt"),
                                  &path))
        return;

    setStatus(AppStatus::Working, QString());
    const int written = view->exportIsosurfaceValues(path, view->mapWindow()->stationPoints());
    // Set back before the result is looked at, so that neither the failure branch nor the message
    // box leaves the window marked as working.
    setStatus(AppStatus::Ready, QString());
    // The result is the number of stations written. Zero counts as a failure too and is reported
    // as a write error.
    if (written < 1) {
        addSessionLogLine(LogFailure,
                          QStringLiteral("%1: %2").arg(title, QDir::toNativeSeparators(path)));
        reportStatus(HUX::FileWriteErr, title, path);
        return;
    }
    addSessionLogLine(LogSuccess, QStringLiteral("Isosurface values of %1 stations exported to file %2")
                                      .arg(written)
                                      .arg(QDir::toNativeSeparators(path)));
    // The folder is remembered only after a successful export, so a cancelled or failed one does
    // not change the next proposal.
    recent.setValue(QStringLiteral("ExportDir"), QFileInfo(path).absolutePath());
    recent.save();
    showMessageBox(title,
                   QStringLiteral("Isosurface values exported to file:\n\n%1")
                       .arg(shortenPath(path, 90, true)),
                   QString(), 1);
}

// The path goes in as the proposal and comes out as the user's choice. It is set even when the
// dialog is cancelled, so callers may use it only after true.
bool RMainWindow::askSpreadsheetExportPath(RCollection *collection, RSettingsFile &recent,
                                           const QString &title, const QString &suffix,
                                           QString *path)
{
    // The collection's own folder is the fallback for the remembered one. For a collection
    // "Cruise" in "/data" with the suffix "_isosurface_data.txt", the proposal is
    // "/data/Cruise_isosurface_data.txt".
    const QString folder = withSeparator(recent.existingPathValue(
        QStringLiteral("ExportDir"), QFileInfo(collection->path()).absolutePath()));
    *path = folder + collection->name() + suffix;
    return askFileName(title, SaveProposedFileMode, QStringLiteral("Spreadsheet Files (*.txt)"),
                       folder, QString(), *path, true)
           == 1;
}

/*
 * Leads from an export request to a written file, for spreadsheets and for netCDF. Both ways use
 * an RExportRoad to ask for the file, the extended metadata, the data variables and the options in
 * turn; a false from one of these steps ends the export before the collection is told to write.
 * The collection then returns a count, which goes to the road's report and, with the error text,
 * to reportFailure.
 */
#include "rcollectionmanager.h"

#include "huxerror.h"
#include "rcollection.h"
#include "rcollectionmanagerhost.h"
#include "rexportprompts.h"
#include "rexportroad.h"

#include <QDir>

namespace {

// Falls back to a static default object, so callers get a valid reference even before
// setExportPrompts was called. Otherwise the reference lives only as long as the shared object, so
// the prompts must not be replaced while an export still uses it.
const RExportPrompts &promptsOf(const std::shared_ptr<RExportPrompts> &prompts)
{
    static const RExportPrompts none;
    return prompts ? *prompts : none;
}

// A writer that wrote nothing and said why has failed: the user hears of
// it (a quiet run through the session log).
void reportFailure(RExportRoad &road, const QString &title, int written, const QString &detail)
{
    if (written != 0 || detail.isEmpty())
        return;
    if (road.isQuiet())
        road.host()->addSessionLogLine(RCollectionManagerHost::LogFailure,
                                       QStringLiteral("%1: Export failed! %2").arg(title, detail));
    else
        road.warn(title, QStringLiteral("Export failed!"), detail);
}

} // namespace

void RCollectionManager::setExportPrompts(const RExportPrompts &prompts)
{
    // Stores a copy, so later changes to the caller's object have no effect.
    m_exportPrompts = std::make_shared<RExportPrompts>(prompts);
}

void RCollectionManager::exportSpreadsheet(bool metadataOnly)
{
    RExportRoad road(this, promptsOf(m_exportPrompts));
    if (!road.isReady())
        return;
    RCollection *c = road.collection();
    const QString title = QStringLiteral("Export to Spreadsheet File ...");
    QString name = QStringLiteral("data_from_") + c->name() + QStringLiteral(".txt");
    // The prefix turns "data_from_X.txt" into "metadata_from_X.txt".
    if (metadataOnly)
        name.prepend(QStringLiteral("meta"));
    QString path;
    if (!road.chooseFile(title, QStringLiteral("Spreadsheet Files (*.txt)"), name,
                         QStringLiteral(".txt"), &path))
        return;

    QList<int> extended;
    if (!road.pickExtendedMetadata(&extended))
        return;
    QList<int> data;
    if (!metadataOnly) {
        // Preselected: the variables that the exported stations have data
        // of, and the primary variable in any case.
        int total = 0;
        const QVector<int> counts = c->sampleCounts(&total, road.stationIds(), road.stationCount());
        const int primary = c->primaryVarIndex();
        // The position in counts serves as the variable id. With counts 12, 0, 7 and primary index
        // 1, the preselection is 0, 1, 2; with primary index 0 it is 0, 2.
        for (int i = 0; i < counts.size(); ++i) {
            if (counts.at(i) > 0 || i == primary)
                data << i;
        }
        if (!road.pickDataVariables(QStringLiteral("Select Data Variables for Export"), &data))
            return;
    }
    RExportOptions options = road.defaultOptions();
    if (!road.editOptions(QStringLiteral("Spreadsheet File Properties"), metadataOnly ? 0 : 1,
                          &options))
        return;
    // The filter is requested only after the options were edited, because it is made from them. A
    // station list has no samples to filter and goes without one.
    HUXSampleFilter *filter = metadataOnly ? nullptr : road.sampleFilter(&options);
    // Comes after the selection, so that a primary variable the user left out can be put back.
    if (!metadataOnly)
        road.insertPrimaryVariable(&data);
    const QString history = options.history ? road.exportLogLine() : QString();

    // The last error is shared state that outlives a call. Without this reset, an export that
    // writes 0 could be blamed on the text of an earlier failure.
    HUX::clearLastError();
    int written = 0;
    if (metadataOnly)
        written = c->exportSpreadsheetStationList(path, "\t", options.missingText,
                                                  options.longitudeRange, options.metaDateFormat == 0,
                                                  options.metaFlags, extended, road.stationIds(),
                                                  road.stationCount(), road.software());
    else
        written = c->exportSpreadsheet(path, "\t", options.missingText, options.longitudeRange, filter,
                                       options.metaDateFormat == 0, options.dataDateFormat,
                                       options.compact, options.metaFlags, options.dataFlags,
                                       options.errors, options.infos, options.history, extended, data,
                                       road.stationIds(), road.stationCount(), road.software(),
                                       history);
    road.rememberFolder(path);
    road.reportWritten(title, written, path);
    reportFailure(road, title, written, HUX::lastErrorText());
}

void RCollectionManager::exportNetCdf()
{
    RExportRoad road(this, promptsOf(m_exportPrompts));
    if (!road.isReady())
        return;
    RCollection *c = road.collection();
    const QString title = QStringLiteral("Export to netCDF File ...");
    QString path;
    if (!road.chooseFile(title, QStringLiteral("NetCDF Files (*.nc)"),
                         QStringLiteral("data_from_") + c->name() + QStringLiteral(".nc"),
                         QStringLiteral(".nc"), &path))
        return;
    QList<int> extended;
    if (!road.pickExtendedMetadata(&extended))
        return;
    // Unlike the spreadsheet export, the preselection does not depend on which exported stations
    // have samples.
    QList<int> data = c->variableIds(true, false);
    if (!road.pickDataVariables(QStringLiteral("Select Data Variables for Export"), &data))
        return;
    RExportOptions options = road.defaultOptions();
    if (!road.editOptions(QStringLiteral("NetCDF File Properties"), 3, &options))
        return;
    HUXSampleFilter *filter = road.sampleFilter(&options);
    road.insertPrimaryVariable(&data);

    HUX::clearLastError();
    // The netCDF writer returns its reason through this string, so the failure report below uses
    // it and not HUX::lastErrorText().
    QString errorText;
    const int written = c->exportNetCdf(path, options.longitudeRange, filter, options.metaFlags,
                                        options.dataFlags, options.errors, options.infos, extended,
                                        data, road.stationIds(), road.stationCount(), road.software(),
                                        promptsOf(m_exportPrompts).installationFolder,
                                        m_host->userFolder(), &errorText);
    road.rememberFolder(path);
    road.reportWritten(title, written, path);
    reportFailure(road, title, written, errorText);
}

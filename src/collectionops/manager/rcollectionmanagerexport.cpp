#include "rcollectionmanager.h"

#include "fileutils.h"
#include "huxerror.h"
#include "missingvalues.h"
#include "pcollection.h"
#include "rcollection.h"
#include "rcollectionmanagerhost.h"
#include "rexportprompts.h"
#include "rexportroad.h"
#include "rmanagedview.h"
#include "rsettingsfile.h"

#include <QDir>

namespace {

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
    HUXSampleFilter *filter = metadataOnly ? nullptr : road.sampleFilter(&options);
    if (!metadataOnly)
        road.insertPrimaryVariable(&data);
    const QString history = options.history ? road.exportLogLine() : QString();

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
    QList<int> data = c->variableIds(true, false);
    if (!road.pickDataVariables(QStringLiteral("Select Data Variables for Export"), &data))
        return;
    RExportOptions options = road.defaultOptions();
    if (!road.editOptions(QStringLiteral("NetCDF File Properties"), 3, &options))
        return;
    HUXSampleFilter *filter = road.sampleFilter(&options);
    road.insertPrimaryVariable(&data);

    HUX::clearLastError();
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

// --- WHP exchange and station history ------------------------------------------------

namespace {

const char *const WhpGroup = "Export WHPX";

// The stamp as the stamp dialog proposes it from the settings; the dialog
// itself when there is one to ask.
bool whpStamp(RExportRoad &road, const RExportPrompts &prompts, QString *stamp, QString *comments)
{
    RSettingsFile &settings = road.settings();
    settings.setGroup(QLatin1String(WhpGroup));
    QString division = settings.stringValue(QStringLiteral("Division")).trimmed();
    QString institution = settings.stringValue(QStringLiteral("Institution")).trimmed();
    QString initials = settings.stringValue(QStringLiteral("Initials")).trimmed();
    bool accepted = true;
    if (!road.isQuiet() && prompts.editWhpStamp)
        accepted = prompts.editWhpStamp(settings, &division, &institution, &initials, comments);
    settings.setGroup(QStringLiteral("Recent"));
    if (!accepted) {
        comments->clear();
        return false;
    }
    // Only letters and digits: the stamp shares the first line with the
    // file kind, which a "," would split.
    const auto field = [](const QString &text) {
        QString out;
        for (const QChar c : text) {
            if (out.size() < 3 && c.unicode() < 128 && c.isLetterOrNumber())
                out += c;
        }
        return out;
    };
    *stamp = field(division) + field(institution) + field(initials);
    return true;
}

} // namespace

void RCollectionManager::exportWhpExchange(int actionId)
{
    const bool bottle = actionId == 157;
    if (!bottle && actionId != 158)
        return;
    const RExportPrompts &prompts = promptsOf(m_exportPrompts);
    RExportRoad road(this, prompts);
    if (!road.isReady())
        return;
    RCollection *c = road.collection();
    const QString format = m_importTemplates.value(bottle ? 18 : 19);
    const QString suffix = bottle ? QStringLiteral("_hy1.csv") : QStringLiteral("_ct1.zip");
    const QString title = QStringLiteral("Export to %1 File ...").arg(format);
    // A quiet run identifies no variable by hand.
    const VariablePrompt identify = road.isQuiet() ? VariablePrompt() : prompts.identifyVariable;
    const auto hasData = [&](int var) {
        return var >= 0 && var != HUX::MissingInt && c->hasDataInStations(var, road.listed());
    };

    bool isDepth = false;
    const int vertical = c->verticalVariable(&isDepth, identify);
    if (!hasData(vertical)) {
        road.warn(title, QStringLiteral("Cannot export to WHPX. Depth or pressure variable not found."),
                  QString());
        return;
    }
    QString path;
    if (!road.chooseFile(title, QStringLiteral("%1 Files (*%2)").arg(format, suffix),
                         QStringLiteral("data_from_") + c->name() + suffix, suffix, &path))
        return;

    QList<int> variables;
    bool oxygenInMlPerLitre = false;
    if (bottle) {
        variables = c->variableIds(true, false);
        if (!road.pickDataVariables(QStringLiteral("Select Variables for Export"), &variables))
            return;
    } else {
        RKeyVariables *keys = c->keyVariables();
        const int temperature = keys ? keys->varForRole(2, identify) : HUX::MissingInt;
        if (!hasData(temperature))
            return;
        int salinity = keys->varForRole(4, identify);
        if (!hasData(salinity))
            salinity = HUX::MissingInt;
        int oxygen = keys->varForRole(5, identify);
        if (!hasData(oxygen)) {
            oxygen = keys->varForRole(16, identify);
            if (oxygen < 0)
                oxygen = HUX::MissingInt;
            oxygenInMlPerLitre = true;
        }
        variables = {temperature, salinity, oxygen};
    }
    variables.removeAll(vertical);
    variables.prepend(vertical);

    RExportOptions options = road.defaultOptions();
    HUXSampleFilter *filter = nullptr;
    if (bottle) {
        if (!road.editOptions(QStringLiteral("WHPX File Properties"), 4, &options))
            return;
        filter = road.sampleFilter(&options);
    }
    QString stamp, comments;
    whpStamp(road, prompts, &stamp, &comments);
    const QString source = QStringLiteral("Source: %1").arg(c->sourceInfo(true, true, true));

    HUX::clearLastError();
    const int written =
        bottle ? c->exportWhpBottle(path, filter, options.dataFlags, options.errors, isDepth, variables,
                                    road.stationIds(), road.stationCount(), stamp, comments,
                                    road.software(), source)
               : c->exportWhpCtd(path, nullptr, isDepth, oxygenInMlPerLitre, variables, road.stationIds(),
                                 road.stationCount(), stamp, comments, road.software(), source);
    road.rememberFolder(path);
    road.reportWritten(title, written, path);
    reportFailure(road, title, written, HUX::lastErrorText());
}

void RCollectionManager::exportStationHistory()
{
    const RExportPrompts &prompts = promptsOf(m_exportPrompts);
    RExportRoad road(this, prompts);
    if (!road.isReady() || road.collection()->formatCode() != PCollection::CF6Format)
        return;
    RCollection *c = road.collection();
    const QString title = QStringLiteral("Export Station History");
    QString path;
    if (!road.chooseFile(title, QStringLiteral("Text Files (*.txt)"),
                         QStringLiteral("history_from_%1.txt").arg(c->name()), QStringLiteral(".txt"),
                         &path))
        return;
    int stationSet = 0;
    QString filterText;
    if (!road.isQuiet() && prompts.editHistoryOptions
        && !prompts.editHistoryOptions(title, &stationSet, &filterText))
        return;

    QVector<int> ids(road.stationIds(), road.stationIds() + road.stationCount());
    if (stationSet == 1) {
        const int current = road.view()->currentStation();
        ids.clear();
        if (current >= 0)
            ids << current;
    }
    m_host->setBusyMessage(QStringLiteral("Exporting station history."));
    HUX::clearLastError();
    const int written = c->exportStationHistory(path, ids.constData(), ids.size(), filterText);
    m_host->setBusyMessage(QString());
    const QString detail = HUX::lastErrorText();
    if (written == 0 && !detail.isEmpty()) {
        reportFailure(road, title, written, detail);
        return;
    }
    if (!road.isQuiet())
        m_host->showMessage(RCollectionManagerHost::Information, title,
                            QStringLiteral("%1 history record(s) exported to file: \n\n%2")
                                .arg(written)
                                .arg(shortenPath(path, 90, true)),
                            QString());
    if (written != 0)
        road.rememberFolder(path);
}

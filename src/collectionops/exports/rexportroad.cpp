/*
 * Prepares one export command and carries its shared steps. The constructor takes the station
 * selection from the view's map and opens the collection settings; if it cannot, isReady() stays
 * false and the methods that use the collection or the settings must not be called. A command then
 * asks for variables, options, filter and file, writes its output elsewhere, and comes back for
 * the folder memory and the closing message. Each question is skipped in quiet mode, and the
 * settings object shared by these steps is saved by the destructor.
 */
#include "rexportroad.h"

#include "fileutils.h"
#include "huxvariable.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rcollectionmanagerhost.h"
#include "rlistedstations.h"
#include "rmanagedview.h"
#include "sysutils.h"

#include <QFileInfo>

namespace {

const char *const RecentGroup = "Recent";
const char *const ExportDirKey = "ExportDir";

} // namespace

// The prompts are kept by reference, so the caller's record has to outlive the road.
RExportRoad::RExportRoad(RCollectionManager *manager, const RExportPrompts &prompts)
    : m_host(manager->host()), m_collection(manager->currentCollection()),
      m_view(manager->currentView()), m_prompts(prompts)
{
    // The commands export what the map lists; without a map there is
    // nothing chosen to export.
    const RListedStations *listed = m_view ? m_view->listedStations() : nullptr;
    // Leaving here keeps m_settings null and m_ready false, which is why isReady() has to be asked
    // first.
    if (!m_collection || !listed)
        return;
    m_listed = listed;
    m_stations.reserve(listed->count());
    for (int k = 0; k < listed->count(); ++k) {
        const int index = listed->stationIndex(k);
        // List entries that are no station of the collection are dropped, so stationCount() can be
        // smaller than listed()->count().
        if (index >= 0 && index < m_collection->stationCount())
            m_stations.append(index);
    }
    m_settings.reset(new RSettingsFile(m_collection->settingsFilePath(), nullptr,
                                       QLatin1String(RecentGroup)));
    m_ready = true;
}

RExportRoad::~RExportRoad()
{
    // The pointer is null when the constructor returned early.
    if (m_settings && m_settings->isModified())
        m_settings->save();
}

bool RExportRoad::isQuiet() const
{
    return m_host->isQuiet();
}

QString RExportRoad::startFolder() const
{
    // Reads from the group that is current in m_settings, "Recent" as the constructor left it, so
    // this belongs before any step that switches the group through settings().
    QString folder = m_settings->existingPathValue(QLatin1String(ExportDirKey), m_collection->directory());
    // chooseFile() joins folder and name by plain concatenation, so the slash is needed; an empty
    // folder stays empty, as a lone slash would mean the root.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

bool RExportRoad::chooseFile(const QString &title, const QString &filter,
                             const QString &proposedName, const QString &suffix, QString *path)
{
    const QString start = startFolder();
    QString chosen = start + proposedName;
    if (!isQuiet() && m_host->getFileName(title, 3, filter, start, chosen) == 0)
        return false;
    QString folder, name;
    // Suffix and name correction apply to the name part alone. With the suffix ".txt", "cruise"
    // becomes "cruise.txt" while "cruise.TXT" stays as it is.
    splitFilePath(chosen, folder, name);
    if (!suffix.isEmpty() && !name.endsWith(suffix, Qt::CaseInsensitive))
        name += suffix;
    *path = folder + makeValidFileName(name);
    // Asked about the corrected name, since that is the file that will be replaced; quiet mode
    // accepts an existing file without a question.
    return isQuiet() || !QFileInfo::exists(*path) || m_host->confirmOverwrite(*path);
}

bool RExportRoad::pickItems(const QString &title, const QStringList &items, const QList<int> &ids,
                            QList<int> *selection)
{
    // The selection is left untouched, so what the caller put there counts as the choice.
    if (isQuiet() || !m_prompts.selectItems)
        return true;
    return m_prompts.selectItems(title, items, ids, selection);
}

bool RExportRoad::pickExtendedMetadata(QList<int> *selection)
{
    const QList<int> ids = m_collection->extraMetaVariableIds();
    *selection = ids;
    if (ids.isEmpty())
        return true;
    return pickItems(QStringLiteral("Select Extended Metadata Variables for Export"),
                     m_collection->metaVariableLabels(ids, false, true), ids, selection);
}

bool RExportRoad::pickDataVariables(const QString &title, QList<int> *selection)
{
    // Nothing is preselected here, unlike in pickExtendedMetadata(): the caller fills the
    // selection beforehand.
    return pickItems(title, m_collection->variableLabels(true, true, false, true),
                     m_collection->variableIds(true, true), selection);
}

RExportOptions RExportRoad::defaultOptions() const
{
    RExportOptions o;
    HUXVariable *primary = m_collection->variable(m_collection->primaryVarIndex());
    // Format 1 for time kind 1 keeps the stored form, because
    // RSpreadsheetWriter::convertsPrimaryTime() sees no conversion where kind and format are
    // equal.
    o.dataDateFormat = primary && m_collection->timeKind(primary) == 1 ? 1 : 0;
    return o;
}

bool RExportRoad::editOptions(const QString &title, int kind, RExportOptions *options)
{
    if (isQuiet() || !m_prompts.editOptions)
        return true;
    // The dialog writes back only when accepted.
    RExportOptions edited = *options;
    if (!m_prompts.editOptions(title, kind, &edited))
        return false;
    *options = edited;
    return true;
}

HUXSampleFilter *RExportRoad::sampleFilter(RExportOptions *options)
{
    // The road owns the filter: a pointer from an earlier call ends here, and the one returned now
    // lasts until the next call or the end of the road.
    m_filter.reset();
    if (!options->applySampleFilter)
        return nullptr;
    std::unique_ptr<HUXSampleFilter> filter(new HUXSampleFilter());
    if (isQuiet()
        || !m_host->editSampleFilter(*filter, m_collection, m_view,
                                     QStringLiteral("Export Sample Filter Settings"))) {
        // Clearing the option lets the caller see from it that no filter is in force.
        options->applySampleFilter = false;
        return nullptr;
    }
    m_filter = std::move(filter);
    return m_filter.get();
}

void RExportRoad::insertPrimaryVariable(QList<int> *selection) const
{
    const int primary = m_collection->primaryVarIndex();
    // Index 0 is a valid variable. With primary 2, the selection 4, 7 becomes 2, 4, 7, while 4, 2
    // keeps its order.
    if (primary >= 0 && !selection->contains(primary))
        selection->prepend(primary);
}

QString RExportRoad::exportLogLine() const
{
    return collectionLogLine(QStringLiteral("EXPORT"),
                             QStringLiteral("source: %1").arg(m_collection->sourceInfo(true, true, true)),
                             QString());
}

void RExportRoad::rememberFolder(const QString &path)
{
    QString folder, name;
    splitFilePath(path, folder, name);
    // settings() hands out this same object, so another step may have left a different group
    // current.
    m_settings->setGroup(QLatin1String(RecentGroup));
    m_settings->setValue(QLatin1String(ExportDirKey), folder);
}

void RExportRoad::reportWritten(const QString &title, int written, const QString &path,
                                const QString &details)
{
    if (written == 0 || isQuiet())
        return;
    m_host->showMessage(RCollectionManagerHost::Information, title,
                        QStringLiteral("%1 station(s) exported to file: \n\n%2")
                            .arg(written)
                            .arg(shortenPath(path, 90, true)),
                        details);
}

void RExportRoad::warn(const QString &title, const QString &text, const QString &details)
{
    if (!isQuiet())
        m_host->showMessage(RCollectionManagerHost::Warning, title, text, details);
}

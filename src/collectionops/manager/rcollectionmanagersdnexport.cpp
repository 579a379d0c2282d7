// The SeaDataNet exports of the collection manager: the P35 aggregated and
// the harmonized collection, both written through the export into a new
// collection, and the transposed spreadsheet file.

#include "rcollectionmanager.h"

#include "drvdvartypes.h"
#include "fileutils.h"
#include "huxerror.h"
#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "p35aggregation.h"
#include "p35conversiontable.h"
#include "p35vocabulary.h"
#include "pcollection.h"
#include "rcollection.h"
#include "rcollectionmanagerhost.h"
#include "rdrvdvariable.h"
#include "rexportprompts.h"
#include "rexportroad.h"
#include "rsdnimportsettings.h"
#include "sdntransposedexport.h"
#include "textfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Runs three exports on the current collection, with the host supplying folders, dialogs and
// message boxes. The aggregated and harmonized exports share one pattern: temporary derived
// variables are added to the source collection, their ids and the meta variables go to
// exportToNewCollection(), and the derived variables are removed again. That removal has to come
// last, since the ids refer to them. The transposed export adds no variables and writes a text
// file for the selected stations.
const char *const ConversionsFile = "import/sdn_unit_conversions.txt";
const char *const ImportSettingsFile = "import/sdn_import_settings.xml";
const char *const VocabularyFile = "import/P35_vocab.xml";
const char *const DecompositionFile = "import/P01_param_decompositions.txt";
const char *const MissingConversionsLog = "missing_conversions.log";

QString withSlash(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// The scheme the aggregated variables refer to; it outlives them.
const HUXQualityFlagSet &huxScheme()
{
    // Created on the first call and kept until the program ends. The harmonization plan passes its
    // address on as a plain number, so a local object would leave the derived variables with a
    // dangling address.
    static const HUXQualityFlagSet scheme(HUXQualityFlagSet::HUX);
    return scheme;
}

// Goes by the kind, not by the ids of the current run, so any SDNAGGREGATEDVAR variable that was
// in the collection before the export is removed too.
void removeAggregatedVariables(RCollection *c)
{
    for (int id : c->variableIds(false, true)) {
        const RDrvdVariable *v = c->derivedVariable(id);
        if (v && v->kind() == DRVDVART::SDNAGGREGATEDVAR)
            c->removeDerivedVariable(id);
    }
}

// The meta variables handed to the new collection: the collection's own for
// CF6, else copies prepared for the CF6 layout (owned by the caller).
QList<HUXVariable *> exportMeta(RCollection *c, bool *owned)
{
    *owned = c->formatCode() != PCollection::CF6Format;
    // With CF6 the pointers belong to the collection, and deleting them would destroy its own meta
    // variables. The caller must therefore check owned before qDeleteAll(), and call that only
    // after the export has used the list.
    return *owned ? c->exportMetaVariables(true) : c->metaVariables();
}

} // namespace

// Returns what exportToNewCollection() gave for the new collection, or an empty string when there
// is no collection, the prompt was cancelled or no variable was added.
QString RCollectionManager::exportSdnAggregated()
{
    RCollection *c = currentCollection();
    if (!c)
        return QString();
    const QString title = QStringLiteral("Export to SDN Aggregated Collection");
    const QString user = withSlash(m_host->userFolder());
    const QString installation = withSlash(m_host->installationFolder());
    P35ConversionTable conversions(user + QLatin1String(ConversionsFile));
    RSdnImportSettings settings;
    if (!installation.isEmpty())
        settings.load(installation + QLatin1String(ImportSettingsFile));
    if (!user.isEmpty())
        settings.load(user + QLatin1String(ImportSettingsFile));
    // The vocabulary receives the address of settings, so settings is loaded before it and
    // declared before it, which also makes it live longer.
    P35Vocabulary vocabulary(user + QLatin1String(VocabularyFile), &settings);

    int algorithm = P35BestOf;
    int perSampleInfos = 0;
    const bool quiet = m_host->isQuiet();
    // Cancelling leaves here before any derived variable exists, so there is nothing to remove. A
    // quiet run, or one without a prompt set, goes on with best-of and no per-sample infos.
    if (!quiet && m_sdnAggregationPrompt && !m_sdnAggregationPrompt(&algorithm, &perSampleInfos))
        return QString();

    QList<int> ids;
    QString message;
    QString description;
    m_host->setBusyMessage(QStringLiteral("Defining P35 aggregated variables"));
    const int added = P35Aggregation(&vocabulary, c, &conversions, &settings, huxScheme(), algorithm,
                                     perSampleInfos, &ids, &message, &description);
    m_host->setBusyMessage(QString());

    // Stays empty unless the text really reached the session log; the later move into the new
    // collection depends on that. A quiet run writes no log and shows no box, but message is still
    // passed to the export.
    QString log;
    if (!quiet && !message.isEmpty()) {
        const QString session = withSlash(m_host->sessionDir());
        if (!session.isEmpty() && appendLineToFile(session + QLatin1String(MissingConversionsLog), message))
            log = session + QLatin1String(MissingConversionsLog);
        // The log is the details; without one the text goes with the box.
        if (!log.isEmpty())
            m_host->showMessageWithDetailsFile(title, QStringLiteral("Missing conversions encountered."), log);
        else
            m_host->showMessage(RCollectionManagerHost::Warning, title,
                                QStringLiteral("Missing conversions encountered."), message);
    }
    QString made;
    if (added > 0) {
        bool ownsMeta = false;
        const QList<HUXVariable *> meta = exportMeta(c, &ownsMeta);
        made = exportToNewCollection(title, QStringLiteral("P35AGGREGATION"), QStringLiteral("aggregated_"),
                                     message, description, meta, ids);
        if (ownsMeta)
            qDeleteAll(meta);
    }
    // The log moves into the new collection only when there is both a log and a collection.
    // Otherwise it remains in the session folder, where a later run appends to it. The box above
    // was given the session path, so the move must come after it.
    if (!log.isEmpty() && !made.isEmpty()) {
        const QString misc = withSlash(RCollection(made, QString()).miscDir());
        if (!misc.isEmpty() && QDir().mkpath(misc)) {
            // QFile::rename() does not overwrite an existing file, so an older log of that name
            // has to go first.
            QFile::remove(misc + QLatin1String(MissingConversionsLog));
            QFile::rename(log, misc + QLatin1String(MissingConversionsLog));
        }
    }
    // Also reached when nothing was added or the export made no collection, so the source
    // collection does not keep the temporary variables.
    removeAggregatedVariables(c);
    return made;
}

// Unlike the aggregated export this one asks nothing: best-of with per-sample infos is fixed. If
// the plan returns 0 with an empty message, as when its settings cannot be read, the method ends
// without a box.
void RCollectionManager::exportSdnHarmonized()
{
    RCollection *c = currentCollection();
    if (!c)
        return;
    const QString title = QStringLiteral("Export to SDN Harmonized Collection");
    QList<int> ids;
    QString message;
    QString info;
    const int added = prepareSdnHarmonization(P35BestOf, 1, huxScheme(), ids, message, info);
    if (added > 0) {
        bool ownsMeta = false;
        const QList<HUXVariable *> meta = exportMeta(c, &ownsMeta);
        exportToNewCollection(title, QStringLiteral("SDNHARMONIZATION"), QStringLiteral("harmonized_"),
                              message, info, meta, ids);
        if (ownsMeta)
            qDeleteAll(meta);
    } else if (!message.isEmpty() && !m_host->isQuiet()) {
        // The plan says why nothing could be merged.
        m_host->showMessage(RCollectionManagerHost::Information, title, message, QString());
    }
    removeAggregatedVariables(c);
}

void RCollectionManager::exportSdnTransposedSpreadsheet()
{
    static const RExportPrompts none;
    // The road needs a prompts object even when none is set; the static empty one fills in for it.
    RExportRoad road(this, m_exportPrompts ? *m_exportPrompts : none);
    if (!road.isReady())
        return;
    RCollection *c = road.collection();
    const QString title = QStringLiteral("Export to SDN Transposed Spreadsheet File ...");
    const bool quiet = m_host->isQuiet();
    // A quiet run writes to exactly this path; otherwise it is the proposal for the file dialog.
    QString path = withSlash(c->directory()) + QStringLiteral("transposed_data_from_") + c->name()
                   + QStringLiteral(".txt");
    if (!quiet) {
        if (m_host->getFileName(title, 3, QStringLiteral("Spreadsheet Files (*.txt)"), c->directory(), path) == 0)
            return;
        // The suffix is added before the existence check, so that the overwrite question concerns
        // the file that will be written: "out.dat" becomes "out.dat.txt", while "OUT.TXT" stays as
        // it is.
        if (!path.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
            path += QStringLiteral(".txt");
        if (QFileInfo::exists(path) && !m_host->confirmOverwrite(path))
            return;
    }
    const QList<int> stations(road.stationIds(), road.stationIds() + road.stationCount());
    // Clears an error left by an earlier operation, so that the text shown after a failed write
    // does not come from before it.
    HUX::clearLastError();
    const int written = SdnTransposed::write(c, path, stations,
                                             withSlash(m_host->userFolder()) + QLatin1String(DecompositionFile));
    // A quiet run reports neither success nor failure; the result of the write is dropped here.
    if (quiet)
        return;
    // Only a negative result counts as failure; 0 still leads to the success message.
    if (written < 0) {
        m_host->showMessage(RCollectionManagerHost::Warning, title,
                            QStringLiteral("The transposed spreadsheet file could not be written."),
                            HUX::lastErrorText());
        return;
    }
    // The count is the selection's, a station that did not load included.
    m_host->showMessage(RCollectionManagerHost::Information, title,
                        QStringLiteral("%1 station(s) exported from collection.").arg(stations.size()),
                        shortenPath(path, 90, true));
}

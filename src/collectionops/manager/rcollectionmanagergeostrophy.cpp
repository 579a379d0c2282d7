// Geostrophic transports along the section of the current view's map: one
// station per pair of neighbouring stations with good temperature and
// salinity coverage, written into a new station-pair collection with its log
// (the collection's info file) and its section file.

#include "rcollectionmanager.h"

#include "fileutils.h"
#include "geostrophypairs.h"
#include "huxerror.h"
#include "missingvalues.h"
#include "ranalysishost.h"
#include "rcollection.h"
#include "rcollectionmanagerhost.h"
#include "rlistedstations.h"
#include "rprogress.h"
#include "rstation.h"
#include "sysutils.h"
#include "textfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <memory>

namespace {

constexpr int GeostrophyTask = 6;
constexpr int TemperatureRole = 2;
constexpr int SalinityRole = 4;
constexpr int PairStationCapacity = 10000;
const QString Title = QStringLiteral("Calculating Geostrophic Transports");

QStringList logHeader(RCollection *source, const QString &software)
{
    const QString now = QDateTime::currentDateTime().toString(Qt::ISODate);
    return {QStringLiteral("<Data>Pair data and geostrophic flows.</Data>"),
            QStringLiteral("<Creator>%1@%2</Creator>\n<CreateTime>%3</CreateTime>")
                .arg(userName(), computerName(), now),
            QStringLiteral("<Software>%1</Software>").arg(software),
            QStringLiteral("<Source>%1</Source>").arg(source->path()),
            QStringLiteral("<SourceLastModified>%1</SourceLastModified>\n")
                .arg(source->lastModified().toString(Qt::ISODate))};
}

// Section positions stand for the stations at those places of the map's
// list; a position past its end for no station. The stations with good
// temperature and salinity coverage are taken, the others logged;
// *listedCount gets the number of positions.
QList<int> acceptGeostrophyStations(RCollection *c, const RAnalysisSection *section,
                                    const GeostrophyParameters &prm, const QString &logPath, int *listedCount)
{
    const QVector<int> positions = section && section->isDefined() ? section->stationPositions() : QVector<int>();
    const RListedStations *listed = section && section->map() ? section->map()->stations() : nullptr;
    const int n = positions.size();
    *listedCount = n;
    RStation *working = c->workingStation();
    QList<int> accepted;
    QStringList rejections;
    for (int k = 0; k < n; ++k) {
        const int id = listed ? listed->stationIndex(positions[k]) : -1;
        const bool loaded = working && id >= 0 && working->readData(id) == HUX::NoErr;
        if (loaded && c->hasGoodCoverage(working, prm.temperatureVar, 0.0, HUX::MissingValue)
            && c->hasGoodCoverage(working, prm.salinityVar, 0.0, HUX::MissingValue)) {
            accepted.append(id);
            continue;
        }
        if (rejections.isEmpty())
            rejections.append(QStringLiteral("Stations rejected because of sparse data coverage:"));
        rejections.append(QStringLiteral("%1: StationID=%2 %3")
                              .arg(rejections.size())
                              .arg(id)
                              .arg(loaded ? working->label(false, true) : QString()));
    }
    if (!rejections.isEmpty()) {
        rejections.append(QStringLiteral("Good coverage criteria may be modified via Collection > Good Coverage Criteria.\n"));
        appendLinesToFile(logPath, rejections);
    }
    return accepted;
}

// One station per pair of neighbouring accepted stations into the pair
// collection; the number written.
int writeGeostrophyPairs(RCollection *c, RCollection *pairs, const QList<int> &accepted,
                         const RAnalysisSection *section, const GeostrophyParameters &prm, const QString &logPath,
                         RProgress *progress)
{
    const int m = accepted.size();
    const int depth = progress ? progress->begin(GeostrophyTask, m, 1.0) : 0;
    const RProjectorInterface *projector = section->map() ? section->map()->projector() : nullptr;
    RStation *working = c->workingStation();
    std::unique_ptr<RStation> second(new RStation(c, PairStationCapacity));
    RStation *pair = pairs->workingStation();
    int written = 0;
    for (int i = 0; i + 1 < m; ++i) {
        // A cancel does not stop the pairs: the collection is made whole.
        if (depth)
            progress->step(false);
        if (working->readData(accepted[i]) != HUX::NoErr || second->readData(accepted[i + 1]) != HUX::NoErr)
            continue;
        if (!pair || !computeGeostrophy(c, pairs, working, second.get(), pair, projector, prm))
            continue;
        // Only stations that reached the file count; the next pair takes
        // the place of one that did not.
        if (pair->write(written, true, true) == HUX::NoErr)
            ++written;
        else
            appendLineToFile(logPath, QStringLiteral("Pair %1: the station could not be written: %2")
                                          .arg(i + 1)
                                          .arg(HUX::lastErrorText()));
    }
    pairs->logImportedFiles({QStringLiteral("%1 station(s) imported from %2 (%3)")
                                 .arg(written)
                                 .arg(c->path(), c->sourceInfo(true, true, true))},
                            QString());
    second.reset();
    if (depth)
        progress->end(depth);
    return written;
}

} // namespace

bool RCollectionManager::calcGeostrophicTransports(const QString &targetPath,
                                                   const RAnalysisSection *section)
{
    RCollection *c = m_collection.get();
    RAnalysisHost *analysis = m_analysisHost;
    if (!c || !analysis || !c->keyVariables())
        return false;
    analysis->setPromptTitle(Title);
    QString folder, base, suffix;
    splitFilePath(targetPath, folder, base, suffix);
    QString logPath = folder + base + QStringLiteral(".log");
    QFile::remove(logPath);

    // The identification prompt is a question: quiet mode asks none.
    const VariablePrompt identify = m_host->isQuiet() ? VariablePrompt() : analysis->identifyVariable();
    GeostrophyParameters prm;
    prm.depthVar = c->keyVariables()->varForRole(RCollection::DepthRole, identify);
    prm.temperatureVar = c->keyVariables()->varForRole(TemperatureRole, identify);
    prm.salinityVar = c->keyVariables()->varForRole(SalinityRole, identify);
    for (int v : {prm.depthVar, prm.temperatureVar, prm.salinityVar})
        if (v == HUX::MissingInt || v < 0)
            return false;
    prm.referenceVar = prm.depthVar;
    if (!m_host->isQuiet()
        && !analysis->editGeostrophyParams(c, &prm.referenceVar, &prm.referenceValue,
                                           &prm.distanceTolerance, &prm.equatorTolerance))
        return false;
    prm.cruise = base;
    prm.logFile = logPath;
    appendLinesToFile(logPath, logHeader(c, analysis->versionString()));

    int n = 0;
    const QList<int> accepted = acceptGeostrophyStations(c, section, prm, logPath, &n);
    if (accepted.size() < 2) {
        warn(Title, QStringLiteral("Less than 2 stations with sufficient data!"), QStringLiteral("Abort."));
        return false;
    }
    appendLineToFile(logPath, QStringLiteral("Using %1 of %2 stations.\n").arg(accepted.size()).arg(n));

    if (!createGeostrophyCollection(targetPath, c)) {
        warn(QStringLiteral("Abort"), QStringLiteral("Could not create target collection!"), targetPath);
        return false;
    }
    RCollection pairs(targetPath, QString());
    const HUX::Status opened = pairs.open(ReadWriteAccess, QString());
    if (opened != HUX::NoErr) {
        if (!m_host->isQuiet())
            m_host->reportStatus(opened == HUX::CollReadOnly ? HUX::CollOpenErr : opened,
                                 QStringLiteral("Opening target collection"), targetPath);
        return false;
    }

    writeGeostrophyPairs(c, &pairs, accepted, section, prm, logPath, m_progress);

    if (section)
        section->writeSectionFile(pairs.viewsDir() + base + QStringLiteral(".sec"));
    const QString infoPath = RCollection::dataFolderPath(pairs.formatCode(), folder, base) + QStringLiteral("info");
    if (QFile::exists(infoPath))
        QFile::remove(infoPath);
    if (QFile::rename(logPath, infoPath))
        logPath = infoPath;
    // Closed before a second program may open it, which would otherwise
    // find it held for writing and open it read-only.
    pairs.close();

    // Quiet runs start no viewer and no second program: a command file has
    // nobody to look at them.
    if (!m_host->isQuiet()) {
        const QString text = QStringLiteral("Geostrophic velocities successfully calculated.\n\nFor details see "
                                            "file:\n %1.\n\nView log file now?")
                                 .arg(shortenPath(logPath, 90, true));
        if (m_host->question(Title, text, true) == YesNoAnswer::Yes)
            analysis->spawnViewer(logPath);
        if (m_host->question(Title, QStringLiteral("Open HUX session on station-pair data?"), true)
            == YesNoAnswer::Yes)
            analysis->startInstance(targetPath);
    }
    return true;
}

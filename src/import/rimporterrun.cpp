// The import run: preparation, analysis, categorisation and the import of
// every category into its collection, with the logs and the summaries.

#include "rimporter.h"

#include "calendar.h"
#include "fileutils.h"
#include "huxerror.h"
#include "huxstatus.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "missingvalues.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rcollectionmanagerhost.h"
#include "rfilereader.h"
#include "rvarassociation.h"
#include "rimportfiledialogs.h"
#include "rimporthost.h"
#include "rimportvariable.h"
#include "pcollection.h"
#include "rprogress.h"
#include "standardmetavariables.h"
#include "standardvariables.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The first error of a log, without its level: the reason a run shows first.
QString firstErrorLine(const RMessageLog &log)
{
    static const QString error = QStringLiteral("ERROR:");
    for (const QString &line : log.lines()) {
        const QString entry = line.trimmed();
        if (entry.startsWith(error))
            return entry.mid(error.size()).section(QLatin1Char('\n'), 0, 0).trimmed();
    }
    return QString();
}

// Task ids of the progress tracker.
constexpr int AnalyzingTask = 1;
constexpr int CategorizingTask = 7;
constexpr int ImportingTask = 22;
constexpr int PreparingTask = 25;
constexpr int LargestLevel = 100;

// Files of this size or more get a level of their own inside the import.
constexpr qint64 NestedLevelFileSize = 250000;
// Stations written between two steps of that level at most.
constexpr int StationsPerNestedStep = 500;
// Answers without a station, in a row, between two polls of the abort (a
// file of short stations that the reader skips moves on long before the
// file is given up, see RImporter::EmptyAnswers).
constexpr int EmptyAnswersPerAbortPoll = 1000;
// A run that took longer reports its analysis problems only in the log.
constexpr qint64 AnalysisMessageSeconds = 300;

// WHP import types of the standard variable sets.
constexpr int WhpBottleType = 18;
constexpr int WhpCtdType = 19;

const char ConnectionFileName[] = "hux_auto_import_settings";
const char ImportTitle[] = "Import";

QString title(const char *text)
{
    return QString::fromLatin1(text);
}

} // namespace

void RImporter::importFiles(const QStringList &files)
{
    if (files.isEmpty())
        return;
    m_runAborted = false;
    m_writeFailure.clear();
    m_importDepth = 0;
    {
        const std::lock_guard<std::mutex> lock(m_folderFileNamesLock);
        m_folderFileNames.clear();
    }
    // A second run of the same importer starts from its own categories.
    m_sourceVariableSet = nullptr;
    deleteVariableSets(m_categories);
    if (!prepareImportFiles(files) || !analyzeImportFiles() || !categorizeImportFiles()) {
        deleteReaders(m_readers);
        releaseCategoryReaders();
        return;
    }
    // Categories are taken in index order; a category without readers (all
    // of its files were rejected) is skipped inside.
    for (int c = 0; c < m_categories.size(); ++c) {
        if (!importCategory(c))
            break;
    }
    releaseCategoryReaders();
    finishImportRun();
    const std::lock_guard<std::mutex> lock(m_folderFileNamesLock);
    m_folderFileNames.clear();
}

QStringList RImporter::folderFileNames(const QString &folder)
{
    const std::lock_guard<std::mutex> lock(m_folderFileNamesLock);
    const auto known = m_folderFileNames.constFind(folder);
    if (known != m_folderFileNames.constEnd())
        return known.value();
    QStringList names;
    QDirIterator it(folder, QDir::Files | QDir::NoSymLinks);
    while (it.hasNext()) {
        it.next();
        names << it.fileName();
    }
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a.compare(b) < 0; });
    m_folderFileNames.insert(folder, names);
    return names;
}

void RImporter::importFile(const QString &path)
{
    importFiles(QStringList({path}));
}

bool RImporter::stepRun(int item, int stride)
{
    if (!m_progress || item % std::max(1, stride) != 0)
        return false;
    if (m_progress->step(true)) {
        m_progress->setAborted(true);
        m_runAborted = true;
    }
    return m_runAborted;
}

void RImporter::releaseCategoryReaders()
{
    QList<RFileReader *> left = m_categoryReaders.values();
    m_categoryReaders.clear();
    deleteReaders(left);
}

void RImporter::deleteReaders(QList<RFileReader *> &readers)
{
    for (RFileReader *reader : qAsConst(readers)) {
        if (reader == m_currentReader)
            m_currentReader = nullptr;
        delete reader;
    }
    readers.clear();
}

bool RImporter::prepareImportFiles(const QStringList &files)
{
    if (m_outputFolder.isEmpty())
        m_outputFolder = QFileInfo(files.first()).absolutePath() + QLatin1Char('/');
    m_autoCreate = !m_collectionManager || !m_collectionManager->currentCollection()
                   || !m_collectionManager->currentCollection()->isOpen();
    m_startTime = QDateTime::currentDateTime();
    // What the unpacking of this run reports goes into its analysis log.
    m_messageLog.clear();

    int stride = 1;
    int depth = 0;
    if (m_progress)
        depth = m_progress->beginForItems(PreparingTask, LargestLevel, files.size(), &stride);
    for (int i = 0; i < files.size(); ++i) {
        const QString &file = files.at(i);
        if (m_mainWindow)
            m_mainWindow->setStatusFieldText(5, QFileInfo(file).fileName());
        addImportFile(file, m_readers);
        if (stepRun(i, stride)) {
            m_progress->end(depth);
            return false;
        }
    }
    // Files that only accompany others (SeaDataNet's readme and metadata
    // files) are no data; readers of other formats never claim to be one.
    for (int i = m_readers.size() - 1; i >= 0; --i) {
        if (m_readers.at(i)->isCompanionFile())
            delete m_readers.takeAt(i);
    }
    if (m_progress)
        m_progress->end(depth);
    m_singleFile = m_readers.size() == 1;
    m_quiet = isQuiet();
    m_interactiveAssociation = !m_autoCreate && !m_quiet;
    return true;
}

bool RImporter::analyzeImportFiles()
{
    m_analysisLogPath = QStringLiteral("%1analysis_log_%2.txt").arg(m_outputFolder, m_timestamp);
    // Files that could not be read or unpacked gave no reader; their
    // messages would be lost with the log's clearing.
    const RMessageLog preparation = m_messageLog;
    m_messageLog.clear();
    m_messageLog.add(QStringLiteral("-----File Analysis Start"), RMessageLog::Plain);
    m_messageLog.append(preparation);

    const int total = m_readers.size();
    int stride = 1;
    int depth = 0;
    if (m_progress)
        depth = m_progress->beginForItems(AnalyzingTask, LargestLevel, total, &stride);
    m_currentUserFile.clear();
    int analysed = 0, accepted = 0, rejected = 0;

    for (int i = 0; i < m_readers.size();) {
        if (stepRun(analysed, stride)) {
            m_progress->end(depth);
            return false;
        }
        RFileReader *reader = m_readers.at(i);
        m_currentReader = reader;
        beginUserFile(reader, 1);
        const int errorsBefore = m_messageLog.errorCount();
        const bool ok = reader->readHeader(&m_messageLog, m_singleFile, m_autoCreate, m_quiet,
                                           &m_interactiveAssociation);
        // Every refused file has its reason in the log, also where its
        // reader gave none, so that the box and the log can say it.
        if (!ok && m_messageLog.errorCount() == errorsBefore)
            m_messageLog.addError(QStringLiteral("%1: the file does not have the form that this import reads; "
                                                 "it is not imported.")
                                      .arg(reader->displayName()));
        reader->prefixLogLines(&m_messageLog);
        ++analysed;
        if (ok) {
            ++accepted;
            ++i;
        } else {
            ++rejected;
            m_readers.removeAt(i);
            m_currentReader = nullptr;
            delete reader;
        }
    }
    if (m_progress)
        m_progress->end(depth);

    m_messageLog.add(QString(), RMessageLog::Plain);
    m_messageLog.add(QStringLiteral("-----File Analysis End"), RMessageLog::Plain);
    m_messageLog.add(QString(), RMessageLog::Plain);
    m_messageLog.add(QStringLiteral("ANALYSIS FILE SUMMARY:   Total=%1\tAnalyzed=%2\tAccepted=%3\t"
                                    "Rejected=%4\tErrors=%5\tWarnings=%6")
                         .arg(total)
                         .arg(analysed)
                         .arg(accepted)
                         .arg(rejected)
                         .arg(m_messageLog.errorCount())
                         .arg(m_messageLog.warningCount()),
                     RMessageLog::Plain);
    return true;
}

bool RImporter::categorizeImportFiles()
{
    const int total = m_readers.size();
    int stride = 1;
    int depth = 0;
    if (m_progress)
        depth = m_progress->beginForItems(CategorizingTask, LargestLevel, total, &stride);
    m_currentUserFile.clear();
    int categorised = 0, accepted = 0, rejected = 0;

    while (!m_readers.isEmpty()) {
        if (stepRun(categorised, stride)) {
            m_progress->end(depth);
            return false;
        }
        RFileReader *reader = m_readers.takeFirst();
        m_currentReader = reader;
        if (m_mainWindow)
            m_mainWindow->setStatusFieldText(5, reader->displayName());
        if (reader->sourcePath() != m_currentUserFile)
            m_currentUserFile = reader->sourcePath();
        const int index = reader->categorize(m_categories, m_autoCreate);
        if (index < 0) {
            m_currentReader = nullptr;
            delete reader;
            ++rejected;
        } else {
            m_categoryReaders.insert(index, reader);
            ++accepted;
        }
        ++categorised;
    }
    m_currentReader = nullptr;
    if (m_progress)
        m_progress->end(depth);

    m_messageLog.add(QStringLiteral("CATEGORIZE FILE SUMMARY: Total=%1\tCategorized=%2\tAccepted=%3\t"
                                    "Rejected=%4")
                         .arg(total)
                         .arg(categorised)
                         .arg(accepted)
                         .arg(rejected),
                     RMessageLog::Plain);
    if (isSeaDataNet())
        m_messageLog.prefixNewLines(QStringLiteral("\t\t\t"));
    const bool problems = m_messageLog.errorCount() > 0 || m_messageLog.warningCount() > 0;
    if (problems || isSeaDataNet())
        m_messageLog.writeTo(m_analysisLogPath);

    if (!m_quiet && m_fileDialogs) {
        if (accepted == 0) {
            // The first reason is in the box itself: the log behind Details
            // may be more than the user wants to read.
            QString text = QStringLiteral("None of the selected files can be imported.");
            const QString reason = firstErrorLine(m_messageLog);
            if (!reason.isEmpty())
                text += QStringLiteral("\n\n") + reason;
            m_fileDialogs->messageWithDetails(title(ImportTitle), text, m_analysisLogPath, false);
            return false;
        }
        if (problems && m_startTime.secsTo(QDateTime::currentDateTime()) < AnalysisMessageSeconds) {
            // With a collection open the data go into that collection and
            // nothing is created: the box names it rather than announcing
            // new collections in the output folder.
            const RCollection *open = m_autoCreate || !m_collectionManager
                                          ? nullptr
                                          : m_collectionManager->currentCollection();
            const QString text =
                open ? QStringLiteral("Analysis of import files finished. HUX is about to import "
                                      "the data into the open collection %1 in:\n\t%2\n\n"
                                      "Problems were encountered during analysis.")
                           .arg(open->name(), open->directory())
                     : QStringLiteral("Analysis of import files finished. HUX is about to import "
                                      "the data into %1 newly created collection(s) in:\n\t%2\n\n"
                                      "Problems were encountered during analysis.")
                           .arg(m_categories.size())
                           .arg(m_outputFolder);
            m_fileDialogs->messageWithDetails(title(ImportTitle), text, m_analysisLogPath, false);
        }
    }
    if (m_categoryReaders.isEmpty() || m_categories.isEmpty())
        return false;

    if (m_importActionId == ImportAction::WhpBottle || m_importActionId == ImportAction::WhpCtd)
        arrangeWhpVariables();

    deleteVariableSets(m_targetVariableSets);
    if (m_autoCreate) {
        for (const HUXVariableSet *set : qAsConst(m_categories))
            m_targetVariableSets.append(new HUXVariableSet(*set));
    } else if (RCollection *open = m_collectionManager->currentCollection()) {
        m_targetVariableSets.append(new HUXVariableSet(*open));
    }

    m_collectionNames.clear();
    m_createdCollections.clear();
    if (m_targetVariableSets.isEmpty()) {
        // The run ends here: the reason goes into the analysis log, which is
        // written again with it, and is shown.
        m_messageLog.addError(QStringLiteral("no target collection"));
        m_messageLog.writeTo(m_analysisLogPath);
        if (!m_quiet && m_fileDialogs)
            m_fileDialogs->messageWithDetails(
                title(ImportTitle),
                QStringLiteral("The files cannot be imported: no target collection."),
                m_analysisLogPath, false);
        return false;
    }

    if (m_progress)
        m_importDepth = m_progress->beginForItems(ImportingTask, LargestLevel, accepted + 1,
                                                  &m_importStride);
    m_importFileCounter = 0;
    m_checkExisting = m_quiet ? false : m_checkExistingDefault;
    return true;
}

bool RImporter::importCategory(int category)
{
    m_sourceVariableSet = m_categories.at(category);
    // A multi-map hands out the values of a key newest first.
    QList<RFileReader *> readers = m_categoryReaders.values(category);
    std::reverse(readers.begin(), readers.end());
    m_categoryReaders.remove(category);
    if (readers.isEmpty())
        return true;

    HUXVariableSet *target = nullptr;
    if (m_autoCreate) {
        target = m_targetVariableSets.value(category);
        QString path = target ? newCollectionPath(category, m_categories.size(), readers) : QString();
        if (path.isEmpty() || !createTargetCollection(path, *target)) {
            deleteReaders(readers);
            return true;
        }
    } else {
        target = m_targetVariableSets.first();
        m_addVariablesError.clear();
        if (!m_interactiveAssociation)
            target = addFileVariables(readers, target);
    }

    RCollection *collection = m_collectionManager ? m_collectionManager->currentCollection() : nullptr;
    if (!beginCollectionImport(collection)) {
        deleteReaders(readers);
        return true;
    }
    QString misc = collection->miscDir();
    if (!misc.isEmpty() && !misc.endsWith(QLatin1Char('/')))
        misc += QLatin1Char('/');
    m_importLogPath = QStringLiteral("%1import_log_%2.txt").arg(misc, m_timestamp);
    if (!m_addVariablesError.isEmpty())
        m_messageLog.addError(m_addVariablesError);
    m_keyMatching = m_sourceVariableSet->isSeaDataNetCompliant() && target->isSeaDataNetCompliant();

    // An interactive import into the open collection asks the user, for
    // the first file of the category, how it is associated; the category's
    // other files take that over. Cancelling abandons the import.
    if (m_interactiveAssociation && !associateInteractively(readers.first(), target)) {
        deleteReaders(readers);
        finishCollectionImport(true, true);
        return false;
    }

    if (m_checkExisting && m_initialStationCount == 0)
        m_checkExisting = false;
    // Merging and updating work only on the stations they find, so they
    // look for them whatever the check-existing choice says.
    m_findExisting = m_initialStationCount > 0 && (m_checkExisting || m_importMode != Add);
    if (m_findExisting)
        setupDuplicateCheck(m_keyMatching);

    m_currentUserFile.clear();
    m_userFiles.clear();
    m_userFileStationCounts.clear();
    m_userFileSuccesses = 0;
    m_userFileFailures = 0;
    m_messageLog.setMark(-1);
    const int categoryFiles = readers.size();
    m_usedFileCount = 0;

    while (!readers.isEmpty()) {
        if (stepRun(m_importFileCounter++, m_importStride))
            break;
        RFileReader *reader = readers.takeFirst();
        m_currentReader = reader;
        const bool goOn = importReader(reader, target);
        reader->prefixLogLines(&m_messageLog);
        m_currentReader = nullptr;
        delete reader;
        if (!goOn)
            break;
    }
    deleteReaders(readers);
    releaseGivenAssociations();

    // Every store is on disk before the import counts it: a write the disk
    // refused undoes the whole import.
    if (m_writeFailure.isEmpty() && !m_runAborted) {
        HUX::clearLastError();
        if (collection->commitWrites() != HUX::NoErr) {
            m_writeFailure = HUX::lastErrorText();
            if (m_writeFailure.isEmpty())
                m_writeFailure = QStringLiteral("%1: the stored stations could not be written").arg(collection->path());
        }
    }
    if (!m_writeFailure.isEmpty())
        m_messageLog.addError(QStringLiteral("The stations could not be stored: %1. The collection is left as it "
                                             "was before the import.")
                                  .arg(m_writeFailure));

    if (!m_currentUserFile.isEmpty()) {
        addStationSummaryLine();
        m_messageLog.add(userFileSummary(), RMessageLog::Plain);
        m_messageLog.add(QString(), RMessageLog::Plain);
    }
    m_messageLog.add(QString(), RMessageLog::Plain);
    m_messageLog.add(QString(), RMessageLog::Plain);
    m_messageLog.add(QStringLiteral("-----File Import End"), RMessageLog::Plain);
    m_messageLog.add(QString(), RMessageLog::Plain);
    m_messageLog.add(QString(), RMessageLog::Plain);
    setImportFileCounts(categoryFiles, m_usedFileCount);
    m_messageLog.add(importFileSummary(), RMessageLog::Plain);
    m_messageLog.writeTo(m_importLogPath);

    bool undo = false;
    const bool writeFailed = !m_writeFailure.isEmpty();
    // An aborted run is undone whatever the user would answer: no summary
    // asks about stations that are about to go.
    if (!m_quiet && !m_runAborted && !writeFailed && m_targetVariableSets.size() == 1) {
        const bool problems = m_messageLog.errorCount() > 0 || m_messageLog.warningCount() > 0;
        undo = showImportSummary(problems, m_importLogPath);
    }
    if (writeFailed && !m_quiet && m_fileDialogs)
        m_fileDialogs->messageWithDetails(title(ImportTitle),
                                          QStringLiteral("The import failed: %1\n\nThe collection is left as it "
                                                         "was before the import.")
                                              .arg(m_writeFailure),
                                          m_importLogPath, false);
    if (m_runAborted || writeFailed)
        undo = true;
    const QString createdPath = m_autoCreate ? collection->path() : QString();
    finishCollectionImport(undo, m_categories.size() == 1);
    // A new collection whose import was undone or stopped holds nothing the
    // user had before; like any partly written new collection it goes.
    if (undo && !createdPath.isEmpty())
        discardCreatedCollection(createdPath);
    // After an abort or a failed write the later categories are not
    // imported.
    return !m_runAborted && !writeFailed;
}

void RImporter::discardCreatedCollection(const QString &path)
{
    RCollection *current = m_collectionManager ? m_collectionManager->currentCollection() : nullptr;
    HUX::Status status = HUX::NoErr;
    if (current && current->path() == path)
        status = m_collectionManager->deleteCollection();
    else
        status = RCollection::deleteCollection(path, true);
    if (status != HUX::NoErr)
        return;
    m_createdCollections.removeAll(shortenPath(path, 100, true));
    m_collectionNames.removeAll(QFileInfo(path).completeBaseName());
}

namespace {

// What of a station gives the primary variable, for the log.
QString stationSourceText(RFileReader::StationPrimary source, bool withTime)
{
    if (source == RFileReader::StationPrimary::Time)
        return withTime ? QStringLiteral("date and time") : QStringLiteral("date");
    return QStringLiteral("sensor depth");
}

} // namespace

bool RImporter::importReader(RFileReader *reader, HUXVariableSet *target)
{
    beginUserFile(reader, 3);
    m_messageLog.setMark(-1);

    const bool associated = associateReader(reader, target);
    RImportStation *buffer = importStation();
    RStation *station = targetStation();
    if (!associated)
        return true;
    if (!buffer || !station) {
        m_messageLog.addError(QStringLiteral("%1: no station buffer for the target collection; the "
                                             "file is not imported.")
                                  .arg(reader->filePath()));
        return true;
    }
    journalUserFile();
    QList<int> active = reader->dataAssociations().keys();
    const int primaryIndex = target->primaryVarIndex();
    if (m_stationPrimary != RFileReader::StationPrimary::None && !active.contains(primaryIndex)) {
        active << primaryIndex;
        std::sort(active.begin(), active.end());
    }
    buffer->clear(active);
    int withoutPrimary = 0;
    int delivered = 0;
    // The history line names the source file's signature: while that is
    // worked out, the stations' histories wait for it.
    m_deferHistories = m_sourceInfoTask.valid();
    m_deferredHistories.clear();
    const QString historyLine = m_deferHistories ? QString() : makeHistoryLine();

    int nestedDepth = 0;
    if (m_progress && reader->fileSize() >= NestedLevelFileSize)
        nestedDepth = m_progress->begin(ImportingTask, LargestLevel, 1.0 / m_importStride);

    bool keepAsking = true;
    int lastPercent = 0;
    int sinceStep = 0;
    bool aborted = false;
    // Writes one prepared station and steps the progress; false when the
    // run is to stop.
    const auto writeOne = [&](RStation *prepared, int permille) {
        const int result = writeStation(prepared, historyLine, m_findExisting, m_keyMatching, &keepAsking);
        // Every other answer, a closed or cancelled question among them,
        // is a station not written; the import goes on with the next.
        if (result == HUX::NoErr) {
            reader->addStationWritten();
            ++m_stationCounter;
            ++sinceStep;
        }
        countUserFileStation(result == HUX::NoErr);
        journalSource(false);
        // A write the disk refused ends the import, which is then undone.
        if (!m_writeFailure.isEmpty()) {
            aborted = true;
            return false;
        }

        const int percent = int(permille * 0.1);
        if (nestedDepth > 0 && (sinceStep > StationsPerNestedStep || percent > lastPercent)) {
            const bool abort = m_progress->stepBy(std::max(0, percent - lastPercent), true);
            lastPercent = std::max(lastPercent, percent);
            sinceStep = 0;
            if (abort) {
                m_progress->setAborted(true);
                m_runAborted = aborted = true;
                return false;
            }
        }
        return true;
    };
    // While the reader answers no station, the abort is polled.
    EmptyAnswers empty;
    const bool reading = reader->startReading();
    if (reading && canPrepareAhead(reader)) {
        importPreparedAhead(reader, target, writeOne, &delivered, &withoutPrimary);
    } else if (reading) {
        while (!reader->atEnd()) {
            if (reader->readNextStation(buffer, &m_messageLog) == 0) {
                if (!empty.add(reader, &m_messageLog))
                    break;
                if (empty.count % EmptyAnswersPerAbortPoll == 0 && m_progress && m_progress->pollAbort()) {
                    m_progress->setAborted(true);
                    m_runAborted = aborted = true;
                    break;
                }
                continue;
            }
            empty.reset();
            ++delivered;
            if (m_stationPrimary != RFileReader::StationPrimary::None && !fillPrimaryFromStation(buffer, target))
                ++withoutPrimary;
            reader->applyKeyConversions(buffer, m_targetRCollection ? m_targetRCollection->keyVariables() : nullptr,
                                        m_variablePrompt);
            prepareStation(station);
            if (!writeOne(station, reader->progressPermille()))
                break;
        }
    }
    reader->close(&m_messageLog);
    if (withoutPrimary > 0)
        m_messageLog.addWarning(QStringLiteral("%1 of %2 stations of file %3 give no %4; their %5 is missing.")
                                    .arg(withoutPrimary)
                                    .arg(delivered)
                                    .arg(reader->filePath(), stationSourceText(m_stationPrimary, false),
                                         target->primaryVariable()->displayLabel()));
    if (m_deferHistories)
        fileDeferredHistories(makeHistoryLine());
    journalSource(true);
    if (reader->stationsWritten() == 0)
        m_messageLog.addError(QStringLiteral("No data extractable from file %1.").arg(reader->filePath()));
    else
        ++m_usedFileCount;
    if (nestedDepth > 0)
        m_progress->end(nestedDepth);
    return !aborted;
}

bool RImporter::EmptyAnswers::add(RFileReader *reader, RMessageLog *log)
{
    const int here = reader->progressPermille();
    if (here != at) {
        at = here;
        count = 0;
    }
    if (++count < WithoutProgress)
        return true;
    log->addError(QStringLiteral("Reading file %1 stopped: no station came out of %2 reads in a row at one place.")
                      .arg(reader->filePath())
                      .arg(count));
    return false;
}

bool RImporter::associateReader(RFileReader *reader, HUXVariableSet *target)
{
    const bool positions = reader->associateWithVariableSet(target);
    bool primary = reader->associateVariables(target);
    // Without anyone to ask, what a file calls its pressure, temperature...
    // goes to the collection's variable of that role.
    m_stationPrimary = RFileReader::StationPrimary::None;
    if (!m_autoCreate && !m_interactiveAssociation) {
        primary = reader->associateByKeyRoles(target, m_targetRCollection ? m_targetRCollection->keyVariables() : nullptr);
        // A file that gives the primary variable only per station gives it
        // to every sample of the station.
        if (!primary && !m_hasGivenAssociations) {
            m_stationPrimary = reader->stationPrimarySource(target);
            primary = m_stationPrimary != RFileReader::StationPrimary::None;
            if (primary)
                m_messageLog.addInfo(QStringLiteral("%1 of file %2 is taken from each station's %3.")
                                         .arg(target->primaryVariable()->displayLabel(), reader->filePath(),
                                              stationSourceText(m_stationPrimary, true)));
        }
    }
    bool associated = positions && primary;
    if (m_hasGivenAssociations)
        associated = applyGivenAssociations(reader, target);
    // The folder's connection file is the user's standing word on the meta
    // variables it names: it overrides the automatic and the dialog's choice.
    reader->loadMetaVarConnections(target, QString::fromLatin1(ConnectionFileName));
    if (!associated) {
        QString missing;
        const HUXVariable *p = target ? target->primaryVariable() : nullptr;
        if (!m_hasGivenAssociations && !positions)
            missing = QStringLiteral("Longitude and Latitude");
        else if (p && !reader->dataAssociations().contains(target->primaryVarIndex()))
            missing = p->displayLabel();
        m_messageLog.addWarning(missing.isEmpty()
                                    ? QStringLiteral("No var connections. File discarded.")
                                    : QStringLiteral("No var connections. File discarded. (no source for %1)")
                                          .arg(missing));
        return false;
    }
    // What the collection does not take is named, so that nothing of the
    // file goes without a word.
    for (const RImportVariable *v : reader->unassociatedDataVariables())
        m_messageLog.addWarning(QStringLiteral("Variable %1 of file %2 is not imported: no collection "
                                               "variable takes it.")
                                    .arg(v->displayLabel(), reader->filePath()));
    return true;
}

bool RImporter::fillPrimaryFromStation(RImportStation *buffer, const HUXVariableSet *target) const
{
    const int p = target ? target->primaryVarIndex() : -1;
    if (!buffer || p < 0 || p >= target->variableCount() || !buffer->isActiveColumn(p))
        return false;
    double value = HUX::MissingValue;
    if (m_stationPrimary == RFileReader::StationPrimary::Time) {
        const RImportStation::Header &h = buffer->header();
        if (h.hasDate()) {
            const bool time = h.hasTime();
            const double second = time && h.second != HUX::MissingValue ? h.second : 0.0;
            value = decimalYear(int(h.year), int(h.month), int(h.day), time ? int(h.hour) : 0,
                                time ? int(h.minute) : 0, second);
        }
    } else if (m_stationPrimary == RFileReader::StationPrimary::SensorDepth) {
        // "00150", perhaps followed by the units or the instrument.
        static const QRegularExpression number(QStringLiteral("^\\s*([-+]?\\d+(?:\\.\\d*)?)"));
        const int meta = target->indexOfMetaVarType(HUXVariable::METASENSORDEPTH);
        const QRegularExpressionMatch m = number.match(meta >= 0 ? buffer->metaText(meta) : QString());
        if (m.hasMatch())
            value = m.captured(1).toDouble();
    }
    // As many samples as the file's own columns hold.
    int n = 0;
    for (int c : buffer->activeColumns()) {
        const RImportStation::Column &column = buffer->column(c);
        n = std::max({n, int(column.values.size()), int(column.texts.size())});
    }
    RImportStation::Column &column = buffer->column(p);
    column.values.fill(value, n);
    column.flags.fill(static_cast<quint8>(target->variable(p)->defaultQualityFlag()), n);
    column.errors.fill(HUX::MissingValue, n);
    column.texts.clear();
    column.hasErrors = false;
    column.count = value == HUX::MissingValue ? 0 : n;
    return value != HUX::MissingValue;
}

HUXVariableSet *RImporter::addFileVariables(const QList<RFileReader *> &readers, HUXVariableSet *target)
{
    RCollection *collection = m_collectionManager ? m_collectionManager->currentCollection() : nullptr;
    // A netCDF collection keeps the variables of its file.
    if (!collection || !collection->isOpen() || !target || collection->formatCode() == PCollection::NetCdfFormat)
        return target;
    QList<HUXVariable *> added;
    auto known = [&](const HUXVariable &v) {
        for (const HUXVariable *a : qAsConst(added))
            if (a->matches(v.label(), v.units(), Qt::CaseInsensitive))
                return true;
        return false;
    };
    // A collection variable that a file's variable feeds as it is gets the
    // file's decimals where they are more: an export then prints the values
    // as the file has them.
    QMap<int, int> digits;
    const QList<HUXVariable *> targets = target->variables();
    for (RFileReader *reader : readers) {
        reader->associateVariables(target);
        reader->associateByKeyRoles(target, collection->keyVariables());
        const HUXVariableSet *own = reader->targetVariableSet();
        const RFileReader::AssociationMap &fed = reader->dataAssociations();
        for (auto it = fed.cbegin(); it != fed.cend(); ++it) {
            const RVarAssociation *a = it.value();
            if (!a || !a->source || a->conversion > 1 || it.key() < 0 || it.key() >= targets.size())
                continue;
            int file = a->source->significantDigits();
            for (const HUXVariable *t : own ? own->variables() : QList<HUXVariable *>())
                if (t->matches(a->source->label(), a->source->units(), Qt::CaseInsensitive))
                    file = std::max(file, t->significantDigits());
            if (file > std::max(targets.at(it.key())->significantDigits(), digits.value(it.key(), -1)))
                digits.insert(it.key(), file);
        }
        for (const RImportVariable *v : reader->unassociatedDataVariables()) {
            if (known(*v))
                continue;
            const HUXVariable *model = nullptr;
            for (const HUXVariable *t : own ? own->variables() : QList<HUXVariable *>())
                if (!model && t->matches(v->label(), v->units(), Qt::CaseInsensitive))
                    model = t;
            HUXVariable *n = model ? model->clone()
                                   : new HUXVariable(v->label(), v->units(), v->comment(), v->significantDigits(),
                                                     v->qualityFlagSet() ? v->qualityFlagSet()->id() : 0,
                                                     HUXVariable::BASIC, v->valueType(), v->byteLength());
            // No variable of the collection gives it values.
            n->setId(-1);
            added << n;
        }
    }
    if (added.isEmpty() && digits.isEmpty())
        return target;
    QList<HUXVariable *> data = collection->variables();
    for (auto it = digits.cbegin(); it != digits.cend(); ++it) {
        if (it.key() >= data.size())
            continue;
        HUXVariable *raised = data.at(it.key())->clone();
        raised->setSignificantDigits(it.value());
        data[it.key()] = raised;
        // Freed with the added ones.
        added.prepend(raised);
    }
    for (HUXVariable *v : qAsConst(added))
        if (!data.contains(v))
            data << v;
    int field = 0, type = 0;
    collection->dataFieldAndType(&field, &type);
    const bool changed = m_collectionManager->changeCollectionVariables(nullptr, &data, field, type,
                                                                        collection->primaryVarIndex(), true);
    qDeleteAll(added);
    collection = m_collectionManager->currentCollection();
    if (!changed || !collection || !collection->isOpen()) {
        const QString path = collection ? collection->path() : QString();
        m_addVariablesError = QStringLiteral("The variables of the import files could not be added to the "
                                             "collection %1: %2")
                                  .arg(path, HUX::lastErrorText());
        return target;
    }
    delete m_targetVariableSets.takeFirst();
    m_targetVariableSets.prepend(new HUXVariableSet(*collection));
    return m_targetVariableSets.first();
}

void RImporter::finishImportRun()
{
    if (m_progress && m_importDepth > 0)
        m_progress->end(m_importDepth);
    m_importDepth = 0;

    RCollectionManagerHost *host = m_collectionManager ? m_collectionManager->host() : nullptr;
    if (host) {
        if (m_collectionManager->isCollectionOpen()) {
            host->setAppStatus(RCollectionManagerHost::Ready, QString());
            if (m_mainWindow)
                m_mainWindow->refreshCurrentStation();
        } else {
            host->setAppStatus(RCollectionManagerHost::NoCollection, QString());
        }
    }

    if (!m_quiet && m_fileDialogs && m_targetVariableSets.size() >= 2) {
        const QString text =
            m_createdCollections.isEmpty()
                ? QStringLiteral("No collections were created and no station data could be imported!")
                : QStringLiteral("HUX has created the following collection(s):\n\n\t%1\n\n\nYou can open "
                                 "any one of these collections via 'File > Recent Files'.")
                      .arg(m_createdCollections.join(QStringLiteral("\n\t")));
        m_fileDialogs->messageWithDetails(QStringLiteral("Import Summary"), text, QString(), false);
    }
    deleteVariableSets(m_targetVariableSets);
}

void RImporter::arrangeWhpVariables()
{
    int type = 0;
    if (m_importActionId == ImportAction::WhpBottle)
        type = WhpBottleType;
    else if (m_importActionId == ImportAction::WhpCtd)
        type = WhpCtdType;
    else
        return;

    QStringList front;
    const QList<HUXVariable *> standard = standardDataVariables(type);
    for (const HUXVariable *v : standard)
        front << v->displayLabel(false, false);
    qDeleteAll(standard);
    // The descriptor variables go to the end once the WHP readers, which
    // read them from the WHP import settings, are part of the program.
    // The sample descriptors of the WHP import settings follow every
    // measured variable, standard or not.
    const QStringList back =
        m_categoryReaders.isEmpty() ? QStringList() : m_categoryReaders.first()->descriptorVariableLabels();
    const QMap<int, int> keys = standardKeyVariables(type);
    for (HUXVariableSet *set : qAsConst(m_categories))
        set->arrangeVariables(front, back, keys);
}

bool RImporter::showImportSummary(bool problems, const QString &detailsPath)
{
    int total = 0;
    for (int n : qAsConst(m_userFileStationCounts))
        total += n;

    QString text;
    if (total == 0) {
        text = QStringLiteral("No stations were %1!").arg(modeVerb());
    } else {
        QString files;
        if (m_userFiles.size() < 10) {
            for (const QString &file : qAsConst(m_userFiles))
                files += QStringLiteral("\n\t") + shortenPath(file, 90, true);
        } else {
            files = QStringLiteral("\n %1 files.").arg(m_userFiles.size());
        }
        files += QLatin1Char('\n');
        const QString collection = m_targetRCollection ? m_targetRCollection->basePath() : QString();
        text = QStringLiteral("Collection:\t%1\n\n%2 station%3 %4 from%5")
                   .arg(shortenPath(collection, 90, true))
                   .arg(total)
                   .arg(total == 1 ? QString() : QStringLiteral("s"), modeVerb(), files);
    }
    if (problems)
        text += QStringLiteral("\n\nProblems were encountered during import.");

    if (isQuiet())
        return false;
    const bool undoButton = m_importMode == Add;
    const bool closedWithoutOk = m_fileDialogs->messageWithDetails(title(ImportTitle), text, detailsPath,
                                                                   undoButton);
    return undoButton && closedWithoutOk;
}

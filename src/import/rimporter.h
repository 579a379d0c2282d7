#ifndef RIMPORTER_H
#define RIMPORTER_H

#include "importformats.h"
#include "importjournal.h"
#include "rfilereader.h"
#include "rimportstation.h"
#include "rkeyvariables.h"
#include "rmessagelog.h"
#include "rsamplematcher.h"
#include "rstation.h"
#include "rstationfinder.h"

#include <QBitArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMultiMap>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <future>
#include <memory>
#include <mutex>

class HUXCollection;
class HUXVariableSet;
class RCollection;
class RFileReader;
class RCollectionManager;
class RImportFileDialogs;
class RImportHost;
class RProgress;
class RRecordBuffer;
class RImportVariable;
class RVarAssociation;
class RWrittenStations;
class RStation;
class HUXVariable;

// One import of data files of one format into collections. The creator
// passes the import action id, which chooses the format; the importer then
// holds the format's row of the import format table, the settings read when
// it was made, its working folders, the readers of the import files and the
// counters of the run. It is made for one run (or one netCDF set-up) and
// destroyed afterwards; the unpacked files of the run go with it.
class RImporter : public QObject
{
    Q_OBJECT

public:
    enum ImportMode { Add = 0, Merge = 1, Update = 2 };

    // The host may be none (tests, tools): the defaults then hold and the
    // work folder lies in the system's temporary folder.
    RImporter(RImportHost *mainWindow, int importActionID, const QString &userName);
    ~RImporter() override;

    // The words the summaries and the collection log use for the modes.
    static const QStringList importModeNames;

    RImportHost *mainWindow() const { return m_mainWindow; }
    RProgress *progress() const { return m_progress; }
    int importActionId() const { return m_importActionId; }
    QString userName() const { return m_userName; }
    QString formatKey() const { return m_formatKey; }
    QString timestamp() const { return m_timestamp; }
    // The names of the plain files (no links) in a folder, sorted by name,
    // as the folder was listed at its first asking in this run: a reader
    // that looks beside its file for companions does not list a folder of
    // many data files once per file. Safe from any thread of the run.
    QStringList folderFileNames(const QString &folder);
    QString importTitle() const { return m_importTitle; }
    QString selectionTitle() const { return m_selectionTitle; }
    QString fileFilter() const { return m_fileFilter; }
    QString collectionBaseName() const { return m_collectionBaseName; }
    QString outputFolder() const { return m_outputFolder; }
    // The run's unpack folder "hux_import/" below the session folder, with
    // "/" at the end.
    QString importFolder() const { return m_importFolder; }
    RMessageLog *messageLog() { return &m_messageLog; }
    RRecordBuffer *recordBuffer() const { return m_recordBuffer.get(); }

    double stationBreakPositionTolerance() const { return m_stationBreakPositionTolerance; }
    double stationBreakTimeTolerance() const { return m_stationBreakTimeTolerance; }
    double cnvBinSize() const { return m_cnvBinSize; }
    bool cnvSplitCasts() const { return m_cnvSplitCasts; }
    bool checkExistingDefault() const { return m_checkExistingDefault; }

    HUXCollection *collection() const { return m_targetCollection; }
    RFileReader *fileReader() const { return m_currentReader; }
    HUXVariableSet *variableSet() const { return m_sourceVariableSet; }
    int importMode() const { return m_importMode; }
    void setImportMode(int mode);
    int stationCounter() const { return m_stationCounter; }

    // The text a meta variable of that kind gets when the source has none.
    QString defaultMetaValue(int varType) const;
    // Fills empty cruise, station and type labels; the number filled.
    int fillDefaultHeader(RImportStation::Header &header) const;
    static void deleteVariableSets(QList<HUXVariableSet *> &list);

    // True when a reader is registered for the format's files.
    bool hasFileReader() const;
    // A new reader for a file, owned by the caller; the file path is the file
    // that is read (empty: the source itself). Null, with the reason as the
    // thread's error detail, when the format has no reader for the file.
    RFileReader *createFileReader(const QString &sourcePath, const QString &filePath);

    // Binds a netCDF file opened as a collection to a variable layout: one
    // kept in the collection's view documents, else the set-up wizard's, else
    // (no host, or a host without the wizard) the wizard's default choices
    // taken without asking. wizardUsed tells that a new layout was made. On
    // success the collection owns this importer, which must have been made
    // with new, and deletes it when it closes; on failure the caller keeps it.
    bool setupNetCdfEmulation(const QString &path, RCollection *collection, QString &viewFile,
                              bool useRecentView, bool *wizardUsed);

    // The "Recent" key under which the folder of the last chosen import
    // files is kept ("Argo_Profile_ImportDir").
    QString importDirKey() const;
    // The remembered folder in the settings file (the open collection's, or
    // the main one without a collection) when it still exists, else the
    // default.
    QString rememberedImportFolder(const QString &settingsPath, const QString &defaultFolder) const;
    // Keeps the folder under the key when the folder exists.
    void rememberImportFolder(const QString &settingsPath, const QString &folder) const;

private:
    void readFormatSettings();
    void loadReaderTables();
    void releaseReaderTables();
    void makeImportFolder();

    QString m_userName;
    RImportHost *m_mainWindow;
    RProgress *m_progress = nullptr;
    int m_importActionId;
    QString m_formatKey;
    int m_importMode = Add;
    QString m_importFolder;
    // The folder that holds the import folder; empty when none could be
    // made, and then nothing is ever removed.
    QString m_importBase;
    RMessageLog m_messageLog;
    QList<RFileReader *> m_readers;
    QMultiMap<int, RFileReader *> m_categoryReaders;
    RFileReader *m_currentReader = nullptr;
    bool m_autoCreate = false;
    QList<HUXVariableSet *> m_categories;
    QList<HUXVariableSet *> m_targetVariableSets;
    HUXVariableSet *m_sourceVariableSet = nullptr;
    HUXCollection *m_targetCollection = nullptr;
    int m_stationCounter = 0;
    std::unique_ptr<RRecordBuffer> m_recordBuffer;
    QString m_timestamp;
    QHash<QString, QStringList> m_folderFileNames;
    std::mutex m_folderFileNamesLock;
    QString m_importTitle;
    QString m_selectionTitle;
    QString m_fileFilter;
    QString m_collectionBaseName;
    QString m_outputFolder;
    bool m_checkExistingDefault = false;
    double m_stationBreakPositionTolerance = 0.1;
    double m_stationBreakTimeTolerance = 1.0;
    double m_cnvBinSize = 1.0;
    bool m_cnvSplitCasts = true;
    bool m_wodShortCruiseLabels = true;
    bool m_tablesLoaded = false;
    // The base folder was made by this importer and goes with it.
    bool m_ownBase = false;

public:
    // Per-user-file bookkeeping and the summary texts of the logs
    // (rimporterlogs.cpp). Phase 1 is the analysis, 3 the import.
    bool beginUserFile(RFileReader *reader, int phase);
    void addStationSummaryLine();
    // Counts one station of the current user file.
    void countUserFileStation(bool written);
    QString userFileSummary() const;
    QString importFileSummary() const;
    QString modeVerb() const;
    static QString modeVerb(int mode);
    bool isSeaDataNet() const;
    void setImportFileCounts(int categoryFiles, int usedFiles);
    QString currentUserFile() const { return m_currentUserFile; }
    // The source file's description (modification time, size, digest);
    // waits for its digest when that is still being worked out.
    QString sourceInfo() const;
    int userFileSuccesses() const { return m_userFileSuccesses; }
    int userFileFailures() const { return m_userFileFailures; }
    QStringList userFiles() const { return m_userFiles; }
    // The first error of the run's log, else its first warning, without its
    // tag; empty when it holds neither.
    QString firstProblem() const;
    // The import log of the last collection the run imported into.
    QString importLogPath() const { return m_importLogPath; }
    // Why the stations of the run could not be stored (a write the disk
    // refused: the file and the system's reason); the collection was then
    // put back as it was before the import. Empty when every write went
    // through.
    QString writeFailure() const { return m_writeFailure; }
    QList<int> userFileStationCounts() const { return m_userFileStationCounts; }
    QStringList summaryLines() const { return m_summaryLines; }

private:
    // Takes the description worked out beside the reading, if any.
    void settleSourceInfo() const;

    QString m_currentUserFile;
    mutable QString m_sourceInfo;
    // The description of a source file that only its own bytes give, worked
    // out while its stations are read: the digest of a large file takes
    // about as long as reading it.
    mutable std::future<QString> m_sourceInfoTask;
    int m_userFileSuccesses = 0;
    int m_userFileFailures = 0;
    QStringList m_userFiles;
    QList<int> m_userFileStationCounts;
    QStringList m_summaryLines;
    int m_categoryFileCount = 0;
    int m_usedFileCount = 0;

public:
    // --- Gathering the import files -------------------------------------------
    // The dialogs of the run; none (the default) makes the run quiet.
    void setFileDialogs(RImportFileDialogs *dialogs) { m_fileDialogs = dialogs; }
    bool isQuiet() const;
    // The chosen files as absolute paths (a single list file stands for the
    // files it names); folder is the start folder or, quiet, the path with
    // wildcards, and on return the folder of the chosen files. False when
    // nothing was chosen.
    bool selectImportFiles(QStringList &files, QString &folder);
    // Unpacks an archive below the import folder and appends one reader per
    // data file; the number appended.
    int addImportFile(const QString &path, QList<RFileReader *> &readers);

    // --- Target collections ----------------------------------------------------
    void setCollectionManager(RCollectionManager *manager) { m_collectionManager = manager; }
    RCollectionManager *collectionManager() const { return m_collectionManager; }
    // The path of a new collection for category c of n; empty when the user
    // cancelled the save dialog.
    QString newCollectionPath(int category, int categoryCount, const QList<RFileReader *> &readers);
    // Creates the collection at path from the set and opens it through the
    // collection manager, which then holds it as its current collection;
    // none on failure (path holds the name actually used).
    RCollection *createTargetCollection(QString &path, const HUXVariableSet &set);
    bool beginCollectionImport(RCollection *collection);
    void finishCollectionImport(bool undo, bool show);
    int initialStationCount() const { return m_initialStationCount; }
    QStringList collectionNames() const { return m_collectionNames; }
    QStringList createdCollections() const { return m_createdCollections; }
    QStringList &summaryLinesRef() { return m_summaryLines; }
    // Stations of the target collection to delete when the import finishes.
    QVector<int> &replacedStations() { return m_replacedStations; }

private:
    // The file's series that an automatic netCDF layout leaves out, named in
    // the import log, the session log and the window's status line.
    void reportSeriesNotShown(const RFileReader *reader);

    RImportFileDialogs *m_fileDialogs = nullptr;
    RCollectionManager *m_collectionManager = nullptr;
    RCollection *m_targetRCollection = nullptr;
    int m_initialStationCount = 0;
    QStringList m_collectionNames;
    QStringList m_createdCollections;
    QVector<int> m_replacedStations;
    // The record of the import beside the collection's log, kept until the
    // import's lines are in the log, so that a killed import leaves its
    // stations accounted for; the user file it names last, and whether its
    // signature is in it.
    ImportJournal m_importJournal;
    QString m_journalledFile;
    bool m_journalledSource = false;
    // Enters the current user file, before its first station is stored.
    void journalUserFile();
    // Enters the user file's signature once it is known; wait: also while it
    // is still being worked out.
    void journalSource(bool wait);

public:
    // --- The import run (rimporterrun.cpp) ---------------------------------
    // The whole import of the chosen files into collections: preparation,
    // analysis, categorisation, association and writing, with the logs and
    // the summaries. Nothing happens for an empty list.
    void importFiles(const QStringList &files);
    void importFile(const QString &path);
    // WHP bottle and CTD imports: every category's data variables in the
    // order of the standard WHP set.
    void arrangeWhpVariables();
    // The summary box after one collection; true when the user undid an ADD
    // import.
    bool showImportSummary(bool problems, const QString &detailsPath);
    // The window's variable identification, which the key-variable
    // conversions of imported stations ask; none (the default) never asks.
    void setVariablePrompt(const VariablePrompt &prompt) { m_variablePrompt = prompt; }

private:
    // Deletes a collection this run created and then undid.
    void discardCreatedCollection(const QString &path);
    // Fields of the run.
    // The phases of the run; each answers false when the run ends there.
    bool prepareImportFiles(const QStringList &files);
    bool analyzeImportFiles();
    bool categorizeImportFiles();
    bool importCategory(int category);
    // Reads one reader's stations into the target collection; false when
    // the user aborted.
    bool importReader(RFileReader *reader, HUXVariableSet *target);
    // A quiet import into the open collection: the data variables of the
    // category's files that no collection variable takes, by label or by
    // key-variable role, are added to the collection as a collection made
    // from the file would have them; the target set is made anew.
    HUXVariableSet *addFileVariables(const QList<RFileReader *> &readers, HUXVariableSet *target);
    // Associates the reader with the target; false, with a warning naming
    // what has no source, when the file cannot be imported.
    bool associateReader(RFileReader *reader, HUXVariableSet *target);
    // A station whose primary variable comes from its header
    // (RFileReader::stationPrimarySource): every sample gets the header's
    // value; false when the header does not give it.
    bool fillPrimaryFromStation(RImportStation *buffer, const HUXVariableSet *target) const;
    void finishImportRun();
    // Steps the level every stride-th item; true when the user aborted.
    bool stepRun(int item, int stride);
    void deleteReaders(QList<RFileReader *> &readers);
    void releaseCategoryReaders();

    VariablePrompt m_variablePrompt;
    bool m_quiet = true;
    bool m_interactiveAssociation = false;
    // What addFileVariables could not do, for the import log it precedes.
    QString m_addVariablesError;
    // Where the file being imported gives the primary variable per station.
    RFileReader::StationPrimary m_stationPrimary = RFileReader::StationPrimary::None;
    bool m_singleFile = false;
    QDateTime m_startTime;
    bool m_checkExisting = false;
    // What the writing of the current collection is told: check existing,
    // or a MERGE or UPDATE into a collection that holds stations.
    bool m_findExisting = false;
    bool m_keyMatching = false;
    bool m_runAborted = false;
    QString m_writeFailure;
    // Whether the target collection kept the state before the import to go
    // back to (RCollection::keepWritePoint).
    bool m_writePointKept = false;
    QString m_analysisLogPath;
    QString m_importLogPath;
    // Depth of the "Importing file(s)" level; 0 while none is open.
    int m_importDepth = 0;
    int m_importStride = 1;
    int m_importFileCounter = 0;

public:
    // --- Writing imported stations (rimporterwrite.cpp) ---------------------
    // The station buffer and the station object of the target collection,
    // made by beginCollectionImport; none outside a collection's import.
    RImportStation *importStation() const;
    RStation *targetStation() const;
    // Prepares the search for existing stations of the collection; false
    // (and no search) when the collection held no station at the start.
    bool setupDuplicateCheck(bool keyMatching);
    // Moves the station buffer into the station object; always true.
    bool prepareStation(RStation *station);
    // Whether stations are read and prepared ahead of their writing, on a
    // thread of their own, where the reader allows it and the import writes
    // every station as new (see canPrepareAhead): never, on machines of
    // enough processors (the default), or always. Either way the files of
    // an import that runs to its end are the same.
    enum class PrepareAhead { Never, WithProcessors, Always };
    static void setStationsPreparedAhead(PrepareAhead when);
    // The station history line of the current reader's stations.
    QString makeHistoryLine() const;
    // 0 written, 1 a question was closed or cancelled, 9 not written.
    int writeStation(RStation *station, const QString &historyLine, bool checkExisting,
                     bool keyMatching, bool *keepAsking);
    // The existing station with the incoming values merged in (MERGE) or
    // updated (UPDATE); none when there is nothing to merge into.
    RStation *mergeStation(RStation *incoming, int existingIndex);
    // Per incoming sample the matching existing sample, or -1; empty when the
    // incoming station has no primary values.
    QVector<int> matchSamples(RStation *incoming, RStation *existing, const HUXVariable *primary);
    // Stations of the collection's start marked for deletion at the finish.
    int replacedCount() const { return m_replacedCount; }
    RSampleMatcher *sampleMatcher() const { return m_sampleMatcher.get(); }
    // The reader whose stations are written next (the run makes each
    // reader current in turn).
    void setCurrentReader(RFileReader *reader) { m_currentReader = reader; }

private:
    // Fields of the writing.
    // Makes the writing's per-collection objects anew (beginCollectionImport)
    // or drops them (finishCollectionImport).
    void resetWriting(RCollection *collection);
    // The matches of the station buffer among the stations of the start.
    int findMatches(bool keyMatching, bool *matchesAreNew);
    // A station of the start that this import replaced stands for the
    // station that replaced it (merges then go on from the merged one).
    int currentStationFor(int index) const;
    int askReplace(RStation *station, bool *keepAsking);
    int askNotFound(RStation *station, bool *keepAsking);
    void markReplaced(int index);

    // The target collection's variables, for which the buffer is made.
    std::unique_ptr<HUXVariableSet> m_bufferSet;
    std::unique_ptr<RImportStation> m_importStation;
    RStation *m_station = nullptr;
    std::unique_ptr<RStation> m_existingStation;
    // The stations written into a collection that started empty, from
    // which its inventory is filled at the end.
    std::unique_ptr<RWrittenStations> m_writtenStations;
    std::unique_ptr<RStationFinder> m_stationFinder;
    std::unique_ptr<RSampleMatcher> m_sampleMatcher;
    QBitArray m_replacedBits;
    QVector<int> m_matches;
    int m_matchCount = 0;
    quint64 m_lastKeyHash = 0;
    int m_lastEdmo = -1;
    int m_replacedCount = 0;
    // The answers without a station a reader gave in a row at one place of
    // its file (a reader that answers none without reaching its end would
    // hold the run for ever): add() counts one and is false, with a log
    // line, once the file is to be given up; a station starts the count
    // anew.
    struct EmptyAnswers
    {
        static constexpr int WithoutProgress = 100000;
        int count = 0;
        int at = -1;
        bool add(RFileReader *reader, RMessageLog *log);
        void reset()
        {
            count = 0;
            at = -1;
        }
    };
    // What prepareStation() does, for any thread: the buffer into the
    // station, its messages into log, *failed when it is not to be written.
    // Reads nothing of the importer but the target collection.
    // A cleared station is filled as it is.
    void prepareInto(RStation *station, RImportStation *buffer, RMessageLog *log, bool *failed,
                     bool cleared = false) const;
    // Whether the reader's stations can be read and prepared ahead: the
    // reader reads on any thread and needs no key conversion (which may ask
    // the user), every station is written as new (no search for existing
    // ones, no merge), and its texts can wait to enter the collection's pool
    // until the station is written.
    bool canPrepareAhead(RFileReader *reader) const;
    // The import of the reader's stations, read and prepared ahead by
    // threads of their own while the run's thread writes them in order;
    // writeOne writes one prepared station and is false when the run is to
    // stop. The counts of stations delivered and of those without the
    // station's primary value are added to.
    struct PreparedAhead;
    void importPreparedAhead(RFileReader *reader, const HUXVariableSet *target,
                             const std::function<bool(RStation *, int permille)> &writeOne, int *delivered,
                             int *withoutPrimary);
    // The history lines of the station being written, where it was read
    // ahead (else the current reader's).
    const QStringList *m_preparedHistory = nullptr;
    // The answer "Yes to All" or "No to All" for the rest of a file.
    int m_rememberedAnswer = 0;
    // A station the buffer could not be fully moved into is not written.
    bool m_preparedFailed = false;
    // The station to write was sorted, counted and made into its data block
    // ahead, its position checked (HUXStation::prepareForWrite and
    // prepareCheckForWrite).
    bool m_preparedForWrite = false;
    // The written stations are recorded by a thread of the reading ahead,
    // not by writeStation().
    bool m_writtenRecordedLater = false;
    // Station index -> index of the station this import wrote in its place.
    QHash<int, int> m_replacedBy;
    // Accession numbers of replaced stations already taken over.
    QSet<int> m_inheritedAccessions;
    // Histories of stations that carry a number of a station of the start:
    // written only when the import is kept, as that station keeps its
    // number when the import is undone.
    QList<QPair<int, QStringList>> m_pendingHistories;
    // While the source file's description is still being worked out, the
    // histories of the stations written, which end with a line naming it;
    // filed in writing order once the file is read.
    struct DeferredHistory
    {
        int accession = -1;
        QStringList lines;
        // To m_pendingHistories rather than to the collection.
        bool pending = false;
    };
    QVector<DeferredHistory> m_deferredHistories;
    bool m_deferHistories = false;
    void fileDeferredHistories(const QString &historyLine);

public:
    // --- Interactive association (rimporterassociation.cpp) -----------------
    // Runs the installed association dialogs for the first file of a
    // category; true when there are none or the user accepted both, false
    // when the user abandoned the import.
    bool associateInteractively(RFileReader *reader, HUXVariableSet *target);
    bool hasGivenAssociations() const { return m_hasGivenAssociations; }
    // Gives the reader the associations the user chose; false when the
    // positions or the primary variable stay without one.
    bool applyGivenAssociations(RFileReader *reader, HUXVariableSet *target);
    void releaseGivenAssociations();

private:
    QMap<int, RVarAssociation *> m_givenMeta;
    QMultiMap<int, RVarAssociation *> m_givenData;
    // Clones of the reader's variables the dialogs offered; the given
    // records point at them.
    QList<RImportVariable *> m_givenMetaSources;
    QList<RImportVariable *> m_givenDataSources;
    bool m_hasGivenAssociations = false;
};

#endif

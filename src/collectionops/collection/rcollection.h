#ifndef RCOLLECTION_H
#define RCOLLECTION_H

#include "huxcollection.h"
#include "huxstatus.h"
#include "rkeyvariables.h"
#include "variableref.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class HUXQualityFlagSet;
class HUXSampleFilter;
class HUXVariable;
class HUXVariableSet;
class RCollectionInventory;
class RDrvdVariable;
class RDrvdVariableSet;
class RGoodCovCriteria;
class RImporter;
class RListedStations;
class PCollectionInventory;
class RWrittenStations;
class RNetCdfSource;
class RProgress;
class RProjectorInterface;
class RStation;

// One box of a box average: what the caller gives (variables, centre and
// full widths) and what the average gives back.
struct BoxAverageRecord
{
    int valueVariable = -1;
    int verticalVariable = -1;
    int usedCount = 0;
    int rejectedCount = 0;
    double centreLongitude = 0.0;
    double centreLatitude = 0.0;
    double centreVertical = 0.0;
    double longitudeWidth = 0.0;
    double latitudeWidth = 0.0;
    double verticalWidth = 0.0;
    double meanLongitude = 0.0;
    double meanLatitude = 0.0;
    double meanVertical = 0.0;
    double meanValue = 0.0;
    double standardDeviation = 0.0;
};

// The collection the application works with: the storage front end with
// the current view's derived variables in the same id space as the stored
// data variables (data variables 0..n-1, derived ones from 32000 and the
// fixed ids 100000, 100001, 200000), the companions that exist while it is
// open (inventory, good-coverage criteria, working station, key variables),
// its side folders and the collection-level operations.
class RCollection : public HUXCollection
{
public:
    // Role ids of the vertical coordinate among the key variables.
    enum { PressureRole = 0, DepthRole = 1 };
    // Sample capacities of the stations the collection makes.
    enum { WorkingStationCapacity = 10000, HeaderStationCapacity = 1000 };

    RCollection(const QString &path, const QString &hint, RProgress *progress = nullptr);
    ~RCollection() override;

    // --- Lifecycle ------------------------------------------------------------
    // NoErr (read and write), CollReadOnly (read only) or the failure.
    HUX::Status open(int mode, const QString &password);
    void attachCompanions();
    void close();
    void setDerivedVariableSet(RDrvdVariableSet *set);
    RDrvdVariableSet *derivedVariableSet() const { return m_derivedSet; }
    RProgress *progress() const { return m_progress; }
    void setProgress(RProgress *progress) { m_progress = progress; }

    // --- Variables -----------------------------------------------------------
    // A data variable by index, else a derived variable by id; none else.
    HUXVariable *variable(int id) const override;
    HUXVariable *variable(VariableRef ref) const;
    // The missing integer as id asks for the first free id from 32000; the
    // id given, or -1 (and no ownership taken) when no set is attached.
    int addDerivedVariable(RDrvdVariable *var, int id);
    QList<int> variableIds(bool data, bool derived) const;
    QList<HUXVariable *> dataVariables(bool data, bool derived) const;
    QStringList variableLabels(bool data, bool derived, bool plain, bool numbered) const;
    QList<HUXVariable *> dataVariableClones() const;
    HUXVariableSet variableSet() const;
    QStringList metaVariableLabels(const QList<int> &ids, bool stripCodes, bool idPrefix) const;

    // --- Companions ------------------------------------------------------------
    RCollectionInventory *inventory() const;
    RStation *workingStation() const { return m_workingStation; }
    RKeyVariables *keyVariables() const { return m_keyVariables; }
    RGoodCovCriteria *goodCoverageCriteria() const { return m_goodCoverage; }

    // --- Creation, copies, side files ---------------------------------------
    HUX::Status create(const HUXVariableSet &set);
    using HUXCollection::create;
    bool copyTo(const QString &targetPath, QStringList *viewFiles, RProgress *progress);
    // Copies each relative path from below the source folder to the same
    // place below the target folder, never overwriting; the number copied.
    static int copyLinkedFiles(const QSet<QString> &relativePaths, const QString &sourceFolder,
                               const QString &targetFolder);
    static QString dataFolderPath(int format, const QString &folder, const QString &name);
    QString commentsDir() const;
    QString cruiseReportsDir() const;
    QString recentViewFile() const;
    QString logFilePath() const;

    // --- Counting -----------------------------------------------------------
    QVector<int> sampleCounts(int *total, const int *stations, int count) const;
    QMap<QString, int> textValueCounts(int varId, const int *stations, int count) const;
    void metaTextValueCounts(QMap<QString, int> *result, int metaIndex, const int *stations,
                             int count) const;

    // --- Inventory ----------------------------------------------------------
    void updateInventory(bool force, bool checkAge);
    void discardInventory();

    // --- Derived variables and their categories ------------------------------
    QList<RDrvdVariable *> derivedVariables() const;
    RDrvdVariable *derivedVariable(int id) const;
    int derivedVariableId(int kind) const;
    RDrvdVariable *derivedVariableOfKind(int kind, const QVector<int> *inputs) const;
    int removeDerivedVariable(int id);
    int removeDependentDerivedVariables(const QList<int> &ids);
    void dependentDerivedVariables(const QList<int> &ids, QList<int> *result) const;
    QMap<QString, QList<int>> derivedVariableCategories() const;
    QList<int> numericVarIds() const;
    int totalVariableCount() const;

    // --- Vertical, time and SeaDataNet detection ----------------------------
    bool isPressureVariable(int index);
    bool isDepthVariable(int index);
    // The vertical coordinate's index (isDepth tells its kind), or the
    // missing integer with isDepth untouched.
    int verticalVariable(bool *isDepth, const VariablePrompt &prompt);
    int timeKind(HUXVariable *var) const;
    bool isSdnCollection() const;
    static int importTypeOfName(const QString &name);

    // --- Side folders, link paths and file information ----------------------
    QString gobjectsDir() const;
    QString miscDir() const;
    QString patchesDir() const;
    QString viewsDir() const;
    QString infoFilePath() const;
    void setRecentViewFile(const QString &viewFile);
    QStringList viewFiles() const;
    static QStringList linkFilePaths(const QString &linkText, int metaKind,
                                     const QString &baseFolder, bool relative,
                                     bool existingOnly);
    qint64 fileSizes(bool metadata, bool data) const;
    QString sourceInfo(bool fullPath, bool metadata, bool data) const;
    HUX::Status packToZip(const QString &zipPath, RProgress *progress);
    bool renameFiles(const QString &newPath, QString &recentView, QStringList *viewFiles);
    static HUX::Status deleteCollection(const QString &path, bool removeAll);
    // Whether a program holds the collection open now: live entries of its
    // lock file, this program's own included (entries of programs that
    // ended do not count).
    static bool isHeldOpen(const QString &path);

    // --- Spreadsheet export -------------------------------------------------
    int exportSpreadsheet(const QString &path, const char *separator,
                          const QString &missingValueText, int longitudeRange,
                          HUXSampleFilter *filter, bool isoMetaDates, int dataDateFormat,
                          bool compact, bool metaFlags, bool dataFlags, bool errors,
                          bool infos, bool history, const QList<int> &metaSelection,
                          const QList<int> &dataSelection, const int *stationIds,
                          int stationCount, const QString &software,
                          const QString &extraHistory);
    int exportSpreadsheetStationList(const QString &path, const char *separator,
                                     const QString &missingValueText, int longitudeRange,
                                     bool isoMetaDates, bool metaFlags,
                                     const QList<int> &metaSelection, const int *stationIds,
                                     int stationCount, const QString &software);

    // --- WHP exchange and station history exports ----------------------------
    // On 0 the thread's last error (HUX::lastErrorStatus, lastErrorText)
    // tells why; an earlier file at the path is then left as it was.
    // The bottle file: the number of stations read, 0 when the file cannot be
    // written or the user cancelled. The first variable is the vertical
    // coordinate, written as pressure (depths converted with depthToPressure).
    int exportWhpBottle(const QString &path, HUXSampleFilter *filter, bool dataFlags, bool errors,
                        bool depthToPressure, const QList<int> &variableIds,
                        const int *stationIds, int stationCount, const QString &stamp,
                        const QString &comment, const QString &software, const QString &source);
    // The CTD archive of one entry per readable station; variables are the
    // vertical coordinate, temperature, salinity and oxygen (an unset id
    // leaves its column out), oxygenInMlPerLitre converts the oxygen to
    // umol/kg. The number of entries, 0 when any entry fails; a cancel keeps
    // the entries written.
    int exportWhpCtd(const QString &path, HUXSampleFilter *filter, bool depthToPressure,
                     bool oxygenInMlPerLitre, const QList<int> &variableIds,
                     const int *stationIds, int stationCount, const QString &stamp,
                     const QString &comment, const QString &software, const QString &source);
    // "label<TAB>record" per history record of the stations that contains
    // the filter (all with an empty one); the number of lines. Only CF6
    // collections keep histories: 0 and no file for the others.
    int exportStationHistory(const QString &path, const int *stationIds, int stationCount,
                             const QString &filter);

    // --- netCDF export ---------------------------------------------------------
    // The stations written; 0 with the reason in *errorText when nothing was
    // written (an earlier file of that name is then kept).
    int exportNetCdf(const QString &path, int longitudeRange, HUXSampleFilter *filter,
                     bool metaFlags, bool dataFlags, bool errors, bool infos,
                     const QList<int> &metaSelection, const QList<int> &dataSelection,
                     const int *stationIds, int stationCount, const QString &software,
                     const QString &supportFolder, const QString &userSupportFolder,
                     QString *errorText);

    // --- Accessors and forwarders --------------------------------------------
    int formatCode() const;
    // The source that serves a netCDF-backed collection; none for every
    // other collection and before the source is attached.
    RNetCdfSource *netCdfReader() const;
    // Hands the source to the netCDF back end, which builds the variables
    // from the source's emulation and the importer's variable set (none: the
    // source asks its own importer), then attaches the companions. On
    // success the collection owns the source through release (called once,
    // when the collection closes); on failure the caller keeps it.
    bool setNetCdfImporter(RNetCdfSource *source, std::function<void()> release,
                           const HUXVariableSet *set = nullptr);
    void setStationCount(int count);
    bool setDataFieldAndType(int dataField, int dataType);
    // The primary variable and its kind: PrimaryVertical (a depth or
    // pressure axis: profiles), PrimaryTime (time series) or PrimaryOther.
    // The kind is the collection's data type, which the view templates, the
    // exports and the time detection ask. True when something changed;
    // nothing is written.
    enum PrimaryKind {
        PrimaryOther = HUXCollection::GeneralType,
        PrimaryVertical = HUXCollection::Profiles,
        PrimaryTime = HUXCollection::TimeSeries
    };
    bool setPrimaryVariable(int varIndex, int kind);
    int nextAccessionNumber();
    int insertPoolString(const QString &text);
    int poolStringId(const QString &text);
    QString poolString(int id);
    // See PCollection::setPoolShared.
    void setPoolShared(bool shared);
    bool setWriteThrough(bool on);
    // See PCollection::keepWritePoint: what an import goes back to when a
    // write fails.
    bool keepWritePoint();
    HUX::Status commitWrites();
    HUX::Status restoreWritePoint();
    // The log entry of an import; the inventory is then built anew, or
    // filled from the stations the import wrote when they are all of the
    // collection's (written, when given).
    void logImportedFiles(const QStringList &files, const QString &user,
                          const RWrittenStations *written = nullptr);
    bool hasGoodCoverage(RStation *station, int varId, double start, double end);
    double gridSpacingRatio() const;
    bool hasDataInStations(int varId, const RListedStations *stations);
    void variableAvailability(QStringList *collectionList, QStringList *selectionList,
                              QStringList *cruiseList, QStringList *stationList,
                              const int *selected, int selectedCount);
    bool setGoodDataFilter(HUXSampleFilter *filter);

    // --- Collection templates by import type ---------------------------------
    // The variable set of a new collection of the import type (0 and -1: the
    // empty set); the set owns new variables.
    static HUXVariableSet templateVariableSet(int importType);
    // The variable definitions of an existing collection file; the empty set
    // when the path holds no readable collection.
    static HUXVariableSet variableSetOfFile(const QString &path);

    // --- Sort and condense, migration to CF6, station deletion and copies ---
    // Asked with the collection name while a file of the collection cannot
    // be removed; true to try again. An empty prompt never retries.
    typedef std::function<bool(const QString &)> RetryPrompt;
    // NoErr when rewritten (or fewer than two stations), UserAbort after a
    // cancel, CollNotSorted otherwise; the collection is unchanged then.
    HUX::Status sortAndCondense(const RetryPrompt &retry);
    // Moves the complete CF6 collection at cf6Path into this generic or CF5
    // collection's place and switches to a CF6 back end.
    bool migrateToCF6(const QString &cf6Path);
    // New meta variables for a CF6 copy of this collection; the caller owns
    // them.
    QList<HUXVariable *> exportMetaVariables(bool keepIds) const;
    // The meta variables of a new collection; the caller owns them.
    static QList<HUXVariable *> defaultMetaVariables();
    // Indices ascending without repeats; the number removed.
    int deleteStations(const int *indices, int n, bool rebuildInventory, bool writeLog,
                       const QString &details);
    HUX::Status copyToNewCollection(const QString &path, const QList<HUXVariable *> &meta,
                                    const QList<HUXVariable *> &data, int primaryIndex,
                                    const int *stations, int count, bool copyAccessionNumbers,
                                    bool copyLinkedFiles, bool copyHistories,
                                    const QString &historyLine, bool addP35Codes);
    // --- Box average of samples ------------------------------------------------
    // The samples of the listed stations inside the box, averaged with
    // Gaussian weights after removing values more than threshold standard
    // deviations above the mean; the number used. A listing path gets every
    // sample found with its used flag.
    int boxAverage(const RListedStations *stations, const RProjectorInterface *projector,
                   BoxAverageRecord &box, double threshold, const QString &listingPath);

    // --- Collection conversion ---------------------------------------------------
    // Applies edited variable definitions, DataField and DataType: in place
    // (only the descriptor is rewritten) or, for CF6 collections with
    // rewrite, by writing the collection anew and taking its files. A null
    // list keeps the collection's variables.
    HUX::Status changeVariables(const QList<HUXVariable *> *meta, const QList<HUXVariable *> *data,
                                int dataField, int dataType, int primaryIndex, bool rewrite);
    // Rewrites a generic or CF5 collection as CF6 in its place; NoErr at once
    // for CF6 and netCDF-backed collections.
    HUX::Status convertToCF6();
    // The CF5 collection's stations copied into a new CF6 collection at path
    // straight from its files, as copyToNewCollection copies them with these
    // meta variables. Without covered the collection holds what this copy
    // does not follow: nothing is left at path, and the copy through the
    // station model is the caller's.
    HUX::Status copyCF5RecordsToCF6(const QString &path, const QList<HUXVariable *> &meta,
                                    bool *covered);
    // Makes the collection's files those of the complete collection at
    // newPath (same format, or CF6 for a generic or CF5 collection) and
    // reopens it as it was open: NoErr, or CollCreateErr with this
    // collection's own files in place and open as before.
    HUX::Status replaceWith(const QString &newPath, const RetryPrompt &retry);

    // --- duplicates ---
    // Asked per group of a duplicates list with the group number and its
    // line count; action (1 keep one, 2 merge), mode (0 stop, 1 leave the
    // group, 2 apply, 3 apply to this and every later group) and the 1-based
    // number of the station to keep are in/out. False when not answered.
    typedef std::function<bool(int group, int lines, int *action, int *mode, int *keep)>
        DuplicateActionPrompt;
    // Writes the groups of stations of the list that lie within the
    // tolerances of each other (and agree in the test meta variables) into
    // the list file; the counts are set only when duplicates were found, the
    // file is removed otherwise.
    HUX::Status findDuplicateStations(const QList<int> &testMetaIds,
                                      const QList<int> &outputMetaIds, double timeToleranceHours,
                                      double longitudeTolerance, double latitudeTolerance,
                                      const RListedStations *stations, const QString &listPath,
                                      int *duplicateCount, int *groupCount);
    // Deletes all stations but one of each group of the list file, or merges
    // them into one new last station.
    HUX::Status processDuplicates(const QString &listPath, int groupCount,
                                  const DuplicateActionPrompt &prompt);

    // Completes (or abandons, when it had not begun) a file replacement that
    // a program ended half-way; RCollection::open calls it first. False when
    // one was found and could not be completed.
    static bool recoverReplacement(const QString &collectionPath);
    // Writes the log lines of an import that a program ended half-way, with
    // the stations the collection holds of each of its files, and removes
    // its record, when no other program has the collection open (the
    // record may be that of its import under way). RCollection::open calls
    // it, as does an import before it starts its own record.
    void recoverInterruptedImport();

    // --- Outlier scans and outlier lists ---
    // One data line of an outlier list as the prompt sees it (indices
    // 0-based).
    struct OutlierRecord
    {
        int station;
        int sample;
        double value;
        char flag;
        QString label;
    };
    // Asked per listed sample with the scanned variable's flag scheme; in
    // and out: action (0 none, 1 set the flag, 2 delete the value), mode (0
    // stop, 1 leave this sample, 2 apply to it, 3 apply to it and to all
    // remaining samples without asking) and the new flag. False when not
    // answered. An empty prompt never asks and changes nothing.
    typedef std::function<bool(const OutlierRecord &, const HUXQualityFlagSet &, int *action,
                               int *mode, char *flag)>
        OutlierActionPrompt;
    // Mode 0 lists values outside low..high, mode 1 values inside (both
    // inclusive), of the samples whose primary value lies in zLow..zHigh.
    // The list file is removed when nothing was found.
    HUX::Status scanRangeOutliers(int varId, int mode, double low, double high, double zLow,
                                  double zHigh, const RListedStations *stations,
                                  const QString &path, int *hitCount);
    HUX::Status scanSpikes(int varId, double zLow, double zHigh,
                           const RListedStations *stations, const QString &path,
                           int *hitCount);
    // Walks an outlier list, re-flagging or deleting the listed values as
    // the prompt answers; each station is written once when the list moves
    // on, and the edits are logged after the write succeeded.
    HUX::Status processOutlierList(const QString &path, const OutlierActionPrompt &prompt);

private:
    void removeInventoryCache();
    // The inventory as a build would make it, from the stations an import
    // wrote: begun (false where they cannot give it), its tables filled
    // (alone of the collection's state, on any thread), then finished.
    PCollectionInventory *beginInventoryFill(const RWrittenStations &written);
    static void fillInventoryTables(PCollectionInventory *r, const RWrittenStations &written);
    bool finishInventoryFill(PCollectionInventory *r, const RWrittenStations &written);
    bool swapInFilesOf(const QString &newPath, const RetryPrompt &retry);

    // The password the collection was last opened with, so that a
    // collection reopened after its files were exchanged needs no new one.
    QString m_openPassword;

    RDrvdVariableSet *m_derivedSet = nullptr;
    RGoodCovCriteria *m_goodCoverage = nullptr;
    RStation *m_workingStation = nullptr;
    RKeyVariables *m_keyVariables = nullptr;
    RProgress *m_progress = nullptr;
};

#endif

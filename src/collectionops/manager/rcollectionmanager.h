#ifndef RCOLLECTIONMANAGER_H
#define RCOLLECTIONMANAGER_H

#include "huxstatus.h"
#include "xmlhelpers.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class RFileKind;
class HUXCollection;
class HUXQualityFlagSet;
class HUXStation;
class HUXVariable;
class HUXVariableSet;
class QTextStream;
class RAnalysisHost;
class RAnalysisSection;
class RCollection;
class RCollectionManagerHost;
struct REstimationPointSet;
class RListedStations;
class RProjectorInterface;
class RQualityFlagPrompt;
class RManagedView;
class RImporterFactory;
class RProgress;
class RViewService;
struct RExportPrompts;

// The one object through which the main window works on collections: the
// current collection (at most one), the open views of it with one tab per
// view, and the current view. The main window makes it at its
// initialisation and deletes it at shutdown.
class RCollectionManager : public QObject
{
    Q_OBJECT

public:
    enum { ReadOnlyAccess = 1, ReadWriteAccess = 3 };

    explicit RCollectionManager(RCollectionManagerHost *host);
    ~RCollectionManager() override;

    // The view layer and the importer's netCDF set-up; none until those
    // layers exist (opening then makes no view, netCDF set-up fails).
    void setViewService(RViewService *service) { m_viewService = service; }
    RViewService *viewService() const { return m_viewService; }
    void setImporterFactory(RImporterFactory *setup) { m_importerFactory = setup; }
    RImporterFactory *importerFactory() const { return m_importerFactory; }
    // The local clock of the agreement check; tests put in their own.
    void setClock(std::function<QDateTime()> clock);

    RCollectionManagerHost *host() const { return m_host; }
    RCollection *currentCollection() const { return m_collection.get(); }
    RManagedView *currentView() const { return m_currentView; }
    QString currentViewKey() const { return m_currentViewKey; }
    QStringList viewKeys() const { return m_views.keys(); }
    RManagedView *view(const QString &key) const { return m_views.value(key); }
    const QMap<int, QString> &importTemplates() const { return m_importTemplates; }

    // --- Open views and the current collection -------------------------------
    RManagedView *addView(RManagedView *view, const QString &name);
    RManagedView *setCurrentView(const QString &key);
    bool closeView(const QString &key);
    void renameViewKey(RManagedView *view, const QString &oldKey);
    QString makeUniqueViewKey(RManagedView *view, const QString &name);
    QStringList modifiedViewKeys(bool excludeCurrent) const;
    void redrawAllViews(int mapLayer, int level, int scope, qint64 variableSpec);
    void onStationEdited(HUXStation *station, int stationIndex, int sampleIndex);
    void onMetadataEdited(int stationIndex, HUXStation *metadata);
    void onQualityFlagsChanged(int variableId);
    void onDerivedVariablesChanged();
    // After an accepted edit of a station's samples (before: the station as
    // it was) or of its metadata: the inventory follows the station, the
    // view makes it current again with a reload and redraws (a sample of
    // -1 keeps the view's current sample).
    void refreshAfterDataEdit(HUXStation *before, int stationIndex, int sampleIndex);
    // cruiseRenamed: the cruise's text was replaced in all its stations, so
    // the inventory renames the cruise instead of moving one station.
    void refreshAfterMetaDataEdit(int stationIndex, HUXStation *before, bool cruiseRenamed = false);
    bool isCollectionOpen() const;
    bool isRemoteNetCdfOpen() const;

    // --- Opening, closing, deleting -------------------------------------------
    // A given password is used as it is; without one a protected collection
    // asks the user.
    bool openCollection(QString path, QString viewName, int accessMode,
                        const QString *password = nullptr);
    bool closeCollection(bool silent, bool rememberView);
    HUX::Status deleteCollection();
    bool checkDataUsageAgreement();
    // The agreement of any collection object (an import source, say): the
    // same check, asking only when quiet is false.
    enum DataUsage { NoAgreement, AgreementValid, AgreementAccepted, AgreementRefused, AgreementDue };
    DataUsage checkDataUsageAgreement(HUXCollection *collection, bool quiet);
    // Imports a ".txt"/".csv" spreadsheet or ".h4x" listing file as a new
    // collection; true when a collection is open afterwards.
    bool openDataFile(QString path);

    // --- Creating, copying, renaming, packaging --------------------------------
    // The created collection's path (also in path), empty when none was made.
    QString newCollectionFromTemplate(QString &path);
    // path comes back as the collection file made: a name the storage
    // cannot hold as given is stored under its valid form (storedPath).
    HUX::Status createCollection(QString &path, const HUXVariableSet &set, bool interactive);
    // The file a collection of that path is stored in: the path itself when
    // it exists, else the one the storage makes of it for a new collection,
    // with the characters a file name may not hold replaced.
    static QString storedPath(const QString &path);
    HUX::Status createCollectionForImportType(QString &path, int importType, bool interactive);
    HUX::Status createCollectionFromTemplateFile(QString &path, bool interactive);
    HUX::Status createCollectionFromUserTemplate(QString &path, const QString &templateBase,
                                                 bool interactive);
    bool copyCollection();
    bool renameCollection();
    bool zipCollectionPackage();
    static void retargetViewFiles(const QStringList &files, const QString &collectionPath);
    void fillImportTemplateList();

    // --- Availability comparison, string values and variable changes --------
    // True when the report was written.
    bool compareDataAvailability(const QString &otherPath, const QString &reportPath);
    // A variable spec: id in the low 32 bits, kind (0 meta by index, 1 data
    // or derived by id) in the high 32 bits.
    void collectStringValues(qint64 variableSpec);
    // True when the collection was reopened after a rewrite, or is a netCDF
    // file whose view was marked changed.
    bool changeCollectionVariables(const QList<HUXVariable *> *meta, const QList<HUXVariable *> *data,
                                   int dataField, int dataType, int primaryIndex, bool rewrite);

    // --- Quality-flag rewrites --------------------------------------------------
    // The prompt for the new flag; without one the rewrites ask nothing and
    // change nothing. Not owned.
    void setQualityFlagPrompt(RQualityFlagPrompt *prompt) { m_flagPrompt = prompt; }
    // The number of flags changed.
    int assignQualityFlags(int variableId, int actionId);
    int rewriteQualityFlags(int variableId, int actionId, int newFlag, int mode, int comparisonFlag,
                            const QString &userText);
    // 1 when the flag was changed and written.
    int assignSampleQualityFlag();
    int assignStationQualityFlag();

    // --- Sample gathering for 3-D estimation ---------------------------------
    // One point per sample of the listed stations with a z value and a value,
    // at the station's projected position, up to the point set's capacity;
    // the number gathered (0 when a variable is missing or after an abort).
    int gatherEstimationSamples(REstimationPointSet &points, const RListedStations *stations,
                                const RProjectorInterface *projector, int zVariable,
                                int valueVariable);

    // --- Loading, inheriting and saving views, sample filters ------------------
    // Actions of the sample filter of a data window.
    enum SampleFilterAction { CustomizeSampleFilter = 52, AcceptAllData = 64, RejectOutliers = 65 };

    void loadViews();
    // The number of view files written into this collection's views folder.
    int inheritViews(const QString &otherPath);
    // The view that is current afterwards.
    RManagedView *addTemplateView(const QString &name, const QString &key, bool fromFile);
    // False when the view could not be written (the view then keeps its
    // unsaved changes).
    bool saveCurrentView(QString &path);
    // True when a filter changed.
    bool editSampleFilter(int window, int action);

    // --- Default view files and the overview-image command file ---------------
    // False, with a message, when the collection's name or folder cannot be
    // written into the command file as one plain value.
    bool writeOverviewCommandFile(const QString &collectionPath, const HUXVariableSet &set);
    static void writeAllStationsMapView(const QString &filePath, const QString &collectionName);
    static void writeProfileOverviewView(const QString &filePath, const QString &collectionName,
                                         int primaryIndex, QList<int> &variables);
    static void writeTimeSeriesOverviewView(const QString &filePath, const QString &collectionName,
                                            int primaryIndex, QList<int> &variables);
    static void writeCanvasDefaults(QTextStream &out);

    // --- Analysis runs: box averages, point estimates, geostrophic transports ---
    // The main window's side of the runs; without one they do nothing. Not
    // owned.
    void setAnalysisHost(RAnalysisHost *host) { m_analysisHost = host; }
    void boxAverages();
    void estimate1D();
    void estimate2D();
    void estimate3DPoints();
    // True when the station-pair collection was written.
    bool calcGeostrophicTransports(const QString &targetPath, const RAnalysisSection *section);

    // --- Export commands (file exports and exports into a new collection) ----
    // The pickers and option dialogs of the exports; none asks nothing.
    void setExportPrompts(const RExportPrompts &prompts);
    void exportSpreadsheet(bool metadataOnly);
    void exportNetCdf();
    // 157 the bottle file, 158 the CTD archive.
    void exportWhpExchange(int actionId);
    void exportStationHistory();
    void exportToCollection();
    // The new collection's path; empty when nothing was written.
    QString exportToNewCollection(const QString &title, const QString &action,
                                  const QString &prefix, const QString &infoLine1,
                                  const QString &infoLine2, const QList<HUXVariable *> &meta,
                                  const QList<int> &dataIds);

    // --- SeaDataNet harmonization and exports ----------------------------------
    // Adds one SDNAGGREGATEDVAR variable per family of data variables with a
    // listed P01 code and a common target unit; the number added. The flag
    // scheme must outlive the added variables.
    int prepareSdnHarmonization(int algorithm, int perSampleInfos, const HUXQualityFlagSet &scheme,
                                QList<int> &exportIds, QString &message, QString &info);
    // The P35 aggregation options (algorithm 1 Best-Of or 0 Use-All, per-
    // sample infos 0 or 1), preset to the defaults; false when rejected.
    // Without one the defaults hold.
    using SdnAggregationPrompt = std::function<bool(int *algorithm, int *perSampleInfos)>;
    void setSdnAggregationPrompt(SdnAggregationPrompt prompt) { m_sdnAggregationPrompt = std::move(prompt); }
    // The new collection's path; empty when none was written.
    QString exportSdnAggregated();
    void exportSdnHarmonized();
    void exportSdnTransposedSpreadsheet();

public slots:
    void onCanvasSizeChanged(int newWidth, int newHeight);

private:
    // Asks for the path of a copy or a renamed collection, proposing the
    // prefix before the current name; false when cancelled or an existing
    // file may not be replaced.
    bool chooseTargetPath(const QString &title, const QString &prefix, QString *target);
    // The question's answer, the quiet answer without asking in quiet mode.
    YesNoAnswer ask(const QString &title, const QString &text, YesNoAnswer quietAnswer,
                    bool withCancel);
    void warn(const QString &title, const QString &text, const QString &details);
    // Deletes a view taken out of the registry, or, while it is painting
    // (closed by an event its paint let through), once the paint is over.
    void discardView(RManagedView *view);
    // Deletes the closed views whose paint has ended; asks again later for
    // those still painting.
    void deleteClosedViews();
    bool saveCurrentViewWorkingCopy();
    void failOpening(HUX::Status status, const QString &path, const QString &displayPath);
    // The steps of openCollection: the path checked (a file of a known
    // kind, said where not), the collection opened (with the password asked
    // for where it has one and none was given), the window told what is
    // open, and the collection's view made and installed.
    bool checkCollectionPath(const QString &path, const RFileKind &kind);
    HUX::Status openWithPassword(int accessMode, const QString *password);
    void showOpenedCollection(bool readOnly, bool isUrl, bool isNetCdf);
    void installOpenedView(const QString &viewName, bool viewNeedsSaving, const QString &displayPath);
    void offerSortAndCondense();
    int assignOwnQualityFlag(bool sampleFlag);
    // Replaces the collection at path by a new one from the set, made
    // beside it and moved into place only when complete.
    HUX::Status replaceCollection(const QString &path, const HUXVariableSet &set);
    static void writeOverviewView(const QString &filePath, const QString &collectionName,
                                  int primaryIndex, QList<int> &variables, bool timeSeries);

    RCollectionManagerHost *m_host;
    RProgress *m_progress;
    std::unique_ptr<RCollection> m_collection;
    QMap<QString, RManagedView *> m_views;
    // Views closed while they were painting, deleted when the paint is over.
    QList<RManagedView *> m_closedViews;
    bool m_closedViewsQueued = false;
    // Collections closed while a closed view still painted; they go with
    // the last of those views.
    std::vector<std::unique_ptr<RCollection>> m_closedCollections;
    RManagedView *m_currentView = nullptr;
    QString m_currentViewKey;
    QString m_collectionPassword;
    RQualityFlagPrompt *m_flagPrompt = nullptr;
    QMap<int, QString> m_importTemplates;
    RViewService *m_viewService = nullptr;
    RImporterFactory *m_importerFactory = nullptr;
    std::function<QDateTime()> m_clock;
    // Analysis runs.
    RAnalysisHost *m_analysisHost = nullptr;

    // The export commands' prompts (shared, so that the type may stay
    // incomplete here).
    std::shared_ptr<RExportPrompts> m_exportPrompts;
    // The SeaDataNet exports' options prompt.
    SdnAggregationPrompt m_sdnAggregationPrompt;
};

#endif

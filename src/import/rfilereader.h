#ifndef RFILEREADER_H
#define RFILEREADER_H

#include "huxqualityflagset.h"
#include "rimportstation.h"
#include "rkeyvariables.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class HUXCollection;
class HUXVariable;
class HUXVariableSet;
class RImporter;
class RImportVariable;
class RMessageLog;
class RRecordBuffer;
class RVarAssociation;

// The base of every import reader: one object per data file, made by the
// importer's reader factory. It knows the file it reads (the file the user
// selected and, for an archive member, the unpacked file that is actually
// read), the import variables found in the file's header, the variable set a
// collection made from the file alone would get, and the association maps
// that tie target variables to import variables. The importer calls, per
// file: readHeader and prefixLogLines (analysis), categorize, the
// association, startReading, readNextStation until atEnd, close.
//
// The importer deletes readers through this class, so a format reader
// releases what it opened in close (and in its own destructor, for readers
// dropped before they were closed).
class RFileReader
{
public:
    using Header = RImportStation::Header;

    // An empty file path reads the source itself.
    RFileReader(RImporter *importer, const QString &sourcePath, const QString &filePath);
    virtual ~RFileReader();

    RFileReader(const RFileReader &) = delete;
    RFileReader &operator=(const RFileReader &) = delete;

    // The reader contract; the base gives the behaviour of a reader that
    // does not override an operation.
    virtual bool readHeader(RMessageLog *log, bool singleFile, bool autoCreate, bool quiet,
                            bool *interactiveAssociation);
    virtual bool associateVariables(HUXVariableSet *target);
    // After associateVariables, for imports that ask no one: each data
    // variable of the file still without a target goes to a target variable
    // of the same key-variable role (pressure, depth, temperature,
    // salinity...), or, for pressure and depth, to one of the other role
    // with the conversion between them. The n-th such variable of the file
    // goes to the n-th free target of the role; adjusted values go only to
    // adjusted targets. True when the primary variable has a source then.
    bool associateByKeyRoles(HUXVariableSet *target, RKeyVariables *keys);
    // The data variables of the file that feed no target variable.
    QList<RImportVariable *> unassociatedDataVariables() const;
    // Where each station of the file gives the target's primary variable
    // for all its samples, when no data variable of the file feeds it: a
    // time in decimal years from the station's date and time (a file whose
    // data variables hold no time of their own), a depth from the depth of
    // the instrument of a time series (the target's sensor-depth meta
    // variable, which this reader fills).
    enum class StationPrimary { None, Time, SensorDepth };
    StationPrimary stationPrimarySource(const HUXVariableSet *target) const;
    virtual bool associateWithVariableSet(HUXVariableSet *target);
    virtual HUXVariableSet *targetVariableSet();
    virtual bool buildImportVariables();
    virtual QString sourceFileInfo();
    // True when sourceFileInfo() is the signature of the source file alone
    // (fileSignatureText), which may then be worked out beside the reading.
    virtual bool sourceInfoIsFileSignature() const;
    virtual QStringList stationHistory();
    virtual bool atEnd();
    virtual void close(RMessageLog *log);
    virtual int progressPermille();
    virtual void prefixLogLines(RMessageLog *log);
    virtual bool startReading();
    virtual bool isCompanionFile();
    virtual int readNextStation(RImportStation *station, RMessageLog *log);
    // True for a reader whose readNextStation(), atEnd(), progressPermille()
    // and stationHistory() may be called on a thread other than the one
    // that made it (one thread at a time, from startReading() to close()),
    // asking nothing of the importer or the user meanwhile, that answers no
    // station only at the end of its file, and whose stations carry no
    // sample infos. The importer then reads and prepares its stations ahead
    // of their writing.
    virtual bool readsOnAnyThread() const { return false; }
    // The bytes the largest station takes in the file, for a reader that
    // knows them before it reads the stations (of a file it has scanned);
    // -1 otherwise. The importer holds fewer stations ahead of their
    // writing when they are large.
    virtual qint64 largestStationBytes() const { return -1; }
    virtual void mergeVariables(HUXVariableSet *target, const HUXVariableSet *source);
    // Readers that serve netCDF collections: lays the file out as stations
    // with the set-up wizard's default choices, without asking; false when no
    // station results (and always for other readers).
    virtual bool setUpNetCdfEmulation(HUXVariableSet *set);
    // What such a layout leaves out of the file (series along further time
    // axes), as a line for the log; empty when nothing is left out.
    virtual QString seriesNotShownText() const { return QString(); }
    // Labels of the variables that describe the samples rather than measure
    // them (bottle numbers and the like), which a new collection lists after
    // every measured variable; none for most formats.
    virtual QStringList descriptorVariableLabels() const { return QStringList(); }

    // Identity of the file.
    RImporter *importer() const { return m_importer; }
    QString sourcePath() const { return m_sourcePath; }
    QString filePath() const { return m_filePath; }
    QString fileName() const;
    QString dataFileName() const;
    QString sourceFolder() const;
    QString sourceBaseName() const;
    // "data.zip:station1.txt" for an archive member, else the file name.
    QString displayName() const;
    HUXCollection *targetCollection() const;
    qint64 fileSize() const { return m_fileSize; }
    QDateTime lastModified() const { return m_lastModified; }
    bool isTemporary() const { return m_temporary; }
    bool isReading() const { return m_reading; }
    bool needsKeyConversions() const { return m_needsKeyConversions; }
    int stationsWritten() const { return m_stationsWritten; }
    void addStationWritten() { ++m_stationsWritten; }

    // Import variables, owned by the reader, in the order of the file.
    const QList<RImportVariable *> &importVariables() const { return m_importVariables; }
    RImportVariable *primaryImportVariable() const { return m_primaryImportVariable; }
    RImportVariable *addImportVariable(int column, const QString &label, const QString &units,
                                       int significantDigits, int varType, int valueType,
                                       int byteLength, int qfSetId, const QString &comment);
    RImportVariable *addImportVariable(int column, const QString &labelAndUnits,
                                       int significantDigits, int varType, int valueType,
                                       int byteLength, int qfSetId, const QString &comment);
    void deleteImportVariables();
    RImportVariable *importVariableByLabel(const QString &label, int *index = nullptr) const;
    RImportVariable *importVariableLike(const HUXVariable &variable, int *index = nullptr) const;
    RImportVariable *importVariableByColumn(int column, int *index = nullptr) const;

    // Category index of the file among the categories (the target set is
    // merged into the category or appended as a new one); -1 without a
    // primary import variable.
    int categorize(QList<HUXVariableSet *> &categories, bool autoCreate);
    // The source's meta variables after the mandatory ones that the target
    // lacks are appended to it as clones.
    static void mergeMetaVariables(HUXVariableSet *target, const HUXVariableSet *source);

    // Whether two header records belong to the same station (tolerances in
    // degrees and hours); only the associated meta variables take part.
    bool isSameStation(const Header &a, const Header &b, double positionTolerance,
                       double timeToleranceHours) const;
    // With the hour given, a missing minute and second become 0; the number
    // of fields so filled.
    static int completeTime(Header &header);

    const QMap<int, RVarAssociation *> &dataAssociations() const { return m_dataAssociations; }
    const QMap<int, RVarAssociation *> &metaAssociations() const { return m_metaAssociations; }

    // The shared texts of the readers' log lines.
    static const QString msgBadLabel;
    static const QString msgBadQfLabel;
    static const QString msgNotInSemanticHeader;
    static const QString msgLineBeforeSemanticHeader;
    static const QString msgNoUsableData;
    static const QString msgNoFeatureType;
    static const QString msgNonGenericSpreadsheet;
    static const QString msgHeaderLineNotFound;
    static const QString msgNoValidDate;
    static const QString msgMandatoryVarNotFound;
    static const QString msgNoMatchingVariables;
    static const QString msgNoCdiMetadata;
    static const QString msgFileNotOpened;
    static const QString msgNoPrimaryVariable;
    static const QString msgMissingQfColumn;
    static const QString msgNotSdnNetCdf;
    static const QString msgSemanticHeaderNotFound;
    static const QString msgNoSemanticHeaderEntry;
    static const QString msgSemanticEntryNotInHeader;
    static const QString msgUnknownFeatureType;
    static const QString msgNotWhpBottle;
    static const QString msgNotWhpCtd;
    static const QString msgOnlyComments;
    static const QString msgNotEnoughColumns;
    static const QString msgHeaderNotEnoughColumns;
    static const QString msgUnitsLineTooShort;
    static const QString msgUnexpectedEmptyLine;
    static const QString msgUnexpectedEof;
    static const QString msgInvalidPrimaryCode;
    static const QString msgUnexpectedPrimaryLabel;

protected:
    // Deletes the association records of both maps, each once.
    void clearAssociations();

    RImporter *m_importer;
    QString m_filePath;
    QString m_sourcePath;
    qint64 m_fileSize = 0;
    QDateTime m_lastModified;
    bool m_temporary = false;
    bool m_reading = false;
    bool m_needsKeyConversions = false;
    int m_stationsWritten = 0;
    QList<RImportVariable *> m_importVariables;
    RImportVariable *m_primaryImportVariable = nullptr;
    int m_dataField = 0;
    int m_dataType = 0;
    int m_sampleQFScheme = 0;
    int m_stationQFScheme = 0;
    HUXVariableSet *m_targetSet = nullptr;
    bool m_sharedTargetSet = false;
    // Column files say what a column is only by its label, so the target
    // set takes labels such as "Longitude [degrees_east]" as the header's
    // meta variables. Readers whose import variables come typed from a
    // standard set keep them as they are: a trajectory's per-measurement
    // longitudes are data.
    bool m_classifyByLabel = true;
    QMap<int, RVarAssociation *> m_dataAssociations;
    QMap<int, RVarAssociation *> m_metaAssociations;
    RRecordBuffer *m_recordBuffer = nullptr;

public:
    // The association maps, keyed by target variable index. A record may
    // stand under several keys of one map (a date-time source under the six
    // date and time keys); it is deleted once, and all its keys go with it.
    using AssociationMap = QMap<int, RVarAssociation *>;

    // Re-create the maps from maps made for another file of the category.
    bool applyDataAssociations(HUXVariableSet *target, const AssociationMap &given);
    bool applyMetaAssociations(HUXVariableSet *target, const AssociationMap &given);
    // Reads the per-folder connection file; it overrides the meta records
    // that it names.
    void loadMetaVarConnections(HUXVariableSet *target, const QString &fileName);

    RVarAssociation *dataAssociation(int index) const { return m_dataAssociations.value(index); }
    RVarAssociation *association(int index) const { return m_metaAssociations.value(index); }
    AssociationMap &associations() { return m_metaAssociations; }
    void setAssociation(int index, RVarAssociation *record);
    void removeAssociation(int index);
    // The value column of the meta record's source; -1 for none or a constant.
    int associatedSourceVar(int index) const;
    void clearAssociationTexts();

    static void storeAssociation(int key, RVarAssociation *record, AssociationMap &map);
    static void dropAssociation(int key, AssociationMap &map);
    static void clearAssociationMap(AssociationMap &map);
    static bool associateByLabelAndUnits(const QList<HUXVariable *> &targets,
                                         const QList<RImportVariable *> &variables,
                                         AssociationMap &map);
    static bool associateMetaVariables(const QList<HUXVariable *> &targetMeta,
                                       const QList<RImportVariable *> &variables,
                                       AssociationMap &map);
    static void associateTimeVariable(int code, RImportVariable *variable, AssociationMap &map);
    static void spreadDateTimeAssociation(int index, RVarAssociation *record, AssociationMap &map);

    // One entry of the data map unpacked for a reader's loop over the
    // columns of a sample (rfilereaderkeyconversions.cpp).
    struct AssociationEntry
    {
        int index = -1;
        const HUXVariable *variable = nullptr; // of the buffer's variable set
        HUXQualityFlagSet flagScheme;
        char defaultFlag = '1';
        bool numeric = true;
        RImportStation::Column *column = nullptr;
        // Null, and the columns -1, for a constant.
        const RImportVariable *source = nullptr;
        int valueSource = -1;
        int flagSource = -1;
        int errorSource = -1;
        int extraSource = -1;
        int conversion = 0;
        double factor = 1.0;
        double offset = 0.0;
        double constantValue = -1e10;
        QString constantText;
    };
    // After a station was read: pressures given for depth variables become
    // depths (TEOS-10), depths given for pressure variables pressures, and
    // potential temperatures given for temperature variables in-situ
    // temperatures at the sample pressure (EOS-80), with the collection's
    // depth or pressure and practical salinity found through its key
    // variables. Nothing happens unless an association asks for it.
    void applyKeyConversions(RImportStation *station, RKeyVariables *keys, const VariablePrompt &prompt);

    // False when the entry holds no record or its index has no column in
    // the buffer.
    static bool associationEntry(AssociationMap::const_iterator entry, RImportStation *station,
                                 AssociationEntry *out);
};

#endif

#ifndef RNETCDFFILEREADER_H
#define RNETCDFFILEREADER_H

#include "filereaderformats.h"
#include "rdatetime.h"
#include "rfilereader.h"
#include "rnetcdfsource.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <vector>

class HUXDomain;
class HUXSampleFilter;
class HUXStation;
class HUXVariable;
class HUXVariableSet;
class PStation;
class QDomDocument;
class QDomElement;
class RCollection;
class RImportVariable;
class RNcVarCache;

// One dimension of the file (or the pseudo dimension of a scalar variable).
struct RNcDimension
{
    // Axis roles.
    enum Role { NoRole = -1, StringLength = 0, T = 1, Z = 2, Y = 3, X = 4 };

    char name[256] = {};
    int index = 0;       // position in the reader's dimension list
    int role = NoRole;
    int isRagged = 0;    // a count variable names it as its sample dimension
    int varID = -1;      // its coordinate variable
    int isNeeded = 0;    // some variable uses it
    int isUsed = 0;      // takes part in the emulated collection
    int isLeadDim = 0;   // a dimension of the primary variable
    int useCount = 0;
    int64_t length = 0;     // indices in the subset
    int64_t fullLength = 0; // length in the file
    int64_t fixedIndex = -1; // the index that belongs to the current station
    int64_t strtIDX = 0;
    int64_t incIDX = 1;
    int64_t endIDX = -1;
    int raggedCountVar = -1; // count variable of a ragged sample dimension
};

// One variable of the file, or a synthetic index variable of a dimension
// without coordinate variable. Owns its value arrays.
struct RNcVariable
{
    static constexpr int MaxDims = 50;

    RNcVariable() = default;
    ~RNcVariable();
    RNcVariable(const RNcVariable &) = delete;
    RNcVariable &operator=(const RNcVariable &) = delete;

    char name[256] = {};
    char long_name[256] = {};
    char units[256] = {};
    char standard_name[256] = {};
    char conventions[256] = {};
    char comment[256] = {};
    char sample_dimension[256] = {};
    char axis = 0; // lower case; 0 when not given
    int ncType = 0;
    int varid = 0;  // position in the reader's variable list
    int natts = 0;
    int ndims = 0;
    int dimIds[MaxDims] = {}; // positions in the reader's dimension list
    int stringLength = 0;
    int cFormatDigits = -1;
    int altFormatDigits = -1;
    int isIndexVariable = 0;
    double missingValue = -1e10;
    double fillValue = -1e10;
    double validMin = -1e10;
    double validMax = -1e10;
    double scaleFactor = 1.0;
    double addOffset = 0.0;
    double cnvFactor = 1.0;
    double cnvOffset = 0.0;
    double *values = nullptr;  // the whole variable in memory, or none
    int64_t valueCount = 0;    // entries of values
    RDateTime timeRef;
    int flagVar = -1;
    int flagOf = -1;
    int flagScheme = 0;
    uint8_t flagOffset = 0;
    int errorVar = -1;
    int errorOf = -1;
    int isUsable = 0;
    int raggedSampleDim = -1;
    int64_t *raggedOffsets = nullptr; // first sample of each instance
    // A char variable's codes from a text "flag_values" ("R, P, D, M"),
    // one character each, and its fill character (netCDF's default 0).
    char flagCharacters[64] = {};
    char fillCharacter = 0;
};

// One read request: per dimension of the variable, in its order.
struct RNcHyperslab
{
    int64_t start[RNcVariable::MaxDims] = {};
    int64_t count[RNcVariable::MaxDims] = {};
    int64_t stride[RNcVariable::MaxDims] = {};
    int64_t total = 0; // values addressed (string-length dimensions do not count)
};

// The generic netCDF reader: analyses any netCDF file (local path or a
// data-server URL) into dimension and variable records, reads its values,
// and emulates a collection of stations over it for the netCDF-backed
// collection. It delivers no stations through the station-by-station import
// road.
class RNetCdfFileReader : public RFileReader, public RNetCdfSource
{
public:
    static constexpr int MaxDimensions = 50;

    RNetCdfFileReader(RImporter *importer, const QString &path, const QString &settingsPath);
    ~RNetCdfFileReader() override;

    // The entry of the reader registry (import action 137).
    static FileReaderFormat formatEntry();

    // --- Analysis (rnetcdffilereader.cpp) ----------------------------------
    // Opens and analyses the file, writes the description "info" into the
    // side folder. Meant to run once.
    bool readHeader();
    bool readHeader(RMessageLog *log, bool singleFile, bool autoCreate, bool quiet,
                    bool *interactiveAssociation) override;
    int addDimension(const char *name, int64_t length);
    int knownDimensionRole(const char *name) const;
    static int roleOfAxisLetter(char c);
    void loadKnownDimNames(const QString &settingsPath);
    void readAttributes(FILE *description, int natts, RNcVariable *var);
    static bool isFlagVariableName(const char *name);
    int flagSchemeOf(const RNcVariable &var) const;
    int parentVariableOf(const RNcVariable &var) const;
    // The variables a flag variable of a format's own name qualifies when
    // its name gives no parent (POSITION_QC: LATITUDE and LONGITUDE).
    QList<int> sharedFlagParents(const RNcVariable &flag) const;
    bool linkFlagVariable(int index, RNcVariable &flag);
    void linkErrorVariables();
    void markStringLengthDimensions();
    bool setUpRaggedArrays();
    RNcDimension *coordinateDimension(int varIndex) const;
    int64_t valueCount(const RNcVariable &var, const int64_t *counts) const;
    // Steps of readHeader: the file's dimensions (the map takes netCDF
    // dimension ids to positions in the dimension list), one variable, the
    // flag companions, the index variables of dimensions without coordinate
    // variable.
    bool readDimensions(FILE *description, QMap<int, int> *dimIndex);
    bool readVariable(FILE *description, int varid, const QMap<int, int> &dimIndex);
    void linkFlagVariables();
    bool addIndexVariables();

    // State of the analysis.
    QString sideFolder() const { return m_sideFolder; }
    QString infoFilePath() const { return m_sideFolder + QStringLiteral("info"); }
    bool isRemote() const override { return m_isRemote; }
    int openStatus() const { return m_openStatus; }
    // Why the last analysis refused the file ("could not read <file>: ..."),
    // empty when it did not.
    QString refusal() const { return m_refusal; }
    int ncId() const { return m_ncid; }
    QString conventions() const { return m_conventions; }
    int raggedMode() const { return m_raggedMode; }
    int defaultFlagScheme() const { return m_defaultFlagScheme; }
    const QList<RNcDimension *> &dimensions() const { return m_dimensions; }
    const QList<RNcVariable *> &variables() const { return m_variables; }
    // Asked for every dimension of every read: kept inline.
    RNcDimension *dimension(int index) const
    {
        return index >= 0 && index < m_dimensions.size() ? m_dimensions.at(index) : nullptr;
    }
    RNcVariable *variable(int index) const
    {
        return index >= 0 && index < m_variables.size() ? m_variables.at(index) : nullptr;
    }
    // Index of the variable of that name; -1 when none.
    int variableIndex(const char *name) const;
    const QStringList &knownDimNames(int role) const;

    // --- Values and disk cache (rnetcdfvalues.cpp) --------------------------
    int64_t stationHyperslab(int var, RNcHyperslab &h) const;
    int sampleHyperslab(int var, int sample, RNcHyperslab &h) const;
    // n >= h.total; the number of values that are not -1e10.
    int readValues(int var, const RNcHyperslab &h, int n, double *out);
    // The same without counting: 1 when the values were read, 0 when
    // nothing was asked, below 0 on a failure.
    int readConvertedValues(int var, const RNcHyperslab &h, int n, double *out);
    int readLevelValues(int var, int level, int n, const int *indexMap, double *out);
    int readTextValues(int var, const RNcHyperslab &h, int n, char *out);
    int64_t loadVariableValues(RNcVariable &var);
    void loadAllVariableValues();
    RNcVarCache *cache() const { return m_cache; }
    // Value conversion of a read: valid range, packing, the linear conversion.
    // The number of values outside the valid range (now missing); the
    // first of them in firstOutside.
    static int64_t applyValueConversion(const RNcVariable &var, int64_t n, double *values,
                                        double *firstOutside = nullptr, int64_t *firstOutsideAt = nullptr);

    // --- Emulation (rnetcdfemulation.cpp) ------------------------------------
    void getPrimaryVariable(int *varIndex, int *length, double *value) const;
    bool selectPrimaryVariable(int varIndex);
    void setPrimaryVariable(int varIndex, int length, double value);
    RNcVariable *raggedCountVariable(int dimIndex) const;
    int updateUsableVariables();
    int stationCount(int *countVar, int *perVariable) const;
    int updateStationCount();
    int limitStationCount(int maxStations);
    int selectStation(int station) override;
    int selectedStation() const override { return m_selectionMoved ? -1 : m_currentStation; }
    bool setUpEmulation(HUXVariableSet *variableSet);
    HUXVariable *makeCollectionVariable(const RNcVariable &var, int digitsIndex) const;
    // The kind of a primary variable (RCollection::PrimaryKind): time when
    // its first dimension is the time axis or it is the time variable,
    // vertical when that dimension is the vertical axis.
    int primaryKindOf(const RNcVariable &var) const;
    bool loadEmulation(const QString &file, HUXVariableSet *variableSet);
    // The station is cleared first, unless the caller has just cleared it.
    bool readStationRecord(HUXStation &station, int stationIndex, bool cleared = false);
    // The value of a numeric variable of one dimension held in memory at
    // the current station's first sample, as a read of that sample gives
    // it; false (value untouched) for any other variable.
    bool heldFirstSample(const RNcVariable &v, double *value) const;
    void stationPosition(double *lon, double *lat, RNcHyperslab &scratch);
    double stationTime(RNcHyperslab &scratch);
    // The absolute day with the time of day as fraction of a value of the
    // time variable t (not missing), as stationTime gives it; a memo kept
    // from station to station spares the calendar for times of the day
    // before.
    struct DayTimeMemo
    {
        RDateTime::DayMemo split;
        bool valid = false;
        int year = 0, month = 0, day = 0;
        int absolute = 0;
    };
    double dayTimeOf(double value, const RNcVariable &t, DayTimeMemo *memo) const;
    int readFilteredLevelValues(int var, int collectionVar, int level, int n, const int *indexMap,
                                double *out, const HUXSampleFilter &filter);
    bool emulationValid() const { return m_emulationValid; }
    int currentStation() const { return m_currentStation; }
    int currentSampleCount() const { return m_currentSampleCount; }
    const QList<int> &stationDims() const { return m_stationDims; }
    const QList<int> &stationDivisors() const { return m_stationDivisors; }
    // Dimensions that take the index of a station dimension (dimension ->
    // station dimension): the LATITUDE, LONGITUDE and POSITION dimensions
    // of a moving platform's series, as long as its TIME dimension.
    const QMap<int, int> &recordDims() const { return m_recordDims; }
    const QMap<int, int> &varMap() const { return m_varMap; }
    QList<int> &digits() { return m_digits; }
    // The collection the emulation fills: the one set here, else the
    // importer's target collection.
    RCollection *emulatedCollection() const;
    // A new collection takes a new plan of its meta variables.
    void setEmulatedCollection(RCollection *collection)
    {
        m_collection = collection;
        m_metaPlan.valid = false;
    }
    // The station count in 64 bits (stationCount limits it to an int).
    int64_t stationCount64(int *countVar, int *perVariable) const;
    // The instance dimension of a contiguous ragged layout (the dimension
    // of the primary variable's count variable), -1 for other layouts.
    int raggedInstanceDimension() const;
    // The station dimension whose index the dimension takes; -1 when none
    // (the dimension is a station dimension itself, or independent).
    int recordDimensionOf(int dimIndex) const { return m_recordDims.value(dimIndex, -1); }
    // The instance of the current station on a count variable's dimension:
    // strtIDX + station * incIDX; -1 past the subset or the counts.
    int64_t raggedInstance(const RNcVariable &count) const;
    // The collection label (long name for generic names), the label with
    // the units in brackets, and the description of a variable.
    static QString variableName(const RNcVariable &var);
    static QString variableLabel(const RNcVariable &var);
    static QString variableComment(const RNcVariable &var);

    // --- Roles, associations and region subsets (rnetcdfroles.cpp) ----------
    int findSourceVariable(const HUXVariable *target, int *conversion);
    void readStringValue(QString &out, const HUXVariable *target, int sample);
    bool guessMetaAssociations();
    // The same over the meta variables of the given set (the overload
    // without one takes the importer's).
    bool guessMetaAssociations(const HUXVariableSet *set);
    RImportVariable *importVariable(int varIndex);
    bool setUpCoordinates();
    bool setDimensionRole(int metaIndex, int role);
    void coordinateIndices(int *lonVar, int *latVar, int *lonDim, int *latDim) const;
    void dataDomain(HUXDomain &out, bool fullDimensions);
    bool dataDomain(HUXDomain *out, bool fullDimensions) override;
    int fitSubsetToRegion(double lonMin, double lonMax, double latMin, double latMax,
                          int maxStations);
    // fitSubsetToRegion over a map's longitude/latitude range; changed tells
    // whether any subset moved.
    int fitSubsetToDomain(double lonMin, double lonMax, double latMin, double latMax,
                          int maxStations, bool *changed) override;
    bool stationSummary(int index, int *samples, double *lon, double *lat,
                        double *dayTime) override;
    int stationSummaries(int first, int n, int *samples, double *lon, double *lat,
                         double *dayTime) override;
    int timeVar() const { return m_timeVar; }
    int timeDim() const { return m_timeDim; }
    int timeConversion() const { return m_timeConversion; }

    // --- What the set-up wizard's subset page asks (rnetcdfsubsets.cpp) ------
    // Strides of the longitude and latitude dimensions so that at most
    // maxStations stations result: both strides start at 1; a grid gets
    // equal strides on its two dimensions, a track (both coordinates on one
    // dimension) one stride of ceil(n / maxStations). Rebuilds the station
    // index; the station count.
    int thinToStationLimit(int maxStations);
    // Longitude and latitude at the dimensions' current indices; negative
    // longitudes are moved up by 360, missing ones are -1e10. False when
    // either is missing.
    bool positionAtCurrentIndices(double *lon, double *lat);
    // Restricts the longitude and latitude dimensions to the index range of
    // the positions inside the box (every position of a track or of one-
    // dimensional coordinates is tested), then thins to maxStations. The
    // station count; a box without positions leaves the subsets as they were.
    int subsetToBox(double lonMin, double lonMax, double latMin, double latMax, int maxStations);

    // --- Automatic set-up (rnetcdfautosetup.cpp) -----------------------------
    // The choices the set-up wizard starts with, taken without asking: the
    // dimensions, the meta-variable associations, the primary variable and
    // the subsets (at most maxStations stations). False when no station
    // results or longitude and latitude have no source.
    bool autoSetUpEmulation(HUXVariableSet *variableSet, int maxStations = 300000);
    // The dimensions the automatic set-up and the wizard start with (isUsed):
    // one per axis role, the longest of several time axes.
    static void selectDefaultDimensions(const QList<RNcDimension *> &dimensions);
    // The time axes of the file that the layout leaves out, with what shows
    // them, as a line for the log; empty when every one is shown.
    QString seriesNotShownText() const override;

    // --- Stored emulation in a view document (rncemulationdoc.cpp) ----------
    // The "NetcdfEmulation" element: written for a collection this reader
    // serves, read back whole or only its dimension settings.
    // Elements that name no dimension or variable of this file are skipped,
    // each with a line in skipped (when given).
    void writeNetcdfEmulation(QDomDocument &doc, QDomElement &parent, const HUXCollection *collection) const;
    bool readNetcdfEmulation(const QDomElement &parent, int *leadDimension,
                             QStringList *skipped = nullptr);
    bool loadNetcdfEmulation(const QDomDocument &doc, QList<int> *metaVariableDigits,
                             QList<int> *variableDigits, QStringList *skipped = nullptr);
    void writeViewEmulation(QDomDocument &doc, QDomElement &parent,
                            const HUXCollection *collection) const override
    {
        writeNetcdfEmulation(doc, parent, collection);
    }
    bool readViewEmulation(const QDomElement &viewElement, QStringList *skipped) override
    {
        int lead = -1;
        return readNetcdfEmulation(viewElement, &lead, skipped);
    }

    // --- The netCDF-backed collection's source (rnetcdfsource.cpp) ----------
    bool prepareCollection(const HUXVariableSet *set, HUXCollection *collection) override;
    bool isReady() const override { return m_emulationValid; }
    int mappedVariable(int dataIndex) const override;
    double fillValue() const override { return m_dmyPrimaryVarVal; }
    int ncVariableCount() const override { return m_variables.size(); }
    int flagVariableOf(int k) const override;
    int errorVariableOf(int k) const override;
    int flagOffsetOf(int k) const override;
    bool readStationMeta(HUXStation *station, int index) override;
    int readStationValues(int k, int n, double *out) override;
    int heldStationValues(int k, int n, double *out) override;
    int textWidth(int k) const override;
    int readStationTexts(int k, int n, char *out) override;
    int valuesPerStation(int *counts) override;
    QString ncStringValue(const HUXVariable *variable, int sample) override;
    bool coordinateSubset(int k, int of, CoordinateSubset *out) override;
    void resetCache() override;
    // The importer's automatic set-up: autoSetUpEmulation with its defaults.
    bool setUpNetCdfEmulation(HUXVariableSet *set) override;

private:
    // Values of the stations after the current one, read from the file in
    // one request per variable, so that a collection read station by station
    // does not ask the library once per station and variable.
    struct StationBlocks;
    struct StationBlocksHolder
    {
        StationBlocks *blocks = nullptr;
        StationBlocksHolder() = default;
        ~StationBlocksHolder();
        StationBlocksHolder(const StationBlocksHolder &) = delete;
        StationBlocksHolder &operator=(const StationBlocksHolder &) = delete;
    };
    // The current station's values of variable k from a block read ahead;
    // false when the variable is not read that way.
    bool blockedStationValues(int k, const RNcHyperslab &h, int n, double *out, int *result);
    // n values of a variable of one dimension held in memory, as readValues
    // gives them; false (out untouched) for any other variable.
    bool memoryValues(const RNcVariable &v, const RNcHyperslab &h, int n, double *out) const;
    // Forgets the blocks read ahead: their values were converted with the
    // set-up that read them.
    void dropStationBlocks();
    StationBlocksHolder m_stationBlocks;
    // Station reads planned per variable (rnetcdfsource.cpp): the plans
    // and blocks (made on first use for the current layout), the layout
    // they depend on, the plan of variable k, and the station's values of
    // variable k through its plan (PlanDeclined for the general road, and
    // without mayRead also where the plan would have to read the file).
    struct StationColumnPlan;
    static constexpr int PlanDeclined = INT_MIN;
    StationBlocks &stationBlocks();
    void stationLayout(std::vector<int64_t> &out) const;
    // Whether the layout now is the one given (as stationLayout gives it).
    bool stationLayoutIs(const std::vector<int64_t> &layout) const;
    template <typename Visit>
    void visitStationLayout(Visit &&visit) const;
    void checkStationPlans();
    void planStationColumn(int k, StationColumnPlan &p);
    int plannedStationValues(int k, int n, double *out, bool mayRead = true);
    // plannedStationValues of a planned variable k where its plan serves
    // the station from memory or the block held already; PlanDeclined else.
    int heldPlannedValues(const StationBlocks &s, int k, int n, double *out) const;
    // The hyperslabs of the station reads, kept rather than cleared anew
    // (they are large) for every station and variable: one for the values
    // (read under the collection's data lock), one for the meta values
    // (under its metadata lock).
    RNcHyperslab m_valueSlab;
    RNcHyperslab m_metaSlab;
    // Where stationSummaries finds a station's first sample of a number of
    // one dimension held in memory, the value heldFirstSample takes once
    // the station is selected: at a fixed index, or at the index the
    // station gives the station dimension at stationDim of m_stationDims.
    struct SummaryColumn
    {
        const RNcVariable *var = nullptr;
        int64_t fixed = -1;
        int stationDim = -1;
    };
    // False where selectStation would move the variable's index otherwise
    // (a ragged dimension) or heldFirstSample would not take it.
    bool summaryColumn(const RNcVariable &v, SummaryColumn *out) const;

public:

protected:
    // Releases the netCDF handle and every record (also on a second analysis).
    void freeRecords();
    // Finds the dimensions that follow the station dimension (recordDims).
    void updateRecordDims();

    QString m_sideFolder;
    bool m_emulationValid = false;
    bool m_isRemote = false;
    int m_openStatus = -1;
    int m_ncid = -1;
    QString m_refusal;
    // The size of a local classic file, whose values all lie inside it; 0
    // for netCDF-4 files and remote sources.
    int64_t m_classicFileBytes = 0;
    RNcVariable *m_primaryVar = nullptr;
    int m_primaryVarID = -1;
    int m_primaryVarLength = 0;
    double m_dmyPrimaryVarVal = -1e10;
    RNcVariable *m_primaryCountVar = nullptr;
    QString m_conventions;
    int m_raggedMode = 0;
    int m_currentStation = -1;
    // The dimensions' indices no longer belong to m_currentStation.
    bool m_selectionMoved = true;
    // updateStationCount gives the collection its new count but leaves its
    // inventory discarded (a fit that recounts on its way).
    bool m_holdInventory = false;
    int m_currentSampleCount = 0;
    QList<int> m_stationDims;
    QList<int> m_stationDivisors;
    QMap<int, int> m_recordDims;
    QList<RNcDimension *> m_dimensions;
    QList<RNcVariable *> m_variables;
    QList<int> m_digits;
    QMap<int, int> m_varMap;
    // m_varMap by data-variable index (NoVariable where it holds none),
    // asked for every value and flag read of a station.
    QVector<int> m_varMapByIndex;
    int m_lonVar = -1;
    int m_lonDim = -1;
    int m_latVar = -1;
    int m_latDim = -1;
    int m_timeVar = -1;
    int m_timeDim = -1;
    int m_timeConversion = 0;
    int m_defaultFlagScheme = 0;
    QStringList m_xKnownDims;
    QStringList m_yKnownDims;
    QStringList m_zKnownDims;
    QStringList m_tKnownDims;
    RNcVarCache *m_cache = nullptr;
    QString m_settingsPath;
    RCollection *m_collection = nullptr;
    // The cruise text of every station: the source's file name.
    mutable QString m_cruiseText;

    // Checks of what the file holds against its own description
    // (rnetcdfchecks.cpp): each finding is told once, in the import log.
public:
    QStringList takeReadWarnings() override;
    void checkTimeUnits(const RNcVariable &var);
    void checkCoordinateOrder();
    const RNcVariable *orderingVariable(const RNcDimension &dim, int index) const;
    // place names where the value was read ("station 3", "index 7").
    void noteOutsideValidRange(const RNcVariable &var, double value, const QString &place);
    void checkFlagCharacters(const RNcVariable &var, int64_t n, int64_t width, const char *texts);

private:
    void addReadWarning(const QString &key, const QString &text);
    QStringList m_readWarnings;
    QStringList m_readWarningKeys;
    // The last read's first value outside the valid range (m_outsideAt -1
    // for none), told by a block read for the station it belongs to.
    bool m_readingBlock = false;
    int64_t m_outsideAt = -1;
    double m_outsideValue = 0;

    // The last station's number and type texts.
    QString m_stationNumberText;
    QString m_stationTypeText;

    // The meta variables of a station record and their associations, looked
    // up once for the collection, its meta variables and the association map
    // they were found for (a shared copy: any change of the reader's map
    // detaches it from this one), rather than for every station.
    struct StationMetaPlan
    {
        // Where one meta variable's value and flag lie in the metadata block
        // of the station the plan was last bound to, so that a number is
        // converted straight into its record and a text that repeats from
        // the last station is copied as the bytes its setter wrote then.
        struct Slot
        {
            HUXVariable *meta = nullptr;
            quint8 flag = 0;
            // Offsets into the station's value and flag blocks; value -1
            // where the setters write it (a type without a plain record).
            int value = -1;
            int flagAt = -1;
            int type = 0;
            int width = 0;
            // The field the setter wrote for the last text (imageWrites off
            // where that text wrote nothing), and what it came from: the
            // bytes of a char variable, or a key of the text.
            bool imageValid = false;
            bool imageWrites = false;
            std::vector<char> image;
            std::vector<char> source;
            QString text;
            // What the image was written from: &text, &source or a type code.
            const void *key = nullptr;
            // The number the last source text gave, for a numeric meta
            // variable fed by a char variable.
            double number = -1e10;
        };
        struct Entry
        {
            HUXVariable *meta = nullptr;
            const RVarAssociation *association = nullptr;
            // What every station asks of the association and the meta
            // variable, taken once with the plan (both are fixed while the
            // plan holds: a changed association is a new one in the map).
            bool constant = false;
            bool numeric = false;
            int varType = 0;
            int conversion = 0;
            // The netCDF variable the association reads (-1 for none).
            int source = -1;
            Slot slot;
        };
        bool valid = false;
        const RCollection *collection = nullptr;
        int metaCount = -1;
        QMap<int, RVarAssociation *> associations;
        HUXVariable *cruise = nullptr;
        HUXVariable *number = nullptr;
        HUXVariable *type = nullptr;
        // The flag of every station: the default of its scheme.
        quint8 stationFlag = 0;
        std::vector<Entry> entries;
        // The last time value split, kept from station to station: stations
        // that share a time (a grid, a series of casts) split it once.
        RImportStation::TimeSplitMemo split;
        Slot cruiseSlot;
        Slot numberSlot;
        Slot typeSlot;
        // The station record the slots were bound to, its blocks and the
        // stamps of its record entries then: any change binds them again.
        const void *boundRecord = nullptr;
        const char *boundValues = nullptr;
        const char *boundFlags = nullptr;
        uint64_t boundValueStamp = 0;
        uint64_t boundFlagStamp = 0;
        bool bound = false;
    };
    // Binds the plan's slots to the station's record (see Slot).
    void bindStationSlots(StationMetaPlan &plan, HUXStation &station);
    // A station's meta text through its slot: the bytes of the last text
    // again where key (or the source bytes) match, else the setter.
    void writeSlotText(HUXStation &station, StationMetaPlan::Slot &slot, const QString &text);
    void writeSlotImage(HUXStation &station, const StationMetaPlan::Slot &slot);
    void writeSlotNumber(HUXStation &station, const StationMetaPlan::Slot &slot, double value);
    // The same into the station's record r (none: through the setter).
    void writeSlotNumber(HUXStation &station, PStation *r, const StationMetaPlan::Slot &slot, double value);
    // The steps of readStationRecord: a text that may repeat the last
    // station's, the station's number and type code, and the meta variables
    // read from netCDF variables (a number straight from a number, any other
    // through the text of a char or string variable).
    void writeRepeatedText(HUXStation &station, StationMetaPlan::Slot &slot, const QString &text);
    void writeStationNumber(HUXStation &station, const StationMetaPlan::Slot &numberSlot, int stationIndex);
    void writeStationTypeCode(HUXStation &station, StationMetaPlan::Slot &typeSlot);
    void writeSourcedMetaValues(HUXStation &station, StationMetaPlan &plan);
    // The number a station's first sample of a variable holds, read once
    // per station for all the meta variables it feeds (source -1: none yet).
    struct SourceNumberMemo
    {
        int source = -1;
        double value = -1e10;
    };
    double firstSampleNumber(const RNcVariable &src, SourceNumberMemo *memo);
    void writeMetaValueFromText(HUXStation &station, StationMetaPlan &plan, StationMetaPlan::Entry &e,
                                const RNcVariable &src, SourceNumberMemo *memo);
    // The bytes of a char variable's meta text, kept from station to station.
    std::vector<char> m_metaTextBuffer;
    StationMetaPlan &stationMetaPlan(RCollection *collection);
    StationMetaPlan m_metaPlan;
};

#endif

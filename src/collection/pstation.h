#ifndef PSTATION_H
#define PSTATION_H

#include "collectionformats.h"
#include "floatsamples.h"
#include "huxsamplefilter.h"
#include "huxstatus.h"
#include "rrecordbuffer.h"
#include "rstringdictionary.h"

#include <QBitArray>
#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <cstdint>
#include <vector>

class HUXCollection;
class HUXImportStation;
class HUXStation;
class HUXVariable;
class PCollection;

// What the store of a station takes over of the work done ahead of it
// (PStation::prepareStoreData and prepareStoreCheck).
struct StationStoreAhead
{
    // The data block as the back end writes it, and the status of its
    // making.
    QByteArray block;
    HUX::Status blockStatus = HUX::NoErr;
    // Whether the station's position holds, as the store's check found.
    bool valid = false;
    // Done ahead, and not undone since.
    bool data = false;
    bool checked = false;
    // Taken over by the store under way.
    bool useData = false;
    bool useCheck = false;
};

// The private record behind a station front end: one station of one
// collection with its metadata record, the flags of its meta values and of
// the station itself, and, once its data are loaded, one record per data
// variable of samples in the variable's own value type with one flag byte per
// sample, error values, sample-info pool ids and caches of the values as
// doubles. The record does no file work: the collection's back end lays out
// and fills its buffers and writes them, reaching them through the
// accessors at the end of this class.
class PStation
{
public:
    // Bits of the load state.
    enum { HeaderLoaded = 1, DataLoaded = 4 };
    // Standard meta roles, numbered by the mandatory meta-variable templates.
    enum Role {
        CruiseRole = 0,
        StationRole,
        TypeRole,
        LongitudeRole,
        LatitudeRole,
        YearRole,
        MonthRole,
        DayRole,
        HourRole,
        MinuteRole,
        SecondRole,
        AccessionNumberRole,
        RoleCount
    };
    // A setter's flag that leaves the stored flag as it is.
    static constexpr quint8 KeepFlag = 127;
    // A string-pool id that stands for no text.
    static constexpr quint32 NoPoolId = 0xFFFFFFFFu;
    // The record of the sample-level flags in the data flags and of the
    // station flag in the meta flags.
    static constexpr int ExtraFlagRecord = -2;
    // Ids from here on belong to derived variables.
    static constexpr int FirstDerivedId = 32000;

    // The netCDF-backed collection reads string values through its reader;
    // that reader installs this function (the collection is the station's).
    typedef QString (*NcStringReader)(HUXCollection *collection, const HUXVariable *var,
                                      int sample);
    static void setNcStringReader(NcStringReader reader);

    PStation(HUXStation *owner, HUXCollection *collection);
    ~PStation();

    PStation(const PStation &) = delete;
    PStation &operator=(const PStation &) = delete;

    // --- Construction and loading -------------------------------------------
    // CollOpenErr when the collection lays out no metadata record.
    HUX::Status attach(int sampleCapacity);
    void releaseBuffers();
    void clear() { clear(false, false); }
    // Every setter drops the caches: inline, as a station being built
    // calls it for each column.
    void dropCaches()
    {
        m_unfilteredCache.clear();
        m_errorCache.clear();
        m_filteredCache.clear();
        m_maskValid = false;
        // The failure marks are mostly none.
        if (!m_failedValueReads.isEmpty())
            m_failedValueReads.clear();
        if (!m_failedErrorReads.isEmpty())
            m_failedErrorReads.clear();
    }
    HUX::Status readHeader(int index);
    HUX::Status readData(int index);

    // --- Reading sample data ------------------------------------------------
    // Cached; -1e10 for missing and, when filtered, for hidden values.
    const double *varValues(const HUXVariable *var, bool filtered);
    // varValues of a variable that is no derived one (a caller that asked
    // isDerived already, for every variable of every station).
    const double *storedVarValues(const HUXVariable *var, bool filtered);
    // varValues and the flags of n variables in one pass (HUXStation's
    // valuesAndFlags); values the station class computes or filters come
    // through its varValues.
    int valuesAndFlags(HUXVariable *const *vars, int n, bool filtered, const double **values,
                       const quint8 **flags);
    const double *errorValues(const HUXVariable *var);
    void applySampleFilter(int varId, double *values);
    int computeSampleMask();
    char *textValues(const HUXVariable *var);
    // The flags of a data variable for a caller that may change them: the
    // marks setValues left on the variable go.
    quint8 *writableDataFlags(int varId)
    {
        forgetPresent(varId);
        return dataFlags(varId);
    }
    // Asked for every flag a station hands out: the loaded record inline.
    quint8 *dataFlags(int varId)
    {
        if (char *p = m_dataFlags.find(varId))
            return reinterpret_cast<quint8 *>(p);
        return loadDataFlags(varId);
    }
    int varSampleCount(int varId) const;
    void varSampleCounts(int n, int *counts) const;
    bool hasErrorValues(int varId) const;
    bool hasSampleInfos(int varId) const;
    bool holdsSampleInfos(const HUXVariable *var) const;
    QString sampleInfo(const HUXVariable *var, int sample) const;
    QString poolString(int id) const;
    // A station that an import prepares on one thread and writes on another
    // defers the pool texts of the fields it takes over (setHeaderFromImport):
    // they get placeholder ids and read back from the station, and
    // resolvePoolTexts() (on the writing thread, before the station is
    // stored) enters them in the pool in the order they were given, as an
    // import on one thread enters them, with one hint per meta variable.
    // Only for stations whose every text goes that way
    // (poolTextsDeferrable), and that live only as long as the import: the
    // pool's texts do not change under them.
    void setDefersPoolTexts(bool on)
    {
        m_defersPoolTexts = on;
        m_importedTexts.clear();
    }
    void resolvePoolTexts(QVector<RStringDictionary::Hint> *hints);
    // Whether taking over a station of the import station's layout enters no
    // text in the pool but through setImportMetaText: every header text and
    // text meta variable is written in place or as a pool text, and every
    // variable with samples is numeric (sample infos are the reader's to
    // leave out).
    bool poolTextsDeferrable(const HUXImportStation *import);
    QString ncStringValue(const HUXVariable *var, int sample) const;
    int dataBlockSize() const;

    // --- Reading metadata ---------------------------------------------------
    double metaValue(const HUXVariable *var, quint8 *flag) const;
    // The longitude (role 3) comes back in 0..360.
    double roleValue(int role, quint8 *flag) const;
    QString metaValueText(const HUXVariable *var, quint8 *flag, int digits) const;
    QString roleValueText(int role, quint8 *flag, int digits) const;
    bool roleTextIs(int role, const QString &text, Qt::CaseSensitivity cs) const;
    bool metaTextIs(const HUXVariable *var, const char *text) const;
    int accessionNumber() const;
    QStringList history() const;
    int metaPoolId(int metaIndex) const;
    // The meta variable of a role; none when the collection lacks it.
    HUXVariable *roleVariable(int role) const;

    // --- For the application's station class --------------------------------
    double *derivedValues(int id, int n, bool filtered, bool *created);
    quint8 *flagRecord(int id, int n, quint8 fill, bool *created);
    void discardCachedValues(bool filtered);
    bool setSampleFilter(const HUXSampleFilter &filter);
    HUXSampleFilter *sampleFilter() { return &m_filter; }
    const HUXSampleFilter &sampleFilterRef() const { return m_filter; }
    void copyFrom(const PStation &other);

    // --- Editing (pstationedit.cpp) -----------------------------------------
    HUX::Status allocateValues(int id, int byteLength, quint8 flagFill, int valueType);
    HUX::Status allocateErrorValues(int id, int byteLength, int valueType);
    HUX::Status allocateSampleInfos(int id);
    void setVarSampleCount(int id, int count);
    HUX::Status setValue(const HUXVariable *var, int sample, double value, quint8 flag);
    // Every meta variable missing (texts empty) with its default flag, as
    // setValue and setTextValue would make them one by one, in a metadata
    // block that clear has just zeroed.
    void resetMetaValues();
    HUX::Status setValues(int id, int valueType, int byteLength, bool numeric, bool meta,
                          int count, const double *values, const quint8 *flags,
                          quint8 defaultFlag);
    HUX::Status setTextValue(const HUXVariable *var, int sample, const QString &text, quint8 flag,
                             bool replace);
    HUX::Status setTextValues(int id, int valueType, int byteLength, bool numeric, bool meta,
                              int count, const QStringList &texts, const quint8 *flags,
                              quint8 defaultFlag);
    HUX::Status setIndexedTextId(const HUXVariable *var, int sample, quint32 poolId,
                                 quint8 flag);
    HUX::Status setErrorValue(const HUXVariable *var, int sample, double value);
    HUX::Status setErrorValues(int id, int valueType, int byteLength, bool numeric, bool meta,
                               int count, const double *values);
    HUX::Status setSampleInfo(const HUXVariable *var, int sample, const QString &text,
                              bool replace);
    HUX::Status setSampleInfos(int id, bool meta, int count, const QStringList &texts);
    int recount();
    void normalizeFlags();
    HUX::Status store(int index, bool validate);
    // What store() counts and settles before it hands the station to the
    // back end, done ahead for a station that is stored next as it is (on
    // any thread that alone holds it): the store then takes the counts as
    // they are. Any change of the station's values or flags undoes it.
    void settleForStore();
    // The rest of the store's work on the station alone, done ahead after
    // settleForStore on the same terms (see PCollection::prepareStoreData
    // and prepareStoreCheck): the back end's data block and primary range,
    // then, once the station's texts are in the pool, its position check.
    // A store with the check takes them over as they are; a change of the
    // station's samples undoes the first, of a meta value the second.
    void prepareStoreData();
    void prepareStoreCheck();
    // What the store under way takes over of the work done ahead; null
    // where it takes over nothing.
    StationStoreAhead *storeAhead() { return m_storeAhead.useData ? &m_storeAhead : nullptr; }
    HUX::Status writeHeader(int index);
    bool sortSamples();
    // The store's status, when one ran, goes to storeStatus (may be none).
    int insertSample(double value, quint8 flag, bool store, HUX::Status *storeStatus = nullptr);
    int deleteSample(int sample, HUX::Status *storeStatus = nullptr);
    int setDataFromImport(HUXImportStation *import, bool *truncated);
    HUX::Status setVariableFromImport(int id, const HUXVariable *var, int count,
                                      const quint8 *flags, const double *values,
                                      const QStringList &texts, bool hasErrors,
                                      const double *errorValues, bool hasInfos,
                                      const QStringList &infos);
    void setHeaderFromImport(HUXImportStation *import);

    // --- State and buffers, for the back ends --------------------------------
    HUXCollection *collection() const { return m_collection; }
    HUXStation *owner() const { return m_owner; }
    int stationIndex() const { return m_stationIndex; }
    void setStationIndex(int index) { m_stationIndex = index; }
    int loadState() const { return m_loadState; }
    void setLoadState(int state) { m_loadState = state; }
    qint64 dataOffset() const { return m_dataOffset; }
    void setDataOffset(qint64 offset) { m_dataOffset = offset; }
    int valueCount() const { return m_valueCount; }
    void setValueCount(int n) { m_valueCount = n; }
    int valueBytes() const { return m_valueBytes; }
    void setValueBytes(int n) { m_valueBytes = n; }
    int sampleCount() const { return m_sampleCount; }
    void setSampleCount(int n) { m_sampleCount = n; }
    int errorBytes() const { return m_errorBytes; }
    void setErrorBytes(int n) { m_errorBytes = n; }
    int infoBytes() const { return m_infoBytes; }
    void setInfoBytes(int n) { m_infoBytes = n; }

    char *metadataBlock() const { return m_metaBlock; }
    quint8 *metaFlagBlock() const { return m_metaFlagBlock; }
    quint32 *countArray() const { return m_countArray; }
    quint8 *variableFlagArray() const { return m_varFlagArray; }

    RRecordBuffer *metaValueBuffer() { return &m_metaValues; }
    RRecordBuffer *metaFlagBuffer() { return &m_metaFlags; }
    // Whoever holds the value records may change them: the marks of
    // variables known to hold only present values go.
    RRecordBuffer *dataValueBuffer()
    {
        forgetPresent();
        return &m_dataValues;
    }
    RRecordBuffer *dataFlagBuffer()
    {
        forgetPresent();
        return &m_dataFlags;
    }
    // The value record of data variable id for reading (null when it has
    // none): a look that changes nothing, so the marks stay.
    const char *valueRecord(int id) const { return m_dataValues.find(id); }
    // Its length in bytes, -1 without one.
    int valueRecordLength(int id) const { return m_dataValues.recordLength(id); }
    // The sample flags (ExtraFlagRecord), made anew for count samples or
    // handed out: they are no variable's, and the marks stay.
    char *appendSampleFlagRecord(int count) { return m_dataFlags.append(ExtraFlagRecord, count); }
    char *sampleFlagRecord() { return m_dataFlags.find(ExtraFlagRecord); }
    RRecordBuffer *errorValueBuffer() { return &m_errorValues; }
    RRecordBuffer *sampleInfoBuffer() { return &m_sampleInfos; }
    RRecordBuffer *unfilteredCache() { return &m_unfilteredCache; }
    // An array of the unfiltered cache for the values of stored data
    // variable id, for a back end that fills it while it reads the
    // station's data (varValues then hands it out as it stands); room is
    // made as varValues makes it, so arrays handed out stay where they are.
    // Null where the cache holds the variable already or has no room; a
    // back end that cannot fill it takes it back with discardCurrent.
    double *newCachedValues(int id)
    {
        if (id < 0 || m_sampleCount < 1 || m_unfilteredCache.find(id))
            return nullptr;
        const int bytes = m_sampleCount * static_cast<int>(sizeof(double));
        // Only the first array of a cache makes the room for all of them.
        char *p = m_unfilteredCache.usedSize() > 0 ? m_unfilteredCache.append(id, bytes)
                                                   : appendArray(m_unfilteredCache, id, bytes);
        return reinterpret_cast<double *>(p);
    }
    RRecordBuffer *filteredCache() { return &m_filteredCache; }
    RRecordBuffer *errorCache() { return &m_errorCache; }
    // The layout of the last data block a back end read into this station.
    RBlockLayout *blockLayout() { return &m_blockLayout; }
    const QBitArray &sampleMask() const { return m_mask; }
    bool isMaskValid() const { return m_maskValid; }

    // The extremes of a stored FLOAT column as minMaxOfFloats gives them,
    // where setValues found them and nothing changed the column since.
    bool keptRange(int id, double *low, double *high) const
    {
        if (!isAllPresent(id))
            return false;
        const ColumnState &c = m_columns[static_cast<size_t>(id)];
        return c.rangeAt == m_sampleCount && floatLanesRange(c.range, low, high);
    }
    // The stored data variables of the collection.
    int dataVariableCount() const;
private:
    PCollection *backEnd() const;
    // readData of another station than the one held, where the back end
    // reads record and block in one call.
    HUX::Status readWhole(int index);
    // readData where the back end reads the record (unless same: the
    // station's record is loaded) and then the block.
    HUX::Status readInParts(int index, bool same);
    // clear, leaving the metadata block as it is when keepMetaBlock is on
    // (before a read that fills all of it), and the entries of the data
    // buffers when keepDataEntries is on (before a read that lays or drops
    // all of them).
    void clear(bool keepMetaBlock, bool keepDataEntries);
    int formatCode() const;
    // What the collection's format holds, looked up once per format code.
    const CollectionFormat &format() const;
    HUXVariable *dataVariable(int index) const;
    // Text bytes of a fixed-width field, up to its first zero byte, in the
    // collection's encoding (Latin-1 where the format says so, else Windows-1252).
    QString fieldText(const char *field, int width) const;
    // Appends an array to a value cache. The first array of an empty cache
    // makes room for one of every variable the station can be asked for, so
    // the arrays handed out stay where they are while callers read more of
    // them (a caller holds the depths while it reads the temperatures).
    char *appendArray(RRecordBuffer &cache, int id, int bytes);
    // varValues for what its short path leaves: filtered values, other
    // types, values the back end reads itself, and failures.
    const double *loadValues(const HUXVariable *var, bool filtered);
    // The unfiltered values of a stored FLOAT data variable from the cache or
    // converted from its record into it; false when the record cannot give
    // them so (values then as loadValues finds them).
    bool floatValues(int id, const double **values)
    {
        if (const char *p = m_unfilteredCache.find(id)) {
            *values = reinterpret_cast<const double *>(p);
            return true;
        }
        int floatBytes = -1;
        const char *floats = m_dataValues.find(id, &floatBytes);
        if (!floats || floatBytes < 4 * static_cast<qint64>(m_sampleCount))
            return false;
        char *out = appendArray(m_unfilteredCache, id, m_sampleCount * static_cast<int>(sizeof(double)));
        if (out)
            floatsToDoubles(reinterpret_cast<double *>(out), floats, m_sampleCount);
        *values = reinterpret_cast<const double *>(out);
        return true;
    }
    // The flags of a variable whose record is not loaded, from the back end.
    quint8 *loadDataFlags(int varId);
    void readRoleValue(int role, double *value, quint8 *flag) const;
    // Takes back a record that a failed setter made itself.
    static void takeBack(RRecordBuffer &buffer, int id);
    // The value record of one sample of a variable for the single-value
    // setters: checks the sample (a meta variable has only sample 0) and makes
    // the records of a data variable that has none yet.
    HUX::Status singleValueRecord(const HUXVariable *var, int width, int type, int *sample,
                                  char **record, bool *createdValues, bool *createdFlags);
    // The error-value record of a data variable, made when it has none.
    HUX::Status errorValueRecord(int id, int width, int type, char **record, bool *created);
    // After the errors of a variable changed: tells the back end whether any
    // value is left and drops a record that holds none.
    void settleErrorValues(int id, const char *record, int type, int width, bool created);
    // The sample-info record of a data variable, made when it has none.
    HUX::Status sampleInfoRecord(int id, char **record, bool *created);
    // After the infos of a variable changed: tells the back end whether any
    // text is left and drops a record that holds none.
    void settleSampleInfos(int id, int texts, bool created);
    HUX::Status makeValueRecords(int id, int byteLength, quint8 flagFill, int valueType,
                                 bool *createdValues, bool *createdFlags);
    void countValueRecord(const HUXVariable *var, int n, int *v);
    // recount, with the flags of every variable normalised in the same pass
    // when settleFlags is on.
    int recountSettling(bool settleFlags);
    // A store counts every variable's values and settles its flags by them,
    // except that a variable whose values setValues found all present is
    // marked with the sample count it was set for: the store then takes
    // its count as it is and only settles flags that are not all one code
    // the scheme keeps. setValues also notes whether the flags it copied
    // are so (the store then leaves them without a look) and, where its
    // conversion showed them, the extremes of the floats. Any other change
    // of its values or flags, or the value or flag records handed out,
    // takes the marks back (the later marks hold only with presentAt).
    struct ColumnState
    {
        int presentAt = -1;
        int settledAt = -1;
        int rangeAt = -1;
        FloatLanes range;
    };
    bool isAllPresent(int id) const
    {
        return id >= 0 && static_cast<size_t>(id) < m_columns.size()
               && m_columns[static_cast<size_t>(id)].presentAt == m_sampleCount;
    }
    bool isSettled(int id) const
    {
        return isAllPresent(id) && m_columns[static_cast<size_t>(id)].settledAt == m_sampleCount;
    }
    // The samples changed: what was settled and made ahead for a store no
    // longer holds.
    void unsettle()
    {
        m_settledForStore = false;
        m_storeAhead.data = false;
    }
    // A value changed: of a meta variable, the position check made ahead
    // no longer holds; of a data variable, nothing made ahead.
    void undoAhead(bool meta)
    {
        if (meta)
            m_storeAhead.checked = false;
        else
            unsettle();
    }
    void forgetPresent(int id)
    {
        unsettle();
        if (id >= 0 && static_cast<size_t>(id) < m_columns.size())
            m_columns[static_cast<size_t>(id)].presentAt = -1;
    }
    void forgetPresent()
    {
        unsettle();
        m_storeAhead.checked = false;
        if (!m_anyColumnMarks)
            return;
        for (ColumnState &c : m_columns)
            c.presentAt = -1;
        m_anyColumnMarks = false;
    }
    // The state of a stored column, its marks taken back; null where it
    // has none.
    ColumnState *columnState(int id)
    {
        if (id >= 0 && static_cast<size_t>(id) < m_columns.size()) {
            ColumnState &c = m_columns[static_cast<size_t>(id)];
            c.presentAt = -1;
            return &c;
        }
        return columnStateGrowing(id);
    }
    ColumnState *columnStateGrowing(int id);
    // Whether every flag of a variable whose values are all present stays
    // as it is when settled: all n flags one code that the scheme keeps
    // for a present value.
    bool flagsKept(const HUXVariable *var, const quint8 *flags, int n)
    {
        return allBytesEqual(flags, n) && flagCodeKept(var, flags[0]);
    }
    // Whether the scheme keeps a present value's flag code as it is.
    bool flagCodeKept(const HUXVariable *var, quint8 code)
    {
        const int schemeId = schemeIdOf(var);
        return schemeId == m_keptScheme && code == m_keptCode ? m_keptAnswer : judgeFlagCode(var, schemeId, code);
    }
    static int schemeIdOf(const HUXVariable *var);
    bool judgeFlagCode(const HUXVariable *var, int schemeId, quint8 code);
    void setHeaderText(int role, const QString &text, quint8 flag);
    void setHeaderNumber(int role, double value, quint8 flag);
    static bool hasFailed(const QBitArray &failed, int id);
    static void markFailed(QBitArray &failed, int id);

    HUXCollection *m_collection;
    mutable CollectionFormat m_format;
    int m_stationIndex = -1;
    int m_loadState = 0;
    qint64 m_dataOffset = -1;
    int m_valueCount = 0;
    int m_valueBytes = 0;
    int m_sampleCount = 0;
    int m_errorBytes = 0;
    int m_infoBytes = 0;
    QHash<int, int> m_derivedCounts;
    RRecordBuffer m_filteredCache;
    char *m_metaBlock = nullptr;
    quint8 *m_metaFlagBlock = nullptr;
    quint32 *m_countArray = nullptr;
    quint8 *m_varFlagArray = nullptr;
    HUXVariable *m_roleVars[RoleCount] = {};
    quint8 *m_roleFlags[RoleCount] = {};
    char *m_roleValues[RoleCount] = {};
    RRecordBuffer m_sortScratch;
    HUXStation *m_owner;
    RRecordBuffer m_metaValues;
    RRecordBuffer m_metaFlags;
    RRecordBuffer m_dataValues;
    RRecordBuffer m_dataFlags;
    RRecordBuffer m_errorValues;
    RRecordBuffer m_sampleInfos;
    RRecordBuffer m_unfilteredCache;
    RRecordBuffer m_errorCache;
    HUXSampleFilter m_filter;
    QBitArray m_mask;
    bool m_maskValid = false;
    // Whether the back end reads FLOAT values from the value records as
    // they stand, as varValues then converts them itself.
    bool m_floatsFromRecords = false;
    // Whether the back end's record read fills the whole metadata block, so
    // that a header read need not clear it first.
    bool m_wholeMetaRecords = false;
    // Whether the back end reads record and block in one call.
    bool m_wholeStationReads = false;
    RBlockLayout m_blockLayout;
    // Where valuesAndFlags found the values and flags of the stored FLOAT
    // variables it was last asked for: stations whose records lie where
    // they lay then are served without a lookup per variable.
    struct ReadPlan
    {
        QVector<const HUXVariable *> vars;
        int samples = -1;
        // Per variable: its value and flag records' entries, and the places
        // of its values in the cache and of its flags in the flag block.
        QVector<int64_t> valueEntries;
        QVector<int64_t> flagEntries;
        // The whole index of the value and flag records then: equal indexes
        // spare the comparison per variable.
        QVector<int64_t> valueIndex;
        QVector<int64_t> flagIndex;
        // The stamps of the value and flag records once their indexes were
        // found equal to those: equal stamps spare the comparison.
        uint64_t valueStamp = 0;
        uint64_t flagStamp = 0;
        QVector<int> valueAt;
        QVector<int> flagAt;
        // Runs of floats converted at once: cache offset, record offset,
        // values.
        struct Run
        {
            int cacheAt;
            int recordAt;
            int values;
        };
        QVector<Run> runs;
        RRecordBuffer cache;
        int cacheBytes = 0;
        // The cache and flag blocks then, and the pointers into them that
        // valuesAndFlags handed out.
        const char *cacheBase = nullptr;
        const char *flagBase = nullptr;
        QVector<const double *> valuePointers;
        QVector<const quint8 *> flagPointers;
    };
    ReadPlan m_readPlan;
    // valuesAndFlags by the plan; false (nothing done) when it does not fit.
    bool valuesAndFlagsByPlan(HUXVariable *const *vars, int n, const double **values,
                              const quint8 **flags);
    // valuesAndFlags one variable after the other, making a plan where the
    // station was just read.
    int valuesAndFlagsInTurn(HUXVariable *const *vars, int n, bool filtered, const double **values,
                             const quint8 **flags);
    // The plan made by a first pass that moved no buffer, kept for the
    // next station of the layout; the flags valuesAndFlags hands out for a
    // variable (data or meta).
    void keepReadPlan(ReadPlan *plan, int samples);
    const quint8 *flagsOfVariable(const HUXVariable *var);
    // What resetMetaValues puts in each meta variable, in meta order.
    struct MetaReset
    {
        const HUXVariable *var = nullptr;
        int id = 0;
        int type = 0;
        int width = 0;
        quint8 flag = 0;
        bool numeric = false;
        // A plain number's missing value as its record holds it: size bytes.
        int size = 0;
        char missing[8] = {};
    };
    QVector<MetaReset> m_metaResets;
    // What resetMetaValues left after a clear, for the next reset to copy,
    // where every meta variable is a plain number, a text or a pool id: the
    // metadata block, the places of the flags it set with the flags, and
    // the places of the pool ids, which are asked of the pool again. Taken
    // for m_metaResets and the blocks it was made in; none where values is
    // empty.
    struct MetaResetCopy
    {
        QByteArray values;
        const char *valueBlock = nullptr;
        const quint8 *flagBlock = nullptr;
        QVector<QPair<int, quint8>> flags;
        QVector<int> poolIds;
    };
    MetaResetCopy m_metaResetCopy;
    // How setHeaderFromImport writes each meta variable, in meta order,
    // worked out once for the metadata block it was made in (as
    // m_metaResetCopy): a plain number, a text or a pool id written in
    // place, anything else through the setters.
    struct ImportMeta
    {
        enum Kind : quint8 { Skip, General, Float, Stored, Text, PoolText };
        HUXVariable *var = nullptr;
        Kind kind = Skip;
        bool numeric = false;
        bool accession = false;
        // The header role the variable takes, -1 for none.
        int role = -1;
        int type = 0;
        int width = 0;
        // Offsets in the value and flag blocks; no flag record: -1.
        int valueAt = -1;
        int flagAt = -1;
        // The pool text this variable took last, with its id.
        RStringDictionary::Hint poolHint;
    };
    struct ImportMetaPlan
    {
        QVector<ImportMeta> metas;
        // The meta index of each header role's variable, -1 for none.
        int roleMeta[RoleCount] = {};
        HUXVariable *roleVars[RoleCount] = {};
        const char *valueBlock = nullptr;
        const quint8 *flagBlock = nullptr;
        int blockBytes = -1;
    };
    ImportMetaPlan m_importMetaPlan;
    ImportMetaPlan &importMetaPlan();
    // With deferred pool texts, the texts setImportMetaText gave the
    // station's fields since its last clear: the id in the record (a
    // placeholder until resolved), the record's place in the value block,
    // the meta variable, and the text.
    struct ImportedText
    {
        quint32 id = NoPoolId;
        int valueAt = 0;
        int meta = 0;
        QString text;
    };
    static constexpr quint32 PendingPoolId = 0xF0000000u;
    bool m_defersPoolTexts = false;
    QVector<ImportedText> m_importedTexts;
    void setImportMetaNumber(const ImportMeta &m, double value, quint8 flag);
    void setImportMetaText(ImportMeta &m, const QString &text, quint8 flag);
    // Variables whose values or error values the back end failed to read for
    // this station; asked again only once the station or its data change.
    QBitArray m_failedValueReads;
    QBitArray m_failedErrorReads;
    // Per stored data variable: what setValues found of it (see
    // isAllPresent).
    std::vector<ColumnState> m_columns;
    // Whether any column may be marked since the last forgetPresent().
    bool m_anyColumnMarks = false;
    // settleForStore() counted and settled the station as it is.
    bool m_settledForStore = false;
    StationStoreAhead m_storeAhead;
    // The last flag code flagsKept judged, by scheme: schemes are fixed
    // tables, so the answer holds for the scheme's id.
    int m_keptScheme = -1;
    quint8 m_keptCode = 0;
    bool m_keptAnswer = false;
};

#endif

/*
 * Stands in for the file formats under a HUXCollection by copying record buffers to and from a
 * vector. storeStation copies a station's buffers into a Stored entry, readStationRecord brings
 * back the metadata, and readStationData then brings back the data records, from which the value
 * readers convert to doubles. The record read has to come first, since it leaves the station's
 * position for the data read to find. Public counters show tests which calls arrived, and public
 * settings make chosen calls fail.
 */
#ifndef MEMORYCOLLECTION_H
#define MEMORYCOLLECTION_H

// A storage back end that keeps its stations in memory, for the tests of the
// station record and the station front end. Its metadata record holds one
// 32-bit sample count per data variable, then one flag byte per data variable
// (bit 0 error values, bit 1 sample infos), then the meta values; a stored
// station keeps the records of every data variable that holds values.

#include "huxcollection.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "pcollection.h"
#include "rrecordbuffer.h"
#include "typedvalues.h"

#include <QByteArray>
#include <QMap>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <cstring>
#include <memory>

class PMemoryCollection : public PCollection
{
public:
    // One station as storeStation copied it. The maps are keyed by data variable index, and a
    // missing key means that the variable has no such record.
    struct Stored
    {
        // The whole metadata record, recordBytes() long, so it includes the sample counts and the
        // variable flag bytes ahead of the meta values.
        QByteArray meta;
        QByteArray metaFlags;
        int sampleCount = 0;
        QMap<int, QByteArray> values;
        QMap<int, QByteArray> flags;
        QMap<int, QByteArray> errors;
        QMap<int, QByteArray> infos;
        QByteArray sampleFlags;
        // Kept apart from sampleFlags because a station with no samples can have a flag record of
        // zero length.
        bool hasSampleFlags = false;
        int blockBytes = 0;
    };

    // The position in this vector is the station index.
    QVector<Stored> stations;
    QStringList pool;
    // The access that availableAccess reports to the front end.
    int granted = 3;
    int lockEntries = 1;
    // The call counters go up on entry, so calls that fail are counted as well.
    int recordReads = 0;
    int dataReads = 0;
    int valueReads = 0;
    int storeCalls = 0;
    int headerWrites = 0;
    // Each of these counts down the calls still to fail: with 2, the next two calls return
    // CollReadErr and the third works.
    int failingErrorReads = 0;
    int failingValueReads = 0;
    int failingDataReads = 0;
    // Unlike the countdowns, a value other than NoErr fails every store until it is set back.
    HUX::Status storeResult = HUX::NoErr;

    PMemoryCollection(HUXCollection *frontEnd, int format) : PCollection(frontEnd)
    {
        m_formatCode = format;
        m_stateWord = StateConstructed;
    }
    // Closed here because virtual calls made by close still reach this class's overrides; in the
    // base destructor they no longer would.
    ~PMemoryCollection() override { close(); }

    HUX::Status createFiles() override { return HUX::NoErr; }
    HUX::Status writeDescriptor(const QString &) override { return HUX::NoErr; }
    int availableAccess() override { return granted; }
    // Grants whatever mode is asked for. The state bit set here is what initStationBuffers waits
    // for.
    int openFiles(int mode, const QByteArray &) override
    {
        m_stateWord |= StateFilesOpen;
        return mode;
    }
    int accessLockState() const override { return lockEntries; }

    int countOffset() const { return 0; }
    // With three data variables the counts fill bytes 0 to 11, the flags bytes 12 to 14, and the
    // meta values start at byte 15.
    int flagOffset() const { return 4 * variableCount(); }
    int metaOffset() const { return 5 * variableCount(); }
    // The meta values follow each other without padding: three data variables and meta values of 4
    // and 8 bytes give 15 + 12 = 27 bytes.
    int recordBytes() const
    {
        int bytes = metaOffset();
        for (const HUXVariable *v : metaVariables())
            bytes += HUXVariable::byteLengthFor(v->valueType(), v->byteLength());
        return bytes;
    }

    // Before openFiles has run this leaves the buffers and both outputs untouched. The outputs
    // receive byte offsets into the metadata record, not pointers or counts.
    void initStationBuffers(RRecordBuffer *metaValues, RRecordBuffer *metaFlags, int *counts,
                            int *varFlags) override
    {
        if (!(m_stateWord & StateFilesOpen))
            return;
        layoutStationRecord(metaValues, metaFlags, recordBytes(), metaOffset());
        if (counts)
            *counts = countOffset();
        if (varFlags)
            *varFlags = flagOffset();
    }

    // Without flag bytes, or for an index outside the data variables, the answer is false.
    bool hasErrorValues(int var, const quint8 *varFlags) const override
    {
        return varFlags && var >= 0 && var < variableCount() && (varFlags[var] & 1);
    }
    bool hasSampleInfos(int var, const quint8 *varFlags) const override
    {
        return varFlags && var >= 0 && var < variableCount() && (varFlags[var] & 2);
    }
    // Changes bit 0 alone: clearing it in a byte of 3 leaves 2, so the sample info bit survives.
    void setHasErrorValues(int var, bool on, quint8 *varFlags) override
    {
        if (varFlags && var >= 0 && var < variableCount())
            varFlags[var] = on ? (varFlags[var] | 1) : (varFlags[var] & ~1);
    }
    void setHasSampleInfos(int var, bool on, quint8 *varFlags) override
    {
        if (varFlags && var >= 0 && var < variableCount())
            varFlags[var] = on ? (varFlags[var] | 2) : (varFlags[var] & ~2);
    }

    // Equal texts share an id: inserting A, B, A gives 0, 1, 0. Empty text is not pooled and gives
    // -1.
    int insertPoolString(const QString &text) override
    {
        if (text.isEmpty())
            return -1;
        const int i = pool.indexOf(text);
        if (i >= 0)
            return i;
        pool.append(text);
        return pool.size() - 1;
    }
    QString poolString(int id) override { return id >= 0 && id < pool.size() ? pool.at(id) : QString(); }
    // The text changes for every holder of the id. No search for an equal text is made, so the
    // pool can then hold it twice, and insertPoolString returns the lower id.
    bool replacePoolString(int id, const QString &text) override
    {
        if (id < 0 || id >= pool.size())
            return false;
        pool[id] = text;
        return true;
    }

    // Loads the metadata and the size information only. The station's blocks must already be laid
    // out for recordBytes(), because the copies go straight into them.
    HUX::Status readStationRecord(int index, HUXStation *station) override
    {
        ++recordReads;
        if (index < 0 || index >= stations.size())
            return HUX::StatIDOutOfRange;
        const Stored &s = stations.at(index);
        RRecordBuffer *values = nullptr;
        RRecordBuffer *flags = nullptr;
        stationMetaBuffers(station, &values, &flags);
        std::memcpy(values->block(), s.meta.constData(), static_cast<size_t>(s.meta.size()));
        std::memcpy(flags->block(), s.metaFlags.constData(), static_cast<size_t>(s.metaFlags.size()));
        // Totals over the variables that have values: two FLOAT variables with 10 samples give 20
        // values and 80 bytes.
        int valueCount = 0;
        int valueBytes = 0;
        for (auto it = s.values.cbegin(); it != s.values.cend(); ++it) {
            valueCount += s.sampleCount;
            valueBytes += it.value().size();
        }
        // There is no file position, so the station index takes the place of the record offset,
        // and readStationData reads it back from there.
        const qint64 offset = index;
        setStationRecordInfo(station, &valueCount, &valueBytes, nullptr, nullptr, &offset,
                             &s.sampleCount);
        return HUX::NoErr;
    }

    HUX::Status readStationData(HUXStation *station) override
    {
        ++dataReads;
        if (failingDataReads > 0) {
            --failingDataReads;
            return HUX::CollReadErr;
        }
        int index = -1;
        // Starting at -1 makes the range check below fail if no offset gets filled in.
        qint64 offset = -1;
        stationRecordInfo(station, nullptr, nullptr, nullptr, nullptr, &offset);
        index = static_cast<int>(offset);
        if (index < 0 || index >= stations.size())
            return HUX::CollReadErr;
        const Stored &s = stations.at(index);
        RRecordBuffer *values, *flags, *errors, *infos;
        stationDataBuffers(station, &values, &flags, &errors, &infos, nullptr, nullptr);
        // Appends each stored record under its variable index. A record for which the buffer gives
        // no room is left out without an error.
        auto put = [](RRecordBuffer *buffer, const QMap<int, QByteArray> &records) {
            for (auto it = records.cbegin(); it != records.cend(); ++it) {
                if (char *p = buffer->append(it.key(), it.value().size()))
                    std::memcpy(p, it.value().constData(), static_cast<size_t>(it.value().size()));
            }
        };
        put(values, s.values);
        put(flags, s.flags);
        put(errors, s.errors);
        put(infos, s.infos);
        // Key -2 holds the flags of the samples themselves in the same buffer as the variables'
        // flags; being negative, it cannot meet a variable index.
        if (s.hasSampleFlags) {
            if (char *p = flags->append(-2, s.sampleFlags.size()))
                std::memcpy(p, s.sampleFlags.constData(), static_cast<size_t>(s.sampleFlags.size()));
        }
        return HUX::NoErr;
    }

    // Converts from the records that readStationData put into the station. The output needs room
    // for one double per sample, and a variable without a record comes back as all missing values.
    HUX::Status readDataValues(HUXStation *station, int var, int valueType, double *out) override
    {
        ++valueReads;
        if (failingValueReads > 0) {
            --failingValueReads;
            return HUX::CollReadErr;
        }
        RRecordBuffer *values;
        stationDataBuffers(station, &values, nullptr, nullptr, nullptr, nullptr, nullptr);
        if (const char *p = values->find(var))
            storedToDoubles(out, p, valueType, stationSampleCount(station));
        else
            std::fill(out, out + stationSampleCount(station), HUX::MissingValue);
        return HUX::NoErr;
    }

    // Without an error record the output is left as the caller passed it and the result is still
    // NoErr, unlike readDataValues, which fills in missing values.
    HUX::Status readErrorValues(HUXStation *station, int var, int valueType, double *out) override
    {
        if (failingErrorReads > 0) {
            --failingErrorReads;
            return HUX::CollReadErr;
        }
        RRecordBuffer *errors;
        stationDataBuffers(station, nullptr, nullptr, &errors, nullptr, nullptr, nullptr);
        if (const char *p = errors->find(var))
            storedToDoubles(out, p, valueType, stationSampleCount(station));
        return HUX::NoErr;
    }

    // Does not consult the stored flags, which readStationData has already delivered; it adds a
    // record with the variable's default flag for each sample.
    HUX::Status loadQualityFlags(HUXStation *station, int var) override
    {
        const HUXVariable *v = variable(var);
        if (!v)
            return HUX::VarNotFound;
        RRecordBuffer *flags;
        stationDataBuffers(station, nullptr, &flags, nullptr, nullptr, nullptr, nullptr);
        const int n = stationSampleCount(station);
        char *p = flags->append(var, n);
        if (!p)
            return HUX::OutOfMemory;
        std::memset(p, v->defaultQualityFlag(), static_cast<size_t>(n));
        return HUX::NoErr;
    }

    // The index goes both ways: it names the station to replace and receives the position of an
    // appended one. A forced failure returns before the index or the stored stations change.
    HUX::Status storeStation(int *index, HUXStation *station, bool) override
    {
        ++storeCalls;
        if (storeResult != HUX::NoErr)
            return storeResult;
        Stored s;
        RRecordBuffer *metaValues, *metaFlags;
        stationMetaBuffers(station, &metaValues, &metaFlags);
        // This QByteArray constructor copies the bytes, so later changes to the station do not
        // reach the stored entry.
        s.meta = QByteArray(metaValues->block(), recordBytes());
        // One flag byte per meta variable and one more; writeStationRecord has to copy the same
        // length.
        s.metaFlags = QByteArray(metaFlags->block(), metaVariableCount() + 1);
        s.sampleCount = stationSampleCount(station);
        s.blockBytes = stationDataBytes(station);
        RRecordBuffer *values, *flags, *errors, *infos;
        stationDataBuffers(station, &values, &flags, &errors, &infos, nullptr, nullptr);
        const quint32 *counts = stationCountArray(station);
        const int n = s.sampleCount;
        for (int j = 0; j < variableCount(); ++j) {
            // The counts decide what is kept: a variable with a count of zero loses its records
            // even if the buffers still hold some.
            if (!counts || counts[j] == 0)
                continue;
            const HUXVariable *v = variable(j);
            // Error values are stored in the variable's own type, so they share this width; flags
            // take one byte and sample infos four bytes per sample.
            const int width = HUXVariable::byteLengthFor(v->valueType(), v->byteLength());
            if (const char *p = values->find(j))
                s.values.insert(j, QByteArray(p, n * width));
            if (const char *p = flags->find(j))
                s.flags.insert(j, QByteArray(p, n));
            if (const char *p = errors->find(j))
                s.errors.insert(j, QByteArray(p, n * width));
            if (const char *p = infos->find(j))
                s.infos.insert(j, QByteArray(p, 4 * n));
        }
        if (const char *p = flags->find(-2)) {
            s.sampleFlags = QByteArray(p, n);
            s.hasSampleFlags = true;
        }
        // An index outside the vector appends, not just -1: with three stations both -1 and 7
        // store at 3.
        if (*index >= 0 && *index < stations.size()) {
            stations[*index] = s;
        } else {
            stations.append(s);
            *index = stations.size() - 1;
        }
        m_stationCount = stations.size();
        return HUX::NoErr;
    }

    // Replaces the metadata and its flags of an existing station. The data records and the
    // separately kept sample count stay as the last storeStation left them.
    HUX::Status writeStationRecord(int index, HUXStation *station, qint64) override
    {
        ++headerWrites;
        if (index < 0 || index >= stations.size())
            return HUX::StatIDOutOfRange;
        RRecordBuffer *metaValues, *metaFlags;
        stationMetaBuffers(station, &metaValues, &metaFlags);
        stations[index].meta = QByteArray(metaValues->block(), recordBytes());
        stations[index].metaFlags = QByteArray(metaFlags->block(), metaVariableCount() + 1);
        return HUX::NoErr;
    }
};

// A collection over an in-memory back end, created with the given variables
// (the collection clones them; the caller keeps and deletes its own).
struct MemoryCollection
{
    std::unique_ptr<HUXCollection> collection;
    // For tests to reach the counters and settings; this struct does not delete it.
    PMemoryCollection *backEnd = nullptr;

    MemoryCollection(const QList<HUXVariable *> &meta, const QList<HUXVariable *> &data,
                     int format = PCollection::CF6Format, int mode = 3, int sampleScheme = 0,
                     int primary = 0)
    {
        collection.reset(new HUXCollection(QStringLiteral("in-memory.nc"), QString()));
        backEnd = new PMemoryCollection(collection.get(), format);
        // Has to come before create, so that create and open work on the memory back end instead
        // of the one the collection made for itself.
        collection->replaceBackEnd(backEnd);
        collection->create(meta, data, primary, 0, 0, sampleScheme, 0);
        // Set only after create, which thus runs with the default access of 3, while the open sees
        // the access under test.
        backEnd->granted = mode;
        collection->open(mode, QString());
    }
};

#endif

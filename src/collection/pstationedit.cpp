// The write side of the station record: setters, counts and block sizes,
// sorting, inserting and deleting samples, taking over an import buffer and
// storing through the back end.

#include "pstation.h"

#include "calendar.h"
#include "floatsamples.h"
#include "huxcollection.h"
#include "huxcollectioninventory.h"
#include "huxerror.h"
#include "huximportstation.h"
#include "huxqualityflagset.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "pcollectioninventory.h"
#include "missingvalues.h"
#include "pcollection.h"
#include "platform.h"
#include "sampleflags.h"
#include "textutils.h"
#include "typedvalues.h"

#include <QVarLengthArray>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The sum is formed in 64 bits because b is a qint64, and is then held between 0 and the largest
// int. For example, 2147483000 plus 1000 gives 2147483647 instead of wrapping to a negative total.
int saturatedSum(int a, qint64 b)
{
    return static_cast<int>(qBound<qint64>(0, a + b, std::numeric_limits<int>::max()));
}

// Ids lie in plain char records, so they are copied byte by byte rather than read through a
// quint32 pointer, which would need the record to be aligned. writeId is the counterpart, and both
// use the machine's own byte order.
quint32 readId(const char *p)
{
    quint32 id;
    std::memcpy(&id, p, sizeof id);
    return id;
}

void writeId(char *p, quint32 id)
{
    std::memcpy(p, &id, sizeof id);
}

int widthOf(int valueType, int byteLength)
{
    // Asked for every variable of every store: the commonest type is
    // answered here.
    return valueType == HUXVariable::FLOAT ? 4 : HUXVariable::byteLengthFor(valueType, byteLength);
}

// The local 8-bit bytes of a text, cut to width - 1 and ended by a zero byte;
// the rest of the field is zeroed so that no stale bytes follow the text.
void writeTextField(char *field, int width, const QString &text)
{
    // The width must be at least 1: it becomes a size_t here, and one byte of it is kept for the
    // ending zero. The callers refuse a width below 1 before they come here.
    std::memset(field, 0, static_cast<size_t>(width));
    // ASCII is its own local 8-bit text: written straight from the
    // characters, without a conversion into a new byte array.
    const QChar *chars = text.constData();
    const int size = text.size();
    if (std::all_of(chars, chars + size, [](QChar c) { return c.unicode() < 0x80; })) {
        // Because the field was cleared first, the byte after the last character is already the
        // ending zero. With a width of 5, "ABCDEFG" is stored as "ABCD" and a zero byte; an empty
        // text copies nothing and leaves the field all zero, which setTextValue reads as no text.
        const int n = qMin(size, width - 1);
        for (int i = 0; i < n; ++i)
            field[i] = static_cast<char>(chars[i].unicode());
        return;
    }
    const QByteArray bytes = Platform::toLocal8Bit(text);
    const int n = qMin(bytes.size(), width - 1);
    if (n > 0)
        std::memcpy(field, bytes.constData(), static_cast<size_t>(n));
}

// Moves the elements after index one place down in a record of n elements.
void shiftDown(char *record, int elementSize, int n, int index)
{
    // The last element has nothing behind it, so there is nothing to move. With n = 5 and index =
    // 1, elements 2 to 4 move to places 1 to 3, and place 4 keeps its old bytes, which the
    // caller's smaller sample count leaves out. The ranges overlap, hence memmove.
    if (!record || index < 0 || index >= n - 1)
        return;
    std::memmove(record + static_cast<size_t>(index) * elementSize,
                 record + static_cast<size_t>(index + 1) * elementSize,
                 static_cast<size_t>(n - index - 1) * elementSize);
}

// Copies an old record of n - 1 elements into a new one of n, leaving the
// element at p as the new one already holds it.
void copyAround(char *target, const char *source, int elementSize, int n, int p)
{
    // Here n is the new length and the source has one element fewer. With n = 5 and p = 2, old
    // elements 0 and 1 keep their places, old 2 and 3 go to 3 and 4, and place 2 keeps what the
    // new record was filled with.
    if (!target || !source)
        return;
    const size_t size = static_cast<size_t>(elementSize);
    if (p > 0)
        std::memcpy(target, source, size * p);
    if (n - 1 - p > 0)
        std::memcpy(target + size * (p + 1), source + size * p, size * (n - 1 - p));
}

} // namespace

// Undoes a record made by a call that then cannot finish. It works on the buffer alone; a byte
// total that counted the record is the caller's to lower, as settleErrorValues does for
// m_errorBytes.
void PStation::takeBack(RRecordBuffer &buffer, int id)
{
    if (buffer.currentRecord() == id)
        buffer.discardCurrent();
    else
        buffer.remove(id);
}

// --- Making records -------------------------------------------------------------

HUX::Status PStation::allocateValues(int id, int byteLength, quint8 flagFill, int valueType)
{
    // Makes the value and flag records of one variable for the present sample count, or takes
    // those already there. The values are filled with missing in both cases, so a caller that
    // wants to keep stored values must look for the record first, as singleValueRecord does. What
    // was noted about the column is dropped at once, since it described the old values.
    forgetPresent(id);
    const int n = m_sampleCount;
    if (n < 1 || byteLength < 1)
        return HUX::BadParameter;
    // Text variables are wide; their product with a large sample count must
    // not wrap into a small allocation that the values then overrun.
    const qint64 bytes = static_cast<qint64>(n) * byteLength;
    // Both the record itself and the running total of all value records must fit an int. For
    // example, 100000 samples of 30000 bytes are 3000000000 bytes, more than 2147483647, and are
    // refused before anything is appended.
    if (bytes > std::numeric_limits<int>::max()
        || static_cast<qint64>(m_valueBytes) + bytes > std::numeric_limits<int>::max())
        return HUX::fail(HUX::OutOfMemory,
                         QStringLiteral("%1 samples of %2 bytes do not fit a station's buffers")
                             .arg(n)
                             .arg(byteLength));
    char *values = m_dataValues.find(id);
    if (!values) {
        values = m_dataValues.append(id, static_cast<int>(bytes));
        if (!values)
            return HUX::OutOfMemory;
        m_valueCount += n;
        m_valueBytes += static_cast<int>(bytes);
    }
    char *flags = m_dataFlags.find(id);
    if (!flags) {
        flags = m_dataFlags.append(id, n);
        if (!flags) {
            takeBack(m_dataValues, id);
            return HUX::OutOfMemory;
        }
    }
    // With KeepFlag a new flag record is left unfilled, so the caller has to write the flags
    // itself. setValues and setTextValues pass KeepFlag only when they were given flags, and copy
    // these in right afterwards.
    if (flagFill != KeepFlag)
        std::memset(flags, flagFill, static_cast<size_t>(n));
    fillMissingValues(values, valueType, byteLength, n);
    return HUX::NoErr;
}

HUX::Status PStation::makeValueRecords(int id, int byteLength, quint8 flagFill, int valueType,
                                       bool *createdValues, bool *createdFlags)
{
    // The records are looked up before and after the call, so the two results name just what this
    // call made. A caller that fails later can then take back its own records and leave older ones
    // alone.
    const bool hadValues = m_dataValues.find(id) != nullptr;
    const bool hadFlags = m_dataFlags.find(id) != nullptr;
    const HUX::Status status = allocateValues(id, byteLength, flagFill, valueType);
    *createdValues = !hadValues && m_dataValues.find(id);
    *createdFlags = !hadFlags && m_dataFlags.find(id);
    return status;
}

HUX::Status PStation::singleValueRecord(const HUXVariable *var, int width, int type, int *sample,
                                        char **record, bool *createdValues, bool *createdFlags)
{
    // Finds the record that one sample's value goes into. A meta variable has a single element, so
    // the sample index is set to 0 through the pointer and the caller can use it as a place in the
    // record. A data variable's record is made on demand, filled with missing values and the
    // variable's missing value flag; a meta record is not, and its absence gives VarNotFound.
    const bool meta = var->isMetaVariable();
    *createdValues = false;
    *createdFlags = false;
    if (meta)
        *sample = 0;
    else if (m_sampleCount < 1 || *sample < 0 || *sample >= m_sampleCount)
        return HUX::BadParameter;
    RRecordBuffer &values = meta ? m_metaValues : m_dataValues;
    *record = values.find(var->id());
    if (*record)
        return HUX::NoErr;
    if (meta)
        return HUX::VarNotFound;
    const HUX::Status status =
        makeValueRecords(var->id(), width, static_cast<quint8>(var->missingValueQualityFlag()),
                         type, createdValues, createdFlags);
    if (status != HUX::NoErr)
        return status;
    *record = values.find(var->id());
    return *record ? HUX::NoErr : HUX::VarNotFound;
}

HUX::Status PStation::allocateErrorValues(int id, int byteLength, int valueType)
{
    // Like allocateValues, this fills the record with missing values even when it was there
    // before, so it is called where no record was found or where the buffer was just cleared.
    // m_errorBytes grows only when a record is appended.
    const int n = m_sampleCount;
    if (n < 1 || byteLength < 1)
        return HUX::BadParameter;
    char *errors = m_errorValues.find(id);
    if (!errors) {
        errors = m_errorValues.append(id, n * byteLength);
        if (!errors)
            return HUX::OutOfMemory;
        m_errorBytes += n * byteLength;
    }
    fillMissingValues(errors, valueType, byteLength, n);
    return HUX::NoErr;
}

HUX::Status PStation::allocateSampleInfos(int id)
{
    const int n = m_sampleCount;
    if (n < 1)
        return HUX::BadParameter;
    char *infos = m_sampleInfos.find(id);
    if (!infos) {
        infos = m_sampleInfos.append(id, 4 * n);
        if (!infos)
            return HUX::OutOfMemory;
        m_infoBytes += 4 * n;
    }
    // Setting each byte to 0xFF makes every four-byte id 0xFFFFFFFF. An entry nobody has written
    // must read as NoPoolId, as setSampleInfo counts all other ids as texts.
    std::memset(infos, 0xFF, 4 * static_cast<size_t>(n));
    return HUX::NoErr;
}

void PStation::setVarSampleCount(int id, int count)
{
    // Counts of the back end's own variables go through it into m_countArray, with a negative
    // count stored as 0. Variables with an id past its list, or all of them when there is no back
    // end, have their counts kept in m_derivedCounts under their id.
    PCollection *b = backEnd();
    if (!b || id >= b->variableCount()) {
        m_derivedCounts.insert(id, count);
        return;
    }
    b->setVarSampleCount(id, static_cast<quint32>(qMax(0, count)), m_countArray);
}

// --- Numeric values -------------------------------------------------------------

HUX::Status PStation::setValue(const HUXVariable *var, int sample, double value, quint8 flag)
{
    // Stores one number. A meta value is written straight into its record; a sample value may
    // first have its records made, is then converted to the stored type, and the column is counted
    // again. A count of the whole column for each call makes this costly for long columns, which
    // setValues fills in one go.
    if (!var || !var->isNumeric())
        return HUX::NotImplemented;
    const int id = var->id();
    const int type = var->valueType();
    const bool meta = var->isMetaVariable();
    if (!meta)
        forgetPresent(id);
    if (meta) {
        // A new meta value ends the check made ahead by prepareStoreCheck. The settled counts and
        // the data made ahead keep their marks here, since no sample value changes on this path.
        m_storeAhead.checked = false;
        // A meta value is its record's only element; a type that holds no
        // numbers refuses the value, and the flag goes in only with it.
        char *record = m_metaValues.find(id);
        if (!record)
            return HUX::VarNotFound;
        // Positions and extremes are floats: stored as a column's floats are.
        if (type == HUXVariable::FLOAT)
            doublesToFloats(record, &value, 1);
        else if (!doublesToStored(record, &value, type, 1))
            return HUX::BadParameter;
        if (flag != KeepFlag) {
            if (char *f = m_metaFlags.find(id))
                f[0] = static_cast<char>(flag);
        }
        return HUX::NoErr;
    }
    const int width = widthOf(type, var->byteLength());
    const int elements = m_sampleCount;
    RRecordBuffer &flags = m_dataFlags;

    bool createdValues = false;
    bool createdFlags = false;
    char *record = nullptr;
    const HUX::Status found =
        singleValueRecord(var, width, type, &sample, &record, &createdValues, &createdFlags);
    if (found != HUX::NoErr)
        return found;

    // The element's address is left to storedElementPointer, which is given the number of elements
    // as well as the width, instead of being worked out as sample times width. A null result
    // counts as a refused value.
    void *element = storedElementPointer(record, type, width, elements, sample);
    HUX::Status status = HUX::BadParameter;
    if (element && doublesToStored(element, &value, type, 1))
        status = HUX::NoErr;
    // The flag goes in only with the value, so that a failed call changes
    // nothing that was there.
    if (status == HUX::NoErr && flag != KeepFlag) {
        if (char *f = flags.find(id))
            f[sample] = static_cast<char>(flag);
    }
    if (status == HUX::NoErr) {
        // The count is taken from the whole record, as the old and the new value may each be
        // missing or present. In a column with 10 values, overwriting one by missing gives 9, and
        // overwriting one by another number leaves 10. Cached arrays are dropped because they
        // still show the old value.
        setVarSampleCount(id, countStoredNonMissing(record, type, width, m_sampleCount));
        dropCaches();
    } else {
        if (createdValues)
            takeBack(m_dataValues, id);
        if (createdFlags)
            takeBack(m_dataFlags, id);
    }
    return status;
}

void PStation::resetMetaValues()
{
    // Sets every meta variable to missing or empty with its default flag. The first call gathers
    // what each variable needs in m_metaResets and writes the variables one by one; if all of them
    // lie in the two meta blocks, the result is kept as one copy, and later calls write that copy
    // back in a single step.
    if (!m_collection)
        return;
    const int metaCount = m_collection->metaVariableCount();
    // The table is built again when the number of meta variables differs. The block copy is
    // dropped with it, as it was made from the old table.
    if (m_metaResets.size() != metaCount) {
        // What each meta variable is reset to is looked up once: the meta
        // variables of an open collection do not change under a station.
        m_metaResets.clear();
        m_metaResetCopy = MetaResetCopy();
        for (int j = 0; j < metaCount; ++j) {
            const HUXVariable *var = m_collection->metaVariable(j);
            MetaReset r;
            r.var = var;
            if (var) {
                r.id = var->id();
                r.type = var->valueType();
                r.width = widthOf(r.type, var->byteLength());
                r.flag = static_cast<quint8>(var->defaultQualityFlag());
                r.numeric = var->isNumeric();
                const int size = valueTypeSize(r.type, r.width);
                // The missing pattern is kept ready only if the type is one of the plain numbers
                // and one element fits both r.missing and the variable's own width. Otherwise
                // r.size is not set here and the loop below fills the record through
                // fillMissingValues.
                if (r.type >= HUXVariable::FLOAT && r.type <= HUXVariable::SIGNED_BYTE && size > 0
                    && size <= static_cast<int>(sizeof r.missing) && size <= r.width
                    && fillMissingValues(r.missing, r.type, r.width, 1))
                    r.size = size;
            }
            m_metaResets.append(r);
        }
    }
    PCollection *b = backEnd();
    const int blockBytes = m_metaValues.capacity();
    MetaResetCopy &copy = m_metaResetCopy;
    // The copy fits only the very blocks it was taken from: the places noted in it are offsets
    // into them. If either block has moved or the size differs, the variables are written one by
    // one again and a new copy is made.
    if (m_metaBlock && copy.valueBlock == m_metaBlock && copy.flagBlock == m_metaFlagBlock
        && copy.values.size() == blockBytes) {
        // The block of the last reset, its flags and pool ids set again.
        std::memcpy(m_metaBlock, copy.values.constData(), static_cast<size_t>(blockBytes));
        // Flags are set place by place rather than copied as a block, since variables whose
        // default flag is KeepFlag must keep the flag they have.
        for (const QPair<int, quint8> &flag : qAsConst(copy.flags))
            m_metaFlagBlock[flag.first] = flag.second;
        // The id of the empty text is asked of the pool again for each place instead of being
        // trusted from the copy. Without a back end there is no pool, and the field gets NoPoolId.
        for (int at : qAsConst(copy.poolIds))
            writeId(m_metaBlock + at, b ? static_cast<quint32>(b->insertPoolString(QString())) : NoPoolId);
        return;
    }
    copy = MetaResetCopy();
    // Where a flag set lies in the flag block, which holds it (-1 else).
    const auto flagPlace = [this](const char *f) {
        // Gives the offset of a flag in the block, or -1 for a flag kept elsewhere. A single -1
        // makes the whole reset uncopyable, so such a place is never used as an index by the fast
        // path above.
        const char *block = reinterpret_cast<const char *>(m_metaFlagBlock);
        return block && f >= block && f < block + m_metaFlags.capacity() ? static_cast<int>(f - block) : -1;
    };
    bool copyable = m_metaBlock && m_metaFlagBlock && blockBytes > 0;
    for (const MetaReset &r : qAsConst(m_metaResets)) {
        if (!r.var)
            continue;
        const int type = r.type;
        const quint8 flag = r.flag;
        const bool plainNumber = type >= HUXVariable::FLOAT && type <= HUXVariable::SIGNED_BYTE;
        if (type == HUXVariable::INDEXED_TEXT) {
            // As setTextValue stores an empty text: the pool's id for it.
            char *record = m_metaValues.find(r.id);
            if (!record)
                continue;
            if (flag != KeepFlag) {
                if (char *f = m_metaFlags.find(r.id)) {
                    f[0] = static_cast<char>(flag);
                    const int at = flagPlace(f);
                    copyable = copyable && at >= 0;
                    copy.flags.append({at, flag});
                }
            }
            writeId(record, b ? static_cast<quint32>(b->insertPoolString(QString())) : NoPoolId);
            const bool inBlock = record >= m_metaBlock && record + 4 <= m_metaBlock + blockBytes;
            copyable = copyable && inBlock;
            copy.poolIds.append(inBlock ? static_cast<int>(record - m_metaBlock) : -1);
            continue;
        }
        // The types no buffer holds take the general path.
        if (!plainNumber && type != HUXVariable::TEXT) {
            // These types are written by the general setters, which do not tell where they wrote.
            // Their places cannot be noted, so the block is not kept as a copy and each reset
            // takes the long way.
            copyable = false;
            if (r.numeric)
                setValue(r.var, 0, HUX::MissingValue, flag);
            else
                setTextValue(r.var, 0, QString(), flag, false);
            continue;
        }
        char *record = m_metaValues.find(r.id);
        if (!record || r.width < 1)
            continue;
        copyable = copyable && record >= m_metaBlock && record + r.width <= m_metaBlock + blockBytes;
        // An empty text is a field of zero bytes, just as writeTextField leaves it. Numbers take
        // the pattern prepared in the table, copied with a fixed length for each of the four
        // element sizes.
        if (type == HUXVariable::TEXT)
            std::memset(record, 0, static_cast<size_t>(r.width));
        else if (r.size == 8)
            std::memcpy(record, r.missing, 8);
        else if (r.size == 4)
            std::memcpy(record, r.missing, 4);
        else if (r.size == 2)
            std::memcpy(record, r.missing, 2);
        else if (r.size == 1)
            record[0] = r.missing[0];
        else
            fillMissingValues(record, type, r.width, 1);
        if (flag != KeepFlag) {
            if (char *f = m_metaFlags.find(r.id)) {
                f[0] = static_cast<char>(flag);
                const int at = flagPlace(f);
                copyable = copyable && at >= 0;
                copy.flags.append({at, flag});
            }
        }
    }
    // The block is copied only after every variable has been written, so that the copy holds the
    // finished reset state. If anything lay outside the blocks, the lists of flags and pool ids
    // gathered so far are thrown away too, as they may hold places of -1.
    if (copyable) {
        copy.values = QByteArray(m_metaBlock, blockBytes);
        copy.valueBlock = m_metaBlock;
        copy.flagBlock = m_metaFlagBlock;
    } else {
        copy = MetaResetCopy();
    }
}

PStation::ColumnState *PStation::columnStateGrowing(int id)
{
    // Gives the notes on one column and makes room for them when needed. When the number of data
    // variables has changed, all notes are replaced by fresh ones, so a pointer from an earlier
    // call must not be kept across this one. An id outside the list gives null, and callers go on
    // without notes.
    const int vars = dataVariableCount();
    if (id < 0 || id >= vars)
        return nullptr;
    if (m_columns.size() != static_cast<size_t>(vars))
        m_columns.assign(static_cast<size_t>(vars), ColumnState());
    return &m_columns[static_cast<size_t>(id)];
}

int PStation::schemeIdOf(const HUXVariable *var)
{
    return var->qualityFlagSet()->id();
}

bool PStation::judgeFlagCode(const HUXVariable *var, int schemeId, quint8 code)
{
    // A code is kept if the flag set, asked for the flag of a present sample with this code, gives
    // the same code back. The last answer is remembered with its scheme and code, as the columns
    // of a station often ask the same question in a row.
    m_keptAnswer = presentSampleFlag(*var->qualityFlagSet(), code) == code;
    m_keptScheme = schemeId;
    m_keptCode = code;
    return m_keptAnswer;
}

HUX::Status PStation::setValues(int id, int valueType, int byteLength, bool numeric, bool meta,
                                int count, const double *values, const quint8 *flags,
                                quint8 defaultFlag)
{
    // Stores a whole column of numbers. The first column given to an empty station fixes its
    // sample count, and later ones must match it: after 50 values, a column of 40 is refused. If
    // no flags are given, defaultFlag fills a flag record made here, while an older flag record
    // keeps its flags.
    if (!numeric || meta)
        return HUX::NotImplemented;
    if (count < 1 || !values)
        return HUX::BadParameter;
    forgetPresent(id);
    // The old sample count is kept because a first column sets the new one before its records
    // exist. Each failure below puts it back, or an empty station would be left with samples but
    // no values.
    const int oldCount = m_sampleCount;
    if (count != m_sampleCount) {
        if (m_sampleCount > 0)
            return HUX::BadParameter;
        m_sampleCount = count;
    }
    const int n = m_sampleCount;
    const int width = widthOf(valueType, byteLength);

    bool createdValues = false;
    bool createdFlags = false;
    bool flagsCopied = false;
    // Whether the flags set are all one code.
    bool flagsEqual = false;
    char *record = m_dataValues.find(id);
    // If either record exists, or the sizes would pass the int limit, this short way is not taken.
    // When no record results, makeValueRecords tries below and gives the proper error status.
    if (!record && width > 0 && !m_dataFlags.find(id)
        && static_cast<qint64>(n) * width + m_valueBytes <= std::numeric_limits<int>::max()) {
        // The common case of a station being built: neither record exists
        // yet, and both are made here without a second look-up.
        const int bytes = n * width;
        record = m_dataValues.append(id, bytes);
        if (record) {
            char *f = m_dataFlags.append(id, n);
            if (!f) {
                takeBack(m_dataValues, id);
                m_sampleCount = oldCount;
                return HUX::OutOfMemory;
            }
            // The flags go straight into the record just made.
            if (flags) {
                std::memcpy(f, flags, static_cast<size_t>(n));
                // Whether all flags are one code is found out only here, for a record made on the
                // short way. On the other ways flagsEqual stays false, so the column is not noted
                // as settled and its flags are judged when the station is stored.
                flagsEqual = allBytesEqual(flags, n);
            } else {
                std::memset(f, defaultFlag, static_cast<size_t>(n));
                flagsEqual = true;
            }
            flagsCopied = flags != nullptr;
            m_valueCount += n;
            m_valueBytes += bytes;
            createdValues = true;
            createdFlags = true;
        }
    }
    if (!record) {
        const HUX::Status status =
            makeValueRecords(id, width, flags ? KeepFlag : defaultFlag, HUXVariable::UNKNOWN,
                             &createdValues, &createdFlags);
        if (status != HUX::NoErr) {
            m_sampleCount = oldCount;
            return status;
        }
        record = m_dataValues.find(id);
    }
    if (flags && !flagsCopied) {
        if (char *f = m_dataFlags.find(id))
            std::memcpy(f, flags, static_cast<size_t>(n));
    }
    if (record && valueType == HUXVariable::FLOAT) {
        ColumnState *column = columnState(id);
        bool ranged = false;
        FloatLanes scratch;
        // The doubles are converted, counted and, where possible, measured for their range in a
        // single pass. If the id has no column notes, the range goes into a scratch variable and
        // is forgotten.
        const int present = doublesToFloats(record, values, n, column ? &column->range : &scratch, &ranged);
        // setVarSampleCount, for a stored variable without its look-ups.
        PCollection *b = m_collection ? m_collection->backEnd() : nullptr;
        const bool stored = b && id >= 0 && id < b->variableCount();
        if (stored)
            b->setVarSampleCount(id, static_cast<quint32>(present), m_countArray);
        else
            setVarSampleCount(id, present);
        dropCaches();
        // Only a column without a missing value gets notes. Each note holds the sample count it
        // was made for: with 50 values all present and one flag code that settling keeps,
        // presentAt and settledAt are both 50. With one value missing neither is set, and
        // recountSettling goes through the floats again.
        if (present == n && column) {
            column->presentAt = n;
            m_anyColumnMarks = true;
            column->rangeAt = ranged ? n : -1;
            // Flags copied into a record made here, or the default flag,
            // are all in it; flags copied over an older record are judged
            // at the store.
            const HUXVariable *var = stored ? b->variable(id) : nullptr;
            column->settledAt = flagsEqual && var && createdFlags
                                        && flagCodeKept(var, flags ? flags[0] : defaultFlag)
                                    ? n
                                    : -1;
        }
        return HUX::NoErr;
    }
    // The other number types are converted first and then counted from the record itself, so the
    // count reflects what was really stored and not what was passed in.
    if (record && doublesToStored(record, values, valueType, n)) {
        setVarSampleCount(id, countStoredNonMissing(record, valueType, width, n));
        dropCaches();
        return HUX::NoErr;
    }
    if (createdValues)
        takeBack(m_dataValues, id);
    if (createdFlags)
        takeBack(m_dataFlags, id);
    m_sampleCount = oldCount;
    return HUX::BadParameter;
}

// --- Texts --------------------------------------------------------------------

HUX::Status PStation::setTextValue(const HUXVariable *var, int sample, const QString &text,
                                   quint8 flag, bool replace)
{
    // Stores one text, either in a field of fixed width or as the pool id of an indexed text. With
    // replace set, a field that already has an id keeps it and the text under that id is changed
    // in the pool; otherwise the text is inserted and the field gets the id returned.
    if (!var || var->isNumeric())
        return HUX::NotImplemented;
    const int type = var->valueType();
    if (type == HUXVariable::NCSTRING)
        return HUX::NotImplemented;
    if (type != HUXVariable::TEXT && type != HUXVariable::INDEXED_TEXT)
        return HUX::BadParameter;
    const int id = var->id();
    const int width = widthOf(type, var->byteLength());
    const bool meta = var->isMetaVariable();
    undoAhead(meta);
    RRecordBuffer &flags = meta ? m_metaFlags : m_dataFlags;

    bool createdValues = false;
    bool createdFlags = false;
    char *record = nullptr;
    const HUX::Status found =
        singleValueRecord(var, width, type, &sample, &record, &createdValues, &createdFlags);
    if (found != HUX::NoErr)
        return found;
    // The number of texts is carried along instead of being counted again, starting from the
    // stored count. A record made a moment ago holds no texts and starts from 0; for a meta
    // variable the number is not stored at all.
    int k = meta || createdValues ? 0 : varSampleCount(id);
    if (width < 1)
        return HUX::BadParameter;
    // The flag may be written before the text here, as nothing below this point can fail any more.
    if (flag != KeepFlag) {
        if (char *f = flags.find(id))
            f[sample] = static_cast<char>(flag);
    }

    if (type == HUXVariable::TEXT) {
        // A text is there if the first byte of its field is not zero. With a count of 7, clearing
        // a filled field gives 6, filling an empty one gives 8, and changing one text into another
        // leaves 7.
        char *field = record + static_cast<size_t>(sample) * width;
        const bool before = field[0] != 0;
        writeTextField(field, width, text);
        const bool after = field[0] != 0;
        if (before && !after && k > 0)
            --k;
        else if (!before && after)
            ++k;
    } else {
        char *field = record + 4 * static_cast<size_t>(sample);
        // The old id has to be read before the field is written, since the count depends on
        // whether the field changes between having and not having a text. Replacing one text by
        // another leaves the count alone.
        const quint32 stored = readId(field);
        if (stored != NoPoolId && text.isEmpty() && k > 0)
            --k;
        else if (stored == NoPoolId && !text.isEmpty())
            ++k;
        PCollection *b = backEnd();
        if (stored == NoPoolId || !replace)
            writeId(field, b ? static_cast<quint32>(b->insertPoolString(text)) : NoPoolId);
        else if (b)
            b->replacePoolString(static_cast<int>(stored), text);
    }
    if (!meta)
        setVarSampleCount(id, k);
    return HUX::NoErr;
}

HUX::Status PStation::setTextValues(int id, int valueType, int byteLength, bool numeric,
                                    bool meta, int count, const QStringList &texts,
                                    const quint8 *flags, quint8 defaultFlag)
{
    if (numeric || meta)
        return HUX::NotImplemented;
    // A list longer than count is accepted and its surplus texts are ignored. A shorter one is
    // refused, as the loop below reads a text for each sample.
    if (count < 1 || texts.size() < count)
        return HUX::BadParameter;
    if (valueType == HUXVariable::NCSTRING)
        return HUX::NotImplemented;
    if (valueType != HUXVariable::TEXT && valueType != HUXVariable::INDEXED_TEXT)
        return HUX::BadParameter;
    const int width = widthOf(valueType, byteLength);
    if (width < 1)
        return HUX::BadParameter;
    unsettle();
    const int oldCount = m_sampleCount;
    if (count != m_sampleCount) {
        if (m_sampleCount > 0)
            return HUX::BadParameter;
        m_sampleCount = count;
    }
    const int n = m_sampleCount;

    char *record = m_dataValues.find(id);
    // The record is made with the type UNKNOWN, so what it is filled with does not matter here:
    // the loop below writes every one of its n fields. A record that was already there is
    // overwritten in the same way.
    if (!record) {
        bool createdValues = false;
        bool createdFlags = false;
        const HUX::Status status =
            makeValueRecords(id, width, flags ? KeepFlag : defaultFlag, HUXVariable::UNKNOWN,
                             &createdValues, &createdFlags);
        if (status != HUX::NoErr) {
            m_sampleCount = oldCount;
            return status;
        }
        record = m_dataValues.find(id);
        if (!record) {
            m_sampleCount = oldCount;
            return HUX::VarNotFound;
        }
    }
    if (flags) {
        if (char *f = m_dataFlags.find(id))
            std::memcpy(f, flags, static_cast<size_t>(n));
    }
    PCollection *b = backEnd();
    for (int i = 0; i < n; ++i) {
        if (valueType == HUXVariable::TEXT)
            writeTextField(record + static_cast<size_t>(i) * width, width, texts.at(i));
        else
            writeId(record + 4 * static_cast<size_t>(i),
                    b ? static_cast<quint32>(b->insertPoolString(texts.at(i))) : NoPoolId);
    }
    // Empty texts in the list do not count as samples, so the stored count is taken from the
    // finished record and may be lower than n.
    setVarSampleCount(id, countStoredNonMissing(record, valueType, width, n));
    return HUX::NoErr;
}

HUX::Status PStation::setIndexedTextId(const HUXVariable *var, int sample, quint32 poolId,
                                       quint8 flag)
{
    // Stores an id that is already known in the pool, without touching the pool itself. The id is
    // not checked here, so the caller must have it from the same collection.
    if (!var || var->valueType() != HUXVariable::INDEXED_TEXT)
        return HUX::NotImplemented;
    const int id = var->id();
    const bool meta = var->isMetaVariable();
    undoAhead(meta);
    RRecordBuffer &flags = meta ? m_metaFlags : m_dataFlags;

    bool createdValues = false;
    bool createdFlags = false;
    char *record = nullptr;
    const HUX::Status found = singleValueRecord(var, 4, HUXVariable::INDEXED_TEXT, &sample, &record,
                                                &createdValues, &createdFlags);
    if (found != HUX::NoErr)
        return found;
    int k = meta || createdValues ? 0 : varSampleCount(id);
    if (flag != KeepFlag) {
        if (char *f = flags.find(id))
            f[sample] = static_cast<char>(flag);
    }
    char *field = record + 4 * static_cast<size_t>(sample);
    const quint32 stored = readId(field);
    // Taking an id away lowers the count and ends here. For a count of 5, replacing id 12 by
    // NoPoolId gives 4 and replacing it by 15 leaves 5, while writing 15 into an empty field gives
    // 6. If the count is already 0, the field is still cleared below and the count stays 0.
    if (!meta && stored != NoPoolId && poolId == NoPoolId && k > 0) {
        writeId(field, NoPoolId);
        setVarSampleCount(id, k - 1);
        return HUX::NoErr;
    }
    if (stored == NoPoolId && poolId != NoPoolId)
        ++k;
    writeId(field, poolId);
    if (!meta)
        setVarSampleCount(id, k);
    return HUX::NoErr;
}

// --- Error values and sample infos ----------------------------------------------

HUX::Status PStation::errorValueRecord(int id, int width, int type, char **record, bool *created)
{
    *created = false;
    *record = m_errorValues.find(id);
    // An existing record is returned as it is, so the errors of the other samples survive. The
    // created mark goes on to settleErrorValues, which needs it to choose how to take an empty
    // record away.
    if (*record)
        return HUX::NoErr;
    const HUX::Status status = allocateErrorValues(id, width, type);
    if (status != HUX::NoErr)
        return status;
    *record = m_errorValues.find(id);
    *created = true;
    return *record ? HUX::NoErr : HUX::VarNotFound;
}

void PStation::settleErrorValues(int id, const char *record, int type, int width, bool created)
{
    // Has to follow every write of error values: it brings the variable's mark in the back end
    // into line with the record and removes a record that holds only missing errors. The record
    // pointer of the caller must not be used after this call, as the record may be gone.
    unsettle();
    // Counted as stored: a value the type cannot hold is kept as missing.
    const int k = countStoredNonMissing(record, type, width, m_sampleCount);
    if (PCollection *b = backEnd())
        b->setHasErrorValues(id, k >= 1, m_varFlagArray);
    if (k == 0) {
        if (created)
            takeBack(m_errorValues, id);
        else
            m_errorValues.remove(id);
        // This takes off the same number of bytes that allocateErrorValues added for the record,
        // so the width and the sample count must still be those it was made with.
        m_errorBytes -= width * m_sampleCount;
    }
}

HUX::Status PStation::setErrorValue(const HUXVariable *var, int sample, double value)
{
    if (!var || !var->isNumeric() || var->isMetaVariable())
        return HUX::NotImplemented;
    const int n = m_sampleCount;
    if (sample < 0 || sample >= n)
        return HUX::BadParameter;
    const int id = var->id();
    const int type = var->valueType();
    const int width = widthOf(type, var->byteLength());

    bool created = false;
    char *record = nullptr;
    const HUX::Status found = errorValueRecord(id, width, type, &record, &created);
    if (found != HUX::NoErr)
        return found;
    void *element = storedElementPointer(record, type, width, n, sample);
    const HUX::Status status = element && doublesToStored(element, &value, type, 1)
                                   ? HUX::NoErr
                                   : HUX::BadParameter;
    // The record is settled even if the value was refused. One made for this call then holds
    // nothing but missing errors, counts 0 and is taken away again, so a failed call leaves no
    // empty record behind.
    settleErrorValues(id, record, type, width, created);
    // Only the cached error values and the notes of failed reads are out of date here; the cached
    // sample values are not touched by an error value.
    m_errorCache.clear();
    m_failedErrorReads.clear();
    return status;
}

HUX::Status PStation::setErrorValues(int id, int valueType, int byteLength, bool numeric,
                                     bool meta, int count, const double *values)
{
    if (!numeric || meta)
        return HUX::NotImplemented;
    const int n = m_sampleCount;
    // Error values cannot fix the sample count the way a first column of values does. The values
    // must be there first, and exactly one error for each sample must be given.
    if (count < 1 || count != n || !values)
        return HUX::BadParameter;
    const int width = widthOf(valueType, byteLength);

    bool created = false;
    char *record = nullptr;
    const HUX::Status found = errorValueRecord(id, width, valueType, &record, &created);
    if (found != HUX::NoErr)
        return found;
    doublesToStored(record, values, valueType, n);
    settleErrorValues(id, record, valueType, width, created);
    dropCaches();
    return HUX::NoErr;
}

HUX::Status PStation::sampleInfoRecord(int id, char **record, bool *created)
{
    *created = false;
    *record = m_sampleInfos.find(id);
    if (*record)
        return HUX::NoErr;
    const HUX::Status status = allocateSampleInfos(id);
    if (status != HUX::NoErr)
        return status;
    *record = m_sampleInfos.find(id);
    *created = true;
    return *record ? HUX::NoErr : HUX::VarNotFound;
}

void PStation::settleSampleInfos(int id, int texts, bool created)
{
    // The counterpart of settleErrorValues for sample infos. The caller counts the entries that
    // have a pool id; with none left, the mark in the back end is cleared and the record goes,
    // with its 4 bytes per sample taken off m_infoBytes.
    unsettle();
    if (PCollection *b = backEnd())
        b->setHasSampleInfos(id, texts != 0, m_varFlagArray);
    if (texts == 0) {
        if (created)
            takeBack(m_sampleInfos, id);
        else
            m_sampleInfos.remove(id);
        m_infoBytes -= 4 * m_sampleCount;
    }
}

HUX::Status PStation::setSampleInfo(const HUXVariable *var, int sample, const QString &text,
                                    bool replace)
{
    if (!var || var->isMetaVariable())
        return HUX::NotImplemented;
    const int n = m_sampleCount;
    const int id = var->id();
    // An info can be attached only to a variable that has at least one value in this station.
    if (sample < 0 || sample >= n || varSampleCount(id) < 1)
        return HUX::BadParameter;

    bool created = false;
    char *record = nullptr;
    const HUX::Status found = sampleInfoRecord(id, &record, &created);
    if (found != HUX::NoErr)
        return found;
    PCollection *b = backEnd();
    char *entry = record + 4 * static_cast<size_t>(sample);
    const quint32 stored = readId(entry);
    if (stored == NoPoolId || !replace)
        writeId(entry, b ? static_cast<quint32>(b->insertPoolString(text)) : NoPoolId);
    else if (b)
        b->replacePoolString(static_cast<int>(stored), text);

    // All entries are counted again, since the text just stored may have been empty and may have
    // removed the last info of the variable. In that case the whole record is dropped below.
    int k = 0;
    for (int i = 0; i < n; ++i) {
        if (readId(record + 4 * static_cast<size_t>(i)) != NoPoolId)
            ++k;
    }
    settleSampleInfos(id, k, created);
    return HUX::NoErr;
}

HUX::Status PStation::setSampleInfos(int id, bool meta, int count, const QStringList &texts)
{
    if (meta)
        return HUX::NotImplemented;
    const int n = m_sampleCount;
    if (count < 1 || count != n || texts.size() < count)
        return HUX::BadParameter;

    bool created = false;
    char *record = nullptr;
    const HUX::Status found = sampleInfoRecord(id, &record, &created);
    if (found != HUX::NoErr)
        return found;
    PCollection *b = backEnd();
    int k = 0;
    for (int i = 0; i < n; ++i) {
        const quint32 poolId = b ? static_cast<quint32>(b->insertPoolString(texts.at(i))) : NoPoolId;
        writeId(record + 4 * static_cast<size_t>(i), poolId);
        // Entries are counted by the id they received, not by their text. Without a back end each
        // id is NoPoolId, so the count is 0 and the record is removed again.
        if (poolId != NoPoolId)
            ++k;
    }
    settleSampleInfos(id, k, created);
    return HUX::NoErr;
}

// --- Counts, flags and storing ----------------------------------------------------

void PStation::countValueRecord(const HUXVariable *var, int n, int *v)
{
    // Counts one variable over the first n samples and adds it to the totals. A variable without a
    // record is given the count 0, so a count left from a longer station does not survive. The
    // float case uses its own counter; both give the number of present values.
    const int id = var->id();
    const int type = var->valueType();
    const int width = widthOf(type, var->byteLength());
    const char *record = m_dataValues.find(id);
    const int k = !record                     ? 0
                  : type == HUXVariable::FLOAT ? countPresentFloats(record, n)
                                               : countStoredNonMissing(record, type, width, n);
    setVarSampleCount(id, k);
    if (k > 0) {
        // Summed in 64 bits: a sum beyond an int stays the largest int, a
        // block that no back end stores (its block size says so).
        m_valueCount = saturatedSum(m_valueCount, n);
        m_valueBytes = saturatedSum(m_valueBytes, qint64(n) * width);
        ++*v;
    }
}

int PStation::recount()
{
    return recountSettling(false);
}

int PStation::recountSettling(bool settleFlags)
{
    // Builds all counts and byte totals anew from the records and returns the value bytes. With
    // settleFlags set, the flags are brought into line with the values in the same pass, which
    // saves a second walk over each column. Without a back end there are no variables to visit and
    // the totals stay 0.
    m_valueCount = 0;
    m_valueBytes = 0;
    m_errorBytes = 0;
    m_infoBytes = 0;
    int v = 0;
    PCollection *b = backEnd();
    const int vars = b ? b->variableCount() : 0;
    const int n = m_sampleCount;
    // Mostly no variable has error values or sample infos.
    const bool anyErrors = m_errorValues.holdsEntries();
    const bool anyInfos = m_sampleInfos.holdsEntries();
    const size_t columns = m_columns.size();
    // Most of a collection's variables have no values in a station: their
    // counts are cleared at once, and they need nothing more.
    if (b)
        b->clearVarSampleCounts(m_countArray);
    for (int j = 0; j < vars; ++j) {
        const HUXVariable *var = b->variable(j);
        if (!var)
            continue;
        const int id = var->id();
        const char *record = m_dataValues.find(id);
        if (!record) {
            // The counts of ids inside the list were all cleared before the loop, so only an id
            // outside it needs its count set to 0 here.
            if (id < 0 || id >= vars)
                setVarSampleCount(id, 0);
            continue;
        }
        const int type = var->valueType();
        // The notes and the flag bytes are looked up by position, so this short way needs the id
        // to equal the position in the list. One error or info record anywhere in the station
        // closes it for all variables, as the marks then have to be looked at one by one.
        if (settleFlags && id == j && static_cast<size_t>(j) < columns && type == HUXVariable::FLOAT
            && isSettled(j) && !anyErrors && !anyInfos && (!m_varFlagArray || m_varFlagArray[j] == 0)) {
            // As setValues left it: a record of present floats with flags
            // that settling keeps, its count, and no error or info mark to
            // take back.
            b->setVarSampleCount(j, static_cast<quint32>(n), m_countArray);
            m_valueCount = saturatedSum(m_valueCount, n);
            m_valueBytes = saturatedSum(m_valueBytes, 4 * qint64(n));
            ++v;
            continue;
        }
        const int width = widthOf(type, var->byteLength());
        // The flags are fetched only if they are to be settled and are not yet known to be. A null
        // pointer here means for the branches below that they count and leave the flags alone.
        auto *flags = settleFlags && record && !(type == HUXVariable::FLOAT && isSettled(id))
                          ? reinterpret_cast<quint8 *>(m_dataFlags.find(id))
                          : nullptr;
        int k = 0;
        if (record && type == HUXVariable::FLOAT && isAllPresent(id)) {
            // Every value present, as setValues counted them: only flags
            // that settling would change need the pass, and flags that
            // setValues found settled none.
            k = flags && !flagsKept(var, flags, n) ? normalizeFloatFlags(flags, *var->qualityFlagSet(), record, n)
                                                   : n;
        } else if (record && type == HUXVariable::FLOAT) {
            // Flags and count in one pass over the floats.
            k = flags ? normalizeFloatFlags(flags, *var->qualityFlagSet(), record, n)
                      : countPresentFloats(record, n);
        } else if (record) {
            k = countStoredNonMissing(record, type, width, n);
            if (flags)
                normalizeSampleFlags(flags, *var->qualityFlagSet(), record, type, width, n);
        }
        if (id >= 0 && id < vars)
            b->setVarSampleCount(id, static_cast<quint32>(qMax(0, k)), m_countArray);
        else
            setVarSampleCount(id, k);
        // A record with nothing but missing values adds nothing to the totals. A variable with at
        // least one value counts in full: 100 samples with 3 in one column and 100 in another give
        // 200 values, or 800 bytes for floats.
        if (k <= 0)
            continue;
        // Summed in 64 bits: a sum beyond an int stays the largest int, a
        // block that no back end stores (its block size says so).
        m_valueCount = saturatedSum(m_valueCount, n);
        m_valueBytes = saturatedSum(m_valueBytes, qint64(n) * width);
        ++v;
        const bool errors = anyErrors && m_errorValues.find(id) != nullptr;
        const bool infos = anyInfos && m_sampleInfos.find(id) != nullptr;
        // The back ends keep both marks as bits of the variable's flag
        // byte: a variable with neither part whose byte is clear (or
        // that has none) has no mark to take back.
        if (!errors && !infos && (!m_varFlagArray || (id < vars && m_varFlagArray[id] == 0)))
            continue;
        if (errors)
            m_errorBytes = saturatedSum(m_errorBytes, qint64(n) * width);
        b->setHasErrorValues(id, errors, m_varFlagArray);
        if (infos)
            m_infoBytes = saturatedSum(m_infoBytes, 4 * qint64(n));
        b->setHasSampleInfos(id, infos, m_varFlagArray);
    }

    const CollectionFormat &f = format();
    const int maxSamples = f.maxSamples > 0 ? f.maxSamples : std::numeric_limits<int>::max();
    const qint64 maxValues = f.maxValues > 0 ? f.maxValues : std::numeric_limits<qint64>::max();
    // Both limits must stay above what the station holds, so reaching one already cuts it. With a
    // limit of 1000 values, 4 variables and 300 samples, 1200 values are too many; the share is
    // 999 / 4 = 249 samples, which gives 996 values. A limit of 0 or less in the format means
    // none.
    if (m_valueCount >= maxValues || n >= maxSamples) {
        // With no variable holding values there is nothing to share out; the
        // station is only cut to the sample limit. Flags settled above for
        // the samples cut off are never stored.
        const qint64 share = v > 0 ? (maxValues - 1) / v : maxSamples - 1;
        m_sampleCount = int(qMin<qint64>(share, maxSamples - 1));
        m_valueCount = 0;
        m_valueBytes = 0;
        int again = 0;
        // The counts found above include samples that were cut off, so each variable is counted
        // again over the shorter length. The number of variables with values is not needed a
        // second time and goes into a throwaway counter.
        for (int j = 0; j < vars; ++j) {
            if (const HUXVariable *var = b->variable(j))
                countValueRecord(var, m_sampleCount, &again);
        }
    }
    return m_valueBytes;
}

void PStation::normalizeFlags()
{
    // Brings the flags of all variables into line with their values and leaves counts and totals
    // as they are. A variable lacking either its values or its flags has nothing to compare and is
    // passed over.
    PCollection *b = backEnd();
    const int vars = b ? b->variableCount() : 0;
    for (int j = 0; j < vars; ++j) {
        const HUXVariable *var = b->variable(j);
        if (!var)
            continue;
        const int id = var->id();
        const char *values = m_dataValues.find(id);
        char *flags = m_dataFlags.find(id);
        if (!values || !flags)
            continue;
        const int type = var->valueType();
        normalizeSampleFlags(reinterpret_cast<quint8 *>(flags), *var->qualityFlagSet(), values,
                             type, widthOf(type, var->byteLength()), m_sampleCount);
    }
}

HUX::Status PStation::store(int index, bool validate)
{
    // Writes the station through the back end: at the given index, or wherever the back end puts
    // it, as it may change the index. The station takes over the new index and counts as loaded
    // only if this succeeds; after a failure both stay as they were.
    PCollection *b = backEnd();
    if (!b || b->effectiveAccessMode() != PCollection::ReadWrite)
        return HUX::CollWriteErr;
    // The total looked at here is the one the setters or an earlier recount left, as the settling
    // comes later. A station whose records were filled without keeping m_valueCount up to date
    // would be refused.
    if (m_sampleCount < 1 || m_valueCount == 0)
        return HUX::InvalidStationData;
    // What was made ahead goes with the counts it was made from; the check
    // of a store that checks, with the samples it checked.
    m_storeAhead.useData = m_settledForStore && m_storeAhead.data;
    // The check made ahead may be used only along with the data made ahead, and only for a store
    // that asks for validation. The marks are cleared right after this, so neither can serve a
    // second store.
    m_storeAhead.useCheck = validate && m_storeAhead.useData && m_storeAhead.checked;
    m_storeAhead.data = false;
    m_storeAhead.checked = false;
    // Counts and flags are settled in one pass over each variable's values
    // (unless that was done ahead, nothing changed since).
    if (!m_settledForStore)
        recountSettling(true);
    // The settled mark is good for one store, whether it succeeds or not. A station stored once
    // more without settleForStore is recounted first.
    m_settledForStore = false;
    const int storedAt = index;
    const HUX::Status status = b->storeStation(&index, m_owner, validate);
    // These two are meant for the back end during the call above and must not be seen by anything
    // that runs later, so they are cleared before the status is looked at.
    m_storeAhead.useData = false;
    m_storeAhead.useCheck = false;
    if (status != HUX::NoErr)
        return status;
    // A station that grew is stored anew at the end, the ones behind it move
    // up: the open inventory follows, or its cruises would name the wrong
    // stations (and a sort would miss some).
    if (storedAt >= 0 && index != storedAt && index == b->stationCount() - 1)
        if (HUXCollectionInventory *inventory = b->inventory())
            inventory->record()->moveStationToEnd(storedAt, m_owner->roleValueText(0));
    m_stationIndex = index;
    m_loadState = HeaderLoaded | DataLoaded;
    return HUX::NoErr;
}

void PStation::settleForStore()
{
    // The first of the steps that can be done ahead of store: prepareStoreData makes nothing
    // unless the station is settled, and prepareStoreCheck nothing without that data. A change to
    // the samples in between means that the steps have to be done again.
    recountSettling(true);
    m_settledForStore = true;
}

void PStation::prepareStoreData()
{
    PCollection *b = backEnd();
    const bool settled = m_settledForStore;
    const bool made = settled && b && b->prepareStoreData(m_owner, &m_storeAhead.block, &m_storeAhead.blockStatus);
    // The back end reads the records through the ways that could change
    // them, and adds what its store would add (the sample flags): the
    // counts stay as they were settled.
    m_settledForStore = settled;
    // If the back end made no data, store does the whole work itself; nothing is lost but the head
    // start. A new data block also ends any earlier check, which was made on the block before it.
    m_storeAhead.data = made;
    m_storeAhead.checked = false;
}

void PStation::prepareStoreCheck()
{
    PCollection *b = backEnd();
    bool valid = false;
    // Whether the check was made and what it found are kept apart: checked says that there is an
    // answer, valid is the answer. Without data made ahead the back end is not asked.
    const bool checked = m_storeAhead.data && b && b->prepareStoreCheck(m_owner, &valid);
    m_storeAhead.valid = valid;
    m_storeAhead.checked = checked;
}

HUX::Status PStation::writeHeader(int index)
{
    PCollection *b = backEnd();
    if (!b || b->effectiveAccessMode() != PCollection::ReadWrite)
        return HUX::CollWriteErr;
    // Only the record of a station that already exists can be written, so unlike in store the
    // index cannot ask for a new place. The data offset is passed on as it is known.
    if (index < 0 || index >= b->stationCount())
        return HUX::StatIDOutOfRange;
    return b->writeStationRecord(index, m_owner, m_dataOffset);
}

// --- Sorting, inserting and deleting samples ------------------------------------

bool PStation::sortSamples()
{
    const HUXVariable *primary = m_collection ? m_collection->primaryVariable() : nullptr;
    // The sort key is the primary variable's values. If they cannot be had, nothing is moved and
    // the result is false.
    const double *cached = varValues(primary, false);
    if (!cached) {
        forgetPresent();
        return false;
    }
    const int n = m_sampleCount;

    m_sortScratch.clear();
    int *order = reinterpret_cast<int *>(m_sortScratch.allocateSingle(4 * n));
    // Missing values sort last. Samples that come in order, as most do, stay
    // where they are; keys that rise strictly need no sort to tell.
    const auto key = [cached](int i) { return cached[i] == HUX::MissingValue ? 1e10 : cached[i]; };
    // The test asks for strictly rising keys, so equal neighbours or a NaN end it and lead to the
    // full sort. For 5, 5, 10 the sort then finds each sample in its place and moved stays false.
    bool rising = true;
    for (int i = 1; i < n && rising; ++i)
        rising = key(i - 1) < key(i);
    bool moved = false;
    if (order && !rising) {
        // Sorted on a copy: the cached array must keep its missing values
        // and goes anyway once the samples have moved. Samples of equal
        // primary value keep the order in which they came (the bottles of
        // two casts at one pressure, the scans of a mooring at one depth).
        QVector<double> keys(n);
        for (int i = 0; i < n; ++i) {
            // A NaN orders nothing: it goes last with the missing values.
            keys[i] = std::isnan(cached[i]) ? 1e10 : key(i);
            order[i] = i;
        }
        // After the sort, order[i] is the old index of the sample that belongs at place i. The
        // primary values 30, missing, 10 have the keys 30, 1e10, 10 and give the order 2, 0, 1. If
        // no entry differs from its own place, nothing has to be moved.
        std::stable_sort(order, order + n, [&keys](int a, int b) { return keys[a] < keys[b]; });
        for (int i = 0; i < n && !moved; ++i)
            moved = order[i] != i;
    }
    // Samples that stay where they are keep what setValues noted of their
    // columns (all present, flags settled); moved ones are judged anew.
    if (order && !moved && m_sortScratch.recordLength(-1) > 0) {
        dropCaches();
        return true;
    }
    forgetPresent();

    bool result = true;
    const int vars = dataVariableCount();
    for (int j = 0; j < vars; ++j) {
        const HUXVariable *var = dataVariable(j);
        if (!var || varSampleCount(var->id()) == 0)
            continue;
        // Without room for the order array no record can be rearranged. The samples stay as they
        // are, and the result is false as soon as one variable has values that should have been
        // sorted.
        if (!order || m_sortScratch.recordLength(-1) <= 0) {
            result = false;
            continue;
        }
        if (!moved)
            continue;
        const int id = var->id();
        const int type = var->valueType();
        const int width = widthOf(type, var->byteLength());
        // Values, flags, errors and infos all follow the same order array, so each sample keeps
        // its own set. The infos are four-byte ids and are moved as plain integers; the pool is
        // not involved.
        if (char *values = m_dataValues.find(id))
            reorderStoredValues(values, type, reinterpret_cast<quint8 *>(m_dataFlags.find(id)), n,
                                width, order);
        if (char *errors = m_errorValues.find(id))
            reorderStoredValues(errors, type, nullptr, n, width, order);
        if (char *infos = m_sampleInfos.find(id))
            reorderStoredValues(infos, HUXVariable::UNSIGNED_INTEGER, nullptr, n, 4, order);
    }
    // The flags of whole samples move with them, but only if the record covers all n samples; a
    // shorter or absent one is left alone.
    if (order && moved && m_dataFlags.recordLength(ExtraFlagRecord) >= n)
        reorderStoredValues(m_dataFlags.find(ExtraFlagRecord), HUXVariable::BYTE, nullptr, n, 1,
                            order);
    dropCaches();
    return result;
}

int PStation::insertSample(double value, quint8 flag, bool storeIt, HUX::Status *storeStatus)
{
    forgetPresent();
    // Samples not yet read have to be fetched first, or the new records would be built from an
    // empty station and the stored samples lost.
    if (!(m_loadState & DataLoaded) && readData(m_stationIndex) != HUX::NoErr)
        return -1;
    HUXVariable *primary = m_collection ? m_collection->primaryVariable() : nullptr;
    if (!primary)
        return -1;
    const double *values = m_owner->varValues(primary, false);
    if (!values)
        return -1;
    const int oldN = m_sampleCount;
    // The new sample goes before the first one with a greater primary value, and at the end if
    // there is none. Among equal values it comes last: adding 20 to 10, 20, 20, 30 gives place 3.
    // The place must be found here, before the records are cleared.
    int p = oldN;
    for (int i = 0; i < oldN; ++i) {
        if (values[i] > value) {
            p = i;
            break;
        }
    }

    // Every record grows by one element, so all are made anew and filled from these copies. The
    // totals start from 0 because the allocating calls below add each record to them again.
    const RRecordBuffer oldValues(m_dataValues);
    const RRecordBuffer oldFlags(m_dataFlags);
    const RRecordBuffer oldErrors(m_errorValues);
    const RRecordBuffer oldInfos(m_sampleInfos);
    m_dataValues.clear();
    m_dataFlags.clear();
    m_errorValues.clear();
    m_sampleInfos.clear();
    m_valueCount = 0;
    m_valueBytes = 0;
    m_errorBytes = 0;
    m_infoBytes = 0;
    const int n = oldN + 1;
    m_sampleCount = n;

    const int vars = dataVariableCount();
    for (int j = 0; j < vars; ++j) {
        const HUXVariable *var = dataVariable(j);
        if (!var)
            continue;
        const int id = var->id();
        const char *sourceValues = oldValues.find(id);
        const char *sourceFlags = oldFlags.find(id);
        // A variable is carried over only if it has both values and flags; its errors and infos go
        // with it.
        if (!sourceValues || !sourceFlags)
            continue;
        const int type = var->valueType();
        const int width = widthOf(type, var->byteLength());
        if (allocateValues(id, width, static_cast<quint8>(var->missingValueQualityFlag()), type)
            != HUX::NoErr)
            continue;
        // The new records come filled with missing values and the missing value flag. Copying
        // around place p leaves that in place, so the new sample is missing in each variable until
        // setValue below gives the primary one its value.
        copyAround(m_dataValues.find(id), sourceValues, width, n, p);
        copyAround(m_dataFlags.find(id), sourceFlags, 1, n, p);
        if (const char *errors = oldErrors.find(id)) {
            if (allocateErrorValues(id, width, type) == HUX::NoErr)
                copyAround(m_errorValues.find(id), errors, width, n, p);
        }
        if (const char *infos = oldInfos.find(id)) {
            if (allocateSampleInfos(id) == HUX::NoErr)
                copyAround(m_sampleInfos.find(id), infos, 4, n, p);
        }
    }
    setValue(primary, p, value, flag);

    if (char *sampleFlags = m_dataFlags.append(ExtraFlagRecord, n)) {
        // The new sample takes the default of the collection's sample flag set, or the character
        // '1' if there is no such set. All n flags are filled with it first, and the old ones are
        // then copied around place p.
        const quint8 fill = m_collection->sampleQualityFlagSet()
                                ? static_cast<quint8>(m_collection->sampleQualityFlagSet()->defaultFlag(false))
                                : '1';
        std::memset(sampleFlags, fill, static_cast<size_t>(n));
        // A station built in memory may hold no sample-level flags; its samples
        // then all get the default flag.
        if (oldFlags.recordLength(ExtraFlagRecord) >= oldN)
            copyAround(sampleFlags, oldFlags.find(ExtraFlagRecord), 1, n, p);
    }
    dropCaches();

    if (storeIt) {
        // The return value is the place of the new sample even if the store fails; the status
        // pointer is the one way to learn of that. It is not written when nothing is stored, so
        // the caller has to give it a starting value.
        const HUX::Status status = store(m_stationIndex, true);
        if (storeStatus)
            *storeStatus = status;
    }
    return p;
}

int PStation::deleteSample(int sample, HUX::Status *storeStatus)
{
    forgetPresent();
    if (!(m_loadState & DataLoaded) && readData(m_stationIndex) != HUX::NoErr)
        return -1;
    const int oldN = m_sampleCount;
    // The last remaining sample cannot be deleted, since store refuses a station without samples.
    if (oldN < 2 || sample < 0 || sample >= oldN)
        return -1;
    // The count is lowered before the records are moved, so all moves below are given the old
    // count, which is the length the records still have. Passing the new one would leave the last
    // sample behind.
    m_sampleCount = oldN - 1;

    const int vars = dataVariableCount();
    for (int j = 0; j < vars; ++j) {
        const HUXVariable *var = dataVariable(j);
        if (!var)
            continue;
        const int id = var->id();
        char *values = m_dataValues.find(id);
        char *flags = m_dataFlags.find(id);
        if (!values || !flags)
            continue;
        const int width = widthOf(var->valueType(), var->byteLength());
        shiftDown(values, width, oldN, sample);
        shiftDown(flags, 1, oldN, sample);
        // Error values and infos move whenever they are there: their byte
        // totals are only known after a recount, and a record left in place
        // would pair each error with the wrong sample.
        shiftDown(m_errorValues.find(id), width, oldN, sample);
        shiftDown(m_sampleInfos.find(id), 4, oldN, sample);
        --m_valueCount;
    }
    if (m_dataFlags.recordLength(ExtraFlagRecord) >= oldN)
        shiftDown(m_dataFlags.find(ExtraFlagRecord), 1, oldN, sample);
    dropCaches();

    const HUX::Status status = store(m_stationIndex, true);
    if (storeStatus)
        *storeStatus = status;
    // Names the sample before the deleted one, or the first if there is none before: deleting
    // sample 3 gives 2, deleting sample 0 gives 0. The station in memory is already shortened when
    // the store fails.
    return qMax(sample - 1, 0);
}

// --- Taking over an import station ------------------------------------------------

int PStation::setDataFromImport(HUXImportStation *import, bool *truncated)
{
    // Takes the data columns of an import buffer one after the other and returns the number of
    // values taken, missing ones included. The first column taken fixes the sample count of an
    // empty station; a station that has samples accepts only columns of the same length.
    forgetPresent();
    bool cut = false;
    int total = 0;
    if (import && m_collection) {
        const CollectionFormat &f = format();
        const qint64 limit = f.maxValues > 0 ? f.maxValues : 2147483646;
        int m = import->sampleCount();
        // The format's limit is exclusive, as in recountSettling: with a limit of 500, an import
        // of 500 or more samples is cut to 499. The samples at the end are the ones that go, and
        // the caller learns of it through truncated.
        if (f.maxSamples > 0 && m >= f.maxSamples) {
            m = f.maxSamples - 1;
            cut = true;
        }
        // Most columns of a sparse import are empty: only the active ones
        // that may hold values are visited, and the empty ones are passed
        // over before their variable is looked up.
        import->forEachFilledColumn(dataVariableCount(), [&](int j, const HUXImportStation::Column &column) {
            if (qMin(m, column.count) <= 0)
                return;
            const HUXVariable *var = m_collection->variable(j);
            if (!var)
                return;
            // A column that would reach the limit is left out as a whole. With a limit of 1000 and
            // 300 samples, three columns make 900 and a fourth would make 1200, so it and those
            // after it are dropped and the import counts as cut.
            if (static_cast<qint64>(m) + total >= limit) {
                cut = true;
                return;
            }
            // The reader may have filled a column short of the station's
            // sample count; the missing tail reads as missing values.
            // Only the kind of values the variable stores is padded: the
            // others are not read.
            // A column as long as the station is read in place (a copy
            // would count another user of its memory, which the reading
            // thread last held).
            const quint8 *flags = column.flags.constData();
            QVector<quint8> paddedFlags;
            if (column.flags.size() < m) {
                paddedFlags = column.flags;
                paddedFlags.resize(m);
                std::fill(paddedFlags.begin() + column.flags.size(), paddedFlags.end(),
                          static_cast<quint8>(var->missingValueQualityFlag()));
                flags = paddedFlags.constData();
            }
            const bool numeric = var->isNumeric();
            const double *values = column.values.constData();
            QVector<double> paddedValues;
            if (numeric && column.values.size() < m) {
                paddedValues = column.values;
                paddedValues.resize(m);
                std::fill(paddedValues.begin() + column.values.size(), paddedValues.end(), HUX::MissingValue);
                values = paddedValues.constData();
            }
            QStringList paddedTexts;
            if (!numeric && column.texts.size() < m) {
                paddedTexts = column.texts;
                paddedTexts.reserve(m);
                while (paddedTexts.size() < m)
                    paddedTexts.append(QString());
            }
            const QStringList &texts = !numeric && column.texts.size() < m ? paddedTexts : column.texts;
            // Short error columns are not padded as values are: they are left out. Infos get the
            // same treatment in setVariableFromImport, which wants at least one text for each
            // sample.
            const bool errors = column.hasErrors && column.errors.size() >= m;
            const HUX::Status status = setVariableFromImport(
                var->id(), var, m, flags, values, texts, errors,
                errors ? column.errors.constData() : nullptr, column.hasInfos, column.infos);
            // Only what the station took counts as taken.
            if (status == HUX::NoErr)
                total += m;
        });
    }
    if (truncated)
        *truncated = cut;
    return total;
}

HUX::Status PStation::setVariableFromImport(int id, const HUXVariable *var, int count,
                                            const quint8 *flags, const double *values,
                                            const QStringList &texts, bool hasErrors,
                                            const double *errorValues, bool hasInfos,
                                            const QStringList &infos)
{
    forgetPresent(id);
    if (!var)
        return HUX::BadParameter;
    const int m = count;
    const int type = var->valueType();
    const int width = widthOf(type, var->byteLength());
    const bool meta = var->isMetaVariable();
    const quint8 defaultFlag = static_cast<quint8>(var->defaultQualityFlag());
    PCollection *b = backEnd();
    HUX::Status status;
    // The values must be set before errors and infos, because setting them may fix the station's
    // sample count, which the other two are compared with.
    if (var->isNumeric()) {
        status = setValues(id, type, var->byteLength(), true, meta, m, values, flags, defaultFlag);
        if (hasErrors && !meta && m >= 1 && m == m_sampleCount && errorValues) {
            const int k = countNonMissing(errorValues, m);
            char *record = m_errorValues.find(id);
            if (!record && allocateErrorValues(id, width, type) == HUX::NoErr)
                record = m_errorValues.find(id);
            if (record) {
                doublesToStored(record, errorValues, type, m);
                if (b)
                    b->setHasErrorValues(id, k >= 1, m_varFlagArray);
                // An error column without a single real error is not worth a record, so it is
                // removed and its bytes are taken off again. The mark in the back end was already
                // set to match.
                if (k == 0) {
                    m_errorValues.remove(id);
                    m_errorBytes -= m * width;
                }
                dropCaches();
            }
        }
    } else {
        status = setTextValues(id, type, var->byteLength(), false, meta, m, texts, flags,
                               defaultFlag);
    }

    // The sample count is read only now, as the setters above may have changed it from 0 to m, or
    // have put it back after a failure, in which case no infos are stored.
    const int n = m_sampleCount;
    if (hasInfos && !meta && m >= 1 && m == n && infos.size() >= m) {
        char *record = m_sampleInfos.find(id);
        if (!record && allocateSampleInfos(id) == HUX::NoErr)
            record = m_sampleInfos.find(id);
        if (record) {
            int k = 0;
            for (int i = 0; i < m; ++i) {
                const quint32 poolId =
                    b ? static_cast<quint32>(b->insertPoolString(infos.at(i))) : NoPoolId;
                writeId(record + 4 * static_cast<size_t>(i), poolId);
                // The count decides whether the record stays: if all texts are empty, the record
                // is removed although it was filled.
                if (!infos.at(i).isEmpty())
                    ++k;
            }
            if (b)
                b->setHasSampleInfos(id, k != 0, m_varFlagArray);
            if (k == 0) {
                m_sampleInfos.remove(id);
                m_infoBytes -= 4 * n;
            }
        }
    }
    // The status speaks for the values or texts alone. Errors and infos that could not be stored
    // do not show in it, and the caller counts the column as taken.
    return status;
}

void PStation::setHeaderText(int role, const QString &text, quint8 flag)
{
    // A collection need not have a variable for each role; a header field without one is passed
    // over silently. The text is stored as a new one, so a pool text shared through the old id is
    // not altered.
    if (HUXVariable *var = m_roleVars[role])
        setTextValue(var, 0, text, flag, false);
}

void PStation::setHeaderNumber(int role, double value, quint8 flag)
{
    if (HUXVariable *var = m_roleVars[role])
        setValue(var, 0, value, flag);
}

PStation::ImportMetaPlan &PStation::importMetaPlan()
{
    // Works out once where each meta variable lies in the value and flag blocks and how it is
    // stored, so that an import can write header values without looking up records. The plan is
    // used as long as the blocks, their size, the number of meta variables and the role variables
    // are the same; otherwise it is built anew.
    ImportMetaPlan &plan = m_importMetaPlan;
    const int metaCount = m_collection->metaVariableCount();
    const int blockBytes = m_metaValues.capacity();
    bool current = plan.metas.size() == metaCount && plan.valueBlock == m_metaBlock
                   && plan.flagBlock == m_metaFlagBlock && plan.blockBytes == blockBytes;
    for (int r = 0; current && r < RoleCount; ++r)
        current = plan.roleVars[r] == m_roleVars[r];
    if (current)
        return plan;
    // The meta variables of an open collection do not change under a
    // station: what each takes is looked up once per block.
    plan = ImportMetaPlan();
    plan.valueBlock = m_metaBlock;
    plan.flagBlock = m_metaFlagBlock;
    plan.blockBytes = blockBytes;
    for (int r = 0; r < RoleCount; ++r) {
        plan.roleVars[r] = m_roleVars[r];
        plan.roleMeta[r] = -1;
    }
    const char *flagBlock = reinterpret_cast<const char *>(m_metaFlagBlock);
    const int flagBytes = m_metaFlags.capacity();
    for (int j = 0; j < metaCount; ++j) {
        ImportMeta m;
        m.var = m_collection->metaVariable(j);
        if (m.var) {
            // A variable is tied to the first role it fills. If it filled a second one too,
            // roleMeta would stay -1 there, and that role would be written through setHeaderText
            // or setHeaderNumber instead.
            for (int r = CruiseRole; r <= SecondRole; ++r) {
                if (m_roleVars[r] == m.var && m.role < 0) {
                    m.role = r;
                    plan.roleMeta[r] = j;
                }
            }
            m.numeric = m.var->isNumeric();
            m.accession = m.var->varType() == HUXVariable::METAACCESSIONNUMBER;
            m.type = m.var->valueType();
            m.width = widthOf(m.type, m.var->byteLength());
            m.kind = ImportMeta::General;
            const char *record = m_metaValues.find(m.var->id());
            const char *flag = m_metaFlags.find(m.var->id());
            // An offset can be used only if the whole record lies inside the block. A variable
            // without a flag record still qualifies, with flagAt set to -1; one whose flag lies
            // outside the block does not, and stays General.
            const bool recordInBlock = record && m_metaBlock && m.width >= 1 && record >= m_metaBlock
                                       && record + m.width <= m_metaBlock + blockBytes;
            const bool flagInBlock =
                !flag || (flagBlock && flag >= flagBlock && flag < flagBlock + flagBytes);
            if (recordInBlock && flagInBlock && m.var->isMetaVariable()) {
                m.valueAt = static_cast<int>(record - m_metaBlock);
                m.flagAt = flag ? static_cast<int>(flag - flagBlock) : -1;
                if (m.numeric && m.type == HUXVariable::FLOAT && m.width == 4)
                    m.kind = ImportMeta::Float;
                else if (m.numeric)
                    m.kind = ImportMeta::Stored;
                else if (m.type == HUXVariable::TEXT)
                    m.kind = ImportMeta::Text;
                else if (m.type == HUXVariable::INDEXED_TEXT && m.width == 4)
                    m.kind = ImportMeta::PoolText;
            }
        }
        plan.metas.append(m);
    }
    return plan;
}

// As setValue does for a meta variable.
void PStation::setImportMetaNumber(const ImportMeta &m, double value, quint8 flag)
{
    // Kinds without a known place in the block are left to setValue, which looks the record up. On
    // the direct way the flag is written only after the value was accepted, as setValue does it.
    if (m.kind != ImportMeta::Float && m.kind != ImportMeta::Stored) {
        setValue(m.var, 0, value, flag);
        return;
    }
    char *record = m_metaBlock + m.valueAt;
    if (m.kind == ImportMeta::Float)
        doublesToFloats(record, &value, 1);
    else if (!doublesToStored(record, &value, m.type, 1))
        return;
    if (flag != KeepFlag && m.flagAt >= 0)
        m_metaFlagBlock[m.flagAt] = flag;
}

// As setTextValue does for a meta variable, a pool text taken as a new one
// (not replacing the text under the id the record holds).
void PStation::setImportMetaText(ImportMeta &m, const QString &text, quint8 flag)
{
    if (m.kind != ImportMeta::Text && m.kind != ImportMeta::PoolText) {
        setTextValue(m.var, 0, text, flag, false);
        return;
    }
    if (flag != KeepFlag && m.flagAt >= 0)
        m_metaFlagBlock[m.flagAt] = flag;
    char *record = m_metaBlock + m.valueAt;
    if (m.kind == ImportMeta::Text) {
        writeTextField(record, m.width, text);
        return;
    }
    // An empty text has no pool id in any back end: most of a station's text
    // fields are empty, and they need no look-up.
    PCollection *b = text.isEmpty() ? nullptr : backEnd();
    if (b && m_defersPoolTexts) {
        ImportedText kept;
        // The pool is not touched yet: the record gets a placeholder id that counts up from
        // PendingPoolId, the third deferred text having PendingPoolId + 2. resolvePoolTexts later
        // replaces it, and until then the record must not be stored.
        kept.id = PendingPoolId + static_cast<quint32>(m_importedTexts.size());
        kept.valueAt = m.valueAt;
        // The position is found by pointer difference, so m has to be an element of the plan's own
        // list; a copy would give a meaningless index.
        kept.meta = static_cast<int>(&m - m_importMetaPlan.metas.data());
        kept.text = text;
        writeId(record, kept.id);
        m_importedTexts.append(kept);
        return;
    }
    writeId(record, b ? static_cast<quint32>(b->insertPoolString(text, &m.poolHint)) : NoPoolId);
}

void PStation::resolvePoolTexts(QVector<RStringDictionary::Hint> *hints)
{
    // Gives the texts put off by setImportMetaText their pool ids in one call and writes the ids
    // over the placeholders in the meta block. The block must be the one the texts were noted for,
    // since their places are offsets into it. The caller owns the hints, one for each meta
    // variable, which can serve from one station to the next.
    PCollection *b = backEnd();
    if (!b || !m_metaBlock)
        return;
    // The hints first, as their vector may move while it grows.
    for (const ImportedText &kept : qAsConst(m_importedTexts)) {
        if (kept.id >= PendingPoolId && hints->size() <= kept.meta)
            hints->resize(kept.meta + 1);
    }
    // The entries point into the kept texts and the hints, so neither list may change until
    // insertPoolStrings has returned. The inline room for 16 entries spares an allocation for a
    // usual header.
    QVarLengthArray<PCollection::PoolText, 16> texts;
    for (const ImportedText &kept : qAsConst(m_importedTexts)) {
        if (kept.id >= PendingPoolId)
            texts.append({&kept.text, &(*hints)[kept.meta], -1});
    }
    if (texts.isEmpty())
        return;
    b->insertPoolStrings(texts.data(), texts.size());
    // This loop must skip the same entries as the one that filled the list, or the ids would go to
    // the wrong fields. Texts resolved by an earlier call have an id below PendingPoolId and are
    // passed over in both.
    int t = 0;
    for (ImportedText &kept : m_importedTexts) {
        if (kept.id < PendingPoolId)
            continue;
        kept.id = static_cast<quint32>(texts[t++].id);
        writeId(m_metaBlock + kept.valueAt, kept.id);
    }
}

bool PStation::poolTextsDeferrable(const HUXImportStation *import)
{
    // Tells whether all texts of this import can wait for their pool ids. That holds if each of
    // them goes through the direct way of setImportMetaText; one that takes another way would
    // enter the pool at once, ahead of those put off, and change the order in which ids are given.
    if (!m_collection || !import || !m_metaBlock)
        return false;
    const ImportMetaPlan &plan = importMetaPlan();
    // These three header fields are texts. Without an entry in the plan they would be written by
    // setHeaderText, which inserts into the pool immediately.
    for (int r : {CruiseRole, StationRole, TypeRole}) {
        if (plan.roleMeta[r] < 0)
            return false;
    }
    for (const ImportMeta &m : plan.metas) {
        if (m.kind != ImportMeta::Skip && !m.numeric && m.kind != ImportMeta::Text && m.kind != ImportMeta::PoolText)
            return false;
    }
    // A text column among the samples also rules deferring out, since setTextValues takes its pool
    // ids while the column is being stored.
    bool numeric = true;
    import->forEachActiveColumn(dataVariableCount(), [&](int j, const HUXImportStation::Column &) {
        const HUXVariable *var = m_collection->variable(j);
        if (var && !var->isNumeric())
            numeric = false;
    });
    return numeric;
}

void PStation::setHeaderFromImport(HUXImportStation *import)
{
    // Fills the meta variables from an import: first the date and time are put in order, then the
    // header fields go to the variables of their roles, and last the remaining meta variables take
    // the buffer's own meta values.
    if (!m_collection || !import)
        return;
    // The header is taken by reference, so the corrected date and time are also changed in the
    // import buffer itself.
    HUXImportStation::HeaderFields &h = import->header();

    // A carry into a missing field would turn it into a number near -1e10;
    // missing fields stay missing.
    double *fields[] = {&h.year, &h.month, &h.day, &h.hour, &h.minute, &h.second};
    // The missing fields have to be noted before normalizeDateTime runs, because afterwards a
    // changed missing value can no longer be recognised by comparison.
    bool missing[6];
    for (int i = 0; i < 6; ++i)
        missing[i] = *fields[i] == HUX::MissingValue;
    normalizeDateTime(h.year, h.month, h.day, h.hour, h.minute, h.second);
    for (int i = 0; i < 6; ++i) {
        if (missing[i])
            *fields[i] = HUX::MissingValue;
    }

    // Each header value goes to the meta variable of its role, wherever the
    // collection's format puts it in the meta list; the texts first, in this
    // order, as they take their pool ids in it.
    ImportMetaPlan &plan = importMetaPlan();
    // With an entry in the plan the value goes straight to its place in the block. A role without
    // one falls back to the setter by role, which does nothing if the collection has no such
    // variable.
    const auto headerText = [&](int role, const QString &text, quint8 flag) {
        if (plan.roleMeta[role] >= 0)
            setImportMetaText(plan.metas[plan.roleMeta[role]], text, flag);
        else
            setHeaderText(role, text, flag);
    };
    const auto headerNumber = [&](int role, double value, quint8 flag) {
        if (plan.roleMeta[role] >= 0)
            setImportMetaNumber(plan.metas.at(plan.roleMeta[role]), value, flag);
        else
            setHeaderNumber(role, value, flag);
    };
    headerText(CruiseRole, h.cruise, h.flags[HUXImportStation::CruiseFlag]);
    headerText(StationRole, h.station, h.flags[HUXImportStation::StationFlag]);
    headerText(TypeRole, h.type, h.flags[HUXImportStation::TypeFlag]);
    headerNumber(LongitudeRole, h.longitude, h.flags[HUXImportStation::LongitudeFlag]);
    headerNumber(LatitudeRole, h.latitude, h.flags[HUXImportStation::LatitudeFlag]);
    headerNumber(YearRole, h.year, h.flags[HUXImportStation::YearFlag]);
    headerNumber(MonthRole, h.month, h.flags[HUXImportStation::MonthFlag]);
    headerNumber(DayRole, h.day, h.flags[HUXImportStation::DayFlag]);
    headerNumber(HourRole, h.hour, h.flags[HUXImportStation::HourFlag]);
    headerNumber(MinuteRole, h.minute, h.flags[HUXImportStation::MinuteFlag]);
    headerNumber(SecondRole, h.second, h.flags[HUXImportStation::SecondFlag]);

    // The buffer's meta values read in place where it holds them as arrays.
    const int metaCount = plan.metas.size();
    HUXImportStation::MetaArrays arrays;
    // The arrays are used only if they cover every meta variable of the plan, as the loop reads
    // them by the same index without a further check. Otherwise each value is fetched by its own
    // call.
    const bool inPlace = import->metaArrays(&arrays) && arrays.count >= metaCount;
    for (int j = 0; j < metaCount; ++j) {
        ImportMeta &m = plan.metas[j];
        // Variables with a role were written from the header fields above. Writing them again from
        // the buffer's meta list would replace those values.
        if (m.kind == ImportMeta::Skip || m.role >= 0)
            continue;
        const quint8 flag = inPlace ? arrays.flags[j] : import->metaFlag(j);
        if (m.numeric) {
            // Accession numbers are the collection's to give.
            double value = HUX::MissingValue;
            if (!m.accession) {
                // In the arrays a NaN marks a number that was not given. The variable's text is
                // then read as a number, so a text of "12.5" still gives 12.5, while one that is
                // no number gives the missing value. An accession number is left missing whatever
                // the buffer holds.
                const bool given = inPlace ? !std::isnan(arrays.numbers[j]) : import->metaNumber(j, &value);
                if (inPlace && given)
                    value = arrays.numbers[j];
                else if (!given)
                    value = toDoubleOr(inPlace ? arrays.texts[j] : import->metaText(j), HUX::MissingValue);
            }
            setImportMetaNumber(m, value, flag);
        } else {
            // A pool id of -2 means that the buffer has none for this variable, and its text is
            // stored instead. Any other id is taken as it is, without a look-up, but only for an
            // indexed text; a fixed text field always takes the text.
            const int poolId = inPlace ? arrays.poolIds[j] : import->metaPoolId(j);
            if (poolId != -2 && m.type == HUXVariable::INDEXED_TEXT)
                setIndexedTextId(m.var, 0, static_cast<quint32>(poolId), flag);
            else if (inPlace)
                setImportMetaText(m, arrays.texts[j], flag);
            else
                setImportMetaText(m, import->metaText(j), flag);
        }
    }
}

/*
 * Turns collection variables into netCDF variables: it names them, builds linked records for data,
 * flags, errors and info texts, writes their attributes and stores the station values.
 * makeExportVariables creates the records, and their varId has to be set before the attribute and
 * value writers use them. Values then take one of two paths. writeStationValues puts a single
 * station's row straight into the file, while fillEmptyRow, fillStationRow and writeStationRows
 * build rows in memory and put several stations with one call. On the buffered path fillEmptyRow
 * has to run first, because fillStationRow overwrites only the entries the station supplies.
 */
#include "ncexportvariables.h"

#include "huxqualityflagset.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "ncexport.h"
#include "platform.h"
#include "rdrvdvariable.h"
#include "typedvalues.h"

#include <netcdf.h>

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Tells the value writers where a row comes from. All records built for one variable share it as
// owner, so only the kind separates, for example, its values from its errors.
enum RecordKind { DataRecord = 0, FlagRecord = 1, ErrorRecord = 2, InfoRecord = 3 };

// Adds a companion's name to the blank-separated list on the data record. The joined text is built
// in a separate byte array because the target of setText is also the source of the old names. With
// all companions the list reads "var3_qc var3_err var3_info".
void appendAncillary(NcVarInfo *data, const char *name)
{
    QByteArray list(data->ancillary_variables);
    if (!list.isEmpty())
        list += ' ';
    list += name;
    NcVarInfo::setText(data->ancillary_variables, list.constData());
}

// The value type in which values of a netCDF type are laid out in memory.
int valueTypeForNcType(int ncType)
{
    // Has to stay in step with the cases of putVara: the buffer is laid out in the type chosen
    // here and then read through the pointer type chosen there. Both fall back to int for other
    // types.
    switch (ncType) {
    case NC_FLOAT:
        return HUXVariable::FLOAT;
    case NC_DOUBLE:
        return HUXVariable::DOUBLE;
    case NC_UBYTE:
        return HUXVariable::BYTE;
    case NC_SHORT:
        return HUXVariable::SHORT;
    case NC_USHORT:
        return HUXVariable::UNSIGNED_SHORT;
    case NC_UINT:
        return HUXVariable::UNSIGNED_INTEGER;
    case NC_BYTE:
        return HUXVariable::SIGNED_BYTE;
    default:
        return HUXVariable::INTEGER;
    }
}

int putVara(int ncid, int varid, int ncType, const size_t *start, const size_t *count, const void *data)
{
    // The cast does not convert anything, so data must already hold elements of the C type that
    // belongs to ncType. start and count need one entry per dimension of the variable.
    switch (ncType) {
    case NC_BYTE:
        return nc_put_vara_schar(ncid, varid, start, count, static_cast<const signed char *>(data));
    case NC_SHORT:
        return nc_put_vara_short(ncid, varid, start, count, static_cast<const short *>(data));
    case NC_FLOAT:
        return nc_put_vara_float(ncid, varid, start, count, static_cast<const float *>(data));
    case NC_DOUBLE:
        return nc_put_vara_double(ncid, varid, start, count, static_cast<const double *>(data));
    case NC_UBYTE:
        return nc_put_vara_uchar(ncid, varid, start, count, static_cast<const unsigned char *>(data));
    case NC_USHORT:
        return nc_put_vara_ushort(ncid, varid, start, count, static_cast<const unsigned short *>(data));
    case NC_UINT:
        return nc_put_vara_uint(ncid, varid, start, count, static_cast<const unsigned int *>(data));
    default:
        return nc_put_vara_int(ncid, varid, start, count, static_cast<const int *>(data));
    }
}

// One text into a row of a fixed-width character variable. A text longer
// than the text dimension is cut to it rather than failing the whole row.
int putText(int ncid, const NcVarInfo *r, size_t station, int sample, const QString &text)
{
    QByteArray bytes = Platform::toLocal8Bit(text);
    // The width counts bytes in the local encoding, not characters, so the cut comes after the
    // conversion. A tag of 0 or less means no limit is applied.
    if (r->tag > 0 && bytes.size() > r->tag)
        bytes.truncate(r->tag);
    // An empty text issues no write and counts as success; the entry keeps what the file already
    // holds for it.
    if (bytes.isEmpty())
        return NC_NOERR;
    size_t start[3] = {station, 0, 0};
    size_t count[3] = {1, 1, 1};
    // A negative sample marks a meta text, whose dimensions are station and text, so the length
    // goes into the second count. Otherwise the dimensions are station, sample and text, and the
    // length moves to the third. A 5-byte text for sample 2 gives start {station, 2, 0} and count
    // {1, 1, 5}.
    if (sample < 0) {
        count[1] = static_cast<size_t>(bytes.size());
    } else {
        start[1] = static_cast<size_t>(sample);
        count[2] = static_cast<size_t>(bytes.size());
    }
    return nc_put_vara_text(ncid, r->varId, start, count, bytes.constData());
}

} // namespace

QString exportVariableName(const HUXVariable *var, int *counter)
{
    // Only the derived time has a fixed name here; other derived variables fall through to the
    // numbered names.
    if (var->isDerived()) {
        const RDrvdVariable *derived = dynamic_cast<const RDrvdVariable *>(var);
        if (derived && derived->kind() == DRVDVART::TIME)
            return QStringLiteral("date_time");
    }
    if (var->isMetaVariable()) {
        if (var->varType() == HUXVariable::METALONGITUDE)
            return QStringLiteral("longitude");
        if (var->varType() == HUXVariable::METALATITUDE)
            return QStringLiteral("latitude");
        return QStringLiteral("metavar%1").arg(++*counter);
    }
    // The counter moves only when a numbered name is handed out, so fixed names leave no gaps.
    // With the counter at 4, the next data variable becomes "var5" and the counter stays at 5.
    return QStringLiteral("var%1").arg(++*counter);
}

QList<NcVarInfo *> makeExportVariables(const QString &name, HUXVariable *var, int textLength,
                                       const QVector<int> &dimIds, int stationDimId,
                                       int sampleDimId, bool withFlags, bool withErrors,
                                       bool withInfos, int infoTextLength, int infoTextDimId)
{
    QList<NcVarInfo *> records;
    const QString label = var->label(false);
    // A variable without a flag set carries the id 0, from which the writers later build their
    // HUXQualityFlagSet.
    const int qfSetId = var->qualityFlagSet() ? var->qualityFlagSet()->id() : 0;

    NcVarInfo *data = new NcVarInfo(name, dimIds, var, DataRecord);
    NcVarInfo::setText(data->long_name, label);
    NcVarInfo::setText(data->units, var->units(false));
    NcVarInfo::setText(data->comment, var->comment());
    data->type = ncTypeForValueType(var->valueType());
    data->qfSetId = qfSetId;
    data->tag = textLength;
    records << data;

    // Flags and info texts have one entry per sample: a text variable's
    // trailing text-length dimension does not apply to them.
    QVector<int> sampleDims = dimIds;
    // Dimensions {station, sample, text} become {station, sample}, and a text meta variable's
    // {station, text} becomes {station}. The comparison with both ids keeps a list that has no
    // text dimension unchanged.
    if (!var->isNumeric() && !sampleDims.isEmpty() && sampleDims.last() != stationDimId
        && sampleDims.last() != sampleDimId)
        sampleDims.removeLast();

    if (withFlags) {
        // The suffixes "_qc" and "_err" are more than labels: writeVariableAttributes looks for
        // them in the name to decide which attributes a record gets, so both places must change
        // together.
        NcVarInfo *flags = new NcVarInfo(name + QStringLiteral("_qc"), sampleDims, var, FlagRecord);
        NcVarInfo::setText(flags->long_name, QStringLiteral("Quality flag of ") + label);
        flags->type = NC_BYTE;
        flags->qfSetId = qfSetId;
        NcVarInfo::setText(data->ancillary_variables, flags->name);
        records << flags;
    }
    if (withErrors) {
        NcVarInfo *errors = new NcVarInfo(name + QStringLiteral("_err"), dimIds, var, ErrorRecord);
        NcVarInfo::setText(errors->long_name, QStringLiteral("Error of ") + label);
        NcVarInfo::setText(errors->units, data->units);
        NcVarInfo::setText(errors->comment, data->comment);
        errors->type = ncTypeForValueType(var->valueType());
        errors->qfSetId = qfSetId;
        appendAncillary(data, errors->name);
        records << errors;
    }
    if (withInfos) {
        QVector<int> infoDims = sampleDims;
        // Info texts have their own width, so their text dimension is added to the per-sample
        // dimensions even when the variable itself is a text with another width.
        infoDims << infoTextDimId;
        NcVarInfo *infos = new NcVarInfo(name + QStringLiteral("_info"), infoDims, var, InfoRecord);
        NcVarInfo::setText(infos->long_name, QStringLiteral("Info string of ") + label);
        NcVarInfo::setText(infos->comment, data->comment);
        infos->type = NC_CHAR;
        infos->qfSetId = qfSetId;
        infos->tag = infoTextLength;
        appendAncillary(data, infos->name);
        records << infos;
    }
    return records;
}

int writeVariableAttributes(int ncid, const NcVarInfo *r, const HUXVariable *var)
{
    const int varid = r->varId;
    const QString name = QString::fromLatin1(r->name);
    const QString longName = Platform::fromLocal8Bit(r->long_name);
    int status = putTextAttribute(ncid, varid, QStringLiteral("long_name"), longName);
    // Keeps the first failure. The argument is evaluated before the lambda runs, so later
    // attributes are still attempted after an error, but their result no longer changes the
    // status.
    auto put = [&status](int s) {
        if (status == NC_NOERR)
            status = s;
    };

    if (name.contains(QLatin1String("_qc"))) {
        const HUXQualityFlagSet scheme(r->qfSetId);
        put(putTextAttribute(ncid, varid, QStringLiteral("standard_name"), QStringLiteral("status_flag")));
        put(putTextAttribute(ncid, varid, QStringLiteral("comment"), scheme.title()));
        const QVector<double> values = scheme.flagValues();
        // The values are passed as doubles and netCDF converts them to the record's type, NC_BYTE
        // for flags.
        put(nc_put_att_double(ncid, varid, "flag_values", r->type, static_cast<size_t>(values.size()),
                              values.constData()));
        put(putTextAttribute(ncid, varid, QStringLiteral("flag_meanings"), scheme.flagMeanings()));
        // The cast brings the flag into the signed range of NC_BYTE, matching the signed char
        // padding that writeStationValues uses. Flags return right after this, so they get neither
        // units nor number formats.
        const double fill = static_cast<signed char>(scheme.missingValueFlag());
        put(nc_put_att_double(ncid, varid, "_FillValue", r->type, 1, &fill));
        return status;
    }

    // Error companions get no standard name, since they hold uncertainties and not the coordinate
    // itself.
    if (!name.contains(QLatin1String("_err"))) {
        QString standardName;
        if (var->varType() == HUXVariable::METALONGITUDE)
            standardName = QStringLiteral("longitude");
        else if (var->varType() == HUXVariable::METALATITUDE)
            standardName = QStringLiteral("latitude");
        else if (name.contains(QLatin1String("date_time"))
                 || longName.contains(QLatin1String("time_ISO8601"))
                 || longName.contains(QLatin1String("Chronological Julian Date")))
            standardName = QStringLiteral("time");
        if (!standardName.isEmpty())
            put(putTextAttribute(ncid, varid, QStringLiteral("standard_name"), standardName));
    }

    put(putTextAttribute(ncid, varid, QStringLiteral("units"), Platform::fromLocal8Bit(r->units)));
    put(putTextAttribute(ncid, varid, QStringLiteral("comment"), Platform::fromLocal8Bit(r->comment)));
    if (r->ancillary_variables[0])
        put(putTextAttribute(ncid, varid, QStringLiteral("ancillary_variables"),
                             QString::fromLatin1(r->ancillary_variables)));
    if (var->isNumeric()) {
        const int digits = var->significantDigits(0);
        // With 3 digits this gives "%.3f" here and "F12.3" for FORTRAN.
        put(putTextAttribute(ncid, varid, QStringLiteral("C_format"), QStringLiteral("%.%1f").arg(digits)));
        put(putTextAttribute(ncid, varid, QStringLiteral("FORTRAN_format"), QStringLiteral("F12.%1").arg(digits)));
    }
    // Character variables take no numeric fill value.
    if (r->type != NC_CHAR) {
        // netCDF requires _FillValue to have the variable's own type, hence r->type. The value
        // must equal the one used for padding in writeStationValues and fillEmptyRow, or readers
        // would take padding for data.
        const double fill = missingValueForType(var->valueType());
        put(nc_put_att_double(ncid, varid, "_FillValue", r->type, 1, &fill));
    }
    return status;
}

int writeStationValues(const NcVarInfo *r, int ncid, int stationIndex, HUXStation *station,
                       bool applySampleFilter, int paddedSampleCount, int *statusOut)
{
    HUXVariable *var = r->owner;
    const bool meta = var->isMetaVariable();
    const int n = meta ? 1 : station->sampleCount();
    // The row is never shorter than the station's samples, so copying n values into a buffer of
    // padded entries stays in bounds even when the caller passes a smaller padded count.
    const int padded = meta ? 1 : qMax(paddedSampleCount, n);
    const size_t row = static_cast<size_t>(stationIndex);
    int status = NC_NOERR;

    // Info records are tested first because their owner may be numeric or text. The next test
    // leaves out flags for a similar reason: a text variable's flags are still bytes.
    if (r->kind == InfoRecord) {
        for (int i = 0; i < n && status == NC_NOERR; ++i)
            status = putText(ncid, r, row, i, station->sampleInfo(var, i));
    } else if (!var->isNumeric() && r->kind != FlagRecord) {
        if (meta) {
            status = putText(ncid, r, row, -1, station->metaValueText(var));
        } else {
            // Texts go out one sample at a time and the loop stops at the first failed put. No
            // padding is written for samples past n.
            for (int i = 0; i < n && status == NC_NOERR; ++i)
                status = putText(ncid, r, row, i, station->valueText(var, i));
        }
    } else if (r->kind == FlagRecord) {
        const HUXQualityFlagSet scheme(r->qfSetId);
        std::vector<signed char> flags(static_cast<size_t>(padded),
                                       static_cast<signed char>(scheme.missingValueFlag()));
        // Without stored flags the whole row stays at the missing-value flag.
        if (const quint8 *stored = station->qualityFlags(var)) {
            std::memcpy(flags.data(), stored, static_cast<size_t>(n));
        }
        const size_t start[2] = {row, 0};
        const size_t count[2] = {1, static_cast<size_t>(padded)};
        status = nc_put_vara_schar(ncid, r->varId, start, count, flags.data());
    } else {
        const double *source = nullptr;
        double metaValue = HUX::MissingValue;
        if (meta) {
            metaValue = station->metaValue(var);
            if (metaValue != HUX::MissingValue)
                source = &metaValue;
        } else if (r->kind == ErrorRecord) {
            source = station->errorValues(var);
        } else {
            source = station->varValues(var, applySampleFilter);
        }
        const int type = valueTypeForNcType(r->type);
        const int size = valueTypeSize(type, 8);
        std::vector<unsigned char> buffer(static_cast<size_t>(padded) * static_cast<size_t>(size));
        std::vector<double> fill(static_cast<size_t>(padded), missingValueForType(var->valueType()));
        // The whole row is filled first and the first n entries are then overwritten. With 3
        // samples padded to 5, entries 3 and 4 keep the fill value; without a source all 5 do.
        doublesToStored(buffer.data(), fill.data(), type, padded);
        if (source)
            doublesToStored(buffer.data(), source, type, n);
        const size_t start[2] = {row, 0};
        const size_t count[2] = {1, static_cast<size_t>(padded)};
        status = putVara(ncid, r->varId, r->type, start, count, buffer.data());
    }

    // Set on success too, so the caller need not initialise it.
    if (statusOut)
        *statusOut = status;
    return status == NC_NOERR ? n : -1;
}

namespace {

bool isTextRecord(const NcVarInfo *r)
{
    return r->type == NC_CHAR;
}

// At least 1, so that a text record with no width set still has a non-empty element and consistent
// row offsets.
int textWidth(const NcVarInfo *r)
{
    return isTextRecord(r) ? qMax(1, r->tag) : 1;
}

// Bytes per entry of a row. fillStationRow steps through texts by the same width, so sizes and
// offsets agree.
size_t elementSize(const NcVarInfo *r)
{
    if (isTextRecord(r))
        return static_cast<size_t>(textWidth(r));
    if (r->kind == FlagRecord)
        return 1;
    return static_cast<size_t>(valueTypeSize(valueTypeForNcType(r->type), 8));
}

// A negative sample count is treated as 0. A record without an owner is sized per sample, like a
// data variable.
size_t rowElements(const NcVarInfo *r, int sampleCount)
{
    return r->owner && r->owner->isMetaVariable() ? 1 : static_cast<size_t>(qMax(0, sampleCount));
}

// Writes neither a terminator nor padding, so the slot must be zeroed beforehand; fillEmptyRow
// does this. A text of exactly the width fills the slot completely.
void copyTextBytes(unsigned char *slot, int width, const QString &text)
{
    const QByteArray bytes = Platform::toLocal8Bit(text);
    std::memcpy(slot, bytes.constData(), static_cast<size_t>(qMin(width, bytes.size())));
}

double inLongitudeRange(double lon, int range)
{
    // Missing values must pass unchanged, or adding a turn would make them look like real
    // positions.
    if (HUX::isMissing(lon) || range < 0)
        return lon;
    // Everything is first brought to the 0..360 form and then folded back for range 1. So -30
    // becomes 330 for range 0 and returns to -30 for range 1, while 190 becomes -170. Exactly 180
    // stays, and -180 comes out as 180. Only a single turn is applied.
    if (lon < 0.0)
        lon += 360.0;
    if (range == 1 && lon > 180.0)
        lon -= 360.0;
    return lon;
}

} // namespace

size_t stationRowSize(const NcVarInfo *r, int sampleCount)
{
    // For 4 samples, a text record of width 10 needs 40 bytes and a flag record 4. Callers must
    // use the same sampleCount here and in the functions that fill or write the row.
    return rowElements(r, sampleCount) * elementSize(r);
}

void fillEmptyRow(const NcVarInfo *r, int sampleCount, unsigned char *row)
{
    const size_t n = rowElements(r, sampleCount);
    if (isTextRecord(r)) {
        std::memset(row, 0, n * elementSize(r));
    } else if (r->kind == FlagRecord) {
        std::memset(row, HUXQualityFlagSet(r->qfSetId).missingValueFlag(), n);
    } else {
        // Uses the owner's value type, so a numeric record needs an owner here. The fill value is
        // converted through the same doublesToStored as real values and therefore matches them in
        // layout.
        const std::vector<double> fill(n, missingValueForType(r->owner->valueType()));
        doublesToStored(row, fill.data(), valueTypeForNcType(r->type), static_cast<int>(n));
    }
}

void fillStationRow(const NcVarInfo *r, HUXStation *station, bool applySampleFilter,
                    int sampleCount, int longitudeRange, unsigned char *row)
{
    HUXVariable *var = r->owner;
    const bool meta = var->isMetaVariable();
    // Capped by the row's sample count so that a station with more samples cannot write past the
    // row; its surplus samples are dropped.
    const int n = meta ? 1 : qMin(station->sampleCount(), sampleCount);
    if (n < 1)
        return;
    if (isTextRecord(r)) {
        const int width = textWidth(r);
        if (r->kind == InfoRecord) {
            for (int i = 0; i < n; ++i)
                copyTextBytes(row + static_cast<size_t>(i) * width, width, station->sampleInfo(var, i));
        } else if (meta) {
            copyTextBytes(row, width, station->metaValueText(var));
        } else {
            for (int i = 0; i < n; ++i)
                copyTextBytes(row + static_cast<size_t>(i) * width, width,
                              station->valueText(var, i, nullptr, applySampleFilter));
        }
        return;
    }
    if (r->kind == FlagRecord) {
        // A null pointer means no stored flags, and the row keeps the missing-value flags from
        // fillEmptyRow.
        if (const quint8 *stored = station->qualityFlags(var))
            std::memcpy(row, stored, static_cast<size_t>(n));
        return;
    }
    const double *source = nullptr;
    double metaValue = HUX::MissingValue;
    if (meta) {
        metaValue = station->metaValue(var);
        if (var->varType() == HUXVariable::METALONGITUDE)
            metaValue = inLongitudeRange(metaValue, longitudeRange);
        // A missing meta value leaves source null, so the row keeps the fill value of the
        // variable's own type instead of a converted HUX::MissingValue.
        if (!HUX::isMissing(metaValue))
            source = &metaValue;
    } else if (r->kind == ErrorRecord) {
        source = var->isNumeric() ? station->errorValues(var) : nullptr;
    } else {
        source = station->varValues(var, applySampleFilter);
    }
    if (source)
        doublesToStored(row, source, valueTypeForNcType(r->type), n);
}

size_t exportStationChunk(size_t stations, size_t widestRowBytes)
{
    // The target is 2097152 bytes, so a widest row of 8000 bytes gives 262 stations, or 100 if the
    // file has only 100. The divisor is at least 1 to avoid dividing by zero. A row wider than the
    // target gives 0 here, which the outer maximum raises to 1.
    const size_t perChunk = NcExportTargetChunkBytes / std::max<size_t>(1, widestRowBytes);
    return std::max<size_t>(1, std::min(stations, perChunk));
}

int writeStationRows(int ncid, const NcVarInfo *r, int firstStation, int stations, int sampleCount,
                     const unsigned char *rows)
{
    const bool meta = r->owner && r->owner->isMetaVariable();
    size_t start[3] = {static_cast<size_t>(firstStation), 0, 0};
    // The second count is the text width for a meta variable, whose dimensions are station and
    // text, and the sample count otherwise. netCDF reads only as many entries as the variable has
    // dimensions, so unused trailing ones do no harm.
    size_t count[3] = {static_cast<size_t>(stations),
                       meta ? static_cast<size_t>(textWidth(r)) : static_cast<size_t>(sampleCount),
                       static_cast<size_t>(textWidth(r))};
    // The arrays hold three entries; with more dimensions netCDF would read past their end.
    if (r->ndims < 1 || r->ndims > 3)
        return NC_EINVAL;
    if (isTextRecord(r))
        return nc_put_vara_text(ncid, r->varId, start, count, reinterpret_cast<const char *>(rows));
    // rows must hold the stations one after another without gaps, each stationRowSize bytes long,
    // because the put reads one contiguous block.
    return putVara(ncid, r->varId, r->type, start, count, rows);
}

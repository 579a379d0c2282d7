/*
 * Gives access to one station of a collection: its values, flags, texts, labels, times, editing
 * and writing. Most calls go straight to the private PStation object, which holds the data; what
 * is worked out here is mainly text formatting, flag defaults, derived times and the checks before
 * an edit or a sorted write. Meta variables have a single value at sample 0, data variables one
 * for each sample. HUX::MissingValue marks an absent number and becomes an empty text or a blank.
 * The collection can be null, so code that needs it tests for that and falls back.
 */
#include "huxstation.h"

#include "calendar.h"
#include "geodesy.h"
#include "huxcollection.h"
#include "huxqualityflagset.h"
#include "huxsamplefilter.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "pcollection.h"
#include "platform.h"
#include "pstation.h"
#include "textutils.h"

#include <QtGlobal>

#include <cmath>
#include <cstring>

namespace {

int fieldWidth(const HUXVariable *var)
{
    // A variable keeps its byte length as byteLengthFor gives it for its type.
    return var->byteLength();
}

// Drops the fraction toward zero, 3.9 to 3. The callers test for the missing value first, so that
// it never reaches the conversion.
int truncated(double v)
{
    return static_cast<int>(v);
}

QString typeLetter(const QString &type)
{
    // Accepts exactly one of three letters in either case: "b" gives "B", while "bottle" or an
    // empty text gives an empty string.
    const QString upper = type.toUpper();
    return upper == QLatin1String("B") || upper == QLatin1String("C") || upper == QLatin1String("X")
               ? upper
               : QString();
}

} // namespace

HUXStation::HUXStation(HUXCollection *collection, int sampleCapacity)
    : d(new PStation(this, collection))
{
    // A failure here is only reported. The object still exists and can be called, which is why
    // later methods test the collection and the flag records before use.
    if (d->attach(sampleCapacity) != HUX::NoErr)
        qWarning("Tried to create Station with unopened collection!");
}

HUXStation::~HUXStation()
{
    // PStation is owned through a plain pointer and belongs to this station alone.
    delete d;
}

HUXCollection *HUXStation::collection() const
{
    return d->collection();
}

const double *HUXStation::varValues(const HUXVariable *var, bool filtered)
{
    return d->varValues(var, filtered);
}

int HUXStation::valuesAndFlags(HUXVariable *const *vars, int n, bool filtered,
                               const double **values, const quint8 **flags)
{
    return d->valuesAndFlags(vars, n, filtered, values, flags);
}

int HUXStation::arraySlots() const
{
    return d->dataVariableCount();
}

// --- Forwarders -------------------------------------------------------------------

HUX::Status HUXStation::readHeader(int index)
{
    return d->readHeader(index);
}

HUX::Status HUXStation::readData(int index)
{
    return d->readData(index);
}

void HUXStation::clear()
{
    d->clear();
}

int HUXStation::stationIndex() const
{
    return d->stationIndex();
}

int HUXStation::sampleCount() const
{
    return d->sampleCount();
}

int HUXStation::accessionNumber() const
{
    return d->accessionNumber();
}

QStringList HUXStation::history() const
{
    return d->history();
}

int HUXStation::varSampleCount(int id) const
{
    return d->varSampleCount(id);
}

void HUXStation::varSampleCounts(int n, int *counts) const
{
    d->varSampleCounts(n, counts);
}

bool HUXStation::hasErrorValues(int id) const
{
    return d->hasErrorValues(id);
}

bool HUXStation::hasSampleInfos(int id) const
{
    return d->hasSampleInfos(id);
}

bool HUXStation::holdsSampleInfos(const HUXVariable *var) const
{
    return d->holdsSampleInfos(var);
}

int HUXStation::dataBlockSize() const
{
    return d->dataBlockSize();
}

const double *HUXStation::errorValues(HUXVariable *var)
{
    return d->errorValues(var);
}

QString HUXStation::sampleInfo(HUXVariable *var, int sample) const
{
    return d->sampleInfo(var, sample);
}

int HUXStation::metaPoolId(int metaIndex) const
{
    return d->metaPoolId(metaIndex);
}

double HUXStation::metaValue(HUXVariable *var, quint8 *flag) const
{
    return d->metaValue(var, flag);
}

double HUXStation::roleValue(int role, quint8 *flag) const
{
    return d->roleValue(role, flag);
}

double HUXStation::latitude(quint8 *flag) const
{
    return d->roleValue(PStation::LatitudeRole, flag);
}

double HUXStation::longitude(quint8 *flag) const
{
    return d->roleValue(PStation::LongitudeRole, flag);
}

QString HUXStation::metaValueText(HUXVariable *var, quint8 *flag, int digits) const
{
    return d->metaValueText(var, flag, digits);
}

bool HUXStation::metaTextIs(HUXVariable *var, const char *text) const
{
    return d->metaTextIs(var, text);
}

QString HUXStation::metaValueTextByType(int varType, quint8 *flag, int digits) const
{
    // Without a collection or a variable of that type the result is an empty text and the flag is
    // left untouched, so a caller should initialise it.
    HUXVariable *var = collection() ? collection()->metaVariableByType(varType) : nullptr;
    return var ? d->metaValueText(var, flag, digits) : QString();
}

QString HUXStation::roleValueText(int role, quint8 *flag, int digits) const
{
    return d->roleValueText(role, flag, digits);
}

bool HUXStation::roleTextIs(int role, const QString &text, Qt::CaseSensitivity cs) const
{
    return d->roleTextIs(role, text, cs);
}

void HUXStation::applySampleFilter(int id, double *values)
{
    d->applySampleFilter(id, values);
}

HUXSampleFilter *HUXStation::sampleFilter()
{
    return d->sampleFilter();
}

HUX::Status HUXStation::setValue(HUXVariable *var, int sample, double value, quint8 flag)
{
    return d->setValue(var, sample, value, flag);
}

// Unpacks the variable into the plain properties that the private bulk setter takes, so var must
// be tested before anything is read from it. setTextValues, setErrorValues and setSampleInfos
// follow the same pattern.
HUX::Status HUXStation::setValues(HUXVariable *var, int count, const double *values,
                                  const quint8 *flags)
{
    if (!var)
        return HUX::NotImplemented;
    // The default flag is only asked for when there are no flags.
    return d->setValues(var->id(), var->valueType(), var->byteLength(), var->isNumeric(),
                        var->isMetaVariable(), count, values, flags,
                        flags ? quint8(0) : static_cast<quint8>(var->defaultQualityFlag()));
}

HUX::Status HUXStation::setTextValue(HUXVariable *var, int sample, const QString &text,
                                     quint8 flag, bool replace)
{
    return d->setTextValue(var, sample, text, flag, replace);
}

HUX::Status HUXStation::setTextValues(HUXVariable *var, int count, const QStringList &texts,
                                      const quint8 *flags)
{
    if (!var)
        return HUX::NotImplemented;
    return d->setTextValues(var->id(), var->valueType(), var->byteLength(), var->isNumeric(),
                            var->isMetaVariable(), count, texts, flags,
                            static_cast<quint8>(var->defaultQualityFlag()));
}

HUX::Status HUXStation::setErrorValue(HUXVariable *var, int sample, double value)
{
    return d->setErrorValue(var, sample, value);
}

HUX::Status HUXStation::setErrorValues(HUXVariable *var, int count, const double *values)
{
    if (!var)
        return HUX::NotImplemented;
    return d->setErrorValues(var->id(), var->valueType(), var->byteLength(), var->isNumeric(),
                             var->isMetaVariable(), count, values);
}

HUX::Status HUXStation::setSampleInfo(HUXVariable *var, int sample, const QString &text,
                                      bool replace)
{
    return d->setSampleInfo(var, sample, text, replace);
}

HUX::Status HUXStation::setSampleInfos(HUXVariable *var, int count, const QStringList &texts)
{
    if (!var)
        return HUX::NotImplemented;
    return d->setSampleInfos(var->id(), var->isMetaVariable(), count, texts);
}

HUX::Status HUXStation::setMetaValueByType(int varType, double value, quint8 flag)
{
    HUXVariable *var = collection() ? collection()->metaVariableByType(varType) : nullptr;
    if (!var)
        return HUX::BadParameter;
    // A meta variable has one value, hence sample 0.
    return d->setValue(var, 0, value, flag);
}

HUX::Status HUXStation::writeHeader(int index)
{
    return d->writeHeader(index);
}

// --- Values and texts ----------------------------------------------------------------

double HUXStation::value(HUXVariable *var, int sample, quint8 *flag, bool filtered)
{
    if (!var)
        return HUX::MissingValue;
    // Decides what counts as a valid sample index: a meta variable accepts only 0, a data variable
    // 0 to sampleCount() - 1.
    const int n = var->isMetaVariable() ? 1 : d->sampleCount();
    double v = HUX::MissingValue;
    const bool inside = sample >= 0 && sample < n;
    if (inside) {
        // The index is checked before the array is asked for. A null array leaves v missing.
        const double *values = varValues(var, filtered);
        if (values)
            v = values[sample];
    }
    if (flag) {
        // The flag comes from the stored record, whatever the filter did to the value. Outside the
        // samples, or without a record, the variable chooses a flag to suit v, which is then the
        // missing value or the value just read.
        const quint8 *flags = inside ? qualityFlags(var) : nullptr;
        *flag = flags ? flags[sample] : static_cast<quint8>(var->qualityFlagForValue(v));
    }
    return v;
}

QString HUXStation::valueText(HUXVariable *var, int sample, quint8 *flag, bool filtered,
                              int digits)
{
    if (!var)
        return QString();
    const int type = var->valueType();
    // The storage type decides how the text is made. Numbers go through value(), which handles
    // range, flag and filter; texts are read from their own blocks and need these steps repeated
    // here. The digits argument matters only for FLOAT and DOUBLE.
    switch (type) {
    case HUXVariable::FLOAT:
    case HUXVariable::DOUBLE: {
        const double v = value(var, sample, flag, filtered);
        if (v == HUX::MissingValue)
            return QString();
        // Here -1 stands for the variable's own number of digits and -2 for the shortest form with
        // up to six significant digits; any other number is passed on as it is.
        if (digits == -1)
            return formatNumber(v, var->significantDigits(), false);
        if (digits == -2)
            return QString::number(v, 'g', 6);
        return formatNumber(v, digits, false);
    }
    case HUXVariable::BYTE:
    case HUXVariable::SHORT:
    case HUXVariable::INTEGER:
    case HUXVariable::UNSIGNED_SHORT:
    case HUXVariable::UNSIGNED_INTEGER:
    case HUXVariable::SIGNED_BYTE: {
        const double v = value(var, sample, flag, filtered);
        if (v == HUX::MissingValue)
            return QString();
        // Beyond 64 bits (only a computed value can be) the digits are written
        // without a fraction instead of converting out of range.
        if (!(std::fabs(v) < 9.2e18))
            return QString::number(v, 'f', 0);
        return QString::number(static_cast<qint64>(v));
    }
    case HUXVariable::TEXT:
    case HUXVariable::INDEXED_TEXT: {
        const bool meta = var->isMetaVariable();
        // For texts of a meta variable any sample index is taken as 0. Numeric meta values do not
        // get this leniency, because value() rejects other indexes.
        if (meta)
            sample = 0;
        const int n = meta ? 1 : d->sampleCount();
        if (sample < 0 || sample >= n)
            return QString();
        const quint8 *flags = qualityFlags(var);
        // Without a flag record the text counts as flagged missing, and this flag is also the one
        // the quality filter tests below.
        const quint8 f = flags ? flags[sample] : static_cast<quint8>(var->missingValueQualityFlag());
        if (flag)
            *flag = f;
        if (type == HUXVariable::TEXT) {
            const HUXSampleFilter &filter = d->sampleFilterRef();
            if (filtered && filter.hasQualityFilter(var->id())) {
                const QBitArray accepted = filter.acceptedFlags(var->id());
                // The signed cast turns flags above 127 into negative codes, which are rejected
                // along with codes beyond the bit array. Both tests must come before testBit,
                // which needs a valid index. Flag '1' tests bit 49.
                const int code = static_cast<qint8>(f);
                if (code < 0 || code >= accepted.size() || !accepted.testBit(code))
                    return QString();
            }
            const char *block = d->textValues(var);
            if (!block)
                return QString();
            const int width = fieldWidth(var);
            const char *field = block + static_cast<size_t>(sample) * width;
            // Texts lie in fields of fixed width, one after the other, and a text that fills its
            // field has no terminating zero. With width 8, "ABC" has its zero at position 3 and
            // gives length 3, while eight characters give no hit and length 8.
            const void *end = std::memchr(field, 0, static_cast<size_t>(width));
            const int len = end ? static_cast<int>(static_cast<const char *>(end) - field) : width;
            // Only the bytes of this field may be decoded, hence the explicit length. Surrounding
            // blanks are dropped and inner runs of white space become one blank.
            return Platform::fromLocal8Bit(field, len).simplified();
        }
        // Indexed texts hold a 4-byte pool id for each sample instead of characters. Meta and data
        // variables keep these records in different buffers.
        const char *record = meta ? d->metaValueBuffer()->find(var->id())
                                  : d->valueRecord(var->id());
        if (!record)
            return QString();
        quint32 id;
        // Copied byte by byte because the record need not be aligned for a 32-bit read. NoPoolId
        // marks a sample without text and has to be tested before the pool is asked.
        std::memcpy(&id, record + 4 * static_cast<size_t>(sample), sizeof id);
        return id == PStation::NoPoolId ? QString() : d->poolString(static_cast<int>(id));
    }
    case HUXVariable::NCSTRING:
        if (flag)
            *flag = static_cast<quint8>(var->missingValueQualityFlag());
        return d->ncStringValue(var, sample);
    default:
        return QString();
    }
}

// Returns a pointer into the station's text block, not a copy. The field may fill its width
// without a terminating zero, so read at most byteLength() bytes. Null means no text variable, an
// index out of range, a flag the filter rejects or no block; in the last two cases the flag has
// been set already.
const char *HUXStation::textValue(HUXVariable *var, int sample, quint8 *flag, bool filtered)
{
    if (!var || var->valueType() != HUXVariable::TEXT)
        return nullptr;
    const bool meta = var->isMetaVariable();
    if (meta)
        sample = 0;
    const int n = meta ? 1 : d->sampleCount();
    if (sample < 0 || sample >= n)
        return nullptr;
    const quint8 *flags = qualityFlags(var);
    const quint8 f = flags ? flags[sample] : static_cast<quint8>(var->missingValueQualityFlag());
    if (flag)
        *flag = f;
    const HUXSampleFilter &filter = d->sampleFilterRef();
    if (filtered && filter.hasQualityFilter(var->id())) {
        const QBitArray accepted = filter.acceptedFlags(var->id());
        const int code = static_cast<qint8>(f);
        if (code < 0 || code >= accepted.size() || !accepted.testBit(code))
            return nullptr;
    }
    const char *block = d->textValues(var);
    return block ? block + static_cast<size_t>(sample) * fieldWidth(var) : nullptr;
}

QString HUXStation::errorValueText(HUXVariable *var, int sample, int digits)
{
    if (!var || !var->isNumeric())
        return QString();
    const int n = var->isMetaVariable() ? 1 : d->sampleCount();
    if (sample < 0 || sample >= n)
        return QString();
    const double *errors = errorValues(var);
    if (!errors)
        return QString();
    const double v = errors[sample];
    if (v == HUX::MissingValue)
        return QString();
    // Any negative digits value means the variable's own digits here, so the special meaning of -2
    // in valueText does not apply.
    return formatNumber(v, digits < 0 ? var->significantDigits() : digits, false);
}

QStringList HUXStation::sampleInfos(HUXVariable *var) const
{
    QStringList infos;
    // An empty list means that the variable has no infos at all. Otherwise there is one entry for
    // each sample, including empty texts, so the list can be indexed by sample.
    if (!var || !hasSampleInfos(var->id()))
        return infos;
    const int n = d->sampleCount();
    for (int i = 0; i < n; ++i)
        infos.append(d->sampleInfo(var, i));
    return infos;
}

// --- Quality flags ---------------------------------------------------------------------

quint8 *HUXStation::qualityFlags(const HUXVariable *var)
{
    if (!var)
        return nullptr;
    // Variable types below METABASIC are data variables, whose flags form one array over the
    // samples; the others have their flag in the metadata buffer. The pointer leads to the stored
    // flags, so writing through it changes the station, and it can be null.
    if (var->varType() < HUXVariable::METABASIC)
        return d->writableDataFlags(var->id());
    return reinterpret_cast<quint8 *>(d->metaFlagBuffer()->find(var->id()));
}

quint8 *HUXStation::sampleQualityFlags() const
{
    return reinterpret_cast<quint8 *>(d->sampleFlagRecord());
}

void HUXStation::setSampleQualityFlags(int count, const quint8 *flags)
{
    // A negative count is treated as 0. The record is appended even then, but nothing is written
    // into it.
    char *record = d->appendSampleFlagRecord(qMax(0, count));
    if (!record || count < 1)
        return;
    if (flags) {
        std::memcpy(record, flags, static_cast<size_t>(count));
    } else {
        const HUXQualityFlagSet *scheme = collection() ? collection()->sampleQualityFlagSet() : nullptr;
        // Without given flags each sample gets the default of the collection's sample scheme, or
        // '1' when there is no scheme to ask.
        std::memset(record, scheme ? scheme->defaultFlag(false) : '1', static_cast<size_t>(count));
    }
}

quint8 HUXStation::stationQualityFlag() const
{
    // The flag of the whole station is the first byte of a special record in the metadata flag
    // buffer. It is not the flag of any one variable.
    if (const char *p = d->metaFlagBuffer()->find(PStation::ExtraFlagRecord))
        return static_cast<quint8>(*p);
    // Only a station that was never attached to an open collection gets here.
    const HUXQualityFlagSet *scheme = collection() ? collection()->stationQualityFlagSet() : nullptr;
    return static_cast<quint8>(scheme ? scheme->defaultFlag(false) : '1');
}

void HUXStation::setStationQualityFlag(quint8 flag)
{
    // Has no effect and reports nothing when the station has no such record.
    if (char *p = d->metaFlagBuffer()->find(PStation::ExtraFlagRecord))
        *p = static_cast<char>(flag);
}

// --- Meta values by type, times -------------------------------------------------------

double HUXStation::metaValueByType(int varType, quint8 *flag) const
{
    // These two types are computed from the date and time variables instead of being looked up as
    // stored values.
    if (varType == HUXVariable::METATIME || varType == HUXVariable::METADAYOFYEAR) {
        const double year = roleValue(PStation::YearRole);
        const double month = roleValue(PStation::MonthRole);
        const double day = roleValue(PStation::DayRole);
        // All three date parts are required. When one is missing the function returns before the
        // flag is written, so the caller's flag keeps its old content.
        if (year == HUX::MissingValue || month == HUX::MissingValue || day == HUX::MissingValue)
            return HUX::MissingValue;
        double v;
        if (varType == HUXVariable::METADAYOFYEAR) {
            v = dayNumberInYear(truncated(year), truncated(month), truncated(day));
        } else {
            const double hour = roleValue(PStation::HourRole);
            const double minute = roleValue(PStation::MinuteRole);
            const double second = roleValue(PStation::SecondRole);
            // A missing hour, minute or second counts as zero, so a station with only a date is
            // placed at the start of its day. The seconds keep their fraction, the other parts are
            // cut to integers.
            v = decimalYear(truncated(year), truncated(month), truncated(day),
                            hour == HUX::MissingValue ? 0 : truncated(hour),
                            minute == HUX::MissingValue ? 0 : truncated(minute),
                            second == HUX::MissingValue ? 0.0 : second);
        }
        // A computed value has no stored flag; it is reported with '1', whatever the flags of its
        // parts are.
        if (flag)
            *flag = '1';
        return v;
    }
    HUXVariable *var = collection() ? collection()->metaVariableByType(varType) : nullptr;
    return d->metaValue(var, flag);
}

// Follows the same rules as the METATIME case above, a required date and an optional time, but
// counts in days: the day number from the date plus the fraction from the time.
double HUXStation::absoluteDayTime(quint8 *flag) const
{
    const double year = roleValue(PStation::YearRole);
    const double month = roleValue(PStation::MonthRole);
    const double day = roleValue(PStation::DayRole);
    if (year == HUX::MissingValue || month == HUX::MissingValue || day == HUX::MissingValue)
        return HUX::MissingValue;
    const double hour = roleValue(PStation::HourRole);
    const double minute = roleValue(PStation::MinuteRole);
    const double second = roleValue(PStation::SecondRole);
    const double v = absoluteDay(truncated(year), truncated(month), truncated(day))
                     + dayFraction(hour == HUX::MissingValue ? 0 : truncated(hour),
                                   minute == HUX::MissingValue ? 0 : truncated(minute),
                                   second == HUX::MissingValue ? 0.0 : second);
    if (flag)
        *flag = '1';
    return v;
}

int HUXStation::stationNumber(int defaultValue) const
{
    bool ok = false;
    // The whole trimmed text must be a decimal integer: " 42 " gives 42, while "42A" or an empty
    // text gives the default.
    const int n = roleValueText(PStation::StationRole).trimmed().toInt(&ok, 10);
    return ok ? n : defaultValue;
}

// --- Labels ------------------------------------------------------------------------------

QString HUXStation::stationTypeLabel() const
{
    // Both texts are filled in by one arg call, so a "%2" inside a station name is not taken for a
    // placeholder. Station 12 of type b gives "12 (B)"; an unrecognised type leaves empty
    // parentheses.
    return QStringLiteral("%1 (%2)").arg(roleValueText(PStation::StationRole),
                                         typeLetter(roleValueText(PStation::TypeRole)));
}

QString HUXStation::cruiseStationTypeLabel() const
{
    return QStringLiteral("%1 %2").arg(roleValueText(PStation::CruiseRole), stationTypeLabel());
}

QString HUXStation::typeCode(quint8 *flag) const
{
    return typeLetter(roleValueText(PStation::TypeRole, flag));
}

const char *HUXStation::typeCodeForSampleCount(int n)
{
    // The limit lies between 250 samples, which give "B", and 251, which give "C".
    return n < 251 ? "B" : "C";
}

// Describes the parts of the text that label() produces, so both must make the same choices: local
// CDI id and EDMO code if the collection has both variables, otherwise cruise, station and type.
QString HUXStation::labelHeader(bool withNumber, bool bracketed) const
{
    const HUXCollection *c = collection();
    const bool acc = c && c->metaVariableByType(HUXVariable::METAACCESSIONNUMBER);
    const bool sdn = c && c->metaVariableByType(HUXVariable::METALOCALCDIID)
                     && c->metaVariableByType(HUXVariable::METAEDMOCODE);
    QString text = sdn ? QStringLiteral("LOCAL_CDI_ID EDMO_code")
                       : QStringLiteral("Cruise Station (Type)");
    if (withNumber)
        text.prepend(acc ? QStringLiteral("Accession Number: ") : QStringLiteral("Station ID: "));
    if (bracketed)
        text = acc ? QStringLiteral("[%1]").arg(text) : QStringLiteral("<%1>").arg(text);
    return text;
}

QString HUXStation::label(bool withNumber, bool bracketed) const
{
    const HUXCollection *c = collection();
    const bool acc = c && c->metaVariableByType(HUXVariable::METAACCESSIONNUMBER);
    HUXVariable *cdi = c ? c->metaVariableByType(HUXVariable::METALOCALCDIID) : nullptr;
    HUXVariable *edmo = c ? c->metaVariableByType(HUXVariable::METAEDMOCODE) : nullptr;
    QString text = cdi && edmo
                       ? QStringLiteral("%1 %2").arg(d->metaValueText(cdi, nullptr, -1),
                                                     d->metaValueText(edmo, nullptr, -1))
                       : QStringLiteral("%1 %2").arg(roleValueText(PStation::CruiseRole),
                                                     stationTypeLabel());
    // The accession variable decides both the number and the brackets. With it the result looks
    // like "[1234: A16 12 (B)]", without it like "<7: A16 12 (B)>", where 7 is the station index.
    if (withNumber)
        text.prepend(QStringLiteral("%1: ").arg(acc ? accessionNumber() : stationIndex()));
    if (bracketed)
        text = acc ? QStringLiteral("[%1]").arg(text) : QStringLiteral("<%1>").arg(text);
    return text;
}

// --- Date, time and position texts ------------------------------------------------------

QString HUXStation::dateText(int format, quint8 *yearFlag, quint8 *monthFlag,
                             quint8 *dayFlag) const
{
    // The leading :: is needed: inside the class the plain name finds this member and hides the
    // free function.
    return ::dateText(format, roleValue(PStation::YearRole, yearFlag),
                      roleValue(PStation::MonthRole, monthFlag),
                      roleValue(PStation::DayRole, dayFlag));
}

QString HUXStation::timeText(int format, quint8 *hourFlag, quint8 *minuteFlag,
                             quint8 *secondFlag) const
{
    const double hour = roleValue(PStation::HourRole, hourFlag);
    const double minute = roleValue(PStation::MinuteRole, minuteFlag);
    double second = roleValue(PStation::SecondRole, secondFlag);
    // The station's own time of day names its seconds only when there are
    // some: 12:30, not 12:30:00.
    if (format == 0 && second >= 0.0 && second < 1.0)
        second = HUX::MissingValue;
    return ::timeText(format, hour, minute, second);
}

QString HUXStation::dateTimeText() const
{
    QString text = dateText(0);
    const QString time = timeText(0);
    // The separator is written only with a time after it, so a station without a time gives the
    // date alone.
    if (!time.isEmpty())
        text += QLatin1Char('T') + time;
    return text;
}

QString HUXStation::positionText(int digits, quint8 *lonFlag, quint8 *latFlag) const
{
    const double lon = roleValue(PStation::LongitudeRole, lonFlag);
    const double lat = roleValue(PStation::LatitudeRole, latFlag);
    int lonDigits = digits;
    int latDigits = digits;
    // A negative digits value lets longitude and latitude each use the digits of their own
    // variable; a missing variable counts as 0 digits.
    if (digits < 0) {
        const HUXVariable *lonVar = d->roleVariable(PStation::LongitudeRole);
        const HUXVariable *latVar = d->roleVariable(PStation::LatitudeRole);
        lonDigits = lonVar ? lonVar->significantDigits() : 0;
        latDigits = latVar ? latVar->significantDigits() : 0;
    }
    // A blank stands for a missing coordinate, so that the " / " and the order of the two parts
    // remain.
    const QString lonText = lon == HUX::MissingValue ? QStringLiteral(" ")
                                                     : longitudeLabel(lon, false, lonDigits, true);
    const QString latText = lat == HUX::MissingValue ? QStringLiteral(" ")
                                                     : latitudeLabel(lat, false, latDigits);
    return lonText + QStringLiteral(" / ") + latText;
}

QString HUXStation::primaryRangeText(quint8 *minFlag, quint8 *maxFlag) const
{
    const HUXCollection *c = collection();
    HUXVariable *minVar = c ? c->metaVariableByType(HUXVariable::METAPRIMVARMIN) : nullptr;
    HUXVariable *maxVar = c ? c->metaVariableByType(HUXVariable::METAPRIMVARMAX) : nullptr;
    const HUXVariable *primary = c ? c->primaryVariable() : nullptr;
    // The decimals come from the primary variable, not from the two meta variables that hold its
    // limits. With one decimal and a missing minimum the text is "[ , 4210.3]".
    const int decimals = primary ? primary->significantDigits() : 0;
    auto text = [decimals](double v) {
        return v == HUX::MissingValue ? QStringLiteral(" ")
                                      : QStringLiteral("%1").arg(v, 0, 'f', decimals);
    };
    return QStringLiteral("[%1, %2]").arg(text(d->metaValue(minVar, minFlag)),
                                          text(d->metaValue(maxVar, maxFlag)));
}

// --- Editing -----------------------------------------------------------------------------

void HUXStation::resetMetaData()
{
    d->clear();
    HUXCollection *c = collection();
    if (!c)
        return;
    // The counts lie in the metadata record, which the clear has zeroed.
    if (!d->metadataBlock()) {
        for (int j = 0; j < c->variableCount(); ++j)
            d->setVarSampleCount(j, 0);
    }
    // Follows the clear, so the metadata starts again from its reset values; the station flag is
    // then set to its scheme's default. Without a collection only the clear takes place.
    d->resetMetaValues();
    const HUXQualityFlagSet *scheme = c->stationQualityFlagSet();
    setStationQualityFlag(static_cast<quint8>(scheme ? scheme->defaultFlag(false) : '1'));
}

// Applies one edited metadata entry and returns true only if the station was changed. The texts
// and flags are compared first, the value and flag are then stored together, and the log is
// extended last, so a rejected or failed edit leaves no trace in it.
bool HUXStation::editMetaValue(HUXVariable *var, const QString &newText, const QString &oldText,
                               quint8 newFlag, quint8 oldFlag, QString *log, int mode)
{
    if (!var)
        return false;
    const bool textChanged = newText != oldText;
    const bool flagChanged = newFlag != oldFlag;
    if (!textChanged && !flagChanged)
        return false;

    if (!var->isNumeric()) {
        if (d->setTextValue(var, 0, newText, newFlag, mode == 2) != HUX::NoErr)
            return false;
    } else {
        bool ok = false;
        // Parsed even if only the flag changed, because setValue stores value and flag together.
        // Text that is not a number, an empty one included, therefore refuses the whole edit.
        double v = newText.trimmed().toDouble(&ok);
        if (!ok)
            return false;
        // The limits apply only to a new value. A change of the flag alone stays possible on a
        // stored value that lies outside them.
        if (textChanged) {
            bool accepted = true;
            switch (var->varType()) {
            case HUXVariable::METALONGITUDE:
                // Western longitudes are moved into 0 to 360 before the test: -30 is stored as
                // 330, while -400 becomes -40 and is refused.
                if (v < 0.0)
                    v += 360.0;
                accepted = v >= 0.0 && v <= 360.0;
                break;
            case HUXVariable::METALATITUDE:
                accepted = v >= -90.0 && v <= 90.0;
                break;
            case HUXVariable::METADAY:
                accepted = v >= 1.0 && v <= 31.0;
                break;
            case HUXVariable::METAMONTH:
                accepted = v >= 1.0 && v <= 12.0;
                break;
            case HUXVariable::METAHOUR:
                accepted = v >= 0.0 && v <= 23.0;
                break;
            case HUXVariable::METAMINUTE:
                accepted = v >= 0.0 && v <= 59.0;
                break;
            case HUXVariable::METASECOND:
                // Seconds may have a fraction, so the upper limit is an excluded 60 and 59.9
                // passes.
                accepted = v >= 0.0 && v < 60.0;
                break;
            default:
                break;
            }
            if (!accepted)
                return false;
        }
        if (d->setValue(var, 0, v, newFlag) != HUX::NoErr)
            return false;
    }

    if (log) {
        if (textChanged) {
            if (mode == 2)
                log->append(QStringLiteral("all "));
            // Logs the texts as they were entered, so a longitude typed as -30 appears as -30
            // although 330 is stored. The tab ends each entry, letting a value change and a flag
            // change follow each other in one log.
            log->append(QStringLiteral("%1 %2->%3\t").arg(var->label(), oldText, newText));
        }
        if (flagChanged)
            log->append(QStringLiteral("%1_QF %2->%3\t")
                            .arg(var->label(), QChar::fromLatin1(static_cast<char>(oldFlag)),
                                 QChar::fromLatin1(static_cast<char>(newFlag))));
    }
    return true;
}

HUX::Status HUXStation::write(int index, bool sort, bool validate)
{
    const HUXCollection *c = collection();
    if (!c)
        return HUX::CollWriteErr;
    // The store asks the access mode and the contents in this order too;
    // they are asked here first only where a sort would change the station.
    if (sort) {
        // The access mode is asked before the contents, so a read-only collection gives
        // CollWriteErr even for an empty station. Both tests stand before the sort, which leaves
        // the sample order as it was when the write is refused.
        if (c->effectiveAccessMode() != PCollection::ReadWrite)
            return HUX::CollWriteErr;
        if (d->sampleCount() < 1 || d->valueCount() < 1)
            return HUX::InvalidStationData;
        d->sortSamples();
    }
    return d->store(index, validate);
}

// Does the preparing steps of a write without storing. False means there are no samples or no
// values, and nothing was touched. The sort comes first so that the two later steps work on the
// final sample order; the access mode is not tested here.
bool HUXStation::prepareForWrite()
{
    if (d->sampleCount() < 1 || d->valueCount() < 1)
        return false;
    d->sortSamples();
    d->settleForStore();
    d->prepareStoreData();
    return true;
}

void HUXStation::prepareCheckForWrite()
{
    d->prepareStoreCheck();
}

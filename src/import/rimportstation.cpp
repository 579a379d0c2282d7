#include "rimportstation.h"

#include "calendar.h"
#include "geodesy.h"
#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "missingvalues.h"
#include "rdatetime.h"
#include "rmessagelog.h"
#include "rvarassociation.h"

#include <QByteArray>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

typedef HUXVariable V;

const HUXImportStation::Column emptyColumn;

bool present(double v)
{
    return v != HUX::MissingValue;
}

// The parts of the last date text read on this thread: a date and time
// column gives the year, month, day, hour, minute and second of a station
// each from the same text.
struct DateTextParts
{
    QByteArray text;
    int code = 0;
    RDateTime reference;
    bool valid = false;
    int year = HUX::MissingInt, month = HUX::MissingInt, day = HUX::MissingInt;
    int hour = HUX::MissingInt, minute = HUX::MissingInt;
    double seconds = HUX::MissingValue;
};

bool sameReference(const RDateTime &a, const RDateTime &b)
{
    return a.year() == b.year() && a.month() == b.month() && a.day() == b.day() && a.hour() == b.hour()
           && a.minute() == b.minute() && a.seconds() == b.seconds() && a.isJulianEpoch() == b.isJulianEpoch();
}

const DateTextParts &dateTextParts(const QByteArray &text, int code, const RDateTime &reference)
{
    thread_local DateTextParts last;
    if (last.valid && last.code == code && last.text == text && sameReference(last.reference, reference))
        return last;
    last = DateTextParts();
    RDateTime::parseDateText(text.constData(), code, &reference, last.year, last.month, last.day, last.hour,
                             last.minute, last.seconds);
    last.text = text;
    last.code = code;
    last.reference = reference;
    last.valid = true;
    return last;
}

double intOrMissing(int v, double missingValue)
{
    return v == HUX::MissingInt ? missingValue : static_cast<double>(v);
}

int truncated(double v)
{
    return static_cast<int>(v);
}

// The number at the start of a text, the way "%lg" reads one; the fallback
// when there is none or it is not finite.
double leadingNumber(const QString &text, double fallback)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    if (bytes.isEmpty())
        return fallback;
    char *end = nullptr;
    const double v = std::strtod(bytes.constData(), &end);
    if (end == bytes.constData() || !std::isfinite(v))
        return fallback;
    return v;
}

quint8 schemeDefault(const HUXVariable *var)
{
    return var ? static_cast<quint8>(var->qualityFlagSet()->defaultFlag(false)) : '1';
}

// The header's fields of the mandatory meta kinds, with their flag slots.
struct HeaderSlot
{
    int varType;
    int flag;
};

const HeaderSlot headerSlots[] = {
    {V::METALOCALCDIID, HUXImportStation::LocalCdiIdFlag},
    {V::METACRUISE, HUXImportStation::CruiseFlag},
    {V::METASTATION, HUXImportStation::StationFlag},
    {V::METATYPE, HUXImportStation::TypeFlag},
    {V::METALONGITUDE, HUXImportStation::LongitudeFlag},
    {V::METALATITUDE, HUXImportStation::LatitudeFlag},
    {V::METAYEAR, HUXImportStation::YearFlag},
    {V::METAMONTH, HUXImportStation::MonthFlag},
    {V::METADAY, HUXImportStation::DayFlag},
    {V::METAHOUR, HUXImportStation::HourFlag},
    {V::METAMINUTE, HUXImportStation::MinuteFlag},
    {V::METASECOND, HUXImportStation::SecondFlag},
};

bool isHeaderRole(int varType)
{
    return varType >= V::METACRUISE && varType <= V::METASECOND;
}

QString messageStart(int line, const QString &name)
{
    QString text = QLatin1Char('\t') + name;
    if (line > -1)
        text += QStringLiteral(" (line=%1)").arg(line);
    return text;
}

} // namespace

// --- Header ----------------------------------------------------------------------

RImportStation::Header::Header(const HUXVariableSet *set)
{
    setVariableSet(set);
}

void RImportStation::Header::setVariableSet(const HUXVariableSet *set)
{
    variableSet = set;
    // Each default comes from the meta variable of the field's kind, so that
    // a collection whose meta variables stand in another order gets the
    // right ones.
    for (const HeaderSlot &slot : headerSlots)
        defaultFlags[slot.flag] = set ? schemeDefault(set->metaVariableOfType(slot.varType)) : '1';
    reset();
}

void RImportStation::Header::reset()
{
    localCdiId.clear();
    cruise.clear();
    station.clear();
    type.clear();
    for (int i = LocalCdiIdFlag; i <= TypeFlag; ++i)
        flags[i] = defaultFlags[i];
    resetNumbers();
}

void RImportStation::Header::resetNumbers()
{
    year = month = day = hour = minute = second = HUX::MissingValue;
    longitude = latitude = HUX::MissingValue;
    for (int i = LongitudeFlag; i <= SecondFlag; ++i)
        flags[i] = defaultFlags[i];
}

bool RImportStation::Header::hasDate() const
{
    return present(year) && present(month) && present(day);
}

bool RImportStation::Header::hasTime() const
{
    return present(hour) && present(minute);
}

double RImportStation::Header::dayNumber(bool *withTime) const
{
    if (withTime)
        *withTime = false;
    if (!hasDate())
        return HUX::MissingValue;
    double d = absoluteDay(truncated(year), truncated(month), truncated(day));
    if (hasTime()) {
        d += dayFraction(truncated(hour), truncated(minute), present(second) ? second : 0.0);
        if (withTime)
            *withTime = true;
    }
    return d;
}

void RImportStation::Header::setField(int varType, const QString &text, quint8 flag,
                                      const RVarAssociation *association)
{
    switch (varType) {
    case V::METACRUISE:
        cruise = text;
        flags[CruiseFlag] = flag;
        break;
    case V::METASTATION:
        station = text;
        flags[StationFlag] = flag;
        break;
    case V::METATYPE:
        type = text;
        flags[TypeFlag] = flag;
        break;
    case V::METALOCALCDIID:
        localCdiId = text;
        flags[LocalCdiIdFlag] = flag;
        break;
    default:
        if (isNumberKind(varType))
            setNumber(varType, convertMetaText(text, varType, association, false, HUX::MissingValue),
                      flag);
        break;
    }
}

bool RImportStation::Header::isNumberKind(int varType)
{
    switch (varType) {
    case V::METALONGITUDE:
    case V::METALATITUDE:
    case V::METADAY:
    case V::METAMINUTE:
    case V::METAMONTH:
    case V::METAHOUR:
    case V::METAYEAR:
    case V::METASECOND:
        return true;
    default:
        return false;
    }
}

bool RImportStation::Header::setNumber(int varType, double value, quint8 flag)
{
    switch (varType) {
    case V::METALONGITUDE:
        longitude = value;
        shiftEasternLongitudes(&longitude, 1);
        flags[LongitudeFlag] = flag;
        break;
    case V::METALATITUDE:
        latitude = value;
        flags[LatitudeFlag] = flag;
        break;
    case V::METADAY:
        day = value;
        flags[DayFlag] = flag;
        break;
    case V::METAMINUTE:
        minute = value;
        flags[MinuteFlag] = flag;
        break;
    case V::METAMONTH:
        month = value;
        flags[MonthFlag] = flag;
        break;
    case V::METAHOUR:
        hour = value;
        flags[HourFlag] = flag;
        break;
    case V::METAYEAR:
        year = value;
        flags[YearFlag] = flag;
        break;
    case V::METASECOND:
        second = value;
        flags[SecondFlag] = flag;
        break;
    default:
        return false;
    }
    return true;
}

int RImportStation::Header::validate(RMessageLog *log, int line, const QString &name)
{
    return validate(log, line, [&name]() { return name; });
}

int RImportStation::Header::validate(RMessageLog *log, int line, const std::function<QString()> &name)
{
    const bool timeGiven = hasTime();
    if (hasDate() && timeGiven) {
        if (minute == 60.0) {
            hour += 1.0;
            minute = 0.0;
        }
        if (hour >= 24.0) {
            int y, m, d;
            dateFromAbsoluteDay(absoluteDay(truncated(year), truncated(month), truncated(day)) + 1,
                                y, m, d);
            year = y;
            month = m;
            day = d;
            hour -= 24.0;
        }
    }
    if (timeGiven) {
        const bool badHour = hour < 0.0 || hour > 23.0;
        const bool badMinute = minute < 0.0 || minute > 59.0;
        if (badHour || badMinute) {
            QString text = messageStart(line, name())
                           + QStringLiteral(": invalid time %1:%2 (hh:mm).")
                                 .arg(truncated(hour))
                                 .arg(truncated(minute));
            if (badHour) {
                hour = HUX::MissingValue;
                text += QStringLiteral(" hh set to missing value.");
            }
            if (badMinute) {
                minute = HUX::MissingValue;
                text += QStringLiteral(" mm set to missing value.");
            }
            if (log)
                log->addError(text);
        }
    }
    if (hasDate()) {
        const bool badMonth = month < 1.0 || month > 12.0;
        const int n = daysInMonth(truncated(year), truncated(month));
        const bool badDay = day < 1.0 || day > n;
        if (badMonth || badDay) {
            QString text = messageStart(line, name())
                           + QStringLiteral(": invalid date %1-%2-%3 (yyyy-mm-dd).")
                                 .arg(truncated(year))
                                 .arg(truncated(month))
                                 .arg(truncated(day));
            if (badMonth) {
                month = HUX::MissingValue;
                text += QStringLiteral(" mm set to missing value.");
            }
            if (badDay) {
                day = HUX::MissingValue;
                text += QStringLiteral(" dd set to missing value.");
            }
            if (log)
                log->addError(text);
        }
    }
    const bool valid = longitude >= -360.0 && longitude <= 360.0 && latitude >= -90.0
                       && latitude <= 90.0;
    if (!valid) {
        if (log)
            log->addError(messageStart(line, name())
                          + QStringLiteral(": invalid position %1/%2 (lon/lat). Station not used.")
                                .arg(QString::number(longitude, 'g', QLocale::FloatingPointShortest),
                                     QString::number(latitude, 'g', QLocale::FloatingPointShortest)));
        return 0;
    }
    return 1;
}

// --- The buffer --------------------------------------------------------------------

RImportStation::RImportStation(const HUXVariableSet *set) : m_set(set), m_header(nullptr)
{
    const int metaCount = set ? set->metaVariableCount() : 0;
    m_metaTexts.resize(metaCount);
    m_metaPoolIds.fill(-2, metaCount);
    m_metaNumbers.fill(std::numeric_limits<double>::quiet_NaN(), metaCount);
    m_metaFlags.resize(metaCount);
    for (int i = 0; i < metaCount; ++i)
        m_metaFlags[i] = static_cast<quint8>(set->metaVariable(i)->defaultQualityFlag());
    m_metaDefaultFlags = m_metaFlags;
    m_header.setVariableSet(set);
    const int dataCount = set ? set->variableCount() : 0;
    m_unflaggedFlags.resize(dataCount);
    for (int i = 0; i < dataCount; ++i) {
        m_columns.append(new Column);
        const HUXVariable *var = set->variable(i);
        m_unflaggedFlags[i] = static_cast<quint8>(var ? var->defaultQualityFlag() : '1');
    }
}

RImportStation::~RImportStation()
{
    qDeleteAll(m_columns);
}

bool RImportStation::sameLayout(const RImportStation &other) const
{
    return m_set == other.m_set && m_columns.size() == other.m_columns.size()
           && m_activeColumns == other.m_activeColumns && m_isActive == other.m_isActive;
}

std::unique_ptr<RImportStation> RImportStation::emptyOfSameLayout() const
{
    auto station = std::make_unique<RImportStation>(m_set);
    station->m_activeColumns = m_activeColumns;
    station->m_isActive = m_isActive;
    station->m_activeInOrder = m_activeInOrder;
    return station;
}

bool RImportStation::swapContents(RImportStation &other)
{
    if (this == &other)
        return true;
    if (!sameLayout(other))
        return false;
    // The columns go with their owners' lists; the rest is the same for
    // both (the set's defaults) or per station.
    m_columns.swap(other.m_columns);
    m_metaTexts.swap(other.m_metaTexts);
    m_metaPoolIds.swap(other.m_metaPoolIds);
    m_metaNumbers.swap(other.m_metaNumbers);
    m_metaFlags.swap(other.m_metaFlags);
    m_sampleFlags.swap(other.m_sampleFlags);
    std::swap(m_stationFlag, other.m_stationFlag);
    std::swap(m_sampleScheme, other.m_sampleScheme);
    std::swap(m_sampleDefault, other.m_sampleDefault);
    std::swap(m_header, other.m_header);
    std::swap(m_onlyPreparedFilled, other.m_onlyPreparedFilled);
    m_preparedColumns.swap(other.m_preparedColumns);
    return true;
}

const HUXImportStation::Column &RImportStation::column(int i) const
{
    return i >= 0 && i < m_columns.size() ? *m_columns.at(i) : emptyColumn;
}

bool RImportStation::activeColumnsInOrder(ActiveColumns *active) const
{
    // Every index of the list is below m_isActive's size, which is the
    // column count.
    active->indices = m_activeInOrder.constData();
    active->columns = m_columns.constData();
    active->count = m_activeInOrder.size();
    active->filled = m_onlyPreparedFilled ? m_preparedColumns.data() : nullptr;
    active->filledCount = m_onlyPreparedFilled ? int(m_preparedColumns.size()) : -1;
    return true;
}

bool RImportStation::hasValues(int i) const
{
    return i >= 0 && i < m_columns.size() && m_columns.at(i)->count > 0;
}

int RImportStation::sampleCount() const
{
    if (m_activeColumns.isEmpty())
        return 0;
    const Column &c = column(m_activeColumns.first());
    return qMax(c.values.size(), c.texts.size());
}

void RImportStation::makeEmpty(Column &c)
{
    // A text list is emptied only where it holds any: clearing an empty
    // one makes it anew.
    if (!c.texts.isEmpty())
        c.texts.clear();
    if (!c.infos.isEmpty())
        c.infos.clear();
    c.values.clear();
    c.flags.clear();
    c.errors.clear();
    c.count = 0;
    c.hasErrors = false;
    c.hasInfos = false;
}

void RImportStation::clear()
{
    resetMeta();
    m_sampleFlags.clear();
    for (Column *c : qAsConst(m_columns))
        makeEmpty(*c);
    // A reader may go on writing through columns it holds from before
    // (see RFileReader's association entries): only the sparse reset
    // starts a list of what the station fills.
    m_onlyPreparedFilled = false;
    m_preparedColumns.clear();
}

void RImportStation::clear(const QList<int> &activeColumns)
{
    clear();
    m_activeColumns = activeColumns;
    m_isActive.fill(false, m_columns.size());
    for (int c : activeColumns) {
        if (c >= 0 && c < m_isActive.size())
            m_isActive[c] = true;
    }
    m_activeInOrder.clear();
    for (int c = 0; c < m_isActive.size(); ++c) {
        if (m_isActive.at(c))
            m_activeInOrder.append(c);
    }
}

void RImportStation::resetMeta()
{
    for (int i = 0; i < m_metaTexts.size(); ++i) {
        // Most meta texts of a station are unset: they stay as they are.
        if (!m_metaTexts.at(i).isNull())
            m_metaTexts[i].clear();
        m_metaPoolIds[i] = -2;
    }
    m_metaNumbers.fill(std::numeric_limits<double>::quiet_NaN());
    std::copy(m_metaDefaultFlags.cbegin(), m_metaDefaultFlags.cend(), m_metaFlags.begin());
    m_stationFlag = 0;
    m_header.reset();
}

void RImportStation::resetColumns(int n)
{
    m_onlyPreparedFilled = false;
    for (int c : m_activeColumns) {
        if (c < 0 || c >= m_columns.size())
            continue;
        Column &col = *m_columns[c];
        const int size = n < 0 ? col.values.size() : n;
        col.values.fill(HUX::MissingValue, size);
        col.texts.clear();
        col.errors.fill(HUX::MissingValue, n < 0 ? col.errors.size() : n);
        col.flags.fill(m_unflaggedFlags.at(c), n < 0 ? col.flags.size() : n);
        col.count = 0;
    }
    const int scheme = m_set ? m_set->sampleQFSetId() : 0;
    if (scheme != m_sampleScheme) {
        m_sampleDefault = static_cast<quint8>(HUXQualityFlagSet(scheme).defaultFlag(false));
        m_sampleScheme = scheme;
    }
    m_sampleFlags.fill(m_sampleDefault, n < 0 ? m_sampleFlags.size() : n);
}

namespace {

template <typename T>
void fillTo(QVector<T> &v, T value, int n)
{
    if (v.size() != n)
        v.resize(n);
    std::fill(v.begin(), v.end(), value);
}

} // namespace

void RImportStation::clearForSamples(int n)
{
    if (n < 0) {
        clear();
        resetColumns(n);
        return;
    }
    m_onlyPreparedFilled = false;
    resetMeta();
    for (int i = 0; i < m_columns.size(); ++i) {
        Column &c = *m_columns[i];
        c.texts.clear();
        c.infos.clear();
        c.count = 0;
        c.hasErrors = false;
        c.hasInfos = false;
        // The columns resetColumns() fills keep their memory.
        if (isActiveColumn(i)) {
            fillTo(c.values, HUX::MissingValue, n);
            fillTo(c.errors, HUX::MissingValue, n);
            fillTo(c.flags, m_unflaggedFlags.at(i), n);
        } else {
            c.values.clear();
            c.flags.clear();
            c.errors.clear();
        }
    }
    const int scheme = m_set ? m_set->sampleQFSetId() : 0;
    if (scheme != m_sampleScheme) {
        m_sampleDefault = static_cast<quint8>(HUXQualityFlagSet(scheme).defaultFlag(false));
        m_sampleScheme = scheme;
    }
    fillTo(m_sampleFlags, m_sampleDefault, n);
}

void RImportStation::clearForSparseSamples(int n)
{
    resetMeta();
    if (m_onlyPreparedFilled) {
        for (int i : m_preparedColumns)
            makeEmpty(*m_columns[i]);
    } else {
        for (Column *c : qAsConst(m_columns))
            makeEmpty(*c);
    }
    m_onlyPreparedFilled = true;
    m_preparedColumns.clear();
    const int first = m_activeColumns.isEmpty() ? -1 : m_activeColumns.constFirst();
    if (first >= 0 && first < m_columns.size() && n >= 0)
        prepareColumn(first, n);
    const int scheme = m_set ? m_set->sampleQFSetId() : 0;
    if (scheme != m_sampleScheme) {
        m_sampleDefault = static_cast<quint8>(HUXQualityFlagSet(scheme).defaultFlag(false));
        m_sampleScheme = scheme;
    }
    fillTo(m_sampleFlags, m_sampleDefault, std::max(n, 0));
}

HUXImportStation::Column &RImportStation::prepareColumn(int i, int n)
{
    if (m_onlyPreparedFilled) {
        // Kept ascending and each once: a station fills a few columns.
        const auto at = std::lower_bound(m_preparedColumns.begin(), m_preparedColumns.end(), i);
        if (at == m_preparedColumns.end() || *at != i)
            m_preparedColumns.insert(at, i);
    }
    Column &c = *m_columns[i];
    fillTo(c.values, HUX::MissingValue, n);
    fillTo(c.errors, HUX::MissingValue, n);
    fillTo(c.flags, m_unflaggedFlags.at(i), n);
    return c;
}

void RImportStation::setMetaValue(int index, const QString &text, quint8 flag,
                                  const RVarAssociation *association)
{
    if (index < 0 || index >= m_metaTexts.size())
        return;
    // The header takes the values of the header kinds wherever they stand in
    // the collection's meta list.
    const int varType = m_set->metaVariable(index)->varType();
    if (association && isHeaderRole(varType))
        m_header.setField(varType, text, flag, association);
    else
        m_metaTexts[index] = text;
    m_metaNumbers[index] = std::numeric_limits<double>::quiet_NaN();
    m_metaFlags[index] = flag;
}

void RImportStation::setMetaPoolId(int index, int id, quint8 flag)
{
    if (index < 0 || index >= m_metaTexts.size())
        return;
    m_metaPoolIds[index] = id;
    m_metaFlags[index] = flag;
}

QString RImportStation::metaText(int index) const
{
    return index >= 0 && index < m_metaTexts.size() ? m_metaTexts.at(index) : QString();
}

void RImportStation::setMetaNumber(int index, double value, quint8 flag)
{
    if (index < 0 || index >= m_metaNumbers.size() || std::isnan(value))
        return;
    m_metaNumbers[index] = value;
    m_metaTexts[index].clear();
    m_metaFlags[index] = flag;
}

bool RImportStation::metaNumber(int index, double *value) const
{
    if (index < 0 || index >= m_metaNumbers.size() || std::isnan(m_metaNumbers.at(index)))
        return false;
    *value = m_metaNumbers.at(index);
    return true;
}

int RImportStation::metaPoolId(int index) const
{
    return index >= 0 && index < m_metaPoolIds.size() ? m_metaPoolIds.at(index) : -2;
}

quint8 RImportStation::metaFlag(int index) const
{
    return index >= 0 && index < m_metaFlags.size() ? m_metaFlags.at(index) : quint8('1');
}

bool RImportStation::metaArrays(MetaArrays *arrays) const
{
    // The vectors are sized together for the set's meta variables.
    const int n = m_metaTexts.size();
    if (!arrays || m_metaPoolIds.size() != n || m_metaNumbers.size() != n || m_metaFlags.size() != n)
        return false;
    arrays->texts = m_metaTexts.constData();
    arrays->poolIds = m_metaPoolIds.constData();
    arrays->numbers = m_metaNumbers.constData();
    arrays->flags = m_metaFlags.constData();
    arrays->count = n;
    return true;
}

QString RImportStation::stationName(int line, bool brackets) const
{
    const int cdi = m_set ? m_set->indexOfMetaVarType(V::METALOCALCDIID) : -1;
    const int edmo = m_set ? m_set->indexOfMetaVarType(V::METAEDMOCODE) : -1;
    QString name = cdi >= 0 && edmo >= 0
                       ? QStringLiteral("%1 %2").arg(metaText(cdi), metaText(edmo))
                       : QStringLiteral("%1 %2").arg(m_header.cruise, m_header.station);
    if (line > -1)
        name.prepend(QStringLiteral("%1: ").arg(line));
    if (brackets)
        name = QStringLiteral("[%1]").arg(name);
    return name;
}

// --- Conversions ----------------------------------------------------------------------

namespace {

bool isParsedTimeCode(int c)
{
    return c == -1 || (c >= 2 && c <= 11) || (c >= 30 && c <= 35) || (c >= 50 && c <= 55 && c != 51);
}

double decimalYearOf(int year, int month, int day, int hour, int minute, double seconds,
                     double missingValue)
{
    if (year == HUX::MissingInt || month == HUX::MissingInt || day == HUX::MissingInt)
        return missingValue;
    const double v = decimalYear(year, month, day, hour == HUX::MissingInt ? 0 : hour,
                                 minute == HUX::MissingInt ? 0 : minute,
                                 seconds == HUX::MissingValue ? 0.0 : seconds);
    return v == HUX::MissingValue ? missingValue : v;
}

} // namespace

double RImportStation::convertTimeText(const QString &text, const RVarAssociation *association,
                                       bool missing, double missingValue)
{
    if (missing)
        return missingValue;
    const int c = association ? association->conversion : 0;
    if (isParsedTimeCode(c)) {
        int y = HUX::MissingInt, m = HUX::MissingInt, d = HUX::MissingInt;
        int h = HUX::MissingInt, mi = HUX::MissingInt;
        double s = HUX::MissingValue;
        const QByteArray bytes = text.toLatin1();
        if (!RDateTime::parseDateText(bytes.constData(), c, &association->reference, y, m, d, h,
                                      mi, s))
            return missingValue;
        return decimalYearOf(y, m, d, h, mi, s, missingValue);
    }
    const double v = leadingNumber(text, missingValue);
    if (v == missingValue || !association)
        return v;
    return v * association->factor + association->offset;
}

double RImportStation::convertTimeValue(double value, const RVarAssociation *association,
                                        bool missing, double missingValue)
{
    if (missing)
        return missingValue;
    const int c = association ? association->conversion : 0;
    if (isParsedTimeCode(c)) {
        int y = HUX::MissingInt, m = HUX::MissingInt, d = HUX::MissingInt;
        int h = HUX::MissingInt, mi = HUX::MissingInt;
        double s = HUX::MissingValue;
        RDateTime::splitTimeValue(value, c, &association->reference, y, m, d, h, mi, s);
        return decimalYearOf(y, m, d, h, mi, s, missingValue);
    }
    if (value == missingValue || !association)
        return value;
    return value * association->factor + association->offset;
}

double RImportStation::convertMetaText(const QString &text, int varType,
                                       const RVarAssociation *association, bool missing,
                                       double missingValue)
{
    const int c = association ? association->conversion : 0;
    // Identity and linear conversions take the text as a number; the date
    // codes, -1 (mm/dd/yyyy) among them, read the parts of a date.
    const int kind = (c == 0 || c == 1) ? static_cast<int>(V::METABASIC) : varType;
    const RDateTime reference = association ? association->reference : RDateTime();
    const QByteArray bytes = text.toLatin1();
    switch (kind) {
    case V::METALONGITUDE:
    case V::METALATITUDE:
        return parseDegreesMinutes(text);
    case V::METADAY:
    case V::METAMONTH:
    case V::METAYEAR: {
        const DateTextParts &p = dateTextParts(bytes, c, reference);
        const int part = kind == V::METADAY ? p.day : (kind == V::METAMONTH ? p.month : p.year);
        return intOrMissing(part, missingValue);
    }
    case V::METAMINUTE:
    case V::METAHOUR:
    case V::METASECOND: {
        int h = HUX::MissingInt, mi = HUX::MissingInt;
        double s = HUX::MissingValue;
        if (c == RVarAssociation::IsoDateTime) {
            const DateTextParts &p = dateTextParts(bytes, c, reference);
            h = p.hour;
            mi = p.minute;
            s = p.seconds;
        } else {
            RDateTime::parseTimeText(bytes.constData(), c, &reference, h, mi, s);
        }
        if (kind == V::METASECOND)
            return s == HUX::MissingValue ? missingValue : s;
        return intOrMissing(kind == V::METAMINUTE ? mi : h, missingValue);
    }
    default:
        break;
    }
    if (missing)
        return missingValue;
    QString decimal = text;
    decimal.replace(QLatin1Char(','), QLatin1Char('.'));
    const double v = leadingNumber(decimal, missingValue);
    if (v == missingValue)
        return v;
    return association ? v * association->factor + association->offset : v;
}

double RImportStation::convertMetaValue(double value, int varType, int conversion,
                                        const RDateTime &reference, double missingValue)
{
    return convertMetaValue(value, varType, conversion, reference, missingValue, nullptr);
}

double RImportStation::convertMetaValue(double value, int varType, int conversion,
                                        const RDateTime &reference, double missingValue,
                                        TimeSplitMemo *memo)
{
    if (conversion == 0)
        return value;
    if (varType < V::METADAY || varType > V::METASECOND)
        return value;
    int y = HUX::MissingInt, m = HUX::MissingInt, d = HUX::MissingInt;
    int h = HUX::MissingInt, mi = HUX::MissingInt;
    double s = HUX::MissingValue;
    const bool timePart =
        varType == V::METAMINUTE || varType == V::METAHOUR || varType == V::METASECOND;
    // A memo of another value (NaN never equals itself) is filled anew.
    const bool sameValue = memo && memo->value == value && memo->conversion == conversion
                           && memo->reference == &reference;
    if (memo && !sameValue) {
        const RDateTime::DayMemo days = memo->days;
        *memo = TimeSplitMemo();
        memo->days = days;
        memo->value = value;
        memo->conversion = conversion;
        memo->reference = &reference;
    }
    // The split of the value's date may have given its time of day already.
    if (timePart && memo && !memo->daytime && memo->date && memo->days.timeOfDaySplit) {
        memo->daytime = true;
        memo->dayHour = memo->hour;
        memo->dayMinute = memo->minute;
        memo->daySecond = memo->second;
    }
    if (timePart && conversion != RVarAssociation::IsoDateTime) {
        if (memo && memo->daytime) {
            h = memo->dayHour;
            mi = memo->dayMinute;
            s = memo->daySecond;
        } else {
            RDateTime::splitDaytimeValue(value, conversion, &reference, h, mi, s);
            if (memo) {
                memo->daytime = true;
                memo->dayHour = h;
                memo->dayMinute = mi;
                memo->daySecond = s;
            }
        }
    } else if (memo && memo->date) {
        y = memo->year;
        m = memo->month;
        d = memo->day;
        h = memo->hour;
        mi = memo->minute;
        s = memo->second;
    } else {
        RDateTime::splitTimeValue(value, conversion, &reference, memo ? &memo->days : nullptr, y, m,
                                  d, h, mi, s);
        if (memo) {
            memo->date = true;
            memo->year = y;
            memo->month = m;
            memo->day = d;
            memo->hour = h;
            memo->minute = mi;
            memo->second = s;
        }
    }
    switch (varType) {
    case V::METADAY:
        return intOrMissing(d, missingValue);
    case V::METAMONTH:
        return intOrMissing(m, missingValue);
    case V::METAYEAR:
        return intOrMissing(y, missingValue);
    case V::METAHOUR:
        return intOrMissing(h, missingValue);
    case V::METAMINUTE:
        return intOrMissing(mi, missingValue);
    default:
        return s == HUX::MissingValue ? missingValue : s;
    }
}

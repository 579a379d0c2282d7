#include "huxvariable.h"

#include "huxqualityflagset.h"
#include "metavartemplates.h"
#include "missingvalues.h"
#include "scales.h"
#include "textutils.h"
#include "typedvalues.h"

#include <QMetaEnum>

#include <algorithm>

class PVariable : public PVariableKeys
{
public:
    PVariable(HUXVariable *owner, const QString &label, const QString &units,
              const QString &comment, int digits, int qfSetId, int varType, int valueType,
              int byteLength)
        : label(label),
          units(units),
          comment(comment),
          scheme(qfSetId),
          significantDigits(digits),
          owner(owner)
    {
        this->varType = varType;
        this->valueType = valueType;
        this->byteLength = HUXVariable::byteLengthFor(valueType, byteLength);
    }

    // Every field but the owner.
    void copyFrom(const PVariable &o)
    {
        id = o.id;
        label = o.label;
        units = o.units;
        comment = o.comment;
        varType = o.varType;
        valueType = o.valueType;
        byteLength = o.byteLength;
        scheme = o.scheme;
        significantDigits = o.significantDigits;
        errorVariableIndex = o.errorVariableIndex;
        rangeMinimum = o.rangeMinimum;
        rangeMaximum = o.rangeMaximum;
    }

    QString label;
    QString units;
    QString comment;
    HUXQualityFlagSet scheme;
    int significantDigits;
    int errorVariableIndex = -1;
    double rangeMinimum = HUX::MissingValue;
    double rangeMaximum = HUX::LastValue;
    HUXVariable *owner;
};

namespace {

const QString codesPrefix = QStringLiteral("Codes: ");

QString plainText(const QString &text)
{
    QString s = text;
    stripTextCodes(s);
    return s;
}

} // namespace

HUXVariable::HUXVariable(const HUXVariable &other)
    : HUXValueTypes(other),
      d(new PVariable(this, other.d->label, other.d->units, QString(), other.d->significantDigits,
                      other.d->scheme.id(), other.d->varType, other.d->valueType,
                      other.d->byteLength)),
      k(d)
{
    d->copyFrom(*other.d);
}

HUXVariable::HUXVariable(const QString &label, const QString &units, const QString &comment,
                         int significantDigits, int qfSetId, int varType, int valueType,
                         int byteLength)
    : d(new PVariable(this, label, units, comment, significantDigits, qfSetId, varType, valueType,
                      byteLength)),
      k(d)
{
}

HUXVariable::HUXVariable(const QString &label, const QString &units, int significantDigits,
                         int qfSetId, int varType, int valueType, int byteLength)
    : d(new PVariable(this, label, units, QString(), significantDigits, qfSetId, varType,
                      valueType, byteLength)),
      k(d)
{
}

HUXVariable::HUXVariable(const QString &label, const QString &units, VarType varType,
                         int significantDigits, int valueType, int byteLength, int qfSetId)
    : d(new PVariable(this, label, units, QString(), significantDigits, qfSetId, varType,
                      valueType, byteLength)),
      k(d)
{
}

HUXVariable::HUXVariable(const QString &labelAndUnits, int significantDigits, int varType,
                         int valueType, int byteLength, int qfSetId)
    : d(new PVariable(this, labelPart(labelAndUnits, true), unitsPart(labelAndUnits), QString(),
                      significantDigits, qfSetId, varType, valueType, byteLength)),
      k(d)
{
}

HUXVariable::~HUXVariable()
{
    delete d;
}

HUXVariable *HUXVariable::clone() const
{
    return new HUXVariable(*this);
}

QString HUXVariable::displayLabel(bool stripCodes, bool withNumber) const
{
    QString text = labelWithUnits(d->label, d->units);
    if (withNumber) {
        const QString number = d->id < 0 ? QStringLiteral("      ")
                                         : QStringLiteral("%1: ").arg(d->id + 1, 4);
        text.prepend(number);
    }
    if (stripCodes)
        stripTextCodes(text);
    return text;
}

bool HUXVariable::isDerived() const
{
    return false;
}

bool HUXVariable::isLatitude() const
{
    return d->label.contains(QLatin1String("latitude"), Qt::CaseInsensitive);
}

bool HUXVariable::isLongitude() const
{
    return d->label.contains(QLatin1String("longitude"), Qt::CaseInsensitive);
}

void HUXVariable::assign(const HUXVariable &other)
{
    if (&other != this)
        d->copyFrom(*other.d);
}

void HUXVariable::setId(int id)
{
    d->id = id;
}

QString HUXVariable::label(bool plain) const
{
    return plain ? plainText(d->label) : d->label;
}

QString HUXVariable::units(bool plain) const
{
    return plain ? plainText(d->units) : d->units;
}

void HUXVariable::setLabel(const QString &label)
{
    if (label != d->label)
        d->label = label;
}

void HUXVariable::setUnits(const QString &units)
{
    if (units != d->units)
        d->units = units;
}

QString HUXVariable::comment() const
{
    return d->comment;
}

void HUXVariable::setComment(const QString &comment)
{
    d->comment = comment;
}

QString HUXVariable::codes() const
{
    const int at = d->comment.indexOf(codesPrefix);
    if (at < 0)
        return QString();
    return d->comment.mid(at + codesPrefix.size()).trimmed();
}

QStringList HUXVariable::codeList() const
{
    QString c = codes();
    if (c.isEmpty())
        return QStringList();
    c.replace(QLatin1Char('|'), QLatin1Char(' '));
    return c.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

void HUXVariable::setCodes(const QString &codes)
{
    d->comment = codesPrefix + codes.trimmed();
}

void HUXVariable::addCode(const QString &code)
{
    QString c = codes();
    if (c.contains(code))
        return;
    if (!c.isEmpty())
        c += QStringLiteral(" | ");
    c += code;
    d->comment = codesPrefix + c.trimmed();
}

bool HUXVariable::hasCodes(const QString &codes) const
{
    return this->codes() == codes;
}

QString HUXVariable::codeWithPrefix(const QString &codes, const QString &prefix)
{
    const int at = codes.indexOf(prefix);
    if (at < 0)
        return QString();
    const int blank = codes.indexOf(QLatin1Char(' '), at);
    return blank < 0 ? codes.mid(at) : codes.mid(at, blank - at);
}

void HUXVariable::setVarType(int varType)
{
    d->varType = varType;
}

void HUXVariable::setValueType(int valueType, int byteLength)
{
    d->valueType = valueType;
    d->byteLength = byteLengthFor(valueType, byteLength);
}

int HUXVariable::byteLengthFor(int valueType, int byteLength)
{
    return valueTypeSize(valueType, byteLength);
}

int HUXVariable::significantDigits(int add) const
{
    return d->significantDigits + add;
}

void HUXVariable::setSignificantDigits(int digits)
{
    d->significantDigits = digits;
}

int HUXVariable::errorVariableIndex() const
{
    return d->errorVariableIndex;
}

void HUXVariable::setErrorVariableIndex(int index)
{
    d->errorVariableIndex = index;
}

HUXQualityFlagSet *HUXVariable::qualityFlagSet() const
{
    return &d->scheme;
}

void HUXVariable::setQualityFlagSet(int qfSetId)
{
    d->scheme = HUXQualityFlagSet(qfSetId);
}

char HUXVariable::defaultQualityFlag() const
{
    return d->scheme.defaultFlag(isDerived());
}

char HUXVariable::missingValueQualityFlag() const
{
    return d->scheme.missingValueFlag();
}

char HUXVariable::qualityFlagForValue(double v) const
{
    return HUX::isMissing(v) ? missingValueQualityFlag() : defaultQualityFlag();
}

double HUXVariable::rangeMinimum() const
{
    return d->rangeMinimum;
}

double HUXVariable::rangeMaximum() const
{
    return d->rangeMaximum;
}

void HUXVariable::setRangeMinimum(double v)
{
    d->rangeMinimum = v;
}

void HUXVariable::setRangeMaximum(double v)
{
    d->rangeMaximum = v;
}

void HUXVariable::range(double *min, double *max) const
{
    if (min)
        *min = d->rangeMinimum;
    if (max)
        *max = d->rangeMaximum;
}

void HUXVariable::setRange(double a, double b)
{
    d->rangeMinimum = std::min(a, b);
    d->rangeMaximum = std::max(a, b);
}

void HUXVariable::extendRange(double a, double b, bool nice)
{
    double lo = std::min(a, b);
    double hi = std::max(a, b);
    if (d->rangeMinimum != HUX::MissingValue && d->rangeMinimum <= lo)
        lo = d->rangeMinimum;
    d->rangeMinimum = lo;
    if (d->rangeMaximum != HUX::LastValue && d->rangeMaximum > hi)
        hi = d->rangeMaximum;
    d->rangeMaximum = hi;
    if (nice) {
        double firstMajor, minorStep, majorStep;
        niceAxisScale(lo, hi, &d->rangeMinimum, &d->rangeMaximum, &firstMajor, &minorStep,
                      &majorStep);
    }
}

QString HUXVariable::valueText(double v, int digits) const
{
    int decimals = digits;
    if (digits == -1)
        decimals = d->significantDigits;
    else if (digits == -2)
        decimals = valueTypeDecimals(d->valueType);
    else if (digits == -3)
        decimals = d->significantDigits + 3;
    return formatTypedValue(v, d->valueType, decimals);
}

bool HUXVariable::isExtraMetaVariable() const
{
    return d->varType < METACRUISE || d->varType > METAPRIMVARMAX;
}

bool HUXVariable::isMandatoryMetaVariable() const
{
    for (const RMetaVarTemplate &t : mandatoryMetaTemplates()) {
        if (t.varType == d->varType)
            return true;
    }
    return false;
}

bool HUXVariable::isStandardMetaVarType(int varType)
{
    return varType >= METACRUISE && varType < METAPRIMVARMIN;
}

bool HUXVariable::hasLabel(const QString &label, Qt::CaseSensitivity cs) const
{
    return d->label.compare(label, cs) == 0;
}

bool HUXVariable::hasUnits(const QString &units, Qt::CaseSensitivity cs) const
{
    return d->units.compare(units, cs) == 0;
}

bool HUXVariable::matches(const QString &label, const QString &units, Qt::CaseSensitivity cs) const
{
    return hasLabel(label, cs) && hasUnits(units, cs);
}

bool HUXVariable::isSameAs(const HUXVariable &other, Qt::CaseSensitivity cs) const
{
    return hasLabel(other.label(true), cs) && hasUnits(other.units(true), cs)
        && codes() == other.codes();
}

QString HUXVariable::varTypeName(int varType)
{
    const QMetaEnum e = QMetaEnum::fromType<VarType>();
    return QString::fromLatin1(e.valueToKey(varType));
}

int HUXVariable::varTypeFromName(const QString &name, bool *ok)
{
    const QMetaEnum e = QMetaEnum::fromType<VarType>();
    return e.keyToValue(name.toLatin1().constData(), ok);
}

int HUXVariable::valueTypeFromName(const QString &name, bool *ok)
{
    static const int types[] = {FLOAT,  DOUBLE,           BYTE,        SHORT, INTEGER,
                                UNSIGNED_SHORT, UNSIGNED_INTEGER, SIGNED_BYTE, TEXT,  INDEXED_TEXT,
                                NCSTRING, UNKNOWN};
    for (int type : types) {
        QString typeName = valueTypeText(type, 0);
        if (type == TEXT)
            typeName = QStringLiteral("TEXT");
        if (typeName == name) {
            if (ok)
                *ok = true;
            return type;
        }
    }
    if (ok)
        *ok = false;
    return -1;
}

// ---------------------------------------------------------------------------
// Lists of variables

void deleteVariables(QList<HUXVariable *> &list)
{
    while (!list.isEmpty())
        delete list.takeLast();
}

QList<HUXVariable *> cloneVariables(const QList<HUXVariable *> &list)
{
    QList<HUXVariable *> clones;
    clones.reserve(list.size());
    for (const HUXVariable *v : list)
        clones.append(v->clone());
    return clones;
}

QStringList variableLabels(const QList<HUXVariable *> &list)
{
    QStringList labels;
    for (const HUXVariable *v : list)
        labels.append(v->displayLabel(false, false));
    return labels;
}

QStringList variableNames(const QList<HUXVariable *> &list)
{
    QStringList names;
    for (const HUXVariable *v : list)
        names.append(v->label(false));
    return names;
}

int indexOfLabelAndUnits(const QList<HUXVariable *> &list, const QString &label,
                         const QString &units, Qt::CaseSensitivity cs)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i)->matches(label, units, cs))
            return i;
    }
    return -1;
}

int indexOfVariable(const QList<HUXVariable *> &list, const QString &text, Qt::CaseSensitivity cs)
{
    return indexOfLabelAndUnits(list, labelPart(text, true), unitsPart(text), cs);
}

int indexOfSameVariable(const QList<HUXVariable *> &list, const HUXVariable &v,
                        Qt::CaseSensitivity cs)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i)->isSameAs(v, cs))
            return i;
    }
    return -1;
}

int indexOfVarType(const QList<HUXVariable *> &list, int varType)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i)->varType() == varType)
            return i;
    }
    return -1;
}

int indexOfLabel(const QList<HUXVariable *> &list, const QString &label, Qt::CaseSensitivity cs)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i)->hasLabel(label, cs))
            return i;
    }
    return -1;
}

HUXVariable *findVariable(const QList<HUXVariable *> &list, const QString &label,
                          const QString &units, Qt::CaseSensitivity cs)
{
    const int i = indexOfLabelAndUnits(list, label, units, cs);
    return i < 0 ? nullptr : list.at(i);
}

HUXVariable *findVariableByText(const QList<HUXVariable *> &list, const QString &text,
                                Qt::CaseSensitivity cs)
{
    const int i = indexOfVariable(list, text, cs);
    return i < 0 ? nullptr : list.at(i);
}

HUXVariable *findVariableWithCode(const QList<HUXVariable *> &list, const QString &code)
{
    for (HUXVariable *v : list) {
        if (v->codes().contains(code))
            return v;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Label texts

namespace {

bool startsWithIsoTime(const QString &text)
{
    return text.startsWith(QLatin1String("time_ISO8601"), Qt::CaseInsensitive);
}

} // namespace

QString labelWithUnits(const QString &label, const QString &units)
{
    if (units.isEmpty())
        return label;
    return label + QStringLiteral(" [") + units + QLatin1Char(']');
}

int typeSuffixPosition(const QString &text)
{
    static const char *const suffixes[] = {
        ":primaryvar", ":metavar", ":byte",    ":signed_byte",      ":short",
        ":unsigned_short", ":integer", ":unsigned_integer", ":float", ":double",
        ":text", ":indexed_text"};
    // Every suffix begins with a colon: a text without one (nearly every
    // column name, looked at many times for each file) needs no search.
    if (!text.contains(QLatin1Char(':')))
        return -1;
    const QString lower = text.toLower();
    for (const char *suffix : suffixes) {
        const int at = lower.indexOf(QLatin1String(suffix));
        if (at >= 0)
            return at;
    }
    return -1;
}

QString typeSuffix(const QString &text)
{
    const int at = typeSuffixPosition(text);
    return at < 0 ? QString() : text.mid(at);
}

QString labelWithoutTypeSuffix(const QString &text)
{
    const int at = typeSuffixPosition(text);
    return at < 0 ? text : text.left(at);
}

int unitsBracketPosition(const QString &text, int *close)
{
    const QString s = labelWithoutTypeSuffix(text);
    const int last = s.size() - 1;
    const QChar brackets[2][2] = {{QLatin1Char('['), QLatin1Char(']')},
                                  {QLatin1Char('('), QLatin1Char(')')}};
    for (const auto &pair : brackets) {
        const QString blankOpen = QString(QLatin1Char(' ')) + pair[0];
        int open = s.lastIndexOf(blankOpen);
        const int closing = s.lastIndexOf(pair[1]);
        if (open >= 0) {
            if (close)
                *close = closing;
            return open + 1;
        }
        if (closing == last) {
            open = s.lastIndexOf(pair[0]);
            if (open >= 0) {
                if (close)
                    *close = closing;
                return open;
            }
        }
    }
    if (close)
        *close = -1;
    return -1;
}

QString labelPart(const QString &text, bool isoTime)
{
    if (isoTime && startsWithIsoTime(text))
        return QStringLiteral("Time (time_ISO8601)");
    QString s = labelWithoutTypeSuffix(text);
    int close = -1;
    const int open = unitsBracketPosition(text, &close);
    QString after;
    if (close > -1)
        after = s.mid(close + 1).trimmed();
    if (open < 0) {
        s = s.trimmed();
    } else {
        s = s.left(open).trimmed();
        if (!after.isEmpty())
            s += QLatin1Char(' ') + after;
    }
    s.replace(QLatin1Char(';'), QLatin1Char(','));
    return s;
}

QString unitsPart(const QString &text)
{
    if (startsWithIsoTime(text))
        return QStringLiteral("years since 0000-01-01");
    const QString s = labelWithoutTypeSuffix(text);
    int close = -1;
    const int open = unitsBracketPosition(text, &close);
    QString units;
    if (open >= 0 && close > open + 1)
        units = s.mid(open + 1, close - open - 1).trimmed();
    units.replace(QLatin1Char(';'), QLatin1Char(','));
    return units;
}

QString columnLabel(const HUXVariable *v, int primaryIndex, bool withSuffix)
{
    QString text = v->displayLabel(false, false);
    if (!withSuffix)
        return text;
    if (!v->isMetaVariable()) {
        if (primaryIndex > 0 && primaryIndex == v->id())
            text += QStringLiteral(":PRIMARYVAR");
        if (v->valueType() != HUXVariable::FLOAT)
            text += QLatin1Char(':') + valueTypeText(v->valueType(), v->byteLength());
        return text;
    }
    const RMetaVarTemplate *found = nullptr;
    for (const QList<RMetaVarTemplate> *list : {&mandatoryMetaTemplates(), &optionalMetaTemplates()}) {
        for (const RMetaVarTemplate &t : *list) {
            if (t.varType == v->varType()) {
                found = &t;
                break;
            }
        }
        if (found)
            break;
    }
    if (!found || found->valueType != v->valueType() || found->byteLength != v->byteLength())
        text += QStringLiteral(":METAVAR:") + valueTypeText(v->valueType(), v->byteLength());
    return text;
}

QString qualityFlagColumnLabel(const HUXQualityFlagSet &scheme)
{
    if (scheme.id() == HUXQualityFlagSet::HUX)
        return QStringLiteral("QF");
    const QMetaEnum e = QMetaEnum::fromType<HUXQualityFlagSet::QFSetID>();
    return QStringLiteral("QV:") + QString::fromLatin1(e.valueToKey(scheme.id()));
}

void defaultColumnTypes(int *varType, int *valueType, int *byteLength, int *digits, int *qfSetId,
                        bool *primary)
{
    if (varType)
        *varType = HUXVariable::BASIC;
    if (valueType)
        *valueType = HUXVariable::FLOAT;
    if (byteLength)
        *byteLength = 4;
    if (digits)
        *digits = 2;
    if (qfSetId)
        *qfSetId = HUXQualityFlagSet::HUX;
    if (primary)
        *primary = false;
}

bool parseColumnType(const QString &text, int *varType, int *valueType, int *byteLength,
                     int *digits, int *qfSetId, bool *primary)
{
    int vart, valt, bytes, dig, qf;
    bool prim;
    defaultColumnTypes(&vart, &valt, &bytes, &dig, &qf, &prim);

    if (text.contains(QLatin1String("METAVAR")))
        vart = HUXVariable::METABASIC;
    if (text.contains(QLatin1String("PRIMARYVAR")))
        prim = true;

    const QMetaEnum schemes = QMetaEnum::fromType<HUXQualityFlagSet::QFSetID>();
    const QStringList parts = text.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    bool typeFound = false;
    bool schemeFound = false;
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        if (!typeFound) {
            bool ok = false;
            const int type = HUXVariable::valueTypeFromName(part, &ok);
            if (ok) {
                typeFound = true;
                valt = type;
                bytes = valueTypeSize(type, 21);
                if (type == HUXVariable::TEXT && i + 1 < parts.size()) {
                    bool isNumber = false;
                    const int n = parts.at(i + 1).toInt(&isNumber, 10);
                    // A negative length would size records wrongly; keep the
                    // default then.
                    if (isNumber && n >= 0)
                        bytes = n;
                }
                continue;
            }
        }
        if (!schemeFound) {
            bool ok = false;
            const int id = schemes.keyToValue(part.toLatin1().constData(), &ok);
            if (ok) {
                schemeFound = true;
                qf = id;
            }
        }
    }

    bool result = typeFound;
    if (!typeFound
        && (text.startsWith(QLatin1String("Chronological Julian Date"), Qt::CaseInsensitive)
            || startsWithIsoTime(text))) {
        valt = HUXVariable::DOUBLE;
        bytes = 8;
        dig = 4;
        result = true;
    }
    switch (valt) {
    case HUXVariable::BYTE:
    case HUXVariable::SHORT:
    case HUXVariable::INTEGER:
    case HUXVariable::UNSIGNED_SHORT:
    case HUXVariable::UNSIGNED_INTEGER:
    case HUXVariable::SIGNED_BYTE:
    case HUXVariable::TEXT:
    case HUXVariable::INDEXED_TEXT:
        dig = 0;
        break;
    default:
        break;
    }

    if (varType)
        *varType = vart;
    if (valueType)
        *valueType = valt;
    if (byteLength)
        *byteLength = bytes;
    if (digits)
        *digits = dig;
    if (qfSetId)
        *qfSetId = qf;
    if (primary)
        *primary = prim;
    return result;
}

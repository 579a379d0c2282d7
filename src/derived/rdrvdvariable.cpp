#include "rdrvdvariable.h"

#include "drvdcatalogue.h"
#include "drvdkinds.h"
#include "huxcollection.h"
#include "huxstation.h"
#include "rdatetime.h"
#include "rdrvdcollectionservices.h"
#include "textutils.h"

#include <QLocale>

#include <memory>

using namespace DRVDVART;

namespace {

bool isOlderCarbonateKind(int kind)
{
    return (kind >= PH_TCO2TALK && kind <= CO3_TCO2TALK)
        || (kind >= FCO2_TCO2TALK && kind <= REVELLEFAC_TCO2TALK);
}

bool isAnyPairCarbonateKind(int kind)
{
    return kind >= CO2_ANYP && kind <= TALK_ANYP;
}

bool isTraceGasKind(int kind)
{
    return kind == CFC11SATUR || kind == CFC12SATUR || (kind >= CFC10SATUR && kind <= SF6PPRESS);
}

// Kinds whose auxiliary object is the constructor's outside value, which
// the variable does not own.
bool takesExtraValue(int kind)
{
    return kind == LONGITUDE || kind == PATCHES || kind == SDNAGGREGATEDVAR
        || kind == SECTION_COORDINATE;
}

// Kinds that cannot be made without what their family loads or compiles.
bool needsLoadedObject(int kind)
{
    return isTraceGasKind(kind) || kind == MACRO || kind == EXPRESSION || kind == DIFFREF
        || kind == GAMMA_N;
}

void releaseDateTime(void *p)
{
    delete static_cast<RDateTime *>(p);
}

void releaseStringTable(void *p)
{
    delete static_cast<QMap<QString, int> *>(p);
}

quint64 slotOf(const void *p)
{
    return static_cast<quint64>(reinterpret_cast<quintptr>(p));
}

// Every character preceded by the subscript code.
QString sub(const QString &text)
{
    QString result;
    for (QChar c : text) {
        result += QLatin1String("~_");
        result += c;
    }
    return result;
}

QString shortest(double v)
{
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

QString pHScale(int code)
{
    switch (code) {
    case 0:
        return sub(QStringLiteral("TOT"));
    case 1:
        return sub(QStringLiteral("SWS"));
    case 2:
        return sub(QStringLiteral("FREE"));
    default:
        return QString();
    }
}

// The label cut before its first "(" and trimmed.
QString carbonateBase(const QString &label)
{
    const int at = label.indexOf(QLatin1Char('('));
    return (at < 0 ? label : label.left(at)).trimmed();
}

RDrvdVariable::PotentialTemperatureFormula &potentialTemperatureFormula()
{
    static RDrvdVariable::PotentialTemperatureFormula formula = nullptr;
    return formula;
}

} // namespace

RDrvdVariable::RDrvdVariable(int *status, QString *message, HUXCollection *collection,
                             const QString &label, const QString &units, int kind,
                             int significantDigits, const QVector<int> &inputIds,
                             const QVector<int> &intParams, const QVector<double> &doubleParams,
                             const QVector<QString> &textParams, quint64 extra)
    : HUXVariable(label, units, significantDigits, 0, HUXVariable::DERIVED, HUXVariable::DOUBLE, 8),
      m_collection(collection),
      m_kind(kind),
      m_inputIds(inputIds),
      m_intParams(intParams),
      m_doubleParams(doubleParams),
      m_textParams(textParams)
{
    int localStatus = HUX::VarNotFound;
    QString localMessage;
    int *st = status ? status : &localStatus;
    QString *msg = message ? message : &localMessage;
    *st = HUX::VarNotFound;
    if (kind == NONE)
        return;
    if (isOlderCarbonateKind(kind)) {
        if (m_intParams.isEmpty())
            m_intParams = {3, 0};
        if (m_doubleParams.isEmpty())
            m_doubleParams = {HUX::MissingValue, HUX::MissingValue};
    }
    createAuxObject(extra, st, msg);
}

RDrvdVariable::RDrvdVariable(const QString &label, const QString &units, int significantDigits,
                             int kind)
    : HUXVariable(label, units, significantDigits, 0, HUXVariable::DERIVED, HUXVariable::DOUBLE, 8),
      m_kind(kind)
{
}

RDrvdVariable::RDrvdVariable(const RDrvdVariable &other, HUXCollection *collection)
    : HUXVariable(other)
{
    assignDerivation(other, collection);
}

RDrvdVariable::~RDrvdVariable()
{
    releaseAuxObjects();
}

void RDrvdVariable::createAuxObject(quint64 extra, int *status, QString *message)
{
    const DrvdKindEntry entry = drvdKindEntry(m_kind);
    if (entry.createAux) {
        *status = HUX::VarNotFound;
        void *object = entry.createAux(*this, extra, status, message);
        if (object) {
            m_auxObjects = {slotOf(object)};
            m_releaseAux = entry.releaseAux;
        }
        return;
    }
    if (takesExtraValue(m_kind)) {
        m_auxObjects = {extra};
        *status = HUX::NoErr;
        return;
    }
    if (m_kind == LATITUDE) {
        m_inputIds.clear();
        *status = HUX::NoErr;
        return;
    }
    if (m_kind == CRUISENO) {
        m_auxObjects = {slotOf(m_collection)};
        *status = HUX::NoErr;
        return;
    }
    if (isTimeVariableKind(m_kind)) {
        auto date = std::make_unique<RDateTime>();
        if (const HUXVariable *time = m_collection ? m_collection->variable(inputId(0)) : nullptr)
            date->setFromTimeUnits(time->label(), time->units());
        m_auxObjects = {slotOf(date.release())};
        m_releaseAux = releaseDateTime;
        *status = HUX::NoErr;
        return;
    }
    if (m_kind == STRINGID) {
        const RDrvdCollectionServices *services = RDrvdCollectionServices::instance();
        const int index = intParam(0);
        QMap<QString, int> counts;
        if (services && m_collection && index >= 0)
            counts = services->textValues(m_collection, index, intParam(1) == 1);
        if (counts.isEmpty()) {
            *message = QStringLiteral("No string values found.");
            return;
        }
        auto table = std::make_unique<QMap<QString, int>>();
        int number = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            table->insert(it.key(), ++number);
        m_auxObjects = {slotOf(table.release())};
        m_releaseAux = releaseStringTable;
        *status = HUX::NoErr;
        return;
    }
    if (needsLoadedObject(m_kind)) {
        // The family that loads or compiles what the kind needs is not part
        // of this program.
        *message = QStringLiteral("Derived variables of kind %1 are not available.").arg(m_kind);
        return;
    }
    // Formula-object kinds without a registered family, and every kind
    // without an auxiliary object.
    *status = HUX::NoErr;
}

void RDrvdVariable::copyAuxObject(const RDrvdVariable &other)
{
    const int kind = other.m_kind;
    const void *source = other.auxPointer();
    const DrvdKindEntry entry = drvdKindEntry(kind);
    if (entry.copyAux) {
        if (void *object = entry.copyAux(other)) {
            m_auxObjects = {slotOf(object)};
            m_releaseAux = entry.releaseAux;
        }
        return;
    }
    if (isTimeVariableKind(kind)) {
        if (source) {
            m_auxObjects = {slotOf(new RDateTime(*static_cast<const RDateTime *>(source)))};
            m_releaseAux = releaseDateTime;
        } else {
            m_auxObjects = {0};
        }
        return;
    }
    if (kind == STRINGID && source) {
        m_auxObjects = {slotOf(new QMap<QString, int>(*static_cast<const QMap<QString, int> *>(source)))};
        m_releaseAux = releaseStringTable;
        return;
    }
    if (kind == CRUISENO) {
        // The cruise numbers come from the inventory of the collection the
        // copy belongs to; the source's collection may close first.
        m_auxObjects = {slotOf(m_collection)};
        return;
    }
    // Outside values are shared, not owned. An owned object of a family
    // that cannot copy it stays with the source.
    if (!other.m_releaseAux && !other.m_auxObjects.isEmpty())
        m_auxObjects = {other.m_auxObjects.first()};
}

HUXVariable *RDrvdVariable::clone() const
{
    return new RDrvdVariable(*this, m_collection);
}

QString RDrvdVariable::displayLabel(bool stripCodes, bool withPrefix) const
{
    QString text = labelWithUnits(label(), units());
    if (withPrefix)
        text.prepend(QStringLiteral("drvd: "));
    if (stripCodes)
        stripTextCodes(text);
    return text;
}

bool RDrvdVariable::isDerived() const
{
    return true;
}

namespace {

enum { AlongLongitude = 1, AlongLatitude = 2 };

int sectionModeOf(const RDrvdVariable &var)
{
    if (var.kind() != SECTION_COORDINATE)
        return 0;
    const DrvdKindEntry entry = drvdKindEntry(SECTION_COORDINATE);
    return entry.sectionMode ? entry.sectionMode(var) : 0;
}

} // namespace

bool RDrvdVariable::isLatitude() const
{
    return m_kind == LATITUDE || sectionModeOf(*this) == AlongLatitude || HUXVariable::isLatitude();
}

bool RDrvdVariable::isLongitude() const
{
    return m_kind == LONGITUDE || sectionModeOf(*this) == AlongLongitude
        || HUXVariable::isLongitude();
}

void RDrvdVariable::assign(const HUXVariable &other)
{
    if (&other == this)
        return;
    HUXVariable::assign(other);
    if (const auto *d = dynamic_cast<const RDrvdVariable *>(&other))
        assignDerivation(*d, nullptr);
    else
        reset();
}

int RDrvdVariable::inputId(int i) const
{
    return i >= 0 && i < m_inputIds.size() ? m_inputIds.at(i) : -1;
}

void RDrvdVariable::setInputId(int i, int id)
{
    if (i < 0)
        return;
    if (i >= m_inputIds.size())
        m_inputIds.resize(i + 1);
    m_inputIds[i] = id;
}

int RDrvdVariable::addInputId(int id)
{
    const int at = m_inputIds.indexOf(id);
    if (at >= 0)
        return at;
    m_inputIds.append(id);
    return m_inputIds.size() - 1;
}

HUXVariable *RDrvdVariable::inputVariable(int i) const
{
    const int id = inputId(i);
    if (!m_collection || id < 0)
        return nullptr;
    return m_collection->variable(id);
}

int RDrvdVariable::intParam(int i, int defaultValue) const
{
    return i >= 0 && i < m_intParams.size() ? m_intParams.at(i) : defaultValue;
}

double RDrvdVariable::doubleParam(int i, double defaultValue) const
{
    return i >= 0 && i < m_doubleParams.size() ? m_doubleParams.at(i) : defaultValue;
}

QString RDrvdVariable::textParam(int i, const QString &defaultValue) const
{
    return i >= 0 && i < m_textParams.size() ? m_textParams.at(i) : defaultValue;
}

void RDrvdVariable::setIntParam(int i, int v)
{
    if (i < 0)
        return;
    if (i >= m_intParams.size())
        m_intParams.resize(i + 1);
    m_intParams[i] = v;
    updateLabelAndUnits();
}

void RDrvdVariable::setDoubleParam(int i, double v)
{
    if (i < 0)
        return;
    if (i >= m_doubleParams.size())
        m_doubleParams.resize(i + 1);
    m_doubleParams[i] = v;
    updateLabelAndUnits();
}

void RDrvdVariable::setTextParam(int i, const QString &s)
{
    if (i < 0)
        return;
    if (i >= m_textParams.size())
        m_textParams.resize(i + 1);
    m_textParams[i] = s;
}

quint64 RDrvdVariable::auxObject(int i) const
{
    return i >= 0 && i < m_auxObjects.size() ? m_auxObjects.at(i) : 0;
}

void RDrvdVariable::setAuxObject(int i, quint64 value)
{
    if (i < 0)
        return;
    if (i == 0 && m_releaseAux && !m_auxObjects.isEmpty() && m_auxObjects.first() != value) {
        // The owned object gives way to a value the variable does not own.
        m_releaseAux(auxPointer());
        m_releaseAux = nullptr;
    }
    if (i >= m_auxObjects.size())
        m_auxObjects.resize(i + 1);
    m_auxObjects[i] = value;
}

void *RDrvdVariable::auxPointer() const
{
    return reinterpret_cast<void *>(static_cast<quintptr>(auxObject(0)));
}

RMacro *RDrvdVariable::macro() const
{
    return m_kind == MACRO || m_kind == EXPRESSION ? static_cast<RMacro *>(auxPointer()) : nullptr;
}

QList<RPatch *> *RDrvdVariable::patches() const
{
    return m_kind == PATCHES ? static_cast<QList<RPatch *> *>(auxPointer()) : nullptr;
}

const RDateTime *RDrvdVariable::referenceDate() const
{
    return isTimeVariableKind(m_kind) ? static_cast<const RDateTime *>(auxPointer()) : nullptr;
}

const QMap<QString, int> *RDrvdVariable::stringTable() const
{
    return m_kind == STRINGID ? static_cast<const QMap<QString, int> *>(auxPointer()) : nullptr;
}

bool RDrvdVariable::isSampleWise() const
{
    return isSampleWiseKind(m_kind);
}

bool RDrvdVariable::isSampleWiseKind(int kind)
{
    switch (kind) {
    case DYNHEIGHT:
    case BVFREQU:
    case DERIVATIVE:
    case INTEGRAL:
    case DERIVATIVE2:
    case TEOS_TURNERANGLE:
    case TEOS_STABILITYRATIO:
        return false;
    default:
        return true;
    }
}

bool RDrvdVariable::isTimeVariableKind(int kind)
{
    switch (kind) {
    case TIMEVAR:
    case DAYOFYEARVAR:
    case DAYOFMONTHVAR:
    case MONTHOFYEARVAR:
    case YEARVAR:
    case DAYTIMEVAR:
    case DAYOFWEEKVAR:
        return true;
    default:
        return false;
    }
}

namespace {

QString drvdInputLabel(const RDrvdVariable &d, int i)
{
    const HUXVariable *v = d.inputVariable(i);
    return v ? v->label() : QString();
}

QString drvdInputUnits(const RDrvdVariable &d, int i)
{
    const HUXVariable *v = d.inputVariable(i);
    return v ? v->units() : QString();
}

QString drvdInputDisplayLabel(const RDrvdVariable &d, int i)
{
    const HUXVariable *v = d.inputVariable(i);
    return v ? v->displayLabel(false, false) : QString();
}

} // namespace

void RDrvdVariable::updateLabelAndUnits()
{
    // Kinds without a reference pressure keep the missing value there; only
    // a pressure of at least 1 dbar is named in the label.
    const double refParam = doubleParam(0, 0.0);
    const int refPressure = refParam >= 1.0 && refParam < std::numeric_limits<int>::max()
                                ? static_cast<int>(refParam)
                                : 0;
    switch (m_kind) {
    case POTTEMP:
    case TEOS_POTTEMP: {
        QString text = m_kind == POTTEMP ? QStringLiteral("Potential Temperature (EOS80) ~$q~#")
                                         : QStringLiteral("Potential Temperature ~$q~#");
        if (refPressure >= 1)
            text += sub(QString::number(refPressure));
        setLabel(text);
        break;
    }
    case POTDENSITY:
    case TEOS_POTDENSITY: {
        QString text = m_kind == POTDENSITY
                           ? QStringLiteral("Potential Density Anomaly (EOS80) ~$s~#")
                           : QStringLiteral("Potential Density Anomaly ~$s~#");
        setLabel(text + sub(QString::number(refPressure)));
        break;
    }
    case DYNHEIGHT:
        setLabel(QStringLiteral("Dynamic Height-%1").arg(refPressure));
        break;
    case RATIO:
        setLabel(QStringLiteral("Ratio (%1 / %2)")
                     .arg(drvdInputDisplayLabel(*this, 0), drvdInputDisplayLabel(*this, 1)));
        break;
    case DERIVATIVE:
    case DERIVATIVE2:
    case INTEGRAL:
        updateCalculusLabelAndUnits();
        break;
    case TIME:
    case TIMEVAR:
        updateTimeUnits();
        break;
    case QUALITYFLAG:
        setLabel(QStringLiteral("QF_") + drvdInputLabel(*this, 0));
        break;
    case SPECIFICVOLANOM:
        setLabel(QStringLiteral("Specific Volume Anomaly (EOS80) ~$d~#(%1,%2)")
                     .arg(shortest(doubleParam(0, 0.0)), shortest(doubleParam(1, 0.0))));
        break;
    case INTERPOLATEDVAR:
        setLabel(QStringLiteral("Interpolated %1").arg(drvdInputLabel(*this, 1)));
        setUnits(drvdInputUnits(*this, 1));
        break;
    case DATAERRORVAR:
        setLabel(QStringLiteral("StandardDeviation ") + drvdInputLabel(*this, 0));
        setUnits(drvdInputUnits(*this, 0));
        break;
    case STRINGID:
        updateStringIdLabel();
        break;
    default:
        if (isOlderCarbonateKind(m_kind))
            updateOlderCarbonateLabel();
        else if (isAnyPairCarbonateKind(m_kind))
            updateAnyPairCarbonateLabel();
        break;
    }
}

void RDrvdVariable::updateCalculusLabelAndUnits()
{
    const QString x = drvdInputLabel(*this, 0);
    const QString xUnits = drvdInputUnits(*this, 0);
    const QString y = drvdInputLabel(*this, 1);
    QString u = drvdInputUnits(*this, 1);
    if (m_kind == INTEGRAL) {
        setLabel(QStringLiteral("Integral_%1 { %2 } * d_%3").arg(shortest(doubleParam(0, 0.0)), y, x));
        if (!xUnits.isEmpty())
            u += QStringLiteral(" * %1").arg(xUnits);
        setUnits(u);
        return;
    }
    const bool second = m_kind == DERIVATIVE2;
    setLabel((second ? QStringLiteral("d/d_%2~^2 { %1 }") : QStringLiteral("d/d_%2 { %1 }")).arg(y, x));
    if (!xUnits.isEmpty())
        u += (second ? QStringLiteral(" (%1)~^-~^2") : QStringLiteral(" (%1)~^-~^1")).arg(xUnits);
    setUnits(u);
}

void RDrvdVariable::updateTimeUnits()
{
    static const char *const names[] = {"years", "days", "hours"};
    const int unit = intParam(1, 0);
    const QString name = unit >= 0 && unit <= 2 ? QString::fromLatin1(names[unit]) : QString();
    setUnits(QStringLiteral("%1 since %2-%3-%4")
                 .arg(name)
                 .arg(intParam(2, 0), 4, 10, QLatin1Char('0'))
                 .arg(intParam(3, 0), 2, 10, QLatin1Char('0'))
                 .arg(intParam(4, 0), 2, 10, QLatin1Char('0')));
}

void RDrvdVariable::updateStringIdLabel()
{
    const int index = intParam(0);
    const HUXVariable *text = nullptr;
    if (m_collection && index >= 0) {
        if (intParam(1, 0) != 0)
            text = index < m_collection->variableCount() ? m_collection->variable(index) : nullptr;
        else
            text = index < m_collection->metaVariableCount() ? m_collection->metaVariable(index) : nullptr;
    }
    if (text)
        setLabel(QStringLiteral("%1 String ID").arg(text->label()));
}

void RDrvdVariable::updateOlderCarbonateLabel()
{
    const double p = doubleParam(0);
    const double t = doubleParam(1);
    QString suffix = QStringLiteral("(P");
    if (!HUX::isMissing(p))
        suffix += QLatin1Char('=') + shortest(p);
    suffix += QLatin1Char(',');
    suffix += t == 1e10 ? QStringLiteral("~$Q~#") : QStringLiteral("T");
    if (!HUX::isMissing(t) && t != 1e10)
        suffix += QLatin1Char('=') + shortest(t);
    suffix += QStringLiteral(",ALK,DIC)");
    if (m_kind == PH_TCO2TALK) {
        setLabel(QStringLiteral("pH") + pHScale(intParam(1)) + QLatin1Char(' ') + suffix);
        setUnits(QString());
    } else {
        setLabel(carbonateBase(label()) + suffix);
    }
}

void RDrvdVariable::updateAnyPairCarbonateLabel()
{
    const double p = doubleParam(2);
    const double t = doubleParam(3);
    QString suffix = QStringLiteral("(P");
    if (p == 1e10)
        suffix += QStringLiteral("=var%1").arg(inputId(9) + 1);
    else if (!HUX::isMissing(p))
        suffix += QLatin1Char('=') + shortest(p);
    suffix += QStringLiteral(",T");
    if (t == 1e10)
        suffix += QStringLiteral("~$Q~#");
    else if (t == 2e10)
        suffix += QStringLiteral("=var%1").arg(inputId(10) + 1);
    else if (!HUX::isMissing(t))
        suffix += QLatin1Char('=') + shortest(t);
    const CarbonInputPair pair = carbonInputPair(intParam(1));
    if (!pair.name.isEmpty())
        suffix += QStringLiteral(",%1)").arg(pair.name);
    if (m_kind == PH_ANYP) {
        setLabel(QStringLiteral("pH") + pHScale(intParam(4)) + QLatin1Char(' ') + suffix);
        setUnits(QString());
    } else {
        setLabel(carbonateBase(label()) + suffix);
    }
}

void RDrvdVariable::reset()
{
    releaseAuxObjects();
    m_collection = nullptr;
    m_kind = NONE;
    m_inputIds.clear();
    m_intParams.clear();
    m_doubleParams.clear();
    m_textParams.clear();
}

void RDrvdVariable::releaseAuxObjects()
{
    if (m_releaseAux && !m_auxObjects.isEmpty() && m_auxObjects.first() != 0)
        m_releaseAux(auxPointer());
    m_releaseAux = nullptr;
    m_auxObjects.clear();
}

void RDrvdVariable::assignDerivation(const RDrvdVariable &other, HUXCollection *collection)
{
    if (&other == this) {
        if (collection && collection != m_collection) {
            HUXCollection *old = m_collection;
            m_collection = collection;
            if (!remapInputs(collection, m_kind, m_intParams, &m_inputIds, true, old))
                reset();
        }
        return;
    }
    releaseAuxObjects();
    m_collection = collection ? collection : other.m_collection;
    m_kind = other.m_kind;
    copyAuxObject(other);
    m_inputIds = other.m_inputIds;
    m_intParams = other.m_intParams;
    m_doubleParams = other.m_doubleParams;
    m_textParams = other.m_textParams;
    m_workBuffer.clear();
    if (m_collection != other.m_collection
        && !remapInputs(m_collection, m_kind, m_intParams, &m_inputIds, true, other.m_collection))
        reset();
}

DrvdVarInfo RDrvdVariable::catalogueEntry(int kind)
{
    for (const DrvdVarInfo &info : drvdVarCatalogue()) {
        if (info.kind == kind)
            return info;
    }
    return DrvdVarInfo();
}

QString RDrvdVariable::sdnAggregationText(HUXStation *station) const
{
    const QStringList codes = codeList();
    if (m_kind != SDNAGGREGATEDVAR || codes.isEmpty())
        return QString();
    QStringList parts;
    for (int i = 0; i < m_inputIds.size(); ++i) {
        const HUXVariable *input = inputVariable(i);
        if (!input || !station || station->varSampleCount(input->id()) < 1)
            continue;
        const QStringList own = input->codeList();
        if (!own.isEmpty())
            parts.append(own.first());
    }
    return QStringLiteral("%1 = [ %2 ]").arg(codes.first(), parts.join(QStringLiteral(" | ")));
}

double RDrvdVariable::inputValue(double setting, const double *perSample, int i,
                                 double defaultValue)
{
    if (HUX::isMissing(setting))
        return defaultValue;
    if (setting == 1e10)
        return perSample && i >= 0 ? perSample[i] : HUX::MissingValue;
    return setting;
}

double RDrvdVariable::inputTemperature(double setting, const double *perSample, int i,
                                       double pressure, double inSituTemperature, double salinity)
{
    if (HUX::isMissing(setting))
        return inSituTemperature;
    if (setting == 1e10) {
        const PotentialTemperatureFormula formula = potentialTemperatureFormula();
        if (!formula || HUX::isMissing(pressure) || HUX::isMissing(inSituTemperature)
            || HUX::isMissing(salinity))
            return HUX::MissingValue;
        return formula(pressure, inSituTemperature, salinity, 0.0);
    }
    if (setting == 2e10)
        return perSample && i >= 0 ? perSample[i] : HUX::MissingValue;
    return setting;
}

void RDrvdVariable::setPotentialTemperatureFormula(PotentialTemperatureFormula formula)
{
    potentialTemperatureFormula() = formula;
}

bool RDrvdVariable::checkInputs(HUXCollection *collection, int kind,
                                const QVector<int> &intParams, QVector<int> *inputIds)
{
    (void)intParams;
    if (!collection || !inputIds || kind == DRVDVART::NONE || !hasDrvdKindComputation(kind))
        return false;
    const int dataCount = collection->variableCount();
    for (int id : *inputIds)
        if (id >= 0 && id < dataCount && !collection->variable(id))
            return false;
    return true;
}

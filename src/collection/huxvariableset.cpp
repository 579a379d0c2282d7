#include "huxvariableset.h"

#include "huxcollection.h"
#include "huxqualityflagset.h"
#include "huxvariable.h"

class PVariableSet
{
public:
    explicit PVariableSet(HUXVariableSet *owner) : owner(owner) {}

    HUXVariableSet *owner;
    QList<HUXVariable *> meta;
    QList<HUXVariable *> data;
    int primaryIndex = 0;
    QMap<int, int> keyMap;
    int dataField = 0;
    int dataType = 0;
    int sampleScheme = 0;
    int stationScheme = 0;
};

HUXVariableSet::HUXVariableSet(const QList<HUXVariable *> &meta, const QList<HUXVariable *> &data,
                               int primaryIndex, const QMap<int, int> &keyMap, int dataField,
                               int dataType, int sampleQFSetId, int stationQFSetId)
    : d(new PVariableSet(this))
{
    d->meta = meta;
    d->data = data;
    d->primaryIndex = primaryIndex;
    d->keyMap = keyMap;
    d->dataField = dataField;
    d->dataType = dataType;
    d->sampleScheme = sampleQFSetId;
    d->stationScheme = stationQFSetId;
}

HUXVariableSet::HUXVariableSet(const HUXVariableSet &other) : d(new PVariableSet(this))
{
    d->meta = cloneVariables(other.d->meta);
    d->data = cloneVariables(other.d->data);
    d->primaryIndex = other.d->primaryIndex;
    d->keyMap = other.d->keyMap;
    d->dataField = other.d->dataField;
    d->dataType = other.d->dataType;
    d->sampleScheme = other.d->sampleScheme;
    d->stationScheme = other.d->stationScheme;
}

HUXVariableSet::HUXVariableSet(const HUXCollection &collection) : d(new PVariableSet(this))
{
    d->meta = cloneVariables(collection.metaVariables());
    d->data = cloneVariables(collection.variables());
    d->primaryIndex = collection.primaryVarIndex();
    collection.dataFieldAndType(&d->dataField, &d->dataType);
    d->sampleScheme = collection.sampleQualityFlagSet()->id();
    d->stationScheme = collection.stationQualityFlagSet()->id();
}

HUXVariableSet::~HUXVariableSet()
{
    clear();
    delete d;
}

int HUXVariableSet::metaVariableCount() const
{
    return d->meta.size();
}

HUXVariable *HUXVariableSet::metaVariable(int i) const
{
    return d->meta.value(i, nullptr);
}

HUXVariable *HUXVariableSet::metaVariableOfType(int varType) const
{
    return d->meta.value(indexOfMetaVarType(varType), nullptr);
}

int HUXVariableSet::indexOfMetaVarType(int varType) const
{
    return indexOfVarType(d->meta, varType);
}

int HUXVariableSet::indexOfMetaVariable(const QString &text) const
{
    return indexOfVariable(d->meta, text, Qt::CaseInsensitive);
}

QList<HUXVariable *> HUXVariableSet::metaVariables() const
{
    return d->meta;
}

QList<HUXVariable *> *HUXVariableSet::metaVariableList()
{
    return &d->meta;
}

void HUXVariableSet::appendMetaVariable(HUXVariable *v)
{
    d->meta.append(v);
}

void HUXVariableSet::appendMetaVariables(const QList<HUXVariable *> &list)
{
    d->meta.append(list);
}

int HUXVariableSet::variableCount() const
{
    return d->data.size();
}

HUXVariable *HUXVariableSet::variable(int i) const
{
    return d->data.value(i, nullptr);
}

QList<HUXVariable *> HUXVariableSet::variables() const
{
    return d->data;
}

QList<HUXVariable *> *HUXVariableSet::variableList()
{
    return &d->data;
}

void HUXVariableSet::appendVariable(HUXVariable *v)
{
    d->data.append(v);
}

void HUXVariableSet::appendVariables(const QList<HUXVariable *> &list)
{
    d->data.append(list);
}

bool HUXVariableSet::hasVariables() const
{
    return !d->meta.isEmpty() && !d->data.isEmpty();
}

int HUXVariableSet::primaryVarIndex() const
{
    return d->primaryIndex;
}

void HUXVariableSet::setPrimaryVarIndex(int index)
{
    d->primaryIndex = index;
}

HUXVariable *HUXVariableSet::primaryVariable() const
{
    return d->data.value(d->primaryIndex, nullptr);
}

int HUXVariableSet::dataField() const
{
    return d->dataField;
}

void HUXVariableSet::setDataField(int field)
{
    d->dataField = field;
}

int HUXVariableSet::dataType() const
{
    return d->dataType;
}

void HUXVariableSet::setDataType(int type)
{
    d->dataType = type;
}

int HUXVariableSet::sampleQFSetId() const
{
    return d->sampleScheme;
}

void HUXVariableSet::setSampleQFSetId(int id)
{
    d->sampleScheme = id;
}

int HUXVariableSet::stationQFSetId() const
{
    return d->stationScheme;
}

void HUXVariableSet::setStationQFSetId(int id)
{
    d->stationScheme = id;
}

QMap<int, int> HUXVariableSet::keyMap() const
{
    return d->keyMap;
}

int HUXVariableSet::keyCount() const
{
    return d->keyMap.size();
}

void HUXVariableSet::setKeyMap(const QMap<int, int> &map)
{
    d->keyMap = map;
}

void HUXVariableSet::clearKeyMap()
{
    d->keyMap.clear();
}

void HUXVariableSet::clear()
{
    deleteVariables(d->meta);
    deleteVariables(d->data);
    d->keyMap.clear();
    d->primaryIndex = 0;
}

void HUXVariableSet::applyVariableTypes(const QList<HUXVariable *> &templates, int qfSetId)
{
    for (HUXVariable *v : d->data) {
        v->setQualityFlagSet(qfSetId);
        const HUXVariable *t =
            findVariableByText(templates, v->displayLabel(false, false), Qt::CaseInsensitive);
        if (!t)
            continue;
        v->setSignificantDigits(t->significantDigits());
        v->setValueType(t->valueType(), t->byteLength());
        v->setQualityFlagSet(t->qualityFlagSet()->id());
    }
}

void HUXVariableSet::arrangeVariables(const QStringList &front, const QStringList &back,
                                      const QMap<int, int> &keys)
{
    QList<HUXVariable *> &data = d->data;
    const HUXVariable *primary = primaryVariable();
    const QString primaryText = primary ? primary->displayLabel(false, false) : QString();

    for (int i = front.size() - 1; i >= 0; --i) {
        const int at = indexOfVariable(data, front.at(i), Qt::CaseInsensitive);
        if (at >= 0)
            data.move(at, 0);
    }
    for (const QString &text : back) {
        const int at = indexOfVariable(data, text, Qt::CaseInsensitive);
        if (at >= 0)
            data.move(at, data.size() - 1);
    }

    const int newPrimary =
        primary ? indexOfVariable(data, primaryText, Qt::CaseInsensitive) : -1;
    d->primaryIndex = newPrimary < 0 ? 0 : newPrimary;

    QMap<int, int> keyMap;
    for (auto it = keys.constBegin(); it != keys.constEnd(); ++it) {
        if (it.value() < 0 || it.value() >= front.size())
            continue;
        const int at = indexOfVariable(data, front.at(it.value()), Qt::CaseInsensitive);
        if (at >= 0)
            keyMap.insert(it.key(), at);
    }
    d->keyMap = keyMap;
}

bool HUXVariableSet::isSeaDataNetCompliant() const
{
    const HUXVariable *primary = primaryVariable();
    if (!primary)
        return false;
    if (indexOfMetaVarType(HUXVariable::METALOCALCDIID) < 0
        || indexOfMetaVarType(HUXVariable::METAEDMOCODE) < 0)
        return false;
    const QString comment = primary->comment();
    return comment.contains(QLatin1String("SDN:P01::"))
        && comment.contains(QLatin1String("SDN:P06::"));
}

#ifndef HUXVARIABLESET_H
#define HUXVARIABLESET_H

#include <QList>
#include <QMap>
#include <QStringList>

class HUXCollection;
class HUXVariable;
class PVariableSet;

// The columns of a collection apart from its stations: meta and data
// variables, the primary variable, the key-variable map (role id -> data
// variable index), data field and type, and the flag schemes of station and
// sample values. The set owns the variables of both lists.
class HUXVariableSet
{
public:
    // Takes over the variables of both lists.
    HUXVariableSet(const QList<HUXVariable *> &meta, const QList<HUXVariable *> &data,
                   int primaryIndex, const QMap<int, int> &keyMap, int dataField, int dataType,
                   int sampleQFSetId, int stationQFSetId);
    // Clones every variable of the other set.
    HUXVariableSet(const HUXVariableSet &other);
    // Clones of the collection's variables, so that the set and the
    // collection each free their own; the key map is empty.
    explicit HUXVariableSet(const HUXCollection &collection);
    ~HUXVariableSet();

    HUXVariableSet &operator=(const HUXVariableSet &) = delete;

    int metaVariableCount() const;
    HUXVariable *metaVariable(int i) const;
    HUXVariable *metaVariableOfType(int varType) const;
    int indexOfMetaVarType(int varType) const;
    int indexOfMetaVariable(const QString &text) const;
    QList<HUXVariable *> metaVariables() const;
    QList<HUXVariable *> *metaVariableList();
    void appendMetaVariable(HUXVariable *v);
    void appendMetaVariables(const QList<HUXVariable *> &list);

    int variableCount() const;
    HUXVariable *variable(int i) const;
    QList<HUXVariable *> variables() const;
    QList<HUXVariable *> *variableList();
    void appendVariable(HUXVariable *v);
    void appendVariables(const QList<HUXVariable *> &list);

    // At least one meta and one data variable.
    bool hasVariables() const;
    int primaryVarIndex() const;
    void setPrimaryVarIndex(int index);
    HUXVariable *primaryVariable() const;
    int dataField() const;
    void setDataField(int field);
    int dataType() const;
    void setDataType(int type);
    int sampleQFSetId() const;
    void setSampleQFSetId(int id);
    int stationQFSetId() const;
    void setStationQFSetId(int id);

    QMap<int, int> keyMap() const;
    int keyCount() const;
    void setKeyMap(const QMap<int, int> &map);
    void clearKeyMap();

    // Deletes every variable, empties the key map, primary index 0.
    void clear();

    // Every data variable gets the scheme, and the digits, value type and
    // scheme of the template with its "label [units]" text.
    void applyVariableTypes(const QList<HUXVariable *> &templates, int qfSetId);
    // Moves the data variables named in front to the front and those named
    // in back to the end, keeps the primary variable and rebuilds the key map
    // from key -> position in front.
    void arrangeVariables(const QStringList &front, const QStringList &back,
                          const QMap<int, int> &keys);
    bool isSeaDataNetCompliant() const;

private:
    PVariableSet *d;
};

#endif

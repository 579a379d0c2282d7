#ifndef RDRVDVARIABLE_H
#define RDRVDVARIABLE_H

#include "drvdvartypes.h"
#include "huxvariable.h"

#include <QVector>

class HUXCollection;
class HUXStation;

// A variable whose values are computed per station rather than stored. It
// carries its kind, the collection it belongs to and the ids of its input
// variables in that collection (data-variable indices or derived ids); the
// computation comes with the formula library.
class RDrvdVariable : public HUXVariable
{
public:
    RDrvdVariable(const QString &label, const QString &units, int significantDigits, int kind);
    RDrvdVariable(const RDrvdVariable &other) = default;

    HUXVariable *clone() const override;
    bool isDerived() const override;

    // Fills the station's buffers of this variable; nonzero on success. No
    // kind can be computed yet, so every call reports failure.
    virtual int compute(HUXStation *station, bool filtered);

    int kind() const { return m_kind; }

    HUXCollection *collection() const { return m_collection; }
    void setCollection(HUXCollection *collection) { m_collection = collection; }

    QVector<int> inputIds() const { return m_inputIds; }
    void setInputIds(const QVector<int> &ids) { m_inputIds = ids; }
    // -1 outside the input list.
    int inputId(int i) const;
    void setInputId(int i, int id);
    // The position of the id in the inputs, appended first when absent.
    int addInputId(int id);
    // The collection's variable of input i; none without a collection, for
    // a position outside the inputs or a negative id.
    HUXVariable *inputVariable(int i) const;

    // False for the kinds that need a station's whole profile.
    bool isSampleWise() const;

private:
    int m_kind;
    HUXCollection *m_collection = nullptr;
    QVector<int> m_inputIds;
};

#endif

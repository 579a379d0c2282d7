#ifndef RDRVDVARIABLESET_H
#define RDRVDVARIABLESET_H

#include "missingvalues.h"

#include <QList>
#include <QMap>
#include <QVector>

class HUXCollection;
class RDrvdVariable;

// The derived variables of a view (or a collection) by variable id. The set
// owns them. Automatic ids are the smallest free ones from 32000 upward; the
// map-related kinds always live under their fixed ids, so that windows and
// view documents can name them without looking them up.
class RDrvdVariableSet
{
public:
    enum {
        FirstAutomaticId = 32000,
        LongitudeId = 100000,
        LatitudeId = 100001,
        SectionCoordinateId = 200000
    };

    RDrvdVariableSet();
    // Copies of the other set's variables under the same ids.
    RDrvdVariableSet(const RDrvdVariableSet &other);
    ~RDrvdVariableSet();

    RDrvdVariableSet &operator=(const RDrvdVariableSet &) = delete;

    // Takes the variable over under the id (the missing integer asks for an
    // automatic one; the fixed kinds take their fixed ids) and returns the
    // id given. A variable held under that id before leaves the set without
    // being deleted.
    int add(RDrvdVariable *var, int id = HUX::MissingInt);
    // Deletes every variable, with keepSection all but the section
    // coordinate; the number deleted.
    int clear(bool keepSection);
    // Deletes the variable and every variable computed from it (the section
    // coordinate alone); the number deleted, 0 for an id not held.
    int removeWithDependents(int id);
    // Deletes the variables that use one of the ids, directly or through
    // other derived variables; the listed ones stay.
    int removeDependentsOf(const QList<int> &ids);
    // Appends the ids of those dependents to the result.
    void collectDependents(const QList<int> &ids, QList<int> &result) const;
    int removeIds(const QList<int> &ids);
    // The id of the first variable of the kind whose input ids equal the
    // given ones (any inputs without them); the missing integer when none.
    int findByKindAndInputs(int kind, const QVector<int> *inputs) const;

    // Makes and adds the station time variable of the netCDF export: the
    // station date in the unit (0 years, 1 days, 2 hours) since the
    // reference date; none when it cannot be made.
    RDrvdVariable *addStationTimeVariable(HUXCollection *collection, int year, int month, int day,
                                          int unit);

    QList<int> ids() const;
    // None for an id not held.
    RDrvdVariable *variable(int id) const;
    QList<RDrvdVariable *> variables() const;
    int count() const { return m_variables.size(); }
    bool contains(int id) const { return m_variables.contains(id); }

private:
    QMap<int, RDrvdVariable *> m_variables;
};

#endif

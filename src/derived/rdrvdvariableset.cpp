/*
 * Keeps derived variables in a map from id to owned pointer and works out which of them depend on
 * others. Variables enter through add, which settles the id and deletes a variable it displaces,
 * and leave through clear or removeIds, which delete them, so pointers handed out earlier die with
 * their entry. The removals that follow dependencies first let collectDependents list ids without
 * touching the map, and delete only afterwards.
 */
#include "rdrvdvariableset.h"

#include "huxstatus.h"
#include "rdrvdvariable.h"

#include <memory>

RDrvdVariableSet::RDrvdVariableSet() = default;

RDrvdVariableSet::RDrvdVariableSet(const RDrvdVariableSet &other)
{
    // Each variable is cloned, so the two sets never share a pointer. Keeping the keys lets input
    // ids that name other derived variables still fit in the copy.
    for (auto it = other.m_variables.cbegin(); it != other.m_variables.cend(); ++it)
        add(new RDrvdVariable(*it.value()), it.key());
}

RDrvdVariableSet::~RDrvdVariableSet()
{
    clear(false);
}

int RDrvdVariableSet::add(RDrvdVariable *var, int id)
{
    if (!var)
        return HUX::MissingInt;
    // With 32000, 32001 and 32003 held, the search ends at 32002, so an id freed by a removal is
    // given out again.
    if (id == HUX::MissingInt) {
        id = FirstAutomaticId;
        while (m_variables.contains(id))
            ++id;
    }
    // These kinds override even an id the caller asked for, which limits the set to one variable
    // of each.
    switch (var->kind()) {
    case DRVDVART::SECTION_COORDINATE:
        id = SectionCoordinateId;
        break;
    case DRVDVART::LONGITUDE:
        id = LongitudeId;
        break;
    case DRVDVART::LATITUDE:
        id = LatitudeId;
        break;
    default:
        break;
    }
    var->setId(id);
    // The set owns its variables: one that a new one replaces goes.
    RDrvdVariable *replaced = m_variables.value(id, nullptr);
    m_variables.insert(id, var);
    // Adding the same pointer again under its own id must not delete it.
    if (replaced != var)
        delete replaced;
    return id;
}

int RDrvdVariableSet::clear(bool keepSection)
{
    int removed = 0;
    for (auto it = m_variables.begin(); it != m_variables.end();) {
        if (keepSection && it.key() == SectionCoordinateId) {
            ++it;
            continue;
        }
        delete it.value();
        // erase returns the next entry; advancing the old iterator would use a removed node.
        it = m_variables.erase(it);
        ++removed;
    }
    return removed;
}

void RDrvdVariableSet::collectDependents(const QList<int> &ids, QList<int> &result) const
{
    // One pass in id order: a dependent joins the search, so chains through
    // earlier-numbered variables are followed.
    QList<int> search = ids;
    // With ids {5}, where 32000 uses 5 and 32001 uses 32000, the result gains 32000 and then
    // 32001.
    for (auto it = m_variables.cbegin(); it != m_variables.cend(); ++it) {
        if (search.contains(it.key()))
            continue;
        const QVector<int> inputs = it.value()->inputIds();
        for (int input : inputs) {
            if (search.contains(input)) {
                result.append(it.key());
                search.append(it.key());
                break;
            }
        }
    }
}

int RDrvdVariableSet::removeIds(const QList<int> &ids)
{
    int removed = 0;
    for (int id : ids) {
        // take yields null for an id not held, so an id listed twice is deleted and counted once.
        RDrvdVariable *var = m_variables.take(id);
        if (var) {
            delete var;
            ++removed;
        }
    }
    return removed;
}

int RDrvdVariableSet::removeWithDependents(int id)
{
    if (!m_variables.contains(id))
        return 0;
    QList<int> removal;
    if (id != SectionCoordinateId)
        collectDependents({id}, removal);
    removal.append(id);
    return removeIds(removal);
}

int RDrvdVariableSet::removeDependentsOf(const QList<int> &ids)
{
    QList<int> dependents;
    collectDependents(ids, dependents);
    return removeIds(dependents);
}

int RDrvdVariableSet::findByKindAndInputs(int kind, const QVector<int> *inputs) const
{
    // The lowest matching id wins, and the inputs must agree in order as well as in value.
    for (auto it = m_variables.cbegin(); it != m_variables.cend(); ++it) {
        if (it.value()->kind() == kind && (!inputs || it.value()->inputIds() == *inputs))
            return it.key();
    }
    return HUX::MissingInt;
}

QList<int> RDrvdVariableSet::ids() const
{
    return m_variables.keys();
}

RDrvdVariable *RDrvdVariableSet::variable(int id) const
{
    return m_variables.value(id, nullptr);
}

QList<RDrvdVariable *> RDrvdVariableSet::variables() const
{
    return m_variables.values();
}

RDrvdVariable *RDrvdVariableSet::addStationTimeVariable(HUXCollection *collection, int year,
                                                        int month, int day, int unit)
{
    const DrvdVarInfo info = RDrvdVariable::catalogueEntry(DRVDVART::TIME);
    int status = HUX::VarNotFound;
    QString message;
    auto var = std::make_unique<RDrvdVariable>(&status, &message, collection, info.label,
                                               info.units, DRVDVART::TIME, info.significantDigits,
                                               QVector<int>(),
                                               QVector<int>({0, unit, year, month, day}));
    // On this return the unique_ptr still owns the variable and deletes it.
    if (status != HUX::NoErr)
        return nullptr;
    var->updateLabelAndUnits();
    var->setLabel(QStringLiteral("Decimal Gregorian Days of the station"));
    // Builds on the units that updateLabelAndUnits left, so that call has to come first.
    var->setUnits(QStringLiteral("%1 00:00:00 UTC").arg(var->units()));
    var->setComment(QStringLiteral("Relative Gregorian Days with decimal part"));
    var->setSignificantDigits(5);
    // Ownership must leave the unique_ptr before the set takes it, or both would delete the
    // variable.
    RDrvdVariable *added = var.release();
    add(added);
    return added;
}

// Moving a derived variable's inputs to another collection.

#include "rdrvdvariable.h"

#include "drvdcatalogue.h"
#include "huxcollection.h"
#include "rdrvdcollectionservices.h"

using namespace DRVDVART;

namespace {

enum { PressureRole = 0, DepthRole = 1, TemperatureRole = 2, PotTemperatureRole = 3,
       SalinityRole = 4, OxygenRole = 5, DicRole = 9, AlkalinityRole = 10, Cfc11Role = 11,
       Cfc12Role = 12, Cfc10Role = 13, Cfc113Role = 14, Ch4Role = 15, Sf6Role = 27,
       Fco2Role = 29, Pco2Role = 30, ConductivityRole = 37, AnyVariableRole = -95 };

bool inRange(int kind, int first, int last)
{
    return kind >= first && kind <= last;
}

// Kinds whose inputs are vertical coordinate, temperature and salinity.
bool takesVerticalTemperatureSalinity(int kind)
{
    return inRange(kind, 1, 8) || inRange(kind, 19, 33) || kind == 43 || kind == 44 || kind == 47
        || inRange(kind, 60, 62) || inRange(kind, 69, 73) || kind == 75 || inRange(kind, 84, 96)
        || inRange(kind, 104, 108) || inRange(kind, 112, 120) || inRange(kind, 122, 125)
        || kind == 127 || inRange(kind, 131, 135);
}

// The key-variable role of each leading input; empty for the kinds whose
// inputs are matched by label and units.
QVector<int> inputRoles(int kind, const QVector<int> &intParams)
{
    const int vertical = !intParams.isEmpty() && intParams.first() == 1 ? PressureRole : DepthRole;
    QVector<int> roles;
    if (kind == PRESSURE || kind == TEOS_PRESSURE)
        return {DepthRole};
    if (kind == DEPTH || kind == TEOS_DEPTH)
        return {PressureRole};
    if (takesVerticalTemperatureSalinity(kind)) {
        roles = {vertical, kind == INSITUTEMP ? PotTemperatureRole : TemperatureRole, SalinityRole};
    } else if (kind == TFREEZING || kind == TEOS_ABSSAL || kind == TEOS_REFSAL
               || kind == TEOS_PRESAL || kind == TEOS_TFREEZING || kind == TEOS_MELTINGENTHALPY) {
        roles = {vertical, SalinityRole};
    } else if (kind == TEOS_PSALFROMCOND || kind == TEOS_BRINEABSSAL) {
        roles = {vertical, TemperatureRole};
    } else if (kind == TEOS_INSITUTEMPFROMCT || kind == TEOS_PSALFROMABSSAL) {
        roles = {vertical};
    }

    if (kind == OXYSATUR || kind == AOU) {
        roles.append(OxygenRole);
    } else if (kind == CFC11SATUR || kind == CFC11PPRESS) {
        roles.append(Cfc11Role);
    } else if (kind == CFC12SATUR || kind == CFC12PPRESS) {
        roles.append(Cfc12Role);
    } else if (kind == CFC10SATUR || kind == CFC10PPRESS) {
        roles.append(Cfc10Role);
    } else if (kind == CFC113SATUR || kind == CFC113PPRESS) {
        roles.append(Cfc113Role);
    } else if (kind == CH4SATUR || kind == CH4PPRESS) {
        roles.append(Ch4Role);
    } else if (kind == SF6SATUR || kind == SF6PPRESS) {
        roles.append(Sf6Role);
    } else if (inRange(kind, PH_TCO2TALK, CO3_TCO2TALK)
               || inRange(kind, FCO2_TCO2TALK, REVELLEFAC_TCO2TALK)) {
        roles << DicRole << AlkalinityRole;
    } else if (inRange(kind, CO2_ANYP, TALK_ANYP)) {
        const CarbonInputPair pair = carbonInputPair(intParams.value(1, HUX::MissingInt));
        if (pair.firstRole != HUX::MissingInt)
            roles.append(pair.firstRole);
        if (pair.secondRole != HUX::MissingInt)
            roles.append(pair.secondRole);
    } else if (kind == FCO2_PCO2) {
        roles.append(Pco2Role);
    } else if (kind == PCO2_FCO2) {
        roles.append(Fco2Role);
    } else if (kind == TEOS_PSALFROMCOND) {
        roles.append(ConductivityRole);
    }
    return roles;
}

// Every data and derived variable of the collection with its id, for the
// search by label and units.
QList<HUXVariable *> candidateVariables(HUXCollection *collection, QVector<int> *ids)
{
    QList<int> all;
    if (const RDrvdCollectionServices *services = RDrvdCollectionServices::instance())
        all = services->variableIds(collection);
    else
        for (int i = 0; i < collection->variableCount(); ++i)
            all.append(i);
    QList<HUXVariable *> list;
    for (int id : all) {
        if (HUXVariable *v = collection->variable(id)) {
            list.append(v);
            ids->append(id);
        }
    }
    return list;
}

} // namespace

bool RDrvdVariable::remapInputs(HUXCollection *newCollection, int kind,
                                const QVector<int> &intParams, QVector<int> *inputIds, bool store,
                                HUXCollection *oldCollection)
{
    if (!inputIds)
        return false;
    const QVector<int> roles = inputRoles(kind, intParams);
    const RDrvdCollectionServices *services = RDrvdCollectionServices::instance();
    QVector<int> mapped = *inputIds;
    bool ok = true;

    // Inputs named by a role follow the new collection's key variables.
    const int byRole = qMin(roles.size(), mapped.size());
    for (int k = 0; k < byRole; ++k) {
        if (roles[k] == AnyVariableRole)
            continue;
        const int found = services && newCollection ? services->varForRole(newCollection, roles[k])
                                                    : HUX::MissingInt;
        if (store) {
            // A role the new collection does not fill leaves the input
            // without a variable there.
            if (found == HUX::MissingInt)
                ok = false;
            else
                mapped[k] = found;
        } else if (found != mapped[k]) {
            ok = false;
        }
    }
    // An input that a role names but the variable lacks counts as different.
    for (int k = byRole; k < roles.size(); ++k) {
        if (roles[k] != AnyVariableRole)
            ok = false;
    }

    // The other inputs are the same variables when label and units match;
    // without the old collection there is nothing to compare them with.
    if (oldCollection && newCollection) {
        QVector<int> ids;
        const QList<HUXVariable *> candidates = candidateVariables(newCollection, &ids);
        for (int k = roles.isEmpty() ? 0 : byRole; k < mapped.size(); ++k) {
            const int id = mapped[k];
            if (id == HUX::MissingInt)
                continue;
            const HUXVariable *input = oldCollection->variable(id);
            const int at = input ? indexOfVariable(candidates, input->displayLabel(false, false)) : -1;
            if (at < 0) {
                ok = false;
                continue;
            }
            if (store)
                mapped[k] = ids.at(at);
            else if (ids.at(at) != id)
                ok = false;
        }
    }
    if (store)
        *inputIds = mapped;
    return ok;
}

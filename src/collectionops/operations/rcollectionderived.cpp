/*
 * Connects derived variables and collections in both directions. An object registered during
 * static initialization answers what a derived variable asks of its collection, after a cast to
 * RCollection that may fail and then yields a fallback result. The RCollection methods work on
 * m_derivedSet, which may be null: lookups then give null or the missing integer, removals give 0,
 * and lists hold no derived entries. The categories at the end depend on the collection's data
 * field alone, not on the set.
 */
#include "rcollection.h"

#include "drvdvartypes.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "pcollection.h"
#include "huxstation.h"
#include "rcollectioninventory.h"
#include "rdrvdcollectionservices.h"
#include "rdrvdvariable.h"
#include "rdrvdvariableset.h"
#include "rgoodcovcriteria.h"

using namespace DRVDVART;

namespace {

// What derived variables reach of the application's collection: every
// collection they belong to in the program is an RCollection.
class CollectionServices : public RDrvdCollectionServices
{
public:
    int varForRole(HUXCollection *collection, int role) const override
    {
        // The cast gives null both for a null pointer and for a collection of another class, so
        // these cases share the missing integer with an RCollection that has no key variables.
        auto *c = dynamic_cast<RCollection *>(collection);
        RKeyVariables *keys = c ? c->keyVariables() : nullptr;
        // No prompt: a copy or check never asks the user.
        return keys ? keys->varForRole(role, VariablePrompt()) : HUX::MissingInt;
    }

    QMap<QString, int> textValues(HUXCollection *collection, int index, bool data) const override
    {
        auto *c = dynamic_cast<RCollection *>(collection);
        QMap<QString, int> counts;
        if (!c)
            return counts;
        // The flag decides whether index names a data or a meta variable; data counts come back by
        // value, meta counts are filled into the local map.
        if (data)
            return c->textValueCounts(index, nullptr, 0);
        c->metaTextValueCounts(&counts, index, nullptr, 0);
        return counts;
    }

    QList<int> variableIds(HUXCollection *collection) const override
    {
        auto *c = dynamic_cast<RCollection *>(collection);
        return c ? c->variableIds(true, true) : QList<int>();
    }

    double cruiseNumber(HUXCollection *collection, HUXStation *station) const override
    {
        auto *c = dynamic_cast<RCollection *>(collection);
        RCollectionInventory *inventory = c ? c->inventory() : nullptr;
        const int index = station ? station->stationIndex() : -1;
        if (!inventory || !inventory->isValid() || index < 0)
            return HUX::MissingValue;
        const int cruise = inventory->stationCruiseId(index);
        // Ids from 0 become numbers from 1: id 0 gives 1.0, id 4 gives 5.0, and a negative id
        // gives the missing value.
        return cruise >= 0 ? cruise + 1.0 : HUX::MissingValue;
    }

    bool hasGoodCoverage(HUXCollection *collection, int n, const double *primaries,
                         const double *values, double start, double end) const override
    {
        auto *c = dynamic_cast<RCollection *>(collection);
        // A collection of another class passes without a check, while an RCollection that returns
        // no criteria counts as not covered.
        if (!c)
            return true;
        RGoodCovCriteria *criteria = c->goodCoverageCriteria();
        return criteria && criteria->hasGoodCoverage(n, primaries, values, start, end);
    }
};

// Must stay above installed: objects of one source file are initialized in the order of their
// definition, and the registered address has to stay valid while the program runs.
const CollectionServices services;

// Installed before main with the collection layer, which every program that
// has collections with derived variables links.
const bool installed = [] {
    RDrvdCollectionServices::install(&services);
    return true;
}();

} // namespace

QList<RDrvdVariable *> RCollection::derivedVariables() const
{
    return m_derivedSet ? m_derivedSet->variables() : QList<RDrvdVariable *>();
}

RDrvdVariable *RCollection::derivedVariable(int id) const
{
    return m_derivedSet ? m_derivedSet->variable(id) : nullptr;
}

int RCollection::derivedVariableId(int kind) const
{
    return m_derivedSet ? m_derivedSet->findByKindAndInputs(kind, nullptr) : HUX::MissingInt;
}

RDrvdVariable *RCollection::derivedVariableOfKind(int kind, const QVector<int> *inputs) const
{
    if (!m_derivedSet)
        return nullptr;
    // Two steps, kind and inputs to id, then id to variable. The id is passed on unchecked, so a
    // search without a match relies on variable() knowing no such id.
    return m_derivedSet->variable(m_derivedSet->findByKindAndInputs(kind, inputs));
}

int RCollection::removeDerivedVariable(int id)
{
    if (!m_derivedSet)
        return 0;
    // -1 is reserved for the whole set and so can't name a single variable here.
    if (id == -1)
        return m_derivedSet->clear(false);
    return m_derivedSet->removeWithDependents(id);
}

int RCollection::removeDependentDerivedVariables(const QList<int> &ids)
{
    if (!m_derivedSet)
        return 0;
    // An empty list means the whole set, not nothing: a caller that computes its ids must test for
    // an empty list first if nothing is to be removed.
    if (ids.isEmpty())
        return m_derivedSet->clear(false);
    return m_derivedSet->removeDependentsOf(ids);
}

void RCollection::dependentDerivedVariables(const QList<int> &ids, QList<int> *result) const
{
    // Without a set *result keeps what it held; it is not cleared here.
    if (m_derivedSet && result)
        m_derivedSet->collectDependents(ids, *result);
}

QList<int> RCollection::numericVarIds() const
{
    // The back end's indices come first and the derived ids are appended, so both kinds share one
    // list of ids.
    QList<int> ids = backEnd()->numericVarIndices();
    if (m_derivedSet)
        ids += m_derivedSet->ids();
    return ids;
}

int RCollection::totalVariableCount() const
{
    return variableCount() + (m_derivedSet ? m_derivedSet->count() : 0);
}

// The map grows in two stages: a field within the range gets four categories, and only
// GeneralField and Ocean get the four ocean ones as well. QMap sorts by key, so the order of the
// inserts has no effect: "Carbon" is inserted fifth but comes first when iterating.
QMap<QString, QList<int>> RCollection::derivedVariableCategories() const
{
    QMap<QString, QList<int>> categories;
    int field = 0;
    int type = 0;
    dataFieldAndType(&field, &type);
    // Relies on GeneralField and Sediment being the lowest and highest field values; a field
    // outside them gets an empty map.
    if (field < HUXCollection::GeneralField || field > HUXCollection::Sediment)
        return categories;

    categories.insert(QStringLiteral("Expressions, Derivatives, Integrals"),
                      {DERIVATIVE, DERIVATIVE2, EXPRESSION, INTEGRAL, MACRO, RATIO});
    categories.insert(QStringLiteral("Metadata"),
                      {CRUISENO, LATITUDE, LONGITUDE, METAVARVALUE, STATIONNO});
    categories.insert(QStringLiteral("Special"),
                      {AGGREGATEDVAR, CONVERTEDVAR, DATAERRORVAR, DIFFREF, INTERPOLATEDVAR,
                       PATCHES, QUALITYFLAG, STRINGID});
    categories.insert(QStringLiteral("Time"),
                      {DAYOFMONTH, DAYOFMONTHVAR, DAYOFWEEK, DAYOFWEEKVAR, DAYOFYEAR,
                       DAYOFYEARVAR, DAYTIME, DAYTIMEVAR, MONTHOFYEAR, MONTHOFYEARVAR, TIME,
                       TIMEVAR, YEAR, YEARVAR});
    if (field != HUXCollection::GeneralField && field != HUXCollection::Ocean)
        return categories;

    categories.insert(QStringLiteral("Carbon"),
                      {TALK_ANYP, CO2_ANYP, CO3_ANYP, TCO2_ANYP, FCO2_ANYP, FCO2_PCO2, HCO3_ANYP,
                       OMEGAA_ANYP, OMEGAC_ANYP, PCO2_ANYP, PCO2_FCO2, PH_ANYP, REVELLEFAC_ANYP});
    categories.insert(QStringLiteral("Gases"),
                      {AOU, CFC11SATUR, CFC12SATUR, CFC10SATUR, CFC113SATUR, CH4SATUR, OXYSATUR,
                       CFC11PPRESS, CFC12PPRESS, CFC10PPRESS, CFC113PPRESS, CH4PPRESS, SF6PPRESS,
                       SF6SATUR});
    categories.insert(QStringLiteral("Physical Properties (EOS80)"),
                      {DEPTH, TFREEZING, INSITUDENSITY, INSITUTEMP, POTDENSITY, POTTEMP, PRESSURE,
                       SOUNDVEL, SPECIFICHEAT, SPECIFICVOLANOM, SPICINESS});
    categories.insert(
        QStringLiteral("Physical Properties (TEOS-10)"),
        {TEOS_ABSSAL, TEOS_BRINEABSSAL, TEOS_ADIABATICLAPSERATE, BVFREQU, TEOS_CABBELINGCOEFF,
         TEOS_CONDFROMPSAL, TEOS_CONSTEMP, TEOS_DEPTH, TEOS_DYNAMICENTHALPY, DYNHEIGHT,
         TEOS_TFREEZING, TEOS_INSITUDENSITY, TEOS_INSITUTEMPFROMCT, TEOS_ISENTROPICCOMPRESS,
         TEOS_EVAPENTHALPY, TEOS_MELTINGENTHALPY, GAMMA_N, TEOS_POTDENSITY, TEOS_POTTEMP,
         POTVORTICITY, TEOS_PSALFROMABSSAL, TEOS_PSALFROMCOND, TEOS_PRESAL, TEOS_PRESSURE,
         TEOS_REFSAL, TEOS_CONTRACTIONCOEFF, TEOS_SOUNDVEL, TEOS_SPECIFICENTHALPY, TEOS_ENTROPY,
         TEOS_SPECIFICHEAT, TEOS_INTERNALENERGY, TEOS_SPECIFICVOLANOM, TEOS_SPICINESS0,
         TEOS_SPICINESS1, TEOS_SPICINESS2, TEOS_STABILITYRATIO, TEOS_EXPANSIONCOEFF,
         TEOS_THERMOBARICCOEFF, TEOS_TURNERANGLE});
    return categories;
}

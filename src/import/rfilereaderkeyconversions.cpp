// The association entries as the readers' column loops use them, and the
// conversions of vertical coordinates and temperatures that run after a
// station has been read.

#include "rfilereader.h"

#include "huxvariable.h"
#include "huxvariableset.h"
#include "rimportvariable.h"
#include "rvarassociation.h"

bool RFileReader::associationEntry(AssociationMap::const_iterator entry, RImportStation *station,
                                   AssociationEntry *out)
{
    if (!station || !out)
        return false;
    const RVarAssociation *record = entry.value();
    const HUXVariableSet *set = station->header().variableSet;
    const int index = entry.key();
    if (!record || !set || index < 0 || index >= set->variableCount() || index >= station->columnCount())
        return false;

    AssociationEntry e;
    e.index = index;
    e.variable = set->variable(index);
    if (!e.variable)
        return false;
    e.flagScheme = *e.variable->qualityFlagSet();
    e.defaultFlag = e.flagScheme.defaultFlag();
    e.numeric = e.variable->isNumeric();
    e.column = &station->column(index);
    e.source = record->source;
    if (e.source) {
        e.valueSource = e.source->valueSource();
        e.flagSource = e.source->flagSource();
        e.errorSource = e.source->errorSource();
        e.extraSource = e.source->extraSource();
    }
    e.conversion = record->conversion;
    e.factor = record->factor;
    e.offset = record->offset;
    e.constantValue = record->value;
    e.constantText = record->text;
    *out = e;
    return true;
}

/*
 * Hands out empty variable sets by value, with primary index 0, whatever the argument.
 */
#include "rcollection.h"

#include "huxvariableset.h"

HUXVariableSet RCollection::templateVariableSet(int)
{
    return HUXVariableSet({}, {}, 0, {}, 0, 0, 0, 0);
}

HUXVariableSet RCollection::variableSetOfFile(const QString &)
{
    return HUXVariableSet({}, {}, 0, {}, 0, 0, 0, 0);
}

/*
 * Gives an empty list of standard data variables for every argument.
 */
#include "standardvariables.h"

#include "huxvariable.h"

QList<HUXVariable *> standardDataVariables(int)
{
    return {};
}

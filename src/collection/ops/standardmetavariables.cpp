/*
 * Gives empty standard variable lists for every argument, with a default count of 0.
 */
#include "standardmetavariables.h"

#include "huxvariable.h"

QList<HUXVariable *> standardMetaVariables(int, int *defaultCount)
{
    if (defaultCount)
        *defaultCount = 0;
    return {};
}

QMap<int, int> standardKeyVariables(int)
{
    return {};
}

/*
 * Gives fixed answers about variable roles: none is pressure, depth or vertical, and kinds are -1.
 * The prompt is not called and the bool pointer not written.
 */
#include "rcollection.h"

#include "missingvalues.h"

bool RCollection::isPressureVariable(int)
{
    return false;
}

bool RCollection::isDepthVariable(int)
{
    return false;
}

int RCollection::verticalVariable(bool *, const VariablePrompt &)
{
    return HUX::MissingInt;
}

int RCollection::timeKind(HUXVariable *) const
{
    return -1;
}

bool RCollection::isSdnCollection() const
{
    return false;
}

int RCollection::importTypeOfName(const QString &)
{
    return -1;
}

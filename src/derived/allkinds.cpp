#include "allkinds.h"

#include "drvdkinds.h"

void registerAllDerivedKinds()
{
    // Each family of kinds adds its line here: registerXxxKinds();
}

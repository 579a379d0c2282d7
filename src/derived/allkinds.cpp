#include "allkinds.h"

#include "drvdkinds.h"
#include "drvdteos10kinds.h"
#include "drvdtimekinds.h"

void registerAllDerivedKinds()
{
    // Each family of kinds adds its line here.
    registerTimePositionKinds();
    registerTeos10Kinds();
}

#include "allkinds.h"

#include "drvdeos80kinds.h"
#include "drvdkinds.h"
#include "drvdtimekinds.h"

void registerAllDerivedKinds()
{
    // Each family of kinds adds its line here.
    registerTimePositionKinds();
    registerEos80Kinds();
}

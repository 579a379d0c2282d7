// The axis-variable specification is a header-only value type; this file
// gives it a place in the library beside its header.
#include "rvarspec.h"

static_assert(RVarSpec::none().toInt64() == 0x0000000180000002LL,
              "the unset specification packs to kind 1 over the unset id");

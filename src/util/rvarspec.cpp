// The axis-variable type is a header-only value type; this file
// gives it a place in the library beside its header.
#include "rvarspec.h"

static_assert(RVarSpec::none().toInt64() == 0x0000000180000002LL,
              "the unset axis variable packs to kind 1 over the unset id");

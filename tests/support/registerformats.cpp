// Linked into the test programs that open collections: registers the
// program's storage formats before any test runs, as the program's entry
// point does.
#include "allformats.h"

namespace {

const bool registered = [] {
    registerAllCollectionFormats();
    return true;
}();

} // namespace

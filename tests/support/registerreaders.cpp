// Linked into the test programs that import files: registers the program's
// import readers before any test runs, as the program's entry point does.
#include "allreaders.h"

namespace {

const bool registered = [] {
    registerAllReaders();
    return true;
}();

} // namespace

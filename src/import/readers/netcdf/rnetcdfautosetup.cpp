#include "rnetcdffilereader.h"

bool RNetCdfFileReader::autoSetUpEmulation(HUXVariableSet *, int) { return false; }

#include "rnetcdffilereader.h"

#include "rncvarcache.h"

int64_t RNetCdfFileReader::stationHyperslab(int, RNcHyperslab &) const { return 0; }
int RNetCdfFileReader::sampleHyperslab(int, int, RNcHyperslab &) const { return 0; }
int RNetCdfFileReader::readValues(int, const RNcHyperslab &, int, double *) { return 0; }
int RNetCdfFileReader::readLevelValues(int, int, int n, const int *, double *) { return n; }
int RNetCdfFileReader::readTextValues(int, const RNcHyperslab &, int, char *) { return 0; }
int64_t RNetCdfFileReader::loadVariableValues(RNcVariable &) { return 0; }
void RNetCdfFileReader::loadAllVariableValues() {}
void RNetCdfFileReader::applyValueConversion(const RNcVariable &, int64_t, double *) {}

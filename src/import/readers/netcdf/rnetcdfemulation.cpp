#include "rnetcdffilereader.h"

#include "huxvariable.h"

void RNetCdfFileReader::getPrimaryVariable(int *varIndex, int *length, double *value) const
{
    if (varIndex)
        *varIndex = m_primaryVarID;
    if (length)
        *length = m_primaryVarLength;
    if (value)
        *value = m_dmyPrimaryVarVal;
}
bool RNetCdfFileReader::selectPrimaryVariable(int) { return false; }
void RNetCdfFileReader::setPrimaryVariable(int, int, double) {}
RNcVariable *RNetCdfFileReader::raggedCountVariable(int) const { return nullptr; }
int RNetCdfFileReader::updateUsableVariables() { return 0; }
int RNetCdfFileReader::stationCount(int *countVar, int *) const
{
    if (countVar)
        *countVar = -1;
    return 0;
}
int RNetCdfFileReader::updateStationCount() { return 0; }
int RNetCdfFileReader::limitStationCount(int) { return 0; }
int RNetCdfFileReader::selectStation(int) { return 0; }
bool RNetCdfFileReader::setUpEmulation(HUXVariableSet *) { return false; }
HUXVariable *RNetCdfFileReader::makeCollectionVariable(const RNcVariable &, int) const { return nullptr; }
bool RNetCdfFileReader::loadEmulation(const QString &, HUXVariableSet *) { return false; }
bool RNetCdfFileReader::readStationRecord(HUXStation &, int) { return false; }
void RNetCdfFileReader::stationPosition(double *lon, double *lat, RNcHyperslab &)
{
    *lon = -1e10;
    *lat = -1e10;
}
double RNetCdfFileReader::stationTime(RNcHyperslab &) { return -1e10; }
int RNetCdfFileReader::readFilteredLevelValues(int, int, int, int, const int *, double *,
                                               const HUXSampleFilter &)
{
    return 0;
}
RCollection *RNetCdfFileReader::emulatedCollection() const { return nullptr; }

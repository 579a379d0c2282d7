#include "rnetcdffilereader.h"

bool RNetCdfFileReader::prepareCollection(const HUXVariableSet *, HUXCollection *) { return false; }
int RNetCdfFileReader::mappedVariable(int dataIndex) const
{
    return m_varMap.value(dataIndex, NoVariable);
}
int RNetCdfFileReader::flagVariableOf(int k) const
{
    const RNcVariable *v = variable(k);
    return v ? v->flagVar : -1;
}
int RNetCdfFileReader::errorVariableOf(int k) const
{
    const RNcVariable *v = variable(k);
    return v ? v->errorVar : -1;
}
int RNetCdfFileReader::flagOffsetOf(int k) const
{
    const RNcVariable *v = variable(k);
    return v ? v->flagOffset : 0;
}
bool RNetCdfFileReader::readStationMeta(HUXStation *, int) { return false; }
int RNetCdfFileReader::readStationValues(int, int, double *) { return 0; }
int RNetCdfFileReader::textWidth(int) const { return 0; }
int RNetCdfFileReader::readStationTexts(int, int, char *) { return 0; }
int RNetCdfFileReader::valuesPerStation(int *) { return 0; }
QString RNetCdfFileReader::ncStringValue(const HUXVariable *, int) { return QString(); }
void RNetCdfFileReader::resetCache() {}

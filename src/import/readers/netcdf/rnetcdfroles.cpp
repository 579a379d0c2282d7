#include "rnetcdffilereader.h"

#include "huxdomain.h"

int RNetCdfFileReader::findSourceVariable(const HUXVariable *, int *conversion)
{
    if (conversion)
        *conversion = 0;
    return -1;
}
void RNetCdfFileReader::readStringValue(QString &out, const HUXVariable *, int) { out.clear(); }
bool RNetCdfFileReader::guessMetaAssociations() { return false; }
RImportVariable *RNetCdfFileReader::importVariable(int) { return nullptr; }
bool RNetCdfFileReader::setUpCoordinates() { return false; }
bool RNetCdfFileReader::setDimensionRole(int, int) { return false; }
void RNetCdfFileReader::coordinateIndices(int *lonVar, int *latVar, int *lonDim, int *latDim) const
{
    *lonVar = m_lonVar;
    *latVar = m_latVar;
    *lonDim = m_lonDim;
    *latDim = m_latDim;
}
void RNetCdfFileReader::dataDomain(HUXDomain &, bool) {}
int RNetCdfFileReader::fitSubsetToRegion(double, double, double, double, int) { return 0; }

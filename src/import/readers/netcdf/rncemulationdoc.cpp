#include "rnetcdffilereader.h"

#include <QDomDocument>
#include <QDomElement>

void RNetCdfFileReader::writeNetcdfEmulation(QDomDocument &, QDomElement &, const HUXCollection *) const {}
bool RNetCdfFileReader::readNetcdfEmulation(const QDomElement &, int *leadDimension)
{
    if (leadDimension)
        *leadDimension = -1;
    return false;
}
bool RNetCdfFileReader::loadNetcdfEmulation(const QDomDocument &, QList<int> *, QList<int> *) { return false; }

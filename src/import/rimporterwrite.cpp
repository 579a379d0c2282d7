// Writing the stations an import delivers into the target collection.

#include "rimporter.h"

RImportStation *RImporter::importStation() const
{
    return nullptr;
}

RStation *RImporter::targetStation() const
{
    return nullptr;
}

bool RImporter::setupDuplicateCheck(bool)
{
    return false;
}

bool RImporter::prepareStation(RStation *)
{
    return true;
}

QString RImporter::makeHistoryLine() const
{
    return QString();
}

int RImporter::writeStation(RStation *, const QString &, bool, bool, bool *)
{
    return 9;
}

RStation *RImporter::mergeStation(RStation *, int)
{
    return nullptr;
}

QVector<int> RImporter::matchSamples(RStation *, RStation *, const HUXVariable *)
{
    return QVector<int>();
}

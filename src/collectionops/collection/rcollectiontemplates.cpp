#include "rcollection.h"

#include "huxcollection.h"
#include "huxqualityflagset.h"
#include "huxvariableset.h"
#include "standardmetavariables.h"
#include "standardvariables.h"

namespace {

HUXVariableSet emptyVariableSet()
{
    return HUXVariableSet({}, {}, 0, {}, HUXCollection::GeneralField, HUXCollection::GeneralType,
                          HUXQualityFlagSet::HUX, HUXQualityFlagSet::HUX);
}

} // namespace

HUXVariableSet RCollection::templateVariableSet(int importType)
{
    if (importType == 0 || importType == -1)
        return emptyVariableSet();

    int dataType = HUXCollection::Profiles;
    int sampleScheme = HUXQualityFlagSet::HUX;
    int stationScheme = HUXQualityFlagSet::HUX;
    switch (importType) {
    case 4: // the Argo trajectory, too, is a time series here
    case 6:
    case 14:
    case 15:
    case 16:
    case 17:
        dataType = HUXCollection::TimeSeries;
        break;
    case 10:
        stationScheme = HUXQualityFlagSet::GTSPP;
        break;
    case 11:
        dataType = HUXCollection::TimeSeries;
        stationScheme = HUXQualityFlagSet::GTSPP;
        break;
    case 18:
    case 19:
        sampleScheme = HUXQualityFlagSet::WOCESAMPLE;
        break;
    case 20:
        stationScheme = HUXQualityFlagSet::WODSTATION;
        break;
    default:
        break;
    }
    return HUXVariableSet(standardMetaVariables(importType), standardDataVariables(importType), 0,
                          standardKeyVariables(importType), HUXCollection::Ocean, dataType,
                          sampleScheme, stationScheme);
}

HUXVariableSet RCollection::variableSetOfFile(const QString &path)
{
    // Only the descriptor is read: the collection is not opened, so no
    // access lock is taken on it.
    RCollection collection(path, QString(), nullptr);
    if (collection.readVariableDefinitions() != HUX::NoErr)
        return emptyVariableSet();
    return collection.variableSet();
}

#ifndef RISOSURFACE_H
#define RISOSURFACE_H

#include "risostationlist.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <QVector>

#include <memory>

class HUXSampleFilter;
class HUXVariable;
class RCollection;
class RGeographicMap;
class RIsoSurfaceVar;
class RStation;

// The isosurface variables of a view, by id: four built-in station
// coordinates first, then the data variables the user defines. All
// station data are read through the set's own station record, whose sample
// filter is the set's; values are indexed by position in the map window's
// station list.
class RIsoSurface
{
public:
    // Pseudo variable ids: 100000 .. 101001 are reserved, four are in use.
    enum {
        LongitudeId = 100000,
        LatitudeId = 100001,
        TimeId = 101000,
        DayOfYearId = 101001,
        FirstPseudoId = 100000,
        LastPseudoId = 101001,
        BuiltInCount = 4,
        StationCapacity = 10000
    };

    RIsoSurface(RCollection *collection, const RIsoStationList *stationList,
                const RGeographicMap *map);
    ~RIsoSurface();
    RIsoSurface(const RIsoSurface &) = delete;
    RIsoSurface &operator=(const RIsoSurface &) = delete;

    static bool isPseudoId(int varId) { return varId >= FirstPseudoId && varId <= LastPseudoId; }

    RCollection *collection() const { return m_collection; }
    RStation *stationBuffer() const { return m_stationBuffer.get(); }
    const RGeographicMap *map() const { return m_map; }
    void setMap(const RGeographicMap *map) { m_map = map; }
    const RIsoStationList *stationList() const { return m_stationList; }
    int stationCount() const;
    int stationAt(int position) const;
    int builtInCount() const { return m_builtInCount; }

    int reset();
    int resetWithDefaults();
    int add(RIsoSurfaceVar *v, int id);
    int remove(int id);
    int update(int id);
    void invalidateStation(int position);
    RIsoSurfaceVar *variable(int id) const { return m_variables.value(id, nullptr); }
    int count() const { return m_variables.size(); }

    QList<int> ids() const { return m_variables.keys(); }
    QList<int> ids(bool builtIn, bool data) const;
    QStringList labels(bool plain) const;

    void setCollection(RCollection *collection);
    int removeInvalid();

    HUXSampleFilter sampleFilter() const;
    int setSampleFilter(const HUXSampleFilter &filter);

    void computeStation(int position, const QList<int> *ids = nullptr);
    int computeMetaValues(int n, const int *stationIds);
    int computeFromGrid(int n, const int *stationIds, const QList<int> *ids = nullptr);

    // Loads the station into the station buffer unless it is loaded already
    // (level profiles of the loaded station stay cached); its sample count.
    int loadStation(int station);
    // The profile of the variable on the station's levels of the primary
    // variable (the levels themselves for the primary variable), cached per
    // loaded station; empty when there is none. spread receives the
    // interpolation's spread value per level when given.
    QVector<double> levelProfile(HUXVariable *var, double *spread = nullptr);

private:
    double allowedSpread(int level, const double *levels) const;

    RCollection *m_collection = nullptr;
    std::unique_ptr<RStation> m_stationBuffer;
    const RGeographicMap *m_map = nullptr;
    const RIsoStationList *m_stationList = nullptr;
    int m_builtInCount = BuiltInCount;
    QMap<int, RIsoSurfaceVar *> m_variables;
};

#endif

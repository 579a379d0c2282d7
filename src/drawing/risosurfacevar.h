#ifndef RISOSURFACEVAR_H
#define RISOSURFACEVAR_H

#include <QString>

#include <vector>

class HUXVariable;
class RCollection;
class RIsoSurface;

// One isosurface variable: a number per station of the map's station list,
// the value of a variable where the surface variable takes the surface
// value (or at the profile's first or last value, or where the surface
// variable is smallest or largest), or one of the built-in station
// coordinates. Values are computed on first request and kept until the
// cache is cleared. Each entry remembers the station it was computed for:
// the map's list changes under the set (a station filter, a new map range),
// and an entry whose position now names another station is computed again.
class RIsoSurfaceVar
{
public:
    enum { LevelCount = 100 };

    RIsoSurfaceVar() = default;
    RIsoSurfaceVar(RIsoSurface *set, int varId, int surfaceVarId, double surfaceValue);
    // The definition of another variable, for a new set.
    RIsoSurfaceVar(const RIsoSurfaceVar &other, RIsoSurface *set);
    RIsoSurfaceVar(const RIsoSurfaceVar &) = delete;
    RIsoSurfaceVar &operator=(const RIsoSurfaceVar &) = delete;

    void setup(RIsoSurface *set, int varId, int surfaceVarId, double surfaceValue);

    RIsoSurface *set() const { return m_set; }
    int varId() const { return m_varId; }
    int surfaceVarId() const { return m_surfaceVarId; }
    double surfaceValue() const { return m_surfaceValue; }
    double rangeMin() const { return m_rangeMin; }
    double rangeMax() const { return m_rangeMax; }
    bool isPseudo() const;

    void clearCache();
    void allocateCache();
    bool hasCache() const { return !m_values.empty(); }
    // Entries of the cache (the station-list length when it was allocated).
    int cacheSize() const { return static_cast<int>(m_values.size()); }
    // The cache itself; none without one. Bulk fills store through
    // storeValue, which records the station with the value.
    double *cacheData() { return m_values.empty() ? nullptr : m_values.data(); }
    // The position counts as not yet computed.
    void invalidate(int position);
    // Stores the value computed for the station at the position.
    void storeValue(int position, int station, double value);
    // The cached value at the position when it was computed for the station
    // the list holds there now; 1e10 (not computed) otherwise.
    double cachedValue(int position) const;

    double value(int position);
    void computeValue(int position);
    QString valueText(int position, int digits);

    QString label(bool plain) const;
    static QString labelFor(const RCollection *collection, int varId, int surfaceVarId,
                            double surfaceValue, bool plain);
    QString units(bool plain) const;
    void extendRange(double a, double b, bool niceLimits);

    // The values of the bulk path of netCDF collections for the first n
    // positions; n when filled, 0 when the per-station computation applies.
    int computeFromGrid(int n, const int *stationIds);

    // A built-in coordinate of the collection station from the inventory;
    // missing for other ids and without a valid inventory.
    double pseudoValue(int station) const;

    // The spread values of the last level interpolation.
    const double *levelWork() const { return m_levelWork; }

    static QString isoLevelText(double value, int digits);
    static double isoLevelFromText(const QString &text);

private:
    double stationValue(int station);
    // Brings the cache in line with the set's station list: a new length
    // allocates it afresh, an entry of another station counts as not
    // computed. false when the position lies outside the list.
    bool followStationList(int position);
    double dataValue(int station, HUXVariable *var, HUXVariable *surface);
    double valueAtSurface(HUXVariable *var, HUXVariable *surface, const double *v, int n);
    double levelMethodValue(HUXVariable *var, HUXVariable *surface);

    RIsoSurface *m_set = nullptr;
    int m_varId = 0;
    int m_surfaceVarId = 0;
    double m_surfaceValue = -1e10;
    double m_rangeMin = -1e10;
    double m_rangeMax = 1e10;
    std::vector<double> m_values;
    // The collection station of each cache entry (-1: none yet).
    std::vector<int> m_stations;
    double m_levelWork[LevelCount] = {};
};

#endif

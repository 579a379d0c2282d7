#ifndef RGOODCOVCRITERIA_H
#define RGOODCOVCRITERIA_H

#include <vector>

class HUXCollection;
class HUXStation;

// Whether a station's profile of a variable covers a range of the primary
// variable (depth, pressure) well enough for integrals, isosurface values
// and transports: more valid values than a minimum count, a larger share
// of the samples than a minimum per cent, and no gap between neighbouring
// valid values as wide as the allowed gap, which grows with the primary
// value up to an upper limit. The criteria live in group "Good Coverage" of
// the collection's settings file.
class RGoodCovCriteria
{
public:
    static constexpr int DefaultMinimumCount = 4;
    static constexpr int DefaultMinimumPercent = 20;
    static constexpr double DefaultGapAtMinimum = 175.0;
    static constexpr double DefaultGapSlope = 0.5;
    static constexpr double DefaultGapUpperLimit = 700.0;

    // Defaults, then the collection's settings (none: the defaults only).
    explicit RGoodCovCriteria(HUXCollection *collection);

    // A missing or empty key keeps the current value.
    void load();
    void save() const;
    // Criteria set to other values than the settings file gave (or the
    // defaults, with none in the file) since the last load or save.
    bool isChanged() const { return m_changed; }
    void set(int minimumCount, int minimumPercent, double gapAtMinimum, double gapSlope,
             double gapUpperLimit);
    void get(int *minimumCount, int *minimumPercent, double *gapAtMinimum, double *gapSlope,
             double *gapUpperLimit) const;

    double allowedGap(double p) const;
    // The station's profile of the collection's variable at the index,
    // filtered, from start to end on the primary axis (-1e10: no limit).
    // Passes without a collection or a station.
    bool hasGoodCoverage(HUXStation *station, int variableIndex, double start, double end);
    // The same test of a profile already at hand: n values and the primary
    // values of their samples, as the station's filter leaves them.
    bool hasGoodCoverage(int n, const double *primaries, const double *values, double start,
                         double end);

    HUXCollection *collection() const { return m_collection; }

private:
    HUXCollection *m_collection; // not owned
    int m_minimumCount = DefaultMinimumCount;
    int m_minimumPercent = DefaultMinimumPercent;
    double m_gapAtMinimum = DefaultGapAtMinimum;
    double m_gapSlope = DefaultGapSlope;
    double m_gapUpperLimit = DefaultGapUpperLimit;
    mutable bool m_changed = false;
    std::vector<double> m_scratch; // primary values of the last test
};

#endif

#ifndef RGOODCOVCRITERIA_H
#define RGOODCOVCRITERIA_H

class RCollection;
class RStation;

// The good-coverage criteria of a collection: whether a station's profile of
// a variable is dense enough to be used. The criteria themselves (counts,
// percentages, gap limits) and their settings come with the statistics
// layer; until then nothing is loaded or saved and every profile passes.
class RGoodCovCriteria
{
public:
    explicit RGoodCovCriteria(RCollection *collection);

    void load();
    void save() const;

    // Station, variable id, window on the primary axis (-1e10: none).
    bool test(RStation *station, int varId, double start, double end) const;

    RCollection *collection() const { return m_collection; }

private:
    RCollection *m_collection;
};

#endif

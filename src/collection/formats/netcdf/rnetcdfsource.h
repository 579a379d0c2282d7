#ifndef RNETCDFSOURCE_H
#define RNETCDFSOURCE_H

#include <QString>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <cstdint>

class HUXCollection;
class HUXDomain;
class HUXStation;
class QDomDocument;
class QDomElement;
class HUXVariable;
class HUXVariableSet;

// What the netCDF-backed collection asks of the reader that serves it: the
// generic netCDF reader of the import layer implements it, so the storage
// layer never sees the reader's own records. Variable numbers k are the
// reader's netCDF variable indices; data-variable indices v are the
// collection's.
class RNetCdfSource
{
public:
    // The variable map's answer for a data variable without netCDF
    // counterpart (also given for a data variable the map does not hold).
    static constexpr int NoVariable = static_cast<int>(0x80000002u);
    // Map values with a meaning of their own: every value is the fill value
    // (a constant "Dummy" primary variable), or every value is missing.
    static constexpr int FillVariable = -1;
    static constexpr int MissingVariable = -2;

    virtual ~RNetCdfSource() = default;

    // Builds the collection's meta and data variables from the emulation and
    // the associations of the set (appended through the collection) and the
    // variable map; the readiness afterwards.
    virtual bool prepareCollection(const HUXVariableSet *set, HUXCollection *collection) = 0;
    // True when the last preparation gave stations.
    virtual bool isReady() const = 0;

    virtual int mappedVariable(int dataIndex) const = 0;
    // The value of every sample of a variable mapped to FillVariable.
    virtual double fillValue() const = 0;
    virtual int ncVariableCount() const = 0;
    // -1 for none.
    virtual int flagVariableOf(int k) const = 0;
    virtual int errorVariableOf(int k) const = 0;
    // Added to a numeric flag value of variable k's flag variable to give
    // the stored flag character.
    virtual int flagOffsetOf(int k) const = 0;
    // The stored flag character of a flag value of variable k: the value
    // plus the offset of k's flag variable, the default for a missing
    // value. Every reader of flags goes through here, so that a station and
    // a filtered level read the same characters.
    uint8_t storedFlag(int k, double value, uint8_t defaultFlag) const
    {
        return storedFlagWithOffset(value, flagOffsetOf(k), defaultFlag);
    }
    // The stored flags of n flag values of variable k, its offset asked once.
    void storedFlags(int k, const double *values, int n, uint8_t defaultFlag, uint8_t *out) const
    {
        const int offset = flagOffsetOf(k);
        for (int i = 0; i < n; ++i)
            out[i] = storedFlagWithOffset(values[i], offset, defaultFlag);
    }
    static uint8_t storedFlagWithOffset(double value, int offset, uint8_t defaultFlag)
    {
        if (value == -1e10 || !std::isfinite(value))
            return defaultFlag;
        const double code = std::trunc(value) + offset;
        return static_cast<uint8_t>(std::min(255.0, std::max(0.0, code)));
    }

    // Makes the station current; its number of samples.
    virtual int selectStation(int index) = 0;
    // The station the last selectStation made current, while the source's
    // position still belongs to it; -1 once anything else (a subset change,
    // a search over positions) has moved it. A source that cannot tell
    // answers -1, and every read selects again.
    virtual int selectedStation() const { return -1; }
    // The current station's meta values (after selectStation), into a
    // station that its caller has just cleared.
    virtual bool readStationMeta(HUXStation *station, int index) = 0;
    // n values of variable k at the current station as doubles (-1e10 for
    // missing); the number of values read, below 1 when nothing could be
    // read (out is then untouched).
    virtual int readStationValues(int k, int n, double *out) = 0;
    // readStationValues where the source holds the current station's values
    // of variable k in memory already (the whole variable, or a block read
    // for an earlier station), so that they cost no request of the file;
    // below 0, with out untouched, where they would. A back end loads such
    // columns with the station's data, before anyone asks for them.
    virtual int heldStationValues(int k, int n, double *out)
    {
        (void)k;
        (void)n;
        (void)out;
        return -1;
    }
    // Characters per text of a char variable (0 for other variables).
    virtual int textWidth(int k) const = 0;
    // n texts of variable k at the current station, text i at
    // i x (textWidth + 1), each ending in a zero byte; the number of texts,
    // below 1 when nothing could be read.
    virtual int readStationTexts(int k, int n, char *out) = 0;
    // counts (ncVariableCount entries) receives the number of values per
    // station of every netCDF variable; the number for the sample axis.
    virtual int valuesPerStation(int *counts) = 0;
    // A netCDF string value of the collection variable at the sample
    // (sample 0 for a meta variable); empty when there is none.
    virtual QString ncStringValue(const HUXVariable *variable, int sample) = 0;

    // The emulation settings in a view document: the "NetcdfEmulation"
    // element appended to the parent (the "View" element), and its dimension
    // settings read back from under a "View" element; false when it has
    // none. Elements that name nothing of this file are skipped, each with
    // a line in skipped.
    // A source without settings of its own writes nothing and reads none.
    virtual void writeViewEmulation(QDomDocument &doc, QDomElement &parent,
                                    const HUXCollection *collection) const
    {
        (void)doc;
        (void)parent;
        (void)collection;
    }
    virtual bool readViewEmulation(const QDomElement &viewElement, QStringList *skipped)
    {
        (void)viewElement;
        (void)skipped;
        return false;
    }

    // A dimension's coordinate values (the whole dimension, as stored) and
    // the index subset the emulation takes of it: first index, stride and
    // last index.
    struct CoordinateSubset
    {
        QVector<double> values;
        int64_t first = 0;
        int64_t stride = 1;
        int64_t last = -1;
    };
    // The first dimension whose coordinate variable is netCDF variable k,
    // searched among the dimensions of netCDF variable of (among all
    // dimensions when of is -1); false when there is none or its values do
    // not read. A source without dimensions has none.
    virtual bool coordinateSubset(int k, int of, CoordinateSubset *out)
    {
        (void)k;
        (void)of;
        (void)out;
        return false;
    }

    // What the reads since the last call found against the file's own
    // description (a value outside its valid range, a flag that is none of
    // its flag values, a coordinate out of order), one text each, for the
    // import log; the call empties the list. A source that checks nothing
    // has nothing to tell.
    virtual QStringList takeReadWarnings() { return QStringList(); }

    // The longitude/latitude box of the data over the current subsets (over
    // the full dimensions with fullDimensions), which the view's first map
    // of the collection shows; false, with out untouched, for a source that
    // has no positions to tell.
    virtual bool dataDomain(HUXDomain *out, bool fullDimensions)
    {
        (void)out;
        (void)fullDimensions;
        return false;
    }

    // Cuts the station subset to the stations of a map's longitude/latitude
    // range, with at most maxStations stations, and gives the collection
    // the new station count. The station count afterwards; -1, with nothing
    // changed, for a source without subsets. changed (when given) tells
    // whether the stations now stand at other indices, so that whatever
    // holds station indices can let go of them.
    virtual int fitSubsetToDomain(double lonMin, double lonMax, double latMin, double latMax,
                                  int maxStations, bool *changed)
    {
        (void)lonMin;
        (void)lonMax;
        (void)latMin;
        (void)latMax;
        (void)maxStations;
        if (changed)
            *changed = false;
        return -1;
    }

    // What the collection's inventory keeps of station index: its samples,
    // its position (longitude in 0..360, -1e10 when missing) and its time
    // as an absolute day with the time of day as fraction (-1e10 when
    // missing); false for an index outside the stations or a source that
    // cannot tell.
    virtual bool stationSummary(int index, int *samples, double *lon, double *lat, double *dayTime)
    {
        (void)index;
        (void)samples;
        (void)lon;
        (void)lat;
        (void)dayTime;
        return false;
    }
    // stationSummary of n stations from first on, entry i of each array for
    // station first + i, in one pass where the source can tell them without
    // selecting each station. The number told from first on: below n where
    // the station after them cannot be told.
    virtual int stationSummaries(int first, int n, int *samples, double *lon, double *lat,
                                 double *dayTime)
    {
        for (int i = 0; i < n; ++i) {
            if (!stationSummary(first + i, samples + i, lon + i, lat + i, dayTime + i))
                return i;
        }
        return n;
    }

    // The source is a data-server URL.
    virtual bool isRemote() const = 0;
    // Empties the disk cache of a remote source.
    virtual void resetCache() = 0;
};

#endif

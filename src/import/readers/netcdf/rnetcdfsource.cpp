#include "rnetcdffilereader.h"

#include "huxcollection.h"
#include "rcollection.h"
#include "rimporter.h"
#include "rncvarcache.h"

#include <algorithm>
#include <vector>

namespace {

// One station's values of one variable are read through one block; a
// hyperslab that addresses more is taken for a damaged file.
constexpr int64_t MaxStationValues = int64_t(1) << 27;

} // namespace

bool RNetCdfFileReader::prepareCollection(const HUXVariableSet *set, HUXCollection *collection)
{
    m_emulationValid = false;
    // The emulation works on the set it was laid out with; without one given
    // that is the importer's.
    const HUXVariableSet *layout = set ? set : (importer() ? importer()->variableSet() : nullptr);
    auto *target = dynamic_cast<RCollection *>(collection);
    if (!layout || !target)
        return false;
    setEmulatedCollection(target);
    // setUpEmulation only reads the set; its signature predates the const.
    return setUpEmulation(const_cast<HUXVariableSet *>(layout));
}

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

bool RNetCdfFileReader::readStationMeta(HUXStation *station, int index)
{
    return station && readStationRecord(*station, index);
}

int RNetCdfFileReader::readStationValues(int k, int n, double *out)
{
    if (!out || n < 0 || !variable(k))
        return -1;
    RNcHyperslab h;
    if (stationHyperslab(k, h) < 0 || h.total < 0 || h.total > MaxStationValues)
        return -1;
    if (h.total == 0 || n == 0)
        return 0;
    if (h.total <= n)
        return readValues(k, h, n, out) < 0 ? -1 : static_cast<int>(h.total);
    // A variable with more values per station than samples fills only the
    // samples; the rest is read aside.
    std::vector<double> all(static_cast<size_t>(h.total));
    if (readValues(k, h, static_cast<int>(h.total), all.data()) < 0)
        return -1;
    std::copy(all.begin(), all.begin() + n, out);
    return n;
}

int RNetCdfFileReader::textWidth(int k) const
{
    const RNcVariable *v = variable(k);
    return v ? std::max(0, v->stringLength) : 0;
}

int RNetCdfFileReader::readStationTexts(int k, int n, char *out)
{
    if (!out || n < 0 || !variable(k))
        return -1;
    RNcHyperslab h;
    if (stationHyperslab(k, h) < 0 || h.total < 0 || h.total > MaxStationValues)
        return -1;
    if (h.total == 0 || n == 0)
        return 0;
    const int64_t stride = int64_t(textWidth(k)) + 1;
    if (h.total <= n)
        return readTextValues(k, h, n, out) < 0 ? -1 : static_cast<int>(h.total);
    std::vector<char> all(static_cast<size_t>(h.total * stride), 0);
    if (readTextValues(k, h, static_cast<int>(h.total), all.data()) < 0)
        return -1;
    std::copy(all.begin(), all.begin() + n * stride, out);
    return n;
}

int RNetCdfFileReader::valuesPerStation(int *counts)
{
    for (int k = 0; k < m_variables.size(); ++k) {
        RNcHyperslab h;
        const bool ok = stationHyperslab(k, h) >= 0;
        if (counts)
            counts[k] = ok ? static_cast<int>(std::min<int64_t>(h.total, INT32_MAX)) : 0;
    }
    if (m_primaryVarID >= 0 && m_primaryVarID < m_variables.size()) {
        RNcHyperslab h;
        if (stationHyperslab(m_primaryVarID, h) >= 0)
            return static_cast<int>(std::min<int64_t>(h.total, INT32_MAX));
    }
    return m_primaryVarLength;
}

QString RNetCdfFileReader::ncStringValue(const HUXVariable *variable, int sample)
{
    QString text;
    if (variable)
        readStringValue(text, variable, sample);
    return text;
}

void RNetCdfFileReader::resetCache()
{
    if (m_cache)
        m_cache->reset();
}

bool RNetCdfFileReader::setUpNetCdfEmulation(HUXVariableSet *set)
{
    return set && autoSetUpEmulation(set);
}

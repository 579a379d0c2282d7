#include "rgoodcovcriteria.h"

#include "huxcollection.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "rsettingsfile.h"

#include <QString>

#include <algorithm>
#include <cstdint>

namespace {

const char *const Group = "Good Coverage";
const char *const MinimumCountKey = "# Values";
const char *const MinimumPercentKey = "% Values";
const char *const GapAtMinimumKey = "Gap@minPrimVar";
const char *const GapSlopeKey = "Gap Slope";
const char *const GapUpperLimitKey = "Gap Upper Limit";

} // namespace

RGoodCovCriteria::RGoodCovCriteria(HUXCollection *collection) : m_collection(collection)
{
    load();
}

void RGoodCovCriteria::load()
{
    if (!m_collection)
        return;
    const RSettingsFile settings(m_collection->settingsFilePath(), nullptr,
                                 QString::fromLatin1(Group));
    m_minimumCount = settings.intValue(QString::fromLatin1(MinimumCountKey), m_minimumCount);
    m_minimumPercent =
        settings.intValue(QString::fromLatin1(MinimumPercentKey), m_minimumPercent);
    m_gapAtMinimum =
        settings.doubleValue(QString::fromLatin1(GapAtMinimumKey), m_gapAtMinimum);
    m_gapSlope = settings.doubleValue(QString::fromLatin1(GapSlopeKey), m_gapSlope);
    m_gapUpperLimit =
        settings.doubleValue(QString::fromLatin1(GapUpperLimitKey), m_gapUpperLimit);
    m_changed = false;
}

void RGoodCovCriteria::save() const
{
    if (!m_collection)
        return;
    RSettingsFile settings(m_collection->settingsFilePath(), nullptr, QString::fromLatin1(Group));
    settings.setIntValue(QString::fromLatin1(MinimumCountKey), m_minimumCount);
    settings.setIntValue(QString::fromLatin1(MinimumPercentKey), m_minimumPercent);
    settings.setDoubleValue(QString::fromLatin1(GapAtMinimumKey), m_gapAtMinimum);
    settings.setDoubleValue(QString::fromLatin1(GapSlopeKey), m_gapSlope);
    settings.setDoubleValue(QString::fromLatin1(GapUpperLimitKey), m_gapUpperLimit);
    settings.save();
    m_changed = false;
}

void RGoodCovCriteria::set(int minimumCount, int minimumPercent, double gapAtMinimum,
                           double gapSlope, double gapUpperLimit)
{
    if (minimumCount != m_minimumCount || minimumPercent != m_minimumPercent
        || gapAtMinimum != m_gapAtMinimum || gapSlope != m_gapSlope
        || gapUpperLimit != m_gapUpperLimit)
        m_changed = true;
    m_minimumCount = minimumCount;
    m_minimumPercent = minimumPercent;
    m_gapAtMinimum = gapAtMinimum;
    m_gapSlope = gapSlope;
    m_gapUpperLimit = gapUpperLimit;
}

void RGoodCovCriteria::get(int *minimumCount, int *minimumPercent, double *gapAtMinimum,
                           double *gapSlope, double *gapUpperLimit) const
{
    *minimumCount = m_minimumCount;
    *minimumPercent = m_minimumPercent;
    *gapAtMinimum = m_gapAtMinimum;
    *gapSlope = m_gapSlope;
    *gapUpperLimit = m_gapUpperLimit;
}

double RGoodCovCriteria::allowedGap(double p) const
{
    return std::min(p * m_gapSlope + m_gapAtMinimum, m_gapUpperLimit);
}

bool RGoodCovCriteria::hasGoodCoverage(HUXStation *station, int variableIndex, double start,
                                       double end)
{
    if (!m_collection || !station)
        return true;
    const HUXVariable *variable = m_collection->variable(variableIndex);
    const HUXVariable *primary = m_collection->primaryVariable();
    if (!variable || !primary || !variable->isNumeric())
        return false;
    const int n = station->sampleCount();
    if (n <= 0)
        return false;
    const double *values = station->varValues(variable, true);
    const double *primaries = station->varValues(primary, true);
    if (!values || !primaries)
        return false;
    return hasGoodCoverage(n, primaries, values, start, end);
}

bool RGoodCovCriteria::hasGoodCoverage(int n, const double *primaries, const double *values,
                                       double start, double end)
{
    if (n <= 0 || !primaries || !values)
        return false;
    // The window limits count as values: a profile that reaches close to
    // both ends of the window covers it.
    std::vector<double> &list = m_scratch;
    list.clear();
    list.reserve(static_cast<size_t>(n) + 2);
    if (start != HUX::MissingValue)
        list.push_back(start);
    for (int i = 0; i < n; ++i) {
        if (primaries[i] != HUX::MissingValue && values[i] != HUX::MissingValue)
            list.push_back(primaries[i]);
    }
    if (end != HUX::MissingValue && (list.empty() || end > list.back()))
        list.push_back(end);

    const int64_t k = static_cast<int64_t>(list.size());
    if (k <= m_minimumCount || (k * 100) / n <= m_minimumPercent)
        return false;
    // The allowed gap is taken at the middle of each pair; a start above
    // the first sample gives a negative difference, which never fails.
    for (size_t i = 1; i < list.size(); ++i) {
        const double a = list[i - 1], b = list[i];
        if (b - a >= allowedGap((a + b) / 2.0))
            return false;
    }
    return true;
}

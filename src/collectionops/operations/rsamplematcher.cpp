/*
 * Pairs a value with an entry of an array under one tolerance rule. The rule's parameters come
 * from a settings file, from direct values or from a percentage, and whichever was applied last is
 * in force. A search computes the limit once, from the searched value, and tests the candidates
 * against it.
 */
#include "rsamplematcher.h"

#include "rsettingsfile.h"

#include <algorithm>
#include <cmath>

namespace {

const QString Group = QStringLiteral("Sample Matcher");

} // namespace

RSampleMatcher::RSampleMatcher() = default;

RSampleMatcher::RSampleMatcher(const QString &settingsPath)
{
    load(settingsPath);
}

// Defaults are restored first, so a second load keeps nothing from the earlier file.
void RSampleMatcher::load(const QString &settingsPath)
{
    *this = RSampleMatcher();
    const RSettingsFile settings(settingsPath, nullptr, Group);
    if (!settings.hasGroup(Group))
        return;
    m_addNonMatchingSamples = settings.intValue(QStringLiteral("AddNonMatchingSamples"), 1) != 0;
    m_toleranceLowerBound = settings.doubleValue(QStringLiteral("ToleranceLowerBound"), 2.0);
    m_toleranceOffset = settings.doubleValue(QStringLiteral("ToleranceOffset"), 0.0);
    m_toleranceFactor = settings.doubleValue(QStringLiteral("ToleranceFactor"), 0.01);
}

void RSampleMatcher::settings(bool *addNonMatching, double *lowerBound, double *offset,
                              double *factor) const
{
    *addNonMatching = m_addNonMatchingSamples;
    *lowerBound = m_toleranceLowerBound;
    *offset = m_toleranceOffset;
    *factor = m_toleranceFactor;
}

void RSampleMatcher::set(bool addNonMatching, double lowerBound, double offset, double factor)
{
    m_addNonMatchingSamples = addNonMatching;
    m_toleranceLowerBound = lowerBound;
    m_toleranceOffset = offset;
    m_toleranceFactor = factor;
}

void RSampleMatcher::setFromPercent(double referenceValue, double percent, bool addNonMatching)
{
    m_addNonMatchingSamples = addNonMatching;
    m_toleranceFactor = percent * 0.01;
    m_toleranceOffset = 0.0;
    // Reference 200 and 1 percent give a factor of 0.01 and a bound of 200 * 0.01 * 0.05 = 0.1.
    m_toleranceLowerBound = std::fabs(referenceValue) * m_toleranceFactor * 0.05;
}

double RSampleMatcher::tolerance(double value) const
{
    // With the defaults a value of 100 gives 1.0 and is raised to 2.0, while 500 gives 5.0 and
    // stands.
    return std::max(std::fabs(value * m_toleranceFactor + m_toleranceOffset),
                    m_toleranceLowerBound);
}

int RSampleMatcher::findMatch(double value, const double *candidates, int count) const
{
    if (!candidates || count < 1)
        return -1;
    const double limit = tolerance(value);
    for (int i = 0; i < count; ++i) {
        // With a limit of 2.0 and a value of 100, 98.5 pairs but 98.0 does not; a NaN candidate
        // fails too.
        if (std::fabs(candidates[i] - value) < limit)
            return i;
    }
    return -1;
}

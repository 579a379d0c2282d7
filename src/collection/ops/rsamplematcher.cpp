/*
 * Holds settings for matching samples, which settings() copies out through pointers that must all
 * be set. The tolerance is the stored lower bound at every value, load() and the setters leave the
 * members untouched, and findMatch() answers -1.
 */
#include "rsamplematcher.h"

RSampleMatcher::RSampleMatcher() = default;

RSampleMatcher::RSampleMatcher(const QString &settingsPath)
{
    load(settingsPath);
}

void RSampleMatcher::load(const QString &) {}

void RSampleMatcher::settings(bool *addNonMatching, double *lowerBound, double *offset,
                              double *factor) const
{
    *addNonMatching = m_addNonMatchingSamples;
    *lowerBound = m_toleranceLowerBound;
    *offset = m_toleranceOffset;
    *factor = m_toleranceFactor;
}

void RSampleMatcher::set(bool, double, double, double) {}

void RSampleMatcher::setFromPercent(double, double, bool) {}

double RSampleMatcher::tolerance(double) const
{
    return m_toleranceLowerBound;
}

int RSampleMatcher::findMatch(double, const double *, int) const
{
    return -1;
}

#ifndef RSAMPLEMATCHER_H
#define RSAMPLEMATCHER_H

#include <QString>

// The tolerance by which samples of two stations are paired on their
// primary-variable values (depth, pressure, time) when stations are merged,
// and whether incoming samples without a partner are added. Read from the
// group "Sample Matcher" of a collection's settings file; never written.
class RSampleMatcher
{
public:
    RSampleMatcher();
    explicit RSampleMatcher(const QString &settingsPath);

    void load(const QString &settingsPath);
    void settings(bool *addNonMatching, double *lowerBound, double *offset,
                  double *factor) const;
    void set(bool addNonMatching, double lowerBound, double offset, double factor);
    // The factor becomes the percentage, the lower bound 5 % of the reference
    // value's share, the offset 0.
    void setFromPercent(double referenceValue, double percent, bool addNonMatching);

    bool addNonMatchingSamples() const { return m_addNonMatchingSamples; }
    // max(|v * factor + offset|, lower bound): computed from the value being
    // matched, not from the candidate.
    double tolerance(double value) const;
    // Index of the first candidate strictly within tolerance(value) in array
    // order (not the closest), -1 when none.
    int findMatch(double value, const double *candidates, int count) const;

private:
    bool m_addNonMatchingSamples = true;
    double m_toleranceLowerBound = 2.0;
    double m_toleranceOffset = 0.0;
    double m_toleranceFactor = 0.01;
};

#endif

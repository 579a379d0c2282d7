#ifndef VARIABLECOMPARE_H
#define VARIABLECOMPARE_H

// Field-by-field comparison of variables, with the first difference as the
// failure text.

#include "huxqualityflagset.h"
#include "huxvariable.h"

#include <QString>
#include <gtest/gtest.h>

namespace opstest {

inline ::testing::AssertionResult sameVariable(const HUXVariable &a, const HUXVariable &b)
{
    const auto differs = [&](const char *what, const QString &x, const QString &y) {
        return ::testing::AssertionFailure()
            << qPrintable(a.label()) << ": " << what << " " << qPrintable(x) << " vs " << qPrintable(y);
    };
    if (a.label() != b.label())
        return differs("label", a.label(), b.label());
    if (a.units() != b.units())
        return differs("units", a.units(), b.units());
    if (a.comment() != b.comment())
        return differs("comment", a.comment(), b.comment());
    if (a.significantDigits() != b.significantDigits())
        return differs("digits", QString::number(a.significantDigits()), QString::number(b.significantDigits()));
    if (a.varType() != b.varType())
        return differs("kind", QString::number(a.varType()), QString::number(b.varType()));
    if (a.valueType() != b.valueType())
        return differs("value type", QString::number(a.valueType()), QString::number(b.valueType()));
    if (a.byteLength() != b.byteLength())
        return differs("byte length", QString::number(a.byteLength()), QString::number(b.byteLength()));
    if (a.qualityFlagSet()->id() != b.qualityFlagSet()->id())
        return differs("scheme", QString::number(a.qualityFlagSet()->id()),
                       QString::number(b.qualityFlagSet()->id()));
    return ::testing::AssertionSuccess();
}

} // namespace opstest

#endif

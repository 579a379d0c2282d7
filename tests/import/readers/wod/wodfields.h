#ifndef WODFIELDS_H
#define WODFIELDS_H

// Field encoders of the native WOD text format: a number is written with the
// count of its digits first, a float also with its significant digits and
// its decimals.

#include <QByteArray>

#include <cmath>

namespace wodfields {

inline QByteArray intField(qint64 v)
{
    const QByteArray digits = QByteArray::number(v);
    return QByteArray::number(digits.size()) + digits;
}

inline QByteArray floatField(double v, int decimals)
{
    const qint64 raw = std::llround(v * std::pow(10.0, decimals));
    const QByteArray digits = QByteArray::number(raw);
    const int significant = digits.size() - (raw < 0 ? 1 : 0);
    return QByteArray::number(significant) + QByteArray::number(digits.size()) + QByteArray::number(decimals)
           + digits;
}

} // namespace wodfields

#endif

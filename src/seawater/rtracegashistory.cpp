#include "rtracegashistory.h"

#include "interpolation.h"
#include "missingvalues.h"

#include <QFile>

#include <cmath>
#include <cstdio>

namespace {

// The pieces a line is read in, with room for the terminating zero.
constexpr qint64 LinePiece = 200;

// One line, of which the first 199 characters count; the rest of a longer
// line is passed over, so that a long header or a trailing comment does not
// read as a line of its own.
QByteArray readLinePiece(QFile &file)
{
    QByteArray piece = file.readLine(LinePiece);
    if (!piece.endsWith('\n')) {
        while (!file.atEnd() && !file.readLine(LinePiece).endsWith('\n')) {
        }
    }
    return piece;
}

double valueAt(const QVector<double> &times, const QVector<double> &values, double time)
{
    double v = HUX::MissingValue, quality = 0.0, xMin = 0.0, xMax = 0.0;
    int first = 0, last = 0;
    interpolateProfile(times.size(), times.constData(), values.constData(), HUX::MissingValue, 1,
                       &time, &v, &quality, &xMin, &xMax, &first, &last);
    return v;
}

} // namespace

QString RTraceGasHistory::fileNameForKind(int kind)
{
    switch (kind) {
    case 7:  // CFC11SATUR
    case 27: // CFC11PPRESS
        return QStringLiteral("atmcfc11.his");
    case 8:  // CFC12SATUR
    case 28: // CFC12PPRESS
        return QStringLiteral("atmcfc12.his");
    case 24: // CFC10SATUR
    case 29: // CFC10PPRESS
        return QStringLiteral("atmcfc10.his");
    case 25: // CFC113SATUR
    case 30: // CFC113PPRESS
        return QStringLiteral("atmcfc113.his");
    case 26: // CH4SATUR
    case 31: // CH4PPRESS
        return QStringLiteral("atmch4.his");
    case 32: // SF6SATUR
    case 33: // SF6PPRESS
        return QStringLiteral("atmsf6.his");
    default:
        return QString();
    }
}

RTraceGasHistory::RTraceGasHistory(const QString &path)
{
    load(path);
}

int RTraceGasHistory::load(const QString &path)
{
    m_fileName = path;
    m_times.clear();
    m_north.clear();
    m_south.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    readLinePiece(file); // header
    while (!file.atEnd()) {
        const QByteArray line = readLinePiece(file);
        float time = 0.0f, north = 0.0f, south = 0.0f;
        // The numeric locale is "C" throughout the program.
        if (std::sscanf(line.constData(), "%f %f %f", &time, &north, &south) != 3
            || !std::isfinite(time) || !std::isfinite(north) || !std::isfinite(south))
            break;
        m_times.append(time);
        m_north.append(north);
        m_south.append(south);
    }
    return m_times.size();
}

double RTraceGasHistory::value(double time, double latitude) const
{
    if (m_times.isEmpty() || !(time >= m_times.first() && time <= m_times.last())
        || !(latitude >= -90.0 && latitude <= 90.0))
        return HUX::MissingValue;
    double w = (latitude + 30.0) / 60.0;
    w = w < 0.0 ? 0.0 : (w > 1.0 ? 1.0 : w);
    // Only the hemispheres with weight are asked for.
    const double north = w > 0.0 ? valueAt(m_times, m_north, time) : 0.0;
    const double south = w < 1.0 ? valueAt(m_times, m_south, time) : 0.0;
    if (HUX::isMissing(north) || HUX::isMissing(south))
        return HUX::MissingValue;
    return w * north + (1.0 - w) * south;
}

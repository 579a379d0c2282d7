// The stations of a CNV file: casts from the "* cast" lines, the split at the
// turning point, the per-cast header values and the averaging into pressure
// bins.

#include "rseabirdfilereader.h"

#include "calendar.h"
#include "eos80.h"
#include "geodesy.h"
#include "missingvalues.h"
#include "rmessagelog.h"
#include "rrecordbuffer.h"
#include "rvarassociation.h"
#include "statistics.h"
#include "typedvalues.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int PressureRecord = -2;
constexpr int BinIndexRecord = -3;
constexpr int BinCountRecord = -4;

// 1 psi = 6894.757 Pa = 0.6894757 dbar.
constexpr double DbarPerPsi = 0.6894757;

bool present(double v)
{
    return v != HUX::MissingValue;
}

// The number in text[from, to); false when there is none.
bool numberBetween(const QString &text, int from, int to, int *value)
{
    if (from < 0 || from > text.size())
        return false;
    const QString part = to < 0 ? text.mid(from) : text.mid(from, to - from);
    bool ok = false;
    *value = part.trimmed().toInt(&ok);
    return ok;
}

} // namespace

QString RSeabirdFileReader::castEntry(const QString &key, int castPosition) const
{
    const QStringList entries = headerEntries.value(key).split(QLatin1Char(','));
    return entries.at(std::max(0, std::min(castPosition, static_cast<int>(entries.size()) - 1))).trimmed();
}

double RSeabirdFileReader::bottomDepth(int castPosition) const
{
    bool ok = false;
    const double v = castEntry(QStringLiteral("bottom depth [m]"), castPosition).toDouble(&ok);
    return ok && std::isfinite(v) ? v : HUX::MissingValue;
}

double RSeabirdFileReader::latitude(int castPosition) const
{
    return parseDegreesMinutes(castEntry(QStringLiteral("latitude"), castPosition));
}

double RSeabirdFileReader::longitude(int castPosition) const
{
    return parseDegreesMinutes(castEntry(QStringLiteral("longitude"), castPosition));
}

QDateTime RSeabirdFileReader::castTime(int castPosition) const
{
    QDateTime t = parseDateTime(castEntry(QStringLiteral("utc (time)"), castPosition),
                                QStringLiteral("MMM dd yyyy hh:mm:ss"));
    t.setTimeSpec(Qt::UTC);
    return t;
}

QString RSeabirdFileReader::stationName(int castPosition, int castNumber, int castLineCount) const
{
    const QString entry = headerEntries.value(QStringLiteral("station"));
    const QStringList entries = entry.isEmpty() ? QStringList() : entry.split(QLatin1Char(','));
    QString name = entries.isEmpty()
                       ? baseName()
                       : entries.at(std::max(0, std::min(castPosition, static_cast<int>(entries.size()) - 1)));
    if (entries.size() <= 1 && castNumber >= 1 && castLineCount >= 2)
        name += QStringLiteral(" cast=%1").arg(castNumber);
    return name.simplified();
}

QList<RSeabirdCast> RSeabirdFileReader::splitCast(const QString &castLine, int k, int castLineCount,
                                                  int S, const double *primary, bool split)
{
    const bool splitAllowed = split && primaryColumn.index >= 0;
    RSeabirdCast r;
    r.number = std::max(k + 1, 1);
    r.direction = RSeabirdCast::Undefined;
    r.name = stationName(k, -1, castLineCount);
    r.time = castTime(0);
    r.longitude = longitude(0);
    r.latitude = latitude(0);
    r.bottomDepth = bottomDepth(0);
    r.first = 0;
    r.count = S;

    int a = 0;
    int b = S - 1;
    if (!castLine.isEmpty() && k >= 0) {
        const QString &L = castLine;
        const int p1 = L.indexOf(QLatin1Char(' '));
        const int p2 = L.indexOf(QLatin1String(" samp"));
        QDateTime start;
        if (p1 >= 0 && p2 > p1) {
            start = parseDateTime(L.mid(p1, p2 - p1).simplified(), QStringLiteral("dd MMM yyyy hh:mm:ss"));
            start.setTimeSpec(Qt::UTC);
        }
        int number = 1;
        const bool numberRead = numberBetween(L, 0, p1, &number);
        if (!numberRead)
            number = 1;
        // " samples <first> to <last>, ..."
        int firstNumber = 0, lastNumber = 0;
        bool firstRead = false, lastRead = false;
        if (p2 >= 0) {
            const int q1 = L.indexOf(QLatin1Char(' '), p2 + 1);
            const int q2 = q1 >= 0 ? L.indexOf(QLatin1Char(' '), q1 + 1) : -1;
            firstRead = q1 >= 0 && q2 > q1 && numberBetween(L, q1 + 1, q2, &firstNumber);
            const int q3 = q2 >= 0 ? L.indexOf(QLatin1Char(' '), q2 + 1) : -1;
            const int comma = q3 >= 0 ? L.indexOf(QLatin1Char(','), q3 + 1) : -1;
            lastRead = q3 >= 0 && numberBetween(L, q3 + 1, comma, &lastNumber);
        }
        a = firstRead ? firstNumber - 1 : 0;
        b = lastRead ? lastNumber - 1 : S - 1;
        const int line = m_castLineNumbers.value(k, -1);
        if (!numberRead || !firstRead || !lastRead) {
            if (RMessageLog *log = runLog())
                log->addWarning(QStringLiteral("%1 (line=%2): the numbers of cast line '%3' do not all read. "
                                               "Read as cast %4, samples %5 to %6.")
                                    .arg(displayName())
                                    .arg(line)
                                    .arg(L.left(80))
                                    .arg(number)
                                    .arg(qint64(a) + 1)
                                    .arg(qint64(b) + 1));
        }
        // Among several casts, a range that holds no stored sample gives no
        // station and one that runs past the stored samples (a cut file)
        // keeps what there is. A single cast is the whole file: its line
        // counts the instrument's scans, which a bin-averaged file no longer
        // has, so its range only bounds the search for the turning point.
        const bool inRange = a >= 0 && b >= a && a < S;
        if (!inRange || (castLineCount > 1 && b >= S)) {
            QString what = QStringLiteral("No station.");
            if (inRange)
                what = QStringLiteral("Cut to the stored samples.");
            else if (castLineCount <= 1)
                what = QStringLiteral("All samples are read as the cast.");
            if (RMessageLog *log = runLog())
                log->addWarning(QStringLiteral("%1 (line=%2): cast %3 names samples %4 to %5 of %6 stored. %7")
                                    .arg(displayName())
                                    .arg(line)
                                    .arg(number)
                                    .arg(qint64(a) + 1)
                                    .arg(qint64(b) + 1)
                                    .arg(S)
                                    .arg(what));
            if (castLineCount > 1 && !inRange)
                return {};
        }
        if (!inRange) {
            a = 0;
            b = S - 1;
        }
        r.number = number;
        if (start.isValid())
            r.time = start;
        if (castLineCount > 1) {
            r.name = stationName(k, number, castLineCount);
            r.longitude = longitude(k);
            r.latitude = latitude(k);
            r.bottomDepth = bottomDepth(k);
            r.first = std::max(a, 0);
            r.count = static_cast<int>(std::min<qint64>(qint64(b) - a + 1, qint64(S) - r.first));
        }
    }

    a = std::max(a, 0);
    b = std::min(b, S - 1);
    int m = -1;
    if (primary && b >= a) {
        double spacing, lo, hi;
        int loIndex;
        seriesExtremes(b - a + 1, primary + a, HUX::MissingValue, &spacing, &loIndex, &lo, &m, &hi);
    }
    // The turning point's place between the first and the last sample of
    // the range: a cast that ends at its deepest sample lies at 100 %, also
    // when it has only a few samples (with the sample count as divisor a
    // bin-averaged down-cast of six bins would get an up-cast of one).
    const double pct = b > a ? m * 100.0 / (double(b) - a) : -1.0;
    if (splitAllowed && m >= 0 && pct >= 10.0 && pct <= 90.0) {
        // The deepest scan ends the down-cast and is not repeated at the
        // start of the up-cast: a scan is one measurement, and counted in
        // both stations it would weigh twice in everything made of the two.
        // With the turning point at most 90 % into the range the up-cast
        // keeps at least one scan.
        RSeabirdCast down = r;
        down.direction = RSeabirdCast::DownCast;
        down.first = a;
        down.count = m + 1;
        RSeabirdCast up = r;
        up.direction = RSeabirdCast::UpCast;
        up.first = a + m + 1;
        up.count = b - a - m;
        return {down, up};
    }
    return {r};
}

void RSeabirdFileReader::toPressure(int count, double *values, const QString &code, double lat)
{
    if (!values || count <= 0)
        return;
    const bool metres = code == QLatin1String("depSM") || code == QLatin1String("depFM")
                        || code == QLatin1String("dNMEA");
    const bool feet = code == QLatin1String("depSF") || code == QLatin1String("depFF");
    const bool psi = code == QLatin1String("prE") || code == QLatin1String("prDE")
                     || code == QLatin1String("pr50E") || code == QLatin1String("prSE")
                     || code == QLatin1String("prdE");
    const bool thousandths = code.size() == 4 && code.startsWith(QLatin1String("fgp"))
                             && code.at(3) >= QLatin1Char('0') && code.at(3) <= QLatin1Char('7');
    // Depths convert through the gravity of the cast's latitude; without
    // one they are taken as they are (a metre of depth is about a dbar)
    // rather than converted for a made-up place.
    const bool latitudeKnown = std::isfinite(lat) && std::fabs(lat) <= 90.0;
    for (int i = 0; i < count; ++i) {
        double &v = values[i];
        if (!present(v))
            continue;
        if (metres && latitudeKnown)
            v = pressureFromDepthTeos10(v, lat);
        else if (feet)
            v = latitudeKnown ? pressureFromFeetTeos10(v, lat) : v * 0.3048;
        else if (psi)
            v *= DbarPerPsi;
        else if (thousandths)
            v = scaleByThousandth(v);
        if (!std::isfinite(v))
            v = HUX::MissingValue;
    }
}

RSeabirdFileReader::BinLayout RSeabirdFileReader::binLayout(const RSeabirdCast &cast)
{
    BinLayout layout;
    const double B = binSize;
    if (!(B > 0.0) || primaryColumn.index < 0 || primaryColumn.index >= m_records.size() || cast.count <= 0
        || !m_recordBuffer)
        return layout;
    const qint64 bytes = qint64(cast.count) * qint64(sizeof(double));
    double *p = reinterpret_cast<double *>(m_recordBuffer->find(PressureRecord));
    if (!p || m_recordBuffer->recordLength(PressureRecord) < bytes)
        return layout;
    std::copy(m_records.at(primaryColumn.index) + cast.first,
              m_records.at(primaryColumn.index) + cast.first + cast.count, p);
    toPressure(cast.count, p, primaryColumn.name, cast.latitude);

    double spacing, lo, hi;
    int loIndex, hiIndex;
    if (seriesExtremes(cast.count, p, HUX::MissingValue, &spacing, &loIndex, &lo, &hiIndex, &hi) <= 0)
        return layout;
    // A bin finer than the samples' spacing would only copy them.
    if (!(B > std::max(spacing, 0.0)))
        return layout;
    const double h = B / 2.0;
    const double lowest = std::ceil((lo - h) / B) * B;
    const double highest = std::floor((hi + h) / B) * B;
    // Checked as a double: a tiny bin over a long cast gives a number no
    // int holds.
    const double bins = std::floor((highest - lowest) / B + 1.0 + 0.5);
    if (!(bins >= 1.0 && bins <= cast.count))
        return layout;
    layout.bins = static_cast<int>(bins);
    layout.lowest = lowest;
    return layout;
}

void RSeabirdFileReader::fillBinned(RImportStation *station, const RSeabirdCast &cast, const BinLayout &layout)
{
    const int n = cast.count;
    const int bins = layout.bins;
    const double B = binSize;
    const double h = B / 2.0;
    const double *p = reinterpret_cast<const double *>(m_recordBuffer->find(PressureRecord));
    int *binOf = reinterpret_cast<int *>(m_recordBuffer->find(BinIndexRecord));
    int *counts = reinterpret_cast<int *>(m_recordBuffer->find(BinCountRecord));
    if (!p || !binOf || !counts || m_recordBuffer->recordLength(BinIndexRecord) < qint64(n) * 4
        || m_recordBuffer->recordLength(BinCountRecord) < qint64(bins) * 4)
        return;
    for (int i = 0; i < n; ++i) {
        binOf[i] = -1;
        if (!present(p[i]))
            continue;
        const double t = (p[i] - (layout.lowest - h)) / B;
        // trunc toward zero; what lands outside the bins belongs to none.
        if (t > -1.0 && t < bins)
            binOf[i] = static_cast<int>(t);
    }

    for (auto it = m_dataAssociations.constBegin(); it != m_dataAssociations.constEnd(); ++it) {
        AssociationEntry e;
        if (!associationEntry(it, station, &e) || !station->isActiveColumn(e.index))
            continue;
        RImportStation::Column &column = *e.column;
        const int c = e.source ? e.valueSource : -1;
        const double *values = c >= 0 && c < m_records.size() ? m_records.at(c) + cast.first : nullptr;
        const RVarAssociation *a = it.value();
        QVector<double> means(bins, 0.0);
        if (values) {
            std::fill(counts, counts + bins, 0);
            for (int i = 0; i < n; ++i) {
                const int j = binOf[i];
                if (j < 0 || !present(values[i]))
                    continue;
                means[j] += values[i];
                ++counts[j];
            }
            for (int j = 0; j < bins; ++j)
                means[j] = counts[j] > 0 ? RImportStation::convertTimeValue(means[j] / counts[j], a, false,
                                                                            HUX::MissingValue)
                                         : HUX::MissingValue;
        } else {
            means.fill(e.constantValue);
        }
        if (!e.numeric) {
            for (int j = 0; j < bins; ++j) {
                const QString text = values ? (present(means[j]) ? QString::number(means[j], 'g', 9) : QString())
                                            : e.constantText;
                column.texts.append(text);
                if (!text.isEmpty()) {
                    column.flags[j] = static_cast<quint8>(e.defaultFlag);
                    ++column.count;
                }
            }
            continue;
        }
        for (int j = 0; j < bins; ++j) {
            column.values[j] = means[j];
            if (present(means[j]))
                column.flags[j] = static_cast<quint8>(e.defaultFlag);
        }
        column.count = countNonMissing(column.values.constData(), bins);
    }
}

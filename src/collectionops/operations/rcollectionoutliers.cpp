/*
 * Scans the listed stations of a collection for suspicious samples of one variable and writes them
 * to a tab-separated list file. The range scan judges each value as soon as its station is read.
 * The spike scan gathers samples across stations first, derives one threshold from all of them,
 * and then goes back to the station headers for the labels of its hits. Both drive an OutlierScan
 * in the same order: open, writeHeader, then step and addHit, and finally finish, which commits a
 * file with hits and removes one without.
 */
#include "rcollection.h"

#include "fileutils.h"
#include "huxerror.h"
#include "huxqualityflagset.h"
#include "huxsamplefilter.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "platform.h"
#include "rlistedstations.h"
#include "rprogress.h"
#include "rstation.h"
#include "textutils.h"

#include <QBitArray>
#include <QByteArray>
#include <QFile>
#include <QSaveFile>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int IdentifyingOutliersTask = 19;
// Below this many listed stations a scan is over before a bar would show.
constexpr int ProgressStationThreshold = 8000;
// Sets both the length of the bar and how often a cancel is noticed: 9000 stations open a bar of 4
// steps, taken at positions 2000, 4000, 6000 and 8000.
constexpr int StationsPerStep = 2000;
// Flags codes are 7-bit characters.
constexpr int FlagCodeCount = 128;
// Among n values none can lie more than (n - 1) / sqrt(n) sample standard deviations from the
// mean, so with a factor of 5 a spike can show only from 27 products on.
constexpr double SpikeSdFactor = 5.0;
// Keeps the slope divisions away from zero when two samples share a vertical coordinate.
constexpr double MinimumVerticalStep = 1e-10;

// The format must hold exactly two floating-point conversions; text beyond 95 characters is cut
// off.
QByteArray formatted(const char *format, double a, double b)
{
    char text[96];
    std::snprintf(text, sizeof text, format, a, b);
    return QByteArray(text);
}

QByteArray plainLabel(const HUXVariable *var)
{
    QString label = var->displayLabel();
    stripTextCodes(label);
    return Platform::toLocal8Bit(label);
}

// One suspicious sample as the list file stores it.
QByteArray hitLine(int stationIndex, int position, int sample, double z, double v, quint8 flag,
                   const QString &label)
{
    char text[160];
    // Indices count from 0 in the program and from 1 in the file, so sample 4 is listed as 5. The
    // label is appended outside the fixed buffer, so its length is not limited by it.
    std::snprintf(text, sizeof text, "%d\t%d\t%d\t%g\t%g\t%c\t", stationIndex + 1, position + 1,
                  sample + 1, z, v, static_cast<char>(flag));
    return QByteArray(text) + Platform::toLocal8Bit(label) + '\n';
}

// The slopes of the values over the vertical coordinate to the nearest
// earlier and later samples where both are present and the vertical
// coordinate moved by at least MinimumVerticalStep.
void verticalSlopes(int n, const double *v, const double *z, double *backward, double *forward,
                    double missing)
{
    const auto present = [&](int k) { return v[k] != missing && z[k] != missing; };
    for (int j = 0; j < n; ++j) {
        backward[j] = missing;
        forward[j] = missing;
        if (!present(j))
            continue;
        // Walks past missing samples and past those at nearly the same coordinate. With z = 10,
        // 20, 20, 30 and v = 1, 5, 6, 2, the third sample skips the second and takes (6 - 1) / (20
        // - 10) = 0.5 backward, and (2 - 6) / (30 - 20) = -0.4 forward.
        for (int p = j - 1; p >= 0; --p) {
            if (present(p) && std::fabs(z[j] - z[p]) >= MinimumVerticalStep) {
                backward[j] = (v[j] - v[p]) / (z[j] - z[p]);
                break;
            }
        }
        for (int q = j + 1; q < n; ++q) {
            if (present(q) && std::fabs(z[q] - z[j]) >= MinimumVerticalStep) {
                forward[j] = (v[q] - v[j]) / (z[q] - z[j]);
                break;
            }
        }
    }
}

// Everything the spike scan keeps of one sample inside the vertical window.
struct SpikeSample
{
    // Position in the station list, not the station index; scanSpikes translates it through
    // stationOf.
    int position;
    int sample;
    double z;
    double v;
    quint8 flag;
    // Backward slope times forward slope, negative where the values reverse direction at this
    // sample, as in 0.5 * -0.4 = -0.2. Missing when either slope is missing, for example at the
    // first and last sample of a station.
    double product;
};

// Mean minus SpikeSdFactor sample standard deviations of the present
// products; false without a spread to measure (fewer than two products, or
// all equal), where no sample stands out.
bool spikeThreshold(const std::vector<SpikeSample> &samples, double *threshold)
{
    int count = 0;
    double sum = 0.0;
    for (const SpikeSample &s : samples) {
        if (s.product != HUX::MissingValue) {
            ++count;
            sum += s.product;
        }
    }
    if (count < 2)
        return false;
    const double mean = sum / count;
    double squares = 0.0;
    for (const SpikeSample &s : samples) {
        if (s.product != HUX::MissingValue)
            squares += (s.product - mean) * (s.product - mean);
    }
    // A mean of -1 and a deviation of 0.4 put the threshold at -1 - 5 * 0.4 = -3.
    const double sd = std::sqrt(squares / (count - 1));
    // Written as a negation so that a NaN spread is refused as well as a zero one.
    if (!(sd > 0.0))
        return false;
    *threshold = mean - SpikeSdFactor * sd;
    return true;
}

// The station's primary values, values and stored flags of the variable,
// copied, since the station's buffers may move while it computes the next
// array; false when one of them is missing or the station has no sample.
bool stationArrays(RStation &station, const HUXVariable *primary, const HUXVariable *var,
                   bool filtered, QVector<double> *z, QVector<double> *v, QVector<quint8> *flags)
{
    const int n = station.sampleCount();
    if (n < 1)
        return false;
    // Each array is copied before the next is requested. On a false return some outputs may
    // already belong to this station and others to the previous one, so callers must skip the
    // station.
    const double *zp = station.varValues(primary, filtered);
    if (!zp)
        return false;
    *z = QVector<double>(zp, zp + n);
    const double *vp = station.varValues(var, filtered);
    if (!vp)
        return false;
    *v = QVector<double>(vp, vp + n);
    const quint8 *fp = station.qualityFlags(var);
    if (!fp)
        return false;
    *flags = QVector<quint8>(fp, fp + n);
    return true;
}

// Accepts, for every data variable, only the flags that are neither
// questionable nor bad.
HUXSampleFilter goodFlagsFilter(const RCollection &c)
{
    HUXSampleFilter filter;
    for (int i = 0; i < c.variableCount(); ++i) {
        const HUXVariable *var = c.HUXCollection::variable(i);
        const HUXQualityFlagSet *scheme = var ? var->qualityFlagSet() : nullptr;
        if (!scheme)
            continue;
        // Starts from accepting every code and clears the rejected ones, so a code the scheme does
        // not list stays accepted.
        QBitArray accepted(FlagCodeCount, true);
        for (int k = 0; k < scheme->flagCount(); ++k) {
            // The cast keeps a code above 127 from turning negative where char is signed; the
            // range check below then leaves it out of the bit array.
            const int code = static_cast<unsigned char>(scheme->flagCode(k));
            if (code < FlagCodeCount && scheme->isQuestionableOrBad(k))
                accepted.clearBit(code);
        }
        filter.setAcceptedFlags(i, accepted);
    }
    return filter;
}

// The list file of a scan and the frame every scan shares: header lines,
// progress over the listed stations, the hit count and the file's fate.
class OutlierScan
{
public:
    OutlierScan(RProgress *progress, const RListedStations *list)
        : m_progress(progress), m_list(list)
    {
    }
    // Closes the progress level when a scan returns without reaching finish.
    ~OutlierScan()
    {
        if (m_depth)
            m_progress->end(m_depth);
    }

    HUX::Status open(const QString &path)
    {
        if (path.isEmpty())
            return HUX::fail(HUX::FileOpenErr, QStringLiteral("no outlier list file given"));
        m_file.setFileName(path);
        // QSaveFile writes to a temporary file, so a file already at the path stays untouched
        // until finish.
        if (!m_file.open(QIODevice::WriteOnly))
            return HUX::fail(HUX::FileOpenErr, QStringLiteral("%1: %2").arg(path, m_file.errorString()));
        const int n = stationCount();
        if (m_progress && n > ProgressStationThreshold)
            m_depth = m_progress->begin(IdentifyingOutliersTask, n / StationsPerStep);
        return HUX::NoErr;
    }

    void writeHeader(const QByteArray &firstLine, const HUXVariable *primary, const HUXVariable *var,
                     double zLow, double zHigh, RStation &station)
    {
        const QByteArray primaryLabel = plainLabel(primary);
        m_file.write(firstLine + '\t' + primaryLabel + '\t'
                     + formatted("[%g - %g]", zLow, zHigh) + '\n');
        // The last column heading and the labels passed to hitLine use the same two arguments,
        // which keeps heading and rows in step.
        m_file.write("statID\tvalID\tsmplID\t" + primaryLabel + '\t' + plainLabel(var) + "\tQF\t"
                     + Platform::toLocal8Bit(station.labelHeader(true, true)) + '\n');
    }

    int stationCount() const { return m_list ? m_list->count() : 0; }

    // False when the user cancelled at this position.
    bool step(int position)
    {
        // Without an open progress level the scan runs through and cannot be cancelled here.
        if (!m_depth || position == 0 || position % StationsPerStep != 0)
            return true;
        if (m_progress->step(true)) {
            m_cancelled = true;
            return false;
        }
        return true;
    }

    void addHit(const QByteArray &line)
    {
        m_file.write(line);
        ++m_hits;
    }

    // Keeps the file with its hits (also after a cancel), removes it
    // without any.
    HUX::Status finish(int *hits)
    {
        // Resetting the depth keeps the destructor from ending the same level twice.
        if (m_depth) {
            m_progress->end(m_depth);
            m_depth = 0;
        }
        // A cancelled scan with hits still commits its file and reports UserAbort; a failed commit
        // overrides that with FileWriteErr.
        HUX::Status status = m_cancelled ? HUX::UserAbort : HUX::NoErr;
        if (m_hits > 0) {
            QString why;
            if (!commitSaveFile(m_file, &why))
                status = HUX::fail(HUX::FileWriteErr, QStringLiteral("%1: %2").arg(m_file.fileName(), why));
        } else {
            // After cancelWriting, commit discards the temporary file. The removal then clears a
            // list left at the path by an earlier scan, which would otherwise pass for the result
            // of this one.
            m_file.cancelWriting();
            m_file.commit();
            QFile::remove(m_file.fileName());
        }
        if (hits)
            *hits = m_hits;
        return status;
    }

private:
    RProgress *m_progress;
    const RListedStations *m_list;
    QSaveFile m_file;
    // Zero means that no progress level is open; a nonzero depth implies that m_progress is set.
    int m_depth = 0;
    int m_hits = 0;
    bool m_cancelled = false;
};

} // namespace

HUX::Status RCollection::scanRangeOutliers(int varId, int mode, double low, double high,
                                           double zLow, double zHigh,
                                           const RListedStations *stations, const QString &path,
                                           int *hitCount)
{
    HUXVariable *var = variable(varId);
    HUXVariable *primary = primaryVariable();
    if (!var || !primary)
        return HUX::fail(HUX::CollOpenErr, QStringLiteral("no variable with id %1").arg(varId));
    OutlierScan scan(m_progress, stations);
    const HUX::Status opened = scan.open(path);
    if (opened != HUX::NoErr)
        return opened;
    RStation station(this, WorkingStationCapacity);
    char first[64];
    std::snprintf(first, sizeof first, "Outlier-Scan (scanMode=%d):\tvarID=%d\t", mode, varId + 1);
    scan.writeHeader(QByteArray(first) + plainLabel(var) + '\t' + formatted("[%g - %g]", low, high),
                     primary, var, zLow, zHigh, station);

    QVector<double> z, v;
    QVector<quint8> flags;
    // A null station list counts as zero stations, so the body can use the pointer without a
    // check.
    for (int i = 0; i < scan.stationCount(); ++i) {
        if (!scan.step(i))
            break;
        const int index = stations->stationIndex(i);
        if (index < 0 || station.readData(index) != HUX::NoErr
            || !stationArrays(station, primary, var, false, &z, &v, &flags))
            continue;
        for (int j = 0; j < z.size(); ++j) {
            const double value = v.at(j);
            // Both window limits are inclusive, and the negated form also drops a NaN coordinate.
            if (value == HUX::MissingValue || !(z.at(j) >= zLow && z.at(j) <= zHigh))
                continue;
            // Mode 0 reports values outside the range, mode 1 those inside it, limits included.
            // With a range of 2 to 8, the value 8 is a hit in mode 1 but not in mode 0. Other
            // modes report nothing, so finish removes the file.
            const bool hit = mode == 0   ? value < low || value > high
                             : mode == 1 ? value >= low && value <= high
                                         : false;
            if (hit)
                scan.addHit(hitLine(index, i, j, z.at(j), value, flags.at(j),
                                    station.label(true, true)));
        }
    }
    return scan.finish(hitCount);
}

HUX::Status RCollection::scanSpikes(int varId, double zLow, double zHigh,
                                    const RListedStations *stations, const QString &path,
                                    int *hitCount)
{
    HUXVariable *var = variable(varId);
    HUXVariable *primary = primaryVariable();
    if (!var || !primary)
        return HUX::fail(HUX::CollOpenErr, QStringLiteral("no variable with id %1").arg(varId));
    OutlierScan scan(m_progress, stations);
    const HUX::Status opened = scan.open(path);
    if (opened != HUX::NoErr)
        return opened;
    RStation station(this, WorkingStationCapacity);
    HUXSampleFilter filter = goodFlagsFilter(*this);
    // Must be set before the stations are read, since stationArrays then asks for filtered values.
    station.setSampleFilter(filter);
    char first[64];
    std::snprintf(first, sizeof first, "Outlier-Scan (spikes):\tvarID=%d\t", varId + 1);
    scan.writeHeader(QByteArray(first) + plainLabel(var), primary, var, zLow, zHigh, station);

    // The inventory's counts only size the first block: the stations may
    // hold more samples than it knew of, and the vector grows then.
    std::vector<SpikeSample> collected;
    const int expected = stations ? stations->sampleCount(-1) : 0;
    if (expected > 0)
        collected.reserve(static_cast<size_t>(expected));
    QVector<double> z, v, backward, forward;
    QVector<quint8> flags;
    QVector<int> stationOf;
    for (int i = 0; i < scan.stationCount(); ++i) {
        // A cancel ends the gathering only; the threshold and the hits still come from the
        // stations read so far.
        if (!scan.step(i))
            break;
        const int index = stations->stationIndex(i);
        // Appended before the station can be skipped, so that entry i always belongs to list
        // position i.
        stationOf << index;
        if (index < 0 || station.readData(index) != HUX::NoErr
            || !stationArrays(station, primary, var, true, &z, &v, &flags))
            continue;
        const int n = z.size();
        backward.resize(n);
        forward.resize(n);
        // Slopes are taken over the whole station before the window is applied, so a sample at the
        // window's edge can still use neighbours outside it.
        verticalSlopes(n, v.constData(), z.constData(), backward.data(), forward.data(),
                       HUX::MissingValue);
        for (int j = 0; j < n; ++j) {
            if (!(z.at(j) >= zLow && z.at(j) <= zHigh))
                continue;
            const bool both = backward.at(j) != HUX::MissingValue && forward.at(j) != HUX::MissingValue;
            collected.push_back({i, j, z.at(j), v.at(j), flags.at(j),
                                 both ? backward.at(j) * forward.at(j) : HUX::MissingValue});
        }
    }

    double threshold = 0.0;
    if (spikeThreshold(collected, &threshold)) {
        for (const SpikeSample &s : collected) {
            if (s.product == HUX::MissingValue || !(s.product < threshold))
                continue;
            const int index = stationOf.at(s.position);
            // The station object has moved on since the sample was gathered. The values were kept
            // in the sample, so the header is enough to build the label.
            if (station.readHeader(index) != HUX::NoErr)
                continue;
            scan.addHit(hitLine(index, s.position, s.sample, s.z, s.v, s.flag,
                                station.label(true, true)));
        }
    }
    return scan.finish(hitCount);
}

#include "drvdcalculuskinds.h"

#include "drvdkinds.h"
#include "drvdvartypes.h"
#include "huxcollection.h"
#include "huxstation.h"
#include "interpolation.h"
#include "missingvalues.h"
#include "rdrvdcollectionservices.h"
#include "rdrvdcomputeframe.h"
#include "rdrvdvariable.h"
#include "rrecordbuffer.h"
#include "scales.h"
#include "statistics.h"
#include "typedvalues.h"

#include <QString>
#include <QStringList>

#include <climits>
#include <cmath>
#include <vector>

using namespace DRVDVART;

namespace {

constexpr double M = HUX::MissingValue;

// Profiles that are not used sample by sample are resampled to this many
// levels (or to n where a station has more samples).
constexpr int Levels = 100;
// Abscissae closer than this give no slope.
constexpr double SmallestStep = 1e-10;
// Missing shares from this many per cent on call for resampling.
constexpr int LargestDirectMissingPercent = 10;
// Bottle stations with more values than this are dense enough for the
// direct difference quotients.
constexpr int DenseBottleCount = 100;
// Levels of ocean profiles grow apart with depth by this ratio.
constexpr double OceanProfileSpacingRatio = 1.04;

bool present(double v)
{
    return !HUX::isMissing(v);
}

// The records 0 .. count-1 of the variable's scratch buffer, each of length
// doubles; false when the buffer cannot hold them.
bool reserveScratch(RDrvdComputeFrame &frame, int count, int length, std::vector<double *> &out)
{
    if (length < 1 || length > INT_MAX / int(sizeof(double)))
        return false;
    RRecordBuffer &buffer = frame.workBuffer();
    buffer.appendRange(0, count - 1, length * int(sizeof(double)));
    out.assign(size_t(count), nullptr);
    for (int r = 0; r < count; ++r) {
        out[size_t(r)] = reinterpret_cast<double *>(buffer.find(r));
        if (!out[size_t(r)])
            return false;
    }
    return true;
}

int finish(RDrvdComputeFrame &frame, int count)
{
    frame.workBuffer().clear();
    return count;
}

HUXCollection *collectionOf(const RDrvdComputeFrame &frame)
{
    return frame.variable ? frame.variable->collection() : nullptr;
}

// Whether the collection's criteria accept the profile of y from start on
// (-1e10: no start level); there is never an end level here.
bool hasGoodCoverage(const RDrvdComputeFrame &frame, double start)
{
    const RDrvdCollectionServices *services = RDrvdCollectionServices::instance();
    if (!services)
        return true;
    return services->hasGoodCoverage(collectionOf(frame), frame.sampleCount,
                                     frame.primaryValues, frame.inputValues[1], start, M);
}

double levelSpacingRatio(const RDrvdComputeFrame &frame)
{
    const HUXCollection *collection = collectionOf(frame);
    int field = 0, type = 0;
    if (collection)
        collection->dataFieldAndType(&field, &type);
    return field == HUXCollection::Ocean && type == HUXCollection::Profiles
               ? OceanProfileSpacingRatio
               : 1.0;
}

double estimateAt(int n, const double *x, const double *y, double at)
{
    double value = M, quality = 0.0, xMin = 0.0, xMax = 0.0;
    int first = 0, last = 0;
    interpolateProfile(n, x, y, M, 1, &at, &value, &quality, &xMin, &xMax, &first, &last);
    return value;
}

// The Levels levels X over the present x and the estimates Y of y there;
// false when x has no extent.
bool resample(const RDrvdComputeFrame &frame, double *X, double *Y)
{
    const int n = frame.sampleCount;
    const double *x = frame.inputValues[0];
    double xMin = 0.0, xMax = 0.0;
    if (minMaxOfValues(n, x, M, &xMin, &xMax) < 2 || !(xMax > xMin))
        return false;
    geometricPositions(X, Levels, xMin, xMax, levelSpacingRatio(frame));
    std::vector<double> quality(Levels);
    double lo = 0.0, hi = 0.0;
    int first = 0, last = 0;
    interpolateProfile(n, x, frame.inputValues[1], M, Levels, X, Y, quality.data(), &lo, &hi,
                       &first, &last);
    return true;
}

// --- Derivatives --------------------------------------------------------------

bool usesDirectMethod(const RDrvdComputeFrame &frame)
{
    const int n = frame.sampleCount;
    const int c = countNonMissing(frame.inputValues[1], n);
    const qint64 missingPercent = qint64(n - c) * 100 / n;
    const bool bottle = frame.station->typeCode() == QLatin1String("B");
    return (!bottle || c > DenseBottleCount) && missingPercent < LargestDirectMissingPercent;
}

double slope(const double *x, const double *y, int i, int j)
{
    const double dx = x[j] - x[i];
    if (!present(x[i]) || !present(x[j]) || !present(y[i]) || !present(y[j])
        || !(std::fabs(dx) > SmallestStep))
        return M;
    return (y[j] - y[i]) / dx;
}

int firstDerivativeDirect(RDrvdComputeFrame &frame)
{
    const int n = frame.sampleCount;
    if (n < 2)
        return 0;
    const double *x = frame.inputValues[0], *y = frame.inputValues[1];
    int count = 0;
    double left = M;
    for (int i = 0; i < n; ++i) {
        const double right = i + 1 < n ? slope(x, y, i, i + 1) : M;
        double v = M;
        if (present(left) && present(right))
            v = (left + right) / 2.0;
        else if (present(left))
            v = left;
        else if (present(right))
            v = right;
        frame.values[i] = v;
        count += present(v) ? 1 : 0;
        left = right;
    }
    return count;
}

int secondDerivativeDirect(RDrvdComputeFrame &frame)
{
    const int n = frame.sampleCount;
    const double *x = frame.inputValues[0], *y = frame.inputValues[1];
    int count = 0;
    for (int i = 1; i + 1 < n; ++i) {
        const double s1 = slope(x, y, i - 1, i), s2 = slope(x, y, i, i + 1);
        if (!present(s1) || !present(s2))
            continue;
        const double d1 = x[i] - x[i - 1], d2 = x[i + 1] - x[i];
        const double v = (s2 - s1) / ((x[i] + d2 / 2.0) - (x[i - 1] + d1 / 2.0));
        if (!std::isfinite(v))
            continue;
        frame.values[i] = v;
        ++count;
    }
    return count;
}

int derivativeResampled(RDrvdComputeFrame &frame, bool second)
{
    const int n = frame.sampleCount;
    std::vector<double *> r;
    if (!reserveScratch(frame, 5, std::max(n, Levels), r))
        return finish(frame, 0);
    double *X = r[0], *Y = r[1], *mid = r[2], *S = r[3], *pos = r[4];
    if (!resample(frame, X, Y))
        return finish(frame, 0);
    for (int k = 0; k + 1 < Levels; ++k) {
        mid[k] = X[k] + (X[k + 1] - X[k]) / 2.0;
        S[k] = present(Y[k]) && present(Y[k + 1]) ? (Y[k + 1] - Y[k]) / (X[k + 1] - X[k]) : M;
    }
    if (!second) {
        interpolateAtMany(Levels - 1, mid, S, M, n, frame.inputValues[0], frame.values);
        return finish(frame, n);
    }
    // The difference of neighbouring slopes over the distance of their
    // midpoints, placed halfway between the midpoints.
    double *D = Y;
    for (int k = 0; k + 2 < Levels; ++k) {
        pos[k] = (mid[k] + mid[k + 1]) / 2.0;
        D[k] = present(S[k]) && present(S[k + 1]) ? (S[k + 1] - S[k]) / (mid[k + 1] - mid[k]) : M;
    }
    interpolateAtMany(Levels - 2, pos, D, M, n, frame.inputValues[0], frame.values);
    return finish(frame, n);
}

int computeDerivative(RDrvdComputeFrame &frame)
{
    if (!frame.hasInput(0) || !frame.hasInput(1) || frame.sampleCount < 1)
        return 0;
    if (!hasGoodCoverage(frame, M))
        return 0;
    const bool second = frame.variable->kind() == DERIVATIVE2;
    if (usesDirectMethod(frame))
        return second ? secondDerivativeDirect(frame) : firstDerivativeDirect(frame);
    return derivativeResampled(frame, second);
}

// --- Integral -----------------------------------------------------------------

int computeIntegral(RDrvdComputeFrame &frame)
{
    const int n = frame.sampleCount;
    if (!frame.hasInput(0) || !frame.hasInput(1) || n < 1)
        return 0;
    double x0 = frame.variable->doubleParam(0, 0.0);
    if (HUX::isMissing(x0))
        x0 = 0.0;
    double xMin = 0.0, xMax = 0.0;
    if (minMaxOfValues(n, frame.inputValues[0], M, &xMin, &xMax) < 1)
        return 0;
    if (!hasGoodCoverage(frame, xMin > x0 ? x0 : M) || !(x0 < xMax))
        return 0;

    std::vector<double *> r;
    if (!reserveScratch(frame, 4, std::max(n, Levels), r))
        return finish(frame, n);
    double *X = r[0], *Y = r[1], *I = r[2];
    if (!resample(frame, X, Y))
        return finish(frame, n);
    // Trapezoids from the first level with an estimate down to the next
    // level without one: a missing estimate ends the sum instead of
    // entering it as -1e10.
    bool summing = false, ended = false;
    for (int k = 0; k < Levels; ++k) {
        I[k] = M;
        if (ended)
            continue;
        if (!present(Y[k])) {
            ended = summing;
            continue;
        }
        I[k] = summing ? I[k - 1] + (Y[k - 1] + Y[k]) / 2.0 * (X[k] - X[k - 1]) : 0.0;
        summing = true;
    }
    double v = interpolateAt(Levels, X, I, M, x0);
    if (!present(v))
        v = estimateAt(Levels, X, I, x0);
    if (!present(v) || !std::isfinite(v))
        return finish(frame, n);
    for (int k = 0; k < Levels; ++k) {
        if (present(I[k]))
            I[k] -= v;
    }
    interpolateAtMany(Levels, X, I, M, n, frame.inputValues[0], frame.values);
    return finish(frame, n);
}

// --- Interpolated variable ------------------------------------------------------

// The sample's own info link: its info text without the folder prefix, as
// an information mark linking to it.
QString sampleLink(const RDrvdComputeFrame &frame, int k)
{
    QString text = frame.station->sampleInfo(frame.inputVariables[1], k);
    text.remove(QStringLiteral("lf:infos/"));
    if (text.isEmpty())
        return QString();
    return QStringLiteral(" <a href=\"%1\">&#x1F6C8;</a>").arg(text.toHtmlEscaped());
}

QString neighbourText(const RDrvdComputeFrame &frame, const char *side, int i, int k)
{
    const double *x = frame.inputValues[0];
    return QStringLiteral("<p>Closest %1: %2 (%3)")
               .arg(QLatin1String(side), QString::number(x[k], 'g'),
                    QString::number(x[k] - x[i], 'g'))
         + sampleLink(frame, k) + QStringLiteral("</p>");
}

QString interpolationInfo(const RDrvdComputeFrame &frame, int i)
{
    const double *x = frame.inputValues[0], *y = frame.inputValues[1];
    if (present(y[i]))
        return QStringLiteral("<p><b>Original Value</b>") + sampleLink(frame, i)
             + QStringLiteral("</p>");
    QString text = QStringLiteral("<p><b>Linear least-squares estimate</b></p>");
    for (int k = i - 1; k >= 0; --k) {
        if (present(x[k]) && present(y[k])) {
            text += neighbourText(frame, "LOW", i, k);
            break;
        }
    }
    for (int k = i + 1; k < frame.sampleCount; ++k) {
        if (present(x[k]) && present(y[k])) {
            text += neighbourText(frame, "HIGH", i, k);
            break;
        }
    }
    return text;
}

int computeInterpolatedVar(RDrvdComputeFrame &frame)
{
    const int n = frame.sampleCount;
    if (!frame.hasInput(0) || !frame.hasInput(1) || n < 1)
        return 0;
    if (!hasGoodCoverage(frame, M))
        return 0;
    const double *x = frame.inputValues[0], *y = frame.inputValues[1];
    double lo = 1e10, hi = -1e10;
    for (int i = 0; i < n; ++i) {
        if (present(x[i]) && present(y[i])) {
            lo = std::min(lo, x[i]);
            hi = std::max(hi, x[i]);
        }
    }
    const bool withInfos = frame.variable->intParam(0, 0) > 0;
    QStringList infos;
    int count = 0;
    for (int i = 0; i < n; ++i) {
        if (present(y[i])) {
            frame.values[i] = y[i];
        } else if (present(x[i]) && x[i] >= lo && x[i] <= hi) {
            const double v = estimateAt(n, x, y, x[i]);
            if (present(v) && std::isfinite(v))
                frame.values[i] = v;
        }
        const bool valued = present(frame.values[i]);
        count += valued ? 1 : 0;
        if (withInfos)
            infos << (valued ? interpolationInfo(frame, i) : QString());
    }
    if (withInfos)
        frame.station->setSampleInfos(frame.variable, n, infos);
    return count;
}

void calculusAdd(int kind, int (*compute)(RDrvdComputeFrame &))
{
    DrvdKindEntry entry;
    entry.kind = kind;
    entry.compute = compute;
    registerDrvdKind(entry);
}

} // namespace

void registerCalculusKinds()
{
    calculusAdd(DERIVATIVE, computeDerivative);
    calculusAdd(DERIVATIVE2, computeDerivative);
    calculusAdd(INTEGRAL, computeIntegral);
    calculusAdd(INTERPOLATEDVAR, computeInterpolatedVar);
}

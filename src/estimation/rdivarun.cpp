// One DIVA job: the input files of the two programs, the program runs and
// the result files read back. Files of a job folder:
//   meshgen.prm     mesh parameters, text
//   fort.13         grid origin, spacing and size, text
//   domain.checked  domain rings (or the grid rectangle) in DIVA units, text
//   domain.gob      the rings as graphics objects, when there is a domain
//   fort.20         data: x, y, value, weight as doubles, platform byte order
//   fort.23         written by the mesh program: three integers, text
//   fort.10 fort.12 fort.15   analysis parameters, text
//   fort.83 fort.86 written by the analysis program: nx * ny doubles each
//                   (estimates, error estimates), node order, platform byte
//                   order
// DIVA units measure one reference scale length per unit from the first
// grid node.
#include "rdivarun.h"

#include "gridnodes.h"
#include "huxerror.h"
#include "missingvalues.h"
#include "rdivadomain.h"
#include "rdivajobwindow.h"
#include "recordview.h"
#include "restimator.h"
#include "sysutils.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <limits>
#include <vector>

struct RDivaManager::Job
{
    RDivaJobWindow *window = nullptr;
    REstimator *estimator = nullptr;
    int id = 0;
    QString folder;

    double signalToNoise = 0.0;
    int nonNegativity = 0;
    QString bathymetryFile;
    double bathymetryValue = 0.0;
    int useSectionPolygon = 0;

    double weight = 0.0;
    double eps = 0.0;
    double sx = 1.0, sy = 1.0;
    double extentX = 0.0, extentY = 0.0;
    double dx = 0.0, dy = 0.0;
    int domainKind = RDivaDomain::OtherJob;
    bool domainUsed = false;
    int meshCounts[3] = {0, 0, 0};

    std::vector<double> estimate;
    std::vector<double> error;
};

namespace {

constexpr double DivaMissing = HUX::MissingValue;
// The largest "fort.23" we read: three integers need a few dozen bytes.
constexpr qint64 MaxMeshInfoBytes = 4096;

bool divaFail(const QString &text)
{
    HUX::failCode(0, text);
    return false;
}

QString jobText(int id, const QString &text)
{
    return QStringLiteral("DIVA job %1: %2").arg(id).arg(text);
}

QByteArray text(const char *format, ...) __attribute__((format(printf, 1, 2)));

QByteArray text(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const QString s = QString::vasprintf(format, args);
    va_end(args);
    return s.toLatin1();
}

// The stretched coordinate of a node, from the first node, in DIVA units.
double divaX(const RDivaManager::Job &job, double u)
{
    return (u - job.estimator->uNodes[0]) * job.sx;
}

double divaY(const RDivaManager::Job &job, double v)
{
    return (v - job.estimator->vNodes[0]) * job.sy;
}

// The datum weight, the offset of logarithmic values and the DIVA units
// of the job's grid.
void setupConstants(RDivaManager::Job &job)
{
    job.window->getDivaSettings(&job.signalToNoise, &job.nonNegativity, &job.bathymetryFile,
                                &job.bathymetryValue, &job.useSectionPolygon);
    double zMin = 0.0, zMax = 0.0;
    if (!job.window->divaValueRange(&zMin, &zMax))
        zMax = 0.0;
    job.weight = 4.0 * M_PI * std::sqrt(0.001) * job.signalToNoise;
    job.eps = std::fabs(0.001 * zMax);

    const REstimator &e = *job.estimator;
    const double uSpan = double(e.uNodes[e.nx - 1]) - e.uNodes[0];
    const double vSpan = double(e.vNodes[e.ny - 1]) - e.vNodes[0];
    job.sx = std::copysign(1.0 / e.xScaleRef, uSpan);
    job.sy = std::copysign(1.0 / e.yScaleRef, vSpan);
    job.extentX = uSpan * job.sx;
    job.extentY = vSpan * job.sy;
    job.dx = job.sx * uSpan / (e.nx - 1) * 0.999999;
    job.dy = job.sy * vSpan / (e.ny - 1) * 0.999999;
}

// "fort.20": x, y, value and weight of every datum that takes part.
QByteArray dataFileBytes(const RDivaManager::Job &job, int *written)
{
    constexpr int RecordBytes = 4 * int(sizeof(double));
    const REstimator &e = *job.estimator;
    QByteArray data;
    *written = 0;
    for (int i = 0; i < e.count; ++i) {
        double value = e.value[i];
        if (!e.use[i] || HUX::isMissing(value) || (job.nonNegativity && value < 0.0))
            continue;
        if (job.nonNegativity)
            value = std::log10(job.eps + value);
        // A zero value with a zero data range has no logarithm.
        if (!std::isfinite(value))
            continue;
        const int at = data.size();
        data.resize(at + RecordBytes);
        RecordWriter record(data.data() + at, RecordBytes, hostByteOrder());
        record.setF64(0, divaX(job, e.u[i]));
        record.setF64(8, divaY(job, e.v[i]));
        record.setF64(16, value);
        record.setF64(24, job.weight);
        ++*written;
    }
    return data;
}

QByteArray domainText(const RDivaManager::Job &job, const QVector<QVector<QPointF>> &rings)
{
    if (rings.isEmpty())
        return text("%d\n4\n0 0\n%g 0\n%g %g\n0 %g\n", 1, job.extentX, job.extentX, job.extentY,
                    job.extentY);
    const REstimator &e = *job.estimator;
    QByteArray out = text("%d\n", rings.size());
    for (const QVector<QPointF> &ring : rings) {
        int n = ring.size();
        if (n > 1 && ring.front() == ring.back())
            --n;
        out += text("%d\n", n);
        for (int k = 0; k < n; ++k) {
            const double u = stretchedCoordinate(ring[k].x(), e.nx, e.xNodes.get(), e.uNodes.get(),
                                                 e.xScales.get(), e.xScaleRef);
            const double v = stretchedCoordinate(ring[k].y(), e.ny, e.yNodes.get(), e.vNodes.get(),
                                                 e.yScales.get(), e.yScaleRef);
            out += text("%g %g\n", divaX(job, u), divaY(job, v));
        }
    }
    return out;
}

bool writeFile(const RDivaManager::Job &job, const char *name, const QByteArray &bytes)
{
    QFile file(job.folder + QLatin1String(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
        !file.flush())
        return divaFail(jobText(job.id, QStringLiteral("cannot write \"%1\": %2")
                                        .arg(QLatin1String(name), file.errorString())));
    return true;
}

// The grid a job needs: set up, with its fields allocated and a usable
// scale on both axes.
bool hasUsableGrid(const REstimator &e)
{
    return e.nx >= 2 && e.ny >= 2 && e.xNodes && e.yNodes && e.uNodes && e.vNodes && e.xScales &&
           e.yScales && e.estimate && e.error && e.u && e.v && e.xScaleRef > 0.0 &&
           e.yScaleRef > 0.0 && std::isfinite(e.xScaleRef) && std::isfinite(e.yScaleRef) &&
           e.uNodes[e.nx - 1] != e.uNodes[0] && e.vNodes[e.ny - 1] != e.vNodes[0];
}

// Reads exactly n doubles; a file of any other size is damaged.
bool readDoubles(const RDivaManager::Job &job, const char *name, int64_t n, std::vector<double> *out)
{
    QFile file(job.folder + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return divaFail(jobText(job.id, QStringLiteral("the DIVA program wrote no \"%1\"")
                                        .arg(QLatin1String(name))));
    const int64_t expected = n * int64_t(sizeof(double));
    if (file.size() != expected)
        return divaFail(jobText(job.id, QStringLiteral("\"%1\" holds %2 bytes instead of the %3 of "
                                                   "%4 x %5 values")
                                        .arg(QLatin1String(name))
                                        .arg(file.size())
                                        .arg(expected)
                                        .arg(job.estimator->nx)
                                        .arg(job.estimator->ny)));
    const QByteArray bytes = file.read(expected);
    if (bytes.size() != expected)
        return divaFail(jobText(job.id, QStringLiteral("cannot read \"%1\": %2")
                                        .arg(QLatin1String(name), file.errorString())));
    const RecordView record(bytes, hostByteOrder());
    out->resize(size_t(n));
    for (int64_t k = 0; k < n; ++k) {
        const double v = record.f64(k * int64_t(sizeof(double)));
        (*out)[size_t(k)] = std::isfinite(v) ? v : DivaMissing;
    }
    return true;
}

// The three integers of "fort.23"; false when the file is missing or damaged.
bool readMeshCounts(RDivaManager::Job &job, bool *missing)
{
    QFile file(job.folder + QStringLiteral("fort.23"));
    *missing = !file.open(QIODevice::ReadOnly);
    if (*missing)
        return divaFail(jobText(job.id, QStringLiteral("the mesh generation failed (no \"fort.23\")")));
    const QList<QByteArray> fields = file.read(MaxMeshInfoBytes).simplified().split(' ');
    bool ok = fields.size() >= 3;
    for (int k = 0; ok && k < 3; ++k) {
        job.meshCounts[k] = fields[k].toInt(&ok);
        ok = ok && job.meshCounts[k] >= 0;
    }
    if (!ok)
        return divaFail(jobText(job.id, QStringLiteral("\"fort.23\" does not hold three counts")));
    return true;
}

} // namespace

RDivaManager::RDivaRunThread::RDivaRunThread(RDivaManager *manager,
                                             const QList<RDivaJobWindow *> &jobs, int first,
                                             int count, QVector<JobResult> *results)
    : m_manager(manager), m_jobs(jobs), m_first(first), m_count(count), m_results(results)
{
}

RDivaManager::RDivaRunThread::~RDivaRunThread()
{
    wait();
}

void RDivaManager::RDivaRunThread::run()
{
    m_manager->runShare(m_jobs, m_first, m_count, m_results);
}

bool RDivaManager::runJob(RDivaJobWindow *window, int id)
{
    if (!m_available)
        return divaFail(m_unavailableText);
    Job job;
    job.window = window;
    job.estimator = window ? window->divaEstimator() : nullptr;
    job.id = id;
    if (!job.estimator || job.estimator->count < 1 || !job.estimator->x || !job.estimator->value ||
        !job.estimator->use)
        return divaFail(jobText(id, QStringLiteral("the window holds no data")));
    if (!hasUsableGrid(*job.estimator))
        return divaFail(jobText(id, QStringLiteral("the window's grid is not set up")));
    if (!prepareRunFolder())
        return false;
    job.folder = jobFolder(id);
    if (!prepareJobFolder(job.folder, id))
        return false;
    if (!writeInputFiles(job) || !runPrograms(job) || !readResults(job))
        return false;

    // The fields change together, and only now that both were read. DIVA
    // gives no spread: the weighted average's would no longer belong to the
    // field, so it goes missing with it (rejection and point queries then
    // have no spread to go by).
    REstimator &e = *job.estimator;
    const size_t n = size_t(e.nx) * size_t(e.ny);
    std::copy(job.estimate.begin(), job.estimate.begin() + n, e.estimate.get());
    for (size_t k = 0; k < n; ++k)
        e.error[k] = float(job.error[k]);
    if (e.spread)
        std::fill(e.spread.get(), e.spread.get() + n, float(HUX::MissingValue));
    e.gridValid = true;
    window->clearRedrawFlags(3);
    return true;
}

bool RDivaManager::writeInputFiles(Job &job)
{
    setupConstants(job);
    const REstimator &e = *job.estimator;
    const double h = std::max(0.4, std::min(std::max(2.0, std::max(job.extentX, job.extentY) / 100),
                                            (job.extentX + job.extentY) / 100));
    if (!writeFile(job, "meshgen.prm", text("0\n%g\n2.0\n5\n", h)) ||
        !writeFile(job, "fort.13", text("%g\n%g\n%g\n%g\n%d\n%d\n-1.e10\n", 1e-6 - job.dx,
                                        1e-6 - job.dy, job.dx, job.dy, e.nx, e.ny)))
        return false;

    RDivaDomain domain(job.window, e, m_bathymetryFolder);
    job.domainKind = domain.jobKind();
    job.domainUsed = domain.build();
    if (job.domainUsed && !domain.writeGobFile(job.folder + QStringLiteral("domain.gob")))
        return divaFail(jobText(job.id, QStringLiteral("cannot write \"domain.gob\"")));
    if (!writeFile(job, "domain.checked", domainText(job, domain.rings())))
        return false;

    int written = 0;
    const QByteArray data = dataFileBytes(job, &written);
    if (written == 0)
        return divaFail(jobText(job.id, QStringLiteral("no datum to grid")));
    return writeFile(job, "fort.20", data);
}

bool RDivaManager::runProgram(const Job &job, const QString &program, const char *name,
                              const QByteArray &input, const QString &logName)
{
    QElapsedTimer timer;
    timer.start();
    const int rc = runProcess(program, QStringList(), input, job.folder + logName, job.folder,
                              m_timeoutMs);
    logElapsed(QStringLiteral("%1 %2 millisec").arg(QLatin1String(name)).arg(timer.elapsed()));
    switch (rc) {
    case 0:
        return true;
    case 1:
        return divaFail(jobText(job.id, QStringLiteral("the program \"%1\" did not start").arg(program)));
    case 2:
        return divaFail(jobText(job.id, QStringLiteral("the program \"%1\" did not finish within %2 s "
                                                   "and was stopped")
                                        .arg(program)
                                        .arg(m_timeoutMs / 1000.0)));
    case 3:
        return divaFail(jobText(job.id, QStringLiteral("the program \"%1\" crashed").arg(program)));
    default:
        return divaFail(jobText(job.id, QStringLiteral("the program \"%1\" ended with exit code %2")
                                        .arg(program)
                                        .arg(rc)));
    }
}

bool RDivaManager::runPrograms(Job &job)
{
    if (!runProgram(job, m_meshProgram, "generopt", QByteArrayLiteral("0"),
                    QStringLiteral("generopt.log")))
        return false;
    bool missing = false;
    if (!readMeshCounts(job, &missing)) {
        if (missing && job.domainUsed &&
            (job.domainKind == RDivaDomain::MapJob || job.domainKind == RDivaDomain::SectionJob)) {
            const QString place = job.domainKind == RDivaDomain::MapJob ? QStringLiteral("Map > File")
                                                                        : QStringLiteral("Section");
            const QString title = QStringLiteral("DIVA mesh generation failed!");
            postMessage(Message{title, title,
                                QStringLiteral("Try choosing '(none)' under Domain Selection > %1 "
                                               "on the\nDIVA Settings page of the data window's "
                                               "Properties dialog.")
                                    .arg(place)});
        }
        return false;
    }
    const QByteArray parameters =
        text("thread %d\n", std::max(1, idealThreadCount())) +
        "coord 1\n0\nmathpr 1\n2\n0\n2\ntopolo 1\n" +
        text("%d\n%d\n%d\ndatapr 1\n1\n", job.meshCounts[0], job.meshCounts[1], job.meshCounts[2]) +
        "solver 1\n0\nstores 1\n3\nesterr 1\n11\nstopex\n";
    if (!writeFile(job, "fort.10", parameters) ||
        !writeFile(job, "fort.12", text("%g\n%g\n", 0.001, std::sqrt(0.001) * 0.032)) ||
        !writeFile(job, "fort.15", "1\n"))
        return false;
    return runProgram(job, m_analysisProgram, "diva", QByteArrayLiteral("0 0"),
                      QStringLiteral("diva.log"));
}

bool RDivaManager::readResults(Job &job)
{
    const int64_t n = int64_t(job.estimator->nx) * job.estimator->ny;
    QElapsedTimer timer;
    timer.start();
    if (!readDoubles(job, "fort.83", n, &job.estimate))
        return false;
    if (job.nonNegativity) {
        for (double &v : job.estimate) {
            if (v != DivaMissing)
                v = std::pow(10.0, v) - job.eps;
        }
    }
    logElapsed(QStringLiteral("reading estimates %1 millisec").arg(timer.restart()));
    if (!readDoubles(job, "fort.86", n, &job.error))
        return false;
    const double factor = m_settings.poormanErrorFactor;
    for (double &v : job.error)
        v = v == DivaMissing ? MissingErrorValue : v * factor;
    logElapsed(QStringLiteral("reading poor man's errors %1 millisec").arg(timer.elapsed()));
    return true;
}

// A batch run that imports a long thermosalinograph track and paints its
// map while the machine is busy: four runs side by side, a few rounds, with
// threads of this process keeping the processors busy. The import's closing
// view, the map tiles and the progress display's event passes used to
// start a paint inside a running one now and then: a second painter on the
// map's pixmap, and a crash.

#include "../stagedwindow.h"

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace paintrace_test {

constexpr int Records = 8000;
constexpr int ParallelRuns = 4;
constexpr int Rounds = 3;

// The GOSUD fixture's four measurements repeated along a track of Records
// measurements a minute apart, written with python3-netCDF4 from the
// netCDF file ncgen made of the fixture.
const char *const LongTrackScript = R"(
import datetime, netCDF4, numpy, sys
src = netCDF4.Dataset(sys.argv[1])
src.set_auto_mask(False)
dst = netCDF4.Dataset(sys.argv[2], 'w', format='NETCDF3_CLASSIC')
n = int(sys.argv[3])
for name, dim in src.dimensions.items():
    dst.createDimension(name, None if dim.isunlimited() else len(dim))
dst.setncatts({a: src.getncattr(a) for a in src.ncattrs()})
for name, v in src.variables.items():
    fill = v.getncattr('_FillValue') if '_FillValue' in v.ncattrs() else None
    o = dst.createVariable(name, v.dtype, v.dimensions, fill_value=fill)
    o.setncatts({a: v.getncattr(a) for a in v.ncattrs() if a != '_FillValue'})
i = numpy.arange(n)
k = len(src.dimensions['DAYD'])
for name, v in src.variables.items():
    o = dst.variables[name]
    if 'DAYD' not in v.dimensions:
        o[:] = v[:]
    elif name == 'DAYD':
        o[:] = v[0] + i / 1440.0
    elif name == 'DATE':
        t0 = datetime.datetime(2018, 1, 23, 12, 0, 0)
        dates = [(t0 + datetime.timedelta(minutes=int(j))).strftime('%Y%m%d%H%M%S') for j in i]
        o[:] = netCDF4.stringtochar(numpy.array(dates, dtype='S14'))
    elif name == 'LATX':
        o[:] = (v[0] + i * 0.001).astype(v.dtype)
    elif name == 'LONX':
        o[:] = (v[0] + i * 0.002).astype(v.dtype)
    else:
        o[:] = numpy.asarray(v[:])[i % k]
dst.close()
print(len(netCDF4.Dataset(sys.argv[2]).dimensions['DAYD']))
)";

QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Threads that keep the processors busy for their lifetime.
class Load
{
public:
    explicit Load(unsigned threads)
    {
        for (unsigned i = 0; i < threads; ++i)
            m_threads.emplace_back([this] {
                volatile unsigned long spin = 0;
                while (!m_stop.load(std::memory_order_relaxed))
                    spin = spin + 1;
            });
    }
    ~Load()
    {
        m_stop = true;
        for (std::thread &t : m_threads)
            t.join();
    }
    Load(const Load &) = delete;
    Load &operator=(const Load &) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

TEST(PaintRace, ParallelImportsOfALongTrackPaintTheirMapsWithoutACrash)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ncgen")).isEmpty())
        GTEST_SKIP() << "ncgen is not available";
    if (!testsupport::pythonHas({QStringLiteral("netCDF4"), QStringLiteral("numpy")}))
        GTEST_SKIP() << "python3-netCDF4 is not available";
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString dir = root.path() + QLatin1Char('/');
    const QString install = dir + QStringLiteral("install");
    stagedwindow::makeInstallation(install);
    // The coastline package of the build, where there is one: the map then
    // draws its coast and looks for its tiles as in the field.
    if (QFileInfo(QStringLiteral(TIDESCOPE_COAST_DIR)).isDir()) {
        QDir(install + QStringLiteral("/coast")).removeRecursively();
        QFile::link(QStringLiteral(TIDESCOPE_COAST_DIR), install + QStringLiteral("/coast"));
    }
    stagedwindow::writeLeakSuppressions(dir);

    const QString small = dir + QStringLiteral("tsg_full.nc");
    {
        QProcess ncgen;
        ncgen.start(QStringLiteral("ncgen"),
                    {QStringLiteral("-o"), small,
                     testsupport::dataPath(QStringLiteral("import/gosud/gosud_tsg_full.cdl"))});
        ASSERT_TRUE(ncgen.waitForFinished(60000));
        ASSERT_EQ(ncgen.exitCode(), 0) << ncgen.readAllStandardError().toStdString();
    }
    const QString track = dir + QStringLiteral("tsg_long.nc");
    const QString script = QString::fromLatin1(LongTrackScript);
    const QString scriptPath = dir + QStringLiteral("longtrack.py");
    ASSERT_TRUE(testsupport::writeBytes(scriptPath, script.toUtf8()));
    QProcess python;
    python.start(testsupport::python3(),
                 {scriptPath, small, track, QString::number(Records)});
    ASSERT_TRUE(python.waitForFinished(120000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    ASSERT_EQ(python.readAllStandardOutput().trimmed().toInt(), Records);

    const Load load(std::max(2u, std::thread::hardware_concurrency() / 2));
    for (int round = 0; round < Rounds; ++round) {
        std::vector<std::unique_ptr<QProcess>> runs;
        QStringList folders;
        for (int k = 0; k < ParallelRuns; ++k) {
            const QString folder = dir + QStringLiteral("r%1_%2/").arg(round).arg(k);
            QDir().mkpath(folder);
            const QString collection = folder + QStringLiteral("track.hux");
            const QString commands =
                QStringLiteral("create_collection %1, ARGOTRAJECTORIES\n"
                               "open_collection %1\n"
                               "import_data %2, GOSUD\n"
                               "open_collection %1\n"
                               "export_data %3\n"
                               "quit\n")
                    .arg(collection, track, folder + QStringLiteral("out.txt"));
            ASSERT_TRUE(testsupport::writeBytes(folder + QStringLiteral("run.cmd"), commands.toUtf8()));
            auto run = std::make_unique<QProcess>();
            run->setWorkingDirectory(folder);
            run->setProcessEnvironment(
                stagedwindow::programEnvironment(folder + QStringLiteral("home"), install, dir));
            run->start(QStringLiteral(TIDESCOPE_HUX_PROGRAM),
                       {QStringLiteral("-x"), folder + QStringLiteral("run.cmd"), QStringLiteral("-q")});
            ASSERT_TRUE(run->waitForStarted(30000));
            runs.push_back(std::move(run));
            folders << folder;
        }
        for (int k = 0; k < ParallelRuns; ++k) {
            SCOPED_TRACE(folders.at(k).toStdString());
            QProcess &run = *runs.at(k);
            if (!run.waitForFinished(600000)) {
                run.kill();
                run.waitForFinished(10000);
                ADD_FAILURE() << "the run did not end";
                continue;
            }
            const QString errors = QString::fromLocal8Bit(run.readAllStandardError());
            EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << errors.toStdString();
            EXPECT_EQ(run.exitCode(), 0) << errors.toStdString();
            for (const char *sign : {"being painted on", "can only be painted by one painter",
                                     "during painting", "ERROR: AddressSanitizer"})
                EXPECT_FALSE(errors.contains(QLatin1String(sign))) << errors.toStdString();
            // The export lists every measurement of the track, one a line
            // below the column header.
            const QStringList lines = readAll(folders.at(k) + QStringLiteral("out.txt"))
                                          .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            int rows = 0;
            for (const QString &line : lines)
                if (!line.startsWith(QLatin1String("//")))
                    ++rows;
            EXPECT_EQ(rows, Records + 1) << lines.mid(0, 12).join('\n').toStdString();
        }
    }
}

} // namespace paintrace_test

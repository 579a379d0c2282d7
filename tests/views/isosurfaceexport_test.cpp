// The isosurface values of a view written as a spreadsheet file: the file
// is read back by Debian's python3 (csv) and every value compared with
// numpy's linear interpolation of the stations' CTD profiles; stations
// whose profiles do not reach a surface leave their cell empty; a cancel
// keeps the lines written so far; a failed write keeps an older file.

#include "viewfixture.h"

#include "huxerror.h"
#include "risosurface.h"
#include "risosurfacevar.h"
#include "rprogress.h"
#include "rstation.h"
#include "rstationpointlist.h"
#include "testsupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/resource.h>

#include <cmath>
#include <csignal>

namespace isosurfaceexport_test {

namespace {

using namespace viewstest;

constexpr int Stations = 14;

// Station i: a CTD cast of 6 + i % 6 samples at irregular depths, reaching
// 80 m or more for most stations and less than 25 m for every fifth.
std::vector<double> depthsOf(int i)
{
    static const double all[] = {0.0, 7.0, 18.0, 33.0, 52.0, 80.0, 115.0, 160.0, 210.0,
                                 270.0, 340.0, 420.0};
    std::vector<double> d;
    const int n = i % 5 == 4 ? 3 : 6 + i % 6;
    for (int k = 0; k < n; ++k)
        d.push_back(all[k] + 0.5 * i);
    return d;
}

double temperatureAt(int i, double depth)
{
    return 25.0 * std::exp(-depth / 60.0) + 0.1 * i + 2.0;
}

double salinityAt(int i, double depth)
{
    return 34.5 + 0.04 * std::sqrt(depth) + 0.01 * i;
}

std::unique_ptr<RCollection> makeCtdCollection(const QString &path)
{
    {
        std::unique_ptr<HUXCollection> c = binarytest::createCollection(
            path, QString(), binarytest::mandatoryMeta(102), binarytest::profileVariables(), 0);
        if (!c)
            return nullptr;
        for (int i = 0; i < Stations; ++i) {
            HUXStation s(c.get(), 100);
            const std::vector<double> d = depthsOf(i);
            const int n = static_cast<int>(d.size());
            binarytest::fillProfile(s, *c, QStringLiteral("S%1").arg(i), n, i);
            binarytest::setMetaText(s, *c, V::METATYPE, QStringLiteral("C"));
            binarytest::setMeta(s, V::METALONGITUDE, -150.0 + 20.0 * i);
            binarytest::setMeta(s, V::METALATITUDE, -60.0 + 9.0 * i);
            std::vector<double> t, sal;
            for (double z : d) {
                t.push_back(temperatureAt(i, z));
                sal.push_back(salinityAt(i, z));
            }
            const QVector<quint8> flags(n, '1');
            s.setValues(c->variable(0), n, d.data(), flags.constData());
            s.setValues(c->variable(1), n, t.data(), flags.constData());
            s.setValues(c->variable(2), n, sal.data(), flags.constData());
            if (s.write(-1, false, true) != HUX::NoErr)
                return nullptr;
        }
        c->backEnd()->writeStationCount(-1);
    }
    std::unique_ptr<RCollection> c(new RCollection(path, QString()));
    if (c->open(3, QString()) != HUX::NoErr)
        return nullptr;
    return c;
}

// The profiles as python literals: one list of depths and one of values
// per station, in station order.
QString profilesLiteral(double (*valueAt)(int, double))
{
    QString depths = QStringLiteral("[");
    QString values = QStringLiteral("[");
    for (int i = 0; i < Stations; ++i) {
        const std::vector<double> d = depthsOf(i);
        std::vector<double> v;
        for (double z : d)
            v.push_back(valueAt(i, z));
        depths += testsupport::pythonList(d) + QLatin1Char(',');
        values += testsupport::pythonList(v) + QLatin1Char(',');
    }
    return QStringLiteral("(%1], %2])").arg(depths, values);
}

QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The view takes its progress tracker from the host when it is made.
class ProgressHost : public RecordingHost
{
public:
    RProgress *tracker = nullptr;
    RProgress *progress() const override { return tracker; }
};

class IsosurfaceExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AppStatus::instance().setStatus(2);
        RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
        collection = makeCtdCollection(dir.filePath(QStringLiteral("Ctd.hux")));
        ASSERT_TRUE(collection);
        progress.setCallback([this](double, int task, int, bool checkAbort) {
            if (task == 17)
                ++exportSteps;
            return checkAbort && cancel;
        });
        host.tracker = &progress;
        view = std::make_unique<RView>(&host, collection.get());
        view->onCanvasSizeChanged(1200, 900);
        map = view->createMapWindow(new RGeographicMap(-180, 180, -90, 90), 14.0, 0.5, 9.0, 12.0);
        view->setIsoSurfaceSet(
            new RIsoSurface(collection.get(), &map->stationPoints(), map->geographicMap()));
        view->updateView(-1, true);
        ASSERT_EQ(map->stationPoints().count(), Stations);
    }

    void TearDown() override
    {
        view.reset();
        AppStatus::instance().setStatus(0);
    }

    int addSurfaceVariable(int varId, double depth)
    {
        RIsoSurface *iso = view->isoSurface();
        return iso->add(new RIsoSurfaceVar(iso, varId, DepthId, depth), HUX::MissingInt);
    }

    QTemporaryDir dir;
    RProgress progress;
    bool cancel = false;
    int exportSteps = 0;
    ProgressHost host;
    std::unique_ptr<RCollection> collection;
    std::unique_ptr<RView> view;
    RMapWindow *map = nullptr;
};

TEST_F(IsosurfaceExportTest, ValuesAreNumpysInterpolationOfTheProfiles)
{
    if (!testsupport::pythonHas({QStringLiteral("numpy")}))
        GTEST_SKIP() << "python3 with numpy is needed";
    const int t = addSurfaceVariable(TemperatureId, 37.5);
    const int s = addSurfaceVariable(SalinityId, 95.0);
    ASSERT_NE(t, HUX::MissingInt);
    ASSERT_NE(s, HUX::MissingInt);
    const QString path = dir.filePath(QStringLiteral("Ctd_isosurface_data.txt"));
    ASSERT_EQ(view->exportIsosurfaceValues(path, map->stationPoints()), Stations);

    const QString temperatureLabel = view->isoSurface()->variable(t)->label(true);
    const QString salinityLabel = view->isoSurface()->variable(s)->label(true);
    QString ids;
    for (int i = 0; i < Stations; ++i)
        ids += QString::number(map->stationPoints().stationId(i)) + QLatin1Char(',');

    // python reads the file on its own and compares every cell; it prints
    // the number of rows it checked, then each disagreement.
    const QString script = QStringLiteral(R"(
import csv, math, numpy as np
rows = list(csv.reader(open(%1, encoding='utf-8', newline=''), delimiter='\t'))
assert rows[0] == ['//<Encoding>UTF-8</Encoding>'], rows[0]
head, body = rows[1], rows[2:]
tz, tv = %2
sz, sv = %3
ids = [%4]
col = {name: head.index(name) for name in ('Dummy Var', 'Longitude', 'Latitude', %5, %6)}
assert head.index('Dummy Var') + 1 == head.index('Longitude'), head
meta_lon = [k for k, h in enumerate(head) if h.startswith('Longitude') and k < col['Dummy Var']]
assert len(meta_lon) == 1, head
bad = []
def check(row, name, expected):
    cell = row[col[name]]
    if math.isnan(expected):
        if cell != '': bad.append((name, cell, 'empty'))
    elif cell == '' or abs(float(cell) - expected) > 1e-5 * max(1.0, abs(expected)):
        bad.append((name, cell, expected))
for i, row in enumerate(body):
    st = ids[i]
    if len(row) != len(head): bad.append(('width', len(row), len(head)))
    if row[col['Dummy Var']] != '0': bad.append(('dummy', row[col['Dummy Var']]))
    if (float(row[col['Longitude']]) - float(row[meta_lon[0]])) % 360.0 != 0.0:
        bad.append(('Longitude', row[col['Longitude']], row[meta_lon[0]]))
    check(row, 'Latitude', -60.0 + 9.0 * st)
    check(row, %5, float(np.interp(37.5, tz[st], tv[st], left=np.nan, right=np.nan)))
    check(row, %6, float(np.interp(95.0, sz[st], sv[st], left=np.nan, right=np.nan)))
print(len(body))
for b in bad: print(b)
)")
                               .arg(QLatin1Char('\'') + path + QLatin1Char('\''),
                                    profilesLiteral(temperatureAt), profilesLiteral(salinityAt),
                                    ids, QLatin1Char('\'') + temperatureLabel + QLatin1Char('\''),
                                    QLatin1Char('\'') + salinityLabel + QLatin1Char('\''));
    bool ok = false;
    const QString out = QString::fromUtf8(testsupport::runPython(script, &ok)).trimmed();
    ASSERT_TRUE(ok) << qPrintable(out);
    EXPECT_EQ(out, QString::number(Stations)) << qPrintable(out);

    // The short casts reach neither surface: their cells are empty, the
    // last one ending the line with a tab.
    const QStringList lines = readText(path).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), Stations + 2);
    for (int i = 0; i < Stations; ++i) {
        const int st = map->stationPoints().stationId(i);
        if (st % 5 == 4) {
            EXPECT_TRUE(lines[i + 2].endsWith(QStringLiteral("\t\t"))) << qPrintable(lines[i + 2]);
        }
    }
}

TEST_F(IsosurfaceExportTest, WithoutUserVariablesTheBuiltInColumnsAreWritten)
{
    const QString path = dir.filePath(QStringLiteral("builtin.txt"));
    ASSERT_EQ(view->exportIsosurfaceValues(path, map->stationPoints()), Stations);
    const QStringList lines = readText(path).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), Stations + 2);
    EXPECT_TRUE(lines[1].endsWith(
        QStringLiteral("\tDummy Var\tLongitude\tLatitude\tTime [yr]\tDay of Year")))
        << qPrintable(lines[1]);
    const int columns = lines[1].count(QLatin1Char('\t'));
    for (int i = 2; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].count(QLatin1Char('\t')), columns) << qPrintable(lines[i]);
}

TEST_F(IsosurfaceExportTest, AListThatIsNotTheSetsGivesNoValuesForOtherStations)
{
    // Position 0 of this list holds the station that is last in the map's:
    // the set's values at position 0 belong to another station.
    RStationPointList other;
    const int last = map->stationPoints().stationId(Stations - 1);
    ASSERT_TRUE(other.append(0, 0, last));
    const QString path = dir.filePath(QStringLiteral("other.txt"));
    ASSERT_EQ(view->exportIsosurfaceValues(path, other), 1);
    const QStringList lines = readText(path).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("\t0\t\t\t\t"))) << qPrintable(lines[2]);
}

TEST_F(IsosurfaceExportTest, ACancelKeepsTheLinesWrittenSoFar)
{
    // 4001 entries open a level of two steps; the first step (after line 0)
    // cancels.
    RStationPointList many;
    for (int i = 0; i < 4001; ++i)
        ASSERT_TRUE(many.append(0, 0, map->stationPoints().stationId(i % Stations)));
    cancel = true;
    exportSteps = 0;
    const QString path = dir.filePath(QStringLiteral("cancelled.txt"));
    EXPECT_EQ(view->exportIsosurfaceValues(path, many), 1);
    EXPECT_GT(exportSteps, 0);
    EXPECT_EQ(readText(path).count(QLatin1Char('\n')), 3);
}

TEST_F(IsosurfaceExportTest, AFailedWriteKeepsTheOlderFileAndCountsNothing)
{
    const QString path = dir.filePath(QStringLiteral("older.txt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("older\n");
    }
    // The file-size limit stops the write after its first bytes.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    small.rlim_cur = 64;
    signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int written = view->exportIsosurfaceValues(path, map->stationPoints());
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(readText(path), QStringLiteral("older\n"));
    EXPECT_EQ(view->exportIsosurfaceValues(dir.filePath(QStringLiteral("no/such/folder/x.txt")),
                                           map->stationPoints()),
              0);
}

} // namespace

} // namespace isosurfaceexport_test

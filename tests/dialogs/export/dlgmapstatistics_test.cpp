// The map statistics of the thirty stations on a map that shows about half
// of them: the report, read back by python's csv module, against numpy's
// mean, std(ddof=1), histogram and histogram2d of the visible positions;
// and a map without visible stations, whose figures stay empty.

#include "dlgmapstatistics.h"

#include "stationsfixture.h"
#include "viewfixture.h"

#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <gtest/gtest.h>

namespace dlgmapstatistics_test {

namespace {

using stationstest::StationCount;

// Builds a view with one map window over a chosen longitude and latitude range, opens the
// statistics dialog on that window and checks its fields, buttons and report. SetUp makes the
// collection, each test then calls makeView with its own range, and the dialog reads both. For the
// numbers, the report goes through a file to a Python script that works out the same figures on
// its own. TearDown drops the view and puts the application status back.
class MapStatisticsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The status belongs to a singleton that outlives the test, so TearDown sets it to 0 for
        // the tests that follow.
        AppStatus::instance().setStatus(2);
        RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
        collection = stationstest::makeStationsCollection(dir.filePath(QStringLiteral("S.hux")));
        ASSERT_TRUE(collection);
    }
    // Takes west, east, south and north in that order. Call it after SetUp, since the view is
    // built on the collection, and before asking for mapWindow().
    void makeView(double x0, double x1, double y0, double y1)
    {
        view = std::make_unique<RView>(&host, collection.get());
        view->onCanvasSizeChanged(1200, 900);
        view->createMapWindow(new RGeographicMap(x0, x1, y0, y1), 14.0, 0.5, 9.0, 12.0);
        view->updateView(-1, true);
    }
    void TearDown() override
    {
        // The members are destroyed only after TearDown, so without this reset the view would
        // outlive the status it was built under.
        view.reset();
        AppStatus::instance().setStatus(0);
    }

    // Destruction runs from the last member to the first: the view goes before the collection and
    // the host it points to, and the folder goes last.
    QTemporaryDir dir;
    viewstest::RecordingHost host;
    std::unique_ptr<RCollection> collection;
    std::unique_ptr<RView> view;
};

// Reads the report's sections with csv and checks them against numpy for
// the visible positions (the fixture's formula, recomputed here).
const char *const Check = R"PY(
import csv, sys
import numpy as np
path, x0, x1, y0, y1 = sys.argv[1], *map(float, sys.argv[2:6])
lon = [-150.0 + 10.0 * (i - 1 if i == 11 else i) for i in range(30)]
lat = [-60.0 + 4.0 * (i - 1 if i == 11 else i) for i in range(30)]
vis = [(a, b) for a, b in zip(lon, lat) if x0 <= a <= x1 and y0 <= b <= y1]
vx = np.array([a for a, _ in vis]); vy = np.array([b for _, b in vis])
rows = list(csv.reader(open(path), delimiter='\t'))
def close(a, b):
    # the report writes 6 significant digits
    return float(a) == float('%.6g' % b)
bad = []
def section(title):
    i = next(k for k, r in enumerate(rows) if r and r[0] == title)
    return i
for title, v in (('X Variable:', vx), ('Y Variable:', vy)):
    i = section(title)
    label, figures = rows[i + 1][0], rows[i + 1][1].split()
    mean, sdev, n = float(figures[0]), float(figures[2]), int(figures[3])
    if n != len(v) or not close(mean, v.mean()) or not close(sdev, v.std(ddof=1)):
        bad.append((title, mean, sdev, n, v.mean(), v.std(ddof=1), len(v)))
    j = next(k for k in range(i, len(rows)) if rows[k] and rows[k][0] == '#') + 1
    edges, counts = [], []
    while j < len(rows) and rows[j] and rows[j][0].isdigit():
        edges.append(float(rows[j][1])); counts.append(int(rows[j][3]))
        last = float(rows[j][2]); j += 1
    width = (last - edges[0]) / len(edges)
    ref, _ = np.histogram(v, bins=[edges[0] + k * width for k in range(len(edges) + 1)])
    if list(ref) != counts:
        bad.append((title, 'bins'))
i = section('Longitude/Latitude Distribution: Tile Counts (Visible)')
tiles = [r for r in rows[i + 2:] if r and r[0].isdigit()]
nx = max(int(r[0]) for r in tiles); ny = max(int(r[1]) for r in tiles)
xe = sorted({float(r[2]) for r in tiles} | {float(r[3]) for r in tiles})
ye = sorted({float(r[4]) for r in tiles} | {float(r[5]) for r in tiles})
ref, _, _ = np.histogram2d(vx, vy, bins=[xe, ye])
got = np.zeros((nx, ny))
for r in tiles:
    got[int(r[0]) - 1, int(r[1]) - 1] = int(r[6])
if len(tiles) != nx * ny or not (ref == got).all():
    bad.append(('tiles', len(tiles), nx, ny, ref.sum(), got.sum()))
print('ok' if not bad else bad)
)PY";

// The script recomputes the station positions and keeps those inside the closed range. It finds
// each section by its title and compares mean, deviation and count, then rebuilds evenly spaced
// bin edges from the first and last printed ones and counts again. The tile table is checked the
// same way in two dimensions, and it must list empty tiles too, since nx * ny rows are expected.
TEST_F(MapStatisticsTest, TheReportAgreesWithNumpyOnTheVisibleStations)
{
    makeView(-180.0, 0.0, -90.0, 90.0);
    DlgMapStatistics d(nullptr, collection.get(), view->mapWindow());
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Map Statistics"));
    // Stations 0 to 15 lie west of 0 degrees, station 11 on station 10.
    EXPECT_EQ(d.edit("XnPts")->text(), QStringLiteral("16"));
    EXPECT_EQ(d.edit("XLabel")->text(), QStringLiteral("Longitude"));
    // All the map lists: the stations inside its domain.
    EXPECT_EQ(d.edit("XMin")->text().toDouble(), -150.0);
    // Station 15 lies at -150 + 15 * 10 = 0, exactly on the map's eastern edge, and still counts;
    // without it there would be 15 points.
    EXPECT_EQ(d.edit("XMax")->text().toDouble(), 0.0);
    // This is the latitude of station 0, not the map's southern edge of -90.
    EXPECT_EQ(d.edit("YMin")->text().toDouble(), -60.0);
    for (const char *b : {"HistX", "HistY", "HistX_Y", "HistTime", "HistSeason"})
        EXPECT_TRUE(d.button(b)->isEnabled()) << b;
    EXPECT_TRUE(d.report().contains(QLatin1String("Time:\n")));
    EXPECT_TRUE(d.report().contains(QLatin1String("Season:\n")));

    const QString path = dir.filePath(QStringLiteral("report.tsv"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(d.report().toUtf8());
    // Closing flushes the buffered report to disk before Python opens the file.
    f.close();
    QProcess python;
    // After -c and the script, the remaining arguments become sys.argv[1] to [5]. The four bounds
    // must equal those given to makeView above, or the script would select other stations than the
    // dialog.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QLatin1String(Check), path, QStringLiteral("-180"),
                  QStringLiteral("0"), QStringLiteral("-90"), QStringLiteral("90")});
    // This is false when Python cannot be started as well as when it runs longer than a minute.
    ASSERT_TRUE(python.waitForFinished(60000));
    // The script prints ok or the list of mismatches. If it stops with an exception, standard
    // output stays empty, the comparison fails and the traceback appears in the message.
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed().toStdString(), "ok")
        << python.readAllStandardError().toStdString();
}

// The range is a corner north-west of all stations: the westernmost lies at -150 and the
// northernmost at -60 + 4 * 29 = 56, while the map starts at 80 north and ends at -170.
TEST_F(MapStatisticsTest, WithoutVisibleStationsTheFiguresStayEmpty)
{
    makeView(-180.0, -170.0, 80.0, 90.0);
    DlgMapStatistics d(nullptr, collection.get(), view->mapWindow());
    for (const char *e : {"XMean", "XSDev", "XnPts", "YMean", "YSDev", "YnPts"})
        EXPECT_EQ(d.edit(e)->text(), QString()) << e;
    for (const char *b : {"HistX", "HistY", "HistX_Y"})
        EXPECT_FALSE(d.button(b)->isEnabled()) << b;
    // A section without points is left out of the report altogether, not written with empty
    // figures.
    EXPECT_FALSE(d.report().contains(QLatin1String("X Variable:")));
    EXPECT_FALSE(d.report().contains(QLatin1String("Tile Counts")));
    // The stations' times do not depend on the map's range.
    EXPECT_TRUE(d.report().contains(QLatin1String("Time:\n")));
}

} // namespace

} // namespace dlgmapstatistics_test

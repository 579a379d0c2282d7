// Window contents written as graphics-object files: the contours of an
// analytic field against gdal_contour on the same grid, sample dots plain
// and sized (also with a reference of 0), the map's station dots and the
// selection polygon, each read back by the program's own .gob reader.

#include "rgobexports.h"

#include "viewscollection.h"

#include "appstatus.h"
#include "huxdomain.h"
#include "huxerror.h"
#include "rcollection.h"
#include "rdatawindow.h"
#include "rgeographicmap.h"
#include "rgobject.h"
#include "rmapwindow.h"
#include "rpicklist.h"
#include "rstationfilter.h"
#include "rtextfont.h"
#include "rview.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace gobexports_test {

namespace {

using DW = RDataWindow;

// One block of a .gob file: its keyword, its keys and its point lines.
struct Block
{
    // Kept with its leading colon, as in ":POLYLINE".
    QString keyword;
    // Values stay as the text in the file, so a test can compare the exact spelling, such as "0"
    // or "-1". A key that occurs twice in a block keeps its last value.
    QMap<QString, QString> keys;
    QVector<QPointF> points;
};

// Sorts each line by its form: a leading colon opens a new block, an equals sign makes a key of
// the current block, and any other non-empty line is a point. Lines before the first block are
// dropped. If the file cannot be opened, the list is empty and the header is left untouched.
QList<Block> readBlocks(const QString &path, QString *header)
{
    QFile f(path);
    QList<Block> blocks;
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return blocks;
    QTextStream in(&f);
    *header = in.readLine();
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.startsWith(QLatin1Char(':'))) {
            blocks.append(Block{line, {}, {}});
        } else if (!blocks.isEmpty() && line.contains(QLatin1Char('='))) {
            // Splits at the first equals sign, so a value may contain more of them.
            const int eq = line.indexOf(QLatin1Char('='));
            blocks.last().keys.insert(line.left(eq), line.mid(eq + 1));
        } else if (!blocks.isEmpty() && !line.isEmpty()) {
            // value() yields an empty string for a missing part, which converts to 0, so a short
            // line gives a zero coordinate instead of an access out of range.
            const QStringList xy = line.split(QLatin1Char(' '));
            blocks.last().points.append({xy.value(0).toDouble(), xy.value(1).toDouble()});
        }
    }
    return blocks;
}

// Projects p onto the line through a and b and clamps the foot to the segment. For p (5, 4), a (0,
// 0) and b (2, 0), t is 10 / 4 = 2.5, clamped to 1. The nearest point is then b, and the distance
// is hypot(3, 4) = 5.
double segmentDistance(QPointF p, QPointF a, QPointF b)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double len2 = dx * dx + dy * dy;
    // A segment of zero length would divide by zero; t = 0 makes the result the distance to a.
    double t = len2 > 0 ? ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x() - (a.x() + t * dx), p.y() - (a.y() + t * dy));
}

// Returns 1e300 when there is no segment at all, which fails any tolerance used here. A line of a
// single point has no segment and adds nothing.
double distanceToLines(QPointF p, const QList<QVector<QPointF>> &lines)
{
    double best = 1e300;
    for (const QVector<QPointF> &l : lines)
        for (int k = 1; k < l.size(); ++k)
            best = std::min(best, segmentDistance(p, l[k - 1], l[k]));
    return best;
}

class GobExportsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RTextFont::instance().setFamily(QStringLiteral("Liberation Sans"));
        AppStatus::instance().setStatus(AppStatus::Ready);
        collection = viewstest::makeViewsCollection(dir.filePath(QStringLiteral("Gob.hux")), 12);
        ASSERT_TRUE(collection);
        view = std::make_unique<RView>(nullptr, collection.get());
        view->onCanvasSizeChanged(1200, 900);
        map = view->createMapWindow(new RGeographicMap(-180, 180, -90, 90), 12, 1, 8, 1);
        window = view->addDataWindow(nullptr, DW::SCATTER, 8, 15, 6, 2, 2, false, 1, false, 1,
                                     false);
        view->paintWindows(-1);
    }
    void TearDown() override
    {
        // The view was built on a raw pointer to the collection, so it has to go while the
        // collection still exists. It also goes before the application status is set back.
        view.reset();
        AppStatus::instance().setStatus(0);
    }

    // Writes through the writer into a new .gob file; its blocks.
    template <typename Writer>
    QList<Block> exportTo(const QString &name, Writer write, int *written = nullptr)
    {
        const QString path = dir.filePath(name);
        FILE *f = RGObject::openGobFileForWrite(path, true);
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // here and the function returns by hand.
        EXPECT_NE(f, nullptr);
        if (!f)
            return {};
        const int n = write(f);
        if (written)
            *written = n;
        // Closing flushes the buffered output; readBlocks and importGob below both open the file
        // again by its path.
        std::fclose(f);
        QString header;
        QList<Block> blocks = readBlocks(path, &header);
        EXPECT_EQ(header, QStringLiteral("%GOB1.04 graphics objects"));
        // The program reads the file back as ordinary objects (a symbol set
        // without points makes none).
        int objects = 0;
        // Each comparison adds 0 or 1. Only a ":SYMBOLSET" with nPts of 0 is left out, so the
        // three profile sets with 3, 0 and 2 points count as two objects.
        for (const Block &b : blocks)
            objects += b.keyword != QLatin1String(":SYMBOLSET") ||
                       b.keys.value(QStringLiteral("nPts")).toInt() > 0;
        // Legend boxes come with sets that go into the legend.
        const auto ownObjects = [this] {
            int n = 0;
            for (const RGObject *o : view->canvasWindow()->gobjects)
                n += !o->isBox();
            return n;
        };
        // Every export in a test imports into the same view and nothing is removed in between, so
        // the check looks at the increase and not at the total.
        const int before = ownObjects();
        EXPECT_EQ(view->importGob(path, -1), objects);
        EXPECT_EQ(ownObjects(), before + objects);
        return blocks;
    }

    // An analytic field on a 41 x 31 grid of spacing 0.1 from (0, 0).
    static double field(double x, double y) { return std::sin(1.3 * x + 0.2) * std::cos(1.1 * y + 0.1); }
    // Fills the estimator's arrays directly instead of running a gridding. Values are stored row
    // by row, with x running fastest: node (i, j) is at j * Nx + i, so i = 2, j = 1 is element 43.
    void fillGrid()
    {
        REstimator &e = window->estimator;
        ASSERT_TRUE(e.allocateGrid(Nx, Ny));
        for (int i = 0; i < Nx; ++i)
            e.xNodes[i] = 0.1 * i;
        for (int j = 0; j < Ny; ++j)
            e.yNodes[j] = 0.1 * j;
        for (int j = 0; j < Ny; ++j)
            for (int i = 0; i < Nx; ++i) {
                e.estimate[j * Nx + i] = field(0.1 * i, 0.1 * j);
                e.error[j * Nx + i] = 0;
            }
        e.gridValid = true;
        // A mode with a gridded field and drawContours are both needed for hasContours. Contour
        // levels are needed too, and these are left to the test.
        window->plotMode = DW::QuickGridding;
        window->drawContours = true;
    }
    // 41 nodes make 40 steps of 0.1, so x runs from 0 to 4.0 and y from 0 to 3.0. The contour test
    // uses these end values as limits; they have to change together with the node counts.
    static constexpr int Nx = 41, Ny = 31;

    QTemporaryDir dir;
    std::unique_ptr<RCollection> collection;
    std::unique_ptr<RView> view;
    // Both pointers come from the view and are not deleted by the tests. They are no longer valid
    // once TearDown has reset the view.
    RMapWindow *map = nullptr;
    DW *window = nullptr;
};

TEST_F(GobExportsTest, ContoursFollowGdalContourOnTheSameGrid)
{
    // The reference comes from an external program, so the test is skipped, not failed, where that
    // program is missing.
    if (QStandardPaths::findExecutable(QStringLiteral("gdal_contour")).isEmpty())
        GTEST_SKIP() << "gdal_contour is not installed";
    fillGrid();
    EXPECT_FALSE(GobExports::hasContours(window)) << "no levels yet";
    const double levels[] = {-0.45, 0.05, 0.55};
    // The checks below read back the second argument as the line colour, the fourth as the line
    // width and the last as the fill colour. The three line colours differ, which lets a polyline
    // be traced to its level, and only the level 0.05 has a fill colour.
    window->contourLevels.insert(-0.45, RContourLevel(-0.45, 3, 0, 2, 1, 4, 10, -1));
    window->contourLevels.insert(0.05, RContourLevel(0.05, 5, 1, 1, 1, 6, 9, 7));
    window->contourLevels.insert(0.55, RContourLevel(0.55, 8, 0, 3, 1, 9, 11, -1));
    ASSERT_TRUE(GobExports::hasContours(window));

    int written = 0;
    const QList<Block> blocks = exportTo(QStringLiteral("contours.gob"),
                                         [&](FILE *f) { return GobExports::writeContours(f, window); },
                                         &written);
    // The writer returns the number of blocks it has written, fills, lines and labels together.
    EXPECT_EQ(written, blocks.size());

    // The same grid as an ESRI ASCII grid (rows from the top), contoured by
    // GDAL at the same levels.
    const QString asc = dir.filePath(QStringLiteral("field.asc"));
    {
        QFile f(asc);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text));
        QTextStream out(&f);
        // 17 significant digits bring a double back unchanged, so GDAL contours the same values as
        // the program does.
        out.setRealNumberPrecision(17);
        // With xllcenter and yllcenter the centre of the lower left cell lies at (0, 0), so cell
        // centres fall on the grid nodes. Giving the corner instead would shift every line by half
        // a cell, 0.05.
        out << "ncols " << Nx << "\nnrows " << Ny << "\nxllcenter 0\nyllcenter 0\ncellsize 0.1\n";
        for (int j = Ny - 1; j >= 0; --j) {
            for (int i = 0; i < Nx; ++i)
                out << (i ? " " : "") << field(0.1 * i, 0.1 * j);
            out << '\n';
        }
    }
    const QString json = dir.filePath(QStringLiteral("gdal.geojson"));
    QProcess gdal;
    gdal.start(QStringLiteral("gdal_contour"),
               {QStringLiteral("-q"), QStringLiteral("-f"), QStringLiteral("GeoJSON"),
                QStringLiteral("-a"), QStringLiteral("level"), QStringLiteral("-fl"),
                QStringLiteral("-0.45"), QStringLiteral("0.05"), QStringLiteral("0.55"), asc, json});
    ASSERT_TRUE(gdal.waitForFinished(60000));
    ASSERT_EQ(gdal.exitCode(), 0) << gdal.readAllStandardError().toStdString();
    QFile jf(json);
    ASSERT_TRUE(jf.open(QIODevice::ReadOnly));
    const QJsonArray features = QJsonDocument::fromJson(jf.readAll()).object()[QStringLiteral("features")].toArray();
    QMap<double, QList<QVector<QPointF>>> reference;
    for (const QJsonValue &v : features) {
        const QJsonObject feature = v.toObject();
        const double level = feature[QStringLiteral("properties")].toObject()[QStringLiteral("level")].toDouble();
        QVector<QPointF> line;
        for (const QJsonValue &c : feature[QStringLiteral("geometry")].toObject()[QStringLiteral("coordinates")].toArray())
            line.append({c.toArray()[0].toDouble(), c.toArray()[1].toDouble()});
        // The map is searched with the exact doubles of the levels array, so a level read from the
        // file is brought back to two decimals first: -0.4500000001 becomes -45 / 100, which is
        // the same double as -0.45.
        reference[std::round(level * 100) / 100].append(line);
    }
    // GDAL must have found lines at all three levels, otherwise the comparison further down would
    // have nothing to measure against.
    ASSERT_EQ(reference.size(), 3);

    // Lines: each level's lines in its own style, every point on GDAL's
    // lines of that level and every GDAL point on ours, within what "%g"
    // keeps of a coordinate (six digits).
    QMap<double, QList<QVector<QPointF>>> ours;
    int polygons = 0, labels = 0;
    for (const Block &b : blocks) {
        if (b.keyword == QLatin1String(":POLYLINE")) {
            EXPECT_EQ(b.keys.value(QStringLiteral("nPts")).toInt(), b.points.size());
            const int colour = b.keys.value(QStringLiteral("LineColor")).toInt();
            // A polyline block is not asked for its level; the line colour gives it. An unknown
            // colour lands in 0.55 here, but the next check reports it.
            const double level = colour == 3 ? -0.45 : colour == 5 ? 0.05 : 0.55;
            EXPECT_TRUE(colour == 3 || colour == 5 || colour == 8) << colour;
            EXPECT_EQ(b.keys.value(QStringLiteral("LineWidth")).toInt(),
                      colour == 3 ? 2 : colour == 5 ? 1 : 3);
            EXPECT_EQ(b.keys.value(QStringLiteral("FillColor")), QStringLiteral("-1"));
            ours[level].append(b.points);
        } else if (b.keyword == QLatin1String(":POLYGON")) {
            ++polygons;
            EXPECT_EQ(b.keys.value(QStringLiteral("FillColor")), QStringLiteral("7"))
                << "only the level with a fill colour fills";
            EXPECT_EQ(b.keys.value(QStringLiteral("nStrokePts")).toInt(), b.points.size());
        } else if (b.keyword == QLatin1String(":ANNOTATION")) {
            ++labels;
            // The label text has to read as a number and equal one of the three levels. Text that
            // is not a number converts to 0 and fails.
            const double value = b.keys.value(QStringLiteral("Text")).toDouble();
            EXPECT_TRUE(std::abs(value + 0.45) < 1e-9 || std::abs(value - 0.05) < 1e-9 ||
                        std::abs(value - 0.55) < 1e-9)
                << value;
        } else {
            // Any other kind of block in a contour file is an error.
            ADD_FAILURE() << b.keyword.toStdString();
        }
    }
    EXPECT_GT(polygons, 0);
    EXPECT_GT(labels, 0);
    // Fills come first, then lines, then labels.
    int order = 0;
    for (const Block &b : blocks) {
        // The rank may stay or rise but never fall: polygon, line, line, label gives 0, 1, 1, 2,
        // while a polygon after a line would give 0 after 1 and fail.
        const int rank = b.keyword == QLatin1String(":POLYGON") ? 0
                         : b.keyword == QLatin1String(":POLYLINE") ? 1 : 2;
        EXPECT_GE(rank, order);
        order = rank;
    }
    // The distance is measured both ways. Ours against GDAL's finds stray or displaced lines, and
    // GDAL's against ours finds lines that are missing.
    for (const double level : levels) {
        SCOPED_TRACE(level);
        // This has to stop the test, because ours[level] on a missing key would quietly insert an
        // empty list.
        ASSERT_TRUE(ours.contains(level));
        int points = 0;
        for (const QVector<QPointF> &line : ours[level])
            for (const QPointF &p : line) {
                // Coordinates here reach at most 4, so six digits leave five decimals and a
                // rounding error of up to 5e-6 in each direction. Together that is about 7.1e-6,
                // just under the tolerance.
                EXPECT_LT(distanceToLines(p, reference[level]), 1e-5) << p.x() << " " << p.y();
                ++points;
            }
        // GDAL carries its lines on to the raster's edge, half a cell past
        // the outer nodes; within the nodes they must be ours.
        for (const QVector<QPointF> &line : reference[level])
            for (const QPointF &p : line)
                if (p.x() >= 0 && p.x() <= 4.0 + 1e-9 && p.y() >= 0 && p.y() <= 3.0 + 1e-9) {
                    EXPECT_LT(distanceToLines(p, ours[level]), 1e-5) << p.x() << " " << p.y();
                }
        // Loops over empty lines would pass without testing anything; this demands a real number
        // of compared points.
        EXPECT_GT(points, 10);
    }

    // Without contours shown, or in a mode without a field, nothing to do.
    window->drawContours = false;
    EXPECT_FALSE(GobExports::hasContours(window));
    window->drawContours = true;
    window->plotMode = DW::ColoredDots;
    EXPECT_FALSE(GobExports::hasContours(window));
}

TEST_F(GobExportsTest, SampleDotsSkipMissingValuesAndSizeByTheRoundedReference)
{
    REstimator &e = window->estimator;
    ASSERT_TRUE(e.allocateData(5, QString(), QString(), QString(), false, false, false, false));
    const double xs[] = {35.1, 35.2, 35.3, 35.4, 35.5}, ys[] = {4, 5, 6, 7, 8};
    // The -1e10 at index 1 stands for a missing value. The -8.0 has the largest magnitude, which
    // checks that dot sizes follow the absolute value.
    const double vs[] = {2.0, -1e10, -8.0, 0.5, 3.0};
    for (int k = 0; k < 5; ++k) {
        e.x[k] = xs[k];
        e.y[k] = ys[k];
        e.value[k] = vs[k];
    }
    // The count, not the allocated size, decides how many samples are exported; the empty case at
    // the end sets only this field to 0.
    e.count = 5;
    window->symbolSize = 0.3;
    window->symbolColor = 4;
    window->dataMarkColor = 6;
    window->lineWidth = 2;

    window->plotMode = DW::ColoredDots;
    QList<Block> dots = exportTo(QStringLiteral("dots.gob"), [&](FILE *f) {
        return GobExports::writeSampleDots(f, window, view.get());
    });
    ASSERT_EQ(dots.size(), 4) << "the missing value gives no dot";
    // Maps each written dot to its sample: index 1 is left out, so dot 1 belongs to sample 2 with
    // the value -8.
    const int kept[] = {0, 2, 3, 4};
    for (int i = 0; i < 4; ++i) {
        const Block &b = dots[i];
        EXPECT_EQ(b.keyword, QStringLiteral(":SINGLESYMBOL"));
        EXPECT_DOUBLE_EQ(b.keys.value(QStringLiteral("x")).toDouble(), xs[kept[i]]);
        EXPECT_DOUBLE_EQ(b.keys.value(QStringLiteral("y")).toDouble(), ys[kept[i]]);
        // In this mode the fill colour is the palette's index for the value, and symbolColor is
        // not used.
        EXPECT_EQ(b.keys.value(QStringLiteral("FillColor")).toInt(),
                  int(window->palette.valueToIndex(vs[kept[i]])));
        EXPECT_EQ(b.keys.value(QStringLiteral("BorderColor")), QStringLiteral("-1"));
        EXPECT_DOUBLE_EQ(b.keys.value(QStringLiteral("symbolSize")).toDouble(), 0.3);
    }

    // Sized dots: the square root of |v / reference| times ten symbol
    // sizes, with a reference at or above the largest |v|: sizes keep the
    // ratios of the roots and none exceeds ten symbol sizes.
    window->plotMode = DW::SizedDots;
    dots = exportTo(QStringLiteral("sized.gob"), [&](FILE *f) {
        return GobExports::writeSampleDots(f, window, view.get());
    });
    ASSERT_EQ(dots.size(), 4);
    const double largest = dots[1].keys.value(QStringLiteral("symbolSize")).toDouble(); // -8
    EXPECT_GT(largest, 0);
    // The bound of 3.0 is reached only if the reference is exactly 8; a reference rounded up above
    // 8 makes the dots smaller.
    EXPECT_LE(largest, 10 * 0.3 + 1e-9);
    for (int i = 0; i < 4; ++i) {
        const double size = dots[i].keys.value(QStringLiteral("symbolSize")).toDouble();
        // Dividing by the largest dot cancels the reference, so the check does not depend on how
        // it was rounded. The values 2, -8, 0.5 and 3 give the ratios 0.5, 1, 0.25 and about
        // 0.612.
        EXPECT_NEAR(size / largest, std::sqrt(std::abs(vs[kept[i]] / 8.0)), 1e-5);
        EXPECT_EQ(dots[i].keys.value(QStringLiteral("FillColor")), QStringLiteral("4"));
        EXPECT_EQ(dots[i].keys.value(QStringLiteral("BorderColor")), QStringLiteral("6"));
        EXPECT_EQ(dots[i].keys.value(QStringLiteral("BorderWidth")), QStringLiteral("2"));
    }

    // All values 0: a reference of 0 sizes every dot 0, never "nan".
    for (int k = 0; k < 5; ++k)
        e.value[k] = 0;
    dots = exportTo(QStringLiteral("zero.gob"), [&](FILE *f) {
        return GobExports::writeSampleDots(f, window, view.get());
    });
    // The loop above has overwritten the missing value as well, so all five samples now give a
    // dot.
    ASSERT_EQ(dots.size(), 5);
    for (const Block &b : dots)
        EXPECT_EQ(b.keys.value(QStringLiteral("symbolSize")), QStringLiteral("0"));

    // A window without samples leaves the header alone.
    e.count = 0;
    dots = exportTo(QStringLiteral("empty.gob"), [&](FILE *f) {
        return GobExports::writeSampleDots(f, window, view.get());
    });
    EXPECT_TRUE(dots.isEmpty());
}

TEST_F(GobExportsTest, StationDotsAndTheSelectionPolygonAreWrittenInLongitudeAndLatitude)
{
    ASSERT_TRUE(GobExports::hasStationDots(map, collection.get()));
    const QList<Block> dots = exportTo(QStringLiteral("stations.gob"), [&](FILE *f) {
        return GobExports::writeStationDots(f, map, collection.get());
    });
    // All stations share one symbol set, unlike the sample dots, which get a block each.
    ASSERT_EQ(dots.size(), 1);
    const Block &b = dots[0];
    EXPECT_EQ(b.keyword, QStringLiteral(":SYMBOLSET"));
    EXPECT_EQ(b.keys.value(QStringLiteral("Text")), QStringLiteral("station dots"));
    const RStationPointList &listed = map->stationPoints();
    ASSERT_GT(listed.count(), 0);
    EXPECT_EQ(b.keys.value(QStringLiteral("nPts")).toInt(), listed.count());
    ASSERT_EQ(b.points.size(), listed.count());
    // Longitudes in the map's range.
    const HUXDomain domain = map->domain();
    for (int i = 0; i < listed.count(); ++i) {
        // The points are written in the order of the map's station list, so the same index leads
        // to the station's id and to its expected position.
        const int id = listed.stationId(i);
        const double lon = b.points[i].x();
        EXPECT_GE(lon, domain.lonMin() - 1e-9);
        EXPECT_LE(lon, domain.lonMax() + 1e-9);
        // The map may hold a longitude in another turn than the collection. The remainder removes
        // whole turns: 350 against -10 differs by 360, which leaves 0.
        EXPECT_NEAR(std::remainder(lon - viewstest::longitudeOf(id), 360.0), 0.0, 1e-4) << id;
        EXPECT_NEAR(b.points[i].y(), viewstest::latitudeOf(id), 1e-4) << id;
    }

    view->setStationFilter(new RStationFilter(collection.get(), map->projector));
    RStationFilter *filter = view->stationFilter();
    ASSERT_NE(filter, nullptr);
    // A new filter has no polygon yet, so there is nothing to export until setPolygon is called.
    EXPECT_FALSE(GobExports::hasSelectionPolygon(filter));
    const double px[] = {-20, 10, 15, -25}, py[] = {-5, -6, 12, 9};
    filter->setPolygon(px, py, 4);
    filter->updateActivityFlags();
    ASSERT_TRUE(GobExports::hasSelectionPolygon(filter));
    const QList<Block> polygon = exportTo(QStringLiteral("polygon.gob"), [&](FILE *f) {
        return GobExports::writeSelectionPolygon(f, filter);
    });
    ASSERT_EQ(polygon.size(), 1);
    EXPECT_EQ(polygon[0].keyword, QStringLiteral(":POLYGON"));
    EXPECT_EQ(polygon[0].keys.value(QStringLiteral("FillColor")), QStringLiteral("15"));
    EXPECT_EQ(polygon[0].keys.value(QStringLiteral("nPts")).toInt(), polygon[0].points.size());
    // The polygon may be written with more points than its four corners; only the first four are
    // compared, in the order they were given.
    ASSERT_GE(polygon[0].points.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(polygon[0].points[i].x(), px[i]);
        EXPECT_DOUBLE_EQ(polygon[0].points[i].y(), py[i]);
    }
}

// A data window on a Mollweide map writes its dots in longitude and
// latitude: PROJ's inverse of the same unit-sphere points (proj -I
// +proj=moll +R=1) gives the same places.
TEST_F(GobExportsTest, DotsOfAMapWindowGoBackToLongitudeAndLatitudeAsProjSays)
{
    if (QStandardPaths::findExecutable(QStringLiteral("proj")).isEmpty())
        GTEST_SKIP() << "proj (proj-bin) is not installed";
    // A second view on the same collection. It is local to the test, so it is gone before TearDown
    // resets the fixture's own view.
    RView mapped(nullptr, collection.get());
    mapped.onCanvasSizeChanged(1200, 900);
    RMapWindow *mollweide = mapped.createMapWindow(
        new RGeographicMap(-180.0, 180.0, -90.0, 90.0, RGeographicMap::Mollweide, 0.0, 0.0), 12, 1,
        8, 1);
    // The window is given the map's projection, so its sample x and y are projected coordinates
    // which the export has to turn back.
    DW *surface = mapped.addDataWindow(mollweide->geographicMap(), DW::SURFACE, 8, 15, 6, 2, 1,
                                       false, 2, false, 1, false);
    ASSERT_NE(surface->geographicMap(), nullptr);
    REstimator &e = surface->estimator;
    // On a unit sphere the Mollweide map is an ellipse with half axes of about 2.83 and 1.41. All
    // six points lie inside it, where the inverse exists; (-2.1, 0.9) is the closest to the edge.
    const double xs[] = {-2.1, -0.7, 0.0, 0.4, 1.3, 2.5}, ys[] = {0.9, -0.3, 0.0, 1.2, -1.1, 0.2};
    ASSERT_TRUE(e.allocateData(6, QString(), QString(), QString(), false, false, false, false));
    QByteArray input;
    for (int k = 0; k < 6; ++k) {
        e.x[k] = xs[k];
        e.y[k] = ys[k];
        e.value[k] = k + 1;
        input += QByteArray::number(xs[k], 'g', 17) + ' ' + QByteArray::number(ys[k], 'g', 17) + '\n';
    }
    e.count = 6;
    surface->plotMode = DW::ColoredDots;
    const QString path = dir.filePath(QStringLiteral("mollweide.gob"));
    // The file is written and read without exportTo, so this test does not import it back into a
    // view.
    FILE *f = RGObject::openGobFileForWrite(path, true);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(GobExports::writeSampleDots(f, surface, &mapped), 6);
    std::fclose(f);
    QString header;
    const QList<Block> dots = readBlocks(path, &header);
    ASSERT_EQ(dots.size(), 6);

    QProcess proj;
    proj.start(QStringLiteral("proj"), {QStringLiteral("-I"), QStringLiteral("-f"), QStringLiteral("%.10f"),
                                        QStringLiteral("+proj=moll"), QStringLiteral("+R=1")});
    ASSERT_TRUE(proj.waitForStarted());
    proj.write(input);
    // proj reads until its input ends, so without closing the channel it would not finish and the
    // wait below would time out.
    proj.closeWriteChannel();
    ASSERT_TRUE(proj.waitForFinished(30000));
    const QStringList lines = QString::fromLatin1(proj.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6);
    for (int k = 0; k < 6; ++k) {
        const QStringList lonLat = lines[k].split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        ASSERT_EQ(lonLat.size(), 2) << lines[k].toStdString();
        // proj gives longitudes from -180 to 180, so -50 has to become 310 before the comparison.
        double lon = lonLat[0].toDouble();
        if (lon < 0)
            lon += 360; // the export writes 0 to 360
        // "%g" keeps six significant digits.
        const double lat = lonLat[1].toDouble();
        // Rounding to six digits changes a value by at most 5e-6 of its size, so the tolerance
        // grows with the value. The lower limit of 1 keeps it from shrinking to nothing near 0.
        EXPECT_NEAR(dots[k].keys.value(QStringLiteral("x")).toDouble(), lon, 5e-6 * std::max(1.0, lon)) << k;
        EXPECT_NEAR(dots[k].keys.value(QStringLiteral("y")).toDouble(), lat,
                    5e-6 * std::max(1.0, std::abs(lat)))
            << k;
    }
}

// A profile window writes one symbol set per picked station, named by its
// own station even when it has no points in the window.
TEST_F(GobExportsTest, ProfileDotsGoOneSetPerPickedStationUnderItsOwnLabel)
{
    DW *profiles = view->addDataWindow(nullptr, DW::STATION, 6, 1, 6, 10, 2, false, 1, true, 1,
                                       false);
    RPickList &picks = map->pickList();
    // The order of picking is the order of the exported sets: stations 2, 5 and 7 become sets 0, 1
    // and 2.
    for (const int id : {2, 5, 7})
        ASSERT_TRUE(picks.add(id, 5));
    REstimator &e = profiles->estimator;
    ASSERT_TRUE(e.allocateData(5, QString(), QString(), QString(), false, false, false, false));
    for (int k = 0; k < 5; ++k) {
        e.x[k] = 10 + k;
        e.y[k] = 100 * k;
        e.value[k] = k;
    }
    e.count = 5;
    // Each entry is the index of a station's first sample, and its samples end where the next
    // station's begin, the last ones at count. So station 2 has samples 0 to 2, station 5 has none
    // because both entries are 3, and station 7 has samples 3 and 4.
    profiles->buffers.firstPoint = {0, 3, 3}; // station 5 shows nothing
    profiles->symbolSize = 0.4;
    profiles->lineWidth = 2;
    const QList<Block> sets = exportTo(QStringLiteral("profiles.gob"), [&](FILE *f) {
        return GobExports::writeSampleDots(f, profiles, view.get());
    });
    ASSERT_EQ(sets.size(), 3);
    const int counts[] = {3, 0, 2};
    const char *labels[] = {"S2", "S5", "S7"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sets[i].keyword, QStringLiteral(":SYMBOLSET"));
        // The label only has to occur in the text, so other wording around it does not matter.
        EXPECT_TRUE(sets[i].keys.value(QStringLiteral("Text")).contains(QLatin1String(labels[i])))
            << sets[i].keys.value(QStringLiteral("Text")).toStdString();
        EXPECT_EQ(sets[i].keys.value(QStringLiteral("nPts")).toInt(), counts[i]);
        EXPECT_EQ(sets[i].points.size(), counts[i]);
        EXPECT_EQ(sets[i].keys.value(QStringLiteral("LineWidth")), QStringLiteral("2"));
        EXPECT_EQ(sets[i].keys.value(QStringLiteral("symbolSize")), QStringLiteral("0.4"));
    }
    // The second point of station 7 is sample 4, with x = 10 + 4 and y = 100 * 4. This shows that
    // the set starts at its own first sample and not at the beginning of the arrays.
    EXPECT_EQ(sets[2].points.value(1), QPointF(14, 400));
}

} // namespace

} // namespace gobexports_test

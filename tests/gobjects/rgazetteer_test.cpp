// Gazetteer databases read into features (cut at the 0/360 meridian),
// damaged and empty files, the types cache, filters, the markers and lines
// drawn on a map window, the nearest-marker search and the highlight.

#include "huxerror.h"
#include "paintrecorder.h"
#include "rgazetteer.h"
#include "rgazetteerhost.h"
#include "rgeographicmap.h"
#include "rwindow.h"
#include "testsupport.h"

#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace rgazetteer_test {

namespace {

using paintrecorder::Primitive;

QString fixture(const char *name)
{
    return testsupport::dataPath(QStringLiteral("gazetteer/") + QLatin1String(name));
}

// A map window on a device of 96 dpi (37.8 pixels per cm) that counts the
// repaints the gazetteer asks of it.
class MapHost : public RGazetteerHost
{
public:
    MapHost(QPaintDevice *device, double lonMin, double lonMax, double latMin, double latMax)
        : map(lonMin, lonMax, latMin, latMax), window(nullptr, &map, 20, 1, 14, 1, device)
    {
    }
    RWindow *gazetteerWindow() override { return &window; }
    void refreshOverlays(QPainter *, QPixmap *) override { ++refreshes; }
    void restoreMapBackground(QPainter *) override { ++restores; }

    QPoint device(double lon, double lat) const
    {
        return QPoint(window.toPixelX(lon), window.toPixelY(lat));
    }

    RGeographicMap map;
    RWindow window;
    int refreshes = 0;
    int restores = 0;
};

// The qWarning lines of one scope.
class WarningCatcher
{
public:
    WarningCatcher()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler(&WarningCatcher::handle);
    }
    ~WarningCatcher() { qInstallMessageHandler(m_previous); }
    WarningCatcher(const WarningCatcher &) = delete;
    WarningCatcher &operator=(const WarningCatcher &) = delete;
    const QStringList &lines() const { return s_lines; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (type == QtWarningMsg)
            s_lines.append(text);
    }
    static QStringList s_lines;
    QtMessageHandler m_previous;
};
QStringList WarningCatcher::s_lines;

QStringList names(const RGazetteer &g)
{
    QStringList out;
    for (int i = 0; i < g.featureCount(); ++i)
        out << g.feature(i)->name;
    return out;
}

QVector<QPointF> pointsOf(const QPolygonF *piece)
{
    return QVector<QPointF>(piece->begin(), piece->end());
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    return testsupport::writeBytes(path, bytes);
}

} // namespace

TEST(GazetteerReading, RecordsBecomeFeaturesCutAtTheMeridian)
{
    paintrecorder::RecordingDevice device(1000, 800);
    MapHost host(&device, -180, 180, -90, 90);
    RGazetteer g(&host, fixture("small.gzt"), 1, 6, 0.9, -1);

    // "Broken Seamount" (count 3, two pairs) and "Short" (four fields) are
    // not features.
    EXPECT_EQ(names(g), (QStringList{"Mid-Atlantic Ridge", "Kiel Bight", "Meridian Bank",
                                     "Far East Deep", "Two Basins", "ridge of lower case"}));
    ASSERT_EQ(g.featureCount(), 6);
    EXPECT_EQ(g.feature(0)->type, QStringLiteral("Ridge"));
    EXPECT_EQ(g.feature(-1), nullptr);
    EXPECT_EQ(g.feature(6), nullptr);

    // Negative longitudes are kept in 0..360.
    ASSERT_EQ(g.feature(0)->pieces.size(), 1);
    EXPECT_EQ(pointsOf(g.feature(0)->pieces[0]),
              (QVector<QPointF>{{330, 10}, {335, 0}, {340, -10}}));
    // Crossing 0 degrees: two pieces that meet at the meridian.
    ASSERT_EQ(g.feature(2)->pieces.size(), 2);
    EXPECT_EQ(pointsOf(g.feature(2)->pieces[0]), (QVector<QPointF>{{355, 40}, {360, 40}}));
    EXPECT_EQ(pointsOf(g.feature(2)->pieces[1]), (QVector<QPointF>{{0, 40}, {5, 40}}));
    EXPECT_EQ(pointsOf(g.feature(3)->pieces[0]), (QVector<QPointF>{{200, -20}}));
    // Two parts of one and two points.
    ASSERT_EQ(g.feature(4)->pieces.size(), 2);
    EXPECT_EQ(g.feature(4)->pieces[0]->size(), 1);
    EXPECT_EQ(g.feature(4)->pieces[1]->size(), 2);

    // The constructor chose the label size from the window's font.
    EXPECT_DOUBLE_EQ(g.labelSize(), std::max(0.9 * host.window.fontSize() + 1, 10.0));
    RGazetteer sized(&host, fixture("small.gzt"), 1, 6, 0.9, 12.5);
    EXPECT_DOUBLE_EQ(sized.labelSize(), 12.5);
}

TEST(GazetteerReading, Windows1252AndCrLfLines)
{
    RGazetteer g(nullptr, fixture("latin1_crlf.gzt"), 1, 6, 0.9, -1);
    ASSERT_EQ(g.featureCount(), 1);
    EXPECT_EQ(g.feature(0)->name, QString::fromUtf8("Gro\xc3\x9f" "er Belt"));
    EXPECT_EQ(g.feature(0)->type, QStringLiteral("Strait"));
    EXPECT_EQ(pointsOf(g.feature(0)->pieces[0]), (QVector<QPointF>{{11, 55.5}}));
}

// Counts beyond the record or beyond any integer, negative and fractional
// counts and positions off the globe end their record; what was read before
// stays; text that is no number reads as 0. The file's damage is told in
// one log line.
TEST(GazetteerReading, DamagedRecordsAreCutShortAndLogged)
{
    WarningCatcher warnings;
    HUX::clearLastError();
    RGazetteer g(nullptr, fixture("damaged.gzt"), 1, 6, 0.9, -1);

    EXPECT_EQ(names(g), (QStringList{"Good Then Bad", "Garbage Numbers"}));
    ASSERT_EQ(g.featureCount(), 2);
    EXPECT_EQ(pointsOf(g.feature(0)->pieces[0]), (QVector<QPointF>{{10, 10}}));
    ASSERT_EQ(g.feature(1)->pieces.size(), 1);
    EXPECT_EQ(g.feature(1)->pieces[0]->at(0).y(), 0.0);
    // A longitude of 0 is moved off the cut.
    EXPECT_EQ(g.feature(1)->pieces[0]->at(0).x(), double(1.2e-7f));

    ASSERT_EQ(warnings.lines().size(), 1);
    const QString line = warnings.lines().first();
    EXPECT_TRUE(line.contains(QStringLiteral("damaged.gzt: 9 damaged records")))
        << qPrintable(line);
    EXPECT_TRUE(line.contains(QStringLiteral("at line 3: point count 2147483647")))
        << qPrintable(line);
    EXPECT_EQ(HUX::lastErrorText(), line);
}

TEST(GazetteerReading, EmptyMissingAndHeaderlessFilesGiveNoFeatures)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Beyond the size limit: a sparse file, so that nothing is written.
    const QString huge = dir.filePath(QStringLiteral("huge.gzt"));
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(RGazetteer::MaxDatabaseBytes + 1));
    }
    // Copies, as featureTypes writes its cache beside the database.
    const QString empty = dir.filePath(QStringLiteral("empty.gzt"));
    const QString noHeader = dir.filePath(QStringLiteral("noheader.gzt"));
    ASSERT_TRUE(QFile::copy(fixture("empty.gzt"), empty));
    ASSERT_TRUE(QFile::copy(fixture("noheader.gzt"), noHeader));
    paintrecorder::RecordingDevice device(400, 300);
    MapHost host(&device, -180, 180, -90, 90);
    for (const QString &path : {empty, noHeader, dir.filePath(QStringLiteral("missing.gzt")),
                                huge, QString()}) {
        WarningCatcher warnings;
        RGazetteer g(&host, path, 1, 6, 0.9, -1);
        EXPECT_EQ(g.featureCount(), 0) << qPrintable(path);
        EXPECT_EQ(warnings.lines().size(), path == huge ? 1 : 0)
            << qPrintable(path) << ": " << qPrintable(warnings.lines().join(QLatin1Char('|')));
        QPainter painter(&device);
        g.draw(&painter, nullptr, &host.window);
        EXPECT_EQ(g.placeNearPoint(QPoint(10, 10)), -1);
        EXPECT_FALSE(g.highlightFeature(0, &painter));
        EXPECT_TRUE(RGazetteer::featureTypes(path).isEmpty()) << qPrintable(path);
    }
}

TEST(GazetteerReading, LoadingAgainReplacesFeaturesAndEmptiesFilters)
{
    RGazetteer g(nullptr, fixture("small.gzt"), 1, 6, 0.9, -1);
    g.setFilters(QStringLiteral("Ridge"), QStringLiteral("Ridge"), 3, 4, 1.5);
    QString database, nameFilter, typeFilter;
    int symbol = 0, colour = 0;
    double size = 0;
    g.getSettings(&database, &nameFilter, &typeFilter, &symbol, &colour, &size);
    EXPECT_EQ(database, fixture("small.gzt"));
    EXPECT_EQ(nameFilter, QStringLiteral("Ridge"));
    EXPECT_EQ(typeFilter, QStringLiteral("Ridge"));
    EXPECT_EQ(symbol, 3);
    EXPECT_EQ(colour, 4);
    EXPECT_EQ(size, 1.5);

    EXPECT_EQ(g.loadDatabase(fixture("latin1_crlf.gzt")), 1);
    g.getSettings(&database, &nameFilter, &typeFilter, nullptr, nullptr, nullptr);
    EXPECT_EQ(database, fixture("latin1_crlf.gzt"));
    EXPECT_TRUE(nameFilter.isEmpty());
    EXPECT_TRUE(typeFilter.isEmpty());
    EXPECT_EQ(g.loadDatabase(fixture("no-such-file.gzt")), 0);
    EXPECT_EQ(g.featureCount(), 0);
}

TEST(GazetteerFilters, NameIsACaseSensitivePartTypeIsWhole)
{
    RGazetteerFeature ridge;
    ridge.name = QStringLiteral("Mid-Atlantic Ridge");
    ridge.type = QStringLiteral("Ridge");
    const struct {
        const char *name, *type;
        bool matches;
    } cases[] = {
        {"", "", true},           {"Ridge", "", true},         {"ridge", "", false},
        {"Atlantic R", "", true}, {"", "Ridge", true},         {"", "Rid", false},
        {"", "ridge", false},     {"Mid", "Ridge", true},      {"Mid", "Seamount", false},
        {"Pacific", "Ridge", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RGazetteer::matches(&ridge, QString::fromLatin1(c.name),
                                      QString::fromLatin1(c.type)),
                  c.matches)
            << c.name << " / " << c.type;
}

class GazetteerTypes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        database = dir.filePath(QStringLiteral("small.gzt"));
        ASSERT_TRUE(QFile::copy(fixture("small.gzt"), database));
        cache = database + QStringLiteral(".types");
    }
    void setTime(const QString &path, const QDateTime &t)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(t, QFileDevice::FileModificationTime));
    }

    QTemporaryDir dir;
    QString database, cache;
    // Every type of a record line, sorted case-sensitively: upper case first.
    const QStringList sorted{"Bank", "Basin", "Bight", "Deep", "Place", "Ridge", "Seamount",
                             "ridge"};
};

TEST_F(GazetteerTypes, ReadFromTheDatabaseAndCached)
{
    EXPECT_EQ(RGazetteer::featureTypes(database), sorted);
    EXPECT_EQ(testsupport::readBytes(cache), sorted.join(QLatin1Char('\n')).toUtf8() + "\n");
}

TEST_F(GazetteerTypes, AnUpToDateCacheIsUsedAStaleOneRebuilt)
{
    const QDateTime now = QDateTime::currentDateTime();
    ASSERT_TRUE(writeFile(cache, "Only\n\nCached\n"));
    setTime(database, now.addSecs(-60));
    setTime(cache, now);
    EXPECT_EQ(RGazetteer::featureTypes(database), (QStringList{"Only", "Cached"}));

    setTime(database, now.addSecs(60));
    EXPECT_EQ(RGazetteer::featureTypes(database), sorted);
    EXPECT_TRUE(testsupport::readBytes(cache).startsWith("Bank\n"));
}

TEST_F(GazetteerTypes, AnOversizedCacheIsSkippedAndRebuilt)
{
    const QDateTime now = QDateTime::currentDateTime();
    {
        QFile f(cache);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(RGazetteer::MaxTypesBytes + 1));
    }
    setTime(database, now.addSecs(-60));
    setTime(cache, now);
    WarningCatcher warnings;
    EXPECT_EQ(RGazetteer::featureTypes(database), sorted);
    ASSERT_EQ(warnings.lines().size(), 1);
    EXPECT_TRUE(warnings.lines()[0].startsWith(QStringLiteral("gazetteer types cache")));
    EXPECT_EQ(QFileInfo(cache).size(), testsupport::readBytes(cache).size());
    EXPECT_LT(QFileInfo(cache).size(), 100);
}

// The drawing of small.gzt on a map from -180 to 180 recorded primitive by
// primitive, with a marker size of 5 mm: squares of s = 5 x 0.1 x pixels per
// cm for single points and of s / 2 for the vertices of lines.
class GazetteerDrawing : public ::testing::Test
{
protected:
    GazetteerDrawing()
        : device(1000, 800), host(&device, -180, 180, -90, 90),
          g(&host, fixture("small.gzt"), 1, 6, 5.0, -1)
    {
    }
    QVector<Primitive> drawAll()
    {
        device.primitives().clear();
        QPainter painter(&device);
        g.draw(&painter, nullptr, &host.window);
        return device.primitives();
    }
    static QRectF square(QPoint c, int side)
    {
        return QRectF(c.x() - side / 2, c.y() - side / 2, side, side);
    }

    paintrecorder::RecordingDevice device;
    MapHost host;
    RGazetteer g;
};

TEST_F(GazetteerDrawing, SquaresAtVerticesLinesBetweenThem)
{
    const QVector<Primitive> drawn = drawAll();
    const int s = int(5 * double(0.1f) * host.window.xPixelsPerCm);
    const int h = s / 2;
    ASSERT_GT(h, 2);
    const QColor colour = host.window.palette.colorAt(6);
    QVector<QRectF> squares;
    QVector<QPolygonF> lines;
    for (const Primitive &p : drawn) {
        EXPECT_FALSE(p.antialiased);
        EXPECT_EQ(p.brush.color(), colour);
        if (p.kind == Primitive::Rect) {
            squares << p.rect;
        } else {
            ASSERT_EQ(p.kind, Primitive::Polyline);
            EXPECT_EQ(p.pen.widthF(), 2.0);
            EXPECT_EQ(p.pen.color(), colour);
            lines << p.points;
        }
    }
    // Squares in file order: the ridge's three vertices (side 9), Kiel
    // Bight (side 18), the bank's copy one revolution west (-5, 0), its
    // eastern piece (0, 5), the deep at 200 drawn at -160, the basins'
    // point and line, the lower-case ridge.
    const QVector<QRectF> expected{
        square(host.device(-30, 10), h),  square(host.device(-25, 0), h),
        square(host.device(-20, -10), h), square(host.device(10.5, 54.5), s),
        square(host.device(-5, 40), h),   square(host.device(0, 40), h),
        square(host.device(0, 40), h),    square(host.device(5, 40), h),
        square(host.device(-160, -20), s), square(host.device(20, 20), s),
        square(host.device(21, 21), h),   square(host.device(22, 22), h),
        square(host.device(30, 30), s)};
    EXPECT_EQ(squares, expected);
    // A line of one point is not drawn; the bank's two pieces meet at 0.
    const QVector<QPolygonF> expectedLines{
        QPolygonF(QVector<QPointF>{host.device(-30, 10), host.device(-25, 0),
                                   host.device(-20, -10)}),
        QPolygonF(QVector<QPointF>{host.device(-5, 40), host.device(0, 40)}),
        QPolygonF(QVector<QPointF>{host.device(0, 40), host.device(5, 40)}),
        QPolygonF(QVector<QPointF>{host.device(21, 21), host.device(22, 22)})};
    EXPECT_EQ(lines, expectedLines);

    // Every square is a recorded place, with its feature.
    ASSERT_EQ(g.placeX().size(), 13);
    EXPECT_EQ(g.placeFeature(), (QVector<int>{0, 0, 0, 1, 2, 2, 2, 2, 3, 4, 4, 4, 5}));
    EXPECT_EQ(QPoint(g.placeX()[8], g.placeY()[8]), host.device(-160, -20));
    for (int i = 0; i < g.featureCount(); ++i)
        EXPECT_TRUE(g.feature(i)->drawn);

    // The bounding rectangle is the box of the places grown by 0.05 cm.
    const int m = int(0.05 * host.window.xPixelsPerCm);
    const QPoint west = host.device(-160, -20), east = host.device(30, 30);
    const QPoint north = host.device(10.5, 54.5), south = host.device(-160, -20);
    EXPECT_EQ(g.boundingRect, QRect(west.x() - m, north.y() - m, east.x() - west.x() + 2 * m,
                                    south.y() - north.y() + 2 * m));
}

TEST_F(GazetteerDrawing, FiltersChooseTheFeaturesDrawn)
{
    g.setFilters(QStringLiteral("Ridge"), QString(), 1, 6, 5.0);
    drawAll();
    EXPECT_EQ(g.placeFeature(), (QVector<int>{0, 0, 0}));
    EXPECT_TRUE(g.feature(0)->drawn);
    g.setFilters(QString(), QStringLiteral("ridge"), 1, 6, 5.0);
    drawAll();
    EXPECT_EQ(g.placeFeature(), (QVector<int>{5}));
}

// On a regional map a line that leaves the range ends at the border and
// starts again where it comes back; the pen is off for the squares after
// the first line.
TEST(GazetteerClipping, LinesEndAtTheRangeBorder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("leaving.gzt"));
    ASSERT_TRUE(writeFile(path, "Feature;Type\n-\nOut And Back;Channel;3;30;20;70;20;40;30\n"
                                "Far Away;Place;1;100;10\n"
                                "From The South West;Channel;2;1;-5;31;20\n"));
    paintrecorder::RecordingDevice device(1000, 800);
    MapHost host(&device, 10, 50, 0, 40);
    RGazetteer g(&host, path, 1, 6, 5.0, -1);
    QPainter painter(&device);
    g.draw(&painter, nullptr, &host.window);
    painter.end();

    QVector<QPolygonF> lines;
    QVector<Qt::PenStyle> squarePens;
    for (const Primitive &p : device.primitives()) {
        if (p.kind == Primitive::Polyline)
            lines << p.points;
        else
            squarePens << p.pen.style();
    }
    // (70, 20) -> (40, 30) meets the east edge x = 50 at y = 20 + 10 x 20/30.
    const QVector<QPolygonF> expected{
        QPolygonF(QVector<QPointF>{host.device(30, 20), host.device(50, 20)}),
        QPolygonF(QVector<QPointF>{host.device(50, 20 + 20.0 / 3), host.device(40, 30)}),
        // (1, -5) -> (31, 20) passes the line of the bottom edge at x = 7,
        // beside the map, and enters through the west edge x = 10 at y = 2.5.
        QPolygonF(QVector<QPointF>{host.device(10, 2.5), host.device(31, 20)})};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(squarePens, (QVector<Qt::PenStyle>{Qt::SolidLine, Qt::NoPen, Qt::NoPen}));
    EXPECT_EQ(g.placeFeature(), (QVector<int>{0, 0, 2}));
    EXPECT_TRUE(g.feature(0)->drawn);
    EXPECT_FALSE(g.feature(1)->drawn);
}

// The picture itself, over the frame of a small map: crisp squares and lines
// in the marker colour on white, nothing else where the markers lie.
TEST(GazetteerPicture, MarkersAndLinesOnAnImage)
{
    QImage image(900, 650, QImage::Format_ARGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    MapHost host(&image, -40, 40, -30, 30);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture.gzt"));
    ASSERT_TRUE(writeFile(path, "Feature;Type\n-\nLonely Knoll;Knoll;1;-20;10\n"
                                "Long Ridge;Ridge;2;0;-10;30;-10\n"));
    RGazetteer g(&host, path, 1, 6, 5.0, -1);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    host.window.drawMapFrame(&painter, nullptr, 0, 1, false, true, 0);
    g.draw(&painter, nullptr, &host.window);
    EXPECT_TRUE(painter.testRenderHint(QPainter::Antialiasing)) << "the painter's hints are kept";
    painter.end();
    if (qEnvironmentVariableIsSet("TIDESCOPE_KEEP_PICTURES"))
        image.save(QStringLiteral("gazetteer_painter.png"));

    const QRgb colour = host.window.palette.colorAt(6).rgb();
    const QRgb white = QColor(Qt::white).rgb();
    QSet<QRgb> seen;
    ASSERT_TRUE(image.rect().contains(g.boundingRect));
    for (int y = g.boundingRect.top(); y <= g.boundingRect.bottom(); ++y)
        for (int x = g.boundingRect.left(); x <= g.boundingRect.right(); ++x)
            seen.insert(image.pixel(x, y));
    EXPECT_EQ(seen, (QSet<QRgb>{white, colour}));

    const int s = int(5 * double(0.1f) * host.window.xPixelsPerCm);
    const QPoint knoll = host.device(-20, 10);
    EXPECT_EQ(image.pixel(knoll), colour);
    EXPECT_EQ(image.pixel(knoll + QPoint(s / 2 - 1, s / 2 - 1)), colour);
    EXPECT_EQ(image.pixel(knoll + QPoint(s / 2 + 3, 0)), white);
    const QPoint a = host.device(0, -10), b = host.device(30, -10);
    EXPECT_EQ(image.pixel((a + b) / 2), colour);
    EXPECT_EQ(image.pixel((a + b) / 2 + QPoint(0, 6)), white);
}

// Nothing of the gazetteer goes into PostScript: it is a screen overlay.
TEST(GazetteerPostScript, NothingIsWritten)
{
    paintrecorder::RecordingDevice device(1000, 800);
    MapHost host(&device, -180, 180, -90, 90);
    RGazetteer g(&host, fixture("small.gzt"), 1, 6, 5.0, -1);
    QPainter painter(&device);
    EXPECT_EQ(paintrecorder::capturePostScript(
                  [&](RPostScriptWriter *ps) { g.draw(&painter, ps, &host.window); }),
              QByteArray());
    EXPECT_EQ(g.placeX().size(), 13);
    EXPECT_EQ(paintrecorder::capturePostScript(
                  [&](RPostScriptWriter *ps) { g.draw(nullptr, ps, &host.window); }),
              QByteArray());
    EXPECT_TRUE(g.placeX().isEmpty());
}

// Places on a row 100 pixels apart on a map of one degree per 10 pixels.
class GazetteerPlaces : public ::testing::Test
{
protected:
    void load(int n, bool twinFirst)
    {
        ASSERT_TRUE(dir.isValid());
        QByteArray text("Feature;Type\n-\n");
        for (int i = 0; i < n; ++i)
            text += QByteArray("Place ") + QByteArray::number(i) + ";Place;1;"
                    + QByteArray::number(twinFirst && i == 1 ? 0 : i) + ";0\n";
        const QString path = dir.filePath(QStringLiteral("places.gzt"));
        ASSERT_TRUE(writeFile(path, text));
        g = std::make_unique<RGazetteer>(&host, path, 1, 6, 0.9, -1);
        QPainter painter(&device);
        g->draw(&painter, nullptr, &host.window);
        ASSERT_EQ(g->placeX().size(), n);
    }

    QTemporaryDir dir;
    paintrecorder::RecordingDevice device{2000, 2000};
    MapHost host{&device, -5, 20, -5, 20};
    std::unique_ptr<RGazetteer> g;
};

TEST_F(GazetteerPlaces, FewPlacesAreFoundFarAwayManyOnlyNearby)
{
    const struct {
        int places;
        int distance;
        int found;
    } cases[] = {
        {4, 700, 3}, {4, 708, -1}, {10, 22, 9}, {10, 23, -1}, {1, 1400, 0}, {1, 1415, -1},
    };
    for (const auto &c : cases) {
        load(c.places, false);
        const QPoint last(g->placeX().last(), g->placeY().last());
        // Straight down from the last place, away from the others.
        EXPECT_EQ(g->placeNearPoint(last + QPoint(0, c.distance)), c.found)
            << c.places << " places, " << c.distance << " pixels";
        EXPECT_EQ(g->lastQueryPoint(), last + QPoint(0, c.distance));
    }
}

TEST_F(GazetteerPlaces, TheFirstOfEquallyNearPlacesWins)
{
    load(3, true); // places 0 and 1 both at longitude 0
    const QPoint p(g->placeX()[0], g->placeY()[0]);
    EXPECT_EQ(g->placeNearPoint(p + QPoint(3, 4)), 0);
    EXPECT_EQ(g->placeNearPoint(QPoint(g->placeX()[2], g->placeY()[2])), 2);
}

TEST_F(GazetteerPlaces, HighlightAndClearing)
{
    load(3, false);
    const QVector<int> places = g->placeFeature();
    device.primitives().clear();
    QPainter painter(&device);

    EXPECT_TRUE(g->highlightFeature(1, &painter));
    EXPECT_EQ(g->highlightedFeature(), 1);
    EXPECT_EQ(host.refreshes, 0);
    ASSERT_EQ(device.primitives().size(), 1);
    EXPECT_EQ(device.primitives()[0].brush.color(), QColor(Qt::red));
    EXPECT_EQ(g->placeFeature(), places); // a highlight records nothing
    EXPECT_TRUE(g->feature(1)->drawn);

    // Moving the highlight repaints the overlays first.
    EXPECT_TRUE(g->highlightFeature(2, &painter));
    EXPECT_EQ(host.refreshes, 1);
    EXPECT_FALSE(g->highlightFeature(7, &painter));
    EXPECT_EQ(host.refreshes, 2);
    EXPECT_EQ(g->highlightedFeature(), -1);
    g->setFilters(QStringLiteral("Place 0"), QString(), 1, 6, 0.9);
    EXPECT_FALSE(g->highlightFeature(1, &painter));
    EXPECT_TRUE(g->highlightFeature(0, nullptr));
    EXPECT_EQ(host.refreshes, 2);

    g->clearPlaces(nullptr);
    EXPECT_EQ(host.restores, 0);
    EXPECT_TRUE(g->placeX().isEmpty());
    g->clearPlaces(&painter);
    EXPECT_EQ(host.restores, 1);
    EXPECT_EQ(g->placeNearPoint(QPoint(0, 0)), -1);
}

// The preview keeps one image piece of the drawn markers, which puts them
// back on the canvas.
TEST(GazetteerPreview, SavesTheMarkersImage)
{
    QImage image(400, 300, QImage::Format_ARGB32);
    MapHost host(&image, -40, 40, -30, 30);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preview.gzt"));
    ASSERT_TRUE(writeFile(path, "Feature;Type\n-\nKnoll;Knoll;1;-20;10\n"));
    RGazetteer g(&host, path, 1, 6, 5.0, -1);
    QPixmap scratch(400, 300);
    g.drawPreview(&scratch, &host.window);
    ASSERT_EQ(g.savedPieces.size(), 1);
    const RPixmapSnapshot &piece = g.savedPieces[0];
    EXPECT_TRUE(piece.rect().contains(g.boundingRect));
    const QPoint knoll = host.device(-20, 10) - QPoint(piece.x(), piece.y());
    EXPECT_EQ(piece.pixmap().toImage().pixelColor(knoll), host.window.palette.colorAt(6));
    EXPECT_EQ(g.clone(nullptr), nullptr);
    EXPECT_EQ(g.cloneForWindow(nullptr), nullptr);
    EXPECT_FALSE(g.moveBy(5, 5, &host.window));
    EXPECT_EQ(g.type, int(RGObject::Gazetteer));
    EXPECT_TRUE(g.iOrder);
    EXPECT_TRUE(g.clip);
    EXPECT_FALSE(g.movable);
}

} // namespace rgazetteer_test

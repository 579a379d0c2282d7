// The library's gazetteer: loading with filters, damaged and foreign files,
// and drawing with markers, runs cut at the map domain, the western pass
// and the recorded positions.

#include "plotwerk.h"
#include "pwtesthost.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <string>

namespace gazetteer_test {

namespace {

struct Gazetteer
{
    GazetteerSet g;
    Gazetteer(const char *name = "", const char *type = "")
    {
        std::memset(&g, 0, sizeof g);
        std::strcpy(g.nameFilter, name);
        std::strcpy(g.typeFilter, type);
    }
    ~Gazetteer() { GazetteerFree(&g); }
    int load(const QString &path) { return GazetteerLoad(QFile::encodeName(path).constData(), &g); }
    std::string name(int f) const { return g.names + g.nameOffset[f]; }
    std::string type(int f) const { return g.types + g.typeOffset[f]; }
    int pieceCount(int f) const { return g.pieces[g.firstPiece[f]]; }
    int pieceLength(int f, int k) const { return g.pieces[g.firstPiece[f] + 1 + k]; }
};

// Ten lines up to the one after the column header, as the files are laid out.
const QByteArray Header = "% GZT01: undersea feature names\n"
                          "Source: hand-made\n"
                          "Units: degrees\n"
                          "\n"
                          "\n"
                          "\n"
                          "\n"
                          "\n"
                          "Feature;Type;Points;Longitude;Latitude\n"
                          "(names the columns again)\n";

const QByteArray Features = "Atlantis Seamount;Seamount;1;-28.5;34.2\n"
                            "Great Meteor Chain;Seamount Chain;3;-29;30;-28;31;-27;32\n"
                            "Reykjanes Ridge;Ridge;2;-30;58;-25;61;2;-20;55;-18;54\n"
                            "Broken Bank;Bank;1;5;40;3;1;1;2;2\n"
                            "Nameless;Place\n"
                            "East Deep;Deep;1;340;50\n";

QString write(const QTemporaryDir &dir, const char *name, const QByteArray &bytes)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(testsupport::writeBytes(path, bytes));
    return path;
}

void expectEmpty(const GazetteerSet &g)
{
    EXPECT_EQ(g.featureCount, 0);
    EXPECT_EQ(g.markedCount, 0);
    EXPECT_EQ(g.names, nullptr);
    EXPECT_EQ(g.lon, nullptr);
    EXPECT_EQ(g.pieces, nullptr);
    EXPECT_EQ(g.markedX, nullptr);
    EXPECT_STREQ(g.fileName, "");
}

// A host's map: no projection, longitudes -30..30 on 15 cm and latitudes
// 40..60 on 10 cm of an 800 x 600 bitmap of 20 x 15 cm.
void setUpMap()
{
    proj.projection = 0;
    UsrSys(hdcMem, -30, 30, 15, 2, 40, 60, 10, 2);
}

bool dark(const TestHost &host, int x, int y)
{
    const QImage &image = const_cast<TestHost &>(host).image();
    return x >= 0 && y >= 0 && x < image.width() && y < image.height()
        && (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
}

} // namespace

TEST(PlotwerkGazetteer, LoadsFeaturesPiecesAndText)
{
    QTemporaryDir dir;
    Gazetteer gz;
    const QString path = write(dir, "sea.gzt", Header + Features);
    ASSERT_EQ(gz.load(path), 6);
    EXPECT_STREQ(gz.g.fileName, QFile::encodeName(path).constData());
    EXPECT_EQ(gz.name(1), "Great Meteor Chain");
    EXPECT_EQ(gz.type(1), "Seamount Chain");
    EXPECT_EQ(gz.pieceCount(1), 1);
    EXPECT_EQ(gz.pieceLength(1, 0), 3);
    EXPECT_FLOAT_EQ(gz.g.lon[gz.g.firstPoint[1] + 2], -27);
    EXPECT_FLOAT_EQ(gz.g.lat[gz.g.firstPoint[1] + 2], 32);
    // Two pieces, the second starting right after the first's last latitude.
    EXPECT_EQ(gz.pieceCount(2), 2);
    EXPECT_EQ(gz.pieceLength(2, 1), 2);
    EXPECT_FLOAT_EQ(gz.g.lon[gz.g.firstPoint[2] + 2], -20);
    // A count of 3 with two points left: the piece before it stays.
    EXPECT_EQ(gz.pieceCount(3), 1);
    EXPECT_EQ(gz.g.firstPoint[4], gz.g.firstPoint[3] + 1);
    // A feature without any piece is a feature all the same.
    EXPECT_EQ(gz.name(4), "Nameless");
    EXPECT_EQ(gz.pieceCount(4), 0);
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(gz.g.selected[f], 1) << f;

    // Loading again replaces everything; the filters stay.
    std::strcpy(gz.g.typeFilter, "ridge");
    ASSERT_EQ(gz.load(write(dir, "one.gzt", Header + "Kolbeinsey Ridge;Ridge;1;-18;68\n")), 1);
    EXPECT_EQ(gz.name(0), "Kolbeinsey Ridge");
    EXPECT_STREQ(gz.g.typeFilter, "ridge");
    GazetteerFree(&gz.g);
    expectEmpty(gz.g);
}

// The line count only sizes the arrays: a file with fewer header lines than
// the usual ten, many features and no line end after the last one is read
// to its end.
TEST(PlotwerkGazetteer, ReadsFeaturesToTheEndOfTheFile)
{
    QTemporaryDir dir;
    QByteArray text = "% GZT01\nFeature;Type;Points\nskipped\n";
    for (int k = 0; k < 200; ++k)
        text += "Place " + QByteArray::number(k) + ";Place;1;" + QByteArray::number(k % 60 - 30) + ";45\r\n";
    text += "Last Place;Place;2;1;41;2;42";
    Gazetteer gz;
    ASSERT_EQ(gz.load(write(dir, "short.gzt", text)), 201);
    EXPECT_EQ(gz.name(199), "Place 199");
    EXPECT_EQ(gz.name(200), "Last Place");
    EXPECT_EQ(gz.pieceLength(200, 0), 2);
    EXPECT_FLOAT_EQ(gz.g.lat[gz.g.firstPoint[200] + 1], 42);

    // A line longer than the 400,000 bytes a line may hold is cut, its rest
    // is no further feature; a zero byte does not join two lines.
    QByteArray overlong = "Overlong;Place;1;5;45;" + QByteArray(500000, 'x') + ";After;Place;1;6;46\n";
    overlong += QByteArray("Zero;Pl\0ace;1;7;47\n", 19) + "Next;Place;1;8;48\n";
    ASSERT_EQ(gz.load(write(dir, "overlong.gzt", "% GZT01\nFeature;\n\n" + overlong)), 3);
    EXPECT_EQ(gz.name(0), "Overlong");
    EXPECT_EQ(gz.pieceLength(0, 0), 1);
    EXPECT_EQ(gz.type(1), "Pl");
    EXPECT_EQ(gz.name(2), "Next");
}

TEST(PlotwerkGazetteer, FiltersMatchLowerCasedTexts)
{
    QTemporaryDir dir;
    const QString path = write(dir, "sea.gzt", Header + Features);
    const struct {
        const char *name, *type;
        int selected[6];
    } cases[] = {
        {"", "<any>", {1, 1, 1, 1, 1, 1}},
        {"", "seamount", {1, 1, 0, 0, 0, 0}},
        {"", "Seamount", {0, 0, 0, 0, 0, 0}}, // types are lower-cased, the filter is not
        {"Atlantis", "", {0, 0, 0, 0, 0, 0}},
        {"atlantis", "", {1, 0, 0, 0, 0, 0}},
        {"e", "ridge", {0, 0, 1, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        Gazetteer gz(c.name, c.type);
        ASSERT_EQ(gz.load(path), 6) << c.name << "/" << c.type;
        for (int f = 0; f < 6; ++f)
            EXPECT_EQ(gz.g.selected[f], c.selected[f]) << c.name << "/" << c.type << " feature " << f;
    }
}

TEST(PlotwerkGazetteer, ForeignAndDamagedFilesLoadNothing)
{
    QTemporaryDir dir;
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"empty.gzt", ""},
        {"magic.gzt", "% GZT02\n" + Header.mid(8) + Features},
        {"longer.gzt", "% GZT01x\n" + Header.mid(8) + Features},
        {"noheader.gzt", "% GZT01\nAtlantis;Seamount;1;1;1\n"},
        {"endsinheader.gzt", "% GZT01\nFeature;Type\n"},
        {"nofeatures.gzt", Header},
        {"binary.gzt", QByteArray("\x00\x01\xff\x80\n\n", 6) + Features},
    };
    for (const auto &c : cases) {
        Gazetteer gz;
        EXPECT_EQ(gz.load(write(dir, c.name, c.bytes)), 0) << c.name;
        expectEmpty(gz.g);
    }
    Gazetteer gz;
    EXPECT_EQ(gz.load(dir.filePath(QStringLiteral("missing.gzt"))), 0);
    expectEmpty(gz.g);
    // A colon after the tag is allowed, and carriage returns are taken off.
    EXPECT_EQ(gz.load(write(dir, "colon.gzt", "% GZT01:v1\r\nFeature;\r\n\r\nA;B;1;1;1\r\n")), 1);
    EXPECT_EQ(gz.type(0), "B");
}

// Squares at the visible points, lines between them cut at the domain's
// border, nothing outside; the recorded positions are the markers' pixels.
TEST(PlotwerkGazetteer, DrawsInsideTheDomainAndRecordsPositions)
{
    TestHost host;
    setUpMap();
    QTemporaryDir dir;
    // Out through the top, round the outside, in through the left side.
    Gazetteer gz;
    ASSERT_EQ(gz.load(write(dir, "draw.gzt",
                            Header + "Loop;Track;5;0;50;0;70;-40;70;-40;45;-20;45\n"
                                     "Far;Place;1;-50;50\n")),
              2);
    gz.g.markerSizeMm = 1.5f;
    gz.g.colorIndex = 1;
    ASSERT_EQ(GazetteerMarkFeatures(hdcMem, &gz.g, -30, 30, 40, 60), 2);
    EXPECT_EQ(gz.g.markerWidth, 6); // 1.5 mm at 40 pixels per cm
    const int x0 = UserToPixelX(0), y50 = UserToPixelY(50), yTop = UserToPixelY(60);
    const int xLeft = UserToPixelX(-30), x20 = UserToPixelX(-20), y45 = UserToPixelY(45);
    EXPECT_EQ(gz.g.markedX[0], x0);
    EXPECT_EQ(gz.g.markedY[0], y50);
    EXPECT_EQ(gz.g.markedX[1], x20);
    EXPECT_EQ(gz.g.markedY[1], y45);
    EXPECT_EQ(gz.g.markedFeature[1], 0);
    // The first run reaches the top edge, the second starts at the left one.
    const int in = y50 > yTop ? 1 : -1;
    EXPECT_TRUE(dark(host, x0, yTop + in));
    EXPECT_FALSE(dark(host, x0, yTop - 2 * in));
    EXPECT_TRUE(dark(host, xLeft, y45));
    EXPECT_FALSE(dark(host, xLeft - 2, y45));
    // Nothing at all outside the map box: no marker of Far, no lines round.
    const int left = std::min(xLeft, UserToPixelX(30)), right = std::max(xLeft, UserToPixelX(30));
    const int top = std::min(yTop, UserToPixelY(40)), bottom = std::max(yTop, UserToPixelY(40));
    int outside = 0;
    for (int y = 0; y < host.image().height(); ++y)
        for (int x = 0; x < host.image().width(); ++x)
            if ((x < left - 1 || x > right + 1 || y < top - 1 || y > bottom + 1) && dark(host, x, y))
                ++outside;
    EXPECT_EQ(outside, 0);
    // The marker square, 6 x 6 around the point.
    EXPECT_TRUE(dark(host, x20 - 3, y45 - 3));
    EXPECT_TRUE(dark(host, x20 + 2, y45 + 2));
    EXPECT_FALSE(dark(host, x20 + 4, y45 + 4));
}

// A domain west of 0 shows features stored at 330..360 in a second pass,
// and a size of 0 still gives one-pixel markers.
TEST(PlotwerkGazetteer, WesternPassAndSmallestMarkers)
{
    TestHost host;
    setUpMap();
    QTemporaryDir dir;
    Gazetteer gz;
    ASSERT_EQ(gz.load(write(dir, "east.gzt", Header + "East Deep;Deep;1;340;50\nNear;Place;1;10;50\n")), 2);
    gz.g.markerSizeMm = 0;
    ASSERT_EQ(GazetteerMarkFeatures(hdcMem, &gz.g, -30, 30, 40, 60), 2);
    EXPECT_EQ(gz.g.markerWidth, 1);
    EXPECT_EQ(gz.g.markedX[0], UserToPixelX(-20));
    EXPECT_EQ(gz.g.markedFeature[0], 0);
    EXPECT_EQ(gz.g.markedX[1], UserToPixelX(10));
    EXPECT_TRUE(dark(host, UserToPixelX(-20), UserToPixelY(50)));
    // East of 0 there is no second pass.
    EXPECT_EQ(GazetteerMarkFeatures(hdcMem, &gz.g, 0, 60, 40, 60), 1);
    EXPECT_EQ(gz.g.markedFeature[0], 1);
}

// A feature of more points than a half of the path buffer: its whole line
// is drawn without a gap where a full run is flushed, and every point is
// recorded, through the host's drawing of one feature too.
TEST(PlotwerkGazetteer, LongFeaturesFlushTheirRuns)
{
    TestHost host;
    setUpMap();
    QTemporaryDir dir;
    QByteArray line = "Long Ridge;Ridge;1000";
    for (int k = 0; k < 1000; ++k)
        line += ";" + QByteArray::number(-25 + 0.05 * k) + ";50";
    Gazetteer gz;
    ASSERT_EQ(gz.load(write(dir, "long.gzt", Header + line + "\n")), 1);
    ASSERT_EQ(gz.pieceLength(0, 0), 1000);
    gz.g.markerSizeMm = 0;
    ASSERT_EQ(GazetteerMarkFeatures(hdcMem, &gz.g, -30, 30, 40, 60), 1000);
    EXPECT_EQ(gz.g.markedX[999], UserToPixelX(-25 + 0.05f * 999));
    const int y = UserToPixelY(50);
    int gaps = 0;
    for (int x = UserToPixelX(-25); x < UserToPixelX(24.95f); ++x)
        gaps += dark(host, x, y) ? 0 : 1;
    EXPECT_EQ(gaps, 0);
    EXPECT_EQ(GazetteerDrawFeature(hdcMem, 0, &gz.g, -30, 30, 40, 60, 0), 1000);
    // The first half of the path buffer holds the first 750 positions.
    EXPECT_EQ(Vip[2 * 749], UserToPixelX(-25 + 0.05f * 749));
    EXPECT_EQ(GazetteerDrawFeature(hdcMem, 5, &gz.g, -30, 30, 40, 60, 0), 0);
}

} // namespace gazetteer_test

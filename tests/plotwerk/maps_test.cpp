#include "pwtesthost.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace maps_test {

namespace {

struct Record
{
    int32_t n, m;
    std::vector<float> points; // lon, lat pairs
};

void writeCoast(const QString &path, const std::vector<Record> &records)
{
    FILE *f = std::fopen(path.toLocal8Bit().constData(), "wb");
    ASSERT_TRUE(f);
    for (const Record &r : records) {
        std::fwrite(&r.n, 4, 1, f);
        std::fwrite(&r.m, 4, 1, f);
        if (!r.points.empty())
            std::fwrite(r.points.data(), 4, r.points.size(), f);
    }
    std::fclose(f);
}

// The paths of a PostScript section as absolute points, with the operator
// that ended each ("stroke" or "Fill").
struct Path
{
    std::vector<std::pair<double, double>> points;
    QString op;
};

std::vector<Path> paths(const QString &text)
{
    std::vector<Path> out;
    Path current;
    double x = 0, y = 0;
    for (const QString &line : text.split('\n')) {
        const QStringList f = line.simplified().split(' ', Qt::SkipEmptyParts);
        if (f.size() == 3 && f[2] == "M") {
            current = Path{};
            x = f[0].toDouble();
            y = f[1].toDouble();
            current.points.push_back({x, y});
        } else if (f.size() == 3 && f[2] == "R") {
            x += f[0].toDouble();
            y += f[1].toDouble();
            current.points.push_back({x, y});
        } else if (f.size() == 1 && (f[0] == "stroke" || f[0] == "Fill")) {
            current.op = f[0];
            out.push_back(current);
        }
    }
    return out;
}

QString section(const QByteArray &ps, const QString &begin, const QString &end)
{
    const QString text = QString::fromLatin1(ps);
    const int a = text.indexOf(begin), b = text.lastIndexOf(end);
    return a >= 0 && b > a ? text.mid(a, b - a) : QString();
}

std::vector<std::pair<double, double>> runProj(const QStringList &args, const std::vector<std::pair<double, double>> &in)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("proj"));
    if (program.isEmpty())
        return {};
    QProcess p;
    p.start(program, QStringList{QStringLiteral("-f"), QStringLiteral("%.12f")} + args);
    QByteArray text;
    for (auto &v : in)
        text += QByteArray::number(v.first, 'g', 12) + ' ' + QByteArray::number(v.second, 'g', 12) + '\n';
    p.write(text);
    p.closeWriteChannel();
    p.waitForFinished(30000);
    std::vector<std::pair<double, double>> out;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() >= 2)
            out.push_back({f[0].toDouble(), f[1].toDouble()});
    }
    return out;
}

struct Layout
{
    float xmin, xmax, width, xoff, ymin, ymax, height, yoff;
    float west, east, south, north, lon0, lat0;
};

Layout layout(int projection, float west, float east, float south, float north, float lon0, float lat0)
{
    Layout l{0, 0, 0, 0, 0, 0, 0, 0, west, east, south, north, lon0, lat0};
    adjustMapLayout(&l.xmin, &l.xmax, &l.width, &l.xoff, &l.ymin, &l.ymax, &l.height, &l.yoff, &l.west, &l.east,
                    &l.lon0, &l.south, &l.north, &l.lat0, projection, 14, 2, 11, 2);
    UsrSys(hdcMem, l.xmin, l.xmax, l.width, l.xoff, l.ymin, l.ymax, l.height, l.yoff);
    return l;
}

QByteArray drawWorld(const QTemporaryDir &dir, const QString &coast, const Layout &l, int fill, int outline)
{
    const QString psName = dir.filePath("world.ps");
    FILE *ps = std::fopen(psName.toLocal8Bit().constData(), "w");
    DrawWorld(hdcMem, ps, coast.toLocal8Bit().constData(), l.west, l.east, l.south, l.north, l.xmin, l.xmax, l.width,
              l.xoff, l.ymin, l.ymax, l.height, l.yoff, fill, outline);
    std::fclose(ps);
    return fileBytes(psName);
}

} // namespace

// The outlined coastline points in the PostScript are PROJ's orthographic
// projection of their longitude and latitude, in the 0..5000 steps of the
// map box, for the north polar, equatorial, south polar and oblique kinds.
TEST(PlotwerkCoastlines, PostScriptPointsAreTheProjectedCoastline)
{
    TestHost host;
    QTemporaryDir dir;
    struct Kind
    {
        int kind;
        float west, east, south, north, lon0, lat0;
    } kinds[] = {{1, 0, 360, 30, 90, 0, 90},
                 {2, -20, 60, -50, 50, 20, 0},
                 {3, 0, 360, -90, -40, 0, -90},
                 {5, -10, 70, 20, 70, 30, 45}};
    for (const Kind &k : kinds) {
        const Layout l = layout(k.kind, k.west, k.east, k.south, k.north, k.lon0, k.lat0);
        ASSERT_EQ(proj.projection, k.kind);
        // Two open lines well inside the domain (longitudes in 0..360).
        std::vector<Record> records(2);
        for (int r = 0; r < 2; ++r) {
            records[r].n = records[r].m = 40;
            for (int i = 0; i < 40; ++i) {
                const double t = i / 39.0;
                // Real coastline records are cut at 0/360; so are these.
                double lon;
                if (k.kind == 1 || k.kind == 3)
                    lon = 360 * t * 0.97 + r * 3;
                else if (r == 0)
                    lon = std::max(k.west, 0.0f) + 2 + (k.east - std::max(k.west, 0.0f) - 4) * t;
                else
                    lon = 360 + k.west + 2 + (-k.west - 4) * t;
                const double lat = k.south + (k.north - k.south) * (0.2 + 0.5 * t * (r + 1) / 2);
                records[r].points.push_back(float(lon));
                records[r].points.push_back(float(lat));
            }
        }
        const QString coast = dir.filePath("lines.cdt");
        writeCoast(coast, records);
        const QByteArray ps = drawWorld(dir, coast, l, 0, 1);
        const std::vector<Path> drawn = paths(section(ps, "CDT=", "PS-OBJECT: CDT="));
        std::vector<std::pair<double, double>> lonLat;
        for (const Record &r : records)
            for (int i = 0; i < r.n; ++i) {
                // The pass with the longitudes shifted by 360 draws the part west of 0.
                double lon = r.points[2 * i];
                if (k.west < 0 && lon > 180)
                    lon -= 360;
                lonLat.push_back({lon, r.points[2 * i + 1]});
            }
        const auto projected = runProj({"+proj=ortho", "+R=1", QStringLiteral("+lat_0=%1").arg(proj.centerLat, 0, 'g', 12),
                                        QStringLiteral("+lon_0=%1").arg(proj.centerLon, 0, 'g', 12)},
                                       lonLat);
        if (projected.empty())
            GTEST_SKIP() << "proj is not installed";
        ASSERT_EQ(projected.size(), lonLat.size());
        // Each record is inside the domain, so it is drawn once, in one
        // pass, as one outline (consecutive equal points are merged).
        std::vector<std::pair<double, double>> written;
        for (const Path &p : drawn) {
            EXPECT_EQ(p.op, "stroke");
            written.insert(written.end(), p.points.begin(), p.points.end());
        }
        ASSERT_GE(written.size(), size_t(60)) << k.kind;
        for (const auto &w : written) {
            double best = 1e9;
            for (const auto &q : projected) {
                const double sx = (q.first - l.xmin) * 5000 / (l.xmax - l.xmin);
                const double sy = (q.second - l.ymin) * 5000 / (l.ymax - l.ymin);
                best = std::min(best, std::max(std::fabs(sx - w.first), std::fabs(sy - w.second)));
            }
            ASSERT_LE(best, 1.0) << "kind " << k.kind << " at " << w.first << " " << w.second;
        }
    }
}

// A damaged record (a point count outside 1..1500) ends the file; an
// outline count beyond the points is cut to them; a closed polygon that
// surrounds the map is filled though no vertex is inside; an open line is
// never filled.
TEST(PlotwerkCoastlines, RecordBoundsFillingAndTheWesternPass)
{
    TestHost host;
    QTemporaryDir dir;
    const Layout l = layout(0, -20, 40, 0, 50, 10, 25);
    const Record around{5, 5, {5, -10, 60, -10, 60, 80, 5, 80, 5, -10}};
    const Record openLine{3, 99, {10, 10, 20, 20, 30, 10}};
    const Record damaged{2000, 2, {}};
    const Record after{3, 3, {5, 5, 6, 6, 7, 5}};
    const QString coast = dir.filePath("bounds.cdt");
    writeCoast(coast, {openLine, damaged, after});
    std::vector<Path> drawn = paths(section(drawWorld(dir, coast, l, 1, 1), "CDT=", "PS-OBJECT: CDT="));
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].op, "stroke");
    EXPECT_EQ(drawn[0].points.size(), 3u);

    for (int32_t n : {0, -5, 1501}) {
        writeCoast(coast, {Record{n, 0, {}}, after});
        EXPECT_TRUE(paths(section(drawWorld(dir, coast, l, 1, 1), "CDT=", "PS-OBJECT: CDT=")).empty()) << n;
    }
    // A negative outline count draws no outline; a polygon around the
    // whole map (no vertex inside) is filled when it holds the test point
    // (max(west, 0), south).
    const Layout inner = layout(0, 10, 40, 0, 50, 25, 25);
    Record aroundNoOutline = around;
    aroundNoOutline.m = -4;
    writeCoast(coast, {aroundNoOutline, openLine});
    drawn = paths(section(drawWorld(dir, coast, inner, 1, 1), "CDT=", "PS-OBJECT: CDT="));
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].op, "Fill");
    EXPECT_EQ(drawn[1].op, "stroke");
    // On the screen the fill covers the whole map box.
    SetColor(14);
    host.image().fill(Qt::white);
    writeCoast(coast, {around});
    drawWorld(dir, coast, inner, 1, 0);
    const QRgb fillColour = qRgb(Vcolor[14][0], Vcolor[14][1], Vcolor[14][2]);
    EXPECT_EQ(host.image().pixel((VX.startPixel + VX.endPixel) / 2, (VY.startPixel + VY.endPixel) / 2) & 0xFFFFFF,
              fillColour & 0xFFFFFF);
    // With the oblique orthographic map no polygon without a vertex inside
    // is drawn.
    const Layout oblique = layout(5, 10, 40, 10, 50, 25, 30);
    EXPECT_TRUE(paths(section(drawWorld(dir, coast, oblique, 1, 1), "CDT=", "PS-OBJECT: CDT=")).empty());
    EXPECT_EQ(drawWorld(dir, dir.filePath("missing.cdt"), l, 1, 1).size(), 0);
}

TEST(PlotwerkCoastlines, ClipPathOutlines)
{
    TestHost host;
    float x[361], y[361];
    EXPECT_EQ(ConstructMapClipPath(x, y, 4, 0, 0, 10, 0, 10), 0);
    EXPECT_EQ(ConstructMapClipPath(x, y, 361, 0, -5, 10, 0, 10), 5);
    EXPECT_EQ(x[1], 10.0f);
    EXPECT_EQ(y[2], 10.0f);
    layout(1, 0, 360, 40, 90, 0, 90);
    ASSERT_EQ(ConstructMapClipPath(x, y, 361, 1, 0, 360, 40, 90), 361);
    const double radius = std::cos(40 * M_PI / 180);
    for (int i = 0; i < 361; ++i)
        EXPECT_NEAR(std::hypot(x[i], y[i]), radius, 1e-6);
    layout(2, -30, 30, -20, 20, 0, 0);
    EXPECT_EQ(ConstructMapClipPath(x, y, 361, 2, -30, 30, -20, 20), 357);

    // The screen clip keeps drawing inside the polar disc.
    const Layout l = layout(1, 0, 360, 40, 90, 0, 90);
    ClipMapWindow(hdcMem, nullptr, l.west, l.east, l.south, l.north, l.xmin, l.xmax, l.width, l.xoff, l.ymin, l.ymax,
                  l.height, l.yoff, 0);
    host.image().fill(Qt::white);
    HBRUSH black = pwCreateSolidBrush(0);
    pwFillRect(hdcMem, PWRect{0, 0, Vbmp_size_cx, Vbmp_size_cy}, black);
    pwDeleteObject(black);
    pwSetClipRect(hdcMem, nullptr);
    const int cx = UserToPixelX(0), cy = UserToPixelY(0), r = UserToPixelX(float(radius)) - cx;
    EXPECT_EQ(host.image().pixel(cx, cy) & 0xFFFFFF, 0u);
    EXPECT_EQ(host.image().pixel(cx + r - 3, cy) & 0xFFFFFF, 0u);
    EXPECT_EQ(host.image().pixel(cx + r + 3, cy) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(host.image().pixel(cx + r, cy - r) & 0xFFFFFF, 0xFFFFFFu);
}

} // namespace maps_test

// The station map of a collection in batch runs of the program: its frame's
// labels lie wholly inside the pictures it exports, and a collection whose
// stations share one position gets a map of that part of the world, coast
// and all, not a blank square of a fraction of a degree.

#include "rmainwindow.h"

#include "stagedwindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace maplabels_test {

namespace {

// The land fill of the coastline package's polygons.
const QRgb LandColor = qRgb(107, 107, 107);

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// How many pixels of the outermost `band` columns and rows on each side are
// not white: what is drawn there was cut by the picture's edge.
struct EdgeInk
{
    int left = 0, right = 0, top = 0, bottom = 0;
};

EdgeInk edgeInk(const QImage &picture, int band)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const auto ink = [&](int x, int y) {
        const QRgb p = image.pixel(x, y);
        return qAlpha(p) != 0 && p != QColor(Qt::white).rgba() ? 1 : 0;
    };
    EdgeInk e;
    for (int y = 0; y < image.height(); ++y) {
        for (int k = 0; k < band; ++k) {
            e.left += ink(k, y);
            e.right += ink(image.width() - 1 - k, y);
        }
    }
    for (int x = 0; x < image.width(); ++x) {
        for (int k = 0; k < band; ++k) {
            e.top += ink(x, k);
            e.bottom += ink(x, image.height() - 1 - k);
        }
    }
    return e;
}

double shareOf(const QImage &picture, QRgb color)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    qint64 n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xffffff) == (color & 0xffffff) ? 1 : 0;
    return double(n) / (double(image.width()) * image.height());
}

class MapLabelsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        dir = root.path() + QLatin1Char('/');
        install = dir + QStringLiteral("install");
        stagedwindow::makeInstallation(install);
        // The coastlines of the build, when there are any.
        if (QFileInfo(QStringLiteral(TIDESCOPE_COAST_DIR "/Terrafine")).isDir()) {
            QDir(install + QStringLiteral("/coast")).removeRecursively();
            QFile::link(QStringLiteral(TIDESCOPE_COAST_DIR), install + QStringLiteral("/coast"));
            haveCoast = true;
        }
        stagedwindow::writeLeakSuppressions(dir);
        QDir().mkpath(dir + QStringLiteral("out"));
    }

    QProcessEnvironment environment() const
    {
        return stagedwindow::programEnvironment(dir + QStringLiteral("home"), install, dir);
    }

    // The sample importer on sheet into folder; its exit code.
    int importSheet(const QString &sheet, const QString &folder)
    {
        QProcess sample;
        sample.setProcessEnvironment(environment());
        sample.start(QStringLiteral(TIDESCOPE_IMPORT_SAMPLE_PROGRAM), {sheet, dir + folder});
        return stagedwindow::finishProgram(sample, &errors);
    }

    // Runs hux on the command file; its exit code, standard error kept.
    int runBatch(const QString &commands)
    {
        return stagedwindow::runQuietBatch(dir, environment(), commands, &errors);
    }

    QTemporaryDir root;
    QString dir;
    QString install;
    QString errors;
    bool haveCoast = false;
};

// The sample's first map lies close to the page's left edge, and its
// latitude labels ("80°N") used to run over it: the picture started inside
// them ("0°N"). Each picture of the map and of the whole canvas keeps a
// band of white on every side, at several resolutions.
TEST_F(MapLabelsTest, TheFrameLabelsLieWhollyInsideThePictures)
{
    ASSERT_EQ(importSheet(QStringLiteral(TIDESCOPE_SAMPLE_FILE), QStringLiteral("work")), 0)
        << errors.toStdString();
    const struct
    {
        const char *name;
        int window;
        int dpi;
    } cases[] = {{"map-100", 0, 100}, {"map-72", 0, 72}, {"map-200", 0, 200},
                 {"canvas-100", -1, 100}};
    QByteArray commands = "open_collection work/wod_1934_osd.hux\n";
    for (const auto &c : cases)
        commands += QStringLiteral("export_graphics %1, out/%2.png, %3\n")
                        .arg(c.window)
                        .arg(QLatin1String(c.name))
                        .arg(c.dpi)
                        .toUtf8();
    commands += "quit\n";
    writeFile(dir + QStringLiteral("png.cmd"), commands);
    ASSERT_EQ(runBatch(dir + QStringLiteral("png.cmd")), 0) << errors.toStdString();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage picture(dir + QStringLiteral("out/%1.png").arg(QLatin1String(c.name)));
        ASSERT_FALSE(picture.isNull());
        const EdgeInk e = edgeInk(picture, 2);
        EXPECT_EQ(e.left, 0);
        EXPECT_EQ(e.right, 0);
        EXPECT_EQ(e.top, 0);
        EXPECT_EQ(e.bottom, 0);
    }
}

// Casts of the sample moved to one position: the first map of the
// collection, and the map after the full domain, span a few degrees around
// it; near a coast (Kyushu) the picture shows land, where the map used to
// be a blank 0.3 x 0.15 degrees of sea.
TEST_F(MapLabelsTest, StationsAtOnePositionGetAMapOfAFewDegrees)
{
    const struct
    {
        const char *name;
        double lon, lat;
        bool coast;
    } cases[] = {{"kyushu", 130.05, 33.8, true}, {"pole", 10.0, 89.9, false},
                 {"dateline", 179.95, -40.0, false}};
    QFile sample(QStringLiteral(TIDESCOPE_SAMPLE_FILE));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = sample.readAll().split('\n');
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The header and the samples of the first four casts, all at the
        // case's position.
        QByteArray sheet = lines.first() + '\n';
        QList<QByteArray> stations;
        for (int i = 1; i < lines.size(); ++i) {
            QList<QByteArray> fields = lines.at(i).split('\t');
            if (fields.size() < 7)
                continue;
            if (!stations.contains(fields.at(1)))
                stations << fields.at(1);
            if (stations.size() > 4)
                break;
            fields[4] = QByteArray::number(c.lon, 'f', 4);
            fields[5] = QByteArray::number(c.lat, 'f', 4);
            sheet += fields.join('\t') + '\n';
        }
        const QString name = QLatin1String(c.name);
        writeFile(dir + name + QStringLiteral(".txt"), sheet);
        ASSERT_EQ(importSheet(dir + name + QStringLiteral(".txt"), name), 0)
            << errors.toStdString();
        const QString cmd = dir + name + QStringLiteral(".cmd");
        writeFile(cmd, QStringLiteral("open_collection %1/%1.hux\n"
                                      "save_view out/%1-first.xview\n"
                                      "export_graphics 0, out/%1.png, 100\n"
                                      "set_axis_full_ranges 0\n"
                                      "save_view out/%1-full.xview\n"
                                      "quit\n")
                           .arg(name)
                           .toUtf8());
        ASSERT_EQ(runBatch(cmd), 0) << errors.toStdString();
        for (const char *which : {"first", "full"}) {
            SCOPED_TRACE(which);
            QFile view(dir + QStringLiteral("out/%1-%2.xview").arg(name, QLatin1String(which)));
            ASSERT_TRUE(view.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(view.readAll());
            const auto limit = [&](const char *key) {
                const QRegularExpression re(QStringLiteral("<MapDomain[^>]*\\b%1=\"([^\"]+)\"")
                                                .arg(QLatin1String(key)));
                const QRegularExpressionMatch m = re.match(text);
                return m.hasMatch() ? m.captured(1).toDouble() : qQNaN();
            };
            const double lon0 = limit("lon_min"), lon1 = limit("lon_max");
            const double lat0 = limit("lat_min"), lat1 = limit("lat_max");
            EXPECT_GE(lat1 - lat0, 2.99) << lat0 << ".." << lat1;
            EXPECT_GE(lon1 - lon0, 2.99) << lon0 << ".." << lon1;
            EXPECT_GE(lat0, -90.0);
            EXPECT_LE(lat1, 90.0);
            EXPECT_TRUE(lat0 <= c.lat && c.lat <= lat1) << lat0 << ".." << lat1;
            const double lon = c.lon < lon0 ? c.lon + 360 : c.lon;
            EXPECT_TRUE(lon0 <= lon && lon <= lon1) << lon0 << ".." << lon1;
        }
        const QImage picture(dir + QStringLiteral("out/%1.png").arg(name));
        ASSERT_FALSE(picture.isNull());
        if (c.coast && haveCoast) {
            EXPECT_GT(shareOf(picture, LandColor), 0.05);
        }
    }
}

} // namespace

} // namespace maplabels_test

// A surface window exported as a PNG picture in a batch run: the picture is
// cropped to what the window draws (its map, kept at the map's aspect, with
// labels and colour bar), not to the frame the window was placed in.

#include "rmainwindow.h"

#include "stagedwindow.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace surfacepng_test {

namespace {

void writeCommands(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// The bounding rectangle of the pixels that are not white.
QRect notWhite(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb white = QColor(Qt::white).rgba();
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == white || qAlpha(line[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

class SurfacePngTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        dir = root.path() + QLatin1Char('/');
        install = dir + QStringLiteral("install");
        stagedwindow::makeInstallation(install);
        stagedwindow::writeLeakSuppressions(dir);
        stagedwindow::importSample(environment(), dir + QStringLiteral("work"));
        QDir().mkpath(dir + QStringLiteral("out"));
    }

    QProcessEnvironment environment() const
    {
        return stagedwindow::programEnvironment(dir + QStringLiteral("home"), install, dir);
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
};

// The one surface window of the sample collection's template, exported at
// 100 dpi: its map is much wider than high inside a nearly square frame.
// The picture keeps no more than a few pixels of white beside what is
// drawn, as the export of the whole canvas does.
TEST_F(SurfacePngTest, TheExportIsCroppedToWhatTheSurfaceWindowDraws)
{
    const QString cmd = dir + QStringLiteral("png.cmd");
    writeCommands(cmd, "open_collection work/wod_1934_osd.hux\n"
                       "load_view $OneIsoSurfaceWin$\n"
                       "export_graphics 1, out/surface.png, 100\n"
                       "quit\n");
    ASSERT_EQ(runBatch(cmd), 0) << errors.toStdString();
    const QImage picture(dir + QStringLiteral("out/surface.png"));
    ASSERT_FALSE(picture.isNull());
    const QRect drawn = notWhite(picture);
    ASSERT_FALSE(drawn.isEmpty());
    // The map keeps its aspect: far wider than high.
    EXPECT_GT(drawn.width(), 2 * drawn.height()) << drawn.width() << "x" << drawn.height();
    const int margin = 4;
    EXPECT_LE(drawn.left(), margin);
    EXPECT_LE(drawn.top(), margin);
    EXPECT_GE(drawn.right(), picture.width() - 1 - margin)
        << picture.width() << "x" << picture.height();
    EXPECT_GE(drawn.bottom(), picture.height() - 1 - margin)
        << picture.width() << "x" << picture.height() << ", drawn " << drawn.width() << "x"
        << drawn.height();
}

} // namespace

} // namespace surfacepng_test

#include "pwdemopaths.h"
#include "testsupport.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace demo_test {

// The demo page drawn through libplotwerk.so: the PNG shows the palette
// strip in colour, Ghostscript reads the PostScript without an error and
// its bbox device finds the box the file states, within a point.
TEST(PlotwerkDemo, RendersToPngAndPostScriptThatGhostscriptReads)
{
    QTemporaryDir dir;
    const QString png = dir.filePath("demo.png"), ps = dir.filePath("demo.ps");
    QProcess demo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    demo.setProcessEnvironment(env);
    demo.start(QStringLiteral(PWDEMO_PROGRAM), {png, ps, QStringLiteral(PWDEMO_PROLOG)});
    ASSERT_TRUE(demo.waitForFinished(60000));
    ASSERT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().constData();
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1000, 750));
    // The strip's scale colour 80 (14, 231, 44) is there.
    int green = 0;
    for (int x = 0; x < image.width(); ++x)
        green += image.pixel(x, 650) == qRgb(14, 231, 44);
    EXPECT_GT(green, 3);

    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    if (gs.isEmpty())
        GTEST_SKIP() << "no Ghostscript";
    QProcess bbox;
    bbox.start(gs, {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=bbox", ps});
    ASSERT_TRUE(bbox.waitForFinished(60000));
    EXPECT_EQ(bbox.exitCode(), 0);
    const QString out = QString::fromLatin1(bbox.readAllStandardError() + bbox.readAllStandardOutput());
    EXPECT_FALSE(out.contains(QLatin1String("Error"))) << out.toStdString();
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("%%HiResBoundingBox: ([\\d.]+) ([\\d.]+) ([\\d.]+) ([\\d.]+)")).match(out);
    ASSERT_TRUE(m.hasMatch()) << out.toStdString();
    const double stated[4] = {14, 14, 553, 412};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(m.captured(i + 1).toDouble(), stated[i], 1.0) << i;
}

// The field page: shaded cells in many scale colours with contours over
// them, and a PostScript file Ghostscript renders without an error into a
// picture that has those colours too.
TEST(PlotwerkDemo, FieldPageRendersShadedAndContoured)
{
    QTemporaryDir dir;
    const QString png = dir.filePath("field.png"), ps = dir.filePath("field.ps");
    QProcess demo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    demo.setProcessEnvironment(env);
    demo.start(QStringLiteral(PWDEMO_PROGRAM), {QStringLiteral("field"), png, ps, QStringLiteral(PWDEMO_PROLOG)});
    ASSERT_TRUE(demo.waitForFinished(60000));
    ASSERT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().constData();
    const auto colours = [](const QImage &image) {
        QSet<QRgb> seen;
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3)
                seen.insert(image.pixel(x, y));
        return seen.size();
    };
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(colours(image), 30);
    const QByteArray text = testsupport::readBytes(ps);
    EXPECT_GT(text.count(" G\n"), 2000);
    EXPECT_GT(text.count(" L\n"), 500);
    EXPECT_GE(text.count("rotatedText"), 5);

    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    if (gs.isEmpty())
        GTEST_SKIP() << "no Ghostscript";
    const QString rendered = dir.filePath("gs.png");
    QProcess render;
    render.start(gs, {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=png16m", "-r50",
                      "-sOutputFile=" + rendered, ps});
    ASSERT_TRUE(render.waitForFinished(60000));
    EXPECT_EQ(render.exitCode(), 0);
    const QString out = QString::fromLatin1(render.readAllStandardError() + render.readAllStandardOutput());
    EXPECT_FALSE(out.contains(QLatin1String("Error"))) << out.toStdString();
    EXPECT_GT(colours(QImage(rendered)), 30);
}

// The map page of every projection: the coastline (the build's global
// package, or a small island when it is not built) filled inside the clip
// path, frame, graticule, labels and colour bar; Ghostscript renders the
// PostScript without an error and draws the fill colour.
TEST(PlotwerkDemo, MapPagesOfEveryProjection)
{
    QTemporaryDir dir;
    QString coast = QStringLiteral(PWDEMO_COAST);
    if (!QFile::exists(coast)) {
        coast = dir.filePath("island.cdt");
        QFile f(coast);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One island in the north and one in the south.
        for (float lat : {40.0f, -75.0f}) {
            const int32_t header[2] = {5, 5};
            const float points[10] = {5, lat, 30, lat, 30, lat + 20, 5, lat + 20, 5, lat};
            f.write(reinterpret_cast<const char *>(header), sizeof header);
            f.write(reinterpret_cast<const char *>(points), sizeof points);
        }
    }
    const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
    for (int k = 0; k <= 6; ++k) {
        const QString png = dir.filePath(QStringLiteral("map%1.png").arg(k)), ps = dir.filePath(QStringLiteral("map%1.ps").arg(k));
        QProcess demo;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        demo.setProcessEnvironment(env);
        demo.start(QStringLiteral(PWDEMO_PROGRAM),
                   {"map", "--proj", QString::number(k), png, ps, QStringLiteral(PWDEMO_PROLOG), coast});
        ASSERT_TRUE(demo.waitForFinished(120000));
        ASSERT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().constData();
        const QImage image(png);
        ASSERT_FALSE(image.isNull());
        int land = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                land += (image.pixel(x, y) & 0xFFFFFF) == (qRgb(254, 198, 27) & 0xFFFFFF);
        EXPECT_GT(land, 100) << k;
        if (gs.isEmpty())
            continue;
        const QString rendered = dir.filePath(QStringLiteral("gs%1.png").arg(k));
        QProcess render;
        render.start(gs, {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=png16m", "-r40", "-sOutputFile=" + rendered, ps});
        ASSERT_TRUE(render.waitForFinished(120000));
        const QString out = QString::fromLatin1(render.readAllStandardError() + render.readAllStandardOutput());
        EXPECT_EQ(render.exitCode(), 0) << k;
        EXPECT_FALSE(out.contains(QLatin1String("Error"))) << out.toStdString();
        const QImage page(rendered);
        int fill = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QRgb c = page.pixel(x, y);
                fill += qRed(c) > 240 && qGreen(c) > 180 && qGreen(c) < 215 && qBlue(c) < 60;
            }
        EXPECT_GT(fill, 20) << k;
    }
    QProcess bad;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    bad.setProcessEnvironment(env);
    bad.start(QStringLiteral(PWDEMO_PROGRAM), {"map", "--proj", "9", dir.filePath("x.png"), dir.filePath("x.ps"), QStringLiteral(PWDEMO_PROLOG)});
    ASSERT_TRUE(bad.waitForFinished(60000));
    EXPECT_EQ(bad.exitCode(), 2);
}

} // namespace demo_test

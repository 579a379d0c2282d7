#include "pwdemopaths.h"
#include "testsupport.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

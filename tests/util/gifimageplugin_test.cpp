// The "gif" image writer: frames written through one QImageWriter make one
// animated file. The file is checked by outside tools: ImageMagick's
// identify (frame count and size), gifsicle --info (loop extension, comment,
// local colour tables) and Debian's python3 with PIL (the decoded frames,
// compared with the source pixels mapped to each frame's colour table by
// numpy). Qt's own reader still reads what the writer wrote.

#include "rgifimageplugin.h"

#include "testsupport.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace gifimageplugin_test {

namespace {

const QString Identify = QStringLiteral("/usr/bin/identify");
const QString Gifsicle = QStringLiteral("/usr/bin/gifsicle");

QString runTool(const QString &tool, const QStringList &arguments, bool *ok = nullptr)
{
    QProcess p;
    p.start(tool, arguments);
    const bool done = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit
                      && p.exitCode() == 0;
    if (ok)
        *ok = done;
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

// "<frames> frames: WxH WxH ..." as identify sees the file.
QString identifyFrames(const QString &path)
{
    bool ok = false;
    const QString out = runTool(Identify, {QStringLiteral("-format"),
                                           QStringLiteral("%wx%h "), path},
                                &ok);
    return ok ? out.trimmed() : QStringLiteral("identify failed: ") + out;
}

// Sixteen colours of the kind a plot palette holds.
QVector<QRgb> smallPalette()
{
    QVector<QRgb> t;
    for (int i = 0; i < 16; ++i)
        t << qRgb((i * 53) % 256, (i * 97 + 20) % 256, (i * 31 + 200) % 256);
    return t;
}

// Bands and a rectangle in palette colours; offPalette adds a stripe of
// colours the table lacks (what antialiased text leaves on a canvas).
QImage drawnFrame(int k, bool offPalette, const QSize &size = QSize(120, 80))
{
    const QVector<QRgb> t = smallPalette();
    QImage image(size, QImage::Format_RGB32);
    image.fill(t[15]);
    QPainter p(&image);
    for (int band = 0; band < 6; ++band)
        p.fillRect(band * 20, 0, 20, 30, QColor(t[(band + k) % 16]));
    p.fillRect(10 + 15 * k, 40, 30, 25, QColor(t[(3 * k + 1) % 16]));
    if (offPalette) {
        for (int x = 0; x < size.width(); ++x)
            p.fillRect(x, 70, 1, 5, QColor(x * 2 % 256, 255 - x % 256, 128));
    }
    return image;
}

class GifImagePluginTest : public ::testing::Test
{
protected:
    void SetUp() override { registerGifImageWriter(); }
    QTemporaryDir dir;
};

TEST_F(GifImagePluginTest, FramesOfOneWriterMakeOneAnimatedFile)
{
    if (!QFileInfo::exists(Identify) || !QFileInfo::exists(Gifsicle)
        || !testsupport::pythonHas({QStringLiteral("PIL"), QStringLiteral("numpy")}))
        GTEST_SKIP() << "identify, gifsicle or python3-pil missing";
    const QString path = dir.filePath(QStringLiteral("anim.gif"));

    // The frames as a caller hands them over: a canvas in palette colours
    // with the palette as its table; one with colours beside the palette;
    // an indexed picture with its own table; a picture without a table.
    QList<QImage> frames;
    QImage a = drawnFrame(0, false);
    a.setColorTable(smallPalette());
    frames << a;
    QImage b = drawnFrame(1, true);
    b.setColorTable(smallPalette());
    frames << b;
    QImage c = drawnFrame(2, false).convertToFormat(QImage::Format_Indexed8, smallPalette());
    c.setColor(0, qRgb(1, 2, 3));
    frames << c;
    frames << drawnFrame(3, false);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QImageWriter writer(&file, "gif");
        writer.setText(QStringLiteral("Description"), QStringLiteral("Created by a test"));
        writer.setText(QStringLiteral("Loops"), QStringLiteral("-1"));
        for (int k = 0; k < frames.size(); ++k)
            ASSERT_TRUE(writer.write(frames[k])) << k << " " << writer.errorString().toStdString();
    }
    EXPECT_EQ(identifyFrames(path), QStringLiteral("120x80 120x80 120x80 120x80"));
    const QString info = runTool(Gifsicle, {QStringLiteral("--info"), path});
    EXPECT_TRUE(info.contains(QLatin1String("4 images"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QLatin1String("loop forever"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QLatin1String("Created by a test"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QLatin1String("local color table"))) << info.toStdString();

    // The expected pixels: each source pixel mapped by numpy to the nearest
    // entry (squared RGB distance, first index on a tie) of the table the
    // frame was given, or kept when the frame came without one.
    QStringList tables;
    for (int k = 0; k < frames.size(); ++k) {
        const QString png = dir.filePath(QStringLiteral("frame%1.png").arg(k));
        ASSERT_TRUE(frames[k].convertToFormat(QImage::Format_RGB32).save(png));
        QStringList entries;
        for (QRgb e : frames[k].colorTable())
            entries << QStringLiteral("(%1,%2,%3)").arg(qRed(e)).arg(qGreen(e)).arg(qBlue(e));
        tables << QStringLiteral("[%1]").arg(entries.join(QLatin1Char(',')));
    }
    const QString script = QStringLiteral(R"(
import numpy as np
from PIL import Image, ImageSequence
tables = [%1]
gif = Image.open(%2)
out = []
for k, frame in enumerate(ImageSequence.Iterator(gif)):
    got = np.asarray(frame.convert('RGB')).astype(int)
    src = np.asarray(Image.open(%3 + '/frame%d.png' % k).convert('RGB')).astype(int)
    if tables[k]:
        t = np.array(tables[k])
        u, inverse = np.unique(src.reshape(-1, 3), axis=0, return_inverse=True)
        nearest = ((u[:, None, :] - t[None, :, :]) ** 2).sum(axis=2).argmin(axis=1)
        src = t[nearest][inverse.reshape(-1)].reshape(src.shape)
    out.append(int((got != src).any(axis=2).sum()))
print(len(out), *out)
)")
                               .arg(tables.join(QLatin1Char(',')),
                                    QStringLiteral("'%1'").arg(path),
                                    QStringLiteral("'%1'").arg(dir.path()));
    bool ok = false;
    const std::vector<double> counts = testsupport::runPythonNumbers(script, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(counts, (std::vector<double>{4, 0, 0, 0, 0})) << "frames, then differing pixels";

    // Qt's reader still reads the file.
    QImageReader reader(path, "gif");
    EXPECT_EQ(reader.imageCount(), 4);
    EXPECT_FALSE(reader.read().isNull());
}

TEST_F(GifImagePluginTest, EveryFrameEndsAFileThatTheCallerMayClose)
{
    if (!QFileInfo::exists(Identify) || !QFileInfo::exists(Gifsicle))
        GTEST_SKIP() << "identify or gifsicle missing";
    const QString path = dir.filePath(QStringLiteral("open.gif"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QImageWriter writer(&file, "gif");
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(writer.write(drawnFrame(k, false)));
        file.flush();
        // While the writer still lives the file holds k + 1 whole frames.
        bool ok = false;
        const QString info = runTool(Gifsicle, {QStringLiteral("--info"), path}, &ok);
        EXPECT_TRUE(ok) << info.toStdString();
        EXPECT_TRUE(info.contains(QStringLiteral("%1 image").arg(k + 1))) << info.toStdString();
        EXPECT_FALSE(info.contains(QLatin1String("  loop "))) << "no Loops text, no loop extension";
    }
    // Closed before the writer goes away: the writer adds nothing after it.
    file.close();
    const QByteArray bytes = testsupport::readBytes(path);
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_EQ(bytes.back(), char(0x3B));
    EXPECT_EQ(bytes.count(char(0x21)) >= 2, true) << "a graphic control block per frame";
    EXPECT_EQ(identifyFrames(path), QStringLiteral("120x80 120x80"));
}

TEST_F(GifImagePluginTest, LoopCountsAndTheirAbsence)
{
    if (!QFileInfo::exists(Gifsicle))
        GTEST_SKIP() << "gifsicle missing";
    struct Case
    {
        QString loops;
        QString expected; // what gifsicle --info says; empty: no loop line
    };
    const Case cases[] = {{QStringLiteral("-1"), QStringLiteral("loop forever")},
                          {QStringLiteral("3"), QStringLiteral("loop count 3")},
                          {QStringLiteral("0"), QString()},
                          {QStringLiteral("many"), QString()}};
    for (const Case &c : cases) {
        const QString path = dir.filePath(QStringLiteral("count.gif"));
        {
            QImageWriter writer(path, "gif");
            writer.setText(QStringLiteral("Loops"), c.loops);
            ASSERT_TRUE(writer.write(drawnFrame(0, false)));
            ASSERT_TRUE(writer.write(drawnFrame(1, false)));
        }
        const QString info = runTool(Gifsicle, {QStringLiteral("--info"), path});
        if (c.expected.isEmpty())
            EXPECT_FALSE(info.contains(QLatin1String("  loop "))) << c.loops.toStdString() << info.toStdString();
        else
            EXPECT_TRUE(info.contains(c.expected)) << c.loops.toStdString() << info.toStdString();
    }
}

// A device that takes a given number of bytes and then refuses.
class ShortDevice : public QBuffer
{
public:
    explicit ShortDevice(qint64 room) : m_room(room) {}

protected:
    qint64 writeData(const char *data, qint64 n) override
    {
        if (pos() + n > m_room)
            return -1;
        return QBuffer::writeData(data, n);
    }

private:
    qint64 m_room;
};

TEST_F(GifImagePluginTest, FailuresEndTheFile)
{
    {
        // A frame of another size than the first is refused, and so is
        // everything after it.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "gif");
        ASSERT_TRUE(writer.write(drawnFrame(0, false)));
        EXPECT_FALSE(writer.write(drawnFrame(1, false, QSize(60, 40))));
        EXPECT_FALSE(writer.write(drawnFrame(2, false)));
    }
    {
        // The device fills up in the second frame.
        QBuffer probe;
        probe.open(QIODevice::WriteOnly);
        {
            QImageWriter writer(&probe, "gif");
            ASSERT_TRUE(writer.write(drawnFrame(0, false)));
        }
        ShortDevice device(probe.size() + 20);
        device.open(QIODevice::WriteOnly);
        QImageWriter writer(&device, "gif");
        EXPECT_TRUE(writer.write(drawnFrame(0, false)));
        EXPECT_FALSE(writer.write(drawnFrame(1, false)));
        EXPECT_FALSE(writer.write(drawnFrame(2, false)));
    }
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "gif");
        EXPECT_FALSE(writer.write(QImage())) << "an empty image";
    }
}

} // namespace

} // namespace gifimageplugin_test

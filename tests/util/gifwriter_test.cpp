// GIF files are decoded by two independent readers, Qt's own GIF plugin and
// ImageMagick's convert (raw RGB out), and compared pixel by pixel with the
// source: exactly for images of at most 256 colours, within the fixed
// palette's spacing for more. The block layout (colour table size, LZW
// minimum code size, comment, trailer) is read back with python's struct.

#include "gifwriter.h"

#include "testsupport.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>

namespace gifwriter_test {

namespace {

// Both tools are looked for at these fixed paths only, not through PATH, so an ImageMagick
// installed elsewhere counts as absent and its comparisons are left out.
const QString Convert = QStringLiteral("/usr/bin/convert");
const QString Identify = QStringLiteral("/usr/bin/identify");

bool qtReadsGif()
{
    return QImageReader::supportedImageFormats().contains("gif");
}

// check() needs convert for the pixels and identify for the format and size, so one of them
// missing turns off both.
bool haveImageMagick()
{
    return QFileInfo::exists(Convert) && QFileInfo::exists(Identify);
}

// Sets ok only when the tool ended by itself within 60 seconds with exit code 0. The output
// collected so far is returned in any case, so callers must look at ok before they use it.
QByteArray runTool(const QString &tool, const QStringList &arguments, bool *ok)
{
    QProcess p;
    p.start(tool, arguments);
    *ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit
          && p.exitCode() == 0;
    return p.readAllStandardOutput();
}

// The file as ImageMagick decodes it, 8 bits a channel; null when it fails.
QImage decodedByImageMagick(const QString &path, const QSize &size)
{
    bool ok = false;
    const QByteArray rgb = runTool(Convert, {path, QStringLiteral("-depth"), QStringLiteral("8"),
                                             QStringLiteral("rgb:-")},
                                   &ok);
    // The raw stream has no header, so its length is the one thing to test here: a 16x16 picture
    // must give 768 bytes. Swapped sides would pass, which is why check() also compares the size
    // identify reports.
    if (!ok || rgb.size() != size.width() * size.height() * 3)
        return QImage();
    QImage image(size, QImage::Format_RGB32);
    const uchar *p = reinterpret_cast<const uchar *>(rgb.constData());
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x, p += 3)
            image.setPixel(x, y, qRgb(p[0], p[1], p[2]));
    return image;
}

// "GIF 17x3 <comment>" as identify reports the file.
QString identified(const QString &path)
{
    bool ok = false;
    const QByteArray out =
        runTool(Identify, {QStringLiteral("-format"), QStringLiteral("%m %wx%h %c"), path}, &ok);
    // "failed" can't match an expected text that starts with "GIF", so a tool that breaks down
    // fails the comparison.
    return ok ? QString::fromUtf8(out).trimmed() : QStringLiteral("failed");
}

int colourCount(const QImage &image)
{
    // After the conversion pixels count by the colour they show, so unused colour table entries
    // add nothing and alpha makes no difference.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            colours.insert(rgb.pixel(x, y));
    return colours.size();
}

// The first pixel where the two differ by more than the tolerance in any
// channel, as "x,y: #rrggbb vs #rrggbb"; empty when none does.
QString firstDifference(const QImage &decoded, const QImage &source, int tolerance)
{
    // The loops read both images at the same coordinates, so unequal sizes have to be turned away
    // first.
    if (decoded.size() != source.size())
        return QStringLiteral("size %1x%2").arg(decoded.width()).arg(decoded.height());
    // One common format lets indexed, one-bit and premultiplied sources be compared with any
    // decoded format. Alpha is not part of the comparison.
    const QImage a = decoded.convertToFormat(QImage::Format_RGB32);
    const QImage b = source.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // Each channel is held to the tolerance by itself: with 25, a pixel 25 off in all
            // three channels passes, and one 26 off in a single channel fails.
            if (std::abs(qRed(p) - qRed(q)) > tolerance
                || std::abs(qGreen(p) - qGreen(q)) > tolerance
                || std::abs(qBlue(p) - qBlue(q)) > tolerance)
                return QStringLiteral("%1,%2: %3 vs %4")
                    .arg(x)
                    .arg(y)
                    .arg(QColor(p).name(), QColor(q).name());
        }
    }
    return QString();
}

// Pixels drawn from a list of colours by a seeded generator: short LZW
// strings, so the code table fills and is cleared many times.
QImage noise(int width, int height, int colours, unsigned seed)
{
    // The standard fixes this generator's sequence for a seed, and plain remainders avoid the
    // library's distributions, whose results may differ. A failing case can thus be run again with
    // the same picture.
    std::mt19937 random(seed);
    // Each entry's low byte is replaced by its index, so up to 256 entries differ in blue whatever
    // was drawn: entry 17 has blue 17.
    QVector<QRgb> palette;
    for (int i = 0; i < colours; ++i)
        palette.append(qRgb(int(random() % 256), int(random() % 256), int(random() % 256)));
    // Distinct colours, so the count is what the case says.
    for (int i = 0; i < colours; ++i)
        palette[i] = (palette[i] & 0xffff00u) | uint(i);
    // The random pixels come first and the leading ones are then overwritten with the palette in
    // order. The picture needs at least as many pixels as colours for the count to hold; 16x16
    // with 256 colours ends up with each exactly once.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, palette[int(random() % uint(colours))]);
    // Every colour at least once.
    for (int i = 0; i < colours && i < width * height; ++i)
        image.setPixel(i % width, i / width, palette[i]);
    return image;
}

// A plot-like picture: axes, antialiased curves and a filled area.
QImage drawing(int width, int height, bool coloured)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. The opaque white also keeps the result opaque, since
    // everything after it is painted over it.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawRect(40, 30, width - 80, height - 60);
    // In the grey variant red, green and blue are equal in every colour used, so antialiasing
    // blends only to further greys, of which there are at most 256. The coloured variant blends to
    // far more shades, which takes the picture over the limit.
    const QColor colours[] = {coloured ? QColor(200, 30, 30) : QColor(60, 60, 60),
                              coloured ? QColor(20, 120, 220) : QColor(120, 120, 120),
                              coloured ? QColor(30, 160, 60) : QColor(0, 0, 0)};
    // Each curve swings a third of the height about the middle, so at height 700 it stays between
    // about 117 and 583, inside the frame from 30 to 670. Period, phase and pen width change with
    // k to keep the three apart.
    for (int k = 0; k < 3; ++k) {
        QPainterPath curve;
        for (int x = 45; x < width - 45; x += 3) {
            const double y = height / 2.0 + (height / 3.0) * std::sin(x / (40.0 + 25 * k) + k);
            if (x == 45)
                curve.moveTo(x, y);
            else
                curve.lineTo(x, y);
        }
        painter.setPen(QPen(colours[k], 1.5 + k));
        painter.drawPath(curve);
    }
    // Without this the ellipse would be outlined with the pen of the last curve.
    painter.setPen(Qt::NoPen);
    painter.setBrush(coloured ? QColor(250, 220, 120) : QColor(200, 200, 200));
    painter.drawEllipse(QPointF(width * 0.7, height * 0.3), width / 10.0, height / 9.0);
    // Painting has to be over before the image is returned; the painter's destructor would run
    // only after the return value is made.
    painter.end();
    return image;
}

QImage solid(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Both sides must be at least 2, as the divisors are width - 1 and height - 1. Each channel runs
// from 0 to 255: at 300x211 the last pixel has blue (299 + 210) * 255 / 509 = 255.
QImage gradient(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / (width - 1), y * 255 / (height - 1),
                                      (x + y) * 255 / (width + height - 2)));
    return image;
}

// Indexed and one-bit sources go through the same path as RGB ones.
QImage indexedStripes(int width, int height)
{
    QImage image(width, height, QImage::Format_Indexed8);
    // The table must be there before the pixels are set, because setPixel takes an index into it
    // for this format. Row 0 then reads 0,0,0,1,1,1 and so on, and each row below starts one
    // colour further.
    image.setColorTable({qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(9, 9, 9)});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, uint((x / 3 + y) % 4));
    return image;
}

QImage monoChecks(int width, int height)
{
    QImage image(width, height, QImage::Format_Mono);
    // Index 0 is white and index 1 dark blue, so the top left pixel is white and its neighbours
    // dark.
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 80)});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, uint((x + y) % 2));
    return image;
}

// Colour table entries, LZW minimum code size, the largest data sub-block,
// the comment and whether the trailer ends the file, read by walking the
// blocks.
struct Layout
{
    // These defaults are what a failed read returns, and they fail the tests' expectations on
    // sizes and trailer instead of passing unnoticed.
    int tableEntries = -1;
    int minCodeSize = -1;
    int largestBlock = -1;
    QString comment;
    bool endsWithTrailer = false;
};

Layout readLayout(const QString &path)
{
    // The walk starts after the 6-byte signature, the 7-byte screen descriptor and 3 bytes per
    // table entry: with 32 entries, at byte 109. Size bits of 4 mean 2 << 4 = 32 entries. blocks()
    // follows the length bytes up to the zero that ends a chain and returns the position behind
    // it. Image data is taken to begin right after the image descriptor, so the walk fits files
    // with just the global table. The path goes into a quoted Python string and must hold no quote
    // or backslash.
    const QString script = QStringLiteral(R"(
import struct
b = open(%1, 'rb').read()
assert b[:6] == b'GIF89a'
w, h, flags, bg, aspect = struct.unpack('<HHBBB', b[6:13])
entries = 2 << (flags & 7) if flags & 0x80 else 0
i = 13 + 3 * entries
comment = b''
mincode = -1
largest = 0
def blocks(i):
    data = []
    while b[i] != 0:
        data.append(b[i + 1:i + 1 + b[i]])
        i += 1 + b[i]
    return data, i + 1
while b[i] != 0x3B:
    if b[i] == 0x21:
        label = b[i + 1]
        data, i = blocks(i + 2)
        if label == 0xFE:
            comment += b''.join(data)
    elif b[i] == 0x2C:
        x, y, iw, ih, f = struct.unpack('<HHHHB', b[i + 1:i + 10])
        i += 10
        mincode = b[i]
        data, i = blocks(i + 1)
        largest = max(len(d) for d in data)
    else:
        raise SystemExit('unknown block at %d' % i)
print(entries, mincode, largest, 1 if i == len(b) - 1 else 0)
print(comment.decode('utf-8'))
)")
                               .arg(QLatin1Char('\'') + path + QLatin1Char('\''));
    bool ok = false;
    const QStringList lines =
        QString::fromUtf8(testsupport::runPython(script, &ok)).split(QLatin1Char('\n'));
    Layout layout;
    if (!ok || lines.size() < 2)
        return layout;
    // The first line holds four numbers, such as "32 5 255 1"; the comment is the line after it,
    // so only a comment's first line is kept.
    const QStringList numbers = lines[0].split(QLatin1Char(' '));
    if (numbers.size() != 4)
        return layout;
    layout.tableEntries = numbers[0].toInt();
    layout.minCodeSize = numbers[1].toInt();
    layout.largestBlock = numbers[2].toInt();
    layout.endsWithTrailer = numbers[3] == QLatin1String("1");
    layout.comment = lines[1];
    return layout;
}

// The image comes from a function, so the pictures are built one at a time as the loop reaches
// them. A tableEntries of -1 leaves table and code size unchecked.
struct ImageCase
{
    const char *name;
    std::function<QImage()> make;
    int tableEntries; // the colour table a well-sized file carries
    // The bits of an index into the table, but never below 2 in these cases: 32 entries give 5, 2
    // entries still give 2.
    int minCodeSize;
};

class GifWriterRoundTrip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure or a skip in SetUp keeps the test body from running, so the bodies may
        // count on a folder and at least one reader.
        ASSERT_TRUE(dir.isValid());
        if (!qtReadsGif() && !haveImageMagick())
            GTEST_SKIP() << "neither Qt's GIF plugin nor ImageMagick is there to read GIF";
    }

    // Writes the image and compares what both readers decode with it.
    void check(const char *name, const QImage &source, int tolerance)
    {
        // The case name becomes the file name, and the file stays in the folder after the check.
        // The tests build the same path again to look at the file further, so names must be unique
        // within a test.
        const QString path = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".gif"));
        QString error;
        ASSERT_TRUE(writeGifImage(source, path, &error)) << name << ": " << error.toStdString();
        if (qtReadsGif()) {
            QImage byQt;
            ASSERT_TRUE(byQt.load(path, "gif")) << name;
            // Comparing with an empty string, not a bool, puts the first wrong pixel into the
            // failure message.
            EXPECT_EQ(firstDifference(byQt, source, tolerance), QString())
                << name << " read by Qt";
        }
        if (haveImageMagick()) {
            const QImage byMagick = decodedByImageMagick(path, source.size());
            ASSERT_FALSE(byMagick.isNull()) << name << " not decoded by convert";
            EXPECT_EQ(firstDifference(byMagick, source, tolerance), QString())
                << name << " read by ImageMagick";
            // Only the start is compared, since the file's comment may follow the size.
            EXPECT_TRUE(identified(path).startsWith(
                QStringLiteral("GIF %1x%2").arg(source.width()).arg(source.height())))
                << name << ": " << identified(path).toStdString();
        }
    }

    QTemporaryDir dir;
};

TEST_F(GifWriterRoundTrip, ImagesOfAtMost256ColoursStayExact)
{
    // The table holds the next power of two that fits the colours, at least 2: three colours take
    // 4 entries, seventeen take 32. The one-pixel-wide and one-pixel-high cases cover the
    // degenerate shapes.
    const ImageCase cases[] = {
        {"one pixel", [] { return solid(1, 1, qRgb(12, 34, 56)); }, 2, 2},
        {"one colour, odd size", [] { return solid(37, 5, qRgb(255, 255, 255)); }, 2, 2},
        {"two colours", [] { return monoChecks(13, 7); }, 2, 2},
        {"three colours", [] { return noise(9, 11, 3, 3); }, 4, 2},
        {"four colours, indexed", [] { return indexedStripes(31, 9); }, 4, 2},
        {"seventeen colours", [] { return noise(33, 17, 17, 17); }, 32, 5},
        {"a column", [] { return noise(1, 300, 5, 1); }, 8, 3},
        {"a row", [] { return noise(300, 1, 9, 2); }, 16, 4},
        {"256 colours, each once", [] { return noise(16, 16, 256, 256); }, 256, 8},
        {"256 colours, many table clears", [] { return noise(301, 199, 256, 7); }, 256, 8},
        {"two colours, many table clears", [] { return noise(513, 257, 2, 5); }, 2, 2},
        // Its grey levels are not counted here: the layout goes unchecked.
        {"grey antialiased drawing", [] { return drawing(1000, 700, false); }, -1, -1},
    };
    for (const ImageCase &c : cases) {
        const QImage source = c.make();
        // Guards the case itself: with more colours an exact result could not be asked for.
        ASSERT_LE(colourCount(source), 256) << c.name;
        check(c.name, source, 0);
        // An ASSERT in check() leaves only check(), so the test has to stop here itself before it
        // reads a file that may not exist.
        if (HasFatalFailure())
            return;
        if (!testsupport::python3().isEmpty()) {
            const Layout layout =
                readLayout(dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".gif")));
            if (c.tableEntries > 0) {
                EXPECT_EQ(layout.tableEntries, c.tableEntries) << c.name;
                EXPECT_EQ(layout.minCodeSize, c.minCodeSize) << c.name;
            }
            // A data sub-block's length is one byte and zero ends the chain, so 1 to 255 is the
            // possible range.
            EXPECT_GT(layout.largestBlock, 0) << c.name;
            EXPECT_LE(layout.largestBlock, 255) << c.name;
            EXPECT_TRUE(layout.endsWithTrailer) << c.name;
        }
    }
}

// The fixed palette explains the tolerance: a value of 76 lies between the levels 51 and 102, 25
// from the first and 26 from the second.
TEST_F(GifWriterRoundTrip, MoreThan256ColoursComeFromOnePaletteNearTheSource)
{
    struct Case
    {
        const char *name;
        QImage source;
    };
    const Case cases[] = {
        {"gradient", gradient(300, 211)},
        {"coloured antialiased drawing", drawing(1000, 700, true)},
        {"257 colours", noise(40, 40, 257, 11)},
    };
    for (const Case &c : cases) {
        // Makes sure the source really needs the fixed palette; the 257-colour case is just one
        // over the limit.
        ASSERT_GT(colourCount(c.source), 256) << c.name;
        // Six levels a channel, 51 apart: the nearest is at most 25 away.
        check(c.name, c.source, 25);
        if (HasFatalFailure())
            return;
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".gif"));
        // check() keeps no decoded image, so the file is read once more, by whichever reader SetUp
        // found.
        const QImage decoded = qtReadsGif() ? QImage(path, "gif")
                                            : decodedByImageMagick(path, c.source.size());
        // A GIF can show more than 256 colours through several images with tables of their own;
        // this rules that out, which closeness to the source alone would not.
        EXPECT_LE(colourCount(decoded), 256) << c.name;
    }
}

TEST_F(GifWriterRoundTrip, ALargeDrawingIsCompressedAndCarriesItsDescription)
{
    QImage source = drawing(1000, 700, false);
    const QString description = QStringLiteral("Created by Tidescope 1.0 on 17. Dec 2026");
    // The text under this key is what comes back below as the file's comment.
    source.setText(QStringLiteral("Description"), description);
    check("described", source, 0);
    // The size limit that follows is 43750 bytes, half a bit a pixel.
    const QString path = dir.filePath(QStringLiteral("described.gif"));
    // Mostly white, so LZW strings grow long: about 40 kB, as ImageMagick's
    // "convert drawing.png +dither -colors 256 drawing.gif" writes it too.
    EXPECT_LT(QFileInfo(path).size(), 1000 * 700 / 16);
    if (haveImageMagick()) {
        EXPECT_EQ(identified(path), QStringLiteral("GIF 1000x700 ") + description);
    }
    if (!testsupport::python3().isEmpty()) {
        EXPECT_EQ(readLayout(path).comment, description);
    }
}

TEST(GifWriter, OpaqueOutputOfImagesWithAlpha)
{
    // Views write GIF opaque: alpha is dropped and the colours stay.
    QImage source(5, 3, QImage::Format_ARGB32);
    // The format has an alpha channel though every pixel is opaque. The single red pixel off the
    // centre column's edge rows shows that positions are kept too.
    source.fill(qRgba(10, 200, 30, 255));
    source.setPixel(2, 1, qRgba(250, 0, 0, 255));
    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    QString error;
    ASSERT_TRUE(writeGifImage(source, &buffer, &error)) << error.toStdString();
    // The skip comes after the writing, so the device overload is exercised even without the
    // plugin.
    if (!qtReadsGif())
        GTEST_SKIP() << "Qt's GIF plugin is not installed";
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(buffer.data(), "gif"));
    EXPECT_FALSE(decoded.hasAlphaChannel());
    EXPECT_EQ(firstDifference(decoded, source, 0), QString());
}

TEST(GifWriter, FailuresLeaveNoFileAndSayWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QImage image = noise(8, 8, 4, 1);
    // The tests may run as root, which writes into read-only folders; a
    // path below a plain file fails for everyone.
    const QString plainFile = dir.filePath(QStringLiteral("notafolder"));
    ASSERT_TRUE(testsupport::writeBytes(plainFile, "x"));
    struct Case
    {
        const char *name;
        QString path;
        QImage image;
    };
    const QString old = dir.filePath(QStringLiteral("old.gif"));
    // A good file is put in place first and its bytes kept, so that a failed write to the same
    // path can be shown to leave it alone.
    ASSERT_TRUE(writeGifImage(image, old, nullptr));
    const QByteArray before = testsupport::readBytes(old);
    const Case cases[] = {
        {"below a plain file", plainFile + QStringLiteral("/plot.gif"), image},
        {"missing folder", dir.filePath(QStringLiteral("missing/plot.gif")), image},
        {"a folder", dir.path(), image},
        {"an empty image over an old file", old, QImage()},
        {"too wide", dir.filePath(QStringLiteral("wide.gif")), solid(65536, 1, qRgb(0, 0, 0))},
    };
    // Every case is tried twice, since a null error pointer must be accepted on the failure paths
    // as well.
    for (const Case &c : cases) {
        QString error;
        EXPECT_FALSE(writeGifImage(c.image, c.path, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
        EXPECT_FALSE(writeGifImage(c.image, c.path, nullptr)) << c.name;
    }
    EXPECT_EQ(testsupport::readBytes(old), before) << "the old file stays whole";
    // Hidden files are listed too, so a leftover temporary file would show up. This has to come
    // before the widest image is written, which adds a file to the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("notafolder"), QStringLiteral("old.gif")}));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));

    // A side of 65535 pixels is still allowed.
    EXPECT_TRUE(writeGifImage(solid(65535, 1, qRgb(1, 2, 3)),
                              dir.filePath(QStringLiteral("widest.gif")), nullptr));

    // Never opened, so the writer can't write to it and has to report that.
    QBuffer closed;
    QString error;
    EXPECT_FALSE(writeGifImage(image, &closed, &error));
    EXPECT_FALSE(error.isEmpty());
    // The string still holds the text of the call before, so only the result is tested here.
    EXPECT_FALSE(writeGifImage(image, static_cast<QIODevice *>(nullptr), &error));
}

} // namespace

} // namespace gifwriter_test

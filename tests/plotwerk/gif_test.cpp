#include "pwtesthost.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <vector>

namespace gif_test {

namespace {

// Writes indices (width x height, top-down) as one GIF through the
// exported pieces; frames > 1 makes an animation of shifted copies.
bool writeGif(const QString &path, const std::vector<unsigned char> &pixels, int width, int height, int frames = 1,
              int loops = -1, int delay = 0)
{
    FILE *f = std::fopen(path.toLocal8Bit().constData(), "wb");
    if (!f)
        return false;
    GIFEncoder encoder{};
    encoder.file = f;
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = -height;
    info.biPlanes = 1;
    info.biBitCount = 8;
    const int rowBytes = (width + 3) & ~3;
    std::vector<unsigned char> bits(size_t(rowBytes) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bits[size_t(y) * rowBytes + x] = pixels[size_t(y) * width + x];
    unsigned short table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<unsigned short>(i);
    GIFWriteStart(&encoder, static_cast<unsigned short>(width), static_cast<unsigned short>(height));
    if (loops >= 0)
        GIFWriteNetscApplExtBlk(&encoder, static_cast<unsigned short>(loops));
    for (int k = 0; k < frames; ++k) {
        if (frames > 1) {
            GIFWriteGrphCtrlBlk(&encoder, static_cast<unsigned short>(delay), 0);
            for (auto &b : bits)
                b = static_cast<unsigned char>((b + 1) % 177);
        }
        GIFWriteImage(&encoder, &info, bits.data(), table, 0, static_cast<unsigned short>(width), 0,
                      static_cast<unsigned short>(height));
    }
    GIFWriteEnd(&encoder);
    return std::fclose(f) == 0 && !GIFWriteFailed();
}

QString tool(const char *name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// Debian's Pillow decodes the GIF: "same" when its palette indices equal
// the raw bytes of expected, else what differs.
QString pillowCompare(const QString &gif, const QString &expected)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {"-c",
             "import sys\nfrom PIL import Image\nim=Image.open(sys.argv[1])\nassert im.mode=='P', im.mode\n"
             "data=im.tobytes()\nexp=open(sys.argv[2],'rb').read()\n"
             "print('same' if data==exp else 'differ %d %d %d' % (len(data), len(exp), sum(a!=b for a,b in zip(data,exp))))\n",
             gif, expected});
    p.waitForFinished(120000);
    return QString::fromLatin1(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
}

// giflib's giftext reads the whole file: exit 0 and no complaint.
QString giftextProblem(const QString &gif)
{
    QProcess p;
    p.start(tool("giftext"), {gif});
    p.waitForFinished(120000);
    const QString err = QString::fromLatin1(p.readAllStandardError());
    if (p.exitCode() != 0 || err.contains(QLatin1String("rror")))
        return QStringLiteral("exit %1: %2").arg(p.exitCode()).arg(err);
    return QString();
}

void saveRaw(const QString &path, const std::vector<unsigned char> &pixels)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char *>(pixels.data()), qint64(pixels.size()));
}


// Reads the codes of a one-image GIF with the widths decoders use (one
// bit more as soon as the next free code reaches the next power of two)
// and tells whether the end code is the last complete code of the data:
// its bits are there and at most the padding of one byte follows. Also
// gives the next free code at the end.
struct CodeStream
{
    bool endFound = false;
    int64_t bitsRead = 0, dataBits = 0;
    int nextFree = 0;
};

CodeStream readCodes(const QByteArray &gif)
{
    CodeStream cs;
    int pos = 13 + 768;
    while (pos < gif.size() && uchar(gif[pos]) == 0x21) {
        pos += 2;
        while (pos < gif.size() && uchar(gif[pos]) != 0)
            pos += uchar(gif[pos]) + 1;
        ++pos;
    }
    if (pos >= gif.size() || uchar(gif[pos]) != 0x2C)
        return cs;
    pos += 10 + 1; // descriptor, minimum code size
    QByteArray data;
    while (pos < gif.size() && uchar(gif[pos]) != 0) {
        data += gif.mid(pos + 1, uchar(gif[pos]));
        pos += uchar(gif[pos]) + 1;
    }
    cs.dataBits = int64_t(data.size()) * 8;
    int width = 9, nextFree = 258;
    bool first = true;
    int64_t bit = 0;
    for (;;) {
        if (bit + width > cs.dataBits)
            break;
        int code = 0;
        for (int b = 0; b < width; ++b, ++bit)
            code |= ((uchar(data[int(bit / 8)]) >> (bit % 8)) & 1) << b;
        if (code == 257) {
            cs.endFound = true;
            break;
        }
        if (code == 256) {
            width = 9;
            nextFree = 258;
            first = true;
            continue;
        }
        if (!first && nextFree < 4096)
            ++nextFree;
        first = false;
        if (nextFree >= (1 << width) && width < 12)
            ++width;
    }
    cs.bitsRead = bit;
    cs.nextFree = nextFree;
    return cs;
}

} // namespace

TEST(PlotwerkGif, CodeLengths)
{
    const int cases[][2] = {{0, 3}, {7, 3}, {8, 4}, {255, 8}, {256, 9}, {511, 9}, {512, 10}, {1023, 10},
                            {1024, 11}, {2047, 11}, {2048, 12}, {4095, 12}};
    for (const auto &c : cases)
        EXPECT_EQ(GetCodeLength(c[0]), c[1]) << c[0];
}

// One colour over n pixels makes the table grow by one code per run of
// growing length; the pixel counts are chosen so that the image ends with
// the next free code at 512, 1024 and 2048 (where the end code needs one
// bit more than the last code), just before and after the table fills,
// and random images pass 4096 codes several times. giflib reads each file
// cleanly and Pillow's pixels equal ours.
TEST(PlotwerkGif, ImagesEndingAtEveryCodeWidthDecode)
{
    if (tool("giftext").isEmpty())
        GTEST_SKIP() << "giftext (giflib-tools) is not installed";
    TestHost host;
    QTemporaryDir dir;
    struct Image
    {
        int width, height;
        bool random;
    };
    std::vector<Image> images;
    // K codes assigned after 1 + 2 + ... + K pixels and one more.
    for (int nextFree : {511, 512, 513, 1024, 2048, 4095, 4096}) {
        const int64_t k = nextFree - 258, lo = k * (k + 1) / 2 + 1, hi = (k + 1) * (k + 2) / 2;
        for (int w = 1; w < 65535; ++w) {
            const int64_t h = (lo + w - 1) / w;
            if (h < 65535 && w * h <= hi && (h > 1 || w == lo)) {
                images.push_back({w, int(h), false});
                break;
            }
        }
    }
    images.push_back({1, 1, false});
    for (int size : {7, 64, 100, 173, 301})
        images.push_back({size, size + 3, true});
    std::mt19937 random(42);
    for (const Image &im : images) {
        std::vector<unsigned char> pixels(size_t(im.width) * im.height, 5);
        if (im.random)
            for (auto &p : pixels)
                p = static_cast<unsigned char>(random() % (im.width > 100 ? 256 : 7));
        const QString gif = dir.filePath("image.gif"), raw = dir.filePath("image.raw");
        ASSERT_TRUE(writeGif(gif, pixels, im.width, im.height));
        saveRaw(raw, pixels);
        EXPECT_EQ(giftextProblem(gif), QString()) << im.width << "x" << im.height;
        EXPECT_EQ(pillowCompare(gif, raw), QStringLiteral("same")) << im.width << "x" << im.height;
        const CodeStream cs = readCodes(fileBytes(gif));
        EXPECT_TRUE(cs.endFound) << im.width << "x" << im.height;
        EXPECT_LT(cs.dataBits - cs.bitsRead, 8) << im.width << "x" << im.height;
    }
}

// Decoders read the end code with the width of the next free code: one bit
// more than the last code's width when that code is 512, 1024 or 2048
// (12 at most). The encoder is put into the state just after such a code
// was made, with m distinct pixels before so that the data ends one bit
// past a byte boundary: a code one bit short would lose a whole byte.
TEST(PlotwerkGif, EndCodeIsAsWideAsDecodersReadIt)
{
    TestHost host;
    QTemporaryDir dir;
    const QString name = dir.filePath("codes.bin");
    struct Case
    {
        int nextCode, lastWidth, endWidth;
    } cases[] = {{300, 9, 9}, {511, 9, 9}, {512, 9, 10}, {1024, 10, 11}, {2048, 11, 12}, {4095, 12, 12}, {4096, 12, 12}};
    for (const Case &c : cases) {
        const int m = (((1 - c.lastWidth - c.endWidth) % 8) + 8) % 8 == 0 ? 8 : (((1 - c.lastWidth - c.endWidth) % 8) + 8) % 8;
        FILE *f = std::fopen(name.toLocal8Bit().constData(), "wb");
        ASSERT_TRUE(f);
        std::vector<int32_t> children(4096 * 12, 4096);
        GIFEncoder e{};
        e.file = f;
        e.children = children.data();
        e.clearCode = 256;
        e.endCode = 257;
        e.minCodeSize = 8;
        e.nextCode = 258;
        for (int i = 0; i < 4096; ++i) {
            e.prefix[i] = 4096;
            e.suffix[i] = static_cast<unsigned char>(i);
        }
        GIFEncodeLZW(&e, 256);
        for (int i = 0; i < m; ++i)
            GIFEncodeLZW(&e, i);
        e.nextCode = c.nextCode;
        e.codeLength = c.lastWidth;
        GIFEncodeLZW(&e, 257);
        std::fclose(f);
        const QByteArray bytes = fileBytes(name);
        const int bits = 9 * m + c.lastWidth + c.endWidth; // clear and m - 1 codes of 9 bits, the last, the end
        ASSERT_EQ(bytes.size(), 1 + (bits + 7) / 8 + 1) << c.nextCode;
        EXPECT_EQ(uchar(bytes[0]), (bits + 7) / 8) << c.nextCode;
        EXPECT_EQ(bytes.back(), '\0');
    }
}

// A 3-frame animation: the looping block and the graphic control blocks
// as gifsicle reports them.
TEST(PlotwerkGif, AnimationBlocks)
{
    if (tool("gifsicle").isEmpty())
        GTEST_SKIP() << "gifsicle is not installed";
    TestHost host;
    QTemporaryDir dir;
    std::vector<unsigned char> pixels(40 * 30);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(i % 40 + 33);
    const QString gif = dir.filePath("anim.gif");
    ASSERT_TRUE(writeGif(gif, pixels, 40, 30, 3, 7, 25));
    QProcess p;
    p.start(tool("gifsicle"), {"--info", gif});
    p.waitForFinished(60000);
    const QString info = QString::fromLatin1(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(info.contains(QLatin1String("3 images"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QLatin1String("logical screen 40x30"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QLatin1String("loop count 7"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QLatin1String("global color table [256]"))) << info.toStdString();
    EXPECT_EQ(info.count(QLatin1String("disposal asis")), 3) << info.toStdString();
    EXPECT_EQ(info.count(QLatin1String("delay 0.25s")), 3) << info.toStdString();
    EXPECT_EQ(info.count(QLatin1String("transparent")), 0) << info.toStdString();
}

// The bitmap written by BMPtoGIF: its rectangle clamped to the bitmap, the
// palette padded with colour 0, the pixels the palette indices of the
// drawing; a file that cannot be made or written gives 0.
TEST(PlotwerkGif, BitmapToGif)
{
    TestHost host(120, 90, 12, 9);
    UsrSys(hdcMem, 0, 12, 12, 0, 0, 9, 9, 0);
    for (int k = 0; k < 6; ++k) {
        SetColor(k * 25 + 1);
        float x[5] = {float(k), float(k + 5), float(k + 5), float(k), float(k)}, y[5] = {float(k), float(k), 8, 8, float(k)};
        HPEN pen = SelectMyPen(hdcMem, PWSolid, 1, mCGS.color);
        HBRUSH brush = SelectMyBrush(hdcMem, mCGS.color);
        SelectMyPalette(hdcMem, hMYpal);
        DrawPoly(hdcMem, nullptr, x, y, 5, 0, 2);
        ResetMyPalette(hdcMem);
        ResetMyBrush(hdcMem, brush);
        ResetMyPen(hdcMem, pen);
    }
    QTemporaryDir dir;
    const QString gif = dir.filePath("bitmap.gif");
    int rect[4] = {-5, 10, 500, 500};
    ASSERT_EQ(BMPtoGIF(hdcMem, hBitmap, rect, gif.toLocal8Bit().constData()), 1);
    EXPECT_EQ(rect[0], 0);
    EXPECT_EQ(rect[1], 10);
    EXPECT_EQ(rect[2], 119);
    EXPECT_EQ(rect[3], 89);
    std::vector<unsigned char> expected;
    for (int y = 10; y < 90; ++y)
        for (int x = 0; x < 120; ++x) {
            const QRgb c = host.image().pixel(x, y);
            expected.push_back(static_cast<unsigned char>(FindClosestColorCR(PWRGB(qRed(c), qGreen(c), qBlue(c)))));
        }
    int coloured = 0;
    for (unsigned char v : expected)
        coloured += v == 126;
    EXPECT_GT(coloured, 100);
    const QString raw = dir.filePath("bitmap.raw");
    saveRaw(raw, expected);
    EXPECT_EQ(pillowCompare(gif, raw), QStringLiteral("same"));
    // The colour table: the 177 palette colours, then colour 0.
    const QByteArray bytes = fileBytes(gif);
    ASSERT_GT(bytes.size(), 13 + 768);
    EXPECT_EQ(bytes.left(6), QByteArray("GIF89a"));
    EXPECT_EQ(uchar(bytes[10]), 0xF7);
    EXPECT_EQ(uchar(bytes[13 + 3 * 12]), 255); // colour 12 is red
    EXPECT_EQ(bytes.mid(13 + 3 * 200, 3), QByteArray(3, '\0'));
    EXPECT_EQ(uchar(bytes[bytes.size() - 1]), 0x3B);

    int all[4] = {0, 0, 119, 89};
    EXPECT_EQ(BMPtoGIF(hdcMem, hBitmap, all, "/dev/full"), 0);
    pwClearMessageBoxAnswers();
    pwQueueMessageBoxAnswer(PWIdOk);
    EXPECT_EQ(BMPtoGIF(hdcMem, hBitmap, all, dir.filePath("no/such/folder.gif").toLocal8Bit().constData()), 0);
    EXPECT_STREQ(pwLastMessageBoxText(), "Could not create GIF file!");
    EXPECT_STREQ(pwLastMessageBoxCaption(), "Error writing GIF file ...");
    pwClearMessageBoxAnswers();
}

// A bitmap file drawn stretched, adopting its colour table; a table of
// more than 256 colours or one beyond the bytes read draws nothing.
TEST(PlotwerkGif, BitmapFilesDrawnWithTheirPalette)
{
    TestHost host(100, 100, 10, 10);
    QTemporaryDir dir;
    QImage picture(4, 4, QImage::Format_Indexed8);
    picture.setColorTable({qRgb(10, 20, 30), qRgb(200, 0, 0), qRgb(0, 200, 0), qRgb(0, 0, 200)});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            picture.setPixel(x, y, uint((x / 2) + 2 * (y / 2)));
    const QString bmp = dir.filePath("picture.bmp");
    ASSERT_TRUE(picture.save(bmp, "BMP"));
    QByteArray bytes = fileBytes(bmp);

    mCGS.nDeviceColors = 256;
    DrawDIB(hdcMem, bmp.toLocal8Bit().constData(), 10, 10, 50, 50, 1);
    EXPECT_EQ(host.image().pixel(15, 15) & 0xFFFFFF, qRgb(10, 20, 30) & 0xFFFFFF);
    EXPECT_EQ(host.image().pixel(45, 15) & 0xFFFFFF, qRgb(200, 0, 0) & 0xFFFFFF);
    EXPECT_EQ(host.image().pixel(45, 45) & 0xFFFFFF, qRgb(0, 0, 200) & 0xFFFFFF);
    EXPECT_EQ(host.image().pixel(55, 55) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_STREQ(mCGS.paletteName, "DIB Palette");
    EXPECT_EQ(mCGS.nColors, 4);
    EXPECT_EQ(Vcolor[1][0], 200);
    EXPECT_EQ(Vcolor[0][2], 30);

    auto damaged = [&](uint32_t usedColours, int cut) {
        QByteArray b = bytes;
        std::memcpy(b.data() + 14 + 32, &usedColours, 4);
        if (cut > 0) {
            b.chop(cut);
            const uint32_t size = uint32_t(b.size());
            std::memcpy(b.data() + 2, &size, 4);
        }
        const QString name = dir.filePath("damaged.bmp");
        QFile f(name);
        f.open(QIODevice::WriteOnly);
        f.write(b);
        f.close();
        return name;
    };
    for (auto [used, cut] : {std::pair<uint32_t, int>{300, 0}, {255, 0}, {4, int(bytes.size()) - 14 - 40 - 8}}) {
        host.image().fill(Qt::white);
        DrawDIB(hdcMem, damaged(used, cut).toLocal8Bit().constData(), 10, 10, 50, 50, 1);
        EXPECT_EQ(host.countNonWhite(), 0) << used << " " << cut;
    }
    // A file shorter than its header says, or not a bitmap, draws nothing.
    QByteArray shortFile = bytes;
    shortFile.chop(10);
    const QString name = dir.filePath("short.bmp");
    QFile f(name);
    f.open(QIODevice::WriteOnly);
    f.write(shortFile);
    f.close();
    DrawDIB(hdcMem, name.toLocal8Bit().constData(), 10, 10, 50, 50, 1);
    DrawDIB(hdcMem, dir.filePath("missing.bmp").toLocal8Bit().constData(), 10, 10, 50, 50, 1);
    EXPECT_EQ(host.countNonWhite(), 0);
}

} // namespace gif_test

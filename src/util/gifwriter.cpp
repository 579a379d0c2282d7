#include "gifwriter.h"

#include "fileutils.h"

#include <QHash>
#include <QIODevice>
#include <QImage>
#include <QSaveFile>
#include <QVector>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr int MaxSide = 65535;
constexpr int MaxColours = 256;
constexpr int MaxCodeBits = 12;
constexpr int MaxCodes = 1 << MaxCodeBits;
constexpr int MaxBlockSize = 255;

constexpr char ExtensionIntroducer = 0x21;
constexpr char CommentLabel = char(0xFE);
constexpr char ImageSeparator = 0x2C;
constexpr char Trailer = 0x3B;

// The picture as palette indices, one byte a pixel, row after row.
struct IndexedPicture
{
    QVector<QRgb> palette;
    std::vector<uchar> indices;
};

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// The image's own colours when there are at most 256 of them, in the order
// they first occur; false when there are more.
bool takeExactColours(const QImage &rgb, IndexedPicture *picture)
{
    QHash<QRgb, int> seen;
    picture->indices.resize(size_t(rgb.width()) * size_t(rgb.height()));
    uchar *out = picture->indices.data();
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb colour = line[x] | 0xff000000u;
            auto it = seen.constFind(colour);
            if (it == seen.constEnd()) {
                if (seen.size() == MaxColours)
                    return false;
                it = seen.insert(colour, seen.size());
                picture->palette.append(colour);
            }
            *out++ = uchar(it.value());
        }
    }
    return true;
}

// Qt's reduction to its fixed palette, nearest colour without dithering:
// dithering would scatter noise over lines and flat areas.
void takeQuantisedColours(const QImage &rgb, IndexedPicture *picture)
{
    const QImage indexed = rgb.convertToFormat(
        QImage::Format_Indexed8, Qt::ColorOnly | Qt::ThresholdDither | Qt::AvoidDither);
    picture->palette = indexed.colorTable();
    picture->indices.resize(size_t(indexed.width()) * size_t(indexed.height()));
    uchar *out = picture->indices.data();
    for (int y = 0; y < indexed.height(); ++y) {
        const uchar *line = indexed.constScanLine(y);
        out = std::copy(line, line + indexed.width(), out);
    }
}

// Codes of varying width packed from the lowest bit of each byte up.
class CodePacker
{
public:
    void put(int code, int width)
    {
        m_buffer |= uint32_t(code) << m_bits;
        m_bits += width;
        while (m_bits >= 8) {
            m_bytes.push_back(uchar(m_buffer & 0xff));
            m_buffer >>= 8;
            m_bits -= 8;
        }
    }
    std::vector<uchar> finish()
    {
        if (m_bits > 0)
            m_bytes.push_back(uchar(m_buffer & 0xff));
        m_buffer = 0;
        m_bits = 0;
        return std::move(m_bytes);
    }

private:
    std::vector<uchar> m_bytes;
    uint32_t m_buffer = 0;
    int m_bits = 0;
};

// The LZW code stream of the indices. The code width follows the decoder's
// table: it grows once the decoder's next free code no longer fits, and a
// clear code starts over when all 4096 codes are taken.
std::vector<uchar> lzwCodes(const std::vector<uchar> &indices, int minCodeSize)
{
    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    const int firstFree = clearCode + 2;
    // child[prefix * 256 + index] is the code of the prefix's string followed
    // by that index; 0 means none, as no string gets a code below firstFree.
    std::vector<uint16_t> child(size_t(MaxCodes) * MaxColours, 0);
    std::vector<int> taken;
    taken.reserve(MaxCodes);
    int width = minCodeSize + 1;
    int next = firstFree;
    CodePacker packer;

    // Called after each code but a clear: the decoder has just given out the
    // code before next, one step behind the encoder.
    auto widen = [&]() {
        if (next >= (1 << width) && width < MaxCodeBits)
            ++width;
    };

    packer.put(clearCode, width);
    int prefix = indices.front();
    for (size_t i = 1; i < indices.size(); ++i) {
        const int key = prefix * MaxColours + indices[i];
        if (child[size_t(key)] != 0) {
            prefix = child[size_t(key)];
            continue;
        }
        packer.put(prefix, width);
        widen();
        child[size_t(key)] = uint16_t(next++);
        taken.push_back(key);
        if (next == MaxCodes) {
            packer.put(clearCode, width);
            for (int k : taken)
                child[size_t(k)] = 0;
            taken.clear();
            width = minCodeSize + 1;
            next = firstFree;
        }
        prefix = indices[i];
    }
    packer.put(prefix, width);
    widen();
    packer.put(endCode, width);
    return packer.finish();
}

void putWord(QByteArray *out, int value)
{
    out->append(char(value & 0xff));
    out->append(char((value >> 8) & 0xff));
}

// Data sub-blocks: a length byte and up to 255 bytes each, then an empty
// block that ends the sequence.
void putSubBlocks(QByteArray *out, const uchar *data, size_t size)
{
    for (size_t at = 0; at < size; at += MaxBlockSize) {
        const size_t n = std::min(size - at, size_t(MaxBlockSize));
        out->append(char(n));
        out->append(reinterpret_cast<const char *>(data + at), int(n));
    }
    out->append('\0');
}

QByteArray gifBytes(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    IndexedPicture picture;
    if (!takeExactColours(rgb, &picture)) {
        picture = IndexedPicture();
        takeQuantisedColours(rgb, &picture);
    }

    // The colour table holds a power of two of entries, at least two; LZW
    // codes start one bit wider than the indices, at least three bits.
    int bits = 1;
    while ((1 << bits) < picture.palette.size())
        ++bits;
    const int minCodeSize = std::max(bits, 2);

    QByteArray out("GIF89a");
    putWord(&out, image.width());
    putWord(&out, image.height());
    out.append(char(0x80 | (7 << 4) | (bits - 1))); // global table, 8 bits a primary
    out.append('\0');                                // background colour index
    out.append('\0');                                // no aspect ratio given
    for (int i = 0; i < (1 << bits); ++i) {
        const QRgb colour = i < picture.palette.size() ? picture.palette[i] : qRgb(0, 0, 0);
        out.append(char(qRed(colour)));
        out.append(char(qGreen(colour)));
        out.append(char(qBlue(colour)));
    }

    const QByteArray comment = image.text(QStringLiteral("Description")).toUtf8();
    if (!comment.isEmpty()) {
        out.append(ExtensionIntroducer);
        out.append(CommentLabel);
        putSubBlocks(&out, reinterpret_cast<const uchar *>(comment.constData()),
                     size_t(comment.size()));
    }

    out.append(ImageSeparator);
    putWord(&out, 0);
    putWord(&out, 0);
    putWord(&out, image.width());
    putWord(&out, image.height());
    out.append('\0'); // no local colour table, not interlaced
    out.append(char(minCodeSize));
    const std::vector<uchar> codes = lzwCodes(picture.indices, minCodeSize);
    putSubBlocks(&out, codes.data(), codes.size());
    out.append(Trailer);
    return out;
}

} // namespace

bool writeGifImage(const QImage &image, QIODevice *device, QString *error)
{
    if (image.isNull()) {
        setError(error, QStringLiteral("the image is empty"));
        return false;
    }
    if (image.width() > MaxSide || image.height() > MaxSide) {
        setError(error, QStringLiteral("a GIF image has at most %1 pixels a side, not %2x%3")
                            .arg(MaxSide)
                            .arg(image.width())
                            .arg(image.height()));
        return false;
    }
    if (!device || !device->isWritable()) {
        setError(error, QStringLiteral("the device is not open for writing"));
        return false;
    }
    const QByteArray bytes = gifBytes(image);
    if (device->write(bytes) != bytes.size()) {
        setError(error, device->errorString());
        return false;
    }
    return true;
}

bool writeGifImage(const QImage &image, const QString &path, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error,
                 QStringLiteral("cannot open %1 for writing: %2").arg(path, file.errorString()));
        return false;
    }
    QString detail;
    if (!writeGifImage(image, &file, &detail)) {
        file.cancelWriting();
        setError(error, QStringLiteral("cannot write %1: %2").arg(path, detail));
        return false;
    }
    QString why;
    if (!commitSaveFile(file, &why)) {
        setError(error, QStringLiteral("cannot write %1: %2").arg(path, why));
        return false;
    }
    return true;
}

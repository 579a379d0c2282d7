// The GIF89a writer with its LZW encoder (a whole bitmap rectangle, or an
// animation frame by frame through the exported pieces), and bitmap files
// drawn into a device context.

#include "pwinternal.h"

#include <QHash>
#include <QImage>

#include <cstring>
#include <vector>

namespace {

// Strings take codes up to 4095, so 4096 is free to mark a missing prefix, an empty child slot or
// no pending string.
const int NoCode = 4096;
const int ChildSlots = 12;

// The encoder's running state: one GIF is written at a time.
struct EncoderState
{
    // Code of the string matched so far but not yet written; GIFEncodeLZW holds it back until a
    // byte arrives that does not extend it.
    int omega = NoCode;
    unsigned char block[256] = {};
    // Byte 0 of the block is kept for its length, so filling starts at 1; 256 means that the block
    // is full.
    int index = 1;
    int bitPos = 0;
    // Stays set once a write has failed until GIFWriteStart clears it, so one check after the
    // trailer covers the whole file.
    bool writeFailed = false;
};
EncoderState es;

void put(GIFEncoder *e, const void *data, size_t size)
{
    if (!e->file || std::fwrite(data, 1, size, e->file) != size)
        es.writeFailed = true;
}

void putByte(GIFEncoder *e, int v)
{
    const unsigned char b = static_cast<unsigned char>(v);
    put(e, &b, 1);
}

void putWord(GIFEncoder *e, unsigned v)
{
    putByte(e, v & 255);
    putByte(e, (v >> 8) & 255);
}

// New strings start right after the end code, so endCode must be set before this runs; with the
// 257 of GIFWriteImage the first one is 258.
void resetTable(GIFEncoder *e)
{
    e->nextCode = e->endCode + 1;
    for (int i = 0; i < NoCode; ++i) {
        e->prefix[i] = NoCode;
        e->suffix[i] = static_cast<unsigned char>(i);
    }
    if (e->children)
        for (int i = 0; i < NoCode * ChildSlots; ++i)
            e->children[i] = NoCode;
}

void resetBlock()
{
    es.bitPos = 0;
    es.index = 1;
    std::memset(es.block, 0, sizeof es.block);
}

void flushBlock(GIFEncoder *e, int count)
{
    // A length byte of 0 would end the image data, so an empty block is not written.
    if (count <= 0)
        return;
    es.block[0] = static_cast<unsigned char>(count);
    put(e, es.block, size_t(count) + 1);
}

// Needs e->children, which GIFWriteImage sets for the time of the encoding. Slots fill from the
// left, so a free slot proves that there are no more children and the slow scan over the table can
// be skipped.
int findChild(GIFEncoder *e, int omega, int c)
{
    const int32_t *kids = e->children + omega * ChildSlots;
    bool full = true;
    for (int s = 0; s < ChildSlots; ++s) {
        if (kids[s] == NoCode) {
            full = false;
            break;
        }
        if (e->suffix[kids[s]] == c)
            return kids[s];
    }
    if (full)
        for (int code = e->endCode + 1; code < e->nextCode; ++code)
            if (e->prefix[code] == omega && e->suffix[code] == c)
                return code;
    return NoCode;
}

// With 12 slots taken the code is not entered here, yet it is not lost: GIFEncodeLZW has already
// stored its prefix and suffix, and findChild scans those when the slots are full.
void addChild(GIFEncoder *e, int omega, int code)
{
    int32_t *kids = e->children + omega * ChildSlots;
    for (int s = 0; s < ChildSlots; ++s)
        if (kids[s] == NoCode) {
            kids[s] = code;
            return;
        }
}

} // namespace

extern "C" {

// Width in bits of a code below 4096, at least 3: 511 gives 9 and 512 gives 10. 4096 has none of
// the tested bits and would give 3, so a full table needs its own case in GIFEncodeLZW.
int GetCodeLength(int code)
{
    if (code & 0x800)
        return 12;
    if (code & 0x400)
        return 11;
    if (code & 0x200)
        return 10;
    if (code & 0x100)
        return 9;
    if (code & 0x80)
        return 8;
    if (code & 0x40)
        return 7;
    if (code & 0x20)
        return 6;
    if (code & 0x10)
        return 5;
    if (code & 0x8)
        return 4;
    return 3;
}

// Packs codes with the low bit first and across byte borders. After a reset, 256 in 9 bits leaves
// byte 1 at 0 and sets bit 0 of byte 2; the next code starts at bit 1 of that byte. NoCode with
// length 0 writes nothing and drops the pending bits.
void GIFWriteCode(GIFEncoder *e, int code, int length)
{
    if (code == NoCode && length == 0) {
        resetBlock();
        return;
    }
    unsigned v = unsigned(code);
    int left = length;
    while (left > 0) {
        // A full block goes out when more bits arrive, not when it fills, so this test has to come
        // before the store below.
        if (es.index > 255) {
            flushBlock(e, 255);
            resetBlock();
        }
        const int bits = std::min(8 - es.bitPos, left);
        es.block[es.index] |= static_cast<unsigned char>((v & ((1u << bits) - 1)) << es.bitPos);
        v >>= bits;
        left -= bits;
        es.bitPos += bits;
        if (es.bitPos == 8) {
            es.bitPos = 0;
            ++es.index;
        }
    }
    // Strings are numbered above endCode, so no string can match here. With bitPos 0 the byte at
    // index is still empty and is not counted; the 0 byte then closes the chain of blocks.
    if (code == e->endCode) {
        flushBlock(e, es.bitPos == 0 ? es.index - 1 : es.index);
        putByte(e, 0);
        resetBlock();
    }
}

// The end code is read by decoders with the width of the next free code
// (one bit more than the last code's width when that code is 512, 1024
// or 2048), so it is written with that width.
void GIFEncodeLZW(GIFEncoder *e, int value)
{
    // Starts a stream at minCodeSize + 1 bits, which is 9 for 8-bit pixels. The string table is
    // left alone, so resetTable must have run before, as in GIFWriteImage.
    if (value == e->clearCode) {
        es.omega = NoCode;
        e->codeLength = e->minCodeSize + 1;
        resetBlock();
        GIFWriteCode(e, e->clearCode, e->codeLength);
        return;
    }
    if (value == e->endCode) {
        if (es.omega != NoCode)
            GIFWriteCode(e, es.omega, e->codeLength);
        // After 511 has been added, codeLength is still 9 but nextCode is 512, so the end code
        // goes out in 10 bits.
        const int endLength = es.omega == NoCode ? e->codeLength : std::min(12, std::max(e->codeLength, GetCodeLength(e->nextCode)));
        GIFWriteCode(e, e->endCode, e->nextCode >= NoCode ? 12 : endLength);
        es.omega = NoCode;
        return;
    }
    const int c = value & 255;
    if (es.omega == NoCode) {
        es.omega = c; // the code of a single byte is the byte
        return;
    }
    const int found = findChild(e, es.omega, c);
    if (found != NoCode) {
        es.omega = found;
        return;
    }
    // For the pixels 7 7 7 the first waits in omega, the second writes 7 and defines 258 as 7 7,
    // and the third finds 258 and holds it back.
    if (e->nextCode < NoCode) {
        e->prefix[e->nextCode] = es.omega;
        e->suffix[e->nextCode] = static_cast<unsigned char>(c);
        addChild(e, es.omega, e->nextCode);
        GIFWriteCode(e, es.omega, e->codeLength);
        // The width follows the code just added, not the next one, because the decoder builds its
        // table one entry behind: adding 511 keeps 9 bits, adding 512 moves to 10.
        e->codeLength = GetCodeLength(e->nextCode);
        ++e->nextCode;
    } else {
        // The table is full. The clear code still goes out at the old width, since the decoder
        // returns to the starting width after reading it.
        GIFWriteCode(e, es.omega, e->codeLength);
        resetTable(e);
        GIFWriteCode(e, e->clearCode, e->codeLength);
        e->codeLength = e->minCodeSize + 1;
    }
    es.omega = c;
}

void GIFWriteStart(GIFEncoder *e, unsigned short width, unsigned short height)
{
    es.writeFailed = false;
    put(e, "GIF89a", 6);
    putWord(e, width);
    putWord(e, height);
    // 0xF7 announces a global table of 256 colours, so 768 bytes must follow even when nColors is
    // smaller; the loop below repeats colour 0 for the rest.
    putByte(e, 0xF7);
    putByte(e, 0);
    putByte(e, 0);
    const int n = std::clamp(int(mCGS.nColors), 0, 256);
    for (int i = 0; i < 256; ++i)
        put(e, Vcolor[i < n ? i : 0], 3);
}

void GIFWriteNetscApplExtBlk(GIFEncoder *e, unsigned short loops)
{
    putByte(e, 0x21);
    putByte(e, 0xFF);
    putByte(e, 11);
    put(e, "NETSCAPE2.0", 11);
    putByte(e, 3);
    putByte(e, 1);
    putWord(e, loops);
    putByte(e, 0);
}

// Applies to the image written next. The delay counts hundredths of a second, and 0x04 asks the
// viewer to leave the frame in place, so that the next one is drawn over it.
void GIFWriteGrphCtrlBlk(GIFEncoder *e, unsigned short delay, unsigned char transparentIndex)
{
    putByte(e, 0x21);
    putByte(e, 0xF9);
    putByte(e, 4);
    putByte(e, 0x04);
    putWord(e, delay);
    putByte(e, transparentIndex);
    putByte(e, 0);
}

// Reads one byte per pixel, so the bitmap must be 8 bits deep. The arguments left and top choose
// the source rectangle; the frame itself is placed at 0, 0. Positions outside the bitmap repeat
// its edge pixels.
void GIFWriteImage(GIFEncoder *e, const BITMAPINFOHEADER *info, const unsigned char *bits,
                   const unsigned short *indexTable, unsigned short left, unsigned short width, unsigned short top,
                   unsigned short height)
{
    if (!info || !bits || !indexTable)
        return;
    std::vector<int32_t> children;
    try {
        children.assign(size_t(NoCode) * ChildSlots, NoCode);
    } catch (const std::bad_alloc &) {
        return;
    }
    e->children = children.data();
    e->clearCode = 256;
    e->endCode = 257;
    e->minCodeSize = 8;
    resetTable(e);
    putByte(e, 0x2C);
    putWord(e, 0);
    putWord(e, 0);
    putWord(e, width);
    putWord(e, height);
    putByte(e, 0x07);
    putByte(e, e->minCodeSize);
    // Rows are padded to 4 bytes: 10 pixels of 8 bits give (80 + 31) / 8 = 13, cut down to 12.
    const int rowBytes = ((info->biBitCount * info->biWidth + 31) / 8) & ~3;
    const int rows = info->biHeight < 0 ? -info->biHeight : info->biHeight;
    const int rowWidth = info->biWidth;
    GIFEncodeLZW(e, e->clearCode);
    for (int y = top; y < top + height; ++y) {
        // Bottom-up bitmaps (positive height) keep their top row last.
        const int r = info->biHeight < 0 ? y : rows - 1 - y;
        const unsigned char *row = bits + size_t(std::clamp(r, 0, std::max(rows - 1, 0))) * rowBytes;
        for (int x = left; x < left + width; ++x)
            GIFEncodeLZW(e, indexTable[row[std::clamp(x, 0, std::max(rowWidth - 1, 0))]] & 255);
    }
    GIFEncodeLZW(e, e->endCode);
    // The table is local to this call, so the borrowed pointer must not stay in the encoder.
    e->children = nullptr;
}

void GIFWriteEnd(GIFEncoder *e)
{
    putByte(e, 0x3B);
}

int GIFWriteFailed()
{
    return es.writeFailed ? 1 : 0;
}

// Returns 0 when the file could not be made or a write to it failed.
int BMPtoGIF(HDC hdc, QImage *bitmap, int *rect, const char *filename)
{
    (void)bitmap;
    if (!rect)
        return 0;
    SelectMyPalette(hdc, hMYpal);
    // Cuts the caller's rectangle in place. Its corners are inclusive, so 10 to 19 is 10 pixels
    // wide; a rectangle outside the bitmap ends with a size of 0 or less and takes the error path.
    rect[0] = std::max(rect[0], 0);
    rect[1] = std::max(rect[1], 0);
    rect[2] = std::min(rect[2], Vbmp_size_cx - 1);
    rect[3] = std::min(rect[3], Vbmp_size_cy - 1);
    const int width = rect[2] - rect[0] + 1, height = rect[3] - rect[1] + 1;
    FILE *f = (filename && *filename && width > 0 && height > 0) ? std::fopen(filename, "wb") : nullptr;
    if (!f) {
        pwMessageBox(hWnd, "Could not create GIF file!", "Error writing GIF file ...",
                     PWMbOk | PWMbIconExclamation | PWMbTaskModal);
        ResetMyPalette(hdc);
        return 0;
    }
    // The bitmap as a top-down 8-bit bitmap of palette indices.
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = Vbmp_size_cx;
    info.biHeight = -Vbmp_size_cy;
    info.biPlanes = 1;
    info.biBitCount = 8;
    const int rowBytes = ((8 * Vbmp_size_cx + 31) / 8) & ~3;
    std::vector<unsigned char> bits(size_t(rowBytes) * Vbmp_size_cy);
    // Remembers the index of each colour already met, so the palette search runs once per distinct
    // colour and not once per pixel.
    QHash<COLORREF, int> lookup;
    for (int y = 0; y < Vbmp_size_cy; ++y)
        for (int x = 0; x < Vbmp_size_cx; ++x) {
            const COLORREF c = pwGetPixel(hdc, x, y);
            auto it = lookup.find(c);
            if (it == lookup.end())
                it = lookup.insert(c, FindClosestColorCR(c));
            bits[size_t(y) * rowBytes + x] = static_cast<unsigned char>(it.value());
        }
    unsigned short indexTable[256];
    for (int i = 0; i < 256; ++i)
        indexTable[i] = static_cast<unsigned short>(i);
    GIFEncoder encoder{};
    encoder.file = f;
    GIFWriteStart(&encoder, static_cast<unsigned short>(width), static_cast<unsigned short>(height));
    GIFWriteImage(&encoder, &info, bits.data(), indexTable, static_cast<unsigned short>(rect[0]),
                  static_cast<unsigned short>(width), static_cast<unsigned short>(rect[1]),
                  static_cast<unsigned short>(height));
    GIFWriteEnd(&encoder);
    // Buffered bytes can still fail at the flush or the close, so both count. The close stands
    // apart from the other tests because it must run even after a failure.
    const bool failed = es.writeFailed || std::fflush(f) != 0 || std::ferror(f);
    const bool closed = std::fclose(f) == 0;
    ResetMyPalette(hdc);
    if (failed || !closed) {
        LogLastError("ERROR: Writing the GIF file failed!", 0);
        return 0;
    }
    return 1;
}

// The colour table is taken only when it holds at most 256 entries that
// lie within the bytes read; otherwise nothing is drawn.
void DrawDIB(HDC hdc, const char *filename, int left, int top, int right, int bottom, int usePalette)
{
    FILE *in = filename ? std::fopen(filename, "rb") : nullptr;
    if (!in)
        return;
    unsigned char fileHeader[14];
    const bool headerRead = std::fread(fileHeader, 1, 14, in) == 14 && fileHeader[0] == 'B' && fileHeader[1] == 'M';
    uint32_t fileSize = 0;
    std::memcpy(&fileSize, fileHeader + 2, 4);
    long actual = -1;
    if (headerRead && std::fseek(in, 0, SEEK_END) == 0) {
        actual = std::ftell(in);
        std::fseek(in, 14, SEEK_SET);
    }
    // The file may be longer than its header says but not shorter, and it must hold at least the
    // 14-byte file header and the 40-byte info header.
    if (!headerRead || fileSize < 14 + sizeof(BITMAPINFOHEADER) || actual < 0 || long(fileSize) > actual) {
        std::fclose(in);
        return;
    }
    QByteArray bytes(int(fileSize), 0);
    std::memcpy(bytes.data(), fileHeader, 14);
    const size_t rest = fileSize - 14;
    const bool complete = std::fread(bytes.data() + 14, 1, rest, in) == rest;
    std::fclose(in);
    if (!complete)
        return;
    BITMAPINFOHEADER info;
    std::memcpy(&info, bytes.constData() + 14, sizeof info);
    const int depth = info.biBitCount * info.biPlanes;
    // With no count given, 8 bits imply 256 entries and 24 bits imply none. The 64-bit type keeps
    // a huge biClrUsed from wrapping round and passing the checks below.
    const int64_t colours = info.biClrUsed ? int64_t(info.biClrUsed) : (depth >= 1 && depth <= 8 ? (1 << depth) : 0);
    if (info.biSize < sizeof info || colours > 256 || int64_t(info.biSize) + 4 * colours > int64_t(rest))
        return;
    const auto *table = reinterpret_cast<const unsigned char *>(bytes.constData()) + 14 + info.biSize;
    if (mCGS.nDeviceColors < 257 && usePalette && colours > 0) {
        mCGS.nColors = int(colours);
        // BMP entries are stored as blue, green, red and a spare byte, so red comes from offset 2.
        for (int i = 0; i < colours; ++i) {
            Vcolor[i][0] = table[4 * i + 2];
            Vcolor[i][1] = table[4 * i + 1];
            Vcolor[i][2] = table[4 * i];
        }
        // The old palette is deleted after the new one exists, so a failed creation leaves hMYpal
        // as it was.
        HPALETTE palette = pwCreatePalette(Vcolor, int(colours));
        if (palette) {
            DeleteMYPalette();
            hMYpal = palette;
        }
        std::snprintf(mCGS.paletteName, sizeof mCGS.paletteName, "%s", "DIB Palette");
    }
    const QImage image = QImage::fromData(bytes, "BMP");
    if (image.isNull())
        return;
    SelectMyPalette(hdc, hMYpal);
    pwDrawImage(hdc, image, left, top, right, bottom);
    ResetMyPalette(hdc);
}

} // extern "C"

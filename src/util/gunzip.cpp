// Decompression of single-file streams: gzip (RFC 1952, every member), zlib
// (RFC 1950) and the LZW format of Unix compress (.Z).

#include "archives.h"
#include "archivesupport.h"
#include "huxerror.h"

#include <zlib.h>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

using ArchiveSupport::Budget;

namespace {

// Size of one read from the file and of the LZW decoder's output buffer. fill() takes a shorter
// read as the end or a failure, so the buffer behind Input must hold at least this many bytes.
constexpr size_t Chunk = 65536;

struct Input
{
    FILE *file = nullptr;
    unsigned char *buffer = nullptr;
    const unsigned char *next = nullptr;
    size_t have = 0;
    uint64_t total = 0; // bytes read from the file so far
    bool ended = false;
    bool failed = false;
    int savedErrno = 0;

    // Replaces the buffer with the next block and returns its size. After an end or a failure it
    // keeps answering 0 without touching the file again, so callers may ask repeatedly.
    size_t fill()
    {
        have = 0;
        next = buffer;
        if (ended || failed)
            return 0;
        have = std::fread(buffer, 1, Chunk, file);
        total += have;
        if (have < Chunk) {
            if (std::ferror(file)) {
                failed = true;
                // Kept at once, because later library calls may change errno before stopResult()
                // turns it into a message.
                savedErrno = errno;
            } else {
                ended = true;
            }
        }
        return have;
    }

    // Gives the next byte as 0 to 255, or -1 both at the end and after a failed read; callers tell
    // the two apart by the failed flag.
    int byte()
    {
        if (have == 0 && fill() == 0)
            return -1;
        --have;
        return *next++;
    }
};

struct Output
{
    FILE *file = nullptr;
    Budget *budget = nullptr;
    // Both checksums are kept for whatever is written, since this type does not know the format:
    // gzip compares crc and length, zlib compares adler, and LZW has no check to compare.
    uLong crc = 0;
    uLong adler = 1;
    uint64_t length = 0;
    bool failed = false;
    bool tooLarge = false;
    int savedErrno = 0;

    void restart()
    {
        crc = crc32(0L, Z_NULL, 0);
        adler = adler32(0L, Z_NULL, 0);
        length = 0;
    }

    // Passes data on and updates the running checks. On false either tooLarge or failed is set,
    // which is how stopResult() finds the reason.
    bool write(const unsigned char *data, size_t n)
    {
        if (n == 0)
            return true;
        // The budget is asked before anything is written, so a block beyond the limit does not
        // reach the file.
        if (!budget->take(n)) {
            tooLarge = true;
            return false;
        }
        if (std::fwrite(data, 1, n, file) != n) {
            failed = true;
            savedErrno = errno;
            return false;
        }
        crc = crc32(crc, data, static_cast<uInt>(n));
        adler = adler32(adler, data, static_cast<uInt>(n));
        length += n;
        return true;
    }
};

// Outcome of a decoding step: code 0 is success. The text is borrowed, not owned, and goes into
// the error message of gunzipStreamWithin().
struct Result
{
    int code;
    const char *text;
};

constexpr Result Done{0, ""};
constexpr Result UnexpectedEnd{ArchiveCode::ReadOrEnd, "unexpected end of file"};

// The end of input or of output that made a decoder stop.
Result stopResult(const Input &in, const Output &out)
{
    // The output is looked at first, then a failed read; what remains is input that ended too
    // early. EIO stands in where errno was left at 0, so the message still names an error.
    if (out.tooLarge)
        return {ArchiveCode::TooLarge, ArchiveSupport::TooLargeMessage};
    if (out.failed)
        return {ArchiveCode::ReadOrEnd, std::strerror(out.savedErrno ? out.savedErrno : EIO)};
    if (in.failed)
        return {ArchiveCode::ReadOrEnd, std::strerror(in.savedErrno ? in.savedErrno : EIO)};
    return UnexpectedEnd;
}

// Input callback of inflateBack(): lends it the whole buffer and marks it as consumed, so that the
// next call refills it. A return of 0 makes inflateBack() stop with Z_BUF_ERROR.
unsigned readInput(void *desc, z_const unsigned char **buf)
{
    Input *in = static_cast<Input *>(desc);
    if (in->have == 0)
        in->fill();
    *buf = const_cast<unsigned char *>(in->next);
    const size_t n = in->have;
    in->next += n;
    in->have = 0;
    return static_cast<unsigned>(n);
}

// Output callback of inflateBack(), which takes 0 as success; the result of write() is therefore
// turned round.
int writeOutput(void *desc, unsigned char *buf, unsigned len)
{
    return static_cast<Output *>(desc)->write(buf, len) ? 0 : 1;
}

// Decodes one run of raw deflate data. The caller has read the header through in.byte() and reads
// the trailer the same way afterwards, so the buffered bytes must pass to zlib and back without
// loss.
Result inflateData(z_stream &strm, Input &in, Output &out)
{
    strm.next_in = in.have ? const_cast<unsigned char *>(in.next) : Z_NULL;
    strm.avail_in = static_cast<uInt>(in.have);
    in.have = 0;
    const int ret = inflateBack(&strm, readInput, &in, writeOutput, &out);
    // Bytes zlib was given but did not use return to the Input; the trailer starts there. A null
    // next_in means that the input ran out, and have stays 0.
    if (strm.next_in) {
        in.next = strm.next_in;
        in.have = strm.avail_in;
    }
    switch (ret) {
    case Z_STREAM_END:
        return Done;
    // Both callbacks end up here when they refuse, so the flags in the Input and Output decide
    // which message applies.
    case Z_BUF_ERROR:
        return stopResult(in, out);
    case Z_DATA_ERROR:
        return {ArchiveCode::BadData, strm.msg ? strm.msg : "invalid compressed data"};
    case Z_MEM_ERROR:
        return {ArchiveCode::NoMemory, "out of memory"};
    default:
        return {ArchiveCode::Internal, "ZLIB error"};
    }
}

// Reads n bytes of a little- (or big-) endian number; false at the end.
bool readNumber(Input &in, int n, bool bigEndian, uint32_t *value)
{
    // The bytes 34 12 (hex) give 0x1234 in little-endian order and 0x3412 in big-endian order.
    // With n of at most 4 the value fits, and *value is set only once all bytes were read.
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
        const int c = in.byte();
        if (c < 0)
            return false;
        if (bigEndian)
            v = (v << 8) | static_cast<uint32_t>(c);
        else
            v |= static_cast<uint32_t>(c) << (8 * i);
    }
    *value = v;
    return true;
}

// Passes over a zero-terminated header text, its zero included; false when the input stops before
// the zero.
bool skipText(Input &in)
{
    for (int c; (c = in.byte()) != 0;) {
        if (c < 0)
            return false;
    }
    return true;
}

// Decodes one member after another into the same output. Each turn starts behind the signature,
// which decodeStream() has read for the first member and the end of the loop for the later ones.
Result gzipMembers(z_stream &strm, Input &in, Output &out, uint32_t *modificationTime)
{
    for (bool first = true;; first = false) {
        // The two signature bytes are read already.
        const int method = in.byte();
        if (method < 0)
            return stopResult(in, out);
        if (method != 8)
            return {ArchiveCode::BadData, "unknown compression method"};
        const int flags = in.byte();
        if (flags < 0)
            return stopResult(in, out);
        // An unknown flag could announce a header field that is not skipped here, and the
        // compressed data would then be looked for in the wrong place.
        if (flags & 0xE0)
            return {ArchiveCode::BadData, "unknown header flags set"};
        uint32_t time = 0, skip = 0;
        if (!readNumber(in, 4, false, &time) || !readNumber(in, 2, false, &skip))
            return stopResult(in, out);
        // Later members do not replace the time of the first.
        if (first && modificationTime)
            *modificationTime = time;
        if (flags & 0x04) {
            uint32_t extra = 0;
            if (!readNumber(in, 2, false, &extra))
                return stopResult(in, out);
            for (uint32_t i = 0; i < extra; ++i) {
                if (in.byte() < 0)
                    return stopResult(in, out);
            }
        }
        // With both flags set two texts follow each other, and each needs its own skip; the first
        // must succeed before the second is tried.
        if (((flags & 0x08) && !skipText(in)) || ((flags & 0x10) && !skipText(in)))
            return stopResult(in, out);
        if ((flags & 0x02) && !readNumber(in, 2, false, &skip))
            return stopResult(in, out);

        // Checksums and length are per member, while the budget goes on counting over all of them.
        out.restart();
        const Result r = inflateData(strm, in, out);
        if (r.code != 0)
            return r;
        uint32_t crc = 0, size = 0;
        if (!readNumber(in, 4, false, &crc) || !readNumber(in, 4, false, &size))
            return stopResult(in, out);
        if (crc != out.crc)
            return {ArchiveCode::BadData, "incorrect data check"};
        // The trailer holds the length modulo 2^32: a member of 5 GiB (5368709120 bytes) is stored
        // as 1073741824.
        if (size != static_cast<uint32_t>(out.length & 0xFFFFFFFFu))
            return {ArchiveCode::BadData, "incorrect length check"};

        // Further members follow as gzip itself writes them when files are
        // concatenated; anything else after a member is ignored, as gzip does.
        const int c1 = in.byte();
        // The file may end after a complete member, so only a failed read is an error here.
        if (c1 < 0)
            return in.failed ? stopResult(in, out) : Done;
        if (c1 != 0x1F || in.byte() != 0x8B)
            return Done;
    }
}

// Called with the first header byte already read. The second is passed over, then the deflate data
// and its checksum follow.
Result zlibStream(z_stream &strm, Input &in, Output &out)
{
    if (in.byte() < 0)
        return stopResult(in, out);
    out.restart();
    const Result r = inflateData(strm, in, out);
    if (r.code != 0)
        return r;
    uint32_t check = 0;
    // Unlike the numbers of gzip, this checksum is stored with its highest byte first.
    if (!readNumber(in, 4, true, &check))
        return stopResult(in, out);
    if (check != out.adler)
        return {ArchiveCode::BadData, "incorrect data check"};
    return Done;
}

// The LZW decoder of Unix compress: codes of 9 up to 16 bits, least
// significant bit first, in groups of eight codes whose rest is skipped when
// the code width changes or (in block mode) the table is cleared.
class LzwDecoder
{
public:
    LzwDecoder(Input &in, Output &out) : m_in(in), m_out(out) {}

    // Must have returned true before decode() is called. The tables have an entry for every 16-bit
    // code, so no code that is read can index beyond them.
    bool allocate()
    {
        m_prefix.reset(new (std::nothrow) uint16_t[65536]);
        m_suffix.reset(new (std::nothrow) unsigned char[65536]);
        m_stack.reset(new (std::nothrow) unsigned char[StackSize]);
        m_buffer.reset(new (std::nothrow) unsigned char[Chunk]);
        return m_prefix && m_suffix && m_stack && m_buffer;
    }

    // Starts with the flag byte behind the signature. Each code after the first yields a string
    // and also completes one table entry, made of the previous string and the first byte of the
    // current one.
    Result decode()
    {
        const int flags = m_in.byte();
        if (flags < 0)
            return stopResult(m_in, m_out);
        if (flags & 0x60)
            return {ArchiveCode::BadData, "unknown lzw flags set"};
        int maxBits = flags & 0x1F;
        if (maxBits < 9 || maxBits > 16)
            return {ArchiveCode::BadData, "lzw bits out of range"};
        if (maxBits == 9)
            maxBits = 10; // compress has always decoded 9 as 10
        const bool block = (flags & 0x80) != 0;

        m_bits = 9;
        unsigned mask = 0x1FF;
        // The highest code in use. In block mode 256 means clear, so the first entry made is 257;
        // otherwise it is 256.
        unsigned end = block ? 256 : 255;
        unsigned code = 0;
        Read r = readCode(&code);
        if (r == Read::End)
            return finish();
        if (r == Read::Truncated)
            return stopResult(m_in, m_out);
        // The table is still empty, so the first code can only be a plain byte.
        if (code >= 256)
            return {ArchiveCode::BadData, "invalid lzw code"};
        unsigned prev = code;
        unsigned final = code;
        if (!put(static_cast<unsigned char>(code)))
            return stopResult(m_in, m_out);

        for (;;) {
            // The table is full for this width: once entry 511 exists, codes take 10 bits and the
            // mask becomes 0x3FF. At maxBits the width stays and the table stops growing.
            if (end >= mask && m_bits < maxBits) {
                skipGroup();
                ++m_bits;
                mask = (mask << 1) | 1;
            }
            r = readCode(&code);
            if (r == Read::End)
                return finish();
            if (r == Read::Truncated)
                return stopResult(m_in, m_out);
            if (block && code == 256) {
                skipGroup();
                m_bits = 9;
                mask = 0x1FF;
                // One lower than at the start: the next code fills entry 256 with a string from
                // before the clear, which no code can name in block mode, and useful entries begin
                // at 257 again.
                end = 255;
                continue;
            }

            const unsigned current = code;
            size_t depth = 0;
            if (code > end) {
                // Only the entry about to be made may be used: the previous
                // string followed by its own first byte.
                if (code != end + 1 || prev > end)
                    return {ArchiveCode::BadData, "invalid lzw code"};
                m_stack[depth++] = static_cast<unsigned char>(final);
                code = prev;
            }
            // An entry holds its last byte and the code of what precedes it, so the walk meets the
            // string backwards; the stack turns it round. The bound leaves room for the first
            // byte, pushed after the loop.
            while (code >= 256) {
                if (depth >= StackSize - 1)
                    return {ArchiveCode::BadData, "invalid lzw code"};
                m_stack[depth++] = m_suffix[code];
                code = m_prefix[code];
            }
            m_stack[depth++] = static_cast<unsigned char>(code);
            final = code;
            if (end < mask) {
                ++end;
                m_prefix[end] = static_cast<uint16_t>(prev);
                m_suffix[end] = static_cast<unsigned char>(final);
            }
            // The code as read is kept, since the walk has reduced code itself to the string's
            // first byte.
            prev = current;
            while (depth > 0) {
                if (!put(m_stack[--depth]))
                    return stopResult(m_in, m_out);
            }
        }
    }

private:
    static constexpr size_t StackSize = 65536 + 2;
    enum class Read { Code, End, Truncated };

    // Fewer than 8 bits are left over between calls, so one or two more bytes suffice for a code
    // of 9 to 16 bits. No further byte at all is the regular end; a missing second byte is a code
    // cut short.
    Read readCode(unsigned *code)
    {
        if (m_bitCount < m_bits) {
            const int c = m_in.byte();
            if (c < 0)
                return Read::End;
            m_bitBuffer |= static_cast<uint32_t>(c) << m_bitCount;
            m_bitCount += 8;
        }
        if (m_bitCount < m_bits) {
            const int c = m_in.byte();
            if (c < 0)
                return Read::Truncated;
            m_bitBuffer |= static_cast<uint32_t>(c) << m_bitCount;
            m_bitCount += 8;
        }
        *code = m_bitBuffer & ((1u << m_bits) - 1);
        m_bitBuffer >>= m_bits;
        m_bitCount -= m_bits;
        m_codesInGroup = (m_codesInGroup + 1) & 7;
        return Read::Code;
    }

    // A group of eight codes of n bits is n bytes long; the bits of its last
    // byte read so far are dropped with it.
    void skipGroup()
    {
        // Three codes of 9 bits are 27 bits and touch 4 bytes, so 5 more are skipped to complete
        // the group of 9. An end met here is left for the next readCode() to report.
        if (m_codesInGroup != 0) {
            const int touched = (m_codesInGroup * m_bits + 7) / 8;
            for (int i = touched; i < m_bits; ++i) {
                if (m_in.byte() < 0)
                    break;
            }
        }
        m_bitBuffer = 0;
        m_bitCount = 0;
        m_codesInGroup = 0;
    }

    // Collects bytes so that the output gets whole blocks; what is left in the buffer at the end
    // is written by finish().
    bool put(unsigned char c)
    {
        m_buffer[m_count++] = c;
        if (m_count == Chunk) {
            m_count = 0;
            return m_out.write(m_buffer.get(), Chunk);
        }
        return true;
    }

    // Writes the remaining bytes first and then looks for a read failure, because readCode()
    // reports End for that as well.
    Result finish()
    {
        if (m_count > 0 && !m_out.write(m_buffer.get(), m_count))
            return stopResult(m_in, m_out);
        m_count = 0;
        if (m_in.failed)
            return stopResult(m_in, m_out);
        return Done;
    }

    Input &m_in;
    Output &m_out;
    std::unique_ptr<uint16_t[]> m_prefix;
    std::unique_ptr<unsigned char[]> m_suffix;
    std::unique_ptr<unsigned char[]> m_stack;
    std::unique_ptr<unsigned char[]> m_buffer;
    size_t m_count = 0;
    uint32_t m_bitBuffer = 0;
    int m_bitCount = 0;
    int m_bits = 9;
    int m_codesInGroup = 0;
};

Result decodeStream(z_stream &strm, Input &in, Output &out, uint32_t *modificationTime)
{
    const int first = in.byte();
    // An empty file is a success without output.
    if (first < 0)
        return in.failed ? stopResult(in, out) : Done;
    if (first == 0x78)
        return zlibStream(strm, in, out);
    if (first == 0x1F) {
        const int second = in.byte();
        if (second == 0x8B)
            return gzipMembers(strm, in, out, modificationTime);
        if (second == 0x9D) {
            LzwDecoder lzw(in, out);
            if (!lzw.allocate())
                return {ArchiveCode::NoMemory, "out of memory"};
            return lzw.decode();
        }
        if (second < 0)
            return stopResult(in, out);
    }
    return {ArchiveCode::BadData, "incorrect header check"};
}

} // namespace

namespace ArchiveSupport {

// Returns 0, or an ArchiveCode after recording the message for the thread. It neither closes nor
// rewinds the files. The time stays 0 for formats other than gzip.
int gunzipStreamWithin(FILE *inFile, FILE *outFile, uint32_t *modificationTime, Budget &budget,
                       const QString &source)
{
    const QString what = source.isEmpty() ? QStringLiteral("the compressed stream") : source;
    if (modificationTime)
        *modificationTime = 0;
    // inflateBack() works in this window of 2^15 bytes, matching the 15 passed to
    // inflateBackInit(), so it must live until inflateBackEnd().
    std::unique_ptr<unsigned char[]> window(new (std::nothrow) unsigned char[1u << 15]);
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[Chunk]);
    if (!window || !buffer)
        return HUX::failCode(ArchiveCode::NoMemory, QStringLiteral("out of memory: %1").arg(what));
    z_stream strm;
    std::memset(&strm, 0, sizeof(strm));
    strm.zalloc = Z_NULL;
    strm.zfree = Z_NULL;
    strm.opaque = Z_NULL;
    if (!inFile || !outFile || inflateBackInit(&strm, 15, window.get()) != Z_OK)
        return HUX::failCode(ArchiveCode::CannotOpen, QStringLiteral("not recognized as a valid compressed file: %1").arg(what));
    Input in;
    in.file = inFile;
    in.buffer = buffer.get();
    in.next = buffer.get();
    Output out;
    out.file = outFile;
    out.budget = &budget;
    out.restart();

    const Result r = decodeStream(strm, in, out, modificationTime);
    inflateBackEnd(&strm);
    // The position leaves out bytes read ahead: with 100 bytes read and 40 of them unused, the
    // message says byte 60.
    if (r.code != 0)
        return HUX::failCode(r.code, QStringLiteral("%1: %2 at byte %3")
                                         .arg(QString::fromLocal8Bit(r.text), what)
                                         .arg(in.total - in.have));
    return r.code;
}

} // namespace ArchiveSupport

// For a stream on its own: the budget starts afresh from the default total limit, where
// gunzipStreamWithin() can share one among several streams.
int gunzipStream(FILE *in, FILE *out, uint32_t *modificationTime)
{
    Budget budget(ArchiveLimits().maxTotalBytes);
    return ArchiveSupport::gunzipStreamWithin(in, out, modificationTime, budget, QString());
}

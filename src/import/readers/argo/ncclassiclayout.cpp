#include "ncclassiclayout.h"

#include <QFile>

#include <limits>
#include <vector>

namespace {

// Tags of the header's lists.
constexpr uint32_t DimensionTag = 0x0a;
constexpr uint32_t VariableTag = 0x0b;
constexpr uint32_t AttributeTag = 0x0c;

constexpr uint64_t Limit = uint64_t(std::numeric_limits<int64_t>::max());

// A big-endian reader over the header bytes; every read past the end, and
// every count that cannot be right, makes it fail for good.
class HeaderReader
{
public:
    HeaderReader(const QByteArray &bytes, int version) : m_bytes(bytes), m_version(version) { }

    bool ok() const { return m_ok; }

    uint64_t number(int size)
    {
        if (!m_ok || size < 0 || m_pos + size > m_bytes.size()) {
            m_ok = false;
            return 0;
        }
        uint64_t v = 0;
        for (int i = 0; i < size; ++i)
            v = (v << 8) | static_cast<unsigned char>(m_bytes[m_pos + i]);
        m_pos += size;
        return v;
    }
    // Counts and lengths: 64 bits in CDF-5, else 32.
    uint64_t count() { return number(m_version == 5 ? 8 : 4); }
    uint64_t offset() { return number(m_version == 1 ? 4 : 8); }
    void skip(uint64_t bytes)
    {
        if (!m_ok || bytes > uint64_t(m_bytes.size() - m_pos)) {
            m_ok = false;
            return;
        }
        m_pos += static_cast<int>(bytes);
    }
    void skipPadded(uint64_t bytes)
    {
        if (bytes > Limit - 3) {
            m_ok = false;
            return;
        }
        skip((bytes + 3) / 4 * 4);
    }
    void skipName() { skipPadded(count()); }
    // A list's count, 0 for an absent list; false when the tag is neither.
    uint64_t listCount(uint32_t tag)
    {
        const uint64_t t = number(4);
        const uint64_t n = count();
        if (t == 0 && n == 0)
            return 0;
        if (t != tag)
            m_ok = false;
        // Every element takes at least four bytes of the header.
        if (n > uint64_t(m_bytes.size()))
            m_ok = false;
        return m_ok ? n : 0;
    }
    void skipAttributes()
    {
        const uint64_t n = listCount(AttributeTag);
        for (uint64_t i = 0; i < n && m_ok; ++i) {
            skipName();
            const int size = typeSize(static_cast<int>(number(4)));
            const uint64_t values = count();
            if (size <= 0 || values > Limit / uint64_t(size)) {
                m_ok = false;
                return;
            }
            skipPadded(values * uint64_t(size));
        }
    }

    static int typeSize(int type)
    {
        switch (type) {
        case 1:
        case 2:
        case 7: return 1;
        case 3:
        case 8: return 2;
        case 4:
        case 5:
        case 9: return 4;
        case 6:
        case 10:
        case 11: return 8;
        default: return 0;
        }
    }

private:
    const QByteArray &m_bytes;
    int m_version;
    int m_pos = 4;
    bool m_ok = true;
};

bool multiply(uint64_t a, uint64_t b, uint64_t *out)
{
    return !__builtin_mul_overflow(a, b, out) && *out <= Limit;
}

bool add(uint64_t a, uint64_t b, uint64_t *out)
{
    return !__builtin_add_overflow(a, b, out) && *out <= Limit;
}

} // namespace

int64_t ncClassicDataEnd(const QByteArray &header)
{
    if (header.size() < 8 || !header.startsWith("CDF"))
        return -1;
    const int version = header.at(3);
    if (version != 1 && version != 2 && version != 5)
        return -1;
    HeaderReader in(header, version);
    const uint64_t records = in.count();
    // A file being streamed gives no record count.
    if (records == (version == 5 ? std::numeric_limits<uint64_t>::max() : 0xffffffffu))
        return -1;

    const uint64_t dimensionCount = in.listCount(DimensionTag);
    std::vector<uint64_t> dimensions;
    for (uint64_t i = 0; i < dimensionCount && in.ok(); ++i) {
        in.skipName();
        dimensions.push_back(in.count());
    }
    in.skipAttributes();

    struct Variable
    {
        bool record = false;
        uint64_t size = 0; // of the whole variable, or of one record
        uint64_t begin = 0;
    };
    std::vector<Variable> variables;
    const uint64_t variableCount = in.listCount(VariableTag);
    for (uint64_t i = 0; i < variableCount && in.ok(); ++i) {
        Variable v;
        in.skipName();
        const uint64_t rank = in.count();
        if (rank > uint64_t(header.size()))
            return -1;
        uint64_t size = 1;
        for (uint64_t d = 0; d < rank && in.ok(); ++d) {
            const uint64_t id = in.count();
            if (id >= dimensions.size())
                return -1;
            const uint64_t length = dimensions[size_t(id)];
            if (d == 0 && length == 0)
                v.record = true;
            else if (!multiply(size, length, &size))
                return -1;
        }
        in.skipAttributes();
        const int typeSize = HeaderReader::typeSize(static_cast<int>(in.number(4)));
        in.number(version == 5 ? 8 : 4); // vsize: recomputed, it saturates for large variables
        v.begin = in.offset();
        if (!in.ok() || typeSize <= 0 || !multiply(size, uint64_t(typeSize), &v.size))
            return -1;
        variables.push_back(v);
    }
    if (!in.ok())
        return -1;

    // One record holds every record variable, each padded to four bytes
    // unless it is the only one.
    uint64_t recordSize = 0;
    int recordVariables = 0;
    for (const Variable &v : variables)
        recordVariables += v.record ? 1 : 0;
    for (const Variable &v : variables) {
        if (v.record
            && !add(recordSize, recordVariables == 1 ? v.size : (v.size + 3) / 4 * 4, &recordSize))
            return -1;
    }
    uint64_t end = 0;
    for (const Variable &v : variables) {
        uint64_t last = 0;
        if (!v.record) {
            if (!add(v.begin, v.size, &last))
                return -1;
        } else if (records > 0) {
            uint64_t before = 0;
            if (!multiply(records - 1, recordSize, &before) || !add(v.begin, before, &last)
                || !add(last, v.size, &last))
                return -1;
        } else {
            continue;
        }
        end = std::max(end, last);
    }
    return static_cast<int64_t>(end);
}

int64_t ncClassicDataEnd(const QString &path, int64_t maxHeaderBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return ncClassicDataEnd(file.read(std::max<int64_t>(8, maxHeaderBytes)));
}

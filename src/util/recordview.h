#ifndef RECORDVIEW_H
#define RECORDVIEW_H

#include <QByteArray>
#include <QtEndian>
#include <QtGlobal>

#include <cstdint>
#include <cstring>

// Byte order of a binary record as it lies in a file.
enum class ByteOrder { Little, Big };

inline constexpr ByteOrder hostByteOrder()
{
    return Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? ByteOrder::Little : ByteOrder::Big;
}

namespace recordview_detail {
// A field's bytes in the other order (the field types are the fixed-width
// unsigned ones, which need not be Qt's own).
inline uint8_t swapped(uint8_t v) { return v; }
inline uint16_t swapped(uint16_t v) { return qbswap(static_cast<quint16>(v)); }
inline uint32_t swapped(uint32_t v) { return qbswap(static_cast<quint32>(v)); }
inline uint64_t swapped(uint64_t v) { return qbswap(static_cast<quint64>(v)); }
} // namespace recordview_detail

// Reads the fields of one binary record at named offsets, in the record's
// byte order. A field that does not lie wholly inside the record reads as 0
// and clears ok(), so a parser reads every field and checks once:
//
//     RecordView r(header, n, ByteOrder::Little);
//     const int32_t count = r.i32(Header::StationCount);
//     if (!r.ok() || count < 0) ...
class RecordView
{
public:
    RecordView(const void *data, int64_t size, ByteOrder order)
        : m_data(static_cast<const unsigned char *>(data)), m_size(data ? size : 0), m_order(order)
    {
    }
    RecordView(const QByteArray &bytes, ByteOrder order)
        : RecordView(bytes.constData(), bytes.size(), order)
    {
    }

    int64_t size() const { return m_size; }
    ByteOrder byteOrder() const { return m_order; }
    bool ok() const { return m_ok; }

    // True when n bytes from offset lie inside the record.
    bool contains(int64_t offset, int64_t n) const
    {
        return offset >= 0 && n >= 0 && offset <= m_size && n <= m_size - offset;
    }

    uint8_t u8(int64_t offset) const { return field<uint8_t>(offset); }
    int8_t i8(int64_t offset) const { return static_cast<int8_t>(field<uint8_t>(offset)); }
    uint16_t u16(int64_t offset) const { return field<uint16_t>(offset); }
    int16_t i16(int64_t offset) const { return static_cast<int16_t>(field<uint16_t>(offset)); }
    uint32_t u32(int64_t offset) const { return field<uint32_t>(offset); }
    int32_t i32(int64_t offset) const { return static_cast<int32_t>(field<uint32_t>(offset)); }
    uint64_t u64(int64_t offset) const { return field<uint64_t>(offset); }
    int64_t i64(int64_t offset) const { return static_cast<int64_t>(field<uint64_t>(offset)); }
    float f32(int64_t offset) const
    {
        const uint32_t bits = u32(offset);
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    double f64(int64_t offset) const
    {
        const uint64_t bits = u64(offset);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }

    // The raw bytes of a field (texts, byte arrays); empty when outside.
    QByteArray bytes(int64_t offset, int64_t n) const
    {
        if (!contains(offset, n)) {
            m_ok = false;
            return QByteArray();
        }
        return QByteArray(reinterpret_cast<const char *>(m_data + offset), static_cast<int>(n));
    }
    const char *pointer(int64_t offset, int64_t n) const
    {
        if (!contains(offset, n)) {
            m_ok = false;
            return nullptr;
        }
        return reinterpret_cast<const char *>(m_data + offset);
    }

private:
    template <typename T> T field(int64_t offset) const
    {
        if (!contains(offset, sizeof(T))) {
            m_ok = false;
            return T(0);
        }
        T v;
        std::memcpy(&v, m_data + offset, sizeof v);
        return m_order == hostByteOrder() ? v : recordview_detail::swapped(v);
    }

    const unsigned char *m_data;
    int64_t m_size;
    ByteOrder m_order;
    mutable bool m_ok = true;
};

// Writes the fields of one binary record at named offsets, in the record's
// byte order. A field outside the record is not written and clears ok().
class RecordWriter
{
public:
    RecordWriter(void *data, int64_t size, ByteOrder order)
        : m_data(static_cast<unsigned char *>(data)), m_size(data ? size : 0), m_order(order)
    {
    }
    explicit RecordWriter(QByteArray *bytes, ByteOrder order)
        : RecordWriter(bytes->data(), bytes->size(), order)
    {
    }

    bool ok() const { return m_ok; }

    void setU8(int64_t offset, uint8_t v) { put<uint8_t>(offset, v); }
    void setI8(int64_t offset, int8_t v) { put<uint8_t>(offset, static_cast<uint8_t>(v)); }
    void setU16(int64_t offset, uint16_t v) { put<uint16_t>(offset, v); }
    void setI16(int64_t offset, int16_t v) { put<uint16_t>(offset, static_cast<uint16_t>(v)); }
    void setU32(int64_t offset, uint32_t v) { put<uint32_t>(offset, v); }
    void setI32(int64_t offset, int32_t v) { put<uint32_t>(offset, static_cast<uint32_t>(v)); }
    void setU64(int64_t offset, uint64_t v) { put<uint64_t>(offset, v); }
    void setI64(int64_t offset, int64_t v) { put<uint64_t>(offset, static_cast<uint64_t>(v)); }
    void setF32(int64_t offset, float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        setU32(offset, bits);
    }
    void setF64(int64_t offset, double v)
    {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        setU64(offset, bits);
    }
    void setBytes(int64_t offset, const void *src, int64_t n)
    {
        if (offset < 0 || n < 0 || offset > m_size || n > m_size - offset) {
            m_ok = false;
            return;
        }
        if (n > 0)
            std::memcpy(m_data + offset, src, static_cast<size_t>(n));
    }

private:
    template <typename T> void put(int64_t offset, T v)
    {
        if (offset < 0 || offset > m_size || int64_t(sizeof(T)) > m_size - offset) {
            m_ok = false;
            return;
        }
        const T stored = m_order == hostByteOrder() ? v : recordview_detail::swapped(v);
        std::memcpy(m_data + offset, &stored, sizeof stored);
    }

    unsigned char *m_data;
    int64_t m_size;
    ByteOrder m_order;
    bool m_ok = true;
};

#endif

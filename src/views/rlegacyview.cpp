// Reading of legacy binary view files: the block chain, the record layouts
// of every format version and their normalisation to the newest layout.

#include "rlegacyview.h"

#include "huxerror.h"
#include "platform.h"
#include "rcollection.h"
#include "rview.h"

#include <QFile>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

namespace {

using File = RLegacyView::File;

// Header fields.
constexpr int TagSize = 8;
constexpr int VersionDigits = 5;
constexpr int NameOffset = 8, NameSize = 31;
constexpr int ModeOffset = 39;

// Map record layout C fields that the reader itself needs.
namespace MapC {
constexpr int Probe = 0;
[[maybe_unused]] constexpr int DrawGrid = 32;
constexpr int LonMin = 172;
[[maybe_unused]] constexpr int LonMax = 176, LatMin = 180, LatMax = 184;
[[maybe_unused]] constexpr int TicMode = 208;
constexpr int Background = 216;
constexpr int LayerCounts = 344;
} // namespace MapC

// Layout B fields outside the copy table.
namespace MapB {
constexpr int BathymetryCount = 212;
constexpr int CoastlineStyle = 216;
constexpr int BathymetryStyle = 220;
constexpr int Background = 224;
constexpr int BathymetryNames = 241, BathymetryNameSize = 15;
constexpr int CoastlineName = 991, CoastlineNameSize = 31;
constexpr int TicMode = 1180;
constexpr int Size = 1224;
} // namespace MapB

// Layout A fields.
namespace MapA {
constexpr int DrawGrid = 264;
constexpr int LayerCount = 276;
constexpr int LayerNames = 280, LayerNameSize = 31;
constexpr int CoastlineName = 745;
constexpr int Resolution = 776;
constexpr int Palette = 868;
constexpr int CoastlineStyle = 900, BathymetryStyle = 904;
// As many names as fit before the coastline name.
constexpr int MaxLayerNames = (CoastlineName - LayerNames) / LayerNameSize;
} // namespace MapA

// A byte range copied from one layout to the next.
struct Copy
{
    int to, from, size;
};

// Layout B to layout C, field by field.
constexpr Copy BToC[] = {
    {0, 0, 12},     {12, 232, 8},   {20, 28, 8},    {28, 1136, 4},  {32, 240, 1},
    {36, 12, 16},   {52, 36, 16},   {68, 52, 16},   {84, 68, 20},   {104, 88, 12},
    {116, 100, 20}, {136, 120, 20}, {156, 140, 52}, {208, 1180, 4}, {212, 200, 4},
    {216, 224, 4},  {224, 204, 8},  {232, 1022, 81}, {313, 1103, 31},
};

// Layout A to layout B.
constexpr Copy AToB[] = {
    {0, 0, 204},      {204, 268, 12},   {232, 860, 8},    {240, MapA::DrawGrid, 1},
    {991, MapA::CoastlineName, 31}, {1022, MapA::Resolution, 81},
};

// Window record fields the normaliser touches.
namespace Win {
constexpr int Palette = 148, PaletteSize = 32;
constexpr int SymbolColor = 180, IsopycnalColor = 184, Background = 188, TicMode = 196;
constexpr int Byte210 = 210;
constexpr int Cleared = 212;
} // namespace Win

// Station-selection record.
namespace Sel {
constexpr int Cruise = 0, CruiseSize = 21;
constexpr int Type = 21, TypeSize = 2;
constexpr int FirstLabel = 23, LastLabel = 44, LabelSize = 21;
constexpr int Flags = 65, FlagsSize = 51;
constexpr int PeriodMonths = 116, PeriodYears = 124;
[[maybe_unused]] constexpr int PeriodDays = 120;
constexpr int SeasonMonths = 128;
[[maybe_unused]] constexpr int SeasonDays = 132;
constexpr int Hours = 136;
[[maybe_unused]] constexpr int Minutes = 140, DayTimeFlag = 144;
constexpr int FirstId = 148, LastId = 152;
constexpr int BottomDepth = 156, PrimaryMaximum = 164;
constexpr int ListedCount = 372;
constexpr int DomainKind = 376;
constexpr int FirstNumber = 380, LastNumber = 384;
constexpr int Box = 412;
constexpr int QualityMask = 428;
[[maybe_unused]] constexpr int RangeVariable = 432;
} // namespace Sel

constexpr int DerivedKind = 276, DerivedInteger = 280;
constexpr int PatchKind = 17;

const char *const ModeNames[4] = {"STATION", "SCATTER", "SECTION", "SURFACE"};

ByteOrder otherOrder(ByteOrder order)
{
    return order == ByteOrder::Little ? ByteOrder::Big : ByteOrder::Little;
}

QString fieldText(const QByteArray &record, int offset, int size)
{
    return RLegacyView::fieldText(record, offset, size);
}

void copyFields(QByteArray *to, const QByteArray &from, const Copy *table, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        const Copy &c = table[i];
        // Fields beyond a shorter record of the source stay zero.
        const int available = std::min(c.size, std::max(0, from.size() - c.from));
        if (available > 0)
            std::memcpy(to->data() + c.to, from.constData() + c.from, size_t(available));
    }
}

// The decimal number a text starts with (after blanks), as "%d" reads it,
// without overflowing: fallback when there is none or it does not fit.
int leadingNumber(const QByteArray &text, int fallback)
{
    const char *begin = text.constData(); // NUL-terminated by QByteArray
    char *end = nullptr;
    errno = 0;
    const long long n = std::strtoll(begin, &end, 10);
    if (end == begin || errno == ERANGE || n < INT32_MIN || n > INT32_MAX)
        return fallback;
    return int(n);
}

void putText(QByteArray *record, int offset, int size, const QByteArray &text)
{
    const int n = std::min(size - 1, text.size());
    std::memcpy(record->data() + offset, text.constData(), size_t(n));
    std::memset(record->data() + offset + n, 0, size_t(size - n));
}

// The sequential reader of one file: every read names its block, so a
// refusal says what was cut or too large and where.
class Reader
{
public:
    Reader(const QString &path, File *file) : m_path(path), m_file(file) {}

    bool open()
    {
        m_device.setFileName(m_path);
        if (!m_device.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot be opened: %1").arg(m_device.errorString()));
        m_size = m_device.size();
        return true;
    }

    qint64 offset() const { return m_offset; }
    ByteOrder order() const { return m_file->order; }

    bool read(QByteArray *out, qint64 n, const QString &block)
    {
        if (n < 0 || n > m_size - m_offset)
            return fail(QStringLiteral("%1 at offset %2: %3 bytes needed, the file ends at %4")
                            .arg(block)
                            .arg(m_offset)
                            .arg(n)
                            .arg(m_size));
        *out = m_device.read(n);
        if (out->size() != n)
            return fail(QStringLiteral("%1 at offset %2: short read").arg(block).arg(m_offset));
        m_offset += n;
        return true;
    }

    bool readInt(int32_t *value, const QString &block)
    {
        QByteArray bytes;
        if (!read(&bytes, 4, block))
            return false;
        m_last = bytes;
        *value = RecordView(bytes, order()).i32(0);
        return true;
    }
    // The last integer read, in the other byte order.
    int32_t lastIntSwapped() const { return RecordView(m_last, otherOrder(order())).i32(0); }

    // A count of records that follow, checked against the capacity and
    // against the bytes left for records of that size.
    bool readCount(int32_t *count, int capacity, qint64 recordSize, const QString &block)
    {
        const qint64 at = m_offset;
        if (!readInt(count, block))
            return false;
        return checkCount(*count, capacity, recordSize, block, at);
    }

    bool checkCount(int32_t count, int capacity, qint64 recordSize, const QString &block,
                    qint64 at)
    {
        if (count < 0 || count > capacity)
            return fail(QStringLiteral("%1 at offset %2: count %3 outside 0..%4")
                            .arg(block)
                            .arg(at)
                            .arg(count)
                            .arg(capacity));
        if (recordSize > 0 && qint64(count) * recordSize > m_size - m_offset)
            return fail(QStringLiteral("%1 at offset %2: %3 records of %4 bytes, the file ends at %5")
                            .arg(block)
                            .arg(m_offset)
                            .arg(count)
                            .arg(recordSize)
                            .arg(m_size));
        return true;
    }

    bool readFloats(QVector<float> *values, int n, const QString &block)
    {
        QByteArray bytes;
        if (!read(&bytes, qint64(n) * 4, block))
            return false;
        const RecordView r(bytes, order());
        values->resize(n);
        for (int i = 0; i < n; ++i)
            (*values)[i] = r.f32(4 * i);
        return true;
    }

    bool fail(const QString &text)
    {
        HUX::fail(HUX::FileReadErr, QStringLiteral("legacy view %1: %2").arg(m_path, text));
        return false;
    }

private:
    QString m_path;
    File *m_file;
    QFile m_device;
    qint64 m_size = 0;
    qint64 m_offset = 0;
    QByteArray m_last;
};

bool readHeader(Reader &in, File *f)
{
    QByteArray header;
    if (!in.read(&header, RLegacyView::HeaderSize, QStringLiteral("header")))
        return false;
    int version = 0;
    const QByteArray digits = header.mid(VersionDigits, TagSize - VersionDigits);
    version = leadingNumber(digits, 0);
    if (version < RLegacyView::FirstVersion
        || version > RLegacyView::LastVersion)
        return in.fail(QStringLiteral("header at offset %1: version \"%2\" outside %3..%4")
                           .arg(VersionDigits)
                           .arg(QString::fromLatin1(digits.left(digits.indexOf('\0'))))
                           .arg(RLegacyView::FirstVersion)
                           .arg(RLegacyView::LastVersion));
    f->version = version;
    f->collectionName = fieldText(header, NameOffset, NameSize);
    int32_t mode = RecordView(header, f->order).i32(ModeOffset);
    if (mode > 3) {
        f->order = otherOrder(f->order);
        mode = RecordView(header, f->order).i32(ModeOffset);
    }
    // A negative mode is how the oldest files asked for colour-bar tics;
    // the mode itself is its magnitude.
    f->negativeMode = mode < 0;
    if (mode < 0 && mode >= -3)
        mode = -mode;
    if (mode < 0 || mode > 3)
        return in.fail(QStringLiteral("header at offset %1: window mode %2 outside 0..3")
                           .arg(ModeOffset)
                           .arg(mode));
    f->windowMode = mode;
    return true;
}

bool readPicks(Reader &in, File *f, bool swapDecided)
{
    const qint64 at = in.offset();
    int32_t count = 0;
    if (!in.readInt(&count, QStringLiteral("pick list")))
        return false;
    if (!swapDecided && (count > RLegacyView::MaxPicks || count < 0)) {
        count = in.lastIntSwapped();
        f->order = otherOrder(f->order);
    }
    if (!in.checkCount(count, RLegacyView::MaxPicks, RLegacyView::PickSize,
                       QStringLiteral("pick list"), at))
        return false;
    for (int i = 0; i < count; ++i) {
        QByteArray r;
        if (!in.read(&r, RLegacyView::PickSize, QStringLiteral("pick record %1").arg(i)))
            return false;
        const RecordView v = f->view(r);
        // Truncated to a code 0..8; anything else is no code.
        const float alignment = v.f32(8);
        const bool code = alignment >= 0.0f && alignment < 9.0f;
        f->picks.append({v.i32(4), code ? int(alignment) : -1});
    }
    return true;
}

// The map record of each layout, normalised to layout C; the probe word
// decides the byte order when the header and the pick count could not.
int mapRecordSize(int version)
{
    if (version <= 21)
        return 868;
    if (version <= 24)
        return 900;
    if (version == 25)
        return 908;
    if (version == 26)
        return 1136;
    if (version <= 28)
        return MapB::Size;
    return RLegacyView::MapSize;
}

void decideOrderFromMap(const QByteArray &raw, File *f, bool swapDecided)
{
    if (!swapDecided && RecordView(raw, f->order).u32(MapC::Probe) >= 11)
        f->order = otherOrder(f->order);
}

bool bToC(Reader &in, const QByteArray &b, File *f)
{
    QByteArray c(RLegacyView::MapSize, '\0');
    copyFields(&c, b, BToC, sizeof BToC / sizeof *BToC);
    RecordWriter w(&c, f->order);
    w.setI32(220, 0);
    if (f->version == 26)
        w.setI32(MapC::Background, 31);
    f->map = c;

    const RecordView v = f->view(b);
    const int count = v.i32(MapB::BathymetryCount);
    const qint64 recordStart = in.offset() - b.size();
    if (count < 0 || count > RLegacyView::MaxLayersPerGroup)
        return in.fail(QStringLiteral("map record at offset %1: %2 bathymetry layers outside 0..%3")
                           .arg(recordStart + MapB::BathymetryCount)
                           .arg(count)
                           .arg(RLegacyView::MaxLayersPerGroup));
    f->styleCodes = true;
    const int bathymetryStyle = v.i32(MapB::BathymetryStyle);
    const int coastlineStyle = v.i32(MapB::CoastlineStyle);
    for (int i = 0; i < count; ++i) {
        const QString name = fieldText(b, MapB::BathymetryNames + MapB::BathymetryNameSize * i,
                                       MapB::BathymetryNameSize);
        f->layers[1].append({name, bathymetryStyle, 0, 0, 0});
    }
    const QString coast = fieldText(b, MapB::CoastlineName, MapB::CoastlineNameSize);
    if (!coast.isEmpty())
        f->layers[3].append({coast, coastlineStyle, 0, 0, 0});
    return true;
}

bool aToB(Reader &in, const QByteArray &a, File *f, QByteArray *b)
{
    *b = QByteArray(MapB::Size, '\0');
    copyFields(b, a, AToB, sizeof AToB / sizeof *AToB);
    const RecordView v = f->view(a);
    RecordWriter w(b, f->order);
    const bool hasStyles = f->version >= 25;
    w.setI32(MapB::CoastlineStyle, hasStyles ? v.i32(MapA::CoastlineStyle) : 1);
    w.setI32(MapB::BathymetryStyle, hasStyles ? v.i32(MapA::BathymetryStyle) : 1);
    w.setI32(MapB::Background, 31);
    putText(b, 1103, 31, f->version >= 22 ? a.mid(MapA::Palette, 31) : QByteArray("Hux.pal"));
    const int count = v.i32(MapA::LayerCount);
    if (count < 0 || count > MapA::MaxLayerNames)
        return in.fail(QStringLiteral("map record at offset %1: %2 layer names outside 0..%3")
                           .arg(in.offset() - a.size() + MapA::LayerCount)
                           .arg(count)
                           .arg(MapA::MaxLayerNames));
    for (int i = 0; i < count; ++i)
        putText(b, MapB::BathymetryNames + MapB::BathymetryNameSize * i, MapB::BathymetryNameSize,
                a.mid(MapA::LayerNames + MapA::LayerNameSize * i, MapA::LayerNameSize));
    if (f->negativeMode)
        w.setI32(MapB::TicMode, 1);
    return true;
}

bool readLayerRecords(Reader &in, File *f)
{
    const RecordView c = f->view(f->map);
    for (int g = 0; g < RLegacyView::LayerGroupCount; ++g) {
        const int count = c.i32(MapC::LayerCounts + 4 * g);
        if (count < 0 || count > RLegacyView::MaxLayersPerGroup)
            return in.fail(QStringLiteral("map record at offset %1: %2 layers in group %3 outside 0..%4")
                               .arg(in.offset() - RLegacyView::MapSize + MapC::LayerCounts + 4 * g)
                               .arg(count)
                               .arg(g)
                               .arg(RLegacyView::MaxLayersPerGroup));
    }
    for (int g = 0; g < RLegacyView::LayerGroupCount; ++g) {
        const int count = c.i32(MapC::LayerCounts + 4 * g);
        for (int i = 0; i < count; ++i) {
            QByteArray r;
            if (!in.read(&r, RLegacyView::LayerSize, QStringLiteral("layer record %1 of group %2")
                                                          .arg(i)
                                                          .arg(g)))
                return false;
            const RecordView v = f->view(r);
            f->layers[g].append({fieldText(r, 0, 84), v.i32(84), v.i32(88), v.i32(92), v.i32(96)});
        }
    }
    return true;
}

bool readMap(Reader &in, File *f, bool swapDecided)
{
    QByteArray raw;
    if (!in.read(&raw, mapRecordSize(f->version), QStringLiteral("map record")))
        return false;
    decideOrderFromMap(raw, f, swapDecided);
    if (f->version >= 29) {
        f->map = raw;
        return readLayerRecords(in, f);
    }
    if (f->version >= 26)
        return bToC(in, raw, f);
    QByteArray b;
    return aToB(in, raw, f, &b) && bToC(in, b, f);
}

int windowRecordSize(int version)
{
    if (version == 19)
        return 148;
    if (version <= 22)
        return 180;
    if (version <= 25)
        return 188;
    if (version == 26)
        return 196;
    return RLegacyView::WindowSize;
}

QByteArray normaliseWindow(const QByteArray &raw, const File &f)
{
    QByteArray w(RLegacyView::WindowSize, '\0');
    std::memcpy(w.data(), raw.constData(), size_t(raw.size()));
    RecordWriter out(&w, f.order);
    const int size = raw.size();
    if (size <= Win::Palette)
        putText(&w, Win::Palette, Win::PaletteSize, "Hux.pal");
    if (size <= Win::SymbolColor)
        out.setI32(Win::SymbolColor, 1);
    if (size <= Win::IsopycnalColor)
        out.setI32(Win::IsopycnalColor, 8);
    if (size <= Win::Background)
        out.setI32(Win::Background, 31);
    if (size <= Win::TicMode || f.version == 27)
        out.setI32(Win::TicMode, 1);
    if (static_cast<unsigned char>(w.at(Win::Byte210)) > 3)
        w[Win::Byte210] = '\0';
    out.setI16(Win::Cleared, 0);
    out.setI16(Win::Cleared + 2, 0);
    return w;
}

bool readWindows(Reader &in, File *f)
{
    std::array<int32_t, 4> counts{};
    const qint64 at = in.offset();
    for (int m = 0; m < 4; ++m) {
        if (!in.readInt(&counts[m], QStringLiteral("window counts")))
            return false;
        if (counts[m] < 0 || counts[m] > RLegacyView::MaxWindowRecords)
            return in.fail(QStringLiteral("window counts at offset %1: %2 %3 windows outside 0..%4")
                               .arg(at + 4 * m)
                               .arg(counts[m])
                               .arg(QLatin1String(ModeNames[m]))
                               .arg(RLegacyView::MaxWindowRecords));
    }
    const int size = windowRecordSize(f->version);
    for (int m = 0; m < 4; ++m) {
        for (int i = 0; i < counts[m]; ++i) {
            QByteArray raw;
            if (!in.read(&raw, size, QStringLiteral("%1 window record %2")
                                         .arg(QLatin1String(ModeNames[m]))
                                         .arg(i)))
                return false;
            f->windows[m].append(normaliseWindow(raw, *f));
        }
    }
    return true;
}

bool readGridding(Reader &in, File *f)
{
    f->scatterDefaults = f->version < 24;
    for (int m = f->scatterDefaults ? 2 : 1; m < 4; ++m) {
        for (int i = 0; i < f->windows[m].size(); ++i) {
            RLegacyView::Gridding g;
            const QString block =
                QStringLiteral("%1 gridding record %2").arg(QLatin1String(ModeNames[m])).arg(i);
            if (!in.read(&g.record, RLegacyView::GriddingSize, block))
                return false;
            const int32_t levels = f->view(g.record).i32(44);
            if (!in.checkCount(levels, RLegacyView::MaxContourLevels, RLegacyView::ContourSize,
                               block + QStringLiteral(" contour levels"), in.offset() - 4))
                return false;
            for (int k = 0; k < levels; ++k) {
                QByteArray level;
                if (!in.read(&level, RLegacyView::ContourSize,
                             block + QStringLiteral(" contour level %1").arg(k)))
                    return false;
                g.levels.append(level);
            }
            f->gridding[m].append(g);
        }
    }
    return true;
}

int selectionRecordSize(int version)
{
    if (version <= 23)
        return 400;
    if (version <= 28)
        return 416;
    if (version <= 34)
        return 460;
    return RLegacyView::SelectionSize;
}

// Older selection records: versions up to 28 keep the fields of the
// newest layout up to offset 400 at the same places, versions 24 to 28
// add the box at 400; versions 29 to 34 have the newest layout and 16
// further bytes that nothing reads. What a version lacks keeps the
// default record's value.
QByteArray normaliseSelection(const QByteArray &raw, const QByteArray &defaults, const File &f)
{
    QByteArray s = defaults;
    const int v = f.version;
    const int kept = v <= 28 ? 400 : RLegacyView::SelectionSize;
    std::memcpy(s.data(), raw.constData(), size_t(kept));
    // Fields no older record has take the defaults again.
    auto restore = [&](int offset, int size) {
        std::memcpy(s.data() + offset, defaults.constData() + offset, size_t(size));
    };
    if (v <= 32) {
        restore(Sel::PeriodMonths, 4);
        restore(Sel::Hours, 10);
    }
    if (v <= 34)
        restore(Sel::SeasonMonths, 8);
    if (v >= 24 && v <= 28)
        std::memcpy(s.data() + Sel::Box, raw.constData() + 400, 16);
    RecordWriter w(&s, f.order);
    const RecordView r(s, f.order);
    w.setI16(Sel::PeriodYears, int16_t(std::clamp<int>(r.i16(Sel::PeriodYears), -9999, 9999)));
    w.setI16(Sel::PeriodYears + 2,
             int16_t(std::clamp<int>(r.i16(Sel::PeriodYears + 2), -9999, 9999)));
    switch (r.i32(Sel::QualityMask)) {
    case 0: w.setI32(Sel::QualityMask, 0x81); break;
    case 1: w.setI32(Sel::QualityMask, 0x83); break;
    case 4: w.setI32(Sel::QualityMask, 0x87); break;
    case 8: w.setI32(Sel::QualityMask, 0x8F); break;
    default: break;
    }
    auto parsed = [&](int offset) {
        return leadingNumber(s.mid(offset, Sel::LabelSize), -1);
    };
    w.setI32(Sel::FirstNumber, parsed(Sel::FirstLabel));
    w.setI32(Sel::LastNumber, parsed(Sel::LastLabel));
    return s;
}

bool readSelection(Reader &in, File *f, int dataVariableCount)
{
    QByteArray name;
    const int nameSize = f->version <= 24 ? 31 : 256;
    if (!in.read(&name, nameSize, QStringLiteral("section name")))
        return false;
    f->sectionName = fieldText(name, 0, nameSize);

    QByteArray raw;
    if (!in.read(&raw, selectionRecordSize(f->version), QStringLiteral("station selection")))
        return false;
    const qint64 start = in.offset() - raw.size();
    f->selection = normaliseSelection(raw, RLegacyView::defaultSelection(dataVariableCount, *f), *f);
    const RecordView s = f->view(f->selection);
    const int listed = s.i32(Sel::ListedCount);
    if (listed < 0 || listed > RLegacyView::MaxListedStations)
        return in.fail(QStringLiteral("station selection at offset %1: %2 listed stations outside 0..%3")
                           .arg(start + Sel::ListedCount)
                           .arg(listed)
                           .arg(RLegacyView::MaxListedStations));
    if (s.i32(Sel::DomainKind) == 1) {
        int32_t m = 0;
        if (!in.readCount(&m, RLegacyView::MaxPolygonPoints, 8, QStringLiteral("polygon")))
            return false;
        if (!in.readFloats(&f->polygonX, m, QStringLiteral("polygon x"))
            || !in.readFloats(&f->polygonY, m, QStringLiteral("polygon y")))
            return false;
    }
    return true;
}

bool readVariables(Reader &in, File *f, int dataVariableCount)
{
    int32_t last = dataVariableCount;
    const int recordSize = f->version >= 25 ? 12 : 24;
    if (f->version >= 25) {
        if (!in.readCount(&last, RLegacyView::MaxVariableRecords - 1, recordSize,
                          QStringLiteral("variable count")))
            return false;
        f->storedVariableCount = last;
    } else if (last < 0 || last >= RLegacyView::MaxVariableRecords) {
        return in.fail(QStringLiteral("variable records at offset %1: %2 data variables outside 0..%3")
                           .arg(in.offset())
                           .arg(last)
                           .arg(RLegacyView::MaxVariableRecords - 1));
    }
    for (int i = 0; i <= last; ++i) {
        QByteArray r;
        if (!in.read(&r, recordSize, QStringLiteral("variable record %1").arg(i)))
            return false;
        const RecordView v = f->view(r);
        f->variables.append({v.i32(0), v.f32(4), v.f32(8)});
    }
    return true;
}

bool readRecords(Reader &in, QVector<QByteArray> *out, int capacity, int size,
                 const QString &block)
{
    int32_t n = 0;
    if (!in.readCount(&n, capacity, size, block))
        return false;
    for (int i = 0; i < n; ++i) {
        QByteArray r;
        if (!in.read(&r, size, QStringLiteral("%1 record %2").arg(block).arg(i)))
            return false;
        out->append(r);
    }
    return true;
}

// Versions up to 27 keep the variable, surface variable and value at 4, 8
// and 12 and the labels at 24, 85 and 146.
QByteArray normaliseIsoSurface(const QByteArray &raw, int version)
{
    if (version >= 28)
        return raw;
    QByteArray r(RLegacyView::IsoSurfaceSize, '\0');
    const Copy old[] = {{12, 4, 12}, {32, 24, 61}, {183, 85, 61}, {334, 146, 61}};
    copyFields(&r, raw, old, sizeof old / sizeof *old);
    return r;
}

bool readDerived(Reader &in, File *f)
{
    if (!readRecords(in, &f->derived, RLegacyView::MaxDerivedRecords, RLegacyView::DerivedSize,
                     QStringLiteral("derived variables"))
        || !readRecords(in, &f->expressions, RLegacyView::MaxDerivedRecords,
                        RLegacyView::ExpressionSize, QStringLiteral("expressions")))
        return false;
    QVector<QByteArray> iso;
    if (!readRecords(in, &iso, RLegacyView::MaxIsoSurfaceRecords,
                     f->version <= 27 ? 216 : RLegacyView::IsoSurfaceSize,
                     QStringLiteral("isosurface variables")))
        return false;
    for (const QByteArray &r : iso)
        f->isoSurfaces.append(normaliseIsoSurface(r, f->version));

    for (const QByteArray &d : f->derived) {
        const RecordView v = f->view(d);
        if (v.i32(DerivedKind) != PatchKind)
            continue;
        const int32_t n = v.i32(DerivedInteger);
        if (!in.checkCount(n, RLegacyView::MaxPatchRecords, RLegacyView::PatchSize,
                           QStringLiteral("patches"), in.offset()))
            return false;
        for (int i = 0; i < n; ++i) {
            QByteArray r;
            if (!in.read(&r, RLegacyView::PatchSize, QStringLiteral("patch record %1").arg(i)))
                return false;
            const int points = f->view(r).i32(196);
            if (points < 0 || points > RLegacyView::MaxPatchPoints)
                return in.fail(QStringLiteral("patch record %1 at offset %2: %3 points outside 0..%4")
                                   .arg(i)
                                   .arg(in.offset() - RLegacyView::PatchSize + 196)
                                   .arg(points)
                                   .arg(RLegacyView::MaxPatchPoints));
            f->patches.append(r);
        }
        break;
    }
    return true;
}

int objectRecordSize(int type)
{
    switch (type) {
    case 1: return 312;
    case 5: return 48;
    case 10:
    case 11:
    case 12: return 64;
    case 15: return 292;
    case 30: return 336;
    case 40: return 232;
    case 42: return 156;
    default: return -1;
    }
}

bool readObjects(Reader &in, File *f)
{
    if (f->version < 21)
        return true;
    const bool old = f->version <= 25;
    int32_t n = 0;
    if (!in.readCount(&n, RLegacyView::MaxGraphicsObjects, old ? RLegacyView::OldAnnotationSize : 4,
                      QStringLiteral("graphics objects")))
        return false;
    for (int i = 0; i < n; ++i) {
        RLegacyView::GraphicsObject o;
        const QString block = QStringLiteral("graphics object %1").arg(i);
        if (old) {
            o.type = 0;
            if (!in.read(&o.record, RLegacyView::OldAnnotationSize, block))
                return false;
            f->objects.append(o);
            continue;
        }
        int32_t type = 0;
        if (!in.readInt(&type, block))
            return false;
        const int size = objectRecordSize(type);
        if (size < 0)
            return in.fail(QStringLiteral("%1 at offset %2: unknown type code %3")
                               .arg(block)
                               .arg(in.offset() - 4)
                               .arg(type));
        o.type = type;
        if (!in.read(&o.record, size, block))
            return false;
        const RecordView v = f->view(o.record);
        const bool path = type >= 10 && type <= 12;
        if (path || type == 30) {
            const int points = path ? v.i16(16) : v.i32(28);
            const qint64 at = in.offset() - size + (type == 30 ? 28 : 16);
            if (!in.checkCount(points, RLegacyView::MaxObjectPoints, 8,
                               block + QStringLiteral(" points"), at)
                || !in.readFloats(&o.x, points, block + QStringLiteral(" x"))
                || !in.readFloats(&o.y, points, block + QStringLiteral(" y")))
                return false;
        }
        f->objects.append(o);
    }
    return true;
}

} // namespace

QString RLegacyView::fieldText(const QByteArray &record, int offset, int size)
{
    QByteArray bytes = record.mid(offset, size);
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return Platform::fromLocal8Bit(bytes);
}

int RLegacyView::convertLineWidth(int code)
{
    if (code <= -2)
        return -2;
    if (code >= 5)
        return 7;
    return code == 4 ? 5 : code;
}

QByteArray RLegacyView::defaultSelection(int dataVariableCount, const File &file)
{
    QByteArray s(SelectionSize, '\0');
    putText(&s, Sel::Cruise, Sel::CruiseSize, "*");
    putText(&s, Sel::Type, Sel::TypeSize, "*");
    putText(&s, Sel::FirstLabel, Sel::LabelSize, "0");
    putText(&s, Sel::LastLabel, Sel::LabelSize, QByteArray(20, 'z'));
    // One blank per data variable and a NUL, in the 51 bytes before the
    // period: a collection of more than 50 variables gets 50 blanks.
    const int blanks = std::clamp(dataVariableCount, 0, Sel::FlagsSize - 1);
    std::memset(s.data() + Sel::Flags, ' ', size_t(blanks));
    RecordWriter w(&s, file.order);
    const int16_t shorts[][2] = {{1, 12}, {1, 31}, {-9999, 9999}, {1, 12}, {1, 31}, {0, 23}, {0, 59}};
    for (int i = 0; i < 7; ++i) {
        w.setI16(Sel::PeriodMonths + 4 * i, shorts[i][0]);
        w.setI16(Sel::PeriodMonths + 4 * i + 2, shorts[i][1]);
    }
    w.setI32(Sel::FirstId, 1);
    w.setI32(Sel::LastId, 99999999);
    w.setI32(Sel::BottomDepth, -9999999);
    w.setI32(Sel::BottomDepth + 4, 9999999);
    w.setI32(Sel::PrimaryMaximum, -9999999);
    w.setI32(Sel::PrimaryMaximum + 4, 9999999);
    w.setI32(Sel::FirstNumber, 0);
    w.setI32(Sel::LastNumber, -1);
    const RecordView map(file.map, file.order);
    for (int i = 0; i < 4; ++i)
        w.setF32(Sel::Box + 4 * i, map.f32(MapC::LonMin + 4 * i));
    w.setI32(Sel::QualityMask, 0x8F);
    return s;
}

bool RLegacyView::readFile(const QString &path, int dataVariableCount, File *file)
{
    *file = File();
    Reader in(path, file);
    if (!in.open() || !readHeader(in, file))
        return false;
    bool swapDecided = file->order != hostByteOrder();
    if (file->windowMode == 0 && file->version >= 20) {
        if (!readPicks(in, file, swapDecided))
            return false;
        swapDecided = file->order != hostByteOrder();
    }
    if (!readMap(in, file, swapDecided))
        return false;
    return readWindows(in, file) && readGridding(in, file)
           && readSelection(in, file, dataVariableCount)
           && readVariables(in, file, dataVariableCount) && readDerived(in, file)
           && readObjects(in, file);
}

bool RLegacyView::probeCfg(RView *view, const QString &path)
{
    if (!view || !view->collection())
        return false;
    QFile device(path);
    if (!device.open(QIODevice::ReadOnly)) {
        HUX::fail(HUX::FileOpenErr, QStringLiteral("legacy view %1: cannot be opened: %2")
                                        .arg(path, device.errorString()));
        return false;
    }
    const QByteArray header = device.read(HeaderSize);
    device.close();
    File f;
    Reader in(path, &f);
    if (header.size() < HeaderSize)
        return in.fail(QStringLiteral("header at offset 0: %1 bytes needed, the file ends at %2")
                           .arg(int(HeaderSize))
                           .arg(header.size()));
    int version = 0;
    const QByteArray digits = header.mid(VersionDigits, TagSize - VersionDigits);
    version = leadingNumber(digits, 0);
    if (version < FirstVersion
        || version > LastVersion)
        return in.fail(QStringLiteral("header at offset %1: version \"%2\" outside %3..%4")
                           .arg(VersionDigits)
                           .arg(QString::fromLatin1(digits.left(digits.indexOf('\0'))))
                           .arg(FirstVersion)
                           .arg(LastVersion));
    const QString name = fieldText(header, NameOffset, NameSize);
    const bool matches = name.compare(view->collection()->name(), Qt::CaseInsensitive) == 0;
    if (!matches && version < 25)
        return in.fail(QStringLiteral("header at offset %1: made for collection \"%2\"")
                           .arg(NameOffset)
                           .arg(name));
    const bool swapped = RecordView(header, hostByteOrder()).i32(ModeOffset) > 3;
    return loadCfg(path, view, version, swapped, {matches, version});
}

bool RLegacyView::loadCfg(const QString &path, RView *view, int version, bool swapped,
                          const Probe &probe)
{
    RCollection *collection = view->collection();
    const int dataVariables = collection ? collection->variableCount() : 0;
    File f;
    if (!readFile(path, dataVariables, &f))
        return false;
    // The file may have been replaced since the probe.
    if (f.version != version || (swapped && f.order == hostByteOrder()))
        return Reader(path, &f).fail(QStringLiteral("header at offset 0: changed while read"));
    f.nameMatches = probe.nameMatches;
    view->clear();
    convert(view, path, f);
    return true;
}

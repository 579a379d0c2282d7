#include "rcollection.h"

#include "calendar.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "numericcast.h"
#include "pcollection.h"
#include "pcollectioninventory.h"
#include "platform.h"
#include "pstation.h"
#include "rcollectioninventory.h"
#include "rdatetime.h"
#include "rlistedstations.h"
#include "rprogress.h"
#include "rsamplematcher.h"
#include "rstation.h"
#include "rstationmatchcriteria.h"
#include "stationmatching.h"

#include <QFile>
#include <QVector>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int IdentifyingTask = 18;
constexpr int InspectingTask = 27;
constexpr int ProgressThreshold = 2000;
constexpr int MaxLineLength = 1000;
constexpr double FullTurn = 3.6e9; // inventory longitude units to a circle
constexpr qint64 MissingTimeCell = std::numeric_limits<qint64>::min();

// The station positions and times of the listed stations in tolerance
// units, and the grid of unit cells that finds the near ones without
// comparing every pair.
class DuplicateGrid
{
public:
    DuplicateGrid(const RCollectionInventory &inventory, int total,
                  const RListedStations &stations, double dt, double dLon, double dLat)
        : m_dt(dt), m_dLon(dLon), m_dLat(dLat)
    {
        const int n = stations.count();
        const int *days = inventory.stationDays();
        const quint16 *times = inventory.stationTimesOfDay();
        const unsigned int *lons = inventory.stationLongitudes();
        const int *lats = inventory.stationLatitudes();
        m_lon.resize(n);
        m_lat.resize(n);
        m_time.resize(n);
        // Longitude cells at least one tolerance wide that fill the circle,
        // so that a pair across the seam lies in neighbouring cells.
        const double perTurn = std::floor(360.0 / dLon);
        m_lonCells = perTurn >= 3.0 && perTurn < 1e15 ? qint64(perTurn) : 1;
        const double lonCellWidth = FullTurn / double(m_lonCells);
        std::vector<Cell> keys(n);
        for (int p = 0; p < n; ++p) {
            const int s = stations.stationIndex(p);
            const bool known = s >= 0 && s < total;
            m_lon[p] = known && lons ? double(lons[s]) : 0.0;
            m_lat[p] = known && lats ? double(lats[s]) : 0.0;
            double t = HUX::MissingValue;
            if (known && days && days[s] != PCollectionInventory::UnknownDay) {
                t = days[s];
                if (times && times[s] != PCollectionInventory::UnknownTime)
                    t += times[s] / 14400.0;
            }
            m_time[p] = t;
            Cell c;
            c.lon = qint64(m_lon[p] / lonCellWidth) % m_lonCells;
            c.lat = qint64(std::floor(m_lat[p] * 1e-7 / dLat));
            c.time = HUX::isMissing(t) ? MissingTimeCell : qint64(std::floor(t / dt));
            keys[p] = c;
        }
        m_keys = std::move(keys);
        buildCells();
    }

    // The comparison of the check itself: strictly below one tolerance in
    // every coordinate, longitudes on the circle, two missing times equal.
    // Asked for every station of the neighbouring cells: the latitude first,
    // the cheapest test, and the longitude's remainder on the circle only
    // where the difference could reach a whole turn (inventory longitudes
    // lie within one).
    bool isPair(int i, int j) const
    {
        if (std::fabs(m_lat[i] - m_lat[j]) * 1e-7 / m_dLat >= 1.0)
            return false;
        double dLon = std::fabs(m_lon[i] - m_lon[j]);
        if (dLon >= FullTurn)
            dLon = circularLongitudeDistance(m_lon[i], m_lon[j], FullTurn);
        else
            dLon = std::min(dLon, FullTurn - dLon);
        if (dLon * 1e-7 / m_dLon >= 1.0)
            return false;
        const bool missingI = HUX::isMissing(m_time[i]);
        const bool missingJ = HUX::isMissing(m_time[j]);
        if (missingI || missingJ)
            return missingI && missingJ;
        return std::fabs(m_time[j] - m_time[i]) / m_dt < 1.0;
    }

    // The later positions not yet done that pair with position i, ascending.
    void candidates(int i, const std::vector<char> &done, std::vector<int> *out) const
    {
        out->clear();
        const Cell &home = m_keys[size_t(i)];
        qint64 lonCells[3] = {home.lon, (home.lon + m_lonCells - 1) % m_lonCells,
                              (home.lon + 1) % m_lonCells};
        const int lonCount = m_lonCells >= 3 ? 3 : 1;
        const bool missingTime = home.time == MissingTimeCell;
        for (int a = 0; a < lonCount; ++a) {
            for (qint64 dy = -1; dy <= 1; ++dy) {
                for (qint64 dz = -1; dz <= 1; ++dz) {
                    if (missingTime && dz != 0)
                        continue;
                    Cell c;
                    c.lon = lonCells[a];
                    c.lat = home.lat + dy;
                    c.time = missingTime ? MissingTimeCell : home.time + dz;
                    const Slot *slot = findCell(c);
                    if (!slot)
                        continue;
                    for (int k = slot->begin; k < slot->end; ++k) {
                        const int j = m_order[size_t(k)];
                        if (j > i && !done[size_t(j)] && isPair(i, j))
                            out->push_back(j);
                    }
                }
            }
        }
        std::sort(out->begin(), out->end());
    }

private:
    struct Cell
    {
        qint64 lon = 0;
        qint64 lat = 0;
        qint64 time = 0;
        bool operator==(const Cell &o) const
        {
            return lon == o.lon && lat == o.lat && time == o.time;
        }
    };
    // The positions of one cell: m_order[begin..end).
    struct Slot
    {
        Cell cell;
        int begin = -1;
        int end = -1;
    };

    static quint64 hashOf(const Cell &c)
    {
        quint64 h = quint64(c.lon) * 0x9E3779B97F4A7C15ull;
        h = (h ^ (h >> 29)) + quint64(c.lat) * 0xBF58476D1CE4E5B9ull;
        h = (h ^ (h >> 31)) + quint64(c.time) * 0x94D049BB133111EBull;
        return h ^ (h >> 32);
    }

    // The positions ordered by cell, and an open-addressed table from each
    // occupied cell to its run of positions.
    void buildCells()
    {
        const int n = int(m_keys.size());
        m_order.resize(size_t(n));
        for (int p = 0; p < n; ++p)
            m_order[size_t(p)] = p;
        const auto less = [this](int a, int b) {
            const Cell &x = m_keys[size_t(a)];
            const Cell &y = m_keys[size_t(b)];
            if (x.lon != y.lon)
                return x.lon < y.lon;
            if (x.lat != y.lat)
                return x.lat < y.lat;
            if (x.time != y.time)
                return x.time < y.time;
            return a < b;
        };
        std::sort(m_order.begin(), m_order.end(), less);
        size_t size = 16;
        while (size < size_t(n) * 2)
            size *= 2;
        m_mask = size - 1;
        m_slots.assign(size, Slot());
        // Most neighbouring cells of a station are empty, and the table is
        // far larger than a cache: a bit per hash, eight times as many bits
        // as the table has slots yet a small part of its bytes, turns most
        // of them away without a look into the table.
        const size_t bits = size * 8;
        m_occupiedMask = bits - 1;
        m_occupied.assign(bits / 64, 0);
        for (int k = 0; k < n;) {
            const Cell &c = m_keys[size_t(m_order[size_t(k)])];
            int e = k + 1;
            while (e < n && m_keys[size_t(m_order[size_t(e)])] == c)
                ++e;
            const size_t hash = size_t(hashOf(c));
            const size_t bit = (hash >> 7) & m_occupiedMask;
            m_occupied[bit >> 6] |= quint64(1) << (bit & 63);
            size_t h = hash & m_mask;
            while (m_slots[h].begin >= 0)
                h = (h + 1) & m_mask;
            m_slots[h].cell = c;
            m_slots[h].begin = k;
            m_slots[h].end = e;
            k = e;
        }
    }

    const Slot *findCell(const Cell &c) const
    {
        const size_t hash = size_t(hashOf(c));
        const size_t bit = (hash >> 7) & m_occupiedMask;
        if (!(m_occupied[bit >> 6] & (quint64(1) << (bit & 63))))
            return nullptr;
        for (size_t h = hash & m_mask;; h = (h + 1) & m_mask) {
            const Slot &slot = m_slots[h];
            if (slot.begin < 0)
                return nullptr;
            if (slot.cell == c)
                return &slot;
        }
    }

    double m_dt;
    double m_dLon;
    double m_dLat;
    qint64 m_lonCells = 1;
    std::vector<double> m_lon;
    std::vector<double> m_lat;
    std::vector<double> m_time;
    std::vector<Cell> m_keys;
    std::vector<int> m_order;
    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    std::vector<quint64> m_occupied;
    size_t m_occupiedMask = 0;
};

QString listHeader(const RCollection &collection, const QList<HUXVariable *> &outputs)
{
    QString text = QStringLiteral(
                       "Group ID:METAVAR:INTEGER\tStation_ID:METAVAR:INTEGER\tCruise\tStation\tType"
                       "\tyyyy-mm-ddThh:mm\tLongitude\tLatitude\tSample Count\tFirst\tLast"
                       "\t<Availability>:METAVAR:TEXT:%1")
                       .arg(collection.variableCount() + 3);
    for (HUXVariable *v : outputs)
        text += QLatin1Char('\t') + columnLabel(v, collection.primaryVarIndex(), true);
    return text + QLatin1Char('\n');
}

// The list line of a station as its fields joined into one text: the form
// the list had first, kept for stations with a text beyond ASCII (whose
// bytes then come from the local code page's conversion of the whole line)
// and for dates and numbers outside the ordinary ranges.
QByteArray listLineTailText(RStation &station, int index, const QList<HUXVariable *> &outputs)
{
    const QChar tab(QLatin1Char('\t'));
    QString text;
    text.reserve(160);
    text += tab;
    text += QString::number(index + 1);
    for (const QString &field :
         {station.roleValueText(0), station.roleValueText(1), station.typeCode(), station.dateTimeText(),
          QString::number(station.longitude(nullptr), 'g', 6), QString::number(station.latitude(), 'g', 6),
          QString::number(station.sampleCount()), station.metaValueTextByType(HUXVariable::METAPRIMVARMIN),
          station.metaValueTextByType(HUXVariable::METAPRIMVARMAX)}) {
        text += tab;
        text += field;
    }
    text += tab;
    text += QLatin1Char('<');
    text += station.availabilityText();
    text += QLatin1Char('>');
    for (HUXVariable *v : outputs) {
        text += tab;
        text += station.metaValueText(v);
    }
    text += QLatin1Char('\n');
    return Platform::toLocal8Bit(text);
}

// The bytes of a station's list line, put together in one reused buffer:
// the texts of a list of 100,000 stations are most of the search's time
// when each field is a text of its own. Every piece writes exactly what
// the field's text would be; false where a piece has no such short form
// and the caller takes listLineTailText instead.
class ListLineWriter
{
public:
    ListLineWriter() { m_bytes.reserve(256); }

    bool write(RStation &station, int index, const QList<HUXVariable *> &outputs, QByteArray *line)
    {
        m_bytes.clear();
        put('\t');
        putInt(index + 1);
        put('\t');
        if (!putText(station.roleValueText(0)))
            return false;
        put('\t');
        if (!putText(station.roleValueText(1)))
            return false;
        put('\t');
        putTypeCode(station.roleValueText(PStation::TypeRole));
        put('\t');
        if (!putDateTime(station))
            return false;
        put('\t');
        if (!putShortNumber(station.longitude(nullptr)))
            return false;
        put('\t');
        if (!putShortNumber(station.latitude()))
            return false;
        put('\t');
        putInt(station.sampleCount());
        put('\t');
        if (!putText(station.metaValueTextByType(HUXVariable::METAPRIMVARMIN)))
            return false;
        put('\t');
        if (!putText(station.metaValueTextByType(HUXVariable::METAPRIMVARMAX)))
            return false;
        put('\t');
        put('<');
        if (!putText(station.availabilityText()))
            return false;
        put('>');
        for (HUXVariable *v : outputs) {
            put('\t');
            if (!putText(station.metaValueText(v)))
                return false;
        }
        put('\n');
        *line = QByteArray(m_bytes.data(), int(m_bytes.size()));
        return true;
    }

private:
    void put(char c) { m_bytes.push_back(c); }

    void putInt(int v)
    {
        char digits[16];
        const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, v);
        m_bytes.append(digits, r.ptr);
    }

    void putTwoDigits(int v)
    {
        put(char('0' + v / 10));
        put(char('0' + v % 10));
    }

    // An ASCII text is its own bytes in every local code page; any other
    // is left to the conversion of the whole line.
    bool putText(const QString &text)
    {
        const QChar *c = text.constData();
        const int n = text.size();
        for (int i = 0; i < n; ++i) {
            if (c[i].unicode() >= 0x80)
                return false;
        }
        for (int i = 0; i < n; ++i)
            put(char(c[i].unicode()));
        return true;
    }

    // The type letter as typeCode() gives it: B, C or X in capitals, or
    // nothing.
    void putTypeCode(const QString &type)
    {
        if (type.size() != 1)
            return;
        const ushort c = type.at(0).unicode();
        if (c == 'B' || c == 'b' || c == 'C' || c == 'c' || c == 'X' || c == 'x')
            put(char(c & ~0x20));
    }

    // QString::number(v, 'g', 6): six significant digits, trailing zeros
    // dropped. Within these bounds both write plain decimals rounded
    // correctly; they part only where the value lies exactly halfway
    // between two six-digit decimals (a float's 355.8125), which the text
    // rounds away from zero and to_chars to even. Such a value's shortest
    // form has seven digits ending in 5, and it is left to the text, as
    // are zero, the missing value and the exponent forms.
    bool putShortNumber(double v)
    {
        const double a = std::fabs(v);
        if (!(a >= 1e-4 && a < 99999.0))
            return false;
        char digits[32];
        std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::scientific);
        if (r.ec != std::errc())
            return false;
        int significant = 0;
        char last = 0;
        for (const char *c = digits; c < r.ptr && *c != 'e'; ++c) {
            if (*c >= '0' && *c <= '9') {
                ++significant;
                last = *c;
            }
        }
        if (significant == 7 && last == '5')
            return false;
        r = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::general, 6);
        if (r.ec != std::errc())
            return false;
        m_bytes.append(digits, r.ptr);
        return true;
    }

    // HUXStation::dateTimeText(): yyyy[-mm[-dd]] with Thh[:mm[:ss]] when
    // the hour is known, seconds only when there is at least one; years
    // outside 0..9999 are left to the text.
    bool putDateTime(const RStation &station)
    {
        const double year = station.roleValue(PStation::YearRole);
        const double month = station.roleValue(PStation::MonthRole);
        const double day = station.roleValue(PStation::DayRole);
        if (!HUX::isMissing(year)) {
            const int y = saturatingTrunc(year, HUX::MissingInt);
            if (y < 0 || y > 9999)
                return false;
            putTwoDigits(y / 100);
            putTwoDigits(y % 100);
            if (month >= 1.0 && month <= 12.0) {
                put('-');
                putTwoDigits(int(month));
                if (day >= 1.0 && day <= 31.0) {
                    put('-');
                    putTwoDigits(int(day));
                }
            }
        }
        const double hour = station.roleValue(PStation::HourRole);
        if (!(hour >= 0.0 && hour < 24.0))
            return true;
        const double minute = station.roleValue(PStation::MinuteRole);
        const double second = station.roleValue(PStation::SecondRole);
        put('T');
        putTwoDigits(int(hour));
        if (minute >= 0.0 && minute < 60.0) {
            put(':');
            putTwoDigits(int(minute));
            if (second >= 1.0 && second < 60.0) {
                put(':');
                putTwoDigits(int(second));
            }
        }
        return true;
    }

    std::string m_bytes;
};

QStringList metaTexts(const RStation &station, const QList<HUXVariable *> &vars)
{
    QStringList texts;
    for (HUXVariable *v : vars)
        texts << station.metaValueText(v);
    return texts;
}

// The group number a list line starts with; -1 when it starts with none.
int groupNumberOf(const QByteArray &line)
{
    int i = 0;
    qint64 number = 0;
    while (i < line.size() && line.at(i) >= '0' && line.at(i) <= '9') {
        number = number * 10 + (line.at(i) - '0');
        if (number > 2147483647)
            return -1;
        ++i;
    }
    return i == 0 ? -1 : int(number);
}

double parsedNumber(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : HUX::MissingValue;
}

bool isSet(int v)
{
    return v != HUX::MissingInt;
}

// The time of a list line's date text as the match criteria compare it:
// the day number, with the day fraction only when hour, minute and second
// are all given.
double listedTime(const QString &text)
{
    int year = HUX::MissingInt, month = HUX::MissingInt, day = HUX::MissingInt;
    int hour = HUX::MissingInt, minute = HUX::MissingInt;
    double seconds = HUX::MissingValue;
    const QByteArray bytes = text.trimmed().toLocal8Bit();
    RDateTime::parseDateText(bytes.constData(), 52, nullptr, year, month, day, hour, minute,
                             seconds);
    if (!isSet(year) || !isSet(month) || !isSet(day))
        return HUX::MissingValue;
    double t = absoluteDay(year, month, day);
    if (isSet(hour) && isSet(minute) && !HUX::isMissing(seconds))
        t += dayFraction(hour, minute, seconds);
    return t;
}

// What the search takes of a listed station's header: whether it could be
// read, the texts of the tested meta variables and its line behind the
// group number.
struct ListedHeader
{
    bool read = false;
    QStringList tests;
    QByteArray line;
};

// Reads the headers of the positions wanted (sorted here, once each) that
// are not read yet, in the order of their stations in the file.
void readListedHeaders(RStation &reader, ListLineWriter &lines, const RListedStations &stations,
                       const QList<HUXVariable *> &tests, const QList<HUXVariable *> &outputs,
                       std::vector<int> *wanted, std::vector<ListedHeader> *headers)
{
    std::sort(wanted->begin(), wanted->end());
    wanted->erase(std::unique(wanted->begin(), wanted->end()), wanted->end());
    std::vector<std::pair<int, int>> order; // station, position
    order.reserve(wanted->size());
    for (int p : *wanted) {
        if (!(*headers)[size_t(p)].read)
            order.emplace_back(stations.stationIndex(p), p);
    }
    std::sort(order.begin(), order.end());
    for (const auto &sp : order) {
        ListedHeader &h = (*headers)[size_t(sp.second)];
        if (reader.readHeader(sp.first) != HUX::NoErr)
            continue;
        h.read = true;
        h.tests = metaTexts(reader, tests);
        if (!lines.write(reader, sp.first, outputs, &h.line))
            h.line = listLineTailText(reader, sp.first, outputs);
    }
}

QList<HUXVariable *> duplicateMetaVariables(const RCollection &collection, const QList<int> &ids)
{
    QList<HUXVariable *> variables;
    for (int id : ids) {
        if (HUXVariable *v = collection.metaVariable(id))
            variables << v;
    }
    return variables;
}

// The list goes out in pieces of some size: a write for each line's group
// number and text would cost more than the line itself. A failed write is
// kept, and nothing is written after it.
class DuplicateListOutput
{
public:
    static constexpr int FlushBytes = 1 << 16;

    DuplicateListOutput(QFile *file, const QByteArray &header) : m_file(file), m_out(header)
    {
        m_out.reserve(FlushBytes + 4096);
    }
    void putGroupLine(int group, const QByteArray &line)
    {
        const std::to_chars_result r = std::to_chars(m_number, m_number + sizeof m_number, group);
        m_out.append(m_number, int(r.ptr - m_number));
        m_out.append(line);
    }
    void flushWhenFull()
    {
        if (m_out.size() >= FlushBytes)
            flush();
    }
    void flush()
    {
        if (!m_failed && !m_out.isEmpty() && m_file->write(m_out) != m_out.size())
            m_failed = true;
        m_out.clear();
    }
    bool failed() const { return m_failed; }
    void setFailed() { m_failed = true; }

private:
    QFile *m_file;
    QByteArray m_out;
    char m_number[16];
    bool m_failed = false;
};

// What the search for duplicates goes through: the listed stations, the
// meta variables compared and listed, and the progress steps of g stations.
struct DuplicateSearch
{
    const RListedStations &stations;
    const QList<HUXVariable *> &tests;
    const QList<HUXVariable *> &outputs;
    RProgress *progress;
    int depth;
    int g;
};

// The pairs of a block of positions are found first, and the headers they
// need read in the order of the file: the stations of a group lie far apart
// in it, and read one pair after the other each would be a read of its own
// instead of a part of a run. *wanted gets every position whose header the
// block needs.
void findBlockCandidates(const DuplicateGrid &grid, const std::vector<char> &done, int from, int to,
                         std::vector<std::vector<int>> *nearOf, std::vector<int> *wanted)
{
    wanted->clear();
    for (int i = from; i < to; ++i) {
        std::vector<int> &near = (*nearOf)[size_t(i - from)];
        near.clear();
        if (done[size_t(i)])
            continue;
        grid.candidates(i, done, &near);
        if (near.empty())
            continue;
        wanted->push_back(i);
        wanted->insert(wanted->end(), near.begin(), near.end());
    }
}

// The groups of the block's stations: a station and the candidates near it
// whose compared meta values equal its own, each listed once; a pair that a
// station of the block already took is passed over. False when the user
// cancelled.
bool listBlockGroups(const DuplicateSearch &search, int from, int to, const std::vector<std::vector<int>> &nearOf,
                     const std::vector<ListedHeader> &headers, std::vector<char> *done, DuplicateListOutput *out,
                     int *groups, int *duplicates)
{
    for (int i = from; i < to; ++i) {
        if (search.depth && i % search.g == 0 && i > 0 && search.progress->step(true))
            return false;
        const std::vector<int> &near = nearOf[size_t(i - from)];
        const ListedHeader &first = headers[size_t(i)];
        if ((*done)[size_t(i)] || near.empty() || !first.read)
            continue;
        int count = 0;
        for (int j : near) {
            const ListedHeader &other = headers[size_t(j)];
            if ((*done)[size_t(j)] || !other.read || other.tests != first.tests)
                continue;
            if (count == 0) {
                ++*groups;
                out->putGroupLine(*groups, first.line);
            }
            out->putGroupLine(*groups, other.line);
            (*done)[size_t(j)] = 1;
            ++count;
        }
        *duplicates += count;
    }
    return true;
}

// Every listed station against the candidates the grid finds near it, block
// by block of positions; false when the user cancelled.
bool listDuplicateGroups(RCollection *collection, const DuplicateGrid &grid, const DuplicateSearch &search,
                         DuplicateListOutput *out, int *groups, int *duplicates)
{
    const int n = search.stations.count();
    std::vector<char> done(size_t(n), 0);
    constexpr int BlockPositions = 512;
    std::vector<std::vector<int>> nearOf(BlockPositions);
    std::vector<ListedHeader> headers(static_cast<size_t>(n));
    std::vector<int> wanted;
    RStation reader(collection, RCollection::HeaderStationCapacity);
    ListLineWriter lines;
    for (int from = 0; from < n && !out->failed(); from += BlockPositions) {
        const int to = std::min(n, from + BlockPositions);
        findBlockCandidates(grid, done, from, to, &nearOf, &wanted);
        readListedHeaders(reader, lines, search.stations, search.tests, search.outputs, &wanted, &headers);
        if (!listBlockGroups(search, from, to, nearOf, headers, &done, out, groups, duplicates))
            return false;
        for (int p : wanted)
            headers[size_t(p)] = ListedHeader();
        out->flushWhenFull();
    }
    return true;
}

} // namespace

HUX::Status RCollection::findDuplicateStations(const QList<int> &testMetaIds,
                                               const QList<int> &outputMetaIds,
                                               double timeToleranceHours,
                                               double longitudeTolerance,
                                               double latitudeTolerance,
                                               const RListedStations *stations,
                                               const QString &listPath, int *duplicateCount,
                                               int *groupCount)
{
    RCollectionInventory *inv = inventory();
    if (!inv)
        return HUX::BadParameter;
    const double dt = std::max(timeToleranceHours / 24.0, 0.00007);
    const double dLon = std::max(longitudeTolerance, 0.0000001);
    const double dLat = std::max(latitudeTolerance, 0.0000001);
    if (!std::isfinite(dt) || !std::isfinite(dLon) || !std::isfinite(dLat))
        return HUX::BadParameter;
    if (listPath.isEmpty())
        return HUX::FileOpenErr;
    QFile file(listPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return HUX::FileOpenErr;
    const QList<HUXVariable *> tests = duplicateMetaVariables(*this, testMetaIds);
    const QList<HUXVariable *> outputs = duplicateMetaVariables(*this, outputMetaIds);

    const int n = stations ? stations->count() : 0;
    // Steps of g stations; at least one station a step for any list size.
    const int g = n > 0 ? std::max(1, std::min(std::max(5, 500000 / n), n / 10)) : 1;
    const int depth = m_progress && n > ProgressThreshold
                          ? m_progress->begin(IdentifyingTask, std::max(1, n / g))
                          : 0;
    DuplicateListOutput out(&file, Platform::toLocal8Bit(listHeader(*this, outputs)));
    bool cancelled = false;
    int duplicates = 0;
    int groups = 0;
    if (n > 0) {
        const DuplicateGrid grid(*inv, stationCount(), *stations, dt, dLon, dLat);
        const DuplicateSearch search{*stations, tests, outputs, m_progress, depth, g};
        cancelled = !listDuplicateGroups(this, grid, search, &out, &groups, &duplicates);
    }
    out.flush();
    if (!out.failed() && !file.flush())
        out.setFailed();
    file.close();
    if (depth)
        m_progress->end(depth);
    // A list cut short by a full disk would name groups without all their
    // stations: it is not left behind as if it were whole.
    if (out.failed()) {
        file.remove();
        return HUX::FileWriteErr;
    }
    if (duplicates == 0) {
        file.remove();
    } else {
        if (duplicateCount)
            *duplicateCount = duplicates;
        if (groupCount)
            *groupCount = groups;
    }
    return cancelled ? HUX::UserAbort : HUX::NoErr;
}

namespace {

// The groups of a duplicate list one after the other, each as its lines
// (pieces of at most MaxLineLength characters); lines without a group
// number are passed over.
class DuplicateListGroups
{
public:
    explicit DuplicateListGroups(QFile *file) : m_file(file)
    {
        QByteArray header;
        readPiece(&header);
    }

    // The next group's number and lines; false at the end of the list.
    bool next(int *number, QList<QByteArray> *lines)
    {
        lines->clear();
        if (!m_pending) {
            QByteArray line;
            while (readPiece(&line)) {
                if (holdIfGrouped(line))
                    break;
            }
        }
        if (!m_pending)
            return false;
        *number = m_pendingGroup;
        lines->append(m_pendingLine);
        m_pending = false;
        QByteArray line;
        while (readPiece(&line)) {
            const int g = groupNumberOf(line);
            if (g < 0)
                continue;
            if (g != *number) {
                holdIfGrouped(line);
                break;
            }
            lines->append(line);
        }
        return true;
    }

private:
    // One piece of at most MaxLineLength characters; false at the end.
    bool readPiece(QByteArray *piece)
    {
        const qint64 got = m_file->readLine(m_buffer, sizeof m_buffer);
        if (got < 0)
            return false;
        *piece = QByteArray(m_buffer, int(got));
        while (piece->endsWith('\n') || piece->endsWith('\r'))
            piece->chop(1);
        return true;
    }

    // Keeps a line that starts a group for the next call.
    bool holdIfGrouped(const QByteArray &line)
    {
        const int g = groupNumberOf(line);
        if (g < 0)
            return false;
        m_pending = true;
        m_pendingGroup = g;
        m_pendingLine = line;
        return true;
    }

    QFile *m_file;
    char m_buffer[MaxLineLength + 1];
    bool m_pending = false;
    int m_pendingGroup = -1;
    QByteArray m_pendingLine;
};

// The stations of the collection that the group's lines name, each once,
// in the order found.
QVector<int> locateGroupStations(RCollection *collection, RStationMatchCriteria &criteria,
                                 const QList<QByteArray> &lines)
{
    QVector<int> located;
    QList<int> found;
    for (const QByteArray &l : lines) {
        const QStringList fields = Platform::fromLocal8Bit(l).split(QLatin1Char('\t'));
        if (fields.size() < 8)
            continue;
        criteria.findStations(collection, &found, fields.at(2), fields.at(3), fields.at(4),
                              listedTime(fields.at(5)), parsedNumber(fields.at(6)),
                              parsedNumber(fields.at(7)));
        for (int index : found) {
            if (!located.contains(index))
                located << index;
        }
    }
    return located;
}

// Deletes every located station but the keep-th; false when the group is
// left as it is (a keep number beyond the located stations, or a kept
// station that cannot be read).
bool keepOneOfGroup(RCollection *collection, QVector<int> located, int keep, const QString &groupSize,
                    bool cf6)
{
    if (keep < 1 || keep > located.size())
        return false;
    RStation *kept = collection->workingStation();
    std::unique_ptr<RStation> own;
    if (!kept) {
        own.reset(new RStation(collection, RCollection::HeaderStationCapacity));
        kept = own.get();
    }
    if (kept->readHeader(located.at(keep - 1)) != HUX::NoErr)
        return false;
    const QString label = kept->label(cf6, true);
    located.removeAt(keep - 1);
    collection->appendLogEntry(QStringLiteral("DELETEDUPLICATES"),
                               QStringLiteral("%1 duplicate station(s) of %2").arg(groupSize, label), nullptr);
    if (!located.isEmpty()) {
        std::sort(located.begin(), located.end());
        collection->deleteStations(located.constData(), located.size(), false, true, QString());
    }
    return true;
}

// Adds the samples of source to target: the values of a sample whose
// primary value matches one of the target's own samples go there, others
// become new samples where the matcher adds them. current holds the sample
// index of each of the target's own samples, as insertions move them.
// False when a sample could not be inserted.
bool mergeSamplesInto(RCollection *collection, RStation &target, RStation &source, HUXVariable *primary,
                      const RSampleMatcher &matcher, const QVector<double> &own, QVector<int> *current)
{
    const int samples = source.sampleCount();
    const double *values = source.varValues(primary, false);
    const quint8 *flags = source.qualityFlags(primary);
    if (!values)
        return true;
    const QVector<double> primaryValues(values, values + samples);
    const QVector<quint8> primaryFlags =
        flags ? QVector<quint8>(flags, flags + samples) : QVector<quint8>(samples, '1');
    const int vars = collection->variableCount();
    const int primaryIndex = collection->primaryVarIndex();
    for (int s = 0; s < samples; ++s) {
        const double v = primaryValues.at(s);
        // A sample without a primary value has no place in a profile.
        if (HUX::isMissing(v))
            continue;
        int at = -1;
        const int match = matcher.findMatch(v, own.constData(), own.size());
        if (match >= 0) {
            at = current->at(match);
        } else if (matcher.addNonMatchingSamples()) {
            at = target.insertSample(v, primaryFlags.at(s), false);
            if (at < 0)
                return false;
            for (int &c : *current) {
                if (c >= at)
                    ++c;
            }
        } else {
            continue;
        }
        for (int j = 0; j < vars; ++j) {
            if (j == primaryIndex)
                continue;
            HUXVariable *var = collection->variable(j);
            if (!var)
                continue;
            quint8 flag = 0;
            if (var->isNumeric()) {
                const double value = source.value(var, s, &flag);
                if (!HUX::isMissing(value))
                    target.setValue(var, at, value, flag);
            } else {
                const char *text = source.textValue(var, s, &flag);
                if (text && *text)
                    target.setTextValue(var, at, QString::fromLocal8Bit(text), flag, true);
            }
        }
    }
    return true;
}

// Merges the located stations into one new last station and deletes them;
// false when the group is left as it is. Every located station is read
// before anything is changed, so that an unreadable one leaves the whole
// group in place.
bool mergeGroup(RCollection *collection, RSampleMatcher &matcher, QVector<int> located,
                const QString &groupSize, bool cf6)
{
    HUXVariable *primary = collection->primaryVariable();
    if (!primary)
        return false;
    RStation target(collection, RCollection::WorkingStationCapacity);
    if (target.readData(located.first()) != HUX::NoErr)
        return false;
    std::vector<std::unique_ptr<RStation>> sources;
    for (int k = 1; k < located.size(); ++k) {
        sources.emplace_back(new RStation(collection, RCollection::WorkingStationCapacity));
        if (sources.back()->readData(located.at(k)) != HUX::NoErr)
            return false;
    }

    const int ownCount = target.sampleCount();
    QVector<double> own(ownCount, HUX::MissingValue);
    if (const double *values = target.varValues(primary, false))
        std::copy(values, values + ownCount, own.begin());
    double maximum = HUX::MissingValue;
    for (double v : own) {
        if (!HUX::isMissing(v) && (HUX::isMissing(maximum) || v > maximum))
            maximum = v;
    }
    matcher.setFromPercent(HUX::isMissing(maximum) ? 0.0 : maximum, 1.0, true);
    QVector<int> current(ownCount);
    for (int k = 0; k < ownCount; ++k)
        current[k] = k;

    QStringList labels;
    for (const std::unique_ptr<RStation> &source : sources) {
        labels << source->label(cf6, true);
        if (!mergeSamplesInto(collection, target, *source, primary, matcher, own, &current))
            return false;
    }

    // The merged station is written before the group is deleted, so that
    // a failed write loses nothing.
    if (target.write(-1, true, true) != HUX::NoErr)
        return false;
    // The inserted samples are recorded once they are stored.
    target.logPendingEdits();
    collection->backEnd()->writeStationCount(-1);
    collection->appendLogEntry(QStringLiteral("MERGEDUPLICATES"),
                               QStringLiteral("%1 station(s) into %2").arg(groupSize, target.label(cf6, true)),
                               nullptr);
    std::sort(located.begin(), located.end());
    collection->deleteStations(located.constData(), located.size(), false, true, QString());
    if (cf6)
        collection->logStationEdit(QStringLiteral("MERGEDUPLICATES"),
                                   QStringLiteral("with station(s) { ") + labels.join(QStringLiteral(", "))
                                       + QStringLiteral(" }"),
                                   &target, QString());
    return true;
}

} // namespace

HUX::Status RCollection::processDuplicates(const QString &listPath, int groupCount,
                                           const DuplicateActionPrompt &prompt)
{
    QFile file(listPath);
    if (listPath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return HUX::FileOpenErr;

    RStationMatchCriteria criteria;
    RSampleMatcher matcher(settingsFilePath());
    const bool cf6 = formatCode() == PCollection::CF6Format;
    const int depth =
        m_progress && groupCount > 0 ? m_progress->begin(InspectingTask, groupCount) : 0;

    DuplicateListGroups list(&file);
    int action = 2;
    int mode = 2;
    int keep = 1;
    int handled = 0;
    bool cancelled = false;
    int number = 0;
    QList<QByteArray> lines;
    while (list.next(&number, &lines)) {
        if (depth && (m_progress->step(true) || m_progress->isAborted())) {
            cancelled = true;
            break;
        }
        if (prompt && mode != 3) {
            if (!prompt(number, lines.size(), &action, &mode, &keep)) {
                mode = 2;
                action = 2;
            }
            if (mode == 0) {
                action = 0;
                if (m_progress)
                    m_progress->setAborted(true);
            }
        }
        if (mode <= 1 || action <= 0 || lines.size() < 2)
            continue;
        const QVector<int> located = locateGroupStations(this, criteria, lines);
        if (located.isEmpty())
            continue;
        const QString groupSize = QString::number(lines.size() - 1);
        if (action == 1 ? keepOneOfGroup(this, located, keep, groupSize, cf6)
                        : mergeGroup(this, matcher, located, groupSize, cf6))
            ++handled;
    }
    file.close();
    if (handled > 0)
        updateInventory(true, true);
    if (depth)
        m_progress->end(depth);
    return cancelled ? HUX::UserAbort : HUX::NoErr;
}

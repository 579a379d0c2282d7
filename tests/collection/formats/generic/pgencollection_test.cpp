// The generic collection format: the ".var" header, the station records of
// ".hob" and the blocks of ".dob" in both byte orders, reading and storing
// stations.

#include "support/genericcollection.h"

#include "huxcollection.h"
#include "huxstation.h"
#include "huxerror.h"
#include "huxvariable.h"
#include "pgencollection.h"
#include "recordjournal.h"
#include "recordview.h"
#include "testsupport.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>

namespace {

// Stores stations through the library and checks the bytes of ".var", ".hob" and ".dob" with a
// decoder of its own, so that a mistake shared by the library's reader and writer still shows.
// Other tests go the opposite way: they patch those bytes, leave a journal behind or kill the
// writer, and then open the result with the library. A record of ".hob" holds the offset and the
// counts by which its block in ".dob" is found, so many cases turn on these fields agreeing. The
// damage suites share a collection of 40 stations and its big-endian twin.
constexpr double M = GenericStation::Missing;

// --- An independent reader of the file layout -------------------------------

struct RawRecord
{
    // The text fields have fixed widths of 21, 21 and 2 bytes; these hold the text before the
    // first zero byte.
    QByteArray cruise, station, type;
    float lon = 0, lat = 0, depth = 0, maximum = 0;
    qint16 day = 0, minute = 0, month = 0, hour = 0, year = 0;
    // Start of the station's block in the ".dob". It is unsigned because a block may begin beyond
    // 2 GB.
    quint32 offset = 0;
    // Number of places in the block, over the variables it holds. A block is 4 bytes per value
    // followed by one flag byte per value, so 6 values take 24 + 6 = 30 bytes.
    qint32 valueCount = 0;
    // One count per data variable. The first doubles as the sample count; the others count the
    // values that are not missing, so {201, M, 199} gives 2 although it takes three places in the
    // block.
    QVector<quint16> counts;
};

// Copies the bytes out because a field may lie at an address not aligned for T, then turns them
// from the file's order into the host's. There is no range check: at + sizeof(T) must lie within
// bytes.
template <typename T>
T fieldAt(const QByteArray &bytes, int at, bool bigEndian)
{
    T v;
    std::memcpy(&v, bytes.constData() + at, sizeof v);
    return bigEndian ? qFromBigEndian(v) : qFromLittleEndian(v);
}

// Swaps the bits as an integer and only then copies them into a float, so that a swapped pattern
// is never held as a floating point number.
float floatAt(const QByteArray &bytes, int at, bool bigEndian)
{
    const quint32 bits = fieldAt<quint32>(bytes, at, bigEndian);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Cuts the field at its first zero byte. Text that fills the whole width has no such byte and is
// returned uncut.
QByteArray textAt(const QByteArray &bytes, int at, int width)
{
    const QByteArray field = bytes.mid(at, width);
    const int end = field.indexOf('\0');
    return end >= 0 ? field.left(end) : field;
}

// Record i of a ".hob". In a big-endian file each pair of 16-bit date fields
// was written as one 32-bit word, so the second field of a pair comes first.
RawRecord decodeRecord(const QByteArray &hob, int index, int nData, bool bigEndian)
{
    // A record is 80 fixed bytes and a 16-bit count per data variable: 84 bytes for two variables,
    // 86 for three. The first record follows the 6 bytes of magic, so with three variables record
    // 1 starts at 6 + 86 = 92.
    const int recLen = 80 + 2 * nData;
    const QByteArray r = hob.mid(6 + recLen * index, recLen);
    RawRecord out;
    out.cruise = textAt(r, 0, 21);
    out.station = textAt(r, 21, 21);
    out.type = textAt(r, 42, 2);
    out.lon = floatAt(r, 44, bigEndian);
    out.lat = floatAt(r, 48, bigEndian);
    out.depth = floatAt(r, 52, bigEndian);
    out.maximum = floatAt(r, 56, bigEndian);
    // Places of the first and second field within a pair. Little-endian day and minute lie at 60
    // and 62, big-endian ones at 62 and 60; month and hour swap in the same way at 64.
    const int a = bigEndian ? 2 : 0;
    const int b = bigEndian ? 0 : 2;
    out.day = fieldAt<qint16>(r, 60 + a, bigEndian);
    out.minute = fieldAt<qint16>(r, 60 + b, bigEndian);
    out.month = fieldAt<qint16>(r, 64 + a, bigEndian);
    out.hour = fieldAt<qint16>(r, 64 + b, bigEndian);
    // The year shares its 32-bit word with padding, so it is found at 68 in a little-endian file
    // and at 70 in a big-endian one.
    out.year = fieldAt<qint16>(r, 68 + a, bigEndian);
    out.offset = fieldAt<quint32>(r, 72, bigEndian);
    out.valueCount = fieldAt<qint32>(r, 76, bigEndian);
    for (int v = 0; v < nData; ++v)
        out.counts.append(fieldAt<quint16>(r, 80 + 2 * v, bigEndian));
    return out;
}

// Overwrites sizeof(T) bytes in place. The array is not extended, so the range has to exist
// already.
template <typename T>
void putBig(QByteArray &bytes, int at, T v)
{
    const T big = qToBigEndian(v);
    std::memcpy(bytes.data() + at, &big, sizeof big);
}

// The big-endian twin of a native collection: the same ".var", and every
// number of ".hob" and ".dob" written big-endian, field by field.
void makeBigEndianTwin(const QString &stem, const QString &twinStem, int nData, int stations)
{
    // The ".var" is text and reads the same in both byte orders, so a plain copy does. A failed
    // ASSERT in this helper returns from the helper alone; the calling test runs on with the
    // failure recorded.
    ASSERT_TRUE(QFile::copy(stem + ".var", twinStem + ".var"));
    const QByteArray hob = testsupport::readBytes(stem + ".hob");
    const QByteArray dob = testsupport::readBytes(stem + ".dob");
    // The loop below decodes the source as little-endian, which this magic stands for; a source
    // with the other magic would be swapped into nonsense.
    ASSERT_TRUE(hob.startsWith("HUX4.0"));
    const int recLen = 80 + 2 * nData;
    // The magic tells a reader the byte order. Both magics are 6 bytes long, so the records keep
    // their positions, and the text fields come over unchanged with the rest of the bytes.
    QByteArray twinHob = "HUXsol" + hob.mid(6);
    QByteArray twinDob = dob;
    for (int i = 0; i < stations; ++i) {
        const RawRecord r = decodeRecord(hob, i, nData, false);
        const int base = 6 + recLen * i;
        // Longitude, latitude, depth and maximum at 44, 48, 52 and 56, moved as bit patterns
        // without passing through a float.
        for (int k = 0; k < 4; ++k) {
            quint32 bits;
            std::memcpy(&bits, hob.constData() + base + 44 + 4 * k, 4);
            putBig(twinHob, base + 44 + 4 * k, qFromLittleEndian(bits));
        }
        // Within each pair the second field goes first: the minute takes 60, where the native file
        // has the day, and the day takes 62. Writing them in native order would let a reader take
        // the day for the minute.
        putBig(twinHob, base + 60, r.minute);
        putBig(twinHob, base + 62, r.day);
        putBig(twinHob, base + 64, r.hour);
        putBig(twinHob, base + 66, r.month);
        // The padding beside the year is written as zero, and the year moves behind it to 70.
        putBig(twinHob, base + 68, qint16(0));
        putBig(twinHob, base + 70, r.year);
        putBig(twinHob, base + 72, r.offset);
        putBig(twinHob, base + 76, r.valueCount);
        for (int v = 0; v < nData; ++v)
            putBig(twinHob, base + 80 + 2 * v, r.counts.at(v));
        // Only the 4-byte values are swapped. The flags behind them are single bytes and came with
        // the copy of the ".dob". Positions are cast to int, so the helper suits blocks below 2
        // GB.
        for (int k = 0; k < r.valueCount; ++k) {
            quint32 bits;
            std::memcpy(&bits, dob.constData() + r.offset + 4 * k, 4);
            putBig(twinDob, static_cast<int>(r.offset) + 4 * k, qFromLittleEndian(bits));
        }
    }
    ASSERT_TRUE(testsupport::writeBytes(twinStem + ".hob", twinHob));
    ASSERT_TRUE(testsupport::writeBytes(twinStem + ".dob", twinDob));
}

// Exact comparison is right here, since both stations were read from the same stored numbers in
// two byte orders. EXPECT rather than ASSERT lets one run report several differing fields.
void expectSameStation(const GenericStation &a, const GenericStation &b)
{
    EXPECT_EQ(a.cruise, b.cruise);
    EXPECT_EQ(a.station, b.station);
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.lon, b.lon);
    EXPECT_EQ(a.lat, b.lat);
    EXPECT_EQ(a.depth, b.depth);
    EXPECT_EQ(a.maximum, b.maximum);
    EXPECT_EQ(a.year, b.year);
    EXPECT_EQ(a.month, b.month);
    EXPECT_EQ(a.day, b.day);
    EXPECT_EQ(a.hour, b.hour);
    EXPECT_EQ(a.minute, b.minute);
    EXPECT_EQ(a.columns, b.columns);
    EXPECT_EQ(a.flags, b.flags);
}

// Sets type B, depth 4100 and 5 March 2020, 13:45, which several tests expect to find again in the
// records. The flags and the maximum stay as GenericStation sets them.
GenericStation profile(const QString &cruise, const QString &label, double lon, double lat,
                       const QVector<QVector<double>> &columns)
{
    GenericStation s;
    s.cruise = cruise;
    s.station = label;
    s.type = QStringLiteral("B");
    s.lon = lon;
    s.lat = lat;
    s.depth = 4100;
    s.year = 2020;
    s.month = 3;
    s.day = 5;
    s.hour = 13;
    s.minute = 45;
    s.columns = columns;
    return s;
}

// Latin-1 turns each byte into one character, so string positions are byte columns of the header.
// The file is not opened in text mode, so a CR would stay visible. An unreadable file gives an
// empty list, and a final line feed gives an empty last entry.
QStringList varLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll()).split(QLatin1Char('\n'));
}

class GenericFormat : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running with an unusable folder.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const char *name) const { return dir.filePath(QLatin1String(name)); }

    // Each test gets a new fixture and so a new folder, removed with it. That is why nearly all
    // tests can use the same names "g.var", "g.hob" and "g.dob".
    QTemporaryDir dir;
};

// --- The ".var" header --------------------------------------------------------

TEST_F(GenericFormat, HeaderReadsVariablesDigitsAndCount)
{
    // A header as an older program wrote it: CR LF line ends, a magic of
    // another version, digits beyond the limit.
    const QByteArray var = "HUX4.1\r\nCollection: old\r\n      Type: HYD\r\n     Nstat: 0\r\n"
                           " Variables: 3\r\n\r\n"
                           + QByteArray("Depth [m]").leftJustified(60, ' ') + " 8.1\r\n"
                           + QByteArray("Temperature [~^oC]").leftJustified(60, ' ') + " 8.7\r\n"
                           + QByteArray("Salinity").leftJustified(60, ' ') + " 8.3\r\n";
    ASSERT_TRUE(testsupport::writeBytes(path("old.var"), var));
    HUXCollection c(path("old.var"), QString());
    ASSERT_EQ(c.backEnd()->formatCode(), PCollection::GenericFormat);
    // The definitions come from the ".var" alone: this folder holds no ".hob" or ".dob", and the
    // collection is not opened.
    ASSERT_EQ(c.readVariableDefinitions(), HUX::NoErr);
    ASSERT_EQ(c.variableCount(), 3);
    // The text in square brackets is split off as the units and the blank before it goes too;
    // "Salinity" below has no brackets and stays whole.
    EXPECT_EQ(c.variable(0)->label(), QStringLiteral("Depth"));
    EXPECT_EQ(c.variable(0)->units(), QStringLiteral("m"));
    EXPECT_EQ(c.variable(0)->significantDigits(), 1);
    EXPECT_EQ(c.variable(1)->label(), QStringLiteral("Temperature"));
    EXPECT_EQ(c.variable(1)->units(), QStringLiteral("~^oC"));
    // The header line ends in " 8.7"; 7 digits are beyond the limit and are brought down to 4,
    // while the 1 of the depth is taken as it is.
    EXPECT_EQ(c.variable(1)->significantDigits(), 4);
    EXPECT_EQ(c.variable(2)->label(), QStringLiteral("Salinity"));
    for (int v = 0; v < 3; ++v) {
        EXPECT_EQ(c.variable(v)->valueType(), HUXVariable::FLOAT);
        EXPECT_EQ(c.variable(v)->varType(), HUXVariable::BASIC);
    }

    // The twelve meta variables in header order, "Max" after the first
    // data variable.
    ASSERT_EQ(c.metaVariableCount(), 12);
    // The order is that of the fields in a record: minute after day and hour after month, as the
    // pairs lie at 60 and 64.
    const int types[] = {HUXVariable::METACRUISE,   HUXVariable::METASTATION,
                         HUXVariable::METATYPE,     HUXVariable::METALONGITUDE,
                         HUXVariable::METALATITUDE, HUXVariable::METABOTDEPTH,
                         HUXVariable::METAPRIMVARMAX, HUXVariable::METADAY,
                         HUXVariable::METAMINUTE,   HUXVariable::METAMONTH,
                         HUXVariable::METAHOUR,     HUXVariable::METAYEAR};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(c.metaVariable(i)->varType(), types[i]) << i;
    // The maximum borrows label, units and digits from data variable 0, so "Depth [m]" with 1
    // digit gives "Max Depth" in m with 1 digit.
    const HUXVariable *max = c.metaVariableByType(HUXVariable::METAPRIMVARMAX);
    EXPECT_EQ(max->label(), QStringLiteral("Max Depth"));
    EXPECT_EQ(max->units(), QStringLiteral("m"));
    EXPECT_EQ(max->significantDigits(), 1);
}

TEST_F(GenericFormat, ForeignHeaderIsRefused)
{
    ASSERT_TRUE(testsupport::writeBytes(path("x.var"), "XYZ4.0\nCollection: x\n"));
    HUXCollection c(path("x.var"), QString());
    // Reading the definitions names the reason, an unsupported format, whereas the open below
    // reports the general open error. "HUX4.1" was accepted above, so a different version number
    // alone does not make a header foreign.
    EXPECT_EQ(c.readVariableDefinitions(), HUX::CollFormatUnsupported);
    EXPECT_EQ(c.open(PCollection::ReadWrite, QString()), HUX::CollOpenErr);
    // A read-write open of an empty collection makes its side files; a foreign header has to stop
    // it before that.
    EXPECT_FALSE(QFileInfo::exists(path("x.hob")));
}

TEST_F(GenericFormat, StationCountRewritesOnlyItsLine)
{
    auto c = createGenericCollection(path("g.var"), {"Depth [m]", "Temperature [~^oC]"});
    ASSERT_TRUE(c);
    const QStringList before = varLines(path("g.var"));
    ASSERT_EQ(c->backEnd()->writeStationCount(6), HUX::NoErr);
    const QStringList after = varLines(path("g.var"));
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.at(0), QStringLiteral("HUX4.0"));
    EXPECT_EQ(after.at(1), QStringLiteral("Collection: g"));
    EXPECT_EQ(after.at(2), QStringLiteral("      Type: HYD"));
    EXPECT_EQ(after.at(3), QStringLiteral("     Nstat: 6"));
    EXPECT_EQ(after.at(4), QStringLiteral(" Variables: 2"));
    EXPECT_EQ(after.at(5), QString());
    // The name is padded to 60 columns and followed by a blank, the width 8 and the digits. No
    // digits were set here, so the 2 is what a new variable starts with.
    EXPECT_EQ(after.at(6), QStringLiteral("Depth [m]").leftJustified(60) + " 8.2");
    EXPECT_EQ(after.at(7), QStringLiteral("Temperature [~^oC]").leftJustified(60) + " 8.2");
    // From the blank line on nothing may differ from the header as it was first written; of the
    // lines above, the station count is the one that changed.
    for (int i = 5; i < after.size(); ++i)
        EXPECT_EQ(after.at(i), before.at(i));
}

TEST_F(GenericFormat, CountsOfEveryWidthKeepTheHeaderWhole)
{
    // Counts of as many digits as the last are rewritten where they lie,
    // longer ones with the whole header: either way the header reads the
    // same as one written whole.
    auto c = createGenericCollection(path("g.var"), {"Depth [m]", "Temperature [~^oC]"});
    ASSERT_TRUE(c);
    const QStringList before = varLines(path("g.var"));
    // The steps cover each case: 7 to 8 and 10 to 11 keep the width, 9 to 10 and 99 to 100 grow
    // it, and 100 to 5 shrinks it by two digits. Leftover bytes of a longer header would show as a
    // changed or additional line.
    for (const int count : {7, 8, 9, 10, 11, 99, 100, 5}) {
        SCOPED_TRACE(count);
        ASSERT_EQ(c->backEnd()->writeStationCount(count), HUX::NoErr);
        QStringList expected = before;
        expected[3] = QStringLiteral("     Nstat: %1").arg(count);
        EXPECT_EQ(varLines(path("g.var")), expected);
    }
    // A variable's new digits, label or units go out with the next count,
    // also one of the same width, and the count after them is rewritten
    // where it lies again.
    const struct
    {
        // The edits pile up on one collection: the third expects "Pressure", which the second has
        // set.
        std::function<void(HUXCollection &)> edit;
        int line;
        QString expected;
    } edits[] = {
        {[](HUXCollection &g) { g.variable(1)->setSignificantDigits(4); }, 7,
         QStringLiteral("Temperature [~^oC]").leftJustified(60) + " 8.4"},
        {[](HUXCollection &g) { g.variable(0)->setLabel(QStringLiteral("Pressure")); }, 6,
         QStringLiteral("Pressure [m]").leftJustified(60) + " 8.2"},
        {[](HUXCollection &g) { g.variable(0)->setUnits(QStringLiteral("dbar")); }, 6,
         QStringLiteral("Pressure [dbar]").leftJustified(60) + " 8.2"},
    };
    // The last count written above was 5, and the loop writes 6, 7, 7, 8, 8 and 9, all one digit
    // wide. The width alone therefore never asks for a new header; a writer that overlooked the
    // edit would replace the digit and leave the variable's line stale.
    int count = 6;
    for (const auto &e : edits) {
        SCOPED_TRACE(e.expected.toStdString());
        e.edit(*c);
        for (const int next : {count, count + 1}) {
            ASSERT_EQ(c->backEnd()->writeStationCount(next), HUX::NoErr);
            const QStringList after = varLines(path("g.var"));
            ASSERT_EQ(after.size(), before.size());
            EXPECT_EQ(after.at(3), QStringLiteral("     Nstat: %1").arg(next));
            EXPECT_EQ(after.at(e.line), e.expected);
        }
        ++count;
    }
}

TEST_F(GenericFormat, LongLabelsStayInTheirColumns)
{
    // The cut at column 60 falls inside "header", so the units in brackets are lost. Below, the
    // test checks the digits of this variable after reading back, not its label or units.
    const QString longLabel = QStringLiteral("A label that is far too long for the sixty columns "
                                             "of the header line [units]");
    auto c = createGenericCollection(path("g.var"), {longLabel, "Line\nbreak", "Oxygen [umol/kg]"});
    ASSERT_TRUE(c);
    c->variable(0)->setSignificantDigits(3);
    c->variable(2)->setSignificantDigits(1);
    // The digits set above reach the file with this call; -1 stands for the collection's own
    // count.
    ASSERT_EQ(c->backEnd()->writeStationCount(-1), HUX::NoErr);
    const QStringList lines = varLines(path("g.var"));
    ASSERT_GE(lines.size(), 9);
    // 60 columns of label and the 4 characters " 8.3". A label allowed to run on would push the
    // digits out of the column where they are looked up.
    EXPECT_EQ(lines.at(6).size(), 64);
    EXPECT_EQ(lines.at(6).left(60), longLabel.left(60));
    EXPECT_EQ(lines.at(6).mid(60), QStringLiteral(" 8.3"));
    // A line feed inside a label would split its line and shift the variables after it, so it is
    // written as a blank.
    EXPECT_EQ(lines.at(7), QStringLiteral("Line break").leftJustified(60) + " 8.2");
    c.reset();

    HUXCollection again(path("g.var"), QString());
    ASSERT_EQ(again.readVariableDefinitions(), HUX::NoErr);
    ASSERT_EQ(again.variableCount(), 3);
    // The digits are found although the label fills its 60 columns to the last and no padding
    // separates the two.
    EXPECT_EQ(again.variable(0)->significantDigits(), 3);
    EXPECT_EQ(again.variable(2)->label(), QStringLiteral("Oxygen"));
    EXPECT_EQ(again.variable(2)->units(), QStringLiteral("umol/kg"));
    EXPECT_EQ(again.variable(2)->significantDigits(), 1);
}

// --- Opening --------------------------------------------------------------------

TEST_F(GenericFormat, EmptyCollectionOpensOnlyForWriting)
{
    auto c = createGenericCollection(path("g.var"), {"Depth [m]", "Temperature"});
    ASSERT_TRUE(c);
    c.reset();
    // The magic of an empty collection is written at opening, which a
    // read-only open cannot do.
    HUXCollection readOnly(path("g.var"), QString());
    // Nothing has been written to the ".hob" yet, so there is no magic for a read-only open to
    // check.
    EXPECT_EQ(readOnly.open(PCollection::ReadOnly, QString()), HUX::CollOpenErr);
    HUXCollection readWrite(path("g.var"), QString());
    EXPECT_EQ(readWrite.open(PCollection::ReadWrite, QString()), HUX::NoErr);
    // The collection is still open at this point, so the magic has to reach the file during the
    // open and not only at close. No record follows it.
    EXPECT_EQ(testsupport::readBytes(path("g.hob")), QByteArray("HUX4.0"));
}

TEST_F(GenericFormat, OpeningAnEmptyCollectionKeepsExistingFiles)
{
    auto c = createGenericCollection(path("g.var"), {"Depth [m]", "Temperature"});
    ASSERT_TRUE(c);
    c.reset();
    // Bytes of earlier stations beyond the count (a count written as 0 by
    // a program that stopped half-way) must survive an open.
    const QByteArray hob = "HUX4.0" + QByteArray(84, 'h');
    const QByteArray dob(500, 'd');
    // The 84 bytes behind the magic are as long as one record of two variables, yet the ".var"
    // still counts 0 stations. An open that trusted the count and started the files anew would
    // destroy them.
    ASSERT_TRUE(testsupport::writeBytes(path("g.hob"), hob));
    ASSERT_TRUE(testsupport::writeBytes(path("g.dob"), dob));
    {
        // The scope closes the collection first, so the comparison below covers what closing
        // writes as well.
        HUXCollection again(path("g.var"), QString());
        ASSERT_EQ(again.open(PCollection::ReadWrite, QString()), HUX::NoErr);
    }
    EXPECT_EQ(testsupport::readBytes(path("g.hob")), hob);
    EXPECT_EQ(testsupport::readBytes(path("g.dob")), dob);

    // Missing files of an empty collection are made.
    ASSERT_TRUE(QFile::remove(path("g.dob")));
    HUXCollection third(path("g.var"), QString());
    ASSERT_EQ(third.open(PCollection::ReadWrite, QString()), HUX::NoErr);
    EXPECT_TRUE(QFileInfo::exists(path("g.dob")));
    // Making the ".dob" again must not lead to a new ".hob": the bytes beyond the count are still
    // there.
    EXPECT_EQ(testsupport::readBytes(path("g.hob")), hob);
}

TEST_F(GenericFormat, CollectionWithStationsNeedsItsFilesAndMagic)
{
    auto c = createGenericCollection(path("g.var"), {"Depth [m]", "Temperature"});
    ASSERT_TRUE(c);
    ASSERT_EQ(writeGenericStation(c.get(), profile("A", "1", 10, 20, {{5, 10}, {20, 19}})),
              HUX::NoErr);
    c.reset();
    const QByteArray hob = testsupport::readBytes(path("g.hob"));

    QByteArray foreign = hob;
    // Replaces 6 bytes by 6, so the records stay in place and the magic is the one thing wrong.
    foreign.replace(0, 6, "HUX9.9");
    ASSERT_TRUE(testsupport::writeBytes(path("g.hob"), foreign));
    EXPECT_FALSE(openGenericCollection(path("g.var"), PCollection::ReadOnly));
    EXPECT_FALSE(openGenericCollection(path("g.var"), PCollection::ReadWrite));

    ASSERT_TRUE(testsupport::writeBytes(path("g.hob"), hob));
    ASSERT_TRUE(QFile::rename(path("g.dob"), path("g.dob.away")));
    EXPECT_FALSE(openGenericCollection(path("g.var"), PCollection::ReadWrite));
    // The refused open must not put an empty ".dob" in place of the one moved away; with it the
    // next open would find a file again, but not the station's block.
    EXPECT_FALSE(QFileInfo::exists(path("g.dob")));
    EXPECT_EQ(testsupport::readBytes(path("g.hob")), hob);
}

// --- Stations -------------------------------------------------------------------

TEST_F(GenericFormat, StoredStationHasThePartsLayout)
{
    auto c = createGenericCollection(path("g.var"), {"Depth [m]", "Temperature", "Oxygen"});
    ASSERT_TRUE(c);
    GenericStation s = profile("M123", "st 7", 350.5, -12.25, {{5, 10, 20}, {}, {201, M, 199}});
    // Flags are given as digits and stored as bytes of that number, so '4' becomes 4. The 8
    // belongs to oxygen's missing value and is stored as 1. Temperature has no values and gets no
    // flags.
    s.flags = {QByteArray("014"), QByteArray(), QByteArray("181")};
    ASSERT_EQ(writeGenericStation(c.get(), s), HUX::NoErr);
    GenericStation t = profile("M123", "st 8", 1, 2, {{1, 2}, {3, 4}, {5, 6}});
    // One flag for every sample of a column.
    t.flags = {QByteArray("44"), QByteArray("00"), QByteArray("88")};
    ASSERT_EQ(writeGenericStation(c.get(), t), HUX::NoErr);
    c.reset();

    const QByteArray hob = testsupport::readBytes(path("g.hob"));
    const QByteArray dob = testsupport::readBytes(path("g.dob"));
    // Two stations of 80 + 2 * 3 = 86 bytes each behind the magic.
    ASSERT_EQ(hob.size(), 6 + 2 * 86);
    EXPECT_TRUE(hob.startsWith("HUX4.0"));
    const RawRecord r = decodeRecord(hob, 0, 3, false);
    EXPECT_EQ(r.cruise, QByteArray("M123"));
    EXPECT_EQ(r.station, QByteArray("st 7"));
    EXPECT_EQ(r.type, QByteArray("B"));
    EXPECT_EQ(r.lon, 350.5f);
    EXPECT_EQ(r.lat, -12.25f);
    EXPECT_EQ(r.depth, 4100.0f);
    // The largest value of the first variable, worked out when the station is stored; profile()
    // sets no maximum.
    EXPECT_EQ(r.maximum, 20.0f);
    EXPECT_EQ(r.day, 5);
    EXPECT_EQ(r.minute, 45);
    EXPECT_EQ(r.month, 3);
    EXPECT_EQ(r.hour, 13);
    EXPECT_EQ(r.year, 2020);
    EXPECT_EQ(r.offset, 0u);
    // Depth and oxygen hold values: 2 x 3 stored values.
    EXPECT_EQ(r.valueCount, 6);
    // Depth gives the sample count 3, temperature holds nothing, and oxygen counts 201 and 199 but
    // not the missing value between them.
    EXPECT_EQ(r.counts, (QVector<quint16>{3, 0, 2}));

    // Values of depth and oxygen, then their flag digits.
    ASSERT_GE(dob.size(), 30);
    // The values lie variable by variable, and the empty temperature takes no place, so oxygen
    // follows depth directly at byte 12. A missing value is stored as -1e10f.
    const float expected[] = {5, 10, 20, 201, -1e10f, 199};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(floatAt(dob, 4 * k, false), expected[k]) << k;
    // A missing value takes the scheme's missing-value flag.
    EXPECT_EQ(dob.mid(24, 6), QByteArray("\x00\x01\x04\x01\x01\x01", 6));

    const RawRecord r1 = decodeRecord(hob, 1, 3, false);
    // The first block has 6 values at 5 bytes each, so the second starts at 30. It has three
    // variables of two samples, again 6 values and 30 bytes.
    EXPECT_EQ(r1.offset, 30u);
    EXPECT_EQ(r1.valueCount, 6);
    EXPECT_EQ(dob.size(), 30 + 30);
    // The flags follow the 24 bytes of values in the order of the variables: "44", "00" and "88"
    // as bytes.
    EXPECT_EQ(dob.mid(30 + 24, 6), QByteArray("\x04\x04\x00\x00\x08\x08", 6));
}

TEST_F(GenericFormat, StationWithoutSamplesIsAHeaderWithAnEmptyBlock)
{
    auto c = createGenericCollection(path("g.var"), {"Depth [m]", "Temperature"});
    ASSERT_TRUE(c);
    ASSERT_EQ(writeGenericStation(c.get(), profile("M1", "1", 10, 20, {{5, 10}, {1, 2}})),
              HUX::NoErr);
    // The format stores a station of no samples; the front end's store is
    // the one that refuses it.
    HUXStation empty(c.get(), 10);
    const quint8 flag = '1';
    empty.setTextValue(c->metaVariableByType(HUXVariable::METACRUISE), 0, QStringLiteral("M1"), flag);
    empty.setTextValue(c->metaVariableByType(HUXVariable::METASTATION), 0, QStringLiteral("2"), flag);
    empty.setMetaValueByType(HUXVariable::METALONGITUDE, 11, flag);
    empty.setMetaValueByType(HUXVariable::METALATITUDE, 21, flag);
    int index = -1;
    // Calls the back end directly, past the check that the front end makes; the write() call below
    // shows that check refusing the same station.
    ASSERT_EQ(c->backEnd()->storeStation(&index, &empty, false), HUX::NoErr);
    EXPECT_EQ(index, 1);
    ASSERT_EQ(c->backEnd()->writeStationCount(-1), HUX::NoErr);
    EXPECT_EQ(empty.write(-1, false, false), HUX::InvalidStationData);
    c.reset();

    const QByteArray hob = testsupport::readBytes(path("g.hob"));
    ASSERT_EQ(hob.size(), 6 + 2 * 84);
    const RawRecord r = decodeRecord(hob, 1, 2, false);
    EXPECT_EQ(r.station, QByteArray("2"));
    // The first station holds 4 values in 20 bytes. The empty block gets the position behind it
    // but adds no byte, so the ".dob" still ends at 20.
    EXPECT_EQ(r.offset, 20u);
    EXPECT_EQ(r.valueCount, 0);
    EXPECT_EQ(r.counts, (QVector<quint16>{0, 0}));
    EXPECT_EQ(testsupport::readBytes(path("g.dob")).size(), 20);

    auto reopened = openGenericCollection(path("g.var"), PCollection::ReadWrite);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->stationCount(), 2);
    // Starts from an error, so that a read which leaves the status untouched cannot pass for a
    // good one.
    HUX::Status status = HUX::CollReadErr;
    const GenericStation back = readGenericStation(reopened.get(), 1, &status);
    EXPECT_EQ(status, HUX::NoErr);
    EXPECT_EQ(back.station, QStringLiteral("2"));
    EXPECT_FLOAT_EQ(back.lon, 11);
    for (const QVector<double> &column : back.columns)
        EXPECT_TRUE(column.isEmpty());
    // Storing after it appends behind the empty block.
    ASSERT_EQ(writeGenericStation(reopened.get(), profile("M1", "3", 12, 22, {{7}, {3}})),
              HUX::NoErr);
    // With an empty block before it, the new station's block begins at 20 as well. Reading 7 back
    // shows that two records with equal offsets do not disturb each other.
    EXPECT_EQ(readGenericStation(reopened.get(), 2).columns.value(0), (QVector<double>{7}));
}

TEST_F(GenericFormat, StationsReadBackAsStored)
{
    auto c = createGenericCollection(path("g.var"), {"Depth [m]", "Temperature", "Oxygen"});
    ASSERT_TRUE(c);
    GenericStation a = profile("A", "1", 10, 20, {{5, 10, 20}, {25.5, M, 24}, {}});
    a.flags = {QByteArray("011"), QByteArray("411"), QByteArray()};
    GenericStation b = profile("B", "2", 190, -60, {{1, 2}, {3, 4}, {5, 6}});
    ASSERT_EQ(writeGenericStation(c.get(), a), HUX::NoErr);
    ASSERT_EQ(writeGenericStation(c.get(), b), HUX::NoErr);
    c.reset();

    auto again = openGenericCollection(path("g.var"), PCollection::ReadOnly);
    ASSERT_TRUE(again);
    ASSERT_EQ(again->stationCount(), 2);
    HUX::Status status = HUX::EOD;
    const GenericStation ra = readGenericStation(again.get(), 0, &status);
    ASSERT_EQ(status, HUX::NoErr);
    EXPECT_EQ(ra.cruise, QStringLiteral("A"));
    EXPECT_EQ(ra.columns.at(0), (QVector<double>{5, 10, 20}));
    // The missing value comes back as M in its place, so the values after it keep their samples;
    // the unused third variable comes back with no values instead.
    EXPECT_EQ(ra.columns.at(1), (QVector<double>{25.5, M, 24}));
    EXPECT_TRUE(ra.columns.at(2).isEmpty());
    EXPECT_EQ(ra.flags.at(0), QByteArray("011"));
    EXPECT_EQ(ra.flags.at(1), QByteArray("411"));
    // Not part of what was stored by hand: the maximum comes from the depth column {5, 10, 20}.
    EXPECT_EQ(ra.maximum, 20);
    EXPECT_EQ(ra.lon, 10);
    EXPECT_EQ(ra.year, 2020);
    EXPECT_EQ(ra.minute, 45);
    const GenericStation rb = readGenericStation(again.get(), 1);
    EXPECT_EQ(rb.columns.at(2), (QVector<double>{5, 6}));
    EXPECT_EQ(rb.lon, 190);
    EXPECT_EQ(rb.lat, -60);

    // Meta flags are not stored: a loaded station has the scheme default.
    HUXStation st(again.get(), 100);
    ASSERT_EQ(st.readHeader(1), HUX::NoErr);
    quint8 flag = 0;
    st.metaValueByType(HUXVariable::METALATITUDE, &flag);
    EXPECT_EQ(flag, '1');
    EXPECT_EQ(st.sampleCount(), 2);
    // Three variables of two values at 5 bytes each, 4 for the value and 1 for the flag: 30 bytes.
    EXPECT_EQ(st.dataBlockSize(), 5 * 6);
    // The valid indices of two stations are 0 and 1, so an index equal to the count is already out
    // of range.
    EXPECT_EQ(st.readHeader(2), HUX::StatIDOutOfRange);
}

TEST_F(GenericFormat, FirstVariableWithoutValuesReadsBack)
{
    // The first count of a record doubles as the sample count, so it is
    // never 0 for a stored station: the first variable then has its places
    // in the block even when it holds no value.
    auto c = createGenericCollection(path("g.var"), {"Depth [m]", "Temperature", "Oxygen"});
    ASSERT_TRUE(c);
    // Depth is empty, so the sample count of 3 has to come from the other columns.
    const GenericStation s = profile("A", "1", 10, 20, {{}, {7, 8, 9}, {1, M, 3}});
    ASSERT_EQ(writeGenericStation(c.get(), s), HUX::NoErr);
    ASSERT_EQ(writeGenericStation(c.get(), profile("A", "2", 10, 20, {{1}, {2}, {3}})),
              HUX::NoErr);
    c.reset();

    const RawRecord r = decodeRecord(testsupport::readBytes(path("g.hob")), 0, 3, false);
    EXPECT_EQ(r.counts.at(0), 3);
    // Three variables with three places each: depth takes up its places although none of them
    // holds a value.
    EXPECT_EQ(r.valueCount, 9);

    auto again = openGenericCollection(path("g.var"), PCollection::ReadOnly);
    ASSERT_TRUE(again);
    const GenericStation back = readGenericStation(again.get(), 0);
    // An empty first column does not come back empty but as one missing value per sample; code
    // that compares stations has to allow for this.
    EXPECT_EQ(back.columns.at(0), (QVector<double>{M, M, M}));
    EXPECT_EQ(back.columns.at(1), (QVector<double>{7, 8, 9}));
    EXPECT_EQ(back.columns.at(2), (QVector<double>{1, M, 3}));
    // No primary value: the maximum is the marker of an empty range.
    EXPECT_EQ(back.maximum, 1e10);
    const GenericStation next = readGenericStation(again.get(), 1);
    // The next station lies behind a block of 9 * 5 = 45 bytes. If the writer or the reader left
    // depth's places out of the sum, it would read wrong values here.
    EXPECT_EQ(next.columns.at(2), (QVector<double>{3}));
}

TEST_F(GenericFormat, BlockWithoutTheFirstVariableReadsBack)
{
    // A block as written without the first variable's places: the value
    // count tells the reader which variables it holds.
    auto c = createGenericCollection(path("g.var"), {"Depth [m]", "Temperature", "Oxygen"});
    ASSERT_TRUE(c);
    // The zeros just provide a valid record to patch; the ".dob" is replaced as a whole below.
    ASSERT_EQ(writeGenericStation(c.get(), profile("A", "1", 10, 20, {{0, 0}, {0, 0}, {0, 0}})),
              HUX::NoErr);
    c.reset();
    QByteArray hob = testsupport::readBytes(path("g.hob"));
    const int base = 6;
    // The counts {2, 0, 2} alone would suggest depth and oxygen, 4 values. A value count of 2
    // leaves room for oxygen only, so the reader must take the first count as the number of
    // samples and nothing more.
    const qint32 valueCount = 2;
    const quint16 counts[3] = {2, 0, 2};
    std::memcpy(hob.data() + base + 76, &valueCount, 4);
    std::memcpy(hob.data() + base + 80, counts, 6);
    QByteArray dob;
    for (float f : {3.5f, 4.5f}) {
        char bytes[4];
        std::memcpy(bytes, &f, 4);
        dob.append(bytes, 4);
    }
    // The flag bytes of the two oxygen values, read back below as the digits "40".
    dob.append("\x04\x00", 2);
    ASSERT_TRUE(testsupport::writeBytes(path("g.hob"), hob));
    ASSERT_TRUE(testsupport::writeBytes(path("g.dob"), dob));

    auto again = openGenericCollection(path("g.var"), PCollection::ReadOnly);
    ASSERT_TRUE(again);
    HUX::Status status = HUX::EOD;
    const GenericStation back = readGenericStation(again.get(), 0, &status);
    ASSERT_EQ(status, HUX::NoErr);
    EXPECT_TRUE(back.columns.at(0).isEmpty());
    EXPECT_TRUE(back.columns.at(1).isEmpty());
    EXPECT_EQ(back.columns.at(2), (QVector<double>{3.5, 4.5}));
    EXPECT_EQ(back.flags.at(2), QByteArray("40"));

    // A value count that fits no layout is refused, not read across.
    const qint32 wrong = 5;
    // With these counts a block holds 2 values without depth or 4 with it; 5 matches neither.
    std::memcpy(hob.data() + base + 76, &wrong, 4);
    ASSERT_TRUE(testsupport::writeBytes(path("g.hob"), hob));
    // Opening still works, because the contradiction is found when the station is read and not
    // when the collection is opened.
    auto third = openGenericCollection(path("g.var"), PCollection::ReadOnly);
    ASSERT_TRUE(third);
    readGenericStation(third.get(), 0, &status);
    EXPECT_EQ(status, HUX::CollReadErr);
}

// Records with the same counts whose value counts differ (the first
// variable's places in the block or not) have blocks of different layouts:
// one station object reading them in a run must lay each anew, and must not
// take one layout for the other after runs of either.
TEST_F(GenericFormat, RecordsOfEqualCountsAndOtherValueCountsReadInARun)
{
    // Whether station i's block leaves out the first variable.
    const bool withoutFirst[] = {false, false, true, false, true, true, false};
    // The row above holds changes of layout in both directions as well as two equal ones in
    // succession of either kind, so a layout remembered from the previous station is tested where
    // it applies and where it does not.
    const int stations = static_cast<int>(sizeof withoutFirst / sizeof withoutFirst[0]);
    auto c = createGenericCollection(path("g.var"), {"Depth [m]", "Temperature", "Oxygen"});
    ASSERT_TRUE(c);
    for (int i = 0; i < stations; ++i)
        ASSERT_EQ(writeGenericStation(c.get(), profile("A", QString::number(i), 10, 20,
                                                       {{1.0 + i, 2}, {10.0 + i, 11}, {20.0 + i, 21}})),
                  HUX::NoErr);
    c.reset();
    // Those stations' value count becomes 4 and their blocks hold
    // temperature and oxygen only.
    QByteArray hob = testsupport::readBytes(path("g.hob"));
    QByteArray dob = testsupport::readBytes(path("g.dob"));
    for (int i = 0; i < stations; ++i) {
        if (!withoutFirst[i])
            continue;
        const RawRecord r = decodeRecord(hob, i, 3, false);
        ASSERT_EQ(r.valueCount, 6);
        ASSERT_EQ(r.counts, (QVector<quint16>{2, 2, 2}));
        const qint32 valueCount = 4;
        // Only the value count at 76 changes; the counts stay {2, 2, 2}. The record length is 80 +
        // 2 * 3 = 86.
        std::memcpy(hob.data() + 6 + 86 * i + 76, &valueCount, 4);
        QByteArray block;
        for (float f : {10.0f + i, 11.0f, 20.0f + i, 21.0f}) {
            char bytes[4];
            std::memcpy(bytes, &f, 4);
            block.append(bytes, 4);
        }
        block.append("\x04\x00\x00\x04", 4);
        // The new block has 4 values and 4 flags, 20 bytes, and overwrites the first 20 of the old
        // 30. Replacing the same number of bytes keeps the file length, so the offsets of the
        // later stations stay right.
        dob.replace(static_cast<int>(r.offset), block.size(), block);
    }
    ASSERT_TRUE(testsupport::writeBytes(path("g.hob"), hob));
    ASSERT_TRUE(testsupport::writeBytes(path("g.dob"), dob));

    auto again = openGenericCollection(path("g.var"), PCollection::ReadOnly);
    ASSERT_TRUE(again);
    HUXStation st(again.get(), 100);
    // The second round meets a station object that has already seen both layouts. Station 0 is now
    // read after station 6 and not into a new object.
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < stations; ++i) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", station " << i);
            ASSERT_EQ(st.readData(i), HUX::NoErr) << qPrintable(HUX::lastErrorText());
            const double *depth = st.varValues(again->variable(0), false);
            const double *temperature = st.varValues(again->variable(1), false);
            const double *oxygen = st.varValues(again->variable(2), false);
            ASSERT_TRUE(temperature && oxygen);
            if (withoutFirst[i]) {
                // A first variable that is not in the block may come back with no array or with
                // missing values; what must not appear is a number from a station read before.
                EXPECT_TRUE(!depth || depth[0] == M);
            } else {
                ASSERT_TRUE(depth);
                EXPECT_EQ(depth[0], 1.0 + i);
            }
            EXPECT_EQ(temperature[0], 10.0 + i);
            EXPECT_EQ(temperature[1], 11.0);
            EXPECT_EQ(oxygen[0], 20.0 + i);
            EXPECT_EQ(oxygen[1], 21.0);
            // The patched blocks carry flag 4 on their first temperature. The others were stored
            // without flags and read back with the default '1'.
            EXPECT_EQ(st.qualityFlags(again->variable(1))[0], withoutFirst[i] ? '4' : '1');
        }
    }
}

TEST_F(GenericFormat, StoringNormalisesTheHeader)
{
    auto c = createGenericCollection(path("g.var"), {"Depth [m]", "Temperature"});
    ASSERT_TRUE(c);
    // Gives the values 0 to n - 1, so the maximum expected below is the number of samples less
    // one.
    auto column = [](int n) {
        QVector<double> v;
        for (int i = 0; i < n; ++i)
            v.append(i);
        return v;
    };
    struct Case
    {
        const char *cruise;
        const char *type;
        int samples;
        double lon;
        const char *wantCruise;
        const char *wantType;
        double wantLon;
    };
    // Together the rows pin down the rules. An empty or unknown type follows the number of
    // samples: 250 gives B, 251 and 300 give C, while a valid C stays even with 12 samples.
    // Longitudes are brought into 0 to 360: -10 becomes 350 and 370 becomes 10, but 360 itself is
    // kept. An empty cruise turns into "unknown", and so does the station label, which is empty in
    // each row.
    const Case cases[] = {
        {"", "", 300, -10, "unknown", "C", 350},
        {"", "X", 250, 370, "unknown", "B", 10},
        {"K", "C", 12, 360, "K", "C", 360},
        {"K", "", 251, 0, "K", "C", 0},
    };
    for (const Case &k : cases) {
        GenericStation s = profile(QLatin1String(k.cruise), QString(), k.lon, 1,
                                   {column(k.samples), {}});
        s.type = QLatin1String(k.type);
        int index = -1;
        ASSERT_EQ(writeGenericStation(c.get(), s, -1, &index), HUX::NoErr);
        const GenericStation back = readGenericStation(c.get(), index);
        EXPECT_EQ(back.cruise, QLatin1String(k.wantCruise)) << k.samples;
        EXPECT_EQ(back.station, QStringLiteral("unknown")) << k.samples;
        EXPECT_EQ(back.type, QLatin1String(k.wantType)) << k.samples;
        EXPECT_EQ(back.lon, k.wantLon) << k.samples;
        EXPECT_EQ(back.maximum, k.samples - 1) << k.samples;
    }
}

TEST_F(GenericFormat, MissingHeaderValuesStayMissing)
{
    auto c = createGenericCollection(path("g.var"), {"Depth [m]", "Temperature"});
    ASSERT_TRUE(c);
    // Built without profile(), so that position, depth and date stay missing; a cruise, a label
    // and a type are set.
    GenericStation s;
    s.cruise = QStringLiteral("A");
    s.station = QStringLiteral("1");
    s.type = QStringLiteral("B");
    s.columns = {{5, 10}, {1, 2}};
    ASSERT_EQ(writeGenericStation(c.get(), s), HUX::NoErr);
    // Longitude, year and hour are present while their neighbours are not: each field has to carry
    // its own state, also the two that share a 32-bit word.
    GenericStation partly = s;
    partly.lon = 12;
    partly.year = 2001;
    partly.hour = 6;
    ASSERT_EQ(writeGenericStation(c.get(), partly), HUX::NoErr);
    c.reset();

    auto again = openGenericCollection(path("g.var"), PCollection::ReadOnly);
    ASSERT_TRUE(again);
    const GenericStation back = readGenericStation(again.get(), 0);
    // The date fields are 16 bits wide and cannot hold -1e10, so the writer and the reader have to
    // agree on another mark for a missing part; the test checks the result and not the mark.
    for (double v : {back.lon, back.lat, back.depth, back.year, back.month, back.day, back.hour,
                     back.minute})
        EXPECT_EQ(v, M);
    const GenericStation back1 = readGenericStation(again.get(), 1);
    EXPECT_EQ(back1.lon, 12);
    EXPECT_EQ(back1.lat, M);
    EXPECT_EQ(back1.year, 2001);
    EXPECT_EQ(back1.month, M);
    EXPECT_EQ(back1.day, M);
    EXPECT_EQ(back1.hour, 6);
    EXPECT_EQ(back1.minute, M);
}

TEST_F(GenericFormat, MidnightAtTheEndOfADayStartsTheNext)
{
    auto c = createGenericCollection(path("g.var"), {"Depth [m]", "Temperature"});
    ASSERT_TRUE(c);
    struct Case
    {
        double y, m, d, h, mi;
        double wy, wm, wd, wh, wmi;
    };
    // Hour 24 with minute 0 becomes hour 0 of the next day: 28 February goes to the 29th in 2020
    // but to 1 March in 2021, and 31 December carries into the next year. 24:30 is no midnight and
    // is left alone. Without a date there is no day to advance, so only the hour turns to 0.
    const Case cases[] = {
        {2020, 2, 28, 24, 0, 2020, 2, 29, 0, 0},
        {2019, 12, 31, 24, 0, 2020, 1, 1, 0, 0},
        {2021, 2, 28, 24, 0, 2021, 3, 1, 0, 0},
        {2021, 6, 10, 24, 30, 2021, 6, 10, 24, 30},
        {M, M, M, 24, 0, M, M, M, 0, 0},
    };
    for (const Case &k : cases) {
        GenericStation s = profile("A", "1", 1, 1, {{1}, {2}});
        s.year = k.y;
        s.month = k.m;
        s.day = k.d;
        s.hour = k.h;
        s.minute = k.mi;
        int index = -1;
        ASSERT_EQ(writeGenericStation(c.get(), s, -1, &index), HUX::NoErr);
        const GenericStation back = readGenericStation(c.get(), index);
        EXPECT_EQ(back.year, k.wy) << k.y << "-" << k.m << "-" << k.d;
        EXPECT_EQ(back.month, k.wm) << k.y << "-" << k.m << "-" << k.d;
        EXPECT_EQ(back.day, k.wd) << k.y << "-" << k.m << "-" << k.d;
        EXPECT_EQ(back.hour, k.wh) << k.y << "-" << k.m << "-" << k.d;
        EXPECT_EQ(back.minute, k.wmi) << k.y << "-" << k.m << "-" << k.d;
    }
}

TEST_F(GenericFormat, GrownStationMovesToTheEnd)
{
    auto c = createGenericCollection(path("g.var"), {"Depth [m]", "Temperature"});
    ASSERT_TRUE(c);
    for (const char *label : {"0", "1", "2"})
        ASSERT_EQ(writeGenericStation(c.get(), profile("A", label, 1, 1, {{1, 2}, {3, 4}})),
                  HUX::NoErr);
    // Two variables of two values at 5 bytes make 20 bytes per station, so the blocks start at 0,
    // 20 and 40.
    const qint64 size = c->dataFileSize();
    EXPECT_EQ(size, 3 * 20);

    // Station 1 grows: it becomes the last, its block goes to the end.
    int index = -1;
    ASSERT_EQ(writeGenericStation(c.get(), profile("A", "1", 1, 1, {{1, 2, 3}, {3, 4, 5}}), 1,
                                  &index),
              HUX::NoErr);
    // The caller stored at index 1 but has to go on with the index handed back: the station is now
    // the last, and the one behind it has moved up to 1.
    EXPECT_EQ(index, 2);
    EXPECT_EQ(c->stationCount(), 3);
    EXPECT_EQ(readGenericStation(c.get(), 0).station, QStringLiteral("0"));
    EXPECT_EQ(readGenericStation(c.get(), 1).station, QStringLiteral("2"));
    EXPECT_EQ(readGenericStation(c.get(), 2).station, QStringLiteral("1"));
    // The new block of 6 values adds 30 bytes. The old 20 bytes at offset 20 are not given back;
    // they remain as a gap between two blocks.
    EXPECT_EQ(c->dataFileSize(), size + 30);

    // Storing it again with fewer values keeps its place.
    ASSERT_EQ(writeGenericStation(c.get(), profile("A", "1", 1, 1, {{7}, {8}}), 2, &index),
              HUX::NoErr);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(readGenericStation(c.get(), 2).columns.at(1), (QVector<double>{8}));
    // The station after the moved one now follows the first one's block.
    ASSERT_EQ(writeGenericStation(c.get(), profile("A", "2", 1, 1, {{9}, {9}}), 1, &index),
              HUX::NoErr);
    EXPECT_EQ(index, 1);
    const RawRecord r = decodeRecord(testsupport::readBytes(path("g.hob")), 1, 2, false);
    // Station "2" had its block at 40. Its predecessor now ends at 20, so the space left by the
    // grown station is free and the 10 bytes of the new values go there.
    EXPECT_EQ(r.offset, 20u);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(readGenericStation(c.get(), i).columns.at(0).isEmpty()) << i;
    // Writing into the gap must not touch the block in front of it, which ends exactly where the
    // new one begins.
    EXPECT_EQ(readGenericStation(c.get(), 0).columns.at(0), (QVector<double>{1, 2}));
}

// A grow rewrites every record behind the station, which a kill can stop
// between two pages: the records before the cut are moved, those after it
// not, so one station would show twice and the grown one nowhere. The
// rewrite goes through a journal that the next writer finishes.
TEST_F(GenericFormat, ARecordRewriteCutBetweenPagesIsFinishedByTheNextWriter)
{
    const QString var = path("g.var");
    {
        auto c = createGenericCollection(var, {"Depth [m]", "Temperature"});
        ASSERT_TRUE(c);
        for (int i = 0; i < 600; ++i)
            ASSERT_EQ(writeGenericStation(c.get(), profile("A", QString::number(i), 1, 1,
                                                           {{1, 2}, {3, 4}})),
                      HUX::NoErr);
    }
    const QByteArray before = testsupport::readBytes(path("g.hob"));
    // 600 records of 84 bytes make 50406 bytes. The file has to be longer than the cut made below
    // at 8192, or there would be no unfinished part.
    ASSERT_GT(before.size(), 3 * 4096);
    {
        auto c = openGenericCollection(var, 3);
        ASSERT_TRUE(c);
        int index = -1;
        ASSERT_EQ(writeGenericStation(c.get(), profile("A", "5", 1, 1, {{1, 2, 3}, {3, 4, 5}}),
                                      5, &index),
                  HUX::NoErr);
        EXPECT_EQ(index, 599);
        // A rewrite that has run to its end leaves no journal behind.
        EXPECT_FALSE(QFile::exists(path("g.~records")));
    }
    const QByteArray after = testsupport::readBytes(path("g.hob"));
    ASSERT_EQ(after.size(), before.size());
    // Opens a reader of its own at each call, so that the labels come from the files and not from
    // the state of a collection that is open already. A failed open gives an empty list, which
    // matches none of the expected ones.
    auto labels = [&]() {
        QStringList out;
        auto reader = openGenericCollection(var, 1);
        if (!reader)
            return out;
        for (int i = 0; i < reader->stationCount(); ++i)
            out << readGenericStation(reader.get(), i).station;
        return out;
    };
    QStringList expected;
    for (int i = 0; i < 600; ++i) {
        if (i != 5)
            expected << QString::number(i);
    }
    expected << QStringLiteral("5");
    ASSERT_EQ(labels(), expected);

    // The kill came after the first two pages of the rewrite.
    const int recordLength = (before.size() - 6) / 600;
    // Records 0 to 4 are not touched by the rewrite. With records of 84 bytes it starts at 6 + 84
    // * 5 = 426 and reaches to the end of the file.
    const qint64 from = 6 + qint64(recordLength) * 5;
    // Up to byte 8192 the file is new, behind it old. Record 97 spans 8154 to 8238, so the cut
    // also leaves one record made of two halves. The mix works because both states of the file
    // have the same length.
    const QByteArray torn = after.left(8192) + before.mid(8192);
    ASSERT_TRUE(testsupport::writeBytes(path("g.hob"), torn));
    // The journal holds the whole new tail and not just the part behind the cut, so finishing the
    // rewrite does not depend on how far it got.
    ASSERT_TRUE(recordjournal::write(path("g.~records"), from, after.constData() + from,
                                     after.size() - from));
    // A reader leaves both as they are.
    {
        // Opening and closing a reader must neither apply nor drop the journal; a read-only open
        // has no right to change the files.
        auto reader = openGenericCollection(var, 1);
        ASSERT_TRUE(reader);
    }
    EXPECT_EQ(testsupport::readBytes(path("g.hob")), torn);
    EXPECT_TRUE(QFile::exists(path("g.~records")));
    {
        auto writer = openGenericCollection(var, 3);
        ASSERT_TRUE(writer) << HUX::lastErrorText().toStdString();
    }
    EXPECT_FALSE(QFile::exists(path("g.~records")));
    // Equal to the file of the rewrite that was not stopped, byte for byte, which includes the
    // record torn at the cut.
    EXPECT_EQ(testsupport::readBytes(path("g.hob")), after);
    EXPECT_EQ(labels(), expected);

    // A journal cut short was being written when the kill came, so the
    // records are still as they were: it is dropped and nothing changes.
    ASSERT_TRUE(testsupport::writeBytes(path("g.hob"), before));
    ASSERT_TRUE(recordjournal::write(path("g.~records"), from, after.constData() + from,
                                     after.size() - from));
    QByteArray journal = testsupport::readBytes(path("g.~records"));
    // Three bytes are gone from the end, so the journal has to be recognised as incomplete by its
    // own content; the ".hob" gives no hint.
    ASSERT_TRUE(testsupport::writeBytes(path("g.~records"), journal.left(journal.size() - 3)));
    {
        auto writer = openGenericCollection(var, 3);
        ASSERT_TRUE(writer);
    }
    EXPECT_FALSE(QFile::exists(path("g.~records")));
    // The ".hob" is in its old state here, so a journal applied in part would show as a
    // difference.
    EXPECT_EQ(testsupport::readBytes(path("g.hob")), before);

    // A journal whose range does not fall on record borders is not applied.
    ASSERT_TRUE(recordjournal::write(path("g.~records"), from + 1, after.constData() + from,
                                     after.size() - from - 1));
    {
        // The range starts one byte into record 5. Applying it would shift the fields of the
        // records behind, so the writer must leave the ".hob" alone and still open.
        auto writer = openGenericCollection(var, 3);
        ASSERT_TRUE(writer);
    }
    EXPECT_EQ(testsupport::readBytes(path("g.hob")), before);
    // Deleting the collection takes a pending journal with it.
    ASSERT_TRUE(recordjournal::write(path("g.~records"), from, after.constData() + from,
                                     after.size() - from));
    // A journal that outlived its collection could be applied to a new one made later under the
    // same name.
    ASSERT_EQ(PGenCollection::deleteFiles(var, true), HUX::NoErr);
    EXPECT_FALSE(QFile::exists(path("g.~records")));
}

// A deletion moves the later records up in the ".hob" and then lowers the
// count in the ".var": a kill between the two showed the last stations
// twice. Both go into the store journal, which the next writer finishes.
TEST_F(GenericFormat, ADeletionStoppedBeforeItsCountIsFinishedByTheNextWriter)
{
    const QString var = path("g.var");
    {
        auto c = createGenericCollection(var, {"Depth [m]", "Temperature"});
        ASSERT_TRUE(c);
        for (int i = 0; i < 12; ++i)
            ASSERT_EQ(writeGenericStation(c.get(), profile("A", QString::number(i), 1, 1,
                                                           {{1, 2}, {3, 4}})),
                      HUX::NoErr);
    }
    const QByteArray hobBefore = testsupport::readBytes(path("g.hob"));
    const QByteArray varBefore = testsupport::readBytes(path("g.var"));
    {
        auto c = openGenericCollection(var, 3);
        ASSERT_TRUE(c);
        // Takes one station near the start, one in the middle and the very last, which leaves no
        // record behind it to move up.
        const int gone[] = {2, 5, 11};
        ASSERT_EQ(c->backEnd()->deleteStations(gone, 3), 3);
        EXPECT_EQ(c->stationCount(), 9);
    }
    EXPECT_FALSE(QFile::exists(path("g.~stores")));
    const QByteArray hobAfter = testsupport::readBytes(path("g.hob"));
    const QByteArray varAfter = testsupport::readBytes(path("g.var"));
    auto labels = [&]() {
        QStringList out;
        auto reader = openGenericCollection(var, 1);
        if (!reader)
            return out;
        for (int i = 0; i < reader->stationCount(); ++i)
            out << readGenericStation(reader.get(), i).station;
        return out;
    };
    const QStringList expected = {"0", "1", "3", "4", "6", "7", "8", "9", "10"};
    ASSERT_EQ(labels(), expected);

    // The kill came after the records moved, before the count: without the
    // journal the old count shows stations 9 and 10 twice.
    const int recordLength = (hobBefore.size() - 6) / 12;
    // Records 0 and 1 stay, so the rewrite begins at record 2, at 6 + 84 * 2 = 174. Of the 9
    // remaining stations 7 lie from there on, the number of records put into the journal below.
    const qint64 from = 6 + qint64(recordLength) * 2;
    ASSERT_TRUE(testsupport::writeBytes(path("g.hob"), hobAfter));
    // New records with the old count of 12. The deletion does not shorten the ".hob", so records 9
    // to 11 still hold stations 9, 10 and 11 behind the moved ones.
    ASSERT_TRUE(testsupport::writeBytes(path("g.var"), varBefore));
    QByteArray count(8, '\0');
    // The journal carries the count as 8 bytes, little-endian; the 9 is the number of stations
    // after the deletion.
    qToLittleEndian<qint64>(9, count.data());
    {
        recordjournal::StoreJournal journal;
        journal.setPath(path("g.~stores"));
        // The first entry holds the seven moved records, the second the new count. They belong
        // together: either one alone gives a collection whose records and count disagree.
        ASSERT_TRUE(journal.begin({{0, from, hobAfter.mid(int(from), recordLength * 7)},
                                   {PGenCollection::CountRange, 0, count}}));
        // Left behind as the kill leaves it: the journal object goes
        // without closing the file.
        QFile::copy(path("g.~stores"), path("kept"));
    }
    // The copy was taken while the journal object still existed. QFile::rename does not overwrite,
    // so it needs the object's own file to be gone from this name.
    ASSERT_TRUE(QFile::rename(path("kept"), path("g.~stores")));
    EXPECT_EQ(labels().size(), 12) << "a reader sees the file as the kill left it";
    {
        auto writer = openGenericCollection(var, 3);
        ASSERT_TRUE(writer) << HUX::lastErrorText().toStdString();
        // The writer sees the finished count at once, so the journal is applied before the open
        // takes over the number of stations.
        EXPECT_EQ(writer->stationCount(), 9);
    }
    EXPECT_FALSE(QFile::exists(path("g.~stores")));
    EXPECT_EQ(labels(), expected);

    // A count beyond the records the file holds is damage: not applied.
    ASSERT_TRUE(testsupport::writeBytes(path("g.var"), varAfter));
    // The file still has room for 12 records, the deleted tail included, so 13 is the first count
    // it cannot back.
    qToLittleEndian<qint64>(13, count.data());
    {
        recordjournal::StoreJournal journal;
        journal.setPath(path("g.~stores"));
        ASSERT_TRUE(journal.begin({{PGenCollection::CountRange, 0, count}}));
        QFile::copy(path("g.~stores"), path("kept"));
    }
    ASSERT_TRUE(QFile::rename(path("kept"), path("g.~stores")));
    {
        auto writer = openGenericCollection(var, 3);
        ASSERT_TRUE(writer);
        // The open succeeds with the count of the ".var", and the refused journal changes neither
        // this count nor the labels.
        EXPECT_EQ(writer->stationCount(), 9);
    }
    EXPECT_EQ(labels(), expected);
}

TEST_F(GenericFormat, BlocksBeyondTwoGigabytesReadBack)
{
    auto c = createGenericCollection(path("g.var"), {"Depth [m]", "Temperature"});
    ASSERT_TRUE(c);
    ASSERT_EQ(writeGenericStation(c.get(), profile("A", "1", 1, 1, {{1.5, 2.5}, {3, 4}})),
              HUX::NoErr);
    c.reset();

    // The block moves to 2^31 + 16 in a sparse file: an offset that a
    // signed 32-bit reading would turn negative.
    const quint32 far = 0x80000010u;
    const QByteArray block = testsupport::readBytes(path("g.dob"));
    // Mode "rb+" keeps the content of the file and allows writing behind its end, where "wb" would
    // empty it first.
    FILE *dob = std::fopen(QFile::encodeName(path("g.dob")).constData(), "rb+");
    ASSERT_TRUE(dob);
    // fseeko takes an off_t; plain fseek takes a long, which has 32 bits on some platforms and
    // could not hold this position.
    ASSERT_EQ(fseeko(dob, static_cast<off_t>(far), SEEK_SET), 0);
    ASSERT_EQ(std::fwrite(block.constData(), 1, block.size(), dob), size_t(block.size()));
    std::fclose(dob);
    QByteArray hob = testsupport::readBytes(path("g.hob"));
    // Redirects record 0 to the new place. Its old block at 0 is still in the file, but with the
    // same content, so the offset check of the appended station is what proves the position.
    std::memcpy(hob.data() + 6 + 72, &far, 4);
    ASSERT_TRUE(testsupport::writeBytes(path("g.hob"), hob));

    auto again = openGenericCollection(path("g.var"), PCollection::ReadWrite);
    ASSERT_TRUE(again);
    EXPECT_EQ(readGenericStation(again.get(), 0).columns.at(0), (QVector<double>{1.5, 2.5}));
    // An appended station goes after it.
    ASSERT_EQ(writeGenericStation(again.get(), profile("A", "2", 1, 1, {{5}, {6}})), HUX::NoErr);
    const RawRecord r = decodeRecord(testsupport::readBytes(path("g.hob")), 1, 2, false);
    // The first block takes 4 values, 20 bytes, from 2^31 + 16 on. Working out its end in signed
    // 32-bit numbers would overflow.
    EXPECT_EQ(r.offset, far + 20u);
    EXPECT_EQ(readGenericStation(again.get(), 1).columns.at(1), (QVector<double>{6}));
}

TEST_F(GenericFormat, BlockBeyondTheOffsetRangeIsRefused)
{
    auto c = createGenericCollection(path("g.var"), {"Depth [m]", "Temperature"});
    ASSERT_TRUE(c);
    ASSERT_EQ(writeGenericStation(c.get(), profile("A", "1", 1, 1, {{1, 2}, {3, 4}})),
              HUX::NoErr);
    c.reset();
    // The last block ends past 4 GB: the next one could not be found again
    // through a 32-bit offset.
    QByteArray hob = testsupport::readBytes(path("g.hob"));
    // 4294967280 plus the 20 bytes of the block is 4294967300, 4 more than 2^32, so an offset cut
    // to 32 bits would come out as 4 and point into older data.
    const quint32 last = 0xFFFFFFF0u;
    std::memcpy(hob.data() + 6 + 72, &last, 4);
    ASSERT_TRUE(testsupport::writeBytes(path("g.hob"), hob));
    const QByteArray dob = testsupport::readBytes(path("g.dob"));

    auto again = openGenericCollection(path("g.var"), PCollection::ReadWrite);
    // The ".dob" itself is only 20 bytes long and the record points far beyond it, yet the open
    // works: block positions are checked when a station is read or stored.
    ASSERT_TRUE(again);
    EXPECT_EQ(writeGenericStation(again.get(), profile("A", "2", 1, 1, {{5}, {6}})),
              HUX::CollWriteErr);
    // The refusal has to come before the first write: the count, the ".hob" and the ".dob" are all
    // as they were.
    EXPECT_EQ(again->stationCount(), 1);
    again.reset();
    EXPECT_EQ(testsupport::readBytes(path("g.hob")), hob);
    EXPECT_EQ(testsupport::readBytes(path("g.dob")), dob);
}

TEST_F(GenericFormat, BigEndianTwinReadsTheSameValues)
{
    auto c = createGenericCollection(path("native.var"), {"Depth [m]", "Temperature", "Oxygen"});
    ASSERT_TRUE(c);
    // The coordinates are sums of powers of two, such as 10.25 and -66.125, so they survive
    // storage in 4 bytes exactly and can be compared without a tolerance.
    GenericStation a = profile("M1", "1", 10.25, 20.5, {{5, 10, 20}, {25.5, M, 24}, {}});
    a.flags = {QByteArray("018"), QByteArray("411"), QByteArray()};
    GenericStation b = profile("M1", "2", 359.75, -66.125, {{}, {3, 4}, {5, 6}});
    // Month 12, day 31, hour 23 and minute 59 all differ, so a pair read in the wrong order cannot
    // go unnoticed.
    b.year = 1999;
    b.month = 12;
    b.day = 31;
    b.hour = 23;
    b.minute = 59;
    GenericStation d = profile("M2", "3", 0, 0, {{1}, {2}, {3}});
    // Missing parts have to survive the swap as well, for a 16-bit date field and for a float.
    d.hour = M;
    d.depth = M;
    for (const GenericStation &s : {a, b, d})
        ASSERT_EQ(writeGenericStation(c.get(), s), HUX::NoErr);
    c.reset();
    makeBigEndianTwin(dir.filePath("native"), dir.filePath("twin"), 3, 3);

    auto native = openGenericCollection(path("native.var"), PCollection::ReadOnly);
    auto twin = openGenericCollection(path("twin.var"), PCollection::ReadOnly);
    ASSERT_TRUE(native);
    ASSERT_TRUE(twin);
    // Swapped means other than the byte order of the machine, so these two lines hold on a
    // little-endian host.
    EXPECT_FALSE(static_cast<PGenCollection *>(native->backEnd())->isSwapped());
    EXPECT_TRUE(static_cast<PGenCollection *>(twin->backEnd())->isSwapped());
    ASSERT_EQ(twin->stationCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        HUX::Status status = HUX::EOD;
        const GenericStation fromTwin = readGenericStation(twin.get(), i, &status);
        ASSERT_EQ(status, HUX::NoErr);
        expectSameStation(readGenericStation(native.get(), i), fromTwin);
    }
    // Checks fixed numbers as well: the loop above compares the two readings with each other and
    // would pass if both were wrong in the same way.
    EXPECT_EQ(readGenericStation(twin.get(), 1).minute, 59);
    EXPECT_EQ(readGenericStation(twin.get(), 1).day, 31);
    twin.reset();

    // A station written to the twin stays big-endian.
    auto writable = openGenericCollection(path("twin.var"), PCollection::ReadWrite);
    ASSERT_TRUE(writable);
    GenericStation e = profile("M3", "4", 100.5, 7.5, {{1, 2}, {3, 4}, {M, 6}});
    e.year = 2011;
    e.month = 7;
    e.day = 9;
    e.hour = 4;
    e.minute = 33;
    ASSERT_EQ(writeGenericStation(writable.get(), e), HUX::NoErr);
    writable.reset();
    const QByteArray hob = testsupport::readBytes(path("twin.hob"));
    // Appending keeps the magic of the file, and so the new record has to follow its byte order
    // instead of the machine's. Mixed orders could not be told apart later.
    EXPECT_TRUE(hob.startsWith("HUXsol"));
    const RawRecord r = decodeRecord(hob, 3, 3, true);
    EXPECT_EQ(r.cruise, QByteArray("M3"));
    EXPECT_EQ(r.lon, 100.5f);
    EXPECT_EQ(r.year, 2011);
    EXPECT_EQ(r.month, 7);
    EXPECT_EQ(r.day, 9);
    EXPECT_EQ(r.hour, 4);
    EXPECT_EQ(r.minute, 33);
    EXPECT_EQ(r.valueCount, 6);
    // The last column {M, 6} has two places but counts one value, the same rule as in a native
    // file.
    EXPECT_EQ(r.counts, (QVector<quint16>{2, 2, 1}));
    const QByteArray dob = testsupport::readBytes(path("twin.dob"));
    EXPECT_EQ(floatAt(dob, static_cast<int>(r.offset), true), 1.0f);
    // 12 bytes on is the fourth value of the block: after depth 1 and 2 and temperature 3 comes 4.
    EXPECT_EQ(floatAt(dob, static_cast<int>(r.offset) + 12, true), 4.0f);

    auto reread = openGenericCollection(path("twin.var"), PCollection::ReadOnly);
    ASSERT_TRUE(reread);
    const GenericStation back = readGenericStation(reread.get(), 3);
    EXPECT_EQ(back.columns.at(2), (QVector<double>{M, 6}));
    EXPECT_EQ(back.lon, 100.5);
    EXPECT_EQ(back.minute, 33);
}


// --- Durability -------------------------------------------------------------------

// Stations of several sizes, some without values of the first variable.
GenericStation numbered(int i, int samples = 0)
{
    // Without a given number the stations have 1 to 5 samples, in turn with i, so neighbouring
    // blocks differ in length and a wrong offset shows.
    const int n = samples > 0 ? samples : 1 + i % 5;
    QVector<double> depth, temperature, oxygen;
    for (int k = 0; k < n; ++k) {
        depth.append(10.0 * k + i);
        temperature.append(20.0 - 0.25 * k - 0.5 * i);
        // The second of each three oxygen values is missing: station 1 with two samples has {200,
        // M}.
        oxygen.append(k % 3 == 1 ? M : 200.0 + k);
    }
    // Stations 3, 7, 11 and so on have no depth, which makes the writer fill the places of the
    // first variable with missing values.
    if (i % 4 == 3)
        depth.clear();
    GenericStation s = profile(QStringLiteral("C%1").arg(i / 10), QString::number(i),
                               (i * 7) % 360, (i % 90) - 45.0, {depth, temperature, oxygen});
    // Days 1 to 28 exist in each month, so the date needs no correction when it is stored.
    s.day = 1 + i % 28;
    return s;
}

const QStringList threeVariables = {"Depth [m]", "Temperature", "Oxygen"};

// Every station of the collection read back as stored at index i.
void expectStationsAsStored(HUXCollection *c, const QVector<GenericStation> &stored)
{
    // Runs over the stations that the collection counts and not over the list, so it also suits a
    // writer that was killed early: what is counted must be a beginning of the list.
    for (int i = 0; i < c->stationCount(); ++i) {
        SCOPED_TRACE(i);
        HUX::Status status = HUX::EOD;
        const GenericStation back = readGenericStation(c, i, &status);
        ASSERT_EQ(status, HUX::NoErr) << qPrintable(HUX::lastErrorText());
        // Guards the accesses to stored below, in case the collection counts more stations than
        // were put in.
        ASSERT_LT(i, stored.size());
        EXPECT_EQ(back.station, stored.at(i).station);
        EXPECT_EQ(back.day, stored.at(i).day);
        for (int v = 0; v < 3; ++v) {
            // A column stored empty is skipped, because an empty first variable reads back as
            // missing values and not as an empty column.
            if (!stored.at(i).columns.at(v).isEmpty()) {
                EXPECT_EQ(back.columns.at(v), stored.at(i).columns.at(v)) << v;
            }
        }
    }
}

TEST_F(GenericFormat, StoresWithoutWriteThroughAreCountedAtClose)
{
    auto c = createGenericCollection(path("g.var"), threeVariables);
    ASSERT_TRUE(c);
    c->backEnd()->setWriteThrough(false);
    QVector<GenericStation> stored;
    for (int i = 0; i < 3; ++i) {
        stored.append(numbered(i));
        ASSERT_EQ(storeGenericStation(c.get(), stored.last()), HUX::NoErr);
    }
    // The end of an import counts them.
    c->backEnd()->logImportedFiles({QStringLiteral("cruise.txt")}, QStringLiteral("tester"));
    {
        // The writer is still open while this reader looks, so the three stations and their count
        // must already be in the files.
        auto reader = openGenericCollection(path("g.var"), PCollection::ReadOnly);
        ASSERT_TRUE(reader);
        ASSERT_EQ(reader->stationCount(), 3);
        expectStationsAsStored(reader.get(), stored);
    }
    for (int i = 3; i < 6; ++i) {
        stored.append(numbered(i));
        ASSERT_EQ(storeGenericStation(c.get(), stored.last()), HUX::NoErr);
    }
    // No count is written by hand after the second three stores; closing has to bring it from 3 to
    // 6.
    c->close();
    c.reset();

    auto again = openGenericCollection(path("g.var"), PCollection::ReadOnly);
    ASSERT_TRUE(again);
    ASSERT_EQ(again->stationCount(), 6);
    expectStationsAsStored(again.get(), stored);
}

TEST_F(GenericFormat, SecondReaderSeesEveryReturnedStore)
{
    auto c = createGenericCollection(path("g.var"), threeVariables);
    ASSERT_TRUE(c);
    QVector<GenericStation> stored;
    for (int i = 0; i < 12; ++i) {
        stored.append(numbered(i));
        // No count is written explicitly and the writer stays open, so the reader below depends on
        // each store having reached the files before it returned.
        ASSERT_EQ(storeGenericStation(c.get(), stored.last()), HUX::NoErr);
    }
    // A grown station moves to the end; the reader finds it there.
    stored.append(numbered(4, 9));
    // Follows the move in the expected list: the grown station was appended, and removing entry 4
    // shifts the later ones up, as the records do. Nine samples in place of five make it outgrow
    // its block.
    stored.remove(4);
    int index = -1;
    ASSERT_EQ(storeGenericStation(c.get(), stored.last(), 4, &index), HUX::NoErr);
    ASSERT_EQ(index, 11);

    auto reader = openGenericCollection(path("g.var"), PCollection::ReadOnly);
    ASSERT_TRUE(reader);
    ASSERT_EQ(reader->stationCount(), 12);
    expectStationsAsStored(reader.get(), stored);
}

TEST_F(GenericFormat, ReadOnlyOpenWritesNothing)
{
    auto c = createGenericCollection(path("g.var"), threeVariables);
    ASSERT_TRUE(c);
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(writeGenericStation(c.get(), numbered(i)), HUX::NoErr);
    c.reset();
    const QByteArray var = testsupport::readBytes(path("g.var"));
    // Equal bytes would not reveal a ".var" written again with the same content; its time of
    // change does.
    const QDateTime varTime = QFileInfo(path("g.var")).lastModified();
    const QByteArray hob = testsupport::readBytes(path("g.hob"));
    const QByteArray dob = testsupport::readBytes(path("g.dob"));
    {
        auto reader = openGenericCollection(path("g.var"), PCollection::ReadOnly);
        ASSERT_TRUE(reader);
        for (int i = 0; i < 4; ++i)
            readGenericStation(reader.get(), i);
        // Closing is part of the check, because a writer's close may bring the station count up to
        // date.
        reader->close();
    }
    EXPECT_EQ(testsupport::readBytes(path("g.var")), var);
    EXPECT_EQ(QFileInfo(path("g.var")).lastModified(), varTime);
    EXPECT_EQ(testsupport::readBytes(path("g.hob")), hob);
    EXPECT_EQ(testsupport::readBytes(path("g.dob")), dob);
}

// A writer killed after its stores leaves every station its ".var" counts
// whole; with write-through every returned store is counted, without it
// the count that was written follows the data at least every few MiB.
class GenericKilledWriter : public GenericFormat, public ::testing::WithParamInterface<bool>
{
};

TEST_P(GenericKilledWriter, LeavesEveryCountedStationIntact)
{
    const bool writeThrough = GetParam();
    // Large stations, so that the unbuffered part spans several MiB.
    constexpr int Stations = 16;
    // A station has 3 * 19999 values at 5 bytes, 299985 bytes, and 16 of them come to about 4.6
    // MiB.
    constexpr int Samples = 19999;
    QVector<GenericStation> stored;
    // Made before the child is forked, so that the parent holds the same stations to compare with
    // after the child is gone.
    for (int i = 0; i < Stations; ++i)
        stored.append(numbered(i, Samples));
    const QString varPath = path("g.var");
    ::testing::FLAGS_gtest_death_test_style = "fast";
    // The block runs in a forked child. SIGKILL cannot be caught, so the collection is neither
    // closed nor destroyed, and just what the stores wrote on their own is left. Exit code 2 or 3
    // in place of the signal says that creating the collection or storing a station failed.
    EXPECT_EXIT(
        {
            auto c = createGenericCollection(varPath, threeVariables);
            if (!c)
                std::_Exit(2);
            c->backEnd()->setWriteThrough(writeThrough);
            for (const GenericStation &s : stored) {
                if (storeGenericStation(c.get(), s) != HUX::NoErr)
                    std::_Exit(3);
            }
            std::raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");

    auto again = openGenericCollection(varPath, PCollection::ReadOnly);
    ASSERT_TRUE(again);
    if (writeThrough) {
        EXPECT_EQ(again->stationCount(), Stations);
    } else {
        // Without write-through the last stations may be uncounted, so no exact number is asked
        // for. A count of 0 would mean that none was written along the way.
        EXPECT_GT(again->stationCount(), 0);
    }
    EXPECT_LE(again->stationCount(), Stations);
    // The counted stations are read in full, so a count written before its data would fail here.
    expectStationsAsStored(again.get(), stored);
}

INSTANTIATE_TEST_SUITE_P(WriteThrough, GenericKilledWriter, ::testing::Bool());

// --- Damaged files ----------------------------------------------------------------

constexpr int DamagedStations = 40;
constexpr int DamagedVars = 3;
// 86 bytes with three variables; the record helpers and the offset of 684 in the details below
// rest on this length.
constexpr int DamagedRecLen = 80 + 2 * DamagedVars;

// One row of the damage table: apply changes the closed files, then the test opens the collection
// and, where that works, reads all its stations. Each row runs against the native files and
// against the twin.
struct Damage
{
    const char *name;
    // Changes the files of the collection with this stem, written in this
    // byte order.
    std::function<void(const QString &stem, ByteOrder order)> apply;
    // -1: the open fails; else the first station that cannot be read (all
    // after it fail too when through is set, else only this one).
    int failing;
    // Set for a cut in the ".dob": blocks lie in the order of the stations, so losing the end
    // takes 25 and the stations behind it. Damage in one record leaves the others readable.
    bool through;
    // Words the error detail holds.
    const char *detail;
};

// Changes one record and writes the whole ".hob" back. The view reads from a copy, so a change can
// still look up an old value after it has written over it. The order has to be that of the file,
// and the result is written only if the writer reports no failure.
void patchRecord(const QString &stem, int station, ByteOrder order,
                 const std::function<void(RecordWriter &, const RecordView &)> &change)
{
    QByteArray hob = testsupport::readBytes(stem + ".hob");
    const int at = 6 + DamagedRecLen * station;
    ASSERT_LE(at + DamagedRecLen, hob.size());
    const QByteArray before = hob.mid(at, DamagedRecLen);
    RecordView view(before, order);
    RecordWriter writer(hob.data() + at, DamagedRecLen, order);
    change(writer, view);
    ASSERT_TRUE(writer.ok());
    ASSERT_TRUE(testsupport::writeBytes(stem + ".hob", hob));
}

// Lines count from 0: 3 holds the station count and 4 the number of variables. The line feeds are
// put back as they were, so the other lines do not change.
void replaceVarLine(const QString &stem, int line, const QByteArray &text)
{
    QList<QByteArray> lines = testsupport::readBytes(stem + ".var").split('\n');
    ASSERT_LT(line, lines.size());
    lines[line] = text;
    ASSERT_TRUE(testsupport::writeBytes(stem + ".var", lines.join('\n')));
}

// ReadWrite matters: a QFile opened with WriteOnly alone would be emptied before resize() and then
// filled up with new bytes.
void truncateFile(const QString &path, qint64 size)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(size));
}

// Reads the block offset at 72 of the station's record, in the byte order of the file.
quint32 blockOffsetOf(const QString &stem, int station, ByteOrder order)
{
    const QByteArray hob = testsupport::readBytes(stem + ".hob");
    return RecordView(hob, order).u32(6 + DamagedRecLen * station + 72);
}

const Damage damages[] = {
    {"dob truncated",
     [](const QString &stem, ByteOrder order) {
         // Cuts inside the first value of station 25. The blocks of 0 to 24 end at or before its
         // offset and stay whole.
         truncateFile(stem + ".dob", blockOffsetOf(stem, 25, order) + 3);
     },
     25, true, "beyond the .dob"},
    {"value count huge",
     [](const QString &stem, ByteOrder order) {
         // The value count of record 7 lies at 6 + 86 * 7 + 76 = 684, the offset that the detail
         // names. The largest 32-bit number would overflow once multiplied by the 5 bytes of a
         // value.
         patchRecord(stem, 7, order,
                     [](RecordWriter &w, const RecordView &) { w.setI32(76, 0x7fffffff); });
     },
     7, false, "value count 2147483647 at offset 684 of the .hob is outside 0 to 99999"},
    {"value count negative",
     [](const QString &stem, ByteOrder order) {
         // A negative count has to be caught as such; turned into an unsigned size it would become
         // huge.
         patchRecord(stem, 7, order, [](RecordWriter &w, const RecordView &) { w.setI32(76, -5); });
     },
     7, false, "value count -5 at offset 684 of the .hob is outside 0 to 99999"},
    {"value count beyond the counts",
     [](const QString &stem, ByteOrder order) {
         // Still inside the ".dob": only the counts can tell.
         patchRecord(stem, 7, order, [](RecordWriter &w, const RecordView &r) {
             // Station 7 has 3 samples and 9 places, depth's included, so the count becomes 10,
             // which no choice of its variables gives.
             w.setI32(76, r.i32(76) + 1);
         });
     },
     7, false, "does not match"},
    {"value count of every variable",
     [](const QString &stem, ByteOrder order) {
         // A station that holds one variable claims all three.
         patchRecord(stem, 0, order, [](RecordWriter &w, const RecordView &r) {
             // Station 0 has one sample. The value count is 3, as for three variables, while the
             // counts now leave depth alone with 1. The block does hold three values, so a reader
             // going by the value count would find plausible numbers.
             w.setI32(76, 3 * r.u16(80));
             w.setU16(82, 0);
             w.setU16(84, 0);
         });
     },
     0, false, "does not match"},
    {"sample count huge",
     [](const QString &stem, ByteOrder order) {
         // The first count is the sample count; 65535 is the most its 16 bits can hold.
         patchRecord(stem, 9, order, [](RecordWriter &w, const RecordView &) { w.setU16(80, 0xffff); });
     },
     9, false, "sample count 65535"},
    {"variable count above the sample count",
     [](const QString &stem, ByteOrder order) {
         patchRecord(stem, 9, order, [](RecordWriter &w, const RecordView &r) {
             // The count of variable 2 lies at 80 + 2 * 2 = 84. Station 9 has 5 samples and now
             // claims 6 values for it, more than there are samples.
             w.setU16(84, static_cast<quint16>(r.u16(80) + 1));
         });
     },
     9, false, "variable 2"},
    {"block offset huge",
     [](const QString &stem, ByteOrder order) {
         // 256 bytes short of 4 GB: adding the length of a block must not wrap round and land
         // inside the file.
         patchRecord(stem, 11, order,
                     [](RecordWriter &w, const RecordView &) { w.setU32(72, 0xffffff00u); });
     },
     11, false, "beyond the .dob"},
    {"hob truncated",
     [](const QString &stem, ByteOrder) {
         // Leaves 30 whole records and 5 bytes of the next, while the ".var" counts 40. The length
         // gives this away, so the open fails and no station is read.
         truncateFile(stem + ".hob", 6 + DamagedRecLen * 30 + 5);
     },
     -1, false, ".hob"},
    {"station count huge",
     [](const QString &stem, ByteOrder) { replaceVarLine(stem, 3, "     Nstat: 2147483647"); },
     -1, false, ".hob"},
    {"station count beyond the int range",
     [](const QString &stem, ByteOrder) { replaceVarLine(stem, 3, "     Nstat: 99999999999"); },
     -1, false, "station count"},
    {"station count negative",
     [](const QString &stem, ByteOrder) { replaceVarLine(stem, 3, "     Nstat: -3"); },
     -1, false, "station count"},
    {"variable count huge",
     [](const QString &stem, ByteOrder) { replaceVarLine(stem, 4, " Variables: 2000000000"); },
     -1, false, "variables"},
    {"variable count negative",
     [](const QString &stem, ByteOrder) { replaceVarLine(stem, 4, " Variables: -1"); },
     -1, false, "variables"},
    {"variable count above the listed ones",
     [](const QString &stem, ByteOrder) { replaceVarLine(stem, 4, " Variables: 5"); },
     -1, false, "lists 3"},
};

// A many-station collection and its big-endian twin.
class GenericDamagedFiles : public GenericFormat
{
protected:
    void SetUp() override
    {
        // Replaces the fixture's setup, so it has to call it for the check of the folder; gtest
        // runs just the most derived one.
        GenericFormat::SetUp();
        auto c = createGenericCollection(path("native.var"), threeVariables);
        ASSERT_TRUE(c);
        // Stored without write-through and counted once, as an import does.
        c->backEnd()->setWriteThrough(false);
        for (int i = 0; i < DamagedStations; ++i) {
            stations.append(numbered(i));
            ASSERT_EQ(storeGenericStation(c.get(), stations.last()), HUX::NoErr);
        }
        ASSERT_EQ(c->backEnd()->writeStationCount(-1), HUX::NoErr);
        c.reset();
        // Made after the native collection is closed, because the twin is built from the bytes in
        // its files.
        makeBigEndianTwin(dir.filePath("native"), dir.filePath("twin"), DamagedVars,
                          DamagedStations);
    }

    QVector<GenericStation> stations;
};

class GenericDamaged : public GenericDamagedFiles,
                       public ::testing::WithParamInterface<std::tuple<int, bool>>
{
};

// A class of its own because its parameter is the byte order alone, and gtest ties each suite to
// one fixture class.
class GenericFlipped : public GenericDamagedFiles, public ::testing::WithParamInterface<bool>
{
};

TEST_P(GenericDamaged, GivesAClearStatusAndDetail)
{
    const Damage &damage = damages[std::get<0>(GetParam())];
    const bool bigEndian = std::get<1>(GetParam());
    const QString stem = dir.filePath(bigEndian ? "twin" : "native");
    SCOPED_TRACE(damage.name);
    damage.apply(stem, bigEndian ? ByteOrder::Big : ByteOrder::Little);
    // A failed ASSERT inside apply leaves only the helper. Without this check the test would go on
    // with files that are damaged in part or not at all.
    if (::testing::Test::HasFatalFailure())
        return;

    HUX::clearLastError();
    HUXCollection c(stem + ".var", QString());
    const HUX::Status opened = c.open(PCollection::ReadOnly, QString());
    if (damage.failing < 0) {
        EXPECT_EQ(opened, HUX::CollOpenErr);
        // The general status is the same for each refused open, so the words of the detail show
        // that the intended check made the decision.
        EXPECT_TRUE(HUX::lastErrorText().contains(QLatin1String(damage.detail)))
            << qPrintable(HUX::lastErrorText());
        return;
    }
    // A read-only open that works returns CollReadOnly and not NoErr, so comparing with NoErr
    // would turn away a good open.
    ASSERT_EQ(opened, HUX::CollReadOnly);
    ASSERT_EQ(c.stationCount(), DamagedStations);
    for (int i = 0; i < DamagedStations; ++i) {
        SCOPED_TRACE(i);
        HUX::clearLastError();
        HUX::Status status = HUX::EOD;
        const GenericStation back = readGenericStation(&c, i, &status);
        // With through set, station 25 and all behind it fail; without it, stations on both sides
        // of the damaged one still have to read.
        const bool fails = i == damage.failing || (damage.through && i > damage.failing);
        if (fails) {
            EXPECT_EQ(status, HUX::CollReadErr);
            const QString text = HUX::lastErrorText();
            EXPECT_TRUE(text.contains(QLatin1String(damage.detail))) << qPrintable(text);
            EXPECT_TRUE(text.contains(QStringLiteral("station %1").arg(i))) << qPrintable(text);
        } else {
            ASSERT_EQ(status, HUX::NoErr) << qPrintable(HUX::lastErrorText());
            EXPECT_EQ(back.station, stations.at(i).station);
            // Compares oxygen, which numbered() never leaves empty; depth would differ for the
            // stations that were stored without it.
            EXPECT_EQ(back.columns.at(2), stations.at(i).columns.at(2));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GenericDamaged,
    ::testing::Combine(::testing::Range(0, int(sizeof damages / sizeof damages[0])),
                       ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<int, bool>> &info) {
        // Spaces are not allowed in test names and become underscores; the ending tells the byte
        // order, as each damage appears twice.
        std::string name = damages[std::get<0>(info.param)].name;
        for (char &ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        }
        return name + (std::get<1>(info.param) ? "_big" : "_little");
    });

// Random damage of the binary files: every station reads or fails cleanly.
TEST_P(GenericFlipped, NeverCrash)
{
    const bool bigEndian = GetParam();
    const QString stem = dir.filePath(bigEndian ? "twin" : "native");
    const QByteArray hob = testsupport::readBytes(stem + ".hob");
    const QByteArray dob = testsupport::readBytes(stem + ".dob");
    // A fixed seed makes the damage the same in each run, so a failure can be repeated.
    quint32 seed = 12345;
    auto next = [&seed]() {
        // Unsigned arithmetic wraps round by definition, which this generator relies on. The
        // lowest 8 bits are dropped because they repeat after short periods.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xffffff;
    };
    for (int round = 0; round < 40; ++round) {
        // Each round starts from the intact bytes, so the damage does not pile up and no round
        // depends on the one before.
        QByteArray damaged = hob;
        for (int k = 0; k < 12; ++k) {
            // Records only: the magic decides the byte order.
            const int at = 6 + static_cast<int>(next() % (hob.size() - 6));
            damaged[at] = static_cast<char>(next() & 0xff);
        }
        ASSERT_TRUE(testsupport::writeBytes(stem + ".hob", damaged));
        // Keeps between 0 bytes and the whole file; the + 1 makes the full length possible, so
        // damaged records also meet a complete ".dob".
        ASSERT_TRUE(testsupport::writeBytes(stem + ".dob", dob.left(static_cast<int>(
                                                               next() % (dob.size() + 1)))));
        HUXCollection c(stem + ".var", QString());
        // The ".var", the magic and the length of the ".hob" are untouched, so the open has to
        // succeed and the damage is met station by station.
        ASSERT_EQ(c.open(PCollection::ReadOnly, QString()), HUX::CollReadOnly);
        for (int i = 0; i < c.stationCount(); ++i) {
            HUX::Status status = HUX::EOD;
            readGenericStation(&c, i, &status);
            // Changed bytes may fall on a label or a coordinate and still give a readable station,
            // so both outcomes are right; another status or a crash is not.
            EXPECT_TRUE(status == HUX::NoErr || status == HUX::CollReadErr) << status;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, GenericFlipped, ::testing::Bool());

} // namespace

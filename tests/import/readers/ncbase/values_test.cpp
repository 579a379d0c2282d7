// Whole variables in the value cache and the typed accessors over them:
// fill values, texts, ragged-array offsets, failed reads and sizes beyond
// the cache.

#include "testncreader.h"

#include "huxerror.h"
#include "testsupport.h"
#include "recordview.h"

#include <QRegularExpression>
#include <netcdf.h>

#include <cmath>
#include <limits>

namespace values_test {

namespace {

const QString Profile = QStringLiteral("ncbase_profile.cdl");
constexpr float NoFloat = -1.0f;
constexpr int NoInt = -7;

// The values ncdump shows for a variable, "_" for a fill value.
QStringList dumpedValues(const QString &file, const QString &name)
{
    const QString dump = ncfixture::ncdump(file, {QStringLiteral("-v"), name});
    const int data = dump.indexOf(QStringLiteral("\ndata:"));
    const QRegularExpression re(QStringLiteral("\\n %1 =([^;]*);").arg(name));
    const QRegularExpressionMatch m = re.match(dump, data);
    if (data < 0 || !m.hasMatch())
        return {};
    QStringList values = m.captured(1).split(QLatin1Char(','));
    for (QString &v : values)
        v = v.trimmed();
    return values;
}

} // namespace

class NcValuesTest : public NcBaseTest
{
protected:
    // The profile fixture after analysis and the start of reading.
    void SetUp() override
    {
        m_path = make(Profile);
        m_reader = std::make_unique<TestNcReader>(m_path, &m_buffer);
        ASSERT_TRUE(m_reader->readHeader(&m_log, true, false, true, nullptr));
        ASSERT_TRUE(m_reader->startReading());
    }

    QString m_path;
    std::unique_ptr<TestNcReader> m_reader;
};

TEST_F(NcValuesTest, FloatValuesTreatFillAndDefaultMissingValues)
{
    struct Case { const char *name; int index; float expected; };
    const Case cases[] = {
        {"TEMP", 0, 10.5f},
        {"TEMP", 3, NoFloat},        // written as "_"
        {"TEMP", 5, NoFloat},        // 99999.9 equals the float fill
        {"TEMP", 11, 3.25f},
        {"TEMP", 12, NoFloat},       // past the variable
        {"TEMP", -1, NoFloat},
        {"PSAL", 0, NoFloat},        // no _FillValue: -99999 is missing
        {"PSAL", 1, 99999.0f},       // and 99999 is not
        {"PRES", 3, NoFloat},
        {"PRES", 5, NoFloat},        // a double whose float is the fill's float
        {"PRES", 6, 25.0f},
        {"z", 3, 20.0f},
        {"UNKNOWN", 0, NoFloat},
    };
    for (const Case &c : cases)
        EXPECT_EQ(m_reader->floatValue(QLatin1String(c.name), c.index, NoFloat), c.expected)
            << c.name << " " << c.index;
}

TEST_F(NcValuesTest, IntValuesAreReadInTheStoredWidth)
{
    struct Case { const char *name; int index; int expected; };
    const Case cases[] = {
        {"CYCLE", 0, 1},
        {"CYCLE", 1, NoInt},         // the fill value
        {"CYCLE", 2, -99999},        // a variable with a fill keeps -99999
        {"NUM", 0, NoInt},           // without one, -99999 is missing
        {"NUM", 1, 99999},
        {"NUM", 2, 7},
        // Shorts: the last of the three lies in bytes 4 and 5 of a 6-byte
        // record, so a 32-bit read would take it from beyond the record.
        {"DEPTH_CLASS", 0, 3},
        {"DEPTH_CLASS", 1, -2},
        {"DEPTH_CLASS", 2, 300},
        {"DEPTH_CLASS", 3, NoInt},
        {"TEMP", 2, 12},             // a float truncated toward zero
        {"TEMP", 8, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(m_reader->intValue(QLatin1String(c.name), c.index, NoInt), c.expected)
            << c.name << " " << c.index;
}

TEST_F(NcValuesTest, TextValuesAreTrimmedAndDecoded)
{
    const QString none = QStringLiteral("<none>");
    struct Case { const char *name; int index; QString expected; };
    const Case cases[] = {
        {"PLATFORM_NUMBER", 0, QStringLiteral("6901234")},
        {"PLATFORM_NUMBER", 1, QStringLiteral("ABC")},   // "  ABC   "
        {"PLATFORM_NUMBER", 2, QStringLiteral("12.5")},  // "12.500"
        {"PLATFORM_NUMBER", 3, QString()},               // past the variable
        {"STATION_LABEL", 0, QStringLiteral("ABC")},     // "  ABC    "
        {"STATION_LABEL", 1, QStringLiteral("caf\u00e9")}, // Windows-1252 byte E9
        {"STATION_LABEL", 2, QStringLiteral("caf\u00e9")}, // UTF-8 C3 A9
        {"TEMP_QC", 5, QStringLiteral("1")},             // one character per level
        {"TEMP_QC", 9, QString()},                       // a blank
        {"TEMP_QC", 10, QStringLiteral("9")},
        {"TEMP", 0, QString()},                          // not a character variable
        {"UNKNOWN", 0, none},
    };
    for (const Case &c : cases) {
        const QString text = m_reader->textValue(QLatin1String(c.name), c.index, none);
        EXPECT_EQ(text, c.expected) << c.name << " " << c.index;
    }
}

TEST_F(NcBaseTest, TextsLongerThanAWorkingBufferAreKeptWhole)
{
    TestNcReader reader(make(QStringLiteral("ncbase_longtexts.cdl")), &m_buffer);
    ASSERT_TRUE(reader.analyse(m_log));
    ASSERT_TRUE(reader.loadVariable(reader.id("LONG_COMMENT")));
    EXPECT_EQ(reader.textValue(QStringLiteral("LONG_COMMENT"), 0, QString()),
              QString(150, QLatin1Char('A')) + QString(150, QLatin1Char('B')));
    EXPECT_EQ(reader.textValue(QStringLiteral("LONG_COMMENT"), 1, QString()), QStringLiteral("short"));
    EXPECT_TRUE(reader.textValue(QStringLiteral("LONG_COMMENT"), 2, QStringLiteral("x")).isEmpty());
}

TEST_F(NcValuesTest, ValuesMatchWhatNcdumpShows)
{
    const char *names[] = {"TEMP", "PSAL", "PRES", "JULD", "CYCLE", "NUM", "z", "obs"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        const QStringList dumped = dumpedValues(m_path, QLatin1String(name));
        ASSERT_FALSE(dumped.isEmpty());
        const bool integer = m_reader->variableTypes().value(m_reader->id(name)) == NC_INT;
        for (int i = 0; i < dumped.size(); ++i) {
            const QString &text = dumped.at(i);
            if (integer) {
                const int expected = text == QLatin1String("_") ? NoInt : text.toInt();
                if (text == QLatin1String("-99999") && !m_reader->fillValues().contains(m_reader->id(name)))
                    EXPECT_EQ(m_reader->intValue(QLatin1String(name), i, NoInt), NoInt);
                else
                    EXPECT_EQ(m_reader->intValue(QLatin1String(name), i, NoInt), expected) << i;
                continue;
            }
            const float value = m_reader->floatValue(QLatin1String(name), i, NoFloat);
            if (text == QLatin1String("_")) {
                EXPECT_EQ(value, NoFloat) << i;
            } else if (text == QLatin1String("-99999") || text == QLatin1String("99999.9000001")) {
                EXPECT_EQ(value, NoFloat) << i; // missing by the accessor's own rules
            } else {
                const double expected = text.toDouble();
                EXPECT_NEAR(value, expected, std::abs(expected) * 1e-6) << i;
            }
        }
        EXPECT_EQ(m_reader->floatValue(QLatin1String(name), dumped.size(), NoFloat), NoFloat);
    }
}

TEST_F(NcValuesTest, RegisteredButNotLoadedGivesDefaults)
{
    TestNcReader other(make(Profile), &m_buffer);
    ASSERT_TRUE(other.readHeader(&m_log, true, false, true, nullptr));
    // Its analysis emptied the shared cache, as the next file of a run does.
    EXPECT_EQ(m_buffer.usedSize(), 0);
    EXPECT_EQ(other.floatValue(QStringLiteral("TEMP"), 0, NoFloat), NoFloat);
    EXPECT_EQ(other.intValue(QStringLiteral("CYCLE"), 0, NoInt), NoInt);
    EXPECT_EQ(other.textValue(QStringLiteral("PLATFORM_NUMBER"), 0, QStringLiteral("x")), QString());
    EXPECT_EQ(m_reader->floatValue(QStringLiteral("TEMP"), 0, NoFloat), NoFloat);
}

TEST_F(NcValuesTest, CachedVariablesAreServedAfterTheFileIsClosed)
{
    const int id = m_reader->id("TEMP");
    const char *record = m_reader->loadVariable(id);
    ASSERT_TRUE(record);
    const int used = m_buffer.usedSize();
    m_reader->close(&m_log);
    EXPECT_EQ(m_reader->ncId(), -1);
    EXPECT_EQ(m_reader->loadVariable(id), record);
    EXPECT_EQ(m_buffer.usedSize(), used);
    EXPECT_EQ(m_reader->floatValue(QStringLiteral("TEMP"), 1, NoFloat), 11.25f);
    EXPECT_EQ(m_reader->loadVariable(-1), nullptr);
}

TEST_F(NcValuesTest, RowSizesBecomeStartOffsets)
{
    const int rowSizes = m_reader->id("obs_row_size");
    ASSERT_GE(rowSizes, 1);
    m_reader->buildRowOffsets(rowSizes);
    const int record = TestNcReader::rowOffsetRecord(rowSizes);
    EXPECT_EQ(record, -rowSizes);
    ASSERT_EQ(m_buffer.recordLength(record), 3 * 8);
    const RecordView offsets(m_buffer.find(record), 24, hostByteOrder());
    // Row sizes 3, fill, 2.
    EXPECT_EQ(offsets.i64(0), 0);
    EXPECT_EQ(offsets.i64(8), 3);
    EXPECT_EQ(offsets.i64(16), 3);

    // Nothing happens for a variable that is not in the cache.
    const int temp = m_reader->id("TEMP");
    m_buffer.remove(temp);
    m_reader->buildRowOffsets(temp);
    EXPECT_EQ(m_buffer.recordLength(TestNcReader::rowOffsetRecord(temp)), -1);
}

TEST_F(NcBaseTest, OffsetsOfTheFirstVariableKeepItsRowSizes)
{
    // Variable 0 would put its offsets over its own record.
    TestNcReader reader(make(QStringLiteral(
        "netcdf r { dimensions: rows = 4; o = 9;"
        " variables: short obs_row_size(rows); float obs(o);"
        " data: obs_row_size = 4, -2, 0, 5; obs = 1, 2, 3, 4, 5, 6, 7, 8, 9; }")), &m_buffer);
    ASSERT_TRUE(reader.analyse(m_log));
    const int id = reader.id("obs_row_size");
    ASSERT_EQ(id, 0);
    ASSERT_TRUE(reader.loadVariable(id));
    reader.buildRowOffsets(id);
    EXPECT_NE(TestNcReader::rowOffsetRecord(0), 0);
    const RecordView offsets(m_buffer.find(TestNcReader::rowOffsetRecord(0)), 32, hostByteOrder());
    // Without a fill value the negative size of a damaged file counts 0.
    EXPECT_EQ(offsets.i64(0), 0);
    EXPECT_EQ(offsets.i64(8), 4);
    EXPECT_EQ(offsets.i64(16), 4);
    EXPECT_EQ(offsets.i64(24), 4);
    EXPECT_TRUE(offsets.ok());
    EXPECT_EQ(m_buffer.recordLength(id), 8);
    EXPECT_EQ(reader.intValue(QStringLiteral("obs_row_size"), 3, NoInt), 5);
}

TEST_F(NcBaseTest, FailedReadLeavesTheVariableUnloaded)
{
    // A netCDF-4 variable whose chunk carries a Fletcher-32 checksum; one
    // byte of its stored values is flipped, so the library's read fails.
    const QString path = make(QStringLiteral(
        "netcdf f { dimensions: n = 4; variables: int good(n);"
        " int broken(n); broken:_Storage = \"chunked\"; broken:_ChunkSizes = 4; broken:_Fletcher32 = \"true\";"
        " data: good = 1, 2, 3, 4; broken = 287454020, 287454020, 287454020, 287454020; }"),
                              QStringLiteral("nc4"));
    QByteArray bytes = testsupport::readBytes(path);
    const QByteArray pattern = QByteArray::fromHex("44332211").repeated(4);
    const int at = bytes.indexOf(pattern);
    ASSERT_GT(at, 0);
    ASSERT_EQ(bytes.indexOf(pattern, at + 1), -1);
    bytes[at + 5] = static_cast<char>(bytes.at(at + 5) ^ 0xff);
    ASSERT_TRUE(testsupport::writeBytes(path, bytes));

    TestNcReader reader(path, &m_buffer);
    ASSERT_TRUE(reader.analyse(m_log));
    ASSERT_GE(reader.registerVariable(QStringLiteral("good")), 0);
    HUX::clearLastError();
    EXPECT_EQ(reader.loadVariable(reader.id("broken")), nullptr);
    EXPECT_EQ(HUX::lastErrorStatus(), HUX::FileReadErr);
    EXPECT_TRUE(HUX::lastErrorText().contains(QLatin1String("could not be read")));
    EXPECT_EQ(m_buffer.recordLength(reader.id("broken")), -1);
    EXPECT_EQ(m_buffer.usedSize(), 0);
    EXPECT_EQ(reader.intValue(QStringLiteral("broken"), 0, NoInt), NoInt);

    ASSERT_TRUE(reader.loadVariable(reader.id("good")));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(reader.intValue(QStringLiteral("good"), i, NoInt), i + 1);
}

TEST_F(NcBaseTest, SizesBeyondTheCacheAreCountedIn64BitsAndRefused)
{
    // Chunked netCDF-4 variables without data: the file stays small whatever
    // its dimensions say.
    TestNcReader reader(make(QStringLiteral(
        "netcdf h { dimensions: big = 1073741825; mid = 600000000; side = 2147483647; n = 3;"
        " variables: float huge(big); float large(mid); int beyond(side, side); short small(n);"
        " data: small = 1, 2, 3; }"),
                             QStringLiteral("nc4")),
                        &m_buffer);
    ASSERT_TRUE(reader.openFile());
    struct Case { const char *name; int64_t bytes; };
    const Case cases[] = {
        {"huge", 4294967300LL},  // 4 more than 2^32: 4 in a 32-bit count
        {"large", 2400000000LL}, // negative in a signed 32-bit count
        {"beyond", -1},          // beyond a signed 64-bit count
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int id = reader.registerVariable(QLatin1String(c.name));
        ASSERT_GE(id, 0);
        EXPECT_EQ(reader.variableByteSize(id), c.bytes);
        HUX::clearLastError();
        EXPECT_EQ(reader.loadVariable(id), nullptr);
        EXPECT_NE(HUX::lastErrorStatus(), HUX::NoErr);
        if (c.bytes > 0) {
            EXPECT_TRUE(HUX::lastErrorText().contains(QString::number(c.bytes)))
                << HUX::lastErrorText().toStdString();
        }
        EXPECT_EQ(m_buffer.recordLength(id), -1);
        EXPECT_EQ(m_buffer.usedSize(), 0);
        EXPECT_EQ(reader.floatValue(QLatin1String(c.name), 4, NoFloat), NoFloat);
    }
    const int small = reader.registerVariable(QStringLiteral("small"));
    EXPECT_EQ(reader.variableByteSize(small), 6);
    ASSERT_TRUE(reader.loadVariable(small));
    EXPECT_EQ(reader.intValue(QStringLiteral("small"), 2, NoInt), 3);
}

TEST_F(NcBaseTest, VariablesOfUnfixedSizeAreNotRead)
{
    // netCDF-4 strings are pointers in memory, not bytes of the record.
    TestNcReader reader(make(QStringLiteral(
        "netcdf s { dimensions: n = 2; variables: string names(n); data: names = \"a\", \"bc\"; }"),
                             QStringLiteral("nc4")),
                        &m_buffer);
    ASSERT_TRUE(reader.openFile());
    const int id = reader.registerVariable(QStringLiteral("names"));
    ASSERT_GE(id, 0);
    EXPECT_EQ(reader.variableByteSize(id), -1);
    EXPECT_EQ(reader.loadVariable(id), nullptr);
    EXPECT_EQ(m_buffer.usedSize(), 0);
}

TEST_F(NcBaseTest, DoublesBeyondTheFloatRangeCompareAsInfinities)
{
    TestNcReader reader(make(QStringLiteral(
        "netcdf d { dimensions: n = 3; variables: double JULD(n); JULD:_FillValue = 1e300;"
        " data: JULD = 1e300, -1e300, 5; }")), &m_buffer);
    ASSERT_TRUE(reader.analyse(m_log));
    ASSERT_TRUE(reader.loadVariable(reader.id("JULD")));
    EXPECT_EQ(reader.floatValue(QStringLiteral("JULD"), 0, NoFloat), NoFloat);
    EXPECT_EQ(reader.floatValue(QStringLiteral("JULD"), 1, NoFloat), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(reader.floatValue(QStringLiteral("JULD"), 2, NoFloat), 5.0f);
    EXPECT_EQ(reader.intValue(QStringLiteral("JULD"), 1, NoInt), NoInt); // no int holds it
}

} // namespace values_test

#include "ncreading.h"

#include "ncgrid.h"

#include "testsupport.h"
#include "qstringprinter.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <netcdf.h>
#include <cstring>
#include <limits>
#include <vector>

namespace ncreading_test {

namespace {

constexpr double Missing = -1e10;

// tests/data/netcdf/reading.nc, made with ncgen from reading.cdl.
class NcReadingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(nc_open(QFile::encodeName(testsupport::dataPath(QStringLiteral("netcdf/reading.nc"))).constData(),
                          NC_NOWRITE, &ncid),
                  NC_NOERR);
    }
    void TearDown() override { nc_close(ncid); }
    int var(const char *name) const
    {
        int id = -1;
        EXPECT_EQ(nc_inq_varid(ncid, name, &id), NC_NOERR) << name;
        return id;
    }
    int ncid = -1;
};

TEST_F(NcReadingTest, AttributeValues)
{
    const int temp = var("temp");
    const int var3 = var("var3");
    struct Case { int varid; const char *name; double value; } cases[] = {
        {temp, "shorts", 1},          {temp, "precise", 0.1234567}, {temp, "float_att", 2.5},
        {temp, "bytes", -5},          {temp, "ints", 100000},       {temp, "ushorts", 65535},
        {temp, "ubytes", 200},        {temp, "uints", 4000000000.0}, {var3, "scale_factor", 0.001},
        {var3, "_FillValue", -999},   {temp, "long_name", Missing},  {temp, "big", Missing},
        {temp, "ubig", Missing},      {temp, "missing", Missing},    {NC_GLOBAL, "version", 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ncAttributeValue(ncid, c.varid, c.name), c.value) << c.name;
}

TEST_F(NcReadingTest, AttributeTexts)
{
    const int temp = var("temp");
    const int var3 = var("var3");
    struct Case { int varid; const char *name; QStringList texts; } cases[] = {
        {var3, "units_text", {QStringLiteral("deg C")}},
        {temp, "shorts", {QStringLiteral("1"), QStringLiteral("-2")}},
        {temp, "precise", {QStringLiteral("0.123457")}},
        {temp, "float_att", {QStringLiteral("2.5")}},
        {temp, "bytes", {QStringLiteral("-5"), QStringLiteral("7")}},
        {temp, "ubytes", {QStringLiteral("200")}},
        {temp, "ints", {QStringLiteral("100000"), QStringLiteral("-1")}},
        {temp, "uints", {QStringLiteral("4000000000")}},
        {temp, "big", {QStringLiteral("9007199254740993")}},
        {temp, "ubig", {QStringLiteral("18446744073709551615")}},
        {var3, "scale_factor", {QStringLiteral("0.001")}},
        {temp, "empty_text", {QString()}}, // ncgen stores "" as one zero byte
        {temp, "missing", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ncAttributeStrings(ncid, c.varid, c.name), c.texts) << c.name;
    EXPECT_EQ(ncAttributeText(ncid, temp, "long_name"), QStringLiteral("Temperature"));
    EXPECT_EQ(ncAttributeText(ncid, temp, "shorts"), QStringLiteral("1"));
    EXPECT_EQ(ncAttributeText(ncid, temp, "missing"), QString());
}

TEST_F(NcReadingTest, GlobalAttributesByLowerCaseName)
{
    QHash<QString, QString> globals{{QStringLiteral("stale"), QStringLiteral("x")}};
    ncGlobalAttributes(ncid, globals);
    EXPECT_EQ(globals.size(), 3);
    EXPECT_EQ(globals.value(QStringLiteral("title")), QStringLiteral("Test file for the reading helpers"));
    EXPECT_EQ(globals.value(QStringLiteral("institution")), QStringLiteral("Replaces the lower-case one"));
    EXPECT_EQ(globals.value(QStringLiteral("version")), QStringLiteral("1 -2"));
}

TEST_F(NcReadingTest, FillValues)
{
    double fill = 42;
    EXPECT_TRUE(ncFillValue(ncid, var("var3"), &fill));
    EXPECT_EQ(fill, -999);
    EXPECT_TRUE(ncFillValue(ncid, var("flags"), &fill));
    EXPECT_EQ(fill, 9);
    EXPECT_FALSE(ncFillValue(ncid, var("temp"), &fill));
    EXPECT_EQ(fill, Missing);
    EXPECT_FALSE(ncFillValue(ncid, var("name"), &fill));
    fill = 42;
    EXPECT_FALSE(ncFillValue(ncid, 999, &fill));
    EXPECT_EQ(fill, 42) << "a failed inquiry leaves the value";
}

TEST_F(NcReadingTest, SingleValuesWithDefaultFills)
{
    struct Case { const char *var; std::vector<size_t> index; int type; double value; } cases[] = {
        {"temp", {0, 0}, NC_SHORT, Missing},         // -32767, the default fill
        {"temp", {0, 1}, NC_SHORT, -32768},
        {"temp", {2, 3}, NC_SHORT, 9},
        {"flags", {0, 0}, NC_BYTE, Missing},          // -127
        {"flags", {0, 3}, NC_BYTE, 9},                // its own fill value is not the default
        {"ucount", {0}, NC_UBYTE, Missing},           // 255
        {"ucount", {1}, NC_UBYTE, 254},
        {"ushorts", {0}, NC_USHORT, Missing},         // 65535
        {"uints", {0}, NC_UINT, Missing},
        {"uints", {1}, NC_UINT, 4294967294.0},
        {"longs", {0}, NC_INT64, Missing},
        {"longs", {2}, NC_INT64, -5},
        {"ulongs", {0}, NC_UINT64, Missing},
        {"ulongs", {1}, NC_UINT64, 18446744073709551615.0},
        {"ints", {0}, NC_INT, Missing},
        {"var3", {0, 2}, NC_FLOAT, -999},             // unwritten: its own fill, not the default
        {"var3", {0, 0}, NC_FLOAT, 5000},
        {"depth", {2}, NC_DOUBLE, 20.5},
        {"depth", {9}, NC_DOUBLE, Missing},           // outside the variable
        {"name", {0, 0}, NC_CHAR, Missing},
        {"label", {0}, NC_STRING, Missing},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ncReadValue(ncid, var(c.var), c.type, c.index.data()), c.value) << c.var;
}

TEST_F(NcReadingTest, PackedValuesOfAFileAsTheRecordDescribesThem)
{
    // The record filled from var3's attributes: fill -999, valid range 0 to
    // 50000 (packed), scale 0.001, offset 30.
    const int id = var("var3");
    NcVarInfo info("var3", {});
    ASSERT_TRUE(ncFillValue(ncid, id, &info.fillValue));
    info.validMin = ncAttributeValue(ncid, id, "valid_min");
    info.validMax = ncAttributeValue(ncid, id, "valid_max");
    info.scaleFactor = ncAttributeValue(ncid, id, "scale_factor");
    info.addOffset = ncAttributeValue(ncid, id, "add_offset");
    float raw[12];
    ASSERT_EQ(nc_get_var_float(ncid, id, raw), NC_NOERR);
    double values[12];
    for (int k = 0; k < 12; ++k)
        values[k] = ncBufferValue(k, raw, 12, NC_FLOAT, info.fillValue);
    EXPECT_EQ(applyValidRangeAndScale(info, 8, values), 5);
    const double expected[] = {35, 35.1, Missing, Missing, 34, Missing, 34.2, 34.3};
    for (int k = 0; k < 8; ++k)
        EXPECT_NEAR(values[k], expected[k], 1e-9) << k;
}

TEST_F(NcReadingTest, DimensionsOfTheFile)
{
    struct Dimension { QString name; };
    QList<Dimension> dims;
    int count = 0;
    ASSERT_EQ(nc_inq_ndims(ncid, &count), NC_NOERR);
    for (int d = 0; d < count; ++d) {
        char name[NC_MAX_NAME + 1] = {0};
        ASSERT_EQ(nc_inq_dimname(ncid, d, name), NC_NOERR);
        dims.append({QString::fromUtf8(name)});
    }
    EXPECT_TRUE(knownDimNames('z').contains(dims.at(1).name)); // "depth"
    EXPECT_EQ(findStringDimension(8, dims), 2);
    EXPECT_EQ(findStringDimension(20, dims), 3);
    EXPECT_EQ(findStringDimension(80, dims), -1);

    // A text variable lies on the dimensions of a data variable plus its
    // string length.
    int ndims = 0;
    int ids[NC_MAX_VAR_DIMS];
    ASSERT_EQ(nc_inq_var(ncid, var("temp"), nullptr, nullptr, &ndims, ids, nullptr), NC_NOERR);
    NcVarInfo temp("temp", QVector<int>(ids, ids + ndims));
    ASSERT_EQ(nc_inq_var(ncid, var("name"), nullptr, nullptr, &ndims, ids, nullptr), NC_NOERR);
    NcVarInfo name("name", QVector<int>(ids, ids + ndims));
    name.type = NC_CHAR;
    NcVarInfo station("station", QVector<int>(ids, ids + 1));
    EXPECT_FALSE(ncDimensionsDiffer(station, name));
    EXPECT_TRUE(ncDimensionsDiffer(temp, name));
}

TEST(NcAttributeText, Utf8AndEightBitTexts)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("texts.nc"));
    int ncid = -1;
    ASSERT_EQ(nc_create(QFile::encodeName(path).constData(), NC_CLOBBER, &ncid), NC_NOERR);
    nc_put_att_text(ncid, NC_GLOBAL, "utf8", 3, "\xc2\xb0" "C");
    nc_put_att_text(ncid, NC_GLOBAL, "latin", 2, "\xb0" "C");
    nc_put_att_text(ncid, NC_GLOBAL, "inner", 7, "a\0b    ");
    ASSERT_EQ(nc_enddef(ncid), NC_NOERR);
    EXPECT_EQ(ncAttributeText(ncid, NC_GLOBAL, "utf8"), QStringLiteral("\u00b0C"));
    EXPECT_EQ(ncAttributeText(ncid, NC_GLOBAL, "latin"), QStringLiteral("\u00b0C"));
    EXPECT_EQ(ncAttributeText(ncid, NC_GLOBAL, "inner"), QStringLiteral("a"));
    nc_close(ncid);
}

TEST(NcBufferValue, FillComparedInTheWidthOfTheType)
{
    const signed char bytes[] = {-1, 0, 5};
    EXPECT_EQ(ncBufferValue(0, bytes, 3, NC_BYTE, 255), Missing); // 255 as a byte is -1
    EXPECT_EQ(ncBufferValue(2, bytes, 3, NC_BYTE, 255), 5);
    // Without a fill value (-1e10) nothing is taken for one, not even the
    // value whose bits -1e10 leaves in a byte.
    EXPECT_EQ(ncBufferValue(1, bytes, 3, NC_BYTE, Missing), 0);
    EXPECT_EQ(ncBufferValue(3, bytes, 3, NC_BYTE, 255), Missing);
    EXPECT_EQ(ncBufferValue(-1, bytes, 3, NC_BYTE, 255), Missing);
    EXPECT_EQ(ncBufferValue(0, nullptr, 3, NC_BYTE, 255), Missing);
    EXPECT_EQ(ncBufferValue(0, bytes, 3, NC_CHAR, 255), Missing);

    const unsigned char ubytes[] = {255, 200};
    EXPECT_EQ(ncBufferValue(0, ubytes, 2, NC_UBYTE, -1), Missing);
    EXPECT_EQ(ncBufferValue(1, ubytes, 2, NC_UBYTE, -1), 200);
    const short shorts[] = {-32768, 7};
    EXPECT_EQ(ncBufferValue(0, shorts, 2, NC_SHORT, 32768), Missing);
    EXPECT_EQ(ncBufferValue(1, shorts, 2, NC_SHORT, 7.9), Missing); // truncated to 7
    const unsigned short ushorts[] = {65535};
    EXPECT_EQ(ncBufferValue(0, ushorts, 1, NC_USHORT, 1), 65535);
    const int ints[] = {-2147483647, 3};
    EXPECT_EQ(ncBufferValue(0, ints, 2, NC_INT, -2147483647), Missing);
    EXPECT_EQ(ncBufferValue(1, ints, 2, NC_INT, -2147483647), 3);
    const unsigned int uints[] = {4294967295u};
    EXPECT_EQ(ncBufferValue(0, uints, 1, NC_UINT, -1), Missing);
    const long long longs[] = {-9223372036854775807LL - 1, 12};
    EXPECT_EQ(ncBufferValue(0, longs, 2, NC_INT64, -9223372036854775808.0), Missing);
    EXPECT_EQ(ncBufferValue(1, longs, 2, NC_INT64, 1e300), 12);
    const unsigned long long ulongs[] = {18446744073709549568ULL, 3};
    EXPECT_EQ(ncBufferValue(0, ulongs, 2, NC_UINT64, 18446744073709549568.0), Missing);
    EXPECT_EQ(ncBufferValue(1, ulongs, 2, NC_UINT64, 18446744073709549568.0), 3);

    const float floats[] = {1.5f, -999.f, std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(), 0.1f};
    EXPECT_EQ(ncBufferValue(0, floats, 5, NC_FLOAT, -999), 1.5);
    EXPECT_EQ(ncBufferValue(1, floats, 5, NC_FLOAT, -999), Missing);
    EXPECT_EQ(ncBufferValue(2, floats, 5, NC_FLOAT, -999), Missing);
    EXPECT_EQ(ncBufferValue(3, floats, 5, NC_FLOAT, -999), Missing);
    EXPECT_EQ(ncBufferValue(4, floats, 5, NC_FLOAT, 0.1), Missing); // compared as a float
    const double doubles[] = {0.1, std::numeric_limits<double>::infinity()};
    EXPECT_EQ(ncBufferValue(0, doubles, 2, NC_DOUBLE, 0.1), Missing);
    EXPECT_EQ(ncBufferValue(1, doubles, 2, NC_DOUBLE, 0.1), Missing);
    EXPECT_EQ(ncBufferValue(0, doubles, 2, NC_DOUBLE, 0.2), 0.1);
}

TEST(NcTypes, SizesDecimalsAndFormats)
{
    const int sizes[] = {4, 1, 1, 2, 4, 4, 8, 1, 2, 4, 8, 8, 4, 4};
    for (int type = 0; type <= 13; ++type)
        EXPECT_EQ(ncTypeSize(type), sizes[type]) << type;
    const int decimals[] = {2, 0, 0, 0, 0, 2, 4, 0, 0, 0, 0, 0, 2};
    for (int type = 0; type <= 12; ++type)
        EXPECT_EQ(ncDefaultDecimals(type), decimals[type]) << type;

    struct Case { const char *format; int decimals; const char *after; } cases[] = {
        {"%10.3f", 3, "%10.3"}, {"F12.4", 4, "F12.4"}, {"%.12f", 1, "%.1"}, {"I5", -1, "I5"},
        {"%8.f", -1, "%8.f"},   {"E.", -1, "E."},       {"", -1, ""},
    };
    for (const Case &c : cases) {
        char buffer[32];
        std::strcpy(buffer, c.format);
        EXPECT_EQ(formatDecimals(buffer), c.decimals) << c.format;
        EXPECT_STREQ(buffer, c.after) << c.format;
    }
    EXPECT_EQ(formatDecimals(nullptr), -1);
}

TEST(NcNames, KnownDimensionsAndStringDimensions)
{
    EXPECT_EQ(knownDimNames('x'), (QStringList{QStringLiteral("lon"), QStringLiteral("xi_rho"), QStringLiteral("lon_u"),
                                               QStringLiteral("longitude"), QStringLiteral("x")}));
    EXPECT_EQ(knownDimNames('t'), (QStringList{QStringLiteral("skin_time"), QStringLiteral("date_time"), QStringLiteral("time")}));
    EXPECT_EQ(knownDimNames('z').size(), 8);
    EXPECT_EQ(knownDimNames('y').first(), QStringLiteral("lat"));
    EXPECT_TRUE(knownDimNames('q').isEmpty());

    struct Dimension { QString name; };
    const QList<Dimension> dims{{QStringLiteral("time")}, {QStringLiteral("STRING8")}, {QStringLiteral("STRING20")}};
    EXPECT_EQ(findStringDimension(20, dims), 2);
    EXPECT_EQ(findStringDimension(8, dims), 1);
    EXPECT_EQ(findStringDimension(2, dims), -1);
    EXPECT_EQ(findStringDimension(8, QList<Dimension>()), -1);
    struct CDimension { char name[16]; };
    CDimension a{"STRING4"}, b{"STRING40"};
    const QList<CDimension *> pointers{nullptr, &a, &b};
    EXPECT_EQ(findStringDimension(40, pointers), 2);
}

TEST(NcNames, VariableLabels)
{
    NcVarInfo generic("var3", {});
    NcVarInfo::setText(generic.long_name, "Salinity");
    NcVarInfo::setText(generic.units, "psu");
    EXPECT_EQ(ncVariableName(generic), QStringLiteral("Salinity"));
    EXPECT_EQ(ncVariableLabel(generic), QStringLiteral("Salinity [psu]"));
    EXPECT_EQ(ncVariableDescription(generic), QStringLiteral("var3"));
    NcVarInfo::setText(generic.comment, "from the CTD");
    NcVarInfo::setText(generic.conventions, "PSS-78");
    EXPECT_EQ(ncVariableDescription(generic), QStringLiteral("var3 | from the CTD | PSS-78"));

    NcVarInfo temp("TEMP", {});
    EXPECT_EQ(ncVariableLabel(temp), QStringLiteral("TEMP"));
    EXPECT_EQ(ncVariableDescription(temp), QString());
    NcVarInfo::setText(temp.comment, "c");
    EXPECT_EQ(ncVariableDescription(temp), QStringLiteral("c"));
    NcVarInfo::setText(temp.long_name, "Temperature");
    EXPECT_EQ(ncVariableDescription(temp), QStringLiteral("Temperature | c"));

    NcVarInfo meta(QStringLiteral("metavar2"), {});
    NcVarInfo::setText(meta.long_name, QStringLiteral("Bot. Depth \u00b0"));
    EXPECT_EQ(ncVariableName(meta), QStringLiteral("Bot. Depth \u00b0"));
    EXPECT_EQ(static_cast<unsigned char>(meta.long_name[11]), 0xB0) << "stored as local 8-bit";
}

TEST(NcVarInfoRecord, InitialValuesAndBoundedCopies)
{
    int owner = 0;
    NcVarInfo info(QString(300, QLatin1Char('a')), QVector<int>(60, 7), reinterpret_cast<HUXVariable *>(&owner), 2);
    EXPECT_EQ(std::strlen(info.name), 255u);
    EXPECT_EQ(info.ndims, NcVarInfo::MaxDims);
    EXPECT_EQ(info.dimids[49], 7);
    EXPECT_EQ(info.kind, 2);
    EXPECT_EQ(info.owner, reinterpret_cast<HUXVariable *>(&owner));
    EXPECT_EQ(info.long_name[0], 0);
    EXPECT_EQ(info.axis[0], 0);
    EXPECT_EQ(info.type, 0);
    EXPECT_EQ(info.varId, -1);
    EXPECT_EQ(info.cDecimals, -1);
    EXPECT_EQ(info.fortranDecimals, -1);
    EXPECT_EQ(info.missingValue, Missing);
    EXPECT_EQ(info.fillValue, Missing);
    EXPECT_EQ(info.validMin, Missing);
    EXPECT_EQ(info.validMax, Missing);
    EXPECT_EQ(info.scaleFactor, 1.0);
    EXPECT_EQ(info.addOffset, 0.0);
    EXPECT_EQ(info.conversionFactor, 1.0);
    EXPECT_EQ(info.conversionOffset, 0.0);
    EXPECT_EQ(info.values, nullptr);
    EXPECT_EQ(info.reference.year(), 0);
    EXPECT_EQ(info.reference.month(), 1);
    EXPECT_EQ(info.reference.day(), 1);
    EXPECT_EQ(info.qfSetId, 0);
    EXPECT_EQ(info.readerId, -1);
    EXPECT_EQ(info.readerIndex, static_cast<size_t>(-1));
    EXPECT_EQ(info.readerVarId, -1);

    NcVarInfo small("t", {3, 1});
    EXPECT_EQ(small.ndims, 2);
    EXPECT_EQ(small.dimids[1], 1);
    EXPECT_EQ(small.dimids[2], 0);
    NcVarInfo::setText(small.units, std::string(400, 'u').c_str());
    EXPECT_EQ(std::strlen(small.units), 255u);
    NcVarInfo::setText(small.axis, "Zed");
    EXPECT_STREQ(small.axis, "Z");
    NcVarInfo::setText(small.comment, static_cast<const char *>(nullptr));
    EXPECT_STREQ(small.comment, "");
}

TEST(NcNames, DimensionsDiffer)
{
    NcVarInfo a("a", {0, 1});
    NcVarInfo b("b", {0, 1});
    EXPECT_FALSE(ncDimensionsDiffer(a, b));
    NcVarInfo c("c", {0, 2});
    EXPECT_TRUE(ncDimensionsDiffer(a, c));
    NcVarInfo text("t", {0, 1, 5});
    EXPECT_TRUE(ncDimensionsDiffer(a, text));
    text.type = NC_CHAR;
    EXPECT_FALSE(ncDimensionsDiffer(a, text)); // the extra string-length dimension
    NcVarInfo shorter("s", {0});
    EXPECT_TRUE(ncDimensionsDiffer(a, shorter));
}

} // namespace

} // namespace ncreading_test

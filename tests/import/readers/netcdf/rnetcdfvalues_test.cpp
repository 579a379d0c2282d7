#include "ncvaluesfixture.h"

#include "huxerror.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace rnetcdfvalues_test {

namespace {

constexpr double M = -1e10;

class NcValuesTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString make(const QString &cdl, const QString &kind = QStringLiteral("nc4"))
    {
        QString error;
        const QString file = ncfixture::makeNc(dir.path(), cdl.section(QLatin1Char('.'), 0, 0) + kind, cdl, kind, &error);
        EXPECT_FALSE(file.isEmpty()) << error.toStdString();
        return file;
    }

    // The one dimension of a vector variable as the lead dimension over its
    // whole length.
    static void leadOverAll(RNcDimension &d)
    {
        d.isLeadDim = 1;
        d.role = RNcDimension::Z;
        d.strtIDX = 0;
        d.incIDX = 1;
        d.length = d.fullLength;
    }

    QTemporaryDir dir;
};

struct TypeCase
{
    const char *variable;
    bool flagVariable;
    std::vector<double> expected;
};

// Every numeric type with its default fill, the _FillValue and
// missing_value sentinels, a flag variable that keeps its _FillValue, NaN
// and infinities, and packing behind a valid range (values from the CDL).
const TypeCase typeCases[] = {
    {"b", false, {127, M, -128, 0, 5}},
    {"s", false, {M, -32768, 32767, 0, -5}},
    {"i", false, {M, -2147483646, 2147483647, 0, -5}},
    {"f", false, {M, 1.5, -2.25, double(3e30f), -0.5}},
    {"d", false, {M, 1.0e300, -2.5, 0.125, 7}},
    {"ub", false, {M, 254, 127, 0, 5}},
    {"us", false, {M, 65534, 32768, 0, 5}},
    {"ui", false, {M, 4294967294.0, 2147483648.0, 0, 5}},
    {"i64", false, {M, -9223372036854775807.0, 9007199254740992.0, 0, -5}},
    {"u64", false, {M, 18446744073709549568.0, 9007199254740992.0, 0, 5}},
    {"sfill", false, {M, M, 7, -32768, 3}},
    {"sfill_qc", true, {-999, M, 7, 1, 3}},
    {"imiss", false, {M, M, M, 4, 5}},
    {"packed", false, {35.0, M, 20.0, 50.0, M}},
    {"fnan", false, {M, M, M, 2.5, M}},
};

void expectValues(const std::vector<double> &expected, const double *got, const char *what)
{
    for (size_t k = 0; k < expected.size(); ++k) {
        if (expected[k] == M)
            EXPECT_EQ(got[k], M) << what << " value " << k;
        else
            EXPECT_NEAR(got[k], expected[k], std::fabs(expected[k]) * 1e-12) << what << " value " << k;
    }
}

TEST_F(NcValuesTest, EveryTypeReadsTheSameThroughHyperslabAndWholeVariable)
{
    const QString file = make(QStringLiteral("ncvalues_types.cdl"));
    ValuesReader reader(file);
    ASSERT_EQ(reader.openStatus(), NC_NOERR);
    leadOverAll(reader.dim("n"));
    for (const TypeCase &c : typeCases) {
        RNcVariable &v = reader.var(c.variable);
        v.flagOf = c.flagVariable ? 0 : -1;
        RNcHyperslab h;
        ASSERT_EQ(reader.stationHyperslab(v.varid, h), 5) << c.variable;
        double slab[5];
        int valid = 0;
        for (double e : c.expected)
            valid += e != M;
        EXPECT_EQ(reader.readValues(v.varid, h, 5, slab), valid) << c.variable;
        expectValues(c.expected, slab, c.variable);

        // One sample at a time gives the same.
        for (int k = 0; k < 5; ++k) {
            RNcHyperslab one;
            ASSERT_EQ(reader.sampleHyperslab(v.varid, k, one), 1);
            double x = 0;
            reader.readValues(v.varid, one, 1, &x);
            EXPECT_EQ(x, slab[k]) << c.variable << " sample " << k;
        }

        ASSERT_EQ(reader.loadVariableValues(v), 5) << c.variable;
        expectValues(c.expected, v.values, c.variable);
        // Loaded values are served from memory without a second conversion.
        double again[5];
        reader.readValues(v.varid, h, 5, again);
        expectValues(c.expected, again, c.variable);
    }
}

TEST_F(NcValuesTest, ConversionTestsTheRangeBeforeUnpackingThenConverts)
{
    RNcVariable v;
    v.validMin = 0;
    v.validMax = 3000;
    v.scaleFactor = 0.01;
    v.addOffset = 20;
    v.cnvFactor = 2;
    v.cnvOffset = -1;
    double values[] = {1500, 3001, -1, M, 0, 3000};
    RNetCdfFileReader::applyValueConversion(v, 6, values);
    const double expected[] = {69, M, M, M, 39, 99};
    for (int k = 0; k < 6; ++k)
        EXPECT_DOUBLE_EQ(values[k], expected[k]) << k;
}

// temp(time, depth, lat, lon) and sal with fills, stations over (time, lat,
// lon) and a depth subset, compared with what netCDF4 reads; both file
// kinds, since classic files keep the values in another layout.
TEST_F(NcValuesTest, GridHyperslabsMatchNetCdf4)
{
    for (const QString &kind : {QStringLiteral("nc3"), QStringLiteral("nc4")}) {
        const QString file = make(QStringLiteral("ncvalues_grid.cdl"), kind);
        ValuesReader reader(file);
        ASSERT_EQ(reader.openStatus(), NC_NOERR);
        RNcDimension &depth = reader.dim("depth");
        depth.isLeadDim = 1;
        depth.role = RNcDimension::Z;
        depth.strtIDX = 1;
        depth.incIDX = 2;
        depth.length = 2; // levels 1 and 3
        reader.dim("time").role = RNcDimension::T;
        reader.dim("lat").role = RNcDimension::Y;
        reader.dim("lon").role = RNcDimension::X;
        for (const char *name : {"temp", "sal"}) {
            const int var = reader.indexOf(name);
            const QVector<double> all = pythonValues(file, QString::fromLatin1(name), QStringLiteral(":"));
            ASSERT_EQ(all.size(), 2 * 4 * 3 * 5) << name;
            const auto at = [&](int t, int z, int y, int x) { return all[((t * 4 + z) * 3 + y) * 5 + x]; };
            for (int t = 0; t < 2; ++t)
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < 5; ++x) {
                        reader.dim("time").fixedIndex = t;
                        reader.dim("lat").fixedIndex = y;
                        reader.dim("lon").fixedIndex = x;
                        RNcHyperslab h;
                        ASSERT_EQ(reader.stationHyperslab(var, h), 2);
                        double out[2];
                        reader.readValues(var, h, 2, out);
                        for (int k = 0; k < 2; ++k) {
                            EXPECT_NEAR(out[k], at(t, 1 + 2 * k, y, x), 1e-9)
                                << name << " " << kind.toStdString() << " t" << t << " y" << y << " x" << x;
                            RNcHyperslab one;
                            reader.sampleHyperslab(var, k, one);
                            double single = 0;
                            reader.readValues(var, one, 1, &single);
                            EXPECT_EQ(single, out[k]);
                        }
                    }

            // Level 1 (depth index 3) of time 1 over lat 0..2 and lon 1, 3
            // as stations, given out in a permuted order.
            RNcDimension &lat = reader.dim("lat");
            RNcDimension &lon = reader.dim("lon");
            reader.setStationDims({lat.index, lon.index});
            lat.strtIDX = 0, lat.incIDX = 1, lat.length = 3;
            lon.strtIDX = 1, lon.incIDX = 2, lon.length = 2;
            reader.dim("time").fixedIndex = 1;
            const int map[] = {5, 0, 3, 1, 4, 2, 0};
            double level[7];
            ASSERT_EQ(reader.readLevelValues(var, 1, 7, map, level), 7);
            for (int i = 0; i < 7; ++i)
                EXPECT_NEAR(level[i], at(1, 3, map[i] / 2, 1 + 2 * (map[i] % 2)), 1e-9) << name << " " << i;
            // Without a map every station takes the first element.
            double first[3];
            reader.readLevelValues(var, 1, 3, nullptr, first);
            for (double x : first)
                EXPECT_EQ(x, level[1]);
            reader.setStationDims({});
            lat.length = 3, lon.length = 5, lon.strtIDX = 0, lon.incIDX = 1;
        }

        // A depth axis gives its level's value to every station.
        RNcDimension &z = reader.dim("depth");
        z.strtIDX = 0, z.incIDX = 1, z.length = 4;
        double depths[4];
        EXPECT_EQ(reader.readLevelValues(reader.indexOf("depth"), 3, 4, nullptr, depths), 4);
        for (double x : depths)
            EXPECT_EQ(x, 50.0);
    }
}

TEST_F(NcValuesTest, TextValuesAreCutToTheirWidthAndRepeatTheFirstWhenCountsDiffer)
{
    const QString file = make(QStringLiteral("ncvalues_grid.cdl"), QStringLiteral("nc3"));
    ValuesReader reader(file);
    ASSERT_EQ(reader.openStatus(), NC_NOERR);
    const int name = reader.indexOf("name");
    ASSERT_EQ(reader.var("name").stringLength, 6);
    RNcHyperslab h;
    h.count[0] = 3;
    h.count[1] = 6;
    h.stride[0] = h.stride[1] = 1;
    h.total = 3;
    char out[3 * 7];
    ASSERT_EQ(reader.readTextValues(name, h, 3, out), 3);
    EXPECT_STREQ(out, "north");
    EXPECT_STREQ(out + 7, "mid");
    EXPECT_STREQ(out + 14, "south1");
    // Numbers are not read from texts.
    double x = 1;
    EXPECT_EQ(reader.readValues(name, h, 3, &x), 0);
    EXPECT_EQ(x, 1);

    // One station's name for four samples: the name four times.
    h.start[0] = 2;
    h.count[0] = 1;
    h.total = 1;
    char four[4 * 7];
    ASSERT_EQ(reader.readTextValues(name, h, 4, four), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_STREQ(four + 7 * i, "south1");
    EXPECT_EQ(reader.readTextValues(reader.indexOf("temp"), h, 1, four), 0);
}

// A failed netCDF read reaches the caller with the variable and the
// library's reason, leaves missing outputs or empty texts, and nothing is
// loaded or cached.
TEST_F(NcValuesTest, ReadErrorsReachTheCallerAndCacheNothing)
{
    const QString file = make(QStringLiteral("ncvalues_grid.cdl"));
    ValuesReader reader(file);
    ASSERT_EQ(reader.openStatus(), NC_NOERR);
    reader.makeRemote(dir.path() + QStringLiteral("/"));
    leadOverAll(reader.dim("depth"));
    reader.dim("time").fixedIndex = 0;
    reader.dim("lat").fixedIndex = 1;
    reader.dim("lon").fixedIndex = 2;
    const int temp = reader.indexOf("temp");
    RNcHyperslab h;
    ASSERT_EQ(reader.stationHyperslab(temp, h), 4);
    reader.closeHandle();
    const QString reason = QString::fromUtf8(nc_strerror(NC_EBADID));

    double out[4] = {1, 2, 3, 4};
    HUX::clearLastError();
    EXPECT_EQ(reader.readValues(temp, h, 4, out), -1);
    EXPECT_TRUE(HUX::lastErrorText().contains(QStringLiteral("temp"))) << HUX::lastErrorText().toStdString();
    EXPECT_TRUE(HUX::lastErrorText().contains(reason)) << HUX::lastErrorText().toStdString();
    for (double x : out)
        EXPECT_EQ(x, M);

    double level[2] = {1, 2};
    const int map[] = {0, 0};
    EXPECT_EQ(reader.readLevelValues(temp, 0, 2, map, level), -1);
    EXPECT_EQ(level[0], M);

    char text[7] = "xxxxxx";
    RNcHyperslab th;
    th.count[0] = 1, th.count[1] = 6, th.stride[0] = th.stride[1] = 1, th.total = 1;
    HUX::clearLastError();
    EXPECT_EQ(reader.readTextValues(reader.indexOf("name"), th, 1, text), -1);
    EXPECT_STREQ(text, "");
    EXPECT_TRUE(HUX::lastErrorText().contains(QStringLiteral("name")));

    RNcVariable &depth = reader.var("depth");
    HUX::clearLastError();
    EXPECT_EQ(reader.loadVariableValues(depth), 0);
    EXPECT_EQ(depth.values, nullptr);
    EXPECT_TRUE(HUX::lastErrorText().contains(reason));

    EXPECT_TRUE(reader.cache()->entries().isEmpty());
}

// Counts from a damaged header are bounded before anything is allocated:
// products that overflow and requests beyond memory are refused.
TEST_F(NcValuesTest, ImpossibleSizesAreRefusedNotAllocated)
{
    const QString file = make(QStringLiteral("ncvalues_grid.cdl"));
    ValuesReader reader(file);
    ASSERT_EQ(reader.openStatus(), NC_NOERR);
    const int64_t huge = int64_t(1) << 45;

    // A two-dimensional coordinate whose full size wraps in 64 bits, and one
    // beyond any memory.
    RNcVariable &temp = reader.var("temp");
    reader.setCoordinateVariables(temp.varid, -1, -1);
    for (const char *name : {"time", "depth", "lat", "lon"})
        reader.dim(name).fullLength = huge;
    EXPECT_EQ(reader.loadVariableValues(temp), 0);
    EXPECT_EQ(temp.values, nullptr);
    reader.dim("time").fullLength = reader.dim("lat").fullLength = reader.dim("lon").fullLength = 1;
    EXPECT_EQ(reader.loadVariableValues(temp), 0);
    EXPECT_EQ(temp.values, nullptr);

    // A hyperslab that addresses more than memory, or wraps, for few outputs.
    RNcHyperslab h;
    for (int d = 0; d < 4; ++d)
        h.count[d] = 1, h.stride[d] = 1;
    h.count[1] = huge;
    h.total = huge;
    double out[4];
    EXPECT_EQ(reader.readValues(temp.varid, h, 4, out), -1);
    h.count[0] = h.count[2] = huge;
    EXPECT_EQ(reader.readValues(temp.varid, h, 4, out), -1);
    EXPECT_EQ(out[0], M);

    RNcHyperslab th;
    th.count[0] = huge, th.count[1] = 6, th.stride[0] = th.stride[1] = 1, th.total = huge;
    char text[2 * 7];
    EXPECT_EQ(reader.readTextValues(reader.indexOf("name"), th, 2, text), -1);
}

// A remote source: the first read of a station opens the retrieval level
// and stores the block; the second is served from "cached" (the handle is
// closed by then) without a level. A single value is never stored.
TEST_F(NcValuesTest, RemoteReadsAreServedFromTheDiskCacheTheSecondTime)
{
    const QString file = make(QStringLiteral("ncvalues_grid.cdl"));
    ProgressHost host;
    host.session = dir.path();
    RImporter importer(&host, 137, QStringLiteral("test"));
    const QString side = dir.path() + QStringLiteral("/side/");
    QDir().mkpath(side);

    double expected[4];
    {
        ValuesReader reader(file, &importer);
        ASSERT_EQ(reader.openStatus(), NC_NOERR);
        reader.makeRemote(side);
        leadOverAll(reader.dim("depth"));
        reader.dim("time").fixedIndex = 1;
        reader.dim("lat").fixedIndex = 2;
        reader.dim("lon").fixedIndex = 3;
        const int sal = reader.indexOf("sal");
        RNcHyperslab h;
        ASSERT_EQ(reader.stationHyperslab(sal, h), 4);
        reader.readValues(sal, h, 4, expected);
        EXPECT_GT(host.remoteReports, 0);
        EXPECT_EQ(reader.cache()->entries().size(), 1);

        RNcHyperslab one;
        reader.sampleHyperslab(sal, 2, one);
        double x;
        reader.readValues(sal, one, 1, &x);
        EXPECT_EQ(x, expected[2]);
        EXPECT_EQ(reader.cache()->entries().size(), 1);
        EXPECT_EQ(reader.loadVariableValues(reader.var("depth")), 4);
        EXPECT_EQ(reader.cache()->entries().size(), 2);

        host.remoteReports = 0;
        reader.closeHandle();
        double again[4];
        EXPECT_EQ(reader.readValues(sal, h, 4, again), 4);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(again[k], expected[k]);
        EXPECT_EQ(host.remoteReports, 0);
        reader.cache()->save();
    }

    // A later reader finds the blocks through the saved index.
    ValuesReader later(file, &importer);
    later.makeRemote(side);
    ASSERT_EQ(later.cache()->entries().size(), 2);
    later.closeHandle();
    RNcVariable &depth = later.var("depth");
    ASSERT_EQ(later.loadVariableValues(depth), 4);
    EXPECT_EQ(depth.values[1], 10.5);
    leadOverAll(later.dim("depth"));
    later.dim("time").fixedIndex = 1;
    later.dim("lat").fixedIndex = 2;
    later.dim("lon").fixedIndex = 3;
    RNcHyperslab h;
    later.stationHyperslab(later.indexOf("sal"), h);
    double fromDisk[4];
    later.readValues(later.indexOf("sal"), h, 4, fromDisk);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(fromDisk[k], expected[k]);
    EXPECT_EQ(host.remoteReports, 0);
}

// A ragged sample dimension takes the current station's offset and count;
// a string length its full length, other dimensions the station's index.
TEST_F(NcValuesTest, StationHyperslabOfRaggedAndFixedDimensions)
{
    const QString file = make(QStringLiteral("ncvalues_grid.cdl"));
    ValuesReader reader(file);
    RNcDimension &depth = reader.dim("depth");
    RNcVariable &counts = reader.var("depth"); // stands in for a count variable
    delete[] counts.values;
    delete[] counts.raggedOffsets;
    counts.values = new double[2]{3, 1};
    counts.valueCount = 2;
    counts.raggedOffsets = new int64_t[2]{0, 3};
    depth.raggedCountVar = counts.varid;
    reader.dim("time").fixedIndex = 1;
    reader.dim("time").role = RNcDimension::T;
    reader.dim("lat").fixedIndex = 2;
    reader.dim("lon").fixedIndex = 4;
    reader.dim("lon").length = 0; // an empty subset gives no values
    reader.setCurrentStation(1);
    RNcHyperslab h;
    EXPECT_EQ(reader.stationHyperslab(reader.indexOf("temp"), h), 0);
    EXPECT_EQ(h.start[0], 1);
    EXPECT_EQ(h.start[1], 3);
    EXPECT_EQ(h.count[1], 1);
    EXPECT_EQ(h.start[3], 4);
    EXPECT_EQ(h.count[3], 0);
    reader.dim("lon").length = 5;
    reader.setCurrentStation(0);
    EXPECT_EQ(reader.stationHyperslab(reader.indexOf("temp"), h), 3);
    EXPECT_EQ(reader.stationHyperslab(reader.indexOf("name"), h), 1);
    EXPECT_EQ(h.count[1], 6);
    EXPECT_EQ(reader.stationHyperslab(99, h), 0);
    EXPECT_EQ(reader.sampleHyperslab(99, 0, h), 0);
}

} // namespace

namespace {

// A contiguous ragged array as the analysis sets it up: each station's
// samples are its row of the sample dimension, an empty row gives none.
TEST_F(NcValuesTest, RaggedRowsAreTheStationsSamples)
{
    const QString file = make(QStringLiteral("ncvalues_ragged.cdl"), QStringLiteral("nc3"));
    ValuesReader reader(file);
    ASSERT_EQ(reader.openStatus(), NC_NOERR);
    ASSERT_GE(reader.dim("obs").raggedCountVar, 0);
    const int temp = reader.indexOf("temp");
    const std::vector<std::vector<double>> rows = {{1.5, 2}, {3, M, 5}, {}, {6, 7.25}};
    for (int s = 0; s < 4; ++s) {
        reader.setCurrentStation(s);
        RNcHyperslab h;
        ASSERT_EQ(reader.stationHyperslab(temp, h), int64_t(rows[s].size())) << s;
        if (rows[s].empty())
            continue;
        std::vector<double> out(rows[s].size());
        reader.readValues(temp, h, int(out.size()), out.data());
        EXPECT_EQ(out, rows[s]) << s;
    }
}

} // namespace

} // namespace rnetcdfvalues_test

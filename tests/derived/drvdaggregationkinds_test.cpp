// The ratio, quality-flag, error-value, conversion and aggregation kinds on
// stations written to an in-memory collection and read back by a second
// station object. Conversions and aggregates are checked against numpy and
// python3-gsw; flags go through the program's quality-flag schemes.

#include "../collection/support/memorycollection.h"

#include "drvdaggregationkinds.h"
#include "drvdkinds.h"
#include "drvdvartypes.h"
#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "kindcomputation.h"
#include "metavartemplates.h"
#include "pstation.h"
#include "rdrvdcomputeframe.h"
#include "rdrvdvariable.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace drvdaggregationkinds_test {

namespace {

using namespace DRVDVART;

constexpr double M = -1e10;

// One stored column: values and flags; an empty column is not stored.
struct Column
{
    std::vector<double> values;
    std::vector<quint8> flags;
    std::vector<double> errors;
};

// A station that computes derived values through its cache the way the
// application's station does, so that the closing steps of the computation
// run as well.
class ComputingStation : public HUXStation
{
public:
    using HUXStation::HUXStation;
    int lastCount = -1;

    const double *varValues(const HUXVariable *var, bool filtered) override
    {
        if (!var || !var->isDerived())
            return HUXStation::varValues(var, filtered);
        auto *derived = const_cast<RDrvdVariable *>(dynamic_cast<const RDrvdVariable *>(var));
        if (!derived || sampleCount() < 1)
            return nullptr;
        const int n = sampleCount();
        bool created = false;
        double *values = record()->derivedValues(derived->id(), n, filtered, &created);
        if (!values || !created)
            return values;
        record()->flagRecord(derived->id(), n, '1', nullptr);
        lastCount = derived->compute(this, filtered);
        return record()->derivedValues(derived->id(), n, filtered, nullptr);
    }
};

class AggregationKinds : public ::testing::Test
{
protected:
    // Data variables: four in the generic scheme, three in the SeaDataNet
    // scheme with vocabulary codes.
    enum { A = 0, B, C, D, SdnX, SdnY, SdnZ, VariableCount };

    QList<HUXVariable *> meta;
    QList<HUXVariable *> data;
    std::unique_ptr<MemoryCollection> memory;

    void SetUp() override
    {
        registerAggregationKinds();
        meta = createMandatoryMetaVariablesFor(PCollection::CF6Format);
        const char *labels[] = {"A", "B", "C", "D", "X", "Y", "Z"};
        for (int k = 0; k < VariableCount; ++k) {
            const int scheme = k >= SdnX ? HUXQualityFlagSet::SEADATANET : HUXQualityFlagSet::HUX;
            auto *v = new HUXVariable(QString::fromLatin1(labels[k]), QStringLiteral("umol/kg"), 6,
                                      scheme, HUXVariable::BASIC, HUXVariable::DOUBLE, 8);
            if (k >= SdnX)
                v->setCodes(QStringLiteral("SDN:P01::CODE%1 SDN:P06::UPOX").arg(k - SdnX));
            data << v;
        }
        memory.reset(new MemoryCollection(meta, data));
    }
    void TearDown() override
    {
        for (int kind : {RATIO, QUALITYFLAG, DATAERRORVAR, AGGREGATEDVAR, CONVERTEDVAR,
                         SDNAGGREGATEDVAR})
            unregisterDrvdKind(kind);
        memory.reset();
        deleteVariables(meta);
        deleteVariables(data);
    }

    HUXCollection *c() const { return memory->collection.get(); }

    // Columns by data-variable index; flags default to each scheme's good
    // flag.
    int writeStation(const std::map<int, Column> &columns, double latitude = 30.0)
    {
        HUXStation st(c(), 100);
        EXPECT_EQ(st.setMetaValueByType(HUXVariable::METALONGITUDE, 10.0, '0'), HUX::NoErr);
        EXPECT_EQ(st.setMetaValueByType(HUXVariable::METALATITUDE, latitude, '0'), HUX::NoErr);
        for (const auto &[k, col] : columns) {
            HUXVariable *var = c()->variable(k);
            std::vector<quint8> flags = col.flags;
            if (flags.empty())
                flags.assign(col.values.size(), quint8(var->qualityFlagSet()->goodFlag()));
            EXPECT_EQ(st.setValues(var, int(col.values.size()), col.values.data(), flags.data()),
                      HUX::NoErr);
            if (!col.errors.empty()) {
                EXPECT_EQ(st.setErrorValues(var, int(col.errors.size()), col.errors.data()),
                          HUX::NoErr);
            }
        }
        EXPECT_EQ(st.write(-1, false, true), HUX::NoErr);
        return st.stationIndex();
    }

    std::unique_ptr<RDrvdVariable> make(int kind, const QVector<int> &inputs,
                                        const QVector<int> &intParams = {},
                                        const QVector<double> &doubleParams = {},
                                        const HUXQualityFlagSet *scheme = nullptr)
    {
        int status = -1;
        QString message;
        auto v = std::make_unique<RDrvdVariable>(
            &status, &message, c(), QStringLiteral("v"), QString(), kind, 6, inputs, intParams,
            doubleParams, QVector<QString>(), quint64(reinterpret_cast<quintptr>(scheme)));
        EXPECT_EQ(status, HUX::NoErr) << qPrintable(message);
        v->setId(32000);
        return v;
    }

    KindResult compute(RDrvdVariable &var, int stationIndex)
    {
        const KindResult r = computeKind(var, c(), stationIndex,
                                         [](RDrvdComputeFrame &frame, const HUXStation &station) {
                                             frame.latitude = station.roleValue(4);
                                         });
        if (!r.values.empty()) {
            EXPECT_EQ(var.workBuffer().usedSize(), 0) << "scratch records left behind";
        }
        return r;
    }

    // As compute, and the sample info texts the kind stored on the station.
    KindResult computeWithInfos(RDrvdVariable &var, int stationIndex, QStringList *infos)
    {
        HUXStation station(c(), 100);
        EXPECT_EQ(station.readData(stationIndex), HUX::NoErr);
        RDrvdComputeFrame frame;
        frame.variable = &var;
        frame.station = &station;
        frame.filtered = false;
        const int n = var.gatherInputs(&station, false, &frame);
        KindResult r;
        if (n < 1)
            return r;
        r.values.assign(size_t(n), M);
        r.flags.assign(size_t(n), '1');
        frame.sampleCount = n;
        frame.values = r.values.data();
        frame.flags = r.flags.data();
        r.count = drvdKindEntry(var.kind()).compute(frame);
        *infos = station.sampleInfos(&var);
        return r;
    }
};

// --- RATIO --------------------------------------------------------------------------

TEST_F(AggregationKinds, RatioNeedsADenominatorAboveTheSmallestAbsoluteValue)
{
    struct Case
    {
        double numerator, denominator, smallest;
        quint8 numeratorFlag;
        double expected;
    };
    const Case cases[] = {
        {1.0, -0.5, 0.5, '0', M},        // |d| equal to the bound: no value
        {1.0, -0.51, 0.5, '4', 1.0 / -0.51},
        {3.0, 0.0, 0.0, '0', M},         // division by zero
        {3.0, 0.0, -1.0, '0', M},        // a negative bound lets no zero through
        {1e300, 1e-300, 0.0, '0', M},    // overflows to infinity
        {M, 2.0, 0.0, '0', M},
        {3.0, M, 0.0, '0', M},
        {-6.0, 4.0, 0.0, '8', -1.5},
        {0.0, 4.0, 3.9, '1', 0.0},
    };
    // One station per bound, since the bound is the variable's.
    for (const Case &k : cases) {
        SCOPED_TRACE(::testing::Message() << k.numerator << " / " << k.denominator << " above "
                                          << k.smallest);
        const int s = writeStation({{A, {{k.numerator}, {k.numeratorFlag}, {}}},
                                    {B, {{k.denominator}, {'0'}, {}}}});
        auto var = make(RATIO, {A, B}, {}, {k.smallest});
        const KindResult r = compute(*var, s);
        ASSERT_EQ(r.values.size(), 1u);
        if (k.expected == M) {
            EXPECT_EQ(r.count, 0);
            EXPECT_EQ(r.values[0], M);
            EXPECT_EQ(r.flags[0], '1');
        } else {
            EXPECT_EQ(r.count, 1);
            EXPECT_DOUBLE_EQ(r.values[0], k.expected);
            EXPECT_EQ(r.flags[0], k.numeratorFlag); // the worse of '0' and the numerator's
        }
    }
}

TEST_F(AggregationKinds, RatioWithoutABoundDividesByEveryNonZeroDenominator)
{
    const int s = writeStation({{A, {{1.0, 2.0, 3.0}, {}, {}}}, {B, {{1e-12, 0.0, -4.0}, {}, {}}}});
    auto var = make(RATIO, {A, B});
    const KindResult r = compute(*var, s);
    EXPECT_EQ(r.count, 2);
    EXPECT_DOUBLE_EQ(r.values[0], 1e12);
    EXPECT_EQ(r.values[1], M);
    EXPECT_DOUBLE_EQ(r.values[2], -0.75);
}

// --- QUALITYFLAG and DATAERRORVAR -------------------------------------------------------

TEST_F(AggregationKinds, QualityFlagShowsTheStoredBytesAsSignedNumbers)
{
    const int s = writeStation({{A, {{1.0, 2.0, M, 4.0}, {'0', '4', '8', '1'}, {}}}});
    auto var = make(QUALITYFLAG, {A});
    const KindResult r = compute(*var, s);
    EXPECT_EQ(r.count, 4);
    EXPECT_EQ(r.values, (std::vector<double>{48.0, 52.0, M, 49.0}));
    const quint8 def = quint8(var->defaultQualityFlag());
    EXPECT_EQ(r.flags, (std::vector<quint8>(4, def)));
}

TEST_F(AggregationKinds, QualityFlagOfAnInputWithoutStoredFlagsGivesNoValues)
{
    // A back end that keeps values without flags hands the frame none; one
    // that keeps flags may hold any byte, read as a signed number.
    const double values[] = {1.0, 2.0};
    const quint8 stored[] = {0xC8, '4'};
    auto var = make(QUALITYFLAG, {A});
    for (const quint8 *inputFlags : {static_cast<const quint8 *>(nullptr), stored}) {
        SCOPED_TRACE(inputFlags ? "with flags" : "without flags");
        double out[] = {M, M};
        quint8 flags[] = {'1', '1'};
        RDrvdComputeFrame frame;
        frame.variable = var.get();
        frame.sampleCount = 2;
        frame.inputVariables = {c()->variable(A)};
        frame.inputValues = {values};
        frame.inputErrors = {nullptr};
        frame.inputFlags = {inputFlags};
        frame.inputSchemes = {c()->variable(A)->qualityFlagSet()};
        frame.values = out;
        frame.flags = flags;
        const int count = drvdKindEntry(QUALITYFLAG).compute(frame);
        if (!inputFlags) {
            EXPECT_EQ(count, 0);
            EXPECT_EQ(out[0], M);
            EXPECT_EQ(out[1], M);
            EXPECT_EQ(flags[0], '1');
            EXPECT_EQ(flags[1], '1');
        } else {
            EXPECT_EQ(count, 2);
            EXPECT_EQ(out[0], -56.0);
            EXPECT_EQ(out[1], 52.0);
        }
    }
}

TEST_F(AggregationKinds, DataErrorValuesWhereTheValueAndItsErrorArePresent)
{
    const int with = writeStation({{A, {{1.0, M, 3.0, 4.0}, {}, {0.1, 0.2, M, 0.4}}}});
    const int without = writeStation({{A, {{1.0, 2.0}, {}, {}}}});
    auto var = make(DATAERRORVAR, {A});
    const KindResult r = compute(*var, with);
    EXPECT_EQ(r.count, 4);
    EXPECT_EQ(r.values, (std::vector<double>{0.1, M, M, 0.4}));
    EXPECT_EQ(r.flags, (std::vector<quint8>(4, quint8(var->defaultQualityFlag()))));

    const KindResult none = compute(*var, without);
    EXPECT_EQ(none.count, 0);
    EXPECT_EQ(none.values, (std::vector<double>{M, M}));
    EXPECT_EQ(none.flags, (std::vector<quint8>{'1', '1'}));
}

// --- AGGREGATEDVAR and CONVERTEDVAR --------------------------------------------------------

// Inputs A, B, C with identity conversions and the method given.
std::vector<double> identity(int m)
{
    std::vector<double> p(size_t(2 * m), 0.0);
    std::fill(p.begin(), p.begin() + m, 1.0);
    return p;
}

QVector<double> toQVector(const std::vector<double> &v)
{
    return QVector<double>(v.begin(), v.end());
}

TEST_F(AggregationKinds, AggregatedMeanTakesTheWorseFlagOfTheContributingInputs)
{
    // C holds no value at sample 0 and is not stored at all on the second
    // station; the kind tolerates both.
    const int s1 = writeStation({{A, {{1.0, 5.0}, {'0', '0'}, {}}},
                                 {B, {{2.0, M}, {'4', '8'}, {}}},
                                 {C, {{M, 7.0}, {'8', 'Z'}, {}}}});
    const int s2 = writeStation({{A, {{1.0}, {'0'}, {}}}, {B, {{2.0}, {'4'}, {}}}});
    auto var = make(AGGREGATEDVAR, {A, B, C}, {0, 0, 0, 1}, toQVector(identity(3)));
    KindResult r = compute(*var, s1);
    EXPECT_EQ(r.count, 2);
    EXPECT_DOUBLE_EQ(r.values[0], 1.5);
    EXPECT_EQ(r.flags[0], '4');
    // An unknown code counts as the scheme's default flag, unknown quality.
    EXPECT_DOUBLE_EQ(r.values[1], 6.0);
    EXPECT_EQ(r.flags[1], '1');

    r = compute(*var, s2);
    EXPECT_EQ(r.count, 1);
    EXPECT_DOUBLE_EQ(r.values[0], 1.5);
    EXPECT_EQ(r.flags[0], '4');
}

TEST_F(AggregationKinds, AggregatedFirstValueIgnoresBetterFlagsOfLaterInputs)
{
    const int s = writeStation({{A, {{M, M}, {'0', '0'}, {}}},
                                {B, {{2.0, M}, {'8', '0'}, {}}},
                                {C, {{3.0, M}, {'0', '0'}, {}}}});
    auto var = make(AGGREGATEDVAR, {A, B, C}, {0, 0, 0, FirstValueAggregation},
                    toQVector(identity(3)));
    const KindResult r = compute(*var, s);
    EXPECT_EQ(r.count, 1);
    EXPECT_DOUBLE_EQ(r.values[0], 2.0);
    EXPECT_EQ(r.flags[0], '8');
    // No input with a value: missing and unknown.
    EXPECT_EQ(r.values[1], M);
    EXPECT_EQ(r.flags[1], '1');
}

TEST_F(AggregationKinds, AggregatedMedianOfOddAndEvenCounts)
{
    const int s = writeStation({{A, {{4.0, 4.0}, {}, {}}},
                                {B, {{1.0, 1.0}, {}, {}}},
                                {C, {{3.0, 3.0}, {}, {}}},
                                {D, {{M, 2.0}, {}, {}}}});
    auto var = make(AGGREGATEDVAR, {A, B, C, D}, {0, 0, 0, 0, MedianAggregation},
                    toQVector(identity(4)));
    const KindResult r = compute(*var, s);
    EXPECT_EQ(r.count, 2);
    EXPECT_DOUBLE_EQ(r.values[0], 3.0);
    EXPECT_DOUBLE_EQ(r.values[1], 2.5);
    EXPECT_EQ(r.flags[0], '0');

    double scratch[4];
    const double none[] = {M, M};
    EXPECT_EQ(drvdMedian(none, 2, scratch), M);
}

TEST_F(AggregationKinds, AggregatedWithoutFactorsOrMethodAveragesUnconverted)
{
    // Factors and offsets never given convert nothing; a missing method
    // means the mean.
    const int s = writeStation({{A, {{2.0}, {}, {}}}, {B, {{4.0}, {}, {}}}});
    auto var = make(AGGREGATEDVAR, {A, B});
    const KindResult r = compute(*var, s);
    EXPECT_EQ(r.count, 1);
    EXPECT_DOUBLE_EQ(r.values[0], 3.0);
}

// Unit conversions of dissolved oxygen: ml/l to umol/kg with 44.661 umol/ml
// and the in-situ density, umol/l to umol/kg by the density, and umol/kg
// unchanged, each as factor and offset; the density and the expected
// aggregates come from python3-gsw and numpy.
const char *conversionScript = R"(
import numpy as np, gsw
SP, t, p, lon, lat = 35.0, 10.0, 100.0, 10.0, 30.0
SA = gsw.SA_from_SP(SP, p, lon, lat)
rho = gsw.rho(SA, gsw.CT_from_t(SA, t, p), p)
a = [44.661 / (rho / 1000.0), 1000.0 / rho, 1.0]
b = [0.0, 0.0, 0.5]
x = %1
print(*a, *b)
conv = np.array([[np.nan if v == -1e10 else a[k] * v + b[k] for k, v in enumerate(row)] for row in x])
for row in conv:
    ok = row[~np.isnan(row)]
    mean = ok.mean() if ok.size else -1e10
    median = np.median(ok) if ok.size else -1e10
    first = ok[0] if ok.size else -1e10
    print(repr(float(mean)), repr(float(median)), repr(float(first)))
)";

TEST_F(AggregationKinds, AggregatedUnitConversionsAgreeWithNumpy)
{
    if (!testsupport::pythonHas({QStringLiteral("numpy"), QStringLiteral("gsw")}))
        GTEST_SKIP() << "python3-numpy or python3-gsw not installed";
    // Samples of ml/l, umol/l and umol/kg oxygen, some missing.
    const std::vector<std::vector<double>> rows = {
        {5.2, 230.1, 228.0}, {M, 231.7, 226.3}, {6.01, M, 262.9}, {M, M, 250.25},
        {0.0, 0.0, 0.0},     {7.5, 340.0, M},   {M, M, M},         {4.4, 195.2, 190.0},
    };
    QString list = QStringLiteral("[");
    for (const auto &row : rows)
        list += testsupport::pythonList(row) + QLatin1Char(',');
    list += QLatin1Char(']');
    bool ok = false;
    const std::vector<double> ref =
        testsupport::runPythonNumbers(QString::fromLatin1(conversionScript).arg(list), &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(ref.size(), 6 + 3 * rows.size());
    const QVector<double> params(ref.begin(), ref.begin() + 6);

    std::map<int, Column> columns;
    for (int k = 0; k < 3; ++k) {
        for (const auto &row : rows)
            columns[k].values.push_back(row[size_t(k)]);
    }
    const int s = writeStation(columns);
    const int methods[] = {1, MedianAggregation, FirstValueAggregation};
    for (int j = 0; j < 3; ++j) {
        SCOPED_TRACE(::testing::Message() << "method " << methods[j]);
        auto var = make(AGGREGATEDVAR, {A, B, C}, {0, 7, 0, methods[j]}, params);
        const KindResult r = compute(*var, s);
        int expectedCount = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            const double expected = ref[6 + 3 * i + size_t(j)];
            if (expected == M) {
                EXPECT_EQ(r.values[i], M) << "sample " << i;
                continue;
            }
            ++expectedCount;
            EXPECT_NEAR(r.values[i], expected, 1e-12 * std::fabs(expected)) << "sample " << i;
        }
        EXPECT_EQ(r.count, expectedCount);
    }
}

// Depth from pressure and pressure from depth at the station latitude, and
// a linear conversion, against python3-gsw.
TEST_F(AggregationKinds, ConvertedVerticalCoordinatesAgreeWithGsw)
{
    if (!testsupport::pythonHas({QStringLiteral("gsw")}))
        GTEST_SKIP() << "python3-gsw not installed";
    const std::vector<double> v = {0.0, 10.0, 1000.0, 5000.0, M};
    const double lats[] = {30.0, -65.0};
    bool ok = false;
    const std::vector<double> ref = testsupport::runPythonNumbers(
        QStringLiteral("import gsw\n"
                       "for lat in %1:\n"
                       "    for v in %2:\n"
                       "        print(repr(float(-gsw.z_from_p(v, lat))), repr(float(gsw.p_from_z(-v, lat))))\n")
            .arg(testsupport::pythonList({lats[0], lats[1]}),
                 testsupport::pythonList(std::vector<double>(v.begin(), v.end() - 1))),
        &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(ref.size(), 2 * 2 * (v.size() - 1));
    for (int l = 0; l < 2; ++l) {
        const int s = writeStation({{A, {v, {}, {}}}}, lats[l]);
        for (int code : {DepthFromPressureConversion, PressureFromDepthConversion}) {
            SCOPED_TRACE(::testing::Message() << "latitude " << lats[l] << ", code " << code);
            auto var = make(CONVERTEDVAR, {A}, {code}, {1.0, 0.0});
            const KindResult r = compute(*var, s);
            EXPECT_EQ(r.count, int(v.size()) - 1);
            for (size_t i = 0; i + 1 < v.size(); ++i) {
                const double expected = ref[size_t(l) * 2 * (v.size() - 1) + 2 * i
                                            + (code == PressureFromDepthConversion ? 1 : 0)];
                // The 48-term and the 75-term specific volume part by a few
                // millionths of the vertical coordinate.
                EXPECT_NEAR(r.values[i], expected, 1e-9 + 3e-6 * expected) << "sample " << i;
                EXPECT_EQ(r.flags[i], '0');
            }
            EXPECT_EQ(r.values.back(), M);
            EXPECT_EQ(r.flags.back(), '1');
        }
    }
    const int s = writeStation({{A, {{5.0, M}, {'4', '0'}, {}}}});
    auto linear = make(CONVERTEDVAR, {A}, {}, {2.5, -1.0});
    const KindResult r = compute(*linear, s);
    EXPECT_EQ(r.count, 1);
    EXPECT_DOUBLE_EQ(r.values[0], 11.5);
    EXPECT_EQ(r.flags[0], '4');
}

TEST_F(AggregationKinds, ConvertedOfSeveralInputsTakesTheFirstWithAValue)
{
    // Through the whole computation: a missing first input does not cost
    // the sample.
    const int s = writeStation({{A, {{M, 1.0}, {}, {}}}, {B, {{20.0, 30.0}, {'4', '4'}, {}}}});
    auto var = make(CONVERTEDVAR, {A, B}, {}, {10.0, 1.0, 0.0, 0.0});
    const KindResult r = compute(*var, s);
    EXPECT_EQ(r.count, 2);
    EXPECT_DOUBLE_EQ(r.values[0], 20.0);
    EXPECT_EQ(r.flags[0], '4');
    EXPECT_DOUBLE_EQ(r.values[1], 10.0);
    EXPECT_EQ(r.flags[1], '0');
}

// --- SDNAGGREGATEDVAR --------------------------------------------------------------------

TEST_F(AggregationKinds, SdnBestOfTakesTheMedianOfTheBestFlaggedValues)
{
    // SeaDataNet codes: '1' good, '3' probably bad, '6' below detection
    // (good in the generic scheme as well), '4' bad.
    const int s = writeStation({{SdnX, {{10.0, 10.0, M, M}, {'1', '1', '1', '1'}, {}}},
                                {SdnY, {{12.0, 12.0, 5.0, M}, {'1', '3', '6', '1'}, {}}},
                                {SdnZ, {{20.0, 30.0, M, M}, {'3', '4', '1', '1'}, {}}}});
    const HUXQualityFlagSet generic(HUXQualityFlagSet::HUX);
    auto var = make(SDNAGGREGATEDVAR, {SdnX, SdnY, SdnZ}, {BestFlaggedSdnAggregation, 1},
                    {1.0, 1.0, 1.0, 0.0, 0.0, 0.0}, &generic);
    QStringList infos;
    const KindResult r = computeWithInfos(*var, s, &infos);
    EXPECT_EQ(r.count, 3);
    EXPECT_DOUBLE_EQ(r.values[0], 11.0);
    EXPECT_EQ(r.flags[0], generic.convertFlag('0', HUXQualityFlagSet::SEADATANET));
    EXPECT_EQ(r.flags[0], '1');
    // One good value left after the selection: its own byte.
    EXPECT_DOUBLE_EQ(r.values[1], 10.0);
    EXPECT_EQ(r.flags[1], '1');
    // A single value keeps its byte unchanged.
    EXPECT_DOUBLE_EQ(r.values[2], 5.0);
    EXPECT_EQ(r.flags[2], '6');
    EXPECT_EQ(r.values[3], M);
    EXPECT_EQ(r.flags[3], '1');
    EXPECT_EQ(infos, (QStringList{QStringLiteral("SDN:P01::CODE0 SDN:P06::UPOX | SDN:P01::CODE1 SDN:P06::UPOX"),
                                  QStringLiteral("SDN:P01::CODE0 SDN:P06::UPOX"),
                                  QStringLiteral("SDN:P01::CODE1 SDN:P06::UPOX"), QString()}));
}

TEST_F(AggregationKinds, SdnUseAllTakesTheMedianOfAllWithTheWorstFlag)
{
    const int s = writeStation({{SdnX, {{10.0}, {'1'}, {}}},
                                {SdnY, {{12.0}, {'1'}, {}}},
                                {SdnZ, {{20.0}, {'3'}, {}}}});
    const HUXQualityFlagSet generic(HUXQualityFlagSet::HUX);
    // Factors and offsets apply before the median: 10, 12 and 2 x 20 + 1.
    auto var = make(SDNAGGREGATEDVAR, {SdnX, SdnY, SdnZ}, {0}, {1.0, 1.0, 2.0, 0.0, 0.0, 1.0},
                    &generic);
    QStringList infos;
    const KindResult r = computeWithInfos(*var, s, &infos);
    EXPECT_EQ(r.count, 1);
    EXPECT_DOUBLE_EQ(r.values[0], 12.0);
    EXPECT_EQ(r.flags[0], generic.convertFlag('4', HUXQualityFlagSet::SEADATANET));
    EXPECT_EQ(r.flags[0], '3');
    // No info texts were asked for.
    EXPECT_TRUE(infos.isEmpty());
}

TEST_F(AggregationKinds, SdnSingleValueOfAnotherSchemeIsConvertedIntoSeaDataNet)
{
    // A generic-scheme input's '4' (questionable) would read as "bad value"
    // in the SeaDataNet scheme of the aggregate if copied.
    const int s = writeStation({{A, {{3.0}, {'4'}, {}}}, {SdnX, {{M}, {'9'}, {}}}});
    auto var = make(SDNAGGREGATEDVAR, {A, SdnX}, {}, {1.0, 1.0, 0.0, 0.0});
    const KindResult r = compute(*var, s);
    EXPECT_EQ(r.count, 1);
    EXPECT_DOUBLE_EQ(r.values[0], 3.0);
    EXPECT_EQ(r.flags[0], '3');
}

// --- The whole computation ------------------------------------------------------------

TEST_F(AggregationKinds, WholeComputationKeepsConvertedSamplesAndStoresSdnInfos)
{
    const int s = writeStation({{A, {{M, 1.0}, {}, {}}},
                                {B, {{20.0, 30.0}, {'4', '4'}, {}}},
                                {SdnX, {{M, 2.0}, {'1', '1'}, {}}},
                                {SdnY, {{5.0, 4.0}, {'1', '1'}, {}}}});
    ComputingStation station(c(), 100);
    ASSERT_EQ(station.readData(s), HUX::NoErr);

    auto converted = make(CONVERTEDVAR, {A, B}, {}, {10.0, 1.0, 0.0, 0.0});
    const double *v = station.varValues(converted.get(), true);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(station.lastCount, 2);
    EXPECT_DOUBLE_EQ(v[0], 20.0);
    EXPECT_DOUBLE_EQ(v[1], 10.0);

    auto sdn = make(SDNAGGREGATEDVAR, {SdnX, SdnY}, {BestFlaggedSdnAggregation, 1},
                    {1.0, 1.0, 0.0, 0.0});
    sdn->setId(32001);
    v = station.varValues(sdn.get(), true);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(station.lastCount, 2);
    EXPECT_DOUBLE_EQ(v[0], 5.0);
    EXPECT_DOUBLE_EQ(v[1], 3.0);
    EXPECT_EQ(station.sampleInfos(sdn.get()),
              (QStringList{QStringLiteral("SDN:P01::CODE1 SDN:P06::UPOX"),
                           QStringLiteral("SDN:P01::CODE0 SDN:P06::UPOX | SDN:P01::CODE1 SDN:P06::UPOX")}));
}

} // namespace

} // namespace drvdaggregationkinds_test

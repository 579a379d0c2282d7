// Dynamic height and the stratification kinds compute nothing for a station
// whose temperature or salinity profile the collection's good-coverage
// criteria refuse: an integral or a pair value over a column with a few
// scattered samples would pass for a real profile.

#include "seawaterkindfixture.h"

#include "absolutesalinity.h"
#include "drvdprofilekinds.h"
#include "rdrvdcollectionservices.h"

#include <QDir>
#include <QFile>

#include <cmath>

namespace profilecoverage_test {

namespace {

using namespace DRVDVART;

// Criteria of the simple kind a collection sets: at least this many samples
// where both the primary value and the value are present. Every question is
// recorded.
class CountingCoverage : public RDrvdCollectionServices
{
public:
    int minimumCount = 10;
    struct Question
    {
        double start, end;
        std::vector<double> values;
    };
    mutable std::vector<Question> questions;

    int varForRole(HUXCollection *, int) const override { return HUX::MissingInt; }
    QMap<QString, int> textValues(HUXCollection *, int, bool) const override { return {}; }
    QList<int> variableIds(HUXCollection *) const override { return {}; }
    double cruiseNumber(HUXCollection *, HUXStation *) const override { return -1e10; }
    bool hasGoodCoverage(HUXCollection *, int n, const double *p, const double *v, double s,
                         double e) const override
    {
        questions.push_back({s, e, v ? std::vector<double>(v, v + n) : std::vector<double>()});
        int present = 0;
        for (int i = 0; i < n && p && v; ++i)
            present += p[i] != -1e10 && v[i] != -1e10;
        return present >= minimumCount;
    }
};

class ProfileCoverage : public SeawaterKindTest
{
protected:
    CountingCoverage services;
    const RDrvdCollectionServices *previous = nullptr;
    const QVector<int> pts = {VerticalVar, TemperatureVar, SalinityVar};

    void SetUp() override
    {
        SeawaterKindTest::SetUp();
        const QByteArray atlas = QFile::encodeName(QDir::cleanPath(
            testsupport::dataPath(QStringLiteral("../../data/teos10/gsw_data_v3_0"))));
        setGswDataPath(atlas.constData());
        registerProfileKinds();
        previous = RDrvdCollectionServices::instance();
        RDrvdCollectionServices::install(&services);
    }
    void TearDown() override
    {
        RDrvdCollectionServices::install(previous);
        for (int kind : {DYNHEIGHT, BVFREQU, POTVORTICITY, TEOS_TURNERANGLE, TEOS_STABILITYRATIO})
            unregisterDrvdKind(kind);
        SeawaterKindTest::TearDown();
    }

    static StationColumns thermocline(int n, double bottom)
    {
        StationColumns c;
        for (int i = 0; i < n; ++i) {
            const double z = bottom * std::pow(double(i) / (n - 1), 1.5);
            c.vertical.push_back(z);
            c.temperature.push_back(2.0 + 22.0 * std::exp(-z / 400.0));
            c.salinity.push_back(34.6 + 1.6 * std::exp(-z / 600.0));
        }
        return c;
    }
};

} // namespace

TEST_F(ProfileCoverage, ASparseColumnGivesNothingAFullOneGivesValues)
{
    const StationColumns full = thermocline(25, 2000);
    // Three salinities of 25 samples, and in another station three
    // temperatures: each still forms pairs and sums, without coverage.
    StationColumns sparseSalinity = full, sparseTemperature = full;
    for (size_t i = 0; i < full.vertical.size(); ++i) {
        if (i % 12 != 0) {
            sparseSalinity.salinity[i] = M;
            sparseTemperature.temperature[i] = M;
        }
    }
    const int good = writeStation(full);
    const int noSalinity = writeStation(sparseSalinity);
    const int noTemperature = writeStation(sparseTemperature);

    struct Case
    {
        const char *name;
        int kind;
    };
    const Case kinds[] = {{"dynamic height", DYNHEIGHT},
                          {"Brunt-Vaisala frequency", BVFREQU},
                          {"potential vorticity", POTVORTICITY},
                          {"Turner angle", TEOS_TURNERANGLE},
                          {"stability ratio", TEOS_STABILITYRATIO}};
    for (const Case &k : kinds) {
        SCOPED_TRACE(k.name);
        auto var = make(k.kind, pts, {0}, {0.0});

        services.questions.clear();
        const KindResult r = compute(*var, good);
        EXPECT_GT(r.count, 12);
        // Temperature, then salinity, each from level 0 on with no end.
        ASSERT_EQ(services.questions.size(), 2u);
        EXPECT_EQ(services.questions[0].values, full.temperature);
        EXPECT_EQ(services.questions[1].values, full.salinity);
        for (const CountingCoverage::Question &q : services.questions) {
            EXPECT_EQ(q.start, 0.0);
            EXPECT_EQ(q.end, M);
        }

        for (int sparse : {noSalinity, noTemperature}) {
            const KindResult none = compute(*var, sparse);
            EXPECT_EQ(none.count, 0) << "station " << sparse;
            EXPECT_EQ(none.values, std::vector<double>(none.values.size(), M)) << "station " << sparse;
        }

        // Criteria that accept three samples let the sparse columns through.
        services.minimumCount = 3;
        EXPECT_GT(compute(*var, noSalinity).count, 0);
        services.minimumCount = 10;
    }
}

} // namespace profilecoverage_test

// CORA imports: depths as the file gives them, and depths from pressures
// (UNESCO 1983) for profiles without depths, as in real CORA ME files that
// hold pressures only. The depths are checked against the UNESCO formula
// computed in python3 from ncdump's pressures, and the UNESCO check value.

#include "argofixture.h"

#include <algorithm>
#include <tuple>

namespace coraimport_test {

using namespace argotest;

namespace {

const QString Depth = QStringLiteral("Depth (original)");
const QString DepthAdj = QStringLiteral("Depth (adjusted)");
const QString Temp = QStringLiteral("Temperature (original)");

// UNESCO 1983 (Fofonoff and Millard, technical paper 44) depths of the
// pressures at the latitude, computed by python3.
std::vector<double> unescoDepths(const QVector<double> &pressures, double latitude, bool *ok)
{
    std::vector<double> p(pressures.begin(), pressures.end());
    const QString script =
        QStringLiteral(
            "import math\n"
            "def depth(p, lat):\n"
            "    x = math.sin(math.radians(lat)) ** 2\n"
            "    g = 9.780318 * (1.0 + (5.2788e-3 + 2.36e-5 * x) * x) + 1.092e-6 * p\n"
            "    return ((((-1.82e-15 * p + 2.279e-10) * p - 2.2512e-5) * p + 9.72659) * p) / g\n"
            "print(' '.join(repr(depth(p, %1)) for p in %2))\n")
            .arg(latitude, 0, 'g', 17)
            .arg(testsupport::pythonList(p));
    return testsupport::runPythonNumbers(script, ok);
}

class CoraImport : public ArgoImportTest
{
};

TEST_F(CoraImport, RealFileWithPressuresOnlyTakesDepthsFromPressures)
{
    const QString file = importableCopy(QStringLiteral("CO_DMQCGL01_19720119_PR_ME.nc"));
    const QVector<double> pres = dumpedValues(file, QStringLiteral("PRES"));
    const QByteArray presQc = dumpedChars(file, QStringLiteral("PRES_QC"));
    const QVector<double> temp = dumpedValues(file, QStringLiteral("TEMP"));
    ASSERT_EQ(pres.size(), 1034);
    bool ok = false;
    const std::vector<double> want = unescoDepths(pres, 42.572, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(want.size(), 1034u);
    // The collection keeps the samples in the order of the primary
    // variable, equal depths in an order of its own: the samples are
    // compared as sorted (depth, flag, temperature) triples.
    struct Sample
    {
        double depth;
        char flag;
        double temp;
        bool operator<(const Sample &o) const
        {
            return std::tie(depth, flag, temp) < std::tie(o.depth, o.flag, o.temp);
        }
    };

    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing);
        QString path;
        if (existing) {
            ASSERT_TRUE(openOtherSchemeCollection(5, &path));
        }
        const RunResult r = importAs(ImportAction::Cora, {file});
        ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString() << r.log.join('\n').toStdString();
        ASSERT_EQ(r.stored.stations.size(), 1) << r.log.join('\n').toStdString();
        const StoredStation &st = r.stored.stations[0];
        EXPECT_EQ(st.cruise, QStringLiteral("FITA"));
        EXPECT_EQ(st.label, QStringLiteral("8_R_D"));
        EXPECT_EQ(st.year, 1972);
        EXPECT_EQ(st.month, 1);
        EXPECT_EQ(st.day, 19);
        EXPECT_EQ(st.hour, 17);
        EXPECT_EQ(st.minute, 30);
        EXPECT_EQ(st.meta.value(QStringLiteral("WMO Instrument Type")),
                  QStringLiteral("830 (CTD)"));
        // A blank data-centre code stays empty.
        EXPECT_EQ(st.meta.value(QStringLiteral("Data Centre")), QString());
        ASSERT_EQ(st.samples, 1034);
        const StoredColumn depth = st.columns.value(Depth);
        const StoredColumn t = st.columns.value(Temp);
        ASSERT_EQ(depth.values.size(), 1034);
        ASSERT_EQ(t.values.size(), 1034);
        const int scheme = existing ? HUXQualityFlagSet::WOCECTD : HUXQualityFlagSet::ARGO;
        const HUXQualityFlagSet argo(HUXQualityFlagSet::ARGO);
        std::vector<Sample> got, expected;
        for (int k = 0; k < 1034; ++k) {
            got.push_back({depth.values[k], char(depth.flags[k]), t.values[k]});
            expected.push_back({want[size_t(k)], argo.convertFlag(presQc[k], scheme), temp[k]});
        }
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        for (int k = 0; k < 1034; ++k) {
            EXPECT_NEAR(got[size_t(k)].depth, expected[size_t(k)].depth, 1e-3) << k;
            EXPECT_EQ(got[size_t(k)].flag, expected[size_t(k)].flag) << k;
            EXPECT_NEAR(got[size_t(k)].temp, expected[size_t(k)].temp, 1e-5) << k;
        }
        // Real-time file: no adjusted pressures, so no adjusted depths.
        for (double v : st.columns.value(DepthAdj).values)
            EXPECT_EQ(v, HUX::MissingValue);
        manager.closeCollection(true, false);
    }
}

TEST_F(CoraImport, ProfilesWithAndWithoutDepths)
{
    const QString file = makeNc(QStringLiteral("cora"), QStringLiteral("cora.cdl"));
    const RunResult r = importAs(ImportAction::Cora, {file});
    ASSERT_TRUE(r.stored.ok) << r.log.join('\n').toStdString();
    ASSERT_EQ(r.stored.stations.size(), 3) << r.log.join('\n').toStdString();

    // Profile 0 has depths of its own; their levels are the samples.
    const StoredStation &p0 = r.stored.stations[0];
    EXPECT_EQ(p0.label, QStringLiteral("1_R_A"));
    EXPECT_EQ(p0.columns.value(Depth).values, QVector<double>({10, 20, 40}));
    EXPECT_EQ(p0.columns.value(Temp).values, QVector<double>({13.5, 13.25, 12.75}));

    // Profile 1 has none: the levels with a pressure, depths from them and
    // the latitude, flags from PRES_QC; adjusted depths from PRES_ADJUSTED.
    const StoredStation &p1 = r.stored.stations[1];
    bool ok = false;
    const std::vector<double> want = unescoDepths({5, 1000, 2000.5, 4.5, 999.5}, 43.25, &ok);
    ASSERT_TRUE(ok);
    const StoredColumn d1 = p1.columns.value(Depth);
    ASSERT_EQ(d1.values.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(d1.values[i], want[size_t(i)], 1e-3) << i;
    const HUXQualityFlagSet argo(HUXQualityFlagSet::ARGO);
    EXPECT_EQ(char(d1.flags[0]), '1');
    EXPECT_EQ(char(d1.flags[2]), '3');
    const StoredColumn a1 = p1.columns.value(DepthAdj);
    ASSERT_EQ(a1.values.size(), 3);
    EXPECT_NEAR(a1.values[0], want[3], 1e-3);
    EXPECT_NEAR(a1.values[1], want[4], 1e-3);
    EXPECT_EQ(a1.values[2], HUX::MissingValue);
    EXPECT_EQ(char(a1.flags[1]), '2');
    EXPECT_EQ(p1.columns.value(Temp).values, QVector<double>({14.5, 13, 12.5}));

    // The UNESCO check value: 10000 dbar at 30 degrees is 9712.653 m.
    const StoredStation &p2 = r.stored.stations[2];
    ASSERT_EQ(p2.samples, 1);
    EXPECT_NEAR(p2.columns.value(Depth).values.value(0), 9712.653, 1e-3);
    EXPECT_NEAR(p2.columns.value(DepthAdj).values.value(0), 9712.653, 1e-3);
}

// Without adjusted pressures there is no fallback: the two profiles without
// depths give no station, the first is imported. As Argo profiles the
// same file's stations stand on their pressures.
TEST_F(CoraImport, NoFallbackWithoutAdjustedPressures)
{
    QString cdl = cdlText(QStringLiteral("cora.cdl"));
    cdl.replace(QRegularExpression(QStringLiteral(
                    "\\n\\s*float PRES_ADJUSTED\\(N_PROF, N_LEVELS\\) ;\\n[^\\n]*\\n")),
                QStringLiteral("\n"));
    cdl.replace(QRegularExpression(QStringLiteral("\\n PRES_ADJUSTED = [^;]*;")), QString());
    ASSERT_FALSE(cdl.contains(QStringLiteral("float PRES_ADJUSTED(")));
    const QString file = makeNc(QStringLiteral("noadjusted"), cdl);
    ASSERT_FALSE(file.isEmpty());
    const RunResult r = importAs(ImportAction::Cora, {file});
    ASSERT_TRUE(r.stored.ok) << r.log.join('\n').toStdString();
    ASSERT_EQ(r.stored.stations.size(), 1) << r.log.join('\n').toStdString();
    EXPECT_EQ(r.stored.stations[0].label, QStringLiteral("1_R_A"));

    const RunResult argo = importAs(ImportAction::ArgoProfile, {file});
    ASSERT_TRUE(argo.stored.ok) << argo.log.join('\n').toStdString();
    ASSERT_EQ(argo.stored.stations.size(), 3);
    EXPECT_EQ(argo.stored.stations[1].columns.value(QStringLiteral("Pressure (original)")).values,
              QVector<double>({5, 1000, 2000.5}));
    EXPECT_FALSE(argo.stored.units.contains(Depth));
}

} // namespace

} // namespace coraimport_test

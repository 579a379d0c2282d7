// Which levels of an Argo profile are samples: every level whose primary
// value is not the fill value, a NaN included, so that the other values
// measured at that level are kept.

#include "argofixture.h"

namespace argolevels_test {

using namespace argotest;

namespace {

const QString Pres = QStringLiteral("Pressure (original)");
const QString Temp = QStringLiteral("Temperature (original)");

class ArgoLevels : public ArgoImportTest
{
};

} // namespace

TEST_F(ArgoLevels, NaNPrimaryLevelIsASampleWithoutPressure)
{
    // Profile 3 of core31 has pressures 1 to 5 at its five levels; level 1
    // loses its pressure to a NaN, its temperature 28.25 stays.
    QString cdl = cdlText(QStringLiteral("core31.cdl"));
    const QString from = QStringLiteral("   1, 2, 3, 4, 5,\n");
    ASSERT_EQ(cdl.count(from), 1);
    cdl.replace(from, QStringLiteral("   1, NaNf, 3, 4, 5,\n"));
    const QString file = makeNc(QStringLiteral("nanpres"), cdl);
    ASSERT_FALSE(file.isEmpty());
    const RunResult r = importAs(ImportAction::ArgoProfile, {file});
    ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString() << r.log.join('\n').toStdString();
    const StoredStation *st = nullptr;
    for (const StoredStation &s : r.stored.stations) {
        if (s.label == QLatin1String("13_R_D"))
            st = &s;
    }
    ASSERT_TRUE(st) << r.log.join('\n').toStdString();
    EXPECT_EQ(st->samples, 5);
    const StoredColumn p = st->columns.value(Pres);
    const StoredColumn t = st->columns.value(Temp);
    ASSERT_EQ(p.values.size(), 5);
    ASSERT_EQ(t.values.size(), 5);
    // The collection keeps its samples in the order of the primary values,
    // a missing one last.
    const int k = p.values.indexOf(HUX::MissingValue);
    ASSERT_GE(k, 0);
    EXPECT_EQ(p.values.count(HUX::MissingValue), 1);
    EXPECT_NEAR(t.values[k], 28.25, 1e-6);
}

} // namespace argolevels_test

// A GOSUD 3.0 track written after the GOSUD format description, with the
// water jacket temperature, conductivity, ship speed and flow beside the
// intake temperature and salinity, through a whole quiet import: each of
// them arrives under its netCDF name and units, one value per station, with
// its flags and errors as python3-netCDF4 reads them.

#include "ncimportfixture.h"
#include "ncinventory.h"

#include "importformats.h"

namespace gosudfilevariables_test {

using namespace ncimport;

namespace {

constexpr double Missing = HUX::MissingValue;

class GosudFileVariables : public NcImportTest
{
};

TEST_F(GosudFileVariables, EveryMeasuredVariableOfTheTrackArrives)
{
    if (!ncinventory::haveNetCdf4())
        GTEST_SKIP() << "python3-netCDF4 is not available";
    const QString file = makeFile(QStringLiteral("tsg"), QStringLiteral("gosud_tsg_full.cdl"));
    const RunResult r = run(ImportAction::Gosud, {file});
    const std::string log = (r.log + r.analysisLog).join('\n').toStdString();
    ASSERT_TRUE(r.stored.ok) << log;
    ASSERT_EQ(r.stored.stations.size(), 4) << log;
    EXPECT_TRUE(problemsNaming(r, file).isEmpty()) << log;

    bool ok = false;
    const QVector<ncinventory::NcVar> vars = ncinventory::variables(file, &ok);
    ASSERT_TRUE(ok);
    // The standard variables under their labels, the others under their names.
    const QMap<QString, QString> standard = {{QStringLiteral("SSTP"), QStringLiteral("Sea surface temperature")},
                                             {QStringLiteral("SSPS"), QStringLiteral("Sea surface salinity")}};
    const HUXQualityFlagSet argo(HUXQualityFlagSet::ARGO);
    int checked = 0;
    for (const ncinventory::NcVar &v : vars) {
        // Position and date make the station header.
        if (v.dims != QStringList{QStringLiteral("DAYD")} || !v.isNumber() || ncinventory::isCompanion(vars, v)
            || v.name == QLatin1String("LATX") || v.name == QLatin1String("LONX"))
            continue;
        SCOPED_TRACE(v.name.toStdString());
        const QString label = standard.value(v.name, v.name);
        ASSERT_TRUE(r.stored.units.contains(label)) << r.stored.units.keys().join(", ").toStdString();
        const std::vector<double> want = ncinventory::values(file, v.name, &ok);
        ASSERT_TRUE(ok);
        const std::vector<double> flags = ncinventory::values(file, v.name + QStringLiteral("_QC"), &ok);
        const bool haveFlags = ok;
        const std::vector<double> errors = ncinventory::values(file, v.name + QStringLiteral("_ERROR"), &ok);
        const bool haveErrors = ok;
        ASSERT_EQ(want.size(), 4u);
        for (int s = 0; s < 4; ++s) {
            const StoredColumn c = r.stored.stations[s].columns.value(label);
            ASSERT_EQ(c.values.size(), 1) << s;
            if (want[s] == Missing) {
                EXPECT_EQ(c.values[0], Missing) << s;
                continue;
            }
            EXPECT_NEAR(c.values[0], want[s], std::fabs(want[s]) * 1e-7) << s;
            if (haveFlags) {
                EXPECT_EQ(char(c.flags[0]), argo.convertFlag(char('0' + int(flags[s])), argo.id())) << s;
            }
            if (haveErrors && errors[s] != Missing) {
                ASSERT_EQ(c.errors.size(), 1) << s;
                EXPECT_NEAR(c.errors[0], errors[s], 1e-6) << s;
            }
        }
        ++checked;
    }
    // DAYD, SPDC, FLOW, SSJT, SSJT_ADJUSTED, CNDC, SSTP and SSPS.
    EXPECT_EQ(checked, 8);
    EXPECT_EQ(r.stored.units.value(QStringLiteral("CNDC")), QStringLiteral("S m-1"));
    EXPECT_EQ(r.stored.units.value(QStringLiteral("FLOW")), QStringLiteral("l/min"));
}

} // namespace

} // namespace gosudfilevariables_test

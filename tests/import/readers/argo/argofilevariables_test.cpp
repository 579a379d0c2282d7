// A B-Argo profile file written after the Argo user's manual, through a
// whole quiet import: every per-level parameter arrives, those of the
// standard list under their labels and the others (PPOX_DOXY) under their
// netCDF names, units and flags, with values as python3-netCDF4 reads them;
// what cannot be taken (several values per level, per-profile numbers no
// meta variable reads) is named in the import log.

#include "argofixture.h"
#include "../netcdf/ncinventory.h"

namespace argofilevariables_test {

using namespace argotest;

namespace {

// The netCDF names the stored collection holds: a label of the standard
// list stands for the name its comment begins with, any other label for
// itself.
QStringList importedNames(const StoredCollection &stored, int importType)
{
    const HUXVariableSet set = RCollection::templateVariableSet(importType);
    QStringList names;
    for (const QString &label : stored.units.keys()) {
        QString name = label;
        for (const HUXVariable *v : set.variables()) {
            if (v->label() == label)
                name = v->comment().section(QLatin1Char('|'), 0, 0).simplified();
        }
        names << name;
    }
    return names;
}

class ArgoFileVariables : public ArgoImportTest
{
};

TEST_F(ArgoFileVariables, EveryParameterOfABProfileFileArrivesOrIsNamed)
{
    if (!ncinventory::haveNetCdf4())
        GTEST_SKIP() << "python3-netCDF4 is not available";
    const QString file = makeNc(QStringLiteral("BR5904321_001"), QStringLiteral("BR5904321_001.cdl"));
    const RunResult r = importAs(ImportAction::ArgoProfile, {file});
    const std::string log = r.log.join('\n').toStdString();
    ASSERT_TRUE(r.stored.ok) << log;
    ASSERT_EQ(r.stored.stations.size(), 2) << log;

    bool ok = false;
    const QVector<ncinventory::NcVar> vars = ncinventory::variables(file, &ok);
    ASSERT_TRUE(ok);
    // Per-level values of any kind, and per-profile numbers.
    const auto mustAccount = [](const ncinventory::NcVar &v) {
        const QStringList perLevel = {QStringLiteral("N_PROF"), QStringLiteral("N_LEVELS")};
        return v.dims.mid(0, 2) == perLevel || (v.dims == QStringList{QStringLiteral("N_PROF")} && v.isNumber());
    };
    QStringList imported = importedNames(r.stored, 3);
    // The station header's sources.
    imported << QStringLiteral("CYCLE_NUMBER") << QStringLiteral("JULD_LOCATION") << QStringLiteral("LATITUDE")
             << QStringLiteral("LONGITUDE");
    EXPECT_EQ(ncinventory::unaccounted(vars, mustAccount, imported, r.log + r.analysisLog, QStringLiteral("BR5904321_001.nc"),
                                       {QStringLiteral("POSITION_QC")})
                  .join(QStringLiteral(", "))
                  .toStdString(),
              "")
        << log;
    for (const char *name : {"PPOX_DOXY", "PPOX_DOXY_ADJUSTED", "TEMP_DOXY", "C1PHASE_DOXY", "DOXY", "PRES"})
        EXPECT_TRUE(imported.contains(QLatin1String(name))) << name;
    EXPECT_FALSE(imported.contains(QStringLiteral("UV_INTENSITY_NITRATE")));
    EXPECT_EQ(r.stored.units.value(QStringLiteral("PPOX_DOXY")), QStringLiteral("millibar"));
    EXPECT_EQ(r.stored.schemes.value(QStringLiteral("PPOX_DOXY")), int(HUXQualityFlagSet::ARGO));

    // Values, flags and errors level by level, at the levels with a pressure.
    const std::vector<double> pres = ncinventory::values(file, QStringLiteral("PRES"), &ok);
    ASSERT_TRUE(ok);
    const struct
    {
        const char *variable;
        const char *label;
        bool flags, errors;
    } columns[] = {
        {"PPOX_DOXY", "PPOX_DOXY", true, false},
        {"PPOX_DOXY_ADJUSTED", "PPOX_DOXY_ADJUSTED", true, true},
        {"C1PHASE_DOXY", "Uncalibrated phase shift reported by oxygen sensor (C1PHASE)", true, false},
        {"TEMP_DOXY", "Sea temperature from oxygen sensor ITS-90 scale", true, false},
    };
    const int levels = 4;
    for (const auto &c : columns) {
        SCOPED_TRACE(c.variable);
        const QString name = QLatin1String(c.variable);
        const std::vector<double> want = ncinventory::values(file, name, &ok);
        ASSERT_TRUE(ok);
        const QByteArray flags = ncinventory::chars(file, name + QStringLiteral("_QC"), &ok);
        const std::vector<double> errors =
            c.errors ? ncinventory::values(file, name + QStringLiteral("_ERROR"), &ok) : std::vector<double>();
        for (int p = 0; p < 2; ++p) {
            const StoredColumn got = r.stored.stations[p].columns.value(QLatin1String(c.label));
            int i = 0;
            for (int k = p * levels; k < (p + 1) * levels; ++k) {
                if (pres[k] == HUX::MissingValue)
                    continue;
                ASSERT_LT(i, got.values.size()) << p;
                EXPECT_NEAR(got.values[i], want[k], std::fabs(want[k]) * 1e-7) << p << " level " << k;
                if (c.flags && want[k] != HUX::MissingValue) {
                    EXPECT_EQ(char(got.flags[i]), flags.at(k)) << p << " level " << k;
                }
                if (c.errors && errors[k] != HUX::MissingValue) {
                    ASSERT_LT(i, got.errors.size());
                    EXPECT_NEAR(got.errors[i], errors[k], 1e-6) << p << " level " << k;
                }
                ++i;
            }
            EXPECT_EQ(i, got.values.size()) << p;
        }
    }
    // The parameters that arrive are not named as lost.
    const QStringList warnings = r.log.filter(QStringLiteral("not imported"));
    EXPECT_EQ(warnings.filter(QStringLiteral("PPOX_DOXY")), QStringList()) << log;
}

} // namespace

} // namespace argofilevariables_test

// The real trajectory file of float 2900313 through a whole quiet import:
// its per-measurement numbers beyond the standard list (the axes of the
// position error ellipse) arrive under their netCDF names with the values
// python3-netCDF4 reads, and every other per-measurement variable and
// per-cycle number the import does not take is named in the import log.

#include "ncimportfixture.h"
#include "ncinventory.h"

#include "importformats.h"

namespace argotrajfilevariables_test {

using namespace ncimport;

namespace {

constexpr double Missing = HUX::MissingValue;

// The netCDF names a stored collection holds: a label of the standard list
// (data or meta) stands for the name its comment begins with, any other
// label for itself.
QStringList importedNames(const StoredCollection &stored, int importType)
{
    const HUXVariableSet set = RCollection::templateVariableSet(importType);
    QStringList labels = stored.units.keys();
    if (!stored.stations.isEmpty())
        labels += stored.stations.first().meta.keys();
    QStringList names;
    for (const QString &label : labels) {
        QString name = label;
        for (const QList<HUXVariable *> &list : {set.variables(), set.metaVariables()}) {
            for (const HUXVariable *v : list) {
                if (v->label() == label)
                    name = v->comment().section(QLatin1Char('|'), 0, 0).simplified();
            }
        }
        names << name;
    }
    return names;
}

class ArgoTrajFileVariables : public NcImportTest
{
protected:
    // Every per-measurement variable and per-cycle number of the file is in
    // the collection or named by the run's logs.
    void expectAccounted(const QString &file, const RunResult &r)
    {
        bool ok = false;
        const QVector<ncinventory::NcVar> vars = ncinventory::variables(file, &ok);
        ASSERT_TRUE(ok);
        const auto mustAccount = [](const ncinventory::NcVar &v) {
            // The positions of the measurements are the stations' positions;
            // what becomes of them as data is tested with the position columns.
            if (v.name == QLatin1String("LATITUDE") || v.name == QLatin1String("LONGITUDE"))
                return false;
            return (!v.dims.isEmpty() && v.dims.first() == QLatin1String("N_MEASUREMENT"))
                   || (v.dims == QStringList{QStringLiteral("N_CYCLE")} && v.isNumber());
        };
        QStringList imported = importedNames(r.stored, 4);
        // The sources of the station header and of the cycles' membership.
        imported << QStringLiteral("CYCLE_NUMBER_INDEX") << QStringLiteral("DATA_MODE");
        EXPECT_EQ(ncinventory::unaccounted(vars, mustAccount, imported, r.log + r.analysisLog, QFileInfo(file).fileName(),
                                           {QStringLiteral("POSITION_QC")})
                      .join(QStringLiteral(", "))
                      .toStdString(),
                  "")
            << r.log.join('\n').toStdString();
    }

    // The stored column of every station equals the variable at the cycle's
    // dated measurements, flags included where the file has them.
    void expectColumn(const QString &file, const RunResult &r, const QString &variable, const QString &label)
    {
        SCOPED_TRACE(variable.toStdString());
        bool ok = false;
        const std::vector<double> cycle = ncinventory::values(file, QStringLiteral("CYCLE_NUMBER"), &ok);
        const std::vector<double> juld = ncinventory::values(file, QStringLiteral("JULD"), &ok);
        const std::vector<double> want = ncinventory::values(file, variable, &ok);
        ASSERT_TRUE(ok);
        const QByteArray flags = ncinventory::chars(file, variable + QStringLiteral("_QC"), &ok);
        const HUXQualityFlagSet argo(HUXQualityFlagSet::ARGO);
        int compared = 0;
        for (const StoredStation &st : r.stored.stations) {
            const double n = st.label.section(QLatin1Char('_'), 0, 0).toDouble();
            const StoredColumn got = st.columns.value(label);
            int i = 0;
            for (size_t m = 0; m < cycle.size(); ++m) {
                if (cycle[m] != n || juld[m] == Missing)
                    continue;
                ASSERT_LT(i, got.values.size()) << st.label.toStdString();
                if (want[m] == Missing) {
                    EXPECT_EQ(got.values[i], Missing) << m;
                } else {
                    EXPECT_NEAR(got.values[i], want[m], std::fabs(want[m]) * 1e-7) << m;
                    // A blank is no Argo code: the scheme's default flag.
                    const char code = (int(m) >= flags.size() || flags.at(int(m)) == ' ') ? argo.defaultFlag() : flags.at(int(m));
                    if (ok && !flags.isEmpty()) {
                        EXPECT_EQ(char(got.flags[i]), code) << m;
                    }
                    ++compared;
                }
                ++i;
            }
            EXPECT_EQ(i, got.values.size()) << st.label.toStdString();
        }
        EXPECT_GT(compared, 0);
    }
};

// A B-Argo trajectory with an intermediate parameter the trajectory list
// lacks (TEMP_DOXY), the axes of the position error ellipse, a status
// code per measurement and a multi-valued parameter, as the Argo user's
// manual lays them out.
TEST_F(ArgoTrajFileVariables, ParametersBeyondTheListArriveUnderTheirNames)
{
    if (!ncinventory::haveNetCdf4())
        GTEST_SKIP() << "python3-netCDF4 is not available";
    QString cdl = cdlText(QStringLiteral("argo_traj_bio.cdl"));
    cdl.replace(QStringLiteral("\tN_MEASUREMENT = 8 ;"), QStringLiteral("\tN_MEASUREMENT = 8 ;\n\tN_VALUES3 = 3 ;"));
    cdl.replace(QStringLiteral("\tint CYCLE_NUMBER_INDEX(N_CYCLE) ;"),
                QStringLiteral("\tfloat TEMP_DOXY(N_MEASUREMENT) ;\n\t\tTEMP_DOXY:units = \"degree_Celsius\" ;\n"
                               "\t\tTEMP_DOXY:_FillValue = 99999.f ;\n\tchar TEMP_DOXY_QC(N_MEASUREMENT) ;\n"
                               "\tfloat AXES_ERROR_ELLIPSE_MAJOR(N_MEASUREMENT) ;\n"
                               "\t\tAXES_ERROR_ELLIPSE_MAJOR:units = \"meters\" ;\n"
                               "\t\tAXES_ERROR_ELLIPSE_MAJOR:_FillValue = 99999.f ;\n"
                               "\tchar JULD_STATUS(N_MEASUREMENT) ;\n"
                               "\tfloat UV_INTENSITY_NITRATE(N_MEASUREMENT, N_VALUES3) ;\n"
                               "\t\tUV_INTENSITY_NITRATE:_FillValue = 99999.f ;\n"
                               "\tint CYCLE_NUMBER_INDEX(N_CYCLE) ;"));
    cdl.replace(QStringLiteral(" CYCLE_NUMBER_INDEX = 1, 2 ;"),
                QStringLiteral(" TEMP_DOXY = 12.5, 8.25, 4.125, _, 12.75, 8.5, 4.25, 3.875 ;\n"
                               " TEMP_DOXY_QC = \"1111 333\" ;\n"
                               " AXES_ERROR_ELLIPSE_MAJOR = 250, _, _, _, 1250.5, _, _, _ ;\n"
                               " JULD_STATUS = \"22222222\" ;\n"
                               " CYCLE_NUMBER_INDEX = 1, 2 ;"));
    const QString file = makeFile(QStringLiteral("btraj"), cdl);
    const RunResult r = run(ImportAction::ArgoTrajectory, {file});
    ASSERT_TRUE(r.stored.ok) << r.log.join('\n').toStdString();
    ASSERT_EQ(r.stored.stations.size(), 2) << r.log.join('\n').toStdString();
    expectAccounted(file, r);
    EXPECT_EQ(r.stored.units.value(QStringLiteral("TEMP_DOXY")), QStringLiteral("degree_Celsius"));
    EXPECT_EQ(r.stored.units.value(QStringLiteral("AXES_ERROR_ELLIPSE_MAJOR")), QStringLiteral("meters"));
    expectColumn(file, r, QStringLiteral("TEMP_DOXY"), QStringLiteral("TEMP_DOXY"));
    expectColumn(file, r, QStringLiteral("AXES_ERROR_ELLIPSE_MAJOR"), QStringLiteral("AXES_ERROR_ELLIPSE_MAJOR"));
    // The standard parameters stay as they were.
    expectColumn(file, r, QStringLiteral("DOXY"), QStringLiteral("Dissolved Oxygen (original)"));
    for (const char *name : {"JULD_STATUS", "UV_INTENSITY_NITRATE"})
        EXPECT_EQ(linesWith(r.log, {QLatin1String(name), QStringLiteral("it is not imported")}).size(), 1) << name;
}

// The real file of float 2900313: its status codes and the per-cycle
// numbers no meta variable reads are named; the ellipse axes (all fill
// values in this file) are columns of their own.
TEST_F(ArgoTrajFileVariables, EveryMeasurementVariableOfARealFileArrivesOrIsNamed)
{
    if (!ncinventory::haveNetCdf4())
        GTEST_SKIP() << "python3-netCDF4 is not available";
    QDir().mkpath(at(QStringLiteral("real")));
    const QString file = at(QStringLiteral("real/2900313_Rtraj.nc"));
    ASSERT_TRUE(QFile::copy(ncfixture::cdlPath(QStringLiteral("2900313_Rtraj.nc")), file));
    const RunResult r = run(ImportAction::ArgoTrajectory, {file});
    ASSERT_TRUE(r.stored.ok) << r.log.join('\n').toStdString();
    ASSERT_FALSE(r.stored.stations.isEmpty()) << r.log.join('\n').toStdString();
    expectAccounted(file, r);
    for (const char *name : {"AXES_ERROR_ELLIPSE_MAJOR", "AXES_ERROR_ELLIPSE_MINOR", "AXES_ERROR_ELLIPSE_ANGLE"})
        EXPECT_TRUE(r.stored.units.contains(QLatin1String(name))) << name;
}

} // namespace

} // namespace argotrajfilevariables_test

// A netCDF file whose variables have error companions ("TEMP_err"), opened as
// a collection the way the program opens it: its stations say they hold
// error values, and a copy to a new collection and a netCDF export keep
// them. The copy is read back by a second collection object, the export by
// python's netCDF4, and both are compared with what netCDF4 reads from the
// file made by ncgen.

#include "managerdoubles.h"
#include "ncfixture.h"

#include "../../importtesthost.h"
#include "huxvariable.h"
#include "pcollection.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rimportservice.h"
#include "rstation.h"
#include "testsupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace ncerrorcompanions_test {

using namespace managertest;

namespace {

constexpr int Profiles = 3;
constexpr int Levels = 4;
constexpr double M = -1e10;

const char *const Cdl = R"(netcdf errors {
dimensions:
	N_PROF = 3 ;
	N_LEVELS = 4 ;
variables:
	double LONGITUDE(N_PROF) ;
		LONGITUDE:units = "degree_east" ;
		LONGITUDE:standard_name = "longitude" ;
	double LATITUDE(N_PROF) ;
		LATITUDE:units = "degree_north" ;
		LATITUDE:standard_name = "latitude" ;
	double JULD(N_PROF) ;
		JULD:units = "days since 1950-01-01 00:00:00" ;
		JULD:standard_name = "time" ;
	float PRES(N_PROF, N_LEVELS) ;
		PRES:units = "decibar" ;
		PRES:_FillValue = 99999.f ;
	float TEMP(N_PROF, N_LEVELS) ;
		TEMP:units = "degree_Celsius" ;
		TEMP:_FillValue = 99999.f ;
	float TEMP_err(N_PROF, N_LEVELS) ;
		TEMP_err:units = "degree_Celsius" ;
		TEMP_err:_FillValue = 99999.f ;
	float PSAL(N_PROF, N_LEVELS) ;
		PSAL:units = "psu" ;
		PSAL:_FillValue = 99999.f ;
data:
 LONGITUDE = -30.5, -29.25, 10 ;
 LATITUDE = 45.5, 46, -10.75 ;
 JULD = 25000, 25000.5, 25001.25 ;
 PRES = 5, 10, 20, 50, 5, 10, 20, _, 4.5, 9.5, 19.5, 49.5 ;
 TEMP = 20.5, 19.25, 15, 10.125, 21, 20, 14.5, _, 28.75, 28.5, 27, 22 ;
 TEMP_err = 0.125, 0.25, 0.5, 0.75, 0.0625, _, 0.375, _, 1.5, 1.25, 1, 0.875 ;
 PSAL = 35.5, 35.25, 35, 34.875, 36, 35.5, 35.25, _, 34, 34.25, 34.5, 34.75 ;
}
)";

// python's netCDF4 reading of a variable, masked values as -1e10, profile
// after profile; the variable named, or the first whose long_name begins
// with the prefix.
std::vector<double> referenceValues(const QString &file, const QString &name,
                                    const QString &longNamePrefix, bool *ok)
{
    const QString text =
        QStringLiteral("import netCDF4, numpy\n"
                       "d = netCDF4.Dataset(r'''%1''')\n"
                       "name, prefix = '%2', '%3'\n"
                       "if not name:\n"
                       "    name = [k for k, v in d.variables.items()\n"
                       "            if getattr(v, 'long_name', '').startswith(prefix)][0]\n"
                       "a = numpy.ma.filled(d.variables[name][:].astype('f8'), -1e10)\n"
                       "print(' '.join(repr(float(x)) for x in a.ravel()))\n")
            .arg(file, name, longNamePrefix);
    return testsupport::runPythonNumbers(text, ok);
}

HUXVariable *variableLabelled(HUXCollection *c, const QString &label)
{
    for (int v = 0; v < c->variableCount(); ++v) {
        if (c->variable(v)->label() == label)
            return c->variable(v);
    }
    return nullptr;
}

// The error values of the variable for every station, profile after
// profile, Levels per profile (missing where a station has fewer).
std::vector<double> errorsOf(HUXCollection *c, const QString &label, bool *complete)
{
    std::vector<double> out;
    *complete = false;
    HUXVariable *var = variableLabelled(c, label);
    if (!var)
        return out;
    HUXStation s(c, 100);
    for (int p = 0; p < c->stationCount(); ++p) {
        if (s.readData(p) != HUX::NoErr || !s.hasErrorValues(var->id()))
            return out;
        const double *e = s.errorValues(var);
        if (!e)
            return out;
        for (int l = 0; l < Levels; ++l)
            out.push_back(l < s.sampleCount() ? e[l] : M);
    }
    *complete = true;
    return out;
}

class NetCdfErrorCompanions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QString error;
        file = ncfixture::makeNc(dir.path(), QStringLiteral("errors"), QString::fromLatin1(Cdl),
                                 QStringLiteral("nc4"), &error);
        ASSERT_FALSE(file.isEmpty()) << error.toStdString();
        host.user = dir.path() + QStringLiteral("/user/");
        QDir().mkpath(host.user);
        importHost.session = dir.path();
        importHost.user = host.user;
        importHost.hasWizard = false;
        manager.setViewService(&views);
        manager.setImporterFactory(&service);
    }

    QTemporaryDir dir;
    QString file;
    FakeHost host;
    FakeViewService views;
    ImportTestHost importHost;
    RCollectionManager manager{&host};
    RImportService service{&importHost, &manager, nullptr};
};

} // namespace

TEST_F(NetCdfErrorCompanions, CopyAndExportKeepTheErrorValues)
{
    if (!testsupport::pythonHas({QStringLiteral("netCDF4"), QStringLiteral("numpy")}))
        GTEST_SKIP() << "python3 has no netCDF4";
    bool ok = false;
    const std::vector<double> reference = referenceValues(file, QStringLiteral("TEMP_err"), QString(), &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(reference.size(), size_t(Profiles * Levels));

    ASSERT_TRUE(manager.openCollection(file, QString(), 3));
    RCollection *c = manager.currentCollection();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->formatCode(), PCollection::NetCdfFormat);
    ASSERT_EQ(c->stationCount(), Profiles);
    HUXVariable *temp = variableLabelled(c, QStringLiteral("TEMP"));
    HUXVariable *psal = variableLabelled(c, QStringLiteral("PSAL"));
    ASSERT_NE(temp, nullptr);
    ASSERT_NE(psal, nullptr);

    // The stations themselves: TEMP has errors, PSAL has none.
    {
        RStation s(c, 100);
        ASSERT_EQ(s.readData(0), HUX::NoErr);
        EXPECT_TRUE(s.hasErrorValues(temp->id()));
        EXPECT_FALSE(s.hasErrorValues(psal->id()));
    }
    bool complete = false;
    EXPECT_EQ(errorsOf(c, QStringLiteral("TEMP"), &complete), reference);
    EXPECT_TRUE(complete);

    // A copy to a new collection, read back by a second collection object.
    const QString copyPath = dir.filePath(QStringLiteral("copy.hux"));
    ASSERT_EQ(c->copyToNewCollection(copyPath, c->metaVariables(), c->variables(), -1, nullptr, 0,
                                     false, false, false, QString(), false),
              HUX::NoErr);
    {
        HUXCollection copy(copyPath, QString());
        ASSERT_EQ(copy.open(1, QString()), HUX::CollReadOnly);
        ASSERT_EQ(copy.stationCount(), Profiles);
        const std::vector<double> copied = errorsOf(&copy, QStringLiteral("TEMP"), &complete);
        EXPECT_TRUE(complete) << "every copied station keeps TEMP's error values";
        EXPECT_EQ(copied, reference);
    }

    // A netCDF export with error values, read by netCDF4.
    const QString exported = dir.filePath(QStringLiteral("export.nc"));
    QList<int> data;
    for (int v = 0; v < c->variableCount(); ++v)
        data << c->variable(v)->id();
    std::vector<int> ids = {0, 1, 2};
    QString error;
    EXPECT_GT(c->exportNetCdf(exported, 0, nullptr, false, false, true, false, {}, data, ids.data(),
                              int(ids.size()), QStringLiteral("test"), QString(), QString(), &error),
              0)
        << error.toStdString();
    const std::vector<double> fromExport =
        referenceValues(exported, QString(), QStringLiteral("Error of TEMP"), &ok);
    EXPECT_TRUE(ok) << "the export has an error variable of TEMP";
    EXPECT_EQ(fromExport, reference);

    EXPECT_TRUE(manager.closeCollection(true, true));
}

} // namespace ncerrorcompanions_test

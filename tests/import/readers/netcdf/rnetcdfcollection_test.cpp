// A netCDF file made by ncgen opened as a collection the way the program
// opens it: through the collection manager, whose importer service sets the
// layout up without asking (no wizard) and hands the reader to the
// collection. Stations and values are compared with what python's netCDF4
// reads from the same file.

#include "managerdoubles.h"
#include "ncfixture.h"

#include "../../importtesthost.h"
#include "huxvariable.h"
#include "pcollection.h"
#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rimportservice.h"
#include "rnetcdffilereader.h"
#include "rnetcdfsource.h"
#include "rstation.h"
#include "testsupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace rnetcdfcollection_test {

using namespace managertest;

namespace {

constexpr int Profiles = 5;
constexpr int Levels = 4;

// The values of a variable as python's netCDF4 reads them, masked values
// as -1e10, profile after profile.
std::vector<double> referenceValues(const QString &file, const char *variable, bool *ok)
{
    const QString text = QStringLiteral(
                             "import netCDF4, numpy\n"
                             "d = netCDF4.Dataset(r'''%1''')\n"
                             "v = d.variables['%2']\n"
                             "a = numpy.ma.filled(v[:].astype('f8'), -1e10)\n"
                             "print(' '.join(repr(float(x)) for x in a.ravel()))\n")
                             .arg(file, QLatin1String(variable));
    return testsupport::runPythonNumbers(text, ok);
}

HUXVariable *variableLabelled(RCollection *c, const QString &label)
{
    for (int v = 0; v < c->variableCount(); ++v) {
        if (c->variable(v)->label() == label)
            return c->variable(v);
    }
    return nullptr;
}

class NetCdfCollectionRoad : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QString error;
        file = ncfixture::makeNc(dir.path(), QStringLiteral("profiles"),
                                 QStringLiteral("ncbackend_profiles.cdl"), QLatin1String(GetParam()),
                                 &error);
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

TEST_P(NetCdfCollectionRoad, StationsAndValuesAreThoseOfTheFile)
{
    if (!testsupport::pythonHas({QStringLiteral("netCDF4"), QStringLiteral("numpy")}))
        GTEST_SKIP() << "python3 has no netCDF4";
    ASSERT_TRUE(manager.openCollection(file, QString(), 3));
    RCollection *c = manager.currentCollection();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->formatCode(), PCollection::NetCdfFormat);
    EXPECT_EQ(c->effectiveAccessMode(), PCollection::ReadOnly);
    RNetCdfSource *source = c->netCdfReader();
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(c->stationCount(), Profiles);
    EXPECT_EQ(c->infoFilePath(), dir.path() + QStringLiteral("/profiles.Data/info"));

    std::map<QString, std::vector<double>> reference;
    for (const char *name : {"PRES", "TEMP", "PSAL", "TEMP_QC", "LONGITUDE", "LATITUDE"}) {
        bool ok = false;
        reference[QLatin1String(name)] = referenceValues(file, name, &ok);
        ASSERT_TRUE(ok) << name;
    }

    RStation station(c, 100);
    HUXVariable *temp = variableLabelled(c, QStringLiteral("TEMP"));
    ASSERT_NE(temp, nullptr);
    for (int p = 0; p < Profiles; ++p) {
        ASSERT_EQ(station.readData(p), HUX::NoErr) << p;
        ASSERT_EQ(station.sampleCount(), Levels) << p;
        for (const char *name : {"PRES", "TEMP", "PSAL"}) {
            HUXVariable *var = variableLabelled(c, QLatin1String(name));
            ASSERT_NE(var, nullptr) << name;
            const double *values = station.varValues(var, false);
            ASSERT_NE(values, nullptr) << name << " " << p;
            for (int k = 0; k < Levels; ++k)
                EXPECT_EQ(values[k], reference[QLatin1String(name)][size_t(p * Levels + k)])
                    << name << " profile " << p << " level " << k;
        }
        const double lon = reference[QStringLiteral("LONGITUDE")][size_t(p)];
        EXPECT_NEAR(std::fmod(station.longitude() - lon + 720.0, 360.0), 0.0, 1e-9) << p;
        EXPECT_DOUBLE_EQ(station.latitude(), reference[QStringLiteral("LATITUDE")][size_t(p)]) << p;

        const int k = source->mappedVariable(temp->id());
        ASSERT_GE(k, 0);
        ASSERT_GE(source->flagVariableOf(k), 0) << "TEMP_QC holds TEMP's flags";
        const quint8 *flags = station.qualityFlags(temp);
        ASSERT_NE(flags, nullptr);
        for (int l = 0; l < Levels; ++l) {
            const double qc = reference[QStringLiteral("TEMP_QC")][size_t(p * Levels + l)];
            if (qc != -1e10) {
                EXPECT_EQ(flags[l], quint8(int(qc) + source->flagOffsetOf(k))) << p << "/" << l;
            }
        }
    }
    EXPECT_TRUE(manager.closeCollection(true, true));
    EXPECT_EQ(manager.currentCollection(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(FileKinds, NetCdfCollectionRoad, ::testing::Values("nc3", "nc6", "nc4"));

namespace {

class NetCdfGridRoad : public NetCdfCollectionRoad
{
};

} // namespace

// Stations of a grid step along its fastest station dimension, which need
// not be the variable's first one: the values read ahead for the following
// stations must be each station's own, in every order of reading.
TEST_P(NetCdfGridRoad, ReadAheadGivesEachStationItsOwnValues)
{
    const QString grid = ncfixture::makeNc(dir.path(), QStringLiteral("grid"),
                                           QStringLiteral("ncemulation_grid.cdl"),
                                           QLatin1String(GetParam()));
    ASSERT_FALSE(grid.isEmpty());
    ASSERT_TRUE(manager.openCollection(grid, QString(), 1));
    RCollection *c = manager.currentCollection();
    auto *reader = dynamic_cast<RNetCdfFileReader *>(c->netCdfReader());
    ASSERT_NE(reader, nullptr);
    const int n = c->stationCount();
    ASSERT_GT(n, 2);
    std::vector<int> order;
    for (int s = 0; s < n; ++s)
        order.push_back(s);
    for (int s = n - 1; s >= 0; --s)
        order.push_back(s);
    order.push_back(n / 2);
    int compared = 0;
    for (int v = 0; v < c->variableCount(); ++v) {
        const int k = reader->mappedVariable(v);
        if (k < 0 || !c->variable(v)->isNumeric())
            continue;
        for (int s : order) {
            const int samples = reader->selectStation(s);
            RNcHyperslab h;
            reader->stationHyperslab(k, h);
            if (h.total < 1)
                continue;
            std::vector<double> plain(size_t(h.total), 7.0);
            std::vector<double> ahead(size_t(h.total), 7.0);
            ASSERT_GE(reader->readValues(k, h, int(h.total), plain.data()), 0);
            ASSERT_EQ(reader->readStationValues(k, int(h.total), ahead.data()), int(h.total))
                << c->variable(v)->label().toStdString() << " station " << s;
            EXPECT_EQ(ahead, plain) << c->variable(v)->label().toStdString() << " station " << s
                                    << " of " << samples << " samples";
            ++compared;
        }
    }
    EXPECT_GT(compared, 0);
    EXPECT_TRUE(manager.closeCollection(true, true));
}

INSTANTIATE_TEST_SUITE_P(FileKinds, NetCdfGridRoad, ::testing::Values("nc3", "nc4"));

} // namespace rnetcdfcollection_test

// A netCDF file imported as a collection source into a new CF6 collection
// by a whole quiet import run: the new collection, read back through a
// collection object of its own, holds for every station the values and
// flags that the netCDF collection itself gives.

#include "../../run/quietrunfixture.h"
#include "ncroad.h"

#include "rfilekind.h"

namespace netcdfimport_test {

using namespace importrun;

namespace {

class NetCdfImport : public ImportRunTest
{
protected:
    RunResult importCollection(const QString &file)
    {
        RunResult r;
        // As in a command file: no wizard, the automatic netCDF layout.
        host.hasWizard = false;
        {
            RImporter importer(&host, ImportAction::Collection, QStringLiteral("tester"));
            importer.setCollectionManager(&manager);
            importer.importFiles({file});
            r.log = importer.messageLog()->lines();
        }
        if (RCollection *c = manager.currentCollection()) {
            r.collectionPath = c->path();
            r.stored = readCollection(r.collectionPath);
            manager.closeCollection(true, false);
        }
        return r;
    }
};

TEST_F(NetCdfImport, EveryStationOfANetCdfCollectionArrivesInCf6)
{
    for (const char *cdl : {"nccoll_profiles.cdl", "nccoll_ragged.cdl"}) {
        SCOPED_TRACE(cdl);
        const QString folder = at(QLatin1String(cdl) + QStringLiteral(".d"));
        ASSERT_TRUE(QDir().mkpath(folder));
        QString error;
        const QString file = ncfixture::makeNc(folder, QStringLiteral("casts"), QLatin1String(cdl),
                                               QStringLiteral("nc4"), &error);
        ASSERT_FALSE(file.isEmpty()) << error.toStdString();

        const RunResult r = importCollection(file);
        ASSERT_FALSE(r.collectionPath.isEmpty()) << r.log.join('\n').toStdString();
        EXPECT_EQ(RFileKind(r.collectionPath).kind(), int(RFileKind::HUX));
        ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString();

        ncroad::NcCollection nc(file);
        ASSERT_TRUE(nc.open);
        RCollection *c = nc.collection();
        ASSERT_EQ(r.stored.stations.size(), c->stationCount());
        HUXStation s(c, 1000);
        for (int i = 0; i < c->stationCount(); ++i) {
            SCOPED_TRACE(i);
            ASSERT_EQ(s.readData(i), HUX::NoErr);
            const StoredStation &got = r.stored.stations[i];
            EXPECT_EQ(got.lon, s.longitude());
            EXPECT_EQ(got.lat, s.latitude());
            ASSERT_EQ(got.samples, s.sampleCount());
            for (HUXVariable *v : c->variables()) {
                if (!v->isNumeric())
                    continue;
                SCOPED_TRACE(v->label().toStdString());
                ASSERT_TRUE(got.columns.contains(v->label()));
                const StoredColumn &col = got.columns.value(v->label());
                const double *values = s.varValues(v, false);
                const quint8 *flags = s.qualityFlags(v);
                ASSERT_TRUE(values);
                ASSERT_EQ(col.values.size(), s.sampleCount());
                for (int k = 0; k < s.sampleCount(); ++k) {
                    EXPECT_EQ(col.values[k], values[k]) << k;
                    if (flags && values[k] != HUX::MissingValue) {
                        EXPECT_EQ(col.flags[k], flags[k]) << k;
                    }
                }
            }
        }
    }
}

} // namespace

} // namespace netcdfimport_test

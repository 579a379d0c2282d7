// Stations stored over their own places without write-through wait for one
// journal per commit: until then every read shows them as stored, a station
// stored twice before the journal ends as stored last, and the files end
// byte for byte as the same stores with write-through leave them.

#include "formatcases.h"

#include "allformats.h"
#include "huxstation.h"
#include "pcollection.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace formatcases;

namespace pendingstores_test {

constexpr int Stations = 30;

class PendingStores : public ::testing::TestWithParam<StoringFormat>
{
protected:
    void SetUp() override
    {
        registerAllCollectionFormats();
        ASSERT_TRUE(through.isValid());
        ASSERT_TRUE(behind.isValid());
    }
    const StoringFormat &format() const { return GetParam(); }

    // A collection of Stations stations, then each stored again in its place
    // with fewer samples (station 5 twice, the second time while its first
    // store may still wait), every station read back right after its store
    // together with the one before it. Models of the stations as stored.
    QVector<StationModel> rewrite(const QString &path, bool writeThrough)
    {
        QVector<StationModel> models;
        auto c = createCollection(format(), path);
        EXPECT_TRUE(c);
        if (!c)
            return models;
        for (int i = 0; i < Stations; ++i) {
            StationModel m = makeStation(format(), *c, i + 1, 20 + i % 7, i % 3 == 0);
            EXPECT_EQ(storeStation(*c, m, -1, true), HUX::NoErr);
            models << m;
        }
        c->backEnd()->setWriteThrough(writeThrough);
        HUXStation reader(c.get(), 100);
        const auto storeAgain = [&](int i, int seed, int samples) {
            StationModel m = makeStation(format(), *c, seed, samples, i % 3 == 0);
            m.accession = models.at(i).accession;
            int index = -1;
            EXPECT_EQ(storeStation(*c, m, i, false, &index), HUX::NoErr);
            EXPECT_EQ(index, i);
            models[i] = m;
            for (int k = std::max(0, i - 1); k <= i; ++k)
                EXPECT_EQ(compareStation(format(), *c, reader, k, models.at(k)).toStdString(), "")
                    << "station " << k << " after the store of station " << i;
        };
        for (int i = 0; i < Stations; ++i) {
            // The station's own seed with half its samples, as a shrink
            // keeps the variables that hold values.
            storeAgain(i, i + 1, (20 + i % 7) / 2);
            if (i == 10)
                storeAgain(5, 6, 4);
        }
        EXPECT_EQ(compareAll(format(), *c, models).toStdString(), "");
        c->backEnd()->setWriteThrough(true);
        c->close();
        return models;
    }

    QTemporaryDir through;
    QTemporaryDir behind;
};

TEST_P(PendingStores, StoresInPlaceWithoutWriteThroughReadAsStoredAndEndAsWithIt)
{
    const QString a = collectionPath(format(), through.path(), QStringLiteral("coll"));
    const QString b = collectionPath(format(), behind.path(), QStringLiteral("coll"));
    const QVector<StationModel> expected = rewrite(a, true);
    const QVector<StationModel> models = rewrite(b, false);
    ASSERT_EQ(models.size(), Stations);

    auto reopened = openCollection(b, PCollection::ReadOnly);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(compareAll(format(), *reopened, models).toStdString(), "");
    reopened.reset();

    // The station files hold the same bytes; no journal is left behind.
    const QStringList files = collectionFiles(format(), b);
    ASSERT_FALSE(files.isEmpty());
    for (const QString &file : files) {
        const QString name = QFileInfo(file).fileName();
        EXPECT_FALSE(name.contains(QLatin1String("~stores"))) << file.toStdString();
        if (name.endsWith(QLatin1String(".log")) || name == QLatin1String("logfile")
            || name.startsWith(QLatin1Char('.')))
            continue;
        const QString twin = QString(file).replace(behind.path(), through.path());
        QFile x(file);
        QFile y(twin);
        ASSERT_TRUE(x.open(QIODevice::ReadOnly)) << file.toStdString();
        ASSERT_TRUE(y.open(QIODevice::ReadOnly)) << twin.toStdString();
        EXPECT_TRUE(x.readAll() == y.readAll()) << "differs from the stores with write-through: "
                                                << name.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, PendingStores, ::testing::ValuesIn(storingFormats()),
                         [](const ::testing::TestParamInfo<StoringFormat> &info) {
                             return caseName(info.param);
                         });

} // namespace pendingstores_test

// The committed listing imported by whole quiet runs, into a new collection
// and into an existing one whose variables keep other quality-flag schemes
// and value types, read back through a collection object of its own. The
// stored values are compared with the 32-bit floats that numpy makes of
// the listed texts.

#include "../../run/quietrunfixture.h"

#include "huxvariableset.h"

namespace h4ximport_test {

using namespace importrun;

namespace {

typedef HUXQualityFlagSet Q;
typedef HUXVariable V;

const double M = HUX::MissingValue;

// The listed texts of the stations that are imported (the second station of
// the file has no longitude), per variable; "" is a missing value.
struct Listed
{
    const char *cruise;
    const char *label;
    const char *type;
    double lon, lat;
    const char *bottomDepth;
    QStringList depth, temp, sal;
    QString depthFlags, tempFlags, salFlags;
};

QVector<Listed> listed()
{
    return {
        {"Meteor M116", "001", "B", -20.125, 30.5, "4500", {"10.0", "50.5", "100.0"},
         {"18.123", "15.0071", "12.3456"}, {"36.5012", "36.2001", "35.9999"}, "001", "040", "081"},
        // No labels: the file's base name and the running station number;
        // no type: the storage's code for a station of few samples. The
        // short sample line gives no flag for its last value.
        {"listing", "2", "B", 7.25, -45.75, "", {"2.0", "20.0", "40.0", "60.0"},
         {"4.125", "3.5", "", "2.75"}, {"34.1", "", "34.3", "34.4"}, "0001", "01?0", "4?00"},
        {"P\xc3\xb6lar\xc3\xa9 1252", "004", "C", 170.5, -60.0, "3000", {"0.0", "10.0"},
         {"-1.5", "-1.6"}, {"33.9", "33.95"}, "00", "04", "00"},
        {"Sonne \xc3\x85rhus", "005", "B", -179.9, 89.9, "12", {"1.0"}, {"0.1"}, {"34.0"}, "0", "0", "0"},
    };
}

// float(numpy.float32(text)) of every text, in order.
std::vector<double> float32Of(const QStringList &texts, bool *ok)
{
    QString list;
    for (const QString &t : texts)
        list += QStringLiteral("'%1',").arg(t);
    const QString script = QStringLiteral("import numpy\n"
                                          "for t in [%1]:\n"
                                          "    print(repr(float(numpy.float32(t))))\n")
                               .arg(list);
    return testsupport::runPythonNumbers(script, ok);
}

class H4xImport : public ImportRunTest
{
protected:
    RunResult importListing()
    {
        RunResult r;
        {
            RImporter importer(&host, ImportAction::Listing, QStringLiteral("tester"));
            importer.setCollectionManager(&manager);
            // A copy in the run's folder: the new collection is made beside
            // the file imported.
            const QString copy = at(QStringLiteral("in/listing.h4x"));
            if (!QFileInfo::exists(copy)) {
                EXPECT_TRUE(testsupport::writeBytes(
                    copy, testsupport::readBytes(testsupport::dataPath(QStringLiteral("import/h4x/listing.h4x")))));
            }
            importer.importFiles({copy});
            r.log = importer.messageLog()->lines();
        }
        if (RCollection *c = manager.currentCollection()) {
            r.collectionPath = c->path();
            r.stored = readCollection(r.collectionPath);
            manager.closeCollection(true, false);
        }
        return r;
    }

    // The stored column against the listed texts: the float32 of each text
    // (or the text's own double for a DOUBLE variable), missing where the
    // listing has none; the flags converted from the HUX scheme.
    void expectColumn(const StoredColumn &got, const QStringList &texts, const QString &flags,
                      int scheme, bool asDouble)
    {
        QStringList present;
        for (const QString &t : texts)
            if (!t.isEmpty())
                present << t;
        bool ok = false;
        const std::vector<double> f32 = float32Of(present, &ok);
        ASSERT_TRUE(ok);
        ASSERT_EQ(int(f32.size()), present.size());
        ASSERT_EQ(got.values.size(), texts.size());
        ASSERT_EQ(got.flags.size(), texts.size());
        const Q hux(Q::HUX);
        int p = 0;
        for (int k = 0; k < texts.size(); ++k) {
            SCOPED_TRACE(k);
            if (texts[k].isEmpty()) {
                EXPECT_EQ(got.values[k], M);
                continue;
            }
            EXPECT_EQ(got.values[k], asDouble ? texts[k].toDouble() : f32[size_t(p)]);
            ++p;
            EXPECT_EQ(got.flags[k], quint8(hux.convertFlag(flags.at(k).toLatin1(), scheme)));
        }
    }

    void expectStations(const RunResult &r, int tempScheme, int salScheme, bool tempDouble)
    {
        ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString();
        const QString log = r.log.join(QLatin1Char('\n'));
        EXPECT_TRUE(log.contains(QStringLiteral("listing.h4x, line 18: Station longitude not found.")))
            << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("listing.h4x, line 25: 3 of 6 fields"))) << log.toStdString();
        const QVector<Listed> want = listed();
        ASSERT_EQ(r.stored.stations.size(), want.size()) << log.toStdString();
        for (int i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(i);
            const StoredStation &g = r.stored.stations[i];
            const Listed &w = want[i];
            EXPECT_EQ(g.cruise, QString::fromUtf8(w.cruise));
            EXPECT_EQ(g.label, QLatin1String(w.label));
            EXPECT_EQ(g.type, QLatin1String(w.type));
            EXPECT_NEAR(g.lon, lon360(w.lon), 1e-4);
            EXPECT_NEAR(g.lat, w.lat, 1e-4);
            QString depth;
            for (auto it = g.meta.cbegin(); it != g.meta.cend(); ++it)
                if (it.key().startsWith(QLatin1String("Bot")))
                    depth = it.value();
            if (*w.bottomDepth)
                EXPECT_EQ(depth.toDouble(), QString::fromLatin1(w.bottomDepth).toDouble());
            else
                EXPECT_TRUE(depth.isEmpty() || depth.toDouble() == M) << depth.toStdString();
            ASSERT_EQ(g.samples, w.depth.size());
            expectColumn(g.columns.value(QStringLiteral("Depth")), w.depth, w.depthFlags, Q::HUX, false);
            expectColumn(g.columns.value(QStringLiteral("Temperature")), w.temp, w.tempFlags, tempScheme,
                         tempDouble);
            expectColumn(g.columns.value(QStringLiteral("Salinity")), w.sal, w.salFlags, salScheme, false);
        }
        const StoredStation &first = r.stored.stations[0];
        EXPECT_EQ(first.year, 2015);
        EXPECT_EQ(first.month, 3);
        EXPECT_EQ(first.day, 15);
    }
};

TEST_F(H4xImport, IntoANewCollection)
{
    if (!testsupport::pythonHas({QStringLiteral("numpy")}))
        GTEST_SKIP() << "numpy is not available";
    const RunResult r = importListing();
    ASSERT_FALSE(r.collectionPath.isEmpty()) << r.log.join('\n').toStdString();
    EXPECT_EQ(r.stored.primary, QStringLiteral("Depth"));
    EXPECT_EQ(r.stored.units.value(QStringLiteral("Temperature")), QStringLiteral("degC"));
    EXPECT_EQ(r.stored.schemes.value(QStringLiteral("Salinity")), int(Q::HUX));
    expectStations(r, Q::HUX, Q::HUX, false);
}

TEST_F(H4xImport, IntoACollectionWithOtherSchemes)
{
    if (!testsupport::pythonHas({QStringLiteral("numpy")}))
        GTEST_SKIP() << "numpy is not available";
    QList<HUXVariable *> meta = RCollection::defaultMetaVariables();
    for (int i = 0; i < meta.size(); ++i)
        meta.at(i)->setId(i);
    QList<HUXVariable *> data = {
        new HUXVariable(QStringLiteral("Depth"), QStringLiteral("m"), 1, Q::HUX, V::BASIC, V::FLOAT, 4),
        new HUXVariable(QStringLiteral("Temperature"), QStringLiteral("degC"), 3, Q::WOCEBOTTLE, V::BASIC,
                        V::DOUBLE, 8),
        new HUXVariable(QStringLiteral("Salinity"), QStringLiteral("psu"), 3, Q::ARGO, V::BASIC, V::FLOAT, 4)};
    for (int i = 0; i < data.size(); ++i)
        data.at(i)->setId(i);
    const HUXVariableSet set(meta, data, 0, {}, 1, 1, Q::HUX, Q::HUX);
    ASSERT_TRUE(QDir().mkpath(at(QStringLiteral("out"))));
    const QString path = at(QStringLiteral("out/target.hux"));
    {
        RImporter maker(&host, ImportAction::Listing, QStringLiteral("tester"));
        maker.setCollectionManager(&manager);
        QString target = path;
        ASSERT_NE(maker.createTargetCollection(target, set), nullptr);
    }
    ASSERT_TRUE(manager.currentCollection());

    const RunResult r = importListing();
    ASSERT_EQ(QFileInfo(r.collectionPath).canonicalFilePath(), QFileInfo(path).canonicalFilePath())
        << r.log.join('\n').toStdString();
    EXPECT_EQ(r.stored.schemes.value(QStringLiteral("Temperature")), int(Q::WOCEBOTTLE));
    expectStations(r, Q::WOCEBOTTLE, Q::ARGO, true);
    // Good and questionable in the bottle scheme's own numbers, bad and
    // unknown in the Argo scheme's.
    const StoredStation &first = r.stored.stations.value(0);
    EXPECT_EQ(first.columns.value(QStringLiteral("Temperature")).flags, (QVector<quint8>{'2', '3', '2'}));
    EXPECT_EQ(first.columns.value(QStringLiteral("Salinity")).flags.value(1), quint8('4'));
}

} // namespace

} // namespace h4ximport_test

// A CF6 collection whose string pool file is gone while its stations name
// pool texts (indexed-text meta values) does not open: read as an empty
// pool, every such text would show blank and the next save would make
// that final. The stations that name a text may be any of them, the last
// one alone among them; a collection whose stations name no pool text
// opens without the file.

#include "huxcollection.h"
#include "huxerror.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "support/binarycollections.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace pcf6missingpool_test {

using namespace binarytest;

namespace {

constexpr int StationCount = 5;

struct PoolCase
{
    const char *name;
    bool (*namesText)(int station); // whether the station keeps its indexed texts
    bool opens;
};

TEST(CF6MissingPool, StationsNamingPoolTextsRefuseToOpenWithoutThePool)
{
    const PoolCase cases[] = {
        {"every station names texts", [](int) { return true; }, false},
        {"only the first station names texts", [](int i) { return i == 0; }, false},
        {"only the last station names texts", [](int i) { return i == StationCount - 1; }, false},
        {"no station names a text", [](int) { return false; }, true},
    };
    for (const PoolCase &pc : cases) {
        SCOPED_TRACE(pc.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("coll.hux"));
        {
            std::unique_ptr<HUXCollection> c = createCollection(path, QString(), mandatoryMeta(102), profileVariables());
            ASSERT_TRUE(c);
            int indexed = 0;
            for (int i = 0; i < StationCount; ++i) {
                HUXStation s(c.get(), 100);
                fillProfile(s, *c, QStringLiteral("S%1").arg(i), 3);
                if (!pc.namesText(i)) {
                    // A header of numbers only, stored without validation
                    // (which would fill in the type, a pool text): no pool id.
                    s.resetMetaData();
                    setMeta(s, V::METALONGITUDE, 10.5 + i);
                    setMeta(s, V::METALATITUDE, -20.25);
                    setMeta(s, V::METAYEAR, 2021);
                    setMeta(s, V::METAMONTH, 6);
                    setMeta(s, V::METADAY, 15);
                    const QVector<double> depth = {0, 10, 20}, temp = {5, 6, 7};
                    const QVector<quint8> flags(3, '1');
                    s.setValues(c->variable(0), 3, depth.constData(), flags.constData());
                    s.setValues(c->variable(1), 3, temp.constData(), flags.constData());
                }
                for (HUXVariable *v : c->metaVariables())
                    indexed += v->valueType() == V::INDEXED_TEXT ? 1 : 0;
                ASSERT_EQ(append(s, *c, pc.namesText(i)), HUX::NoErr) << i << qPrintable(HUX::lastErrorText());
            }
            ASSERT_GT(indexed, 0) << "the collection has no indexed-text meta variable";
            c->close();
        }
        const QString pool = dir.filePath(QStringLiteral("coll.Data/stringpool"));
        ASSERT_TRUE(QFile::exists(pool) || pc.opens);
        QFile::remove(pool);
        QFile::remove(dir.filePath(QStringLiteral("coll.Data/~stringpool")));

        HUX::clearLastError();
        HUXCollection c(path, QString());
        const HUX::Status opened = c.open(3, QString());
        if (pc.opens) {
            EXPECT_EQ(opened, HUX::NoErr) << qPrintable(HUX::lastErrorText());
            EXPECT_EQ(c.stationCount(), StationCount);
        } else {
            EXPECT_NE(opened, HUX::NoErr);
            EXPECT_FALSE(c.isOpen());
            EXPECT_TRUE(HUX::lastErrorText().contains(QLatin1String("the string pool holds no texts")))
                << qPrintable(HUX::lastErrorText());
        }
        c.close();
    }
}

} // namespace

} // namespace pcf6missingpool_test

// A CF6 collection imported into a new one through whole quiet runs of the
// real importer, with one field of a station record damaged: a record whose
// lengths its counts do not give refuses the collection with the storage's
// reason in the import log, and an indexed text whose id names no text of
// the string pool is told, the text left empty, as is a fixed-width text
// without its ending zero byte; the whole collection gives none of these.

#include "quietrunfixture.h"

#include "support/binarycollections.h"

namespace importcollectiondamage_test {

using namespace importrun;

namespace {

constexpr int Stations = 5;
constexpr int Samples = 3;
constexpr int HeaderBytes = 34;
// Fields of a CF6 record with the three data variables of profileVariables.
constexpr int CountsField = 28;
constexpr int CruiseField = CountsField + 5 * 3;
// Behind the cruise id and the 21 bytes of the station label.
constexpr int TypeField = CruiseField + 4 + 21;

struct RecordDamage
{
    const char *what;
    int station; // 0-based
    int field;
    QByteArray bytes;
    int imported;       // stations the run stores
    const char *level;  // of the line that tells it
    const char *told;   // text of that line
};

class ImportCollectionDamage : public ImportRunTest
{
protected:
    void SetUp() override
    {
        ImportRunTest::SetUp();
        source = at(QStringLiteral("src/source.hux"));
        ASSERT_TRUE(QDir().mkpath(at(QStringLiteral("src"))));
        {
            std::unique_ptr<HUXCollection> c =
                binarytest::createCollection(source, QString(), binarytest::mandatoryMeta(102),
                                             binarytest::profileVariables());
            ASSERT_TRUE(c);
            HUXStation s(c.get(), 100);
            for (int i = 0; i < Stations; ++i) {
                binarytest::fillProfile(s, *c, QStringLiteral("S%1").arg(i), Samples, i);
                ASSERT_EQ(binarytest::append(s, *c), HUX::NoErr);
            }
        }
        metadataFile = at(QStringLiteral("src/source.Data/metadata"));
        whole = testsupport::readBytes(metadataFile);
        recordLength = (whole.size() - HeaderBytes) / Stations;
        ASSERT_EQ(whole.size(), HeaderBytes + recordLength * Stations);
    }

    RunResult importSource()
    {
        RunResult r;
        {
            RImporter importer(&host, ImportAction::Collection, QStringLiteral("tester"));
            importer.setCollectionManager(&manager);
            importer.importFiles({source});
            r.log = importer.messageLog()->lines();
        }
        if (RCollection *c = manager.currentCollection()) {
            r.collectionPath = c->path();
            r.stored = readCollection(r.collectionPath);
            manager.closeCollection(true, false);
        }
        return r;
    }

    QString source;
    QString metadataFile;
    QByteArray whole;
    int recordLength = 0;
};

QStringList problemLines(const QStringList &log)
{
    QStringList out;
    for (const QString &l : log)
        if (l.contains(QLatin1String("WARNING:")) || l.contains(QLatin1String("ERROR:")))
            out << l;
    return out;
}

} // namespace

TEST_F(ImportCollectionDamage, DamagedRecordFieldsAreToldInTheImportLog)
{
    const RunResult w = importSource();
    ASSERT_EQ(w.stored.stations.size(), Stations);
    EXPECT_TRUE(problemLines(w.log).isEmpty()) << qPrintable(problemLines(w.log).join('\n'));
    EXPECT_EQ(w.stored.stations.at(1).cruise, QStringLiteral("CR1"));

    // A record that does not read refuses the whole collection, with the
    // storage's reason.
    const RecordDamage cases[] = {
        {"count of temperature zeroed", 2, CountsField + 4, binarytest::le32(0), 0, "ERROR:",
         "source.Data/metadata: station 2 (record at offset"},
        {"every count zeroed", 3, CountsField, QByteArray(12, '\0'), 0, "ERROR:", "lengths"},
        {"cruise id beyond the pool", 1, CruiseField, binarytest::le32(0x2000), Stations, "WARNING:",
         "station 2 of the collection: Cruise names text 8192, which the collection's string pool does not hold"},
        {"type without its ending zero byte", 4, TypeField, QByteArray("\xff\xff", 2), Stations, "WARNING:",
         "station 5 of the collection: its Type fills its 2-byte field without the ending zero byte"},
    };
    for (const RecordDamage &k : cases) {
        SCOPED_TRACE(k.what);
        ASSERT_TRUE(testsupport::writeBytes(metadataFile, whole));
        ASSERT_TRUE(binarytest::patchFile(metadataFile, HeaderBytes + static_cast<qint64>(recordLength) * k.station + k.field,
                                          k.bytes));
        const RunResult r = importSource();
        EXPECT_EQ(r.stored.stations.size(), k.imported);
        const QStringList problems = problemLines(r.log);
        bool told = false;
        for (const QString &p : problems)
            told = told || (p.contains(QLatin1String(k.level)) && p.contains(QLatin1String(k.told)));
        EXPECT_TRUE(told) << qPrintable(problems.join('\n'));
        // A refused collection is named by the reader as well.
        if (k.imported < Stations) {
            const QString refused = QStringLiteral("source.hux: the collection could not be opened.");
            EXPECT_TRUE(problems.filter(refused).size() == 1) << qPrintable(problems.join('\n'));
        } else {
            // The damaged text is not taken over.
            const StoredStation &st = r.stored.stations.at(k.station);
            if (k.field == CruiseField) {
                EXPECT_NE(st.cruise, QStringLiteral("CR1"));
            }
            EXPECT_FALSE(st.type.contains(QChar(0xff))) << qPrintable(st.type);
        }
    }
    ASSERT_TRUE(testsupport::writeBytes(metadataFile, whole));
}

} // namespace importcollectiondamage_test

// Damaged CF6 collections opened read-only: the fields CF6 adds to the CF5
// record (error and info lengths, the per-variable flag bytes), its block
// arithmetic and its header's station count, each overwritten in a good
// collection, give a clear status and a recorded detail: the open refuses a
// collection in which a station would not read, and where it does not read
// every record the other stations stay readable.

#include "pcf6collection.h"

#include "huxcollection.h"
#include "huxerror.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "support/binarycollections.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <limits>
#include <memory>

using namespace binarytest;

namespace {

constexpr int Stations = 50;
// The record offsets below are counted from this value, and SetUp asserts it against the size of
// the metadata file, so a change of the header's length fails there and not as damage written to
// the wrong field.
constexpr int HeaderBytes = 34;
// Every third station carries error values of temperature and sample infos
// of salinity.
constexpr int WithExtras = 18;
// 19 is no multiple of 3, so this station has neither error values nor sample infos, while its
// neighbour 18 has both. Both lie between the first and the last station, which matters where the
// open reads just those two records.
constexpr int Plain = 19;

// Byte offsets within one metadata record. The tests patch the data offset as a 64-bit
// little-endian value and the byte lengths and counts as 32-bit ones. CountsField is where the
// per-variable sample counts begin, four bytes each.
constexpr int DataOffsetField = 0;
constexpr int ValueBytesField = 12;
constexpr int SampleCountField = 16;
constexpr int ErrorBytesField = 20;
constexpr int InfoBytesField = 24;
constexpr int CountsField = 28;

// Gives 2 to 8 samples, so neighbouring stations differ in block size and sample index 1 exists in
// each station. Station 18 has 2 + 18 % 7 = 6 samples, station 19 has 7.
int samplesOf(int station)
{
    return 2 + station % 7;
}

bool hasExtras(int station)
{
    return station % 3 == 0;
}

// Builds a good collection of 50 stations for each test and keeps its files in memory, so that a
// test can damage one field, look at the result and put the good bytes back before the next case.
class CF6DamageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        std::unique_ptr<HUXCollection> c =
            createCollection(path(), QString(), mandatoryMeta(102), profileVariables());
        ASSERT_TRUE(c);
        dataVars = c->variableCount();
        HUXStation s(c.get(), 100);
        for (int i = 0; i < Stations; ++i) {
            const int n = samplesOf(i);
            fillProfile(s, *c, QStringLiteral("S%1").arg(i), n, i);
            if (hasExtras(i)) {
                // The error values are the station number plus 0.25, for example 18.25 for station
                // 18. Binary floating point holds these exactly, so the tests can compare them
                // with plain equality.
                QVector<double> errors(n, 0.25 + i);
                QStringList infos;
                for (int k = 0; k < n; ++k)
                    infos << QStringLiteral("info %1.%2").arg(i).arg(k);
                ASSERT_EQ(s.setErrorValues(c->variable(1), n, errors.constData()), HUX::NoErr);
                ASSERT_EQ(s.setSampleInfos(c->variable(2), n, infos), HUX::NoErr);
            }
            ASSERT_EQ(append(s, *c), HUX::NoErr);
        }
        c->backEnd()->logImportedFiles({QStringLiteral("made.txt")}, QStringLiteral("test"));
        // An empty format hint creates a CF6 collection, which is what the cast relies on. The
        // length has to be fetched before the reset below, which destroys the collection and its
        // back end.
        recordLength = static_cast<PCF6Collection *>(c->backEnd())->recordLength();
        // The collection is destroyed before its files are read back, so the copies are taken of a
        // closed collection.
        c.reset();
        for (const char *name : {"metadata", "data"})
            good[QLatin1String(name)] = testsupport::readBytes(file(name));
        goodDescriptor = testsupport::readBytes(path());
        // This ties the layout together: a header of fixed length, then one record of recordLength
        // bytes per station with nothing after it. recordAt is right only while this holds.
        ASSERT_EQ(good.value(QStringLiteral("metadata")).size(), HeaderBytes + Stations * recordLength);
    }

    QString path() const { return dir.filePath(QStringLiteral("coll.hux")); }
    QString file(const char *name) const
    {
        return dir.filePath(QStringLiteral("coll.Data/") + QLatin1String(name));
    }
    // The widening to 64 bits comes before the multiplication, so the product is not formed in
    // int. Station 18 starts at 34 + 18 * recordLength.
    qint64 recordAt(int station) const { return HeaderBytes + static_cast<qint64>(recordLength) * station; }
    // The flag bytes, one per data variable, follow directly after the 4-byte sample counts of all
    // data variables, so the position depends on the number of variables in this collection. For
    // variable 1 it is 28 + 4 * dataVars + 1.
    int varFlagField(int var) const { return CountsField + 4 * dataVars + var; }

    // Writes back metadata, data and descriptor. The inventory is deleted, not restored: a cache
    // left by writeLaterInventoryCache would keep the next open from reading every record and so
    // change what that case tests.
    void restore()
    {
        for (auto it = good.cbegin(); it != good.cend(); ++it)
            ASSERT_TRUE(testsupport::writeBytes(file(it.key().toLatin1().constData()), it.value()));
        ASSERT_TRUE(testsupport::writeBytes(path(), goodDescriptor));
        QFile::remove(file("inventory"));
    }

    // Returns the collection even when the open fails, so callers can check that it reports no
    // stations. The last error is cleared first, so any text found afterwards stems from this
    // open. A successful open gives CollReadOnly here, not NoErr.
    std::unique_ptr<HUXCollection> openReadOnly(HUX::Status *status)
    {
        HUX::clearLastError();
        std::unique_ptr<HUXCollection> c(new HUXCollection(path(), QString()));
        *status = c->open(1, QString());
        return c;
    }

    QTemporaryDir dir;
    int recordLength = 0;
    int dataVars = 0;
    // Keyed by the bare file name inside the data directory. The descriptor lies outside that
    // directory and is therefore held separately.
    QMap<QString, QByteArray> good;
    QByteArray goodDescriptor;
};

// The baseline for the damage tests: the undamaged collection opens and reads in full, so a
// failure elsewhere comes from the patched bytes.
TEST_F(CF6DamageTest, GoodCollectionReadsEveryStationWithItsErrorsAndInfos)
{
    HUX::Status status;
    std::unique_ptr<HUXCollection> c = openReadOnly(&status);
    ASSERT_EQ(status, HUX::CollReadOnly);
    ASSERT_EQ(c->stationCount(), Stations);
    EXPECT_EQ(readEveryStation(*c).failed(), 0);
    HUXStation s(c.get(), 100);
    for (int i = 0; i < Stations; ++i) {
        ASSERT_EQ(s.readData(i), HUX::NoErr) << i;
        ASSERT_EQ(s.sampleCount(), samplesOf(i));
        const double *temp = s.varValues(c->variable(1), false);
        ASSERT_TRUE(temp);
        // The temperature of sample k at station i is i + k, so a block read from a neighbouring
        // station would show as a wrong value.
        EXPECT_EQ(temp[1], i + 1.0);
        EXPECT_EQ(s.hasErrorValues(1), hasExtras(i)) << i;
        EXPECT_EQ(s.hasSampleInfos(2), hasExtras(i)) << i;
        if (hasExtras(i)) {
            const double *errors = s.errorValues(c->variable(1));
            ASSERT_TRUE(errors);
            EXPECT_EQ(errors[samplesOf(i) - 1], 0.25 + i);
            EXPECT_EQ(s.sampleInfo(c->variable(2), 1), QStringLiteral("info %1.1").arg(i));
        }
    }
}

TEST_F(CF6DamageTest, DamagedRecordFieldFailsOnlyItsStation)
{
    // Adding the length of a block to an offset this close to the maximum would overflow a signed
    // 64-bit integer: only 4 more bytes fit below the limit for the first case and none for the
    // second. An end-of-block check has to avoid that sum.
    const qint64 maxOffset = std::numeric_limits<qint64>::max();
    const struct
    {
        const char *what;
        int station;
        int field; // -1: the flag byte of temperature
        QByteArray bytes;
        // True where reading the header already reports the damage. False where the header reads
        // well and the data read is the one to fail, as with 4 error bytes for the 6 samples of
        // station 18: the length is neither negative nor beyond the file, but does not fit the
        // flagged variable.
        bool headerFails;
    } cases[] = {
        {"offset near the top of the signed range", WithExtras, DataOffsetField,
         le64(maxOffset - 4), false},
        {"offset of all bits but the sign", Plain, DataOffsetField, le64(maxOffset), false},
        {"negative error bytes", WithExtras, ErrorBytesField, le32(-4), true},
        {"error bytes 0x7fffffff", WithExtras, ErrorBytesField, le32(0x7fffffff), true},
        {"error bytes beyond the file", Plain, ErrorBytesField, le32(1 << 30), true},
        {"negative info bytes", WithExtras, InfoBytesField, le32(-1), true},
        {"info bytes 0x7fffffff", Plain, InfoBytesField, le32(0x7fffffff), true},
        {"error bytes too few for the flagged variable", WithExtras, ErrorBytesField, le32(4),
         false},
        {"error flag without error bytes", Plain, -1, QByteArray(1, '\x01'), false},
        {"sample count near 2^31", Plain, SampleCountField, le32(0x7fff0000), true},
        {"negative value bytes", Plain, ValueBytesField, le32(-1), true},
        {"variable count beyond the samples", Plain, CountsField, le32(1000), true},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        restore();
        const int field = k.field >= 0 ? k.field : varFlagField(1);
        ASSERT_TRUE(patchFile(file("metadata"), recordAt(k.station) + field, k.bytes));
        HUX::Status status;
        // The open reads every record and refuses the collection, naming
        // the station.
        EXPECT_EQ(openReadOnly(&status)->stationCount(), 0);
        EXPECT_EQ(status, HUX::CollOpenErr);
        // The blank after the number makes the match exact: a message about station 180 would not
        // pass for station 18.
        EXPECT_TRUE(HUX::lastErrorText().contains(QStringLiteral("station %1 ").arg(k.station)))
            << qPrintable(HUX::lastErrorText());
        // Where it reads the first and the last record only, the reads
        // fail the damaged station alone.
        ASSERT_TRUE(writeLaterInventoryCache(dir.filePath(QStringLiteral("coll.Data"))));
        std::unique_ptr<HUXCollection> c = openReadOnly(&status);
        ASSERT_EQ(status, HUX::CollReadOnly);
        const StationReads r = readEveryStation(*c);
        // A station counts once, even where both its header and its data fail. One failure in all
        // therefore shows that the other 49 stations still read.
        EXPECT_EQ(r.failed(), 1);
        EXPECT_EQ(r.header.at(k.station), k.headerFails ? HUX::CollReadErr : HUX::NoErr);
        EXPECT_EQ(r.data.at(k.station), HUX::CollReadErr);
        EXPECT_TRUE(r.errors.at(k.station).contains(QStringLiteral("station %1").arg(k.station)))
            << qPrintable(r.errors.at(k.station));
    }
}

TEST_F(CF6DamageTest, StationCountThatTheFileCannotHoldIsRefused)
{
    // Covers the largest 32-bit count, one station more than the file holds, a moderately large
    // excess and a negative count. With 51 the file is short by exactly one record, the closest
    // miss.
    for (const qint32 count : {0x7fffffff, Stations + 1, Stations + 1000000, -5}) {
        SCOPED_TRACE(count);
        restore();
        // The station count is a 32-bit little-endian value at byte 6 of the metadata header.
        ASSERT_TRUE(patchFile(file("metadata"), 6, le32(count)));
        HUX::Status status;
        std::unique_ptr<HUXCollection> c = openReadOnly(&status);
        EXPECT_EQ(status, HUX::CollOpenErr);
        EXPECT_EQ(c->stationCount(), 0);
        EXPECT_TRUE(HUX::lastErrorText().contains(QStringLiteral("metadata")))
            << qPrintable(HUX::lastErrorText());
    }
    // A metadata file cut inside its last record no longer holds the count.
    restore();
    ASSERT_TRUE(QFile::resize(file("metadata"), HeaderBytes + Stations * recordLength - 3));
    HUX::Status status;
    // The comma operator finishes the open before status is read, so the comparison sees the value
    // this open stored.
    EXPECT_EQ((openReadOnly(&status), status), HUX::CollOpenErr);
    EXPECT_FALSE(HUX::lastErrorText().isEmpty());
}

TEST_F(CF6DamageTest, TruncatedDataFileIsRefusedAndFailsOnlyTheLastStation)
{
    // One byte short: the last station's block ends beyond the file, which
    // the open finds whether or not it reads every record.
    const qint64 cut = good.value(QStringLiteral("data")).size() - 1;
    ASSERT_TRUE(QFile::resize(file("data"), cut));
    // The order matters: the cache stays in place once written, so the pass without it has to come
    // first. The data file remains cut through both passes, and station 49 is caught in the second
    // because its record is the last one.
    for (bool laterCache : {false, true}) {
        SCOPED_TRACE(laterCache ? "with a later inventory cache" : "without an inventory cache");
        if (laterCache)
            ASSERT_TRUE(writeLaterInventoryCache(dir.filePath(QStringLiteral("coll.Data"))));
        HUX::Status status;
        EXPECT_EQ(openReadOnly(&status)->stationCount(), 0);
        EXPECT_EQ(status, HUX::CollOpenErr);
        EXPECT_TRUE(HUX::lastErrorText().startsWith(file("data") + QStringLiteral(": station %1 ").arg(Stations - 1)))
            << qPrintable(HUX::lastErrorText());
        EXPECT_TRUE(HUX::lastErrorText().contains(QStringLiteral("beyond the file's %1 bytes").arg(cut)))
            << qPrintable(HUX::lastErrorText());
    }
    // Cut under a collection that is open, it fails the last station's read
    // alone.
    restore();
    HUX::Status status;
    std::unique_ptr<HUXCollection> c = openReadOnly(&status);
    ASSERT_EQ(status, HUX::CollReadOnly);
    // The open has already succeeded on the whole file, so the shortened length is first met by
    // the reads. Only the block of station 49 reaches into the missing byte.
    ASSERT_TRUE(QFile::resize(file("data"), cut));
    const StationReads r = readEveryStation(*c);
    EXPECT_EQ(r.failed(), 1);
    EXPECT_EQ(r.data.at(Stations - 1), HUX::CollReadErr);
    EXPECT_FALSE(r.errors.at(Stations - 1).isEmpty());
}

TEST_F(CF6DamageTest, DescriptorByteLengthsOutsideTheLimitsAreRefused)
{
    for (const char *length : {"2147483647", "-7", "65536"}) {
        SCOPED_TRACE(length);
        restore();
        QString text = QString::fromUtf8(goodDescriptor);
        const QRegularExpression entry(QStringLiteral(";TEXT;\\d+;"));
        // Without a matching entry the replacement would change nothing and the good descriptor
        // would be opened. The text is taken afresh from the good copy in each pass, since the
        // pattern would not match a negative length written earlier.
        ASSERT_TRUE(text.contains(entry));
        text.replace(entry, QStringLiteral(";TEXT;%1;").arg(QLatin1String(length)));
        ASSERT_TRUE(testsupport::writeBytes(path(), text.toUtf8()));
        HUX::Status status;
        std::unique_ptr<HUXCollection> c = openReadOnly(&status);
        EXPECT_EQ(status, HUX::CollOpenErr);
        // A refused descriptor leaves no metadata variables behind, not even those whose entries
        // came before the refused one.
        EXPECT_EQ(c->metaVariableCount(), 0);
        EXPECT_TRUE(HUX::lastErrorText().contains(QStringLiteral("byte length")))
            << qPrintable(HUX::lastErrorText());
    }
}

} // namespace

// Stations of one shape in a row are read whole by readData alone, their
// records known sound from the fields of the one before and their blocks laid
// as the one before: damage to the offset of one of them, or a data file cut
// inside the run, refuses the open, and met by the reads of an open
// collection must still fail that station alone, with the header state
// readHeader and readData leave, and the stations around it read right.
TEST(RunOfOneShape, DamagedOffsetOrCutFailsOnlyItsStation)
{
    // The equal sample count gives the stations one shape. In CF6 the extras split them into two
    // runs, stations 0 to 5 and 6 to 11, so both kinds of run and the change between them are
    // read.
    constexpr int Run = 12;
    constexpr int Samples = 4;
    // The second half of the run carries error values and sample infos (CF6).
    const auto extras = [](int station) { return station >= Run / 2; };
    for (const bool cf6 : {false, true}) {
        SCOPED_TRACE(cf6 ? "CF6" : "CF5");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("run.hux"));
        const auto file = [&](const char *name) {
            return dir.filePath(QStringLiteral("run.Data/") + QLatin1String(name));
        };
        int recordLength = 0;
        {
            std::unique_ptr<HUXCollection> c =
                createCollection(path, cf6 ? QString() : QLatin1String(HUXCollection::CF5Hint),
                                 mandatoryMeta(cf6 ? 102 : 101), profileVariables());
            ASSERT_TRUE(c);
            HUXStation s(c.get(), 100);
            for (int i = 0; i < Run; ++i) {
                fillProfile(s, *c, QStringLiteral("S%1").arg(i), Samples, i);
                if (cf6 && extras(i)) {
                    const QVector<double> errors(Samples, 0.5 + i);
                    ASSERT_EQ(s.setErrorValues(c->variable(1), Samples, errors.constData()), HUX::NoErr);
                    ASSERT_EQ(s.setSampleInfos(c->variable(2), Samples,
                                               {QStringLiteral("a%1").arg(i), QStringLiteral("b"),
                                                QStringLiteral("c"), QStringLiteral("d")}),
                              HUX::NoErr);
                }
                ASSERT_EQ(append(s, *c), HUX::NoErr);
            }
            recordLength = static_cast<PCF5Collection *>(c->backEnd())->recordLength();
        }
        const QByteArray metadata = testsupport::readBytes(file("metadata"));
        const QByteArray data = testsupport::readBytes(file("data"));
        // Taken as what remains after 12 records, since the test covers two formats and needs no
        // header length of its own for either.
        const qint64 headerBytes = metadata.size() - static_cast<qint64>(recordLength) * Run;
        ASSERT_GT(headerBytes, 0);
        const struct
        {
            const char *what;
            int station;
            QByteArray offset; // empty: the data file loses its last byte
            bool headerFails;
        } cases[] = {
            {"negative offset", 4, le64(-8), true},
            {"offset at the end of the file", 4, le64(data.size()), false},
            {"block running past the end of the file", 3, le64(data.size() - 6), false},
            {"offset beyond the file, with extras", 8, le64(data.size() + 100), false},
            {"data file cut inside the last block", Run - 1, QByteArray(), false},
        };
        for (const auto &k : cases) {
            SCOPED_TRACE(k.what);
            ASSERT_TRUE(testsupport::writeBytes(file("metadata"), metadata));
            ASSERT_TRUE(testsupport::writeBytes(file("data"), data));
            QFile::remove(file("inventory"));
            if (k.offset.isEmpty())
                ASSERT_TRUE(QFile::resize(file("data"), data.size() - 1));
            else
                ASSERT_TRUE(patchFile(file("metadata"), headerBytes + static_cast<qint64>(recordLength) * k.station,
                                      k.offset));
            // The open refuses the damaged collection, naming the station.
            {
                HUXCollection refused(path, QString());
                HUX::clearLastError();
                EXPECT_EQ(refused.open(1, QString()), HUX::CollOpenErr);
                EXPECT_TRUE(HUX::lastErrorText().contains(QStringLiteral("station %1 ").arg(k.station)))
                    << qPrintable(HUX::lastErrorText());
            }
            // The reads meet the damage where the open did not look at
            // every record (a later inventory cache), or where the data
            // file is cut under the open collection.
            if (k.offset.isEmpty())
                ASSERT_TRUE(testsupport::writeBytes(file("data"), data));
            else
                ASSERT_TRUE(writeLaterInventoryCache(dir.filePath(QStringLiteral("run.Data"))));
            HUX::clearLastError();
            std::unique_ptr<HUXCollection> c(new HUXCollection(path, QString()));
            ASSERT_EQ(c->open(1, QString()), HUX::CollReadOnly);
            if (k.offset.isEmpty())
                ASSERT_TRUE(QFile::resize(file("data"), data.size() - 1));
            // One station object serves all reads, so it still holds the preceding station when
            // the damaged one is read, and the station after the damage has to recover from the
            // failed read.
            HUXStation s(c.get(), 100);
            for (int i = 0; i < Run; ++i) {
                HUX::clearLastError();
                const HUX::Status status = s.readData(i);
                if (i == k.station) {
                    EXPECT_EQ(status, HUX::CollReadErr);
                    EXPECT_TRUE(HUX::lastErrorText().contains(QStringLiteral("station %1").arg(i)))
                        << qPrintable(HUX::lastErrorText());
                    // With a negative offset the header itself is refused and no station is
                    // current. In the other cases the header was read, so the index stays on the
                    // damaged station although its data failed.
                    EXPECT_EQ(s.stationIndex(), k.headerFails ? -1 : i);
                    // Null pointers here show that the values and flags of the station read before
                    // are not handed out as those of the damaged one.
                    EXPECT_EQ(s.varValues(c->variable(1), false), nullptr);
                    EXPECT_EQ(s.qualityFlags(c->variable(1)), nullptr);
                    continue;
                }
                ASSERT_EQ(status, HUX::NoErr) << i;
                ASSERT_EQ(s.sampleCount(), Samples) << i;
                const double *temp = s.varValues(c->variable(1), false);
                ASSERT_TRUE(temp);
                // The last of 4 samples holds i + 3, for example 8.0 at station 5. Together with
                // the label below it shows that header and data both belong to station i.
                EXPECT_EQ(temp[Samples - 1], i + Samples - 1.0) << i;
                EXPECT_EQ(s.roleValueText(1), QStringLiteral("S%1").arg(i));
                ASSERT_TRUE(s.qualityFlags(c->variable(0)));
                EXPECT_EQ(s.qualityFlags(c->variable(0))[0], '1');
                const bool withExtras = cf6 && extras(i);
                // Also checked where no extras are expected, so that in CF6 stations 0 to 5 must
                // report none and stations 6 to 11 must, while in CF5 none may appear.
                EXPECT_EQ(s.hasErrorValues(1), withExtras) << i;
                if (withExtras) {
                    const double *errors = s.errorValues(c->variable(1));
                    ASSERT_TRUE(errors);
                    EXPECT_EQ(errors[0], 0.5 + i);
                    EXPECT_EQ(s.sampleInfo(c->variable(2), 0), QStringLiteral("a%1").arg(i));
                }
            }
        }
    }
}

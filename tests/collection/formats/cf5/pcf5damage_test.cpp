// Damaged CF5 collections opened read-only: each count, length and offset
// that the reader takes from the files, overwritten in a good collection,
// must give a clear status and a recorded detail, never a crash, a hang or a
// huge allocation. The open refuses a collection in which a station would
// not read; where the open does not read every record, the stations that
// are not damaged still read.

#include "pcf5collection.h"

#include "huxcollection.h"
#include "huxerror.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "support/binarycollections.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <limits>
#include <memory>

using namespace binarytest;

namespace {

const QString CF5 = QLatin1String(HUXCollection::CF5Hint);
constexpr int Stations = 60;
constexpr int HeaderBytes = 10;
constexpr int Damaged = 17;

// Fields of a station record, as the format lays them out.
constexpr int DataOffsetField = 0;
constexpr int FlagBytesField = 8;
constexpr int ValueBytesField = 12;
constexpr int SampleCountField = 16;
constexpr int CountsField = 20;

int samplesOf(int station)
{
    return 1 + station % 9;
}

class CF5DamageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        std::unique_ptr<HUXCollection> c =
            createCollection(path(), CF5, mandatoryMeta(101), profileVariables());
        ASSERT_TRUE(c);
        HUXStation s(c.get(), 100);
        for (int i = 0; i < Stations; ++i) {
            fillProfile(s, *c, QStringLiteral("S%1").arg(i), samplesOf(i), i);
            ASSERT_EQ(append(s, *c), HUX::NoErr);
        }
        recordLength = static_cast<PCF5Collection *>(c->backEnd())->recordLength();
        c.reset();
        goodMetadata = testsupport::readBytes(file("metadata"));
        goodData = testsupport::readBytes(file("data"));
        goodDescriptor = testsupport::readBytes(path());
        ASSERT_EQ(goodMetadata.size(), HeaderBytes + Stations * recordLength);
    }

    QString path() const { return dir.filePath(QStringLiteral("coll.hux")); }
    QString file(const char *name) const
    {
        return dir.filePath(QStringLiteral("coll.Data/") + QLatin1String(name));
    }
    qint64 recordAt(int station) const { return HeaderBytes + static_cast<qint64>(recordLength) * station; }

    // Puts the good files back before the next case damages them.
    void restore()
    {
        ASSERT_TRUE(testsupport::writeBytes(file("metadata"), goodMetadata));
        ASSERT_TRUE(testsupport::writeBytes(file("data"), goodData));
        ASSERT_TRUE(testsupport::writeBytes(path(), goodDescriptor));
        QFile::remove(file("inventory"));
    }

    std::unique_ptr<HUXCollection> openReadOnly(HUX::Status *status)
    {
        HUX::clearLastError();
        std::unique_ptr<HUXCollection> c(new HUXCollection(path(), CF5));
        *status = c->open(1, QString());
        return c;
    }

    QTemporaryDir dir;
    int recordLength = 0;
    QByteArray goodMetadata;
    QByteArray goodData;
    QByteArray goodDescriptor;
};

TEST_F(CF5DamageTest, GoodCollectionReadsEveryStationAlsoWhileItsWriterIsOpen)
{
    std::unique_ptr<HUXCollection> writer(new HUXCollection(path(), CF5));
    ASSERT_EQ(writer->open(3, QString()), HUX::NoErr);
    HUX::Status status;
    std::unique_ptr<HUXCollection> c = openReadOnly(&status);
    ASSERT_EQ(status, HUX::CollReadOnly);
    ASSERT_EQ(c->stationCount(), Stations);
    const StationReads r = readEveryStation(*c);
    EXPECT_EQ(r.failed(), 0);
    HUXStation s(c.get(), 100);
    for (int i = 0; i < Stations; ++i) {
        ASSERT_EQ(r.samples.at(i), samplesOf(i)) << i;
        ASSERT_EQ(s.readData(i), HUX::NoErr);
        const double *depth = s.varValues(c->variable(0), false);
        const double *temp = s.varValues(c->variable(1), false);
        ASSERT_TRUE(depth && temp);
        EXPECT_EQ(depth[samplesOf(i) - 1], 10.0 * (samplesOf(i) - 1)) << i;
        EXPECT_EQ(temp[0], static_cast<double>(i)) << i;
    }
}

TEST_F(CF5DamageTest, DamagedRecordFieldFailsOnlyItsStation)
{
    const qint64 maxOffset = std::numeric_limits<qint64>::max();
    const struct
    {
        const char *what;
        int field;
        QByteArray bytes;
        bool headerFails;
    } cases[] = {
        {"negative block offset", DataOffsetField, le64(-1), true},
        {"offset near the top of the signed range", DataOffsetField, le64(maxOffset - 4), false},
        {"offset far beyond the file", DataOffsetField, le64(qint64(1) << 40), false},
        {"flag bytes 0x7fffffff", FlagBytesField, le32(0x7fffffff), true},
        {"negative flag bytes", FlagBytesField, le32(-3), true},
        {"negative value bytes", ValueBytesField, le32(-8), true},
        {"value bytes beyond the file", ValueBytesField, le32(1 << 30), true},
        {"value bytes too few for the counts", ValueBytesField, le32(0), false},
        {"negative sample count", SampleCountField, le32(-1), true},
        {"sample count near 2^31", SampleCountField, le32(0x7fff0000), true},
        {"variable count beyond the samples", CountsField + 4, le32(0x7fffffff), true},
        {"variable count of all bits", CountsField, le32(-1), true},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        restore();
        ASSERT_TRUE(patchFile(file("metadata"), recordAt(Damaged) + k.field, k.bytes));
        HUX::Status status;
        // The open reads every record and refuses the collection, naming
        // the station.
        EXPECT_EQ(openReadOnly(&status)->stationCount(), 0);
        EXPECT_EQ(status, HUX::CollOpenErr);
        EXPECT_TRUE(HUX::lastErrorText().contains(QStringLiteral("station %1 ").arg(Damaged)))
            << qPrintable(HUX::lastErrorText());
        // Where it reads the first and the last record only, the reads
        // fail the damaged station alone.
        ASSERT_TRUE(writeLaterInventoryCache(dir.filePath(QStringLiteral("coll.Data"))));
        std::unique_ptr<HUXCollection> c = openReadOnly(&status);
        ASSERT_EQ(status, HUX::CollReadOnly);
        const StationReads r = readEveryStation(*c);
        EXPECT_EQ(r.failed(), 1);
        EXPECT_EQ(r.header.at(Damaged), k.headerFails ? HUX::CollReadErr : HUX::NoErr);
        EXPECT_EQ(r.data.at(Damaged), HUX::CollReadErr);
        EXPECT_TRUE(r.errors.at(Damaged).contains(QStringLiteral("station %1").arg(Damaged)))
            << qPrintable(r.errors.at(Damaged));
        EXPECT_EQ(r.samples.at(Damaged + 1), samplesOf(Damaged + 1));
    }
}

// A collection at path of the format (hint, number) holding a run of
// stations of one shape; its metadata record length (0 when it failed).
int makeRun(const QString &path, const QString &hint, int format, int stations, int samples)
{
    std::unique_ptr<HUXCollection> c = createCollection(path, hint, mandatoryMeta(format), profileVariables());
    EXPECT_TRUE(c);
    if (!c)
        return 0;
    HUXStation s(c.get(), 100);
    for (int i = 0; i < stations; ++i) {
        fillProfile(s, *c, QStringLiteral("R%1").arg(i), samples, i);
        EXPECT_EQ(append(s, *c), HUX::NoErr);
    }
    return static_cast<PCF5Collection *>(c->backEnd())->recordLength();
}

// Stations of one shape read one after another through one station, as a
// list reads them, take records and blocks straight from the bytes read
// ahead; a damaged station among them (in a collection whose open did not
// read every record) must fail with the status and the detail that reading
// it alone gives, and the stations after it still read.
// CF6 records begin with the same fields.
TEST(CF5RunDamage, ADamagedStationInARunOfOneShapeFailsAsWhenReadAlone)
{
    const struct
    {
        const char *name;
        QString hint;
        int format;
        int countsField; // behind CF6's error and info byte lengths
    } formats[] = {{"CF5", CF5, 101, CountsField}, {"CF6", QString(), 102, CountsField + 8}};
    const struct
    {
        const char *what;
        int field;
        QByteArray bytes;
    } cases[] = {
        {"negative block offset", DataOffsetField, le64(-1)},
        {"block offset far beyond the file", DataOffsetField, le64(qint64(1) << 40)},
        {"block offset near the top of the signed range",
         DataOffsetField, le64(std::numeric_limits<qint64>::max() - 4)},
        {"negative sample count", SampleCountField, le32(-1)},
        {"value bytes beyond the file", ValueBytesField, le32(1 << 30)},
        {"a count beyond the samples", -1, le32(6)},
    };
    constexpr int Run = 40;
    constexpr int Samples = 5;
    for (const auto &f : formats) {
        SCOPED_TRACE(f.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("run.hux"));
        const QString metadata = dir.filePath(QStringLiteral("run.Data/metadata"));
        const int recordLength = makeRun(path, f.hint, f.format, Run, Samples);
        ASSERT_GT(recordLength, 0);
        const QByteArray good = testsupport::readBytes(metadata);
        const qint64 header = good.size() - static_cast<qint64>(recordLength) * Run;
        ASSERT_GT(header, 0);
        for (const auto &k : cases) {
            SCOPED_TRACE(k.what);
            ASSERT_TRUE(testsupport::writeBytes(metadata, good));
            const int field = k.field >= 0 ? k.field : f.countsField;
            ASSERT_TRUE(patchFile(metadata, header + static_cast<qint64>(recordLength) * Damaged + field,
                                  k.bytes));
            // Opened when every record is read, the collection is refused.
            QFile::remove(dir.filePath(QStringLiteral("run.Data/inventory")));
            {
                HUXCollection refused(path, f.hint);
                HUX::clearLastError();
                EXPECT_EQ(refused.open(PCollection::ReadOnly, QString()), HUX::CollOpenErr);
                EXPECT_TRUE(HUX::lastErrorText().contains(QStringLiteral("station %1 ").arg(Damaged)))
                    << qPrintable(HUX::lastErrorText());
            }
            // Opened when only the first and the last record are, the run
            // of reads meets the damaged one.
            ASSERT_TRUE(writeLaterInventoryCache(dir.filePath(QStringLiteral("run.Data"))));
            HUXCollection alone(path, f.hint);
            ASSERT_EQ(alone.open(PCollection::ReadOnly, QString()), HUX::CollReadOnly);
            HUXStation single(&alone, 100);
            HUX::clearLastError();
            const HUX::Status expected = single.readData(Damaged);
            const QString expectedText = HUX::lastErrorText();
            ASSERT_NE(expected, HUX::NoErr);
            ASSERT_FALSE(expectedText.isEmpty());

            HUXCollection c(path, f.hint);
            ASSERT_EQ(c.open(PCollection::ReadOnly, QString()), HUX::CollReadOnly);
            HUXStation s(&c, 100);
            for (int i = 0; i < Run; ++i) {
                HUX::clearLastError();
                const HUX::Status status = s.readData(i);
                if (i == Damaged) {
                    EXPECT_EQ(status, expected);
                    EXPECT_EQ(HUX::lastErrorText().toStdString(), expectedText.toStdString());
                    continue;
                }
                ASSERT_EQ(status, HUX::NoErr) << "station " << i;
                ASSERT_EQ(s.sampleCount(), Samples) << "station " << i;
                const double *temp = s.varValues(c.variable(1), false);
                ASSERT_TRUE(temp) << "station " << i;
                EXPECT_EQ(temp[0], static_cast<double>(i)) << "station " << i;
            }
        }
    }
}

TEST_F(CF5DamageTest, StationCountThatTheFileCannotHoldIsRefused)
{
    const struct
    {
        const char *what;
        qint32 count;
    } cases[] = {
        {"0x7fffffff", 0x7fffffff},
        {"one more than the records", Stations + 1},
        {"a million phantom stations", Stations + 1000000},
        {"negative", -1},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        restore();
        ASSERT_TRUE(patchFile(file("metadata"), 6, le32(k.count)));
        HUX::Status status;
        std::unique_ptr<HUXCollection> c = openReadOnly(&status);
        EXPECT_EQ(status, HUX::CollOpenErr);
        EXPECT_EQ(c->stationCount(), 0);
        EXPECT_TRUE(HUX::lastErrorText().contains(QStringLiteral("metadata")))
            << qPrintable(HUX::lastErrorText());
    }
}

TEST_F(CF5DamageTest, TruncatedOrForeignFilesAreRefusedAtOpen)
{
    const struct
    {
        const char *what;
        const char *file;
        qint64 size;
        qint64 flipAt;
    } cases[] = {
        {"metadata cut in the last record", "metadata", -1, -1},
        {"metadata cut inside its header", "metadata", 8, -1},
        {"empty metadata", "metadata", 0, -1},
        {"data without its magic", "data", 3, -1},
        {"metadata magic flipped", "metadata", -2, 2},
        {"data magic flipped", "data", -2, 0},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        restore();
        const QString f = file(k.file);
        if (k.size == -1) {
            ASSERT_TRUE(QFile::resize(f, goodMetadata.size() - recordLength / 2));
        } else if (k.size >= 0) {
            ASSERT_TRUE(QFile::resize(f, k.size));
        }
        if (k.flipAt >= 0) {
            ASSERT_TRUE(patchFile(f, k.flipAt, QByteArray(1, 'x')));
        }
        HUX::Status status;
        std::unique_ptr<HUXCollection> c = openReadOnly(&status);
        EXPECT_EQ(status, HUX::CollOpenErr);
        EXPECT_FALSE(HUX::lastErrorText().isEmpty());
    }
}

TEST_F(CF5DamageTest, TruncatedDataFileIsRefusedAndFailsTheStationsBehindTheCut)
{
    // The last station's block loses its final bytes; every earlier block is
    // whole. The open refuses the collection, even where its inventory cache
    // is later than the files: the last station's block ends beyond the
    // file's end.
    ASSERT_TRUE(QFile::resize(file("data"), goodData.size() - 5));
    for (bool laterCache : {false, true}) {
        SCOPED_TRACE(laterCache ? "with a later inventory cache" : "without an inventory cache");
        if (laterCache)
            ASSERT_TRUE(writeLaterInventoryCache(dir.filePath(QStringLiteral("coll.Data"))));
        HUX::Status status;
        EXPECT_EQ(openReadOnly(&status)->stationCount(), 0);
        EXPECT_EQ(status, HUX::CollOpenErr);
        EXPECT_TRUE(HUX::lastErrorText().startsWith(file("data") + QStringLiteral(": station %1 ").arg(Stations - 1)))
            << qPrintable(HUX::lastErrorText());
        EXPECT_TRUE(HUX::lastErrorText().contains(QStringLiteral("beyond the file's %1 bytes").arg(goodData.size() - 5)))
            << qPrintable(HUX::lastErrorText());
    }

    // Cut under a collection that is open, the data file fails the reads of
    // the stations behind the cut alone.
    restore();
    HUX::Status status;
    std::unique_ptr<HUXCollection> c = openReadOnly(&status);
    ASSERT_EQ(status, HUX::CollReadOnly);
    ASSERT_TRUE(QFile::resize(file("data"), goodData.size() - 5));
    const StationReads r = readEveryStation(*c);
    EXPECT_EQ(r.failed(), 1);
    EXPECT_EQ(r.data.at(Stations - 1), HUX::CollReadErr);
    EXPECT_TRUE(r.errors.at(Stations - 1).contains(QStringLiteral("station %1").arg(Stations - 1)))
        << qPrintable(r.errors.at(Stations - 1));
}

TEST_F(CF5DamageTest, DescriptorLengthsAndCountsOutsideTheLimitsAreRefused)
{
    const struct
    {
        const char *what;
        const char *from;
        const char *to;
    } cases[] = {
        {"text meta value of 0x7fffffff bytes", "TEXT;21;", "TEXT;2147483647;"},
        {"text meta value of negative length", "TEXT;21;", "TEXT;-100;"},
        {"text meta value beyond the limit", "TEXT;21;", "TEXT;70000;"},
        {"text data value of two billion bytes", "Temperature;degC;FLOAT;4;",
         "Temperature;degC;TEXT;2000000000;"},
        {"unknown data type with a huge length", "Temperature;degC;FLOAT;4;",
         "Temperature;degC;NOSUCHTYPE;2000000000;"},
        {"meta variable count 0x7fffffff", "NumberOfMetaVariables = ",
         "NumberOfMetaVariables = 2147483647\nX = "},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        restore();
        QByteArray text = goodDescriptor;
        ASSERT_TRUE(text.contains(k.from));
        text.replace(k.from, k.to);
        ASSERT_TRUE(testsupport::writeBytes(path(), text));
        HUX::Status status;
        std::unique_ptr<HUXCollection> c = openReadOnly(&status);
        EXPECT_EQ(status, HUX::CollOpenErr);
        EXPECT_EQ(c->variableCount(), 0);
        EXPECT_TRUE(HUX::lastErrorText().contains(QStringLiteral("coll.hux")))
            << qPrintable(HUX::lastErrorText());
    }
}

TEST_F(CF5DamageTest, LengthThatTheReaderRefusesIsRefusedAtCreate)
{
    for (const int format : {101, 102}) {
        SCOPED_TRACE(format);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("long.hux"));
        HUXCollection c(path, format == 101 ? QString::fromLatin1(HUXCollection::CF5Hint) : QString());
        QList<HUXVariable *> meta = mandatoryMeta(format);
        QList<HUXVariable *> data = {dataVariable(QStringLiteral("Depth"), V::FLOAT),
                                     dataVariable(QStringLiteral("Remark"), V::TEXT, 70000)};
        HUX::clearLastError();
        const HUX::Status created =
            c.create(meta, data, 0, HUXCollection::Ocean, HUXCollection::Profiles, 0, 0);
        deleteVariables(meta);
        deleteVariables(data);
        EXPECT_EQ(created, HUX::BadParameter);
        EXPECT_TRUE(HUX::lastErrorText().contains(QStringLiteral("Remark")))
            << qPrintable(HUX::lastErrorText());
        EXPECT_FALSE(QFileInfo::exists(path));
    }
}

} // namespace

// A collection opened read-write whose open read only the first and the
// last station record (its inventory cache was later than its files), with
// the record before a station pointing beyond the data file's end: storing
// that station in its place would put its block behind the end, over a
// hole of zeros. The store is refused and neither file changes; and the
// inventory built over the records, without a station whose record does
// not read (a negative sample count), is not written as the cache file.
TEST(CF5StoreOverDamage, AStoreIsNotWrittenBeyondTheDataFilesEndNorACacheFromAnIncompleteBuild)
{
    const struct
    {
        const char *name;
        QString hint;
        int format;
    } formats[] = {{"CF5", CF5, 101}, {"CF6", QString(), 102}};
    constexpr int Run = 10;
    constexpr int Samples = 5;
    constexpr int Before = 4; // its record damaged; station Before + 1 stored again
    constexpr int Unread = 7;
    for (const auto &f : formats) {
        SCOPED_TRACE(f.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("run.hux"));
        const QString folder = dir.filePath(QStringLiteral("run.Data"));
        const QString metadata = folder + QStringLiteral("/metadata");
        const QString data = folder + QStringLiteral("/data");
        const int recordLength = makeRun(path, f.hint, f.format, Run, Samples);
        ASSERT_GT(recordLength, 0);
        const qint64 header = QFileInfo(metadata).size() - static_cast<qint64>(recordLength) * Run;
        const qint64 dataSize = QFileInfo(data).size();
        ASSERT_TRUE(patchFile(metadata, header + static_cast<qint64>(recordLength) * Before + DataOffsetField,
                              le64(dataSize + 4096)));
        ASSERT_TRUE(patchFile(metadata, header + static_cast<qint64>(recordLength) * Unread + SampleCountField,
                              le32(-1)));
        QFile::remove(folder + QStringLiteral("/inventory"));
        ASSERT_TRUE(writeLaterInventoryCache(folder));
        const QByteArray metadataBefore = testsupport::readBytes(metadata);
        const QByteArray dataBefore = testsupport::readBytes(data);
        {
            HUXCollection c(path, f.hint);
            HUX::clearLastError();
            ASSERT_EQ(c.open(PCollection::ReadWrite, QString()), HUX::NoErr) << qPrintable(HUX::lastErrorText());
            HUXStation s(&c, 100);
            ASSERT_EQ(s.readData(Before + 1), HUX::NoErr);
            HUX::clearLastError();
            EXPECT_EQ(s.write(Before + 1, false, true), HUX::CollWriteErr);
            EXPECT_TRUE(HUX::lastErrorText().startsWith(data + QStringLiteral(": station %1: ").arg(Before + 1)))
                << qPrintable(HUX::lastErrorText());
            EXPECT_TRUE(HUX::lastErrorText().contains(QStringLiteral("beyond the file's %1 bytes").arg(dataSize)))
                << qPrintable(HUX::lastErrorText());
        }
        EXPECT_EQ(QFileInfo(data).size(), dataSize);
        EXPECT_TRUE(testsupport::readBytes(data) == dataBefore);
        EXPECT_TRUE(testsupport::readBytes(metadata) == metadataBefore);
        // The cache that was not one is gone, and no other took its place.
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/inventory")));
    }
}

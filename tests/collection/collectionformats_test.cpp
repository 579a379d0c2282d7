// The format table as the front end and the station record use it: a format
// registered by the test is chosen through its identify function and its
// creation hint, and what it can hold (its capabilities), not its code,
// shapes the station record.

#include "support/memorycollection.h"
#include "support/testformat.h"

#include "collectionformats.h"
#include "huxcollection.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "metavartemplates.h"
#include "pcollection.h"
#include "pstation.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstring>

namespace {

// A code no program format uses.
constexpr int FakeCode = 777;
const char *const FakeHint = "New collection as: FAKE";

// Decides by content alone: the path goes unused, so a .tst file without the marker is turned
// down, and so are empty first bytes.
CollectionFormat::Claim identifyFake(const QString &, const QByteArray &firstBytes)
{
    return firstBytes.startsWith("FAKEFMT") ? CollectionFormat::Yes : CollectionFormat::No;
}

// Hands FakeCode on to the back end, so that formatCode() on the object reports the code under
// which the table entry is registered.
PCollection *makeFake(HUXCollection *frontEnd, const QString &path)
{
    return new PTestCollection(frontEnd, path, FakeCode);
}

// Entries built here differ in their capabilities alone, so a change in behaviour between two of
// them comes from those bits. A limit such as maxSamples keeps its default unless the caller sets
// it on the returned copy before registering it.
CollectionFormat fakeFormat(unsigned capabilities)
{
    CollectionFormat f;
    f.format = FakeCode;
    f.name = QStringLiteral("FAKE");
    f.suffixes = QStringList{QStringLiteral(".tst")};
    f.creationHint = QString::fromLatin1(FakeHint);
    f.mandatoryMetaCount = mandatoryMetaTemplateCount();
    f.capabilities = capabilities;
    f.identify = &identifyFake;
    f.makeBackEnd = &makeFake;
    return f;
}

class CollectionFormatTable : public ::testing::Test
{
protected:
    // The format table outlives a single test, and one test below takes a program format out of
    // it. Putting the program's formats back first keeps the tests independent of their order.
    void SetUp() override
    {
        restoreProgramFormats();
        // A fatal failure here keeps the test body from running, so no test goes on without its
        // folder.
        ASSERT_TRUE(dir.isValid());
        folder = dir.path() + QLatin1Char('/');
    }
    void TearDown() override { unregisterCollectionFormat(FakeCode); }

    // The QFile closes when it goes out of scope, so the bytes are written out before the caller
    // opens a collection on the path. A failed open ends this helper, not the test that called it.
    void writeFile(const QString &file, const QByteArray &bytes)
    {
        QFile f(folder + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir dir;
    QString folder;
};

struct PathCase
{
    const char *file;
    const char *content; // written first unless null
    const char *hint;
    // The code expected for the path and hint; 0 stands for a path that no format takes.
    int format;
};

TEST_F(CollectionFormatTable, FrontEndPicksARegisteredFormatThroughIdentifyAndHint)
{
    registerCollectionFormat(fakeFormat(CollectionFormat::Writable));
    // other.tst and new2.tst share a suffix but not a result: the first exists and no format
    // claims its bytes, which gives 0, while the second does not exist yet and falls to the
    // default format.
    const PathCase cases[] = {
        {"claimed.tst", "FAKEFMT 1\n", "", FakeCode},
        // The hint shapes only new collections.
        {"claimed2.tst", "FAKEFMT 1\n", "New collection as: HUXCF5", FakeCode},
        {"other.tst", "something else\n", "", 0},
        {"new.tst", nullptr, FakeHint, FakeCode},
        // The fake hint holds only for the fake suffix; the default takes the rest.
        {"new.hux", nullptr, FakeHint, PCollection::CF6Format},
        {"new2.tst", nullptr, "", PCollection::CF6Format},
        {"new.var", nullptr, "New collection as: HUXGENERIC", PCollection::GenericFormat},
        {"notes.txt", nullptr, FakeHint, 0},
    };
    for (const PathCase &c : cases) {
        const QString file = QString::fromLatin1(c.file);
        if (c.content)
            writeFile(file, QByteArray(c.content));
        const HUXCollection collection(folder + file, QString::fromLatin1(c.hint));
        // Rows that expect 0 are asked for their code as well, so the front end has to supply a
        // back end object even when no format takes the path.
        EXPECT_EQ(collection.backEnd()->formatCode(), c.format) << c.file << " / " << c.hint;
        EXPECT_EQ(collectionFormatForPath(folder + file, QString::fromLatin1(c.hint)).format,
                  c.format)
            << c.file;
    }
}

TEST_F(CollectionFormatTable, StaticQuestionsAskTheTable)
{
    registerCollectionFormat(fakeFormat(CollectionFormat::DataFolder));
    EXPECT_EQ(PCollection::formatName(FakeCode), QStringLiteral("FAKE"));
    EXPECT_EQ(PCollection::dataDirectory(FakeCode, "/d/", "c"), QStringLiteral("/d/c.Data/"));
    EXPECT_EQ(mandatoryMetaVariableCount(FakeCode), mandatoryMetaTemplateCount());
    // Registering the same code again replaces the earlier entry: without DataFolder the directory
    // drops from /d/c.Data/ to the plain folder.
    registerCollectionFormat(fakeFormat(0));
    EXPECT_EQ(PCollection::dataDirectory(FakeCode, "/d/", "c"), QStringLiteral("/d/"));
    unregisterCollectionFormat(FakeCode);
    EXPECT_EQ(PCollection::formatName(FakeCode), QStringLiteral("UNKNOWNFMT"));
    // With no entry the answer is an empty string, unlike the plain folder given for a registered
    // format without DataFolder.
    EXPECT_EQ(PCollection::dataDirectory(FakeCode, "/d/", "c"), QString());

    // A program that does not register the netCDF-backed collection still
    // has the built-in answers for its code.
    unregisterCollectionFormat(PCollection::NetCdfFormat);
    EXPECT_FALSE(findCollectionFormat(PCollection::NetCdfFormat).isValid());
    EXPECT_EQ(PCollection::formatName(PCollection::NetCdfFormat), QStringLiteral("NETCDF"));
    EXPECT_EQ(PCollection::dataDirectory(PCollection::NetCdfFormat, "/d/", "c"),
              QStringLiteral("/d/c.Data/"));
    QList<HUXVariable *> nc = createMandatoryMetaVariablesFor(PCollection::NetCdfFormat);
    // The size is asserted before the first element is read. One variable fewer than the template
    // count is expected, the same as for CF5.
    ASSERT_EQ(nc.size(), mandatoryMetaTemplateCount() - 1);
    EXPECT_EQ(nc.first()->valueType(), HUXVariable::TEXT);
    EXPECT_EQ(nc.first()->byteLength(), 81);
    deleteVariables(nc);
}

TEST_F(CollectionFormatTable, ProgramFormatsDescribeThemselves)
{
    const CollectionFormat generic = findCollectionFormat(PCollection::GenericFormat);
    const CollectionFormat cf5 = findCollectionFormat(PCollection::CF5Format);
    const CollectionFormat cf6 = findCollectionFormat(PCollection::CF6Format);
    EXPECT_EQ(generic.name, QStringLiteral("HUXGENERIC"));
    EXPECT_EQ(cf5.name, QStringLiteral("HUXCF5"));
    EXPECT_EQ(cf6.name, QStringLiteral("HUXCF6"));
    EXPECT_EQ(generic.suffixes, QStringList{QStringLiteral(".var")});
    EXPECT_EQ(cf5.creationHint, QLatin1String(HUXCollection::CF5Hint));
    EXPECT_EQ(generic.creationHint, QLatin1String(HUXCollection::GenericHint));
    EXPECT_FALSE(generic.has(CollectionFormat::SampleFlags));
    EXPECT_TRUE(cf5.has(CollectionFormat::SampleFlags));
    EXPECT_TRUE(cf6.has(CollectionFormat::Passwords));
    EXPECT_FALSE(cf5.has(CollectionFormat::Passwords));
    EXPECT_TRUE(cf6.has(CollectionFormat::DefaultFormat));
    EXPECT_EQ(generic.maxSamples, 20000);
    EXPECT_EQ(generic.maxValues, 100000);
    EXPECT_EQ(cf6.mandatoryMetaCount, mandatoryMetaTemplateCount());
    EXPECT_EQ(cf5.mandatoryMetaCount, mandatoryMetaTemplateCount() - 1);
    for (const CollectionFormat &f : {generic, cf5, cf6}) {
        EXPECT_TRUE(f.identify && f.makeBackEnd && f.deleteFiles) << qPrintable(f.name);
        EXPECT_TRUE(f.has(CollectionFormat::Writable)) << qPrintable(f.name);
    }
}

// Opens record() to the test, which needs the record itself to recount samples and to write raw
// bytes into the meta buffer.
class RecordStation : public HUXStation
{
public:
    using HUXStation::HUXStation;
    PStation *rec() const { return record(); }
};

// A station over an in-memory back end of the fake format.
struct FakeStation
{
    // Members are initialised in the order of declaration: the lists come first because the
    // collection is built from them, and the collection before the station that works on it. The
    // format has to be registered before a FakeStation is made, since the variables are asked for
    // by FakeCode.
    QList<HUXVariable *> meta = createMandatoryMetaVariablesFor(FakeCode);
    QList<HUXVariable *> data = {
        new HUXVariable(QStringLiteral("Depth"), QString(), 2, 0, HUXVariable::BASIC,
                        HUXVariable::FLOAT, 0),
        new HUXVariable(QStringLiteral("Temperature"), QString(), 2, 0, HUXVariable::BASIC,
                        HUXVariable::FLOAT, 0)};
    MemoryCollection memory{meta, data, FakeCode, PCollection::ReadWrite};
    RecordStation station{memory.collection.get(), 100};

    ~FakeStation()
    {
        deleteVariables(meta);
        deleteVariables(data);
    }
    HUXVariable *v(int i) const { return memory.collection->variable(i); }
    void setColumns(int n)
    {
        QVector<double> values;
        for (int i = 0; i < n; ++i)
            values << i + 1;
        ASSERT_EQ(station.setValues(v(0), n, values.constData(), nullptr), HUX::NoErr);
        ASSERT_EQ(station.setValues(v(1), n, values.constData(), nullptr), HUX::NoErr);
    }
};

// Each block has a scope of its own, so its station is gone before the next registration changes
// the entry for FakeCode.
TEST_F(CollectionFormatTable, CapabilitiesNotCodesShapeTheStationRecord)
{
    {
        registerCollectionFormat(fakeFormat(CollectionFormat::Writable));
        FakeStation s;
        s.setColumns(10);
        // Two float columns of ten samples with a flag per value, no sample flags.
        EXPECT_EQ(s.station.dataBlockSize(), 100);
    }
    {
        registerCollectionFormat(fakeFormat(CollectionFormat::Writable | CollectionFormat::SampleFlags));
        FakeStation s;
        s.setColumns(10);
        // The ten samples add one byte each for the sample flag: 2 * 10 * (4 + 1) + 10 = 110.
        EXPECT_EQ(s.station.dataBlockSize(), 110);
    }
    {
        CollectionFormat f = fakeFormat(CollectionFormat::Writable);
        f.maxSamples = 5;
        registerCollectionFormat(f);
        FakeStation s;
        // All ten samples are stored without an error although the limit is 5; after the recount
        // the station reports 4.
        s.setColumns(10);
        s.station.rec()->recount();
        EXPECT_EQ(s.station.sampleCount(), 4);
    }
    for (bool latin1 : {false, true}) {
        registerCollectionFormat(
            fakeFormat(CollectionFormat::Writable | (latin1 ? CollectionFormat::Latin1Texts : 0u)));
        FakeStation s;
        HUXVariable *name = s.memory.collection->metaVariableByType(HUXVariable::METASTATION);
        ASSERT_TRUE(name);
        // A one-character text is stored first so that the buffer holds a field for this variable,
        // which find() then locates.
        ASSERT_EQ(s.station.setTextValue(name, 0, QStringLiteral("x"), '1'), HUX::NoErr);
        char *field = s.station.rec()->metaValueBuffer()->find(name->id());
        ASSERT_TRUE(field);
        // Three bytes go in: 0x80, 'A' and the terminating zero. Writing them straight into the
        // buffer keeps any encoding step of setTextValue away from them.
        std::memcpy(field, "\x80\x41", 3);
        // Byte 0x80 tells the two decodings apart: Latin-1 reads it as the control character
        // U+0080, Windows-1252 as the euro sign U+20AC.
        EXPECT_EQ(s.station.metaValueText(name, nullptr, -1),
                  latin1 ? QString(QChar(0x80)) + QLatin1Char('A')
                         : QString(QChar(0x20AC)) + QLatin1Char('A'));
    }
}

} // namespace

/*
 * Exercises the collection front end against real files: which back end a path gets, how it is
 * created, opened and closed, and how calls pass between the two. The fixture registers test
 * formats and gives each test a temporary folder. Most tests first write a collection to disk with
 * one short-lived front end, then make a second one on the same path, so what they check has come
 * back from the files. The later tests put in their own back ends or override a virtual method to
 * see which calls reach them.
 */
#include "huxcollection.h"
#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "missingvalues.h"
#include "pcollection.h"
#include "rsettingsfile.h"
#include "support/testformat.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

typedef HUXVariable V;

class HUXCollectionTest : public ::testing::Test
{
protected:
    // The test framework runs this even after a fatal failure in SetUp or in the test, so the
    // registered test formats do not leak into later tests.
    void TearDown() override { restoreProgramFormats(); }

    void SetUp() override
    {
        // Must come before a test constructs a collection, because the constructor already picks
        // the back end from the registered formats.
        registerTestFormats();
        ASSERT_TRUE(dir.isValid());
        // The trailing slash lets tests append a file name directly, and it matches the form that
        // directory() returns.
        folder = dir.path() + QLatin1Char('/');
    }

    // A collection descriptor that names its format.
    void writeDescriptor(const QString &file, const QString &format)
    {
        RSettingsFile d(folder + file, nullptr, QStringLiteral("General"));
        d.setValue(QStringLiteral("CollectionFormat"), format);
    }

    // A new collection of the default format with two data variables.
    void createCollection(const QString &path)
    {
        // The front end lives only within this helper, so callers are left with the files and no
        // open collection.
        HUXCollection c(path, QString());
        QList<HUXVariable *> meta;
        HUXCollection::createMandatoryMetaVariables(meta);
        QList<HUXVariable *> data;
        data << new V(QStringLiteral("Depth"), QStringLiteral("m"), 1, 0, V::BASIC, V::FLOAT, 4)
             << new V(QStringLiteral("Temperature"), QStringLiteral("degC"), 3, 0, V::BASIC, V::FLOAT, 4);
        // The sample flag set comes before the station flag set here.
        // VariableSetOfACollectionOwnsCopies reads the field, the type and both sets back, so
        // changing them here breaks that test.
        ASSERT_EQ(c.create(meta, data, 0, HUXCollection::Ocean, HUXCollection::Profiles,
                           HUXQualityFlagSet::SEADATANET, HUXQualityFlagSet::HUX),
                  HUX::NoErr);
        // The variables still belong to the caller after create, so both lists are freed here.
        deleteVariables(meta);
        deleteVariables(data);
    }

    // Removes the folder and its contents when the fixture is destroyed. Each test has its own
    // fixture, which is why many of them can use the name c.hux.
    QTemporaryDir dir;
    QString folder;
};

struct BackEndCase
{
    const char *file;
    // Only the null pointer skips the descriptor; a row with any text, even an empty one, gets a
    // file.
    const char *existingFormat; // descriptor written first unless null
    const char *hint;
    int format;
};

TEST_F(HUXCollectionTest, BackEndFollowsFileKindAndCreationHint)
{
    // The rows share one folder and run in order. The new.hux rows expect 102, then 101, then 100
    // for the same path, which works only because constructing a collection leaves nothing on disk
    // that would fix its format.
    const BackEndCase cases[] = {
        {"new.hux", nullptr, "", 102},
        {"new.hux", nullptr, "New collection as: HUXCF5", 101},
        {"new.hux", nullptr, "New collection as: HUXGENERIC", 100},
        {"new.hux", nullptr, "new collection as: HUXCF5", 102}, // whole texts, case counts
        {"cf5.hux", "HUXCF5", "", 101},
        {"cf5.hux", "HUXCF5", "New collection as: HUXGENERIC", 101},
        {"cf6.hux", "HUXCF6", "", 102},
        // A hint shapes only new collections: an existing one keeps its format.
        {"cf6.hux", "HUXCF6", "New collection as: HUXCF5", 102},
        {"new.var", nullptr, "New collection as: HUXGENERIC", 100},
        {"new.var", nullptr, "", 102},
        {"old.var", "", "", 100},
        {"data.nc", nullptr, "", 0},
        {"notes.txt", nullptr, "New collection as: HUXCF5", 0},
    };
    for (const BackEndCase &c : cases) {
        const QString file = QString::fromLatin1(c.file);
        if (c.existingFormat)
            writeDescriptor(file, QString::fromLatin1(c.existingFormat));
        const HUXCollection collection(folder + file, QString::fromLatin1(c.hint));
        EXPECT_EQ(collection.backEnd()->formatCode(), c.format) << c.file << " / " << c.hint;
        // The state word is 1 as soon as a format is recognised, before any open, and stays 0 for
        // the files that get format 0.
        EXPECT_EQ(collection.stateWord(), c.format ? 1 : 0) << c.file;
        EXPECT_EQ(collection.backEnd()->frontEnd(), &collection);
    }
}

// No such collection exists on disk, so every path here must be derived from the given name alone.
TEST_F(HUXCollectionTest, PathsOfACollection)
{
    const HUXCollection c(folder + QStringLiteral("Arctic.hux"), QString());
    EXPECT_EQ(c.path(), folder + QStringLiteral("Arctic.hux"));
    EXPECT_EQ(c.basePath(), folder + QStringLiteral("Arctic"));
    EXPECT_EQ(c.directory(), folder);
    EXPECT_EQ(c.name(), QStringLiteral("Arctic"));
    EXPECT_EQ(c.extension(), QStringLiteral(".hux"));
    EXPECT_EQ(c.dataDirectory(), folder + QStringLiteral("Arctic.Data/"));
    EXPECT_EQ(c.settingsFilePath(), folder + QStringLiteral("Arctic.Data/settings"));
    // Unlike the settings path, this one uses the platform's separators, so on Windows it holds
    // backslashes.
    EXPECT_EQ(c.inventoryFilePath(), QDir::toNativeSeparators(folder + QStringLiteral("Arctic.Data/inventory")));
}

// A file of no known format still gets a back end, so callers need no null check: operations
// answer with error codes and variable lookups with null.
TEST_F(HUXCollectionTest, PlainBackEndForOtherFiles)
{
    HUXCollection c(folder + QStringLiteral("data.nc"), QString());
    EXPECT_EQ(c.readVariableDefinitions(), HUX::CollFormatUnsupported);
    EXPECT_EQ(c.open(3, QString()), HUX::CollOpenErr);
    EXPECT_EQ(c.create({}, {}, 0, 0, 0, 0, 0), HUX::CollCreateErr);
    EXPECT_FALSE(c.isOpen());
    EXPECT_EQ(c.mandatoryMetaCount(), 11);
    EXPECT_EQ(c.variable(0), nullptr);
    EXPECT_EQ(c.primaryVariable(), nullptr);
}

TEST_F(HUXCollectionTest, CreateRefusesAnExistingCollectionFile)
{
    const QString path = folder + QStringLiteral("c.hux");
    createCollection(path);
    HUXCollection again(path, QString());
    EXPECT_EQ(again.create({}, {}, 0, 0, 0, 0, 0), HUX::CollCreateErr);
}

// Mode 0 is refused, mode 1 opens with the status CollReadOnly and mode 3 opens with NoErr.
// CollReadOnly is therefore a successful open, and a caller that compares with NoErr alone would
// take it for a failure.
TEST_F(HUXCollectionTest, OpenModesAndTheirStatusCodes)
{
    const QString path = folder + QStringLiteral("c.hux");
    createCollection(path);
    HUXCollection c(path, QString());

    EXPECT_EQ(c.open(0, QString()), HUX::CollOpenErr);
    // A refused open must not leave a lock file behind.
    EXPECT_FALSE(QFile::exists(c.dataDirectory() + QStringLiteral(".access")));
    EXPECT_FALSE(c.isOpen());

    EXPECT_EQ(c.open(1, QString()), HUX::CollReadOnly);
    EXPECT_TRUE(c.isOpen());
    EXPECT_EQ(c.openMode(), 1);
    EXPECT_EQ(c.effectiveAccessMode(), 1);
    c.close();
    EXPECT_FALSE(c.isOpen());
    EXPECT_EQ(c.openMode(), 0);

    // The same object opens again in another mode, because close has reset the mode to 0.
    EXPECT_EQ(c.open(3, QStringLiteral("secret")), HUX::NoErr);
    EXPECT_EQ(c.openMode(), 3);
    // The unchecked cast holds only because SetUp registered the test formats, whose back ends are
    // of this class.
    EXPECT_EQ(static_cast<PTestCollection *>(c.backEnd())->lastKey(), QByteArray("key:secret"));

    // The variables came back from the descriptor.
    EXPECT_EQ(c.metaVariableCount(), 12);
    EXPECT_EQ(c.variableCount(), 2);
    EXPECT_EQ(c.primaryVariable()->label(), QStringLiteral("Depth"));
    EXPECT_EQ(c.metaVariableByType(V::METALATITUDE)->label(), QStringLiteral("Latitude"));
    EXPECT_EQ(c.metaIndexOfType(V::METAYEAR), 5);
    // A type that is not present gives MissingInt as its index, not -1, and a null pointer as its
    // variable.
    EXPECT_EQ(c.metaIndexOfType(V::METABOTDEPTH), HUX::MissingInt);
    EXPECT_EQ(c.metaVariableByType(V::METABOTDEPTH), nullptr);
    EXPECT_TRUE(c.extraMetaVariables().isEmpty());
    EXPECT_EQ(c.mandatoryMetaCount(), 12);
}

TEST_F(HUXCollectionTest, OpenFailsWithoutFolderOrWithDamagedFiles)
{
    HUXCollection missing(folder + QStringLiteral("nowhere/c.hux"), QString());
    EXPECT_EQ(missing.open(3, QString()), HUX::CollOpenErr);

    const QString path = folder + QStringLiteral("c.hux");
    createCollection(path);
    {
        QFile data(folder + QStringLiteral("c.Data/data"));
        // WriteOnly truncates the file, so these few bytes replace all the data. The enclosing
        // block closes the file before the next collection opens it.
        ASSERT_TRUE(data.open(QIODevice::WriteOnly));
        data.write("BROKEN");
    }
    HUXCollection damaged(path, QString());
    EXPECT_EQ(damaged.open(3, QString()), HUX::CollOpenErr);
    // A failed open falls back to mode 0 and does not keep the requested 3.
    EXPECT_EQ(damaged.openMode(), 0);
    EXPECT_FALSE(damaged.isOpen());
}

// Blanks around a name are ignored but case counts. A name that is not found gives 0, the same
// value as Unknown, so the result cannot tell the two apart.
TEST_F(HUXCollectionTest, NamesOfDataFieldsAndTypes)
{
    EXPECT_EQ(HUXCollection::dataFieldFromName(QStringLiteral("  Ocean ")), 1);
    EXPECT_EQ(HUXCollection::dataFieldFromName(QStringLiteral("Sediment")), 6);
    EXPECT_EQ(HUXCollection::dataFieldFromName(QStringLiteral("ocean")), 0);
    EXPECT_EQ(HUXCollection::dataTypeFromName(QStringLiteral("Unknown")), 0);
    EXPECT_EQ(HUXCollection::dataTypeFromName(QStringLiteral("TimeSeries")), 3);
    EXPECT_EQ(HUXCollection::dataTypeFromName(QString()), 0);
}

TEST_F(HUXCollectionTest, InUseOnlyForDescriptorsWithLockEntries)
{
    EXPECT_FALSE(HUXCollection::isInUse(folder + QStringLiteral("c.var")));
    const QString path = folder + QStringLiteral("c.hux");
    createCollection(path);
    EXPECT_FALSE(HUXCollection::isInUse(path));
    {
        // Stands in for another session: an open collection holds one key in this group of the
        // lock file in its data folder.
        RSettingsFile lock(folder + QStringLiteral("c.Data/.access"), nullptr,
                           QStringLiteral("Current Access"));
        lock.setValue(QStringLiteral("5"), QStringLiteral("x"));
    }
    EXPECT_TRUE(HUXCollection::isInUse(path));
    // The lock entry still exists under c.Data, but the extension is matched by case, so this path
    // is not taken for a collection.
    EXPECT_FALSE(HUXCollection::isInUse(folder + QStringLiteral("c.HUX")));
}

// The function appends and leaves earlier entries alone, while ids count from 0 at the first
// appended variable: meta[1] gets id 0 and meta[12] gets id 11.
TEST_F(HUXCollectionTest, MandatoryMetaVariablesHaveIdsInOrder)
{
    QList<HUXVariable *> meta;
    meta << new V(QStringLiteral("kept"), QString(), 0, 0, V::METABASIC, V::TEXT, 4);
    HUXCollection::createMandatoryMetaVariables(meta);
    ASSERT_EQ(meta.size(), 13);
    for (int i = 1; i < 13; ++i)
        EXPECT_EQ(meta[i]->id(), i - 1);
    EXPECT_EQ(meta[12]->varType(), V::METAACCESSIONNUMBER);
    deleteVariables(meta);

    // The mandatory count depends on the format: 11 here, against 12 for the default one. It is
    // known without any file on disk.
    EXPECT_EQ(HUXCollection(folder + QStringLiteral("x.hux"), QStringLiteral("New collection as: HUXCF5"))
                  .mandatoryMetaCount(),
              11);
}

// A back end that refuses one history text.
class RefusingBackEnd : public PTestCollection
{
public:
    RefusingBackEnd(HUXCollection *c, const QString &path) : PTestCollection(c, path, 102) {}
    int addHistoryEntry(int, const QString &text) override
    {
        // The counter moves only for accepted texts, so a refused one leaves no gap in the ids.
        return text == QLatin1String("bad") ? -1 : ++m_next;
    }
    int m_next = 0;
};

TEST_F(HUXCollectionTest, ReplacedBackEndServesTheFrontEnd)
{
    const QString path = folder + QStringLiteral("c.hux");
    createCollection(path);
    HUXCollection c(path, QString());
    ASSERT_EQ(c.open(3, QString()), HUX::NoErr);
    const QString lockFile = c.dataDirectory() + QStringLiteral(".access");
    EXPECT_EQ(RSettingsFile(lockFile, nullptr, QStringLiteral("Current Access")).keyCount(), 1);

    // Built without a front end, since replaceBackEnd sets that link. The collection then owns the
    // object, so the test does not delete it.
    auto *b = new RefusingBackEnd(nullptr, path);
    c.replaceBackEnd(b);
    // The old back end was closed: its lock entry is gone.
    EXPECT_EQ(RSettingsFile(lockFile, nullptr, QStringLiteral("Current Access")).keyCount(), 0);
    EXPECT_EQ(c.backEnd(), b);
    EXPECT_EQ(b->frontEnd(), &c);
    // The new back end does not inherit the open state; the collection has to be opened again.
    EXPECT_FALSE(c.isOpen());

    // A refused text does not stop the ones after it: a gets id 1, bad gets none and c gets 2, so
    // the next accepted text below gets 3.
    EXPECT_EQ(c.addHistoryEntries(7, {QStringLiteral("a"), QStringLiteral("bad"), QStringLiteral("c")}), 2);
    EXPECT_EQ(c.addHistoryEntry(7, QStringLiteral("d")), 3);
    EXPECT_EQ(c.addHistoryEntry(7, QStringLiteral("bad")), -1);
}

// The application's collection class resolves further ids through slot 1.
class OverridingCollection : public HUXCollection
{
public:
    using HUXCollection::HUXCollection;
    HUXVariable *variable(int index) const override
    {
        // Only index 0 is replaced; other indices go to the base class. The cast is needed because
        // the member is const inside a const method.
        return index == 0 ? const_cast<V *>(&m_special) : HUXCollection::variable(index);
    }
    V m_special{QStringLiteral("Special"), QString(), 0, 0, V::BASIC, V::FLOAT, 4};
};

TEST_F(HUXCollectionTest, PrimaryVariableGoesThroughTheVirtualSlot)
{
    const QString path = folder + QStringLiteral("c.hux");
    createCollection(path);
    OverridingCollection c(path, QString());
    ASSERT_EQ(c.open(1, QString()), HUX::CollReadOnly);
    // The primary variable has index 0, so the override's label appears only if primaryVariable
    // calls the virtual method and does not read the stored list itself.
    EXPECT_EQ(c.primaryVariable()->label(), QStringLiteral("Special"));
    EXPECT_EQ(c.variable(1)->label(), QStringLiteral("Temperature"));
}

TEST_F(HUXCollectionTest, VariableSetOfACollectionOwnsCopies)
{
    const QString path = folder + QStringLiteral("c.hux");
    createCollection(path);
    HUXCollection c(path, QString());
    ASSERT_EQ(c.open(1, QString()), HUX::CollReadOnly);
    {
        HUXVariableSet set(c);
        EXPECT_EQ(set.metaVariableCount(), 12);
        EXPECT_EQ(set.variableCount(), 2);
        // Different addresses show that the set holds its own objects. The label changed below and
        // the end of the block then test that neither edits nor destruction reach the collection.
        EXPECT_NE(set.variable(0), c.variable(0));
        EXPECT_EQ(set.primaryVarIndex(), 0);
        EXPECT_EQ(set.keyCount(), 0);
        EXPECT_EQ(set.dataField(), HUXCollection::Ocean);
        EXPECT_EQ(set.dataType(), HUXCollection::Profiles);
        EXPECT_EQ(set.sampleQFSetId(), HUXQualityFlagSet::SEADATANET);
        EXPECT_EQ(set.stationQFSetId(), HUXQualityFlagSet::HUX);
        set.variable(1)->setLabel(QStringLiteral("changed"));
        // Destroying the set must leave the open collection's variables alone.
    }
    EXPECT_EQ(c.variable(1)->label(), QStringLiteral("Temperature"));
    EXPECT_EQ(c.metaVariable(0)->label(), QStringLiteral("Cruise"));
    c.close();
}

} // namespace

namespace {

// A test back end that counts the calls of its close.
class CountingBackEnd : public PTestCollection
{
public:
    // The counter belongs to the test and must outlive the back end, whose destructor still writes
    // to it.
    CountingBackEnd(HUXCollection *frontEnd, const QString &path, int *closes)
        : PTestCollection(frontEnd, path, PCollection::CF6Format), m_closes(closes)
    {
    }
    // The base destructor can no longer reach this override, so the close on deletion has to be
    // made, and counted, here.
    ~CountingBackEnd() override { CountingBackEnd::close(); }
    void close() override
    {
        ++*m_closes;
        PTestCollection::close();
    }

private:
    int *m_closes;
};

// The front end hands every close to its back end, whatever state the back
// end is in: only the back end knows what it still has to write.
TEST_F(HUXCollectionTest, CloseReachesTheBackEndInEveryState)
{
    const QString path = folder + QStringLiteral("c.hux");
    createCollection(path);
    // Declared outside the block so that it can still be read after the front end is gone.
    int closes = 0;
    {
        HUXCollection c(path, QString());
        // The back end replaced here is the ordinary one, which does not count, so closes is still
        // 0 afterwards.
        c.replaceBackEnd(new CountingBackEnd(&c, path, &closes));
        c.close(); // constructed, never opened
        EXPECT_EQ(closes, 1);
        ASSERT_EQ(c.open(PCollection::ReadWrite, QString()), HUX::NoErr);
        c.close();
        EXPECT_EQ(closes, 2);
        EXPECT_FALSE(c.isOpen());
        c.close(); // closed already
        EXPECT_EQ(closes, 3);
        ASSERT_EQ(c.open(PCollection::ReadWrite, QString()), HUX::NoErr);
        // Replacing the back end closes the old one, and deleting it closes it
        // once more.
        c.replaceBackEnd(new CountingBackEnd(&c, path, &closes));
        // The count was 3; replacing adds one for the explicit close and one for the old back
        // end's destructor.
        EXPECT_EQ(closes, 5);
        // Left open on purpose: the end of the block must add exactly one close, from 5 to 6, made
        // by the back end's own destructor.
        ASSERT_EQ(c.open(PCollection::ReadOnly, QString()), HUX::CollReadOnly);
    }
    // Deleting the front end deletes the back end, which closes itself.
    EXPECT_EQ(closes, 6);
}

} // namespace

#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "missingvalues.h"
#include "pcollection.h"
#include "rrecordbuffer.h"
#include "rsettingsfile.h"
#include "support/testformat.h"
#include "sysutils.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace {

typedef HUXVariable V;

HUXVariable *floatVariable(const char *label)
{
    return new V(QString::fromLatin1(label), QString(), 2, 0, V::BASIC, V::FLOAT, 4);
}

QStringList labels(const QList<HUXVariable *> &list)
{
    return variableNames(list);
}

TEST(PCollectionStatic, FormatNamesAndDataFolders)
{
    EXPECT_EQ(PCollection::formatName(1), QStringLiteral("NETCDF"));
    EXPECT_EQ(PCollection::formatName(100), QStringLiteral("HUXGENERIC"));
    EXPECT_EQ(PCollection::formatName(101), QStringLiteral("HUXCF5"));
    EXPECT_EQ(PCollection::formatName(102), QStringLiteral("HUXCF6"));
    EXPECT_EQ(PCollection::formatName(7), QStringLiteral("UNKNOWNFMT"));

    EXPECT_EQ(PCollection::dataDirectory(100, QStringLiteral("C:/d/"), QStringLiteral("x")),
              QStringLiteral("C:/d/"));
    for (int f : {1, 101, 102})
        EXPECT_EQ(PCollection::dataDirectory(f, QStringLiteral("/d/"), QStringLiteral("x")),
                  QStringLiteral("/d/x.Data/"));
    EXPECT_EQ(PCollection::dataDirectory(0, QStringLiteral("/d/"), QStringLiteral("x")), QString());
}

TEST(PCollectionStatic, DeletingNeedsACollectionFile)
{
    EXPECT_EQ(PCollection::deleteCollection(QStringLiteral("/tmp/x.txt"), true),
              HUX::UnknownFileTypeErr);
    // The test formats bring no deletion of their own.
    registerTestFormats();
    EXPECT_EQ(PCollection::deleteCollection(QStringLiteral("/tmp/x.hux"), true), HUX::CollDelErr);
    restoreProgramFormats();
}

TEST(PCollectionPlain, DefaultsFailCleanly)
{
    PCollection b(nullptr);
    EXPECT_EQ(b.stateWord(), 0);
    EXPECT_EQ(b.formatCode(), 0);
    EXPECT_EQ(b.sessionNumber(), HUX::MissingInt);
    EXPECT_EQ(b.folder(), QDir::currentPath());
    EXPECT_EQ(b.readVariableDefinitions(), HUX::CollFormatUnsupported);
    EXPECT_EQ(b.readStationRecord(0, nullptr), HUX::CollFormatUnsupported);
    EXPECT_EQ(b.readStationData(nullptr), HUX::CollReadErr);
    EXPECT_EQ(b.readDataValues(nullptr, 0, 1, nullptr), HUX::NotImplemented);
    EXPECT_EQ(b.storeStation(nullptr, nullptr, false), HUX::CollFormatUnsupported);
    EXPECT_EQ(b.writeStationCount(3), HUX::CollWriteErr);
    EXPECT_EQ(b.writeStationData(0, nullptr, 0), HUX::CollWriteErr);
    EXPECT_EQ(b.packToZip(QStringLiteral("x.zip"), nullptr), HUX::CollCopyErr);
    EXPECT_EQ(b.writeDescriptor(QString()), HUX::NoErr);
    EXPECT_FALSE(b.copyTo(QStringLiteral("y.hux"), nullptr, nullptr));
    EXPECT_EQ(b.addHistoryEntry(1, QStringLiteral("x")), -1);
    EXPECT_EQ(b.accessLockState(), 1);
    EXPECT_EQ(b.availableAccess(), 1);
    EXPECT_EQ(b.open(3, QByteArray()), 0);
    EXPECT_EQ(b.accessMode(), 0);
    EXPECT_EQ(b.create({}, {}, 0, 0, 0, 0, 0), HUX::CollCreateErr);
    EXPECT_EQ(b.variableCount(), 0);
}

TEST(PCollectionPlain, CreatesNoFoldersWithoutADataFolder)
{
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    PCollection b(nullptr);
    EXPECT_EQ(b.createFiles(), HUX::UnknownFileTypeErr);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    QDir::setCurrent(before);
}

TEST(PCollectionPlain, OpenDrawsOneSessionNumber)
{
    PCollection b(nullptr);
    b.open(1, QByteArray());
    const int session = b.sessionNumber();
    EXPECT_GE(session, 0);
    EXPECT_LE(session, 32767);
    b.open(1, QByteArray());
    EXPECT_EQ(b.sessionNumber(), session);
}

TEST(PCollectionPlain, VariablesTakeTheirIndexAsId)
{
    PCollection b(nullptr);
    EXPECT_EQ(b.appendVariable(floatVariable("A")), 0);
    EXPECT_EQ(b.appendVariable(new V(QStringLiteral("N"), QString(), 0, 0, V::BASIC, V::TEXT, 8)), 1);
    EXPECT_EQ(b.appendVariable(floatVariable("C")), 2);
    EXPECT_EQ(b.variable(2)->id(), 2);
    EXPECT_EQ(b.variable(3), nullptr);
    EXPECT_EQ(b.variable(-1), nullptr);
    EXPECT_EQ(b.allVariableIndices(), (QList<int>{0, 1, 2}));
    EXPECT_EQ(b.numericVarIndices(), (QList<int>{0, 2}));

    V *first = new V(QStringLiteral("Bot. Depth"), QStringLiteral("m"), 0, 0, V::METABOTDEPTH, V::FLOAT, 4);
    V *second = new V(QStringLiteral("Depth 2"), QStringLiteral("m"), 0, 0, V::METABOTDEPTH, V::FLOAT, 4);
    b.appendMetaVariable(new V(QStringLiteral("Cruise"), QString(), 0, 0, V::METACRUISE, V::TEXT, 21));
    EXPECT_EQ(b.appendMetaVariable(first), 1);
    EXPECT_EQ(b.appendMetaVariable(second), 2);
    EXPECT_EQ(b.metaVariableOfType(V::METABOTDEPTH), second);
    EXPECT_EQ(b.metaIndexOfType(V::METABOTDEPTH), 2);
    EXPECT_EQ(b.metaIndexOfType(V::METASTATION), HUX::MissingInt);
    EXPECT_EQ(b.metaVariableOfType(V::METASTATION), nullptr);
    EXPECT_EQ(b.extraMetaVariableIds(), (QList<int>{1, 2}));
    EXPECT_EQ(b.extraMetaVariables(), (QList<HUXVariable *>{first, second}));

    // Per-station count arrays.
    quint32 counts[3] = {5, 6, 7};
    EXPECT_EQ(b.varSampleCount(1, counts), 6);
    EXPECT_EQ(b.varSampleCount(3, counts), -1);
    EXPECT_EQ(b.varSampleCount(0, nullptr), -1);
    b.setVarSampleCount(2, 9, counts);
    b.setVarSampleCount(3, 9, counts);
    EXPECT_EQ(counts[2], 9u);
    EXPECT_EQ(b.varsWithErrorValues(nullptr, 0).size(), 3);
    EXPECT_EQ(b.varsWithSampleInfos(nullptr, 0).count(true), 0);
    // The destructor frees the variables of a back end that was never opened.
}

TEST(PCollectionPlain, VariableSetHoldsClones)
{
    PCollection b(nullptr);
    b.appendVariable(floatVariable("A"));
    b.appendVariable(floatVariable("B"));
    b.appendMetaVariable(new V(QStringLiteral("Cruise"), QString(), 0, 0, V::METACRUISE, V::TEXT, 21));
    {
        HUXVariableSet set = b.variableSet();
        ASSERT_EQ(set.variableCount(), 2);
        EXPECT_NE(set.variable(0), b.variable(0));
        EXPECT_EQ(set.variable(1)->label(), QStringLiteral("B"));
        EXPECT_EQ(set.metaVariableCount(), 1);
        EXPECT_EQ(set.keyCount(), 0);
    }
    EXPECT_EQ(b.variable(0)->label(), QStringLiteral("A"));
}

TEST(PCollectionPlain, WriteItemsSwapsACopy)
{
    PCollection b(nullptr);
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.path() + QStringLiteral("/items"));
    FILE *f = std::fopen(path.constData(), "wb");
    ASSERT_NE(f, nullptr);
    const uint32_t items[2] = {0x01020304u, 0x0a0b0c0du};
    EXPECT_EQ(b.writeItems(f, items, 2, 4, true), HUX::NoErr);
    EXPECT_EQ(b.writeItems(f, items, 1, 4, false), HUX::NoErr);
    EXPECT_EQ(items[0], 0x01020304u); // the caller's items stay as they were
    std::fclose(f);

    QFile in(QFile::decodeName(path));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    ASSERT_EQ(bytes.size(), 12);
    uint32_t back[3];
    std::memcpy(back, bytes.constData(), 12);
    EXPECT_EQ(back[0], 0x04030201u);
    EXPECT_EQ(back[1], 0x0d0c0b0au);
    EXPECT_EQ(back[2], 0x01020304u);

    EXPECT_EQ(b.writeItems(nullptr, items, 1, 4, false), HUX::CollWriteErr);
}

// A test-format collection on disk, not opened.
class PCollectionFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.path() + QStringLiteral("/World Ocean.hux");
    }

    QTemporaryDir dir;
    QString path;
};

TEST_F(PCollectionFiles, CreateFillsUpToTwoDataVariables)
{
    struct Case
    {
        QStringList data;
        int primary;
        QStringList expected;
        int expectedPrimary;
    };
    const QList<Case> cases = {
        {{}, 3, {"Dummy", "Dummy1"}, 0},
        {{"X"}, 1, {"Dummy", "X"}, 0},
        {{"A", "B", "C"}, 2, {"A", "B", "C"}, 2},
    };
    int n = 0;
    for (const Case &c : cases) {
        PTestCollection b(nullptr, dir.path() + QStringLiteral("/c%1.hux").arg(n++), 102);
        QList<HUXVariable *> data;
        for (const QString &label : c.data)
            data.append(floatVariable(label.toLatin1().constData()));
        ASSERT_EQ(b.create({}, data, c.primary, 1, 2, 3, 5), HUX::NoErr);
        EXPECT_EQ(labels(b.variables()), c.expected);
        EXPECT_EQ(b.primaryVarIndex(), c.expectedPrimary);
        for (int i = 0; i < b.variableCount(); ++i)
            EXPECT_EQ(b.variable(i)->id(), i);
        EXPECT_EQ(b.dataField(), 1);
        EXPECT_EQ(b.dataType(), 2);
        EXPECT_EQ(b.sampleQualityFlagSet()->id(), 3);
        EXPECT_EQ(b.stationQualityFlagSet()->id(), 5);
        EXPECT_TRUE(b.stateWord() & PCollection::StateVariablesLoaded);
        // The caller keeps its own variables.
        deleteVariables(data);
    }
}

class DerivedTestVariable : public HUXVariable
{
public:
    DerivedTestVariable()
        : HUXVariable(QStringLiteral("Sigma"), QStringLiteral("kg/m3"), 3, 0, DERIVED, FLOAT, 4)
    {
    }
    HUXVariable *clone() const override { return new DerivedTestVariable(); }
    bool isDerived() const override { return true; }
};

TEST_F(PCollectionFiles, CreateStoresPlainCopiesAndClonedMetaVariables)
{
    PTestCollection b(nullptr, path, 102);
    QList<HUXVariable *> meta;
    meta << new V(QStringLiteral("Cruise"), QString(), 0, 0, V::METACRUISE, V::INDEXED_TEXT, 4);
    QList<HUXVariable *> data;
    data << floatVariable("Depth") << new DerivedTestVariable();
    ASSERT_EQ(b.create(meta, data, 0, 0, 0, 0, 0), HUX::NoErr);
    ASSERT_EQ(b.variableCount(), 2);
    EXPECT_FALSE(b.variable(1)->isDerived());
    EXPECT_EQ(b.variable(1)->varType(), V::BASIC);
    EXPECT_EQ(b.variable(1)->label(), QStringLiteral("Sigma"));
    ASSERT_EQ(b.metaVariableCount(), 1);
    EXPECT_NE(b.metaVariable(0), meta[0]);
    EXPECT_EQ(b.metaIndexOfType(V::METACRUISE), 0);

    // Defined once: a second create is refused.
    EXPECT_EQ(b.create(meta, data, 0, 0, 0, 0, 0), HUX::CollCreateErr);
    deleteVariables(meta);
    deleteVariables(data);
}

TEST_F(PCollectionFiles, CreateMakesTheFoldersAndSideFiles)
{
    PTestCollection b(nullptr, path, 102);
    ASSERT_EQ(b.create({}, {}, 0, 0, 0, 0, 0), HUX::NoErr);
    const QString data = dir.path() + QStringLiteral("/World Ocean.Data/");
    EXPECT_EQ(b.dataFolder(), data);
    const struct
    {
        const char *folder;
        const char *line;
    } readmes[] = {{"gobjects", "HUX gobjects files"},
                   {"misc", "HUX misc files"},
                   {"patches", "HUX patches files"},
                   {"views", "HUX view files"},
                   {"web", "HUX web files"}};
    for (const auto &r : readmes) {
        QFile f(data + QLatin1String(r.folder) + QStringLiteral("/readme.txt"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << r.folder;
        EXPECT_EQ(f.readAll(), QByteArray(r.line) + '\n');
    }
    QFile log(b.logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    ASSERT_GE(lines.size(), 1);
    const QList<QByteArray> fields = lines.first().split('\t');
    ASSERT_EQ(fields.size(), 3);
    EXPECT_TRUE(QDateTime::fromString(QString::fromLatin1(fields[0]), Qt::ISODate).isValid());
    EXPECT_EQ(QString::fromUtf8(fields[1]), userName() + QLatin1Char('@') + computerName());
    EXPECT_EQ(fields[2], QByteArray("CREATE"));
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(PCollectionFiles, LogLines)
{
    PTestCollection b(nullptr, path, 102);
    ASSERT_EQ(b.create({}, {}, 0, 0, 0, 0, 0), HUX::NoErr);
    b.writeLogLine(QStringLiteral("DELETESTATION"));
    b.writeLogLine(QStringLiteral("DELETESTATION"), QStringLiteral("a"), QStringLiteral("b"));
    b.writeLogLine(QStringLiteral("EDITDATA"), QString(), QStringLiteral("only"));
    b.logImportedFiles({}, QString());
    b.logImportedFiles({QStringLiteral("/data/a.txt"), QStringLiteral("/data/b.txt")},
                       QStringLiteral("importer"));

    QFile log(b.logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList lines = QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'));
    lines.removeAll(QString());
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines[1].endsWith(QLatin1String("\tDELETESTATION")));
    EXPECT_TRUE(lines[2].endsWith(QLatin1String("\tDELETESTATION\ta\tb")));
    EXPECT_TRUE(lines[3].endsWith(QLatin1String("\tEDITDATA\tonly")));
    EXPECT_TRUE(lines[4].contains(QStringLiteral("\timporter@") + computerName()
                                  + QStringLiteral("\tIMPORT\t/data/a.txt")));
    EXPECT_TRUE(lines[5].endsWith(QLatin1String("\tIMPORT\t/data/b.txt")));
}

TEST_F(PCollectionFiles, RecentViewFileIsKeptRelativeToTheViewsFolder)
{
    PTestCollection b(nullptr, path, 102);
    ASSERT_EQ(b.create({}, {}, 0, 0, 0, 0, 0), HUX::NoErr);
    EXPECT_EQ(b.recentViewFile(), QString()); // no settings file yet

    const QString inside = b.viewsDir() + QStringLiteral("deep/map.xview");
    b.setRecentViewFile(inside);
    EXPECT_EQ(RSettingsFile(b.settingsFilePath(), nullptr, QStringLiteral("Recent"))
                  .stringValue(QStringLiteral("View")),
              QStringLiteral("deep/map.xview"));
    EXPECT_EQ(b.recentViewFile(), inside);

    const QString outside = QStringLiteral("/elsewhere/v.xview");
    b.setRecentViewFile(outside);
    EXPECT_EQ(b.recentViewFile(), outside);

    // Stored by another platform with backslashes.
    {
        RSettingsFile s(b.settingsFilePath(), nullptr, QStringLiteral("Recent"));
        s.setValue(QStringLiteral("View"), QStringLiteral("sub\\v.xview"));
    }
    EXPECT_EQ(b.recentViewFile(), b.viewsDir() + QStringLiteral("sub/v.xview"));

    b.setRecentViewFile(QString());
    EXPECT_EQ(b.recentViewFile(), QString());
}

TEST_F(PCollectionFiles, LayoutOfAStationRecord)
{
    PTestCollection b(nullptr, path, 102);
    RRecordBuffer values, flags;
    b.layoutStationRecord(&values, &flags, 64, 20); // variables not loaded: nothing
    EXPECT_EQ(values.capacity(), 0);

    QList<HUXVariable *> meta;
    meta << new V(QStringLiteral("Station"), QString(), 0, 0, V::METASTATION, V::TEXT, 21)
         << new V(QStringLiteral("Lon"), QString(), 3, 0, V::METALONGITUDE, V::FLOAT, 4)
         << new V(QStringLiteral("Year"), QString(), 0, 0, V::METAYEAR, V::SHORT, 2);
    ASSERT_EQ(b.create(meta, {}, 0, 0, 0, 0, 0), HUX::NoErr);
    deleteVariables(meta);

    b.layoutStationRecord(&values, &flags, 64, 20);
    EXPECT_EQ(values.capacity(), 64);
    EXPECT_EQ(values.find(0) - values.block(), 20);
    EXPECT_EQ(values.find(1) - values.block(), 41);
    EXPECT_EQ(values.find(2) - values.block(), 45);
    EXPECT_EQ(values.recordLength(2), 2);
    EXPECT_EQ(flags.capacity(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(flags.find(i) - flags.block(), i);
    EXPECT_EQ(flags.find(-2) - flags.block(), 3);

    RRecordBuffer untouched;
    b.layoutStationRecord(&untouched, nullptr, 20, 20); // first offset not below the length
    EXPECT_EQ(untouched.capacity(), 0);
}

TEST_F(PCollectionFiles, CloseDropsVariablesAndReopensFromTheDescriptor)
{
    PTestCollection b(nullptr, path, 102);
    QList<HUXVariable *> data;
    data << floatVariable("Depth") << floatVariable("Temperature");
    ASSERT_EQ(b.create({}, data, 1, 0, 0, 4, 0), HUX::NoErr);
    deleteVariables(data);
    ASSERT_EQ(b.open(3, QByteArray()), 3);
    EXPECT_TRUE(b.stateWord() & PCollection::StateFilesOpen);
    EXPECT_EQ(b.open(1, QByteArray()), 3); // already open: the mode stays

    b.close();
    EXPECT_EQ(b.stateWord(), 1);
    EXPECT_EQ(b.variableCount(), 0);
    EXPECT_EQ(b.accessMode(), 0);
    EXPECT_EQ(b.sampleQualityFlagSet()->id(), 0);

    ASSERT_EQ(b.open(1, QByteArray()), 1);
    EXPECT_EQ(labels(b.variables()), (QStringList{"Depth", "Temperature"}));
    EXPECT_EQ(b.primaryVarIndex(), 1);
}

} // namespace

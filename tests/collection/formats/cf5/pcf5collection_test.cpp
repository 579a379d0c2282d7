/*
 * Checks the CF5 back end from both sides: through whole collections and stations, and against the
 * raw bytes of the descriptor, the metadata file and the data file. The fixture gives each test
 * its own temporary folder, where a collection is either created through the library or described
 * by a hand-written descriptor. A typical test fills a station, stores it, then reads it back
 * through a second station or a newly opened collection, so that what is compared has passed
 * through the files. Others damage, rename or lock files first and check both the status returned
 * and what is left on disk. Closing a collection before its files are edited or reopened matters,
 * because an open one holds an entry in the access lock.
 */
#include "pcf5collection.h"

#include "huxcollection.h"
#include "huxqualityflagset.h"
#include "huxstation.h"
#include "floatsamples.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "raccesslock.h"
#include "rsettingsfile.h"
#include "support/binarycollections.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

using namespace binarytest;

namespace {

const QString CF5 = QLatin1String(HUXCollection::CF5Hint);

// Everything lives below one temporary folder that is removed with the fixture. For "coll.hux" the
// descriptor is that file itself, and its companion files are in "coll.Data", so
// dataFile("metadata") gives "coll.Data/metadata".
class CF5Test : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const char *name = "coll.hux") const { return dir.filePath(QLatin1String(name)); }
    QString dataFile(const char *name, const char *coll = "coll") const
    {
        return dir.filePath(QStringLiteral("%1.Data/%2").arg(QLatin1String(coll), QLatin1String(name)));
    }

    std::unique_ptr<HUXCollection> profiles(const char *name = "coll.hux")
    {
        return createCollection(path(name), CF5, mandatoryMeta(101), profileVariables());
    }

    // A descriptor written by hand: "General" keys and the entries.
    void writeDescriptor(const QStringList &general, const QStringList &meta, const QStringList &data)
    {
        // Entry keys count from 1 and are padded to four digits, so the first is "0001". The
        // number of entries written is independent of the counts in the general lines, which lets
        // a caller make the two disagree.
        QString text = QStringLiteral("[General]\n") + general.join(QLatin1Char('\n'))
                       + QStringLiteral("\n[Meta Variables]\n");
        for (int i = 0; i < meta.size(); ++i)
            text += QStringLiteral("%1 = %2\n").arg(i + 1, 4, 10, QLatin1Char('0')).arg(meta.at(i));
        text += QStringLiteral("[Variables]\n");
        for (int i = 0; i < data.size(); ++i)
            text += QStringLiteral("%1 = %2\n").arg(i + 1, 4, 10, QLatin1Char('0')).arg(data.at(i));
        ASSERT_TRUE(testsupport::writeBytes(path(), text.toLatin1()));
    }

    // Builds the general lines with parts that can be left out: a null primary drops the index
    // key, and a negative count drops that count's key. A count of 0 is still written, so "absent"
    // and "zero" can be tested apart.
    static QStringList general(const QString &primary, const QString &format = QStringLiteral("HUXCF5"),
                               int meta = 1, int data = 1)
    {
        QStringList lines{QStringLiteral("CollectionFormat = ") + format,
                          QStringLiteral("DataField = Ocean"), QStringLiteral("DataType = Profiles"),
                          QStringLiteral("SampleQualityFlagSchema = WOD"),
                          QStringLiteral("StationQualityFlagSchema = HUX")};
        if (meta >= 0)
            lines << QStringLiteral("NumberOfMetaVariables = %1").arg(meta);
        if (data >= 0)
            lines << QStringLiteral("NumberOfVariables = %1").arg(data);
        if (!primary.isNull())
            lines << QStringLiteral("PrimaryVariableIndex = ") + primary;
        return lines;
    }

    QTemporaryDir dir;
};

// The lock thread rewrites the entry soon after it is woken.
bool waitForMode(const QString &lock, int session, const QString &mode)
{
    // Polls up to 500 times with 10 ms between tries, about five seconds in all, before giving up.
    // The settings object is built anew in each round so that it reads what the file holds by
    // then.
    for (int i = 0; i < 500; ++i) {
        const RSettingsFile entries(lock, nullptr, QStringLiteral("Current Access"));
        // An entry is a tab-separated line under the session number, with the access mode as its
        // third field. value(2) gives an empty string when the entry is absent or shorter, so that
        // case simply counts as not yet there.
        if (entries.stringValue(QString::number(session)).split(QLatin1Char('\t')).value(2) == mode)
            return true;
        QThread::msleep(10);
    }
    return false;
}

QStringList descriptorLines(const QString &file)
{
    return QString::fromLatin1(testsupport::readBytes(file)).split(QLatin1Char('\n'));
}

// --- Descriptor --------------------------------------------------------------

TEST_F(CF5Test, DescriptorOfANewCollection)
{
    QList<HUXVariable *> meta{metaVariable(QStringLiteral("Cruise"), V::METACRUISE, V::TEXT, 21),
                              metaVariable(QStringLiteral("Station"), V::METASTATION, V::TEXT, 21)};
    QList<HUXVariable *> data{dataVariable(QStringLiteral("Depth"), V::FLOAT, 4, QStringLiteral("m")),
                              dataVariable(QStringLiteral("Temperature"), V::FLOAT, 4,
                                           QStringLiteral("degC"))};
    auto c = createCollection(path(), CF5, meta, data);
    ASSERT_TRUE(c);
    const QStringList lines = descriptorLines(path());
    // Whole lines are compared, regardless of their order. A change in spacing, in the padding of
    // the keys or in the closing ";" of an entry therefore fails here.
    for (const char *line :
         {"[General]", "CollectionFormat = HUXCF5", "DataField = Ocean", "DataType = Profiles",
          "NumberOfMetaVariables = 2", "NumberOfVariables = 2", "PrimaryVariableIndex = 1",
          "SampleQualityFlagSchema = HUX", "StationQualityFlagSchema = HUX", "[Meta Variables]",
          "0001 = Cruise;;TEXT;21;0;0;HUX;METACRUISE;", "[Variables]",
          "0002 = Temperature;degC;FLOAT;4;3;0;HUX;BASIC;"})
        EXPECT_TRUE(lines.contains(QLatin1String(line))) << line;
}

TEST_F(CF5Test, PrimaryIndexAndCounts)
{
    const QString depth = QStringLiteral("Depth;m;FLOAT;4;2;;HUX;BASIC;");
    const QString cruise = QStringLiteral("Cruise;;TEXT;21;0;0;HUX;METACRUISE;");
    // The primary index counts from 1, so 0 is refused just as a missing key is. A negative count
    // passed to general() removes the key, which is a read error too. An unknown format gives
    // CollFormatUnsupported only when the primary index is present; without it the result is
    // CollReadErr, so the missing key takes precedence.
    const struct
    {
        QStringList general;
        HUX::Status status;
    } cases[] = {
        {general(QStringLiteral("1")), HUX::NoErr},
        {general(QStringLiteral("0")), HUX::CollReadErr},
        {general(QString()), HUX::CollReadErr},
        {general(QStringLiteral("1"), QStringLiteral("HUXCF5"), -1, 1), HUX::CollReadErr},
        {general(QStringLiteral("1"), QStringLiteral("HUXCF5"), 1, -1), HUX::CollReadErr},
        {general(QStringLiteral("1"), QStringLiteral("HUXCF6")), HUX::CollFormatUnsupported},
        {general(QString(), QStringLiteral("HUXCF6")), HUX::CollReadErr},
        // More variables announced than entries present.
        {general(QStringLiteral("1"), QStringLiteral("HUXCF5"), 1, 50000), HUX::CollReadErr},
    };
    for (const auto &k : cases) {
        writeDescriptor(k.general, {cruise}, {depth});
        // The back end is used directly, with no owning collection, so only the reading of the
        // descriptor is exercised and no data or metadata file is needed.
        PCF5Collection b(nullptr, path());
        EXPECT_EQ(b.readVariableDefinitions(), k.status) << k.general.join(QLatin1Char('|')).toStdString();
        // The fields of the general group are kept even when the read fails.
        EXPECT_EQ(b.dataField(), 1);
        EXPECT_EQ(b.sampleQualityFlagSet()->id(), 5);
        // A failed read must not leave a partial list: the count stays 0 and the loaded bit stays
        // clear, even where the entries themselves were well formed.
        EXPECT_EQ(b.variableCount(), k.status == HUX::NoErr ? 1 : 0);
        EXPECT_EQ(b.stateWord() & PCollection::StateVariablesLoaded,
                  k.status == HUX::NoErr ? PCollection::StateVariablesLoaded : 0);
    }
    PCF5Collection missing(nullptr, path("none.hux"));
    EXPECT_EQ(missing.readVariableDefinitions(), HUX::FileOpenErr);
}

TEST_F(CF5Test, NoVariablesAtAll)
{
    // Both counts are present and zero, which is accepted although the primary index of 1 then
    // refers to no variable. Compare the cases above, where a missing count is an error.
    writeDescriptor(general(QStringLiteral("1"), QStringLiteral("HUXCF5"), 0, 0), {}, {});
    PCF5Collection b(nullptr, path());
    EXPECT_EQ(b.readVariableDefinitions(), HUX::NoErr);
    EXPECT_EQ(b.variableCount(), 0);
    EXPECT_EQ(b.metaVariableCount(), 0);
}

TEST_F(CF5Test, EntryFields)
{
    // The fields of an entry are label, units, value type, bytes, significant digits, error
    // variable, flag scheme, variable type and comment. The entries here mix well-formed ones with
    // unknown names, non-numeric fields and an entry that ends after its value type; none of these
    // makes the read fail.
    writeDescriptor(general(QStringLiteral("2"), QStringLiteral("HUXCF5"), 3, 4),
                    {QStringLiteral("Cruise;;TEXT;21;0;0;HUX;METACRUISE;"),
                     QStringLiteral("Odd;;INTEGER;4;0;0;HUX;METAFOO;"),
                     QStringLiteral("Deepest;;FLOAT;4;1;0;HUX;METAPRIMVARMAX;old label")},
                    {QStringLiteral("Depth;m;FLOAT;4;2;;HUX;BASIC;"),
                     QStringLiteral("Pressure;dbar;FLOAT;4;1;3;WOD;BASIC;note; with; semicolons"),
                     QStringLiteral("Foo;;INTEGER;x;y;0;NOSUCH;METAFOO;"),
                     QStringLiteral("Short;;SHORT")});
    PCF5Collection b(nullptr, path());
    ASSERT_EQ(b.readVariableDefinitions(), HUX::NoErr);
    // The descriptor says 2, counted from 1; in memory the index counts from 0, so Pressure is
    // variable 1.
    EXPECT_EQ(b.primaryVarIndex(), 1);
    // The meta values take 21 bytes for the text, 4 for the integer and 4 for the float, 29
    // together.
    EXPECT_EQ(b.metaBytes(), 29);
    // A record has 21 fixed bytes, a 4-byte sample count for each of the four data variables, one
    // flag byte for each of the three meta variables and the 29 bytes of meta values: 21 + 16 + 3
    // + 29 = 69.
    EXPECT_EQ(b.recordLength(), 21 + 4 * 4 + 3 + 29);

    // The unknown type METAFOO falls back to the basic type of the list it stands in: METABASIC
    // among the meta variables, BASIC among the data variables. The rest of the entry, such as its
    // value type, is still used.
    EXPECT_EQ(b.metaVariable(1)->varType(), V::METABASIC);
    EXPECT_EQ(b.variable(2)->varType(), V::BASIC);
    EXPECT_EQ(b.variable(2)->valueType(), V::INTEGER);
    // An empty error variable field means none, held as -1. A number counts from 1 in the file, so
    // the 3 of Pressure becomes index 2.
    EXPECT_EQ(b.variable(0)->errorVariableIndex(), -1);
    EXPECT_EQ(b.variable(1)->errorVariableIndex(), 2);
    EXPECT_EQ(b.variable(1)->qualityFlagSet()->id(), 5);
    EXPECT_EQ(b.variable(1)->significantDigits(), 1);
    // A comment keeps the ";" it holds.
    EXPECT_EQ(b.variable(1)->comment(), QStringLiteral("note; with; semicolons"));
    // An entry cut off after its value type is still accepted, and its comment is empty.
    EXPECT_EQ(b.variable(3)->valueType(), V::SHORT);
    EXPECT_EQ(b.variable(3)->comment(), QString());
    // The primary maximum is named after the primary variable at every load.
    EXPECT_EQ(b.metaVariable(2)->label(), QStringLiteral("Max Pressure"));
    EXPECT_EQ(b.metaVariable(2)->units(), QStringLiteral("dbar"));
    EXPECT_EQ(b.metaVariable(2)->significantDigits(), 1);
}

TEST_F(CF5Test, WrittenEntriesCannotBeSplit)
{
    // Label and units hold the field separator, and the comment holds line breaks followed by
    // something that looks like a key and a group header. In the label and units ";" is written as
    // ",", while tabs and line breaks become spaces. The comment is the last field, so its ";" can
    // stay.
    HUXVariable *tricky = dataVariable(QStringLiteral("a;b\tc"), V::FLOAT, 4, QStringLiteral("m;s"));
    tricky->setComment(QStringLiteral("x;y\nz=1\n[Meta Variables]"));
    HUXVariable *broken = dataVariable(QStringLiteral("line\nbreak"), V::FLOAT);
    auto c = createCollection(path(), CF5, {metaVariable(QStringLiteral("C"), V::METACRUISE, V::TEXT, 8)},
                              {tricky, broken});
    ASSERT_TRUE(c);
    EXPECT_TRUE(descriptorLines(path()).contains(
        QStringLiteral("0001 = a,b c;m,s;FLOAT;4;3;0;HUX;BASIC;x;y z=1 [Meta Variables]")));
    c.reset();

    PCF5Collection b(nullptr, path());
    ASSERT_EQ(b.readVariableDefinitions(), HUX::NoErr);
    ASSERT_EQ(b.variableCount(), 2);
    // Had the line break in the comment been written as it is, "[Meta Variables]" would have
    // started a group of its own in the descriptor. One meta variable shows that it stayed part of
    // the comment.
    EXPECT_EQ(b.metaVariableCount(), 1);
    EXPECT_EQ(b.variable(0)->label(), QStringLiteral("a,b c"));
    EXPECT_EQ(b.variable(0)->comment(), QStringLiteral("x;y z=1 [Meta Variables]"));
    EXPECT_EQ(b.variable(1)->label(), QStringLiteral("line break"));
}

TEST_F(CF5Test, TenThousandEntries)
{
    // Four digits are only the minimum width of a key, so entry 10000 gets a five-digit one.
    // Sorted as text, "10000" would come before "9999", so the order must follow the number.
    QList<HUXVariable *> data;
    for (int i = 1; i <= 10000; ++i)
        data << dataVariable(QStringLiteral("V%1").arg(i), V::BYTE, 1);
    auto c = createCollection(path(), CF5, {metaVariable(QStringLiteral("C"), V::METACRUISE, V::TEXT, 8)},
                              data);
    ASSERT_TRUE(c);
    const QStringList lines = descriptorLines(path());
    EXPECT_TRUE(lines.contains(QStringLiteral("9999 = V9999;;BYTE;1;3;0;HUX;BASIC;")));
    EXPECT_TRUE(lines.contains(QStringLiteral("10000 = V10000;;BYTE;1;3;0;HUX;BASIC;")));
    c.reset();
    HUXCollection again(path(), QString());
    // For a read-only open CollReadOnly is the status of success, not an error. The same holds
    // wherever mode 1 is used below.
    ASSERT_EQ(again.open(1, QString()), HUX::CollReadOnly);
    ASSERT_EQ(again.variableCount(), 10000);
    // Index 9999 is the entry with the five-digit key, which shows that the last entry was found
    // and kept its place.
    EXPECT_EQ(again.variable(9999)->label(), QStringLiteral("V10000"));
}

TEST_F(CF5Test, DescriptorWriteFailuresAreReported)
{
    auto c = profiles();
    ASSERT_TRUE(c);
    PCollection *b = c->backEnd();
    // The parent folders do not exist, so no file can be created there. The failure must come back
    // as a status and not pass unnoticed.
    EXPECT_EQ(b->writeDescriptor(dir.filePath(QStringLiteral("no/such/folder/x"))), HUX::FileWriteErr);

    // The descriptor is replaced by renaming a new file into place: a reader
    // that still holds the old file sees it whole. (A descriptor that already
    // holds the text is left alone, so the file first gets a blank line that
    // the rewrite drops.)
    {
        QFile grow(path());
        ASSERT_TRUE(grow.open(QIODevice::Append));
        ASSERT_EQ(grow.write("\n"), 1);
    }
    struct stat before, after;
    ASSERT_EQ(stat(QFile::encodeName(path()).constData(), &before), 0);
    // Opened before the rewrite, this handle stands for a reader that is in the middle of the
    // file. It also keeps the old inode in use, so the new file cannot be given the same number.
    QFile old(path());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    // A null name means the collection's own descriptor, as the changed inode of path() shows
    // below.
    EXPECT_EQ(b->writeDescriptor(QString()), HUX::NoErr);
    ASSERT_EQ(stat(QFile::encodeName(path()).constData(), &after), 0);
    // Writing into the existing file would keep its inode, while renaming a new file over it
    // brings a new one. The comparison tells the two apart even though the path is the same.
    EXPECT_NE(before.st_ino, after.st_ino);
    EXPECT_TRUE(old.readAll().contains("CollectionFormat = HUXCF5"));
}

TEST_F(CF5Test, WriteKeepsForeignKeysAndOldEntries)
{
    auto c = profiles();
    ASSERT_TRUE(c);
    c->close();
    {
        // The settings object has its own scope, so it is destroyed, and its key is in the file,
        // before the back end reads the descriptor.
        RSettingsFile d(path(), nullptr, QStringLiteral("General"));
        d.setValue(QStringLiteral("Custom"), QStringLiteral("kept"));
    }
    PCF5Collection b(nullptr, path());
    ASSERT_EQ(b.readVariableDefinitions(), HUX::NoErr);
    // The descriptor is rewritten from what was just read. A key the back end knows nothing about
    // has to survive that, so a rewrite cannot consist of the known keys alone.
    EXPECT_EQ(b.writeDescriptor(QString()), HUX::NoErr);
    EXPECT_TRUE(descriptorLines(path()).contains(QStringLiteral("Custom = kept")));
}

// --- Binary layout ----------------------------------------------------------

TEST_F(CF5Test, RecordAndBlockLayout)
{
    // With one text of 21 bytes and two data variables, the sizes and offsets below can be worked
    // out by hand. Only Depth gets values, so a variable without data is covered as well.
    auto c = createCollection(path(), CF5, {metaVariable(QStringLiteral("Cruise"), V::METACRUISE, V::TEXT, 21)},
                              {dataVariable(QStringLiteral("Depth"), V::FLOAT),
                               dataVariable(QStringLiteral("Temp"), V::FLOAT)});
    ASSERT_TRUE(c);
    auto *b = static_cast<PCF5Collection *>(c->backEnd());
    // 21 fixed bytes, two sample counts of 4 bytes, one meta flag and 21 bytes of text: 21 + 8 + 1
    // + 21 = 51.
    EXPECT_EQ(b->recordLength(), 51);
    // The metadata file starts with the six characters of the signature and the station count as a
    // 4-byte integer, so the first record begins at byte 10.
    EXPECT_EQ(b->headerLength(), 10);

    HUXStation s(c.get(), 100);
    s.resetMetaData();
    s.setTextValue(c->metaVariable(0), 0, QStringLiteral("M181"), '1');
    QVector<double> depth(10);
    for (int i = 0; i < 10; ++i)
        depth[i] = i + 0.5;
    ASSERT_EQ(s.setValues(c->variable(0), 10, depth.constData(), nullptr), HUX::NoErr);
    // Ten samples of one variable take 60 bytes, six for each sample, of which four are the float.
    // Temp holds nothing and takes no room.
    EXPECT_EQ(s.dataBlockSize(), 60);
    ASSERT_EQ(append(s, *c, false), HUX::NoErr);
    c->close();

    const QByteArray meta = testsupport::readBytes(dataFile("metadata"));
    const QByteArray data = testsupport::readBytes(dataFile("data"));
    // The file is the 10-byte header and one record. The numbers passed to the readers below are
    // offsets in the file, so the record's first field is at 10 and the text begins at 10 + 20 + 8
    // = 38, after the 20 bytes of block fields and the two counts.
    ASSERT_EQ(meta.size(), 10 + 51);
    EXPECT_EQ(meta.left(6), QByteArray("HUXCF5"));
    EXPECT_EQ(int32At(meta, 6), 1);
    EXPECT_EQ(int64At(meta, 10), 6);       // block offset
    EXPECT_EQ(int32At(meta, 18), 10);      // flag bytes
    EXPECT_EQ(int32At(meta, 22), 40);      // value bytes
    EXPECT_EQ(int32At(meta, 26), 10);      // samples
    EXPECT_EQ(uint32At(meta, 30), 10u);    // count of Depth
    EXPECT_EQ(uint32At(meta, 34), 0u);     // count of Temp
    EXPECT_EQ(meta.mid(38, 5), QByteArray("M181\0", 5));
    EXPECT_EQ(meta.at(59), '1');           // meta flag
    // The data file has only the six-byte signature in front of the first block, which is why the
    // block offset in the record is 6. The values come first in the block; the flags looked at
    // below are its last ten bytes, one for each sample.
    ASSERT_EQ(data.size(), 6 + 60);
    EXPECT_EQ(data.left(6), QByteArray("HUXCF5"));
    float first;
    std::memcpy(&first, data.constData() + 6, 4);
    EXPECT_FLOAT_EQ(first, 0.5f);
    // The station held no sample flags: the default flag of the scheme.
    EXPECT_EQ(data.mid(56), QByteArray(10, HUXQualityFlagSet(0).defaultFlag()));
}

TEST_F(CF5Test, EveryValueTypeRoundTrips)
{
    // The order matters: numeric[k], values[k] and variable k of the collection belong together,
    // and the text variable follows them as variable 8. A type added here needs its row of values
    // at the same place.
    const int numeric[] = {V::FLOAT, V::DOUBLE, V::BYTE, V::SHORT, V::INTEGER, V::UNSIGNED_SHORT,
                           V::UNSIGNED_INTEGER, V::SIGNED_BYTE};
    QList<HUXVariable *> data;
    for (int type : numeric)
        data << dataVariable(QStringLiteral("T%1").arg(type), type, 8);
    data << dataVariable(QStringLiteral("Label"), V::TEXT, 6);
    auto c = createCollection(path(), CF5, mandatoryMeta(101), data);
    ASSERT_TRUE(c);
    // The largest or smallest value short of each type's missing value.
    const double values[][3] = {{1.5, -2.25, HUX::MissingValue}, {1e-300, -7.125, 3},
                                {0, 254, 7},                     {-32767, 32767, 0},
                                {-2147483647, 2147483647, 5},   {0, 65534, 9},
                                {0, 4294967294.0, 11},          {-128, 126, 1}};
    // The third flag is '8' for every variable, but the third float is a missing value. That flag
    // comes back as '1', so the float column reads "041" and the others "048".
    const quint8 flags[3] = {'0', '4', '8'};
    {
        // The station has a scope of its own so that it is gone before c.reset() destroys the
        // collection it points to.
        HUXStation s(c.get(), 100);
        // This gives the station its required header values and three samples. The setValues calls
        // that follow replace the columns, and they pass the same sample count.
        fillProfile(s, *c, QStringLiteral("S1"), 3);
        for (int k = 0; k < 8; ++k)
            ASSERT_EQ(s.setValues(c->variable(k), 3, values[k], flags), HUX::NoErr) << k;
        ASSERT_EQ(s.setTextValues(c->variable(8), 3,
                                  {QStringLiteral("ab"), QStringLiteral("abcdef"), QString()}, flags),
                  HUX::NoErr);
        ASSERT_EQ(append(s, *c), HUX::NoErr);
    }
    c.reset();
    // The collection is opened afresh, so the values compared come from the files and not from
    // objects still in memory.
    HUXCollection again(path(), QString());
    ASSERT_EQ(again.open(1, QString()), HUX::CollReadOnly);
    ASSERT_EQ(again.stationCount(), 1);
    HUXStation s(&again, 100);
    ASSERT_EQ(s.readData(0), HUX::NoErr);
    ASSERT_EQ(s.sampleCount(), 3);
    for (int k = 0; k < 8; ++k) {
        // The values come back as doubles whatever the stored type. 1.5 and -2.25 are exact as
        // floats, so the float column can be compared as strictly as the double one.
        const double *v = s.varValues(again.variable(k), false);
        ASSERT_TRUE(v) << k;
        for (int i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(v[i], values[k][i]) << "type " << numeric[k] << " sample " << i;
        const quint8 *f = s.qualityFlags(again.variable(k));
        ASSERT_TRUE(f);
        // A missing value carries the missing-value flag of the scheme.
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(f), 3),
                  QByteArray(k == 0 ? "041" : "048"));
    }
    // A text is cut to its width minus the closing zero.
    EXPECT_EQ(s.valueText(again.variable(8), 0), QStringLiteral("ab"));
    // A width of 6 includes the closing zero, so five characters remain and "abcdef" comes back as
    // "abcde".
    EXPECT_EQ(s.valueText(again.variable(8), 1), QStringLiteral("abcde"));
    EXPECT_EQ(s.valueText(again.variable(8), 2), QString());
    EXPECT_EQ(s.metaValueTextByType(V::METASTATION), QStringLiteral("S1"));
    EXPECT_DOUBLE_EQ(s.latitude(), -20.25);
}

TEST_F(CF5Test, PrimaryRangeIsStoredWithTheStation)
{
    // The two extra meta variables hold the range of the primary variable. Nothing below sets
    // them, so whatever is read from them was filled in by the store.
    QList<HUXVariable *> meta = mandatoryMeta(101);
    meta << metaVariable(QStringLiteral("Min"), V::METAPRIMVARMIN, V::FLOAT, 4)
         << metaVariable(QStringLiteral("Max"), V::METAPRIMVARMAX, V::FLOAT, 4);
    auto c = createCollection(path(), CF5, meta, profileVariables());
    ASSERT_TRUE(c);
    HUXStation s(c.get(), 100);
    fillProfile(s, *c, QStringLiteral("S1"), 5);
    ASSERT_EQ(append(s, *c), HUX::NoErr);
    // Values of the temperature only: the depth holds nothing.
    s.resetMetaData();
    fillProfile(s, *c, QStringLiteral("S2"), 4);
    // The depths that fillProfile has just set are replaced by missing values before the store,
    // while the temperatures stay. The station thus has samples but no primary range.
    QVector<double> none(4, HUX::MissingValue);
    s.setValues(c->variable(0), 4, none.constData(), nullptr);
    ASSERT_EQ(append(s, *c), HUX::NoErr);

    HUXStation r(c.get(), 100);
    ASSERT_EQ(r.readHeader(0), HUX::NoErr);
    // The five depths run from 0 to 40, so these are the real extremes. Only the header is read,
    // which shows that the range is kept in the station's record.
    EXPECT_DOUBLE_EQ(r.metaValueByType(V::METAPRIMVARMIN), 0.0);
    EXPECT_DOUBLE_EQ(r.metaValueByType(V::METAPRIMVARMAX), 40.0);
    ASSERT_EQ(r.readHeader(1), HUX::NoErr);
    // Without any depth the range is stored as -1e10 to 1e10, the low end below the high one,
    // instead of two equal markers.
    EXPECT_DOUBLE_EQ(r.metaValueByType(V::METAPRIMVARMIN), -1e10);
    EXPECT_DOUBLE_EQ(r.metaValueByType(V::METAPRIMVARMAX), 1e10);
}

// The extremes a store writes for the primary variable are those of the
// values it stores, whatever changed them after they were set: a recount of
// the floats read back gives the same.
TEST_F(CF5Test, PrimaryRangeAfterEditsIsThatOfTheValuesStored)
{
    constexpr double M = HUX::MissingValue;
    QList<HUXVariable *> meta = mandatoryMeta(101);
    meta << metaVariable(QStringLiteral("Min"), V::METAPRIMVARMIN, V::FLOAT, 4)
         << metaVariable(QStringLiteral("Max"), V::METAPRIMVARMAX, V::FLOAT, 4);
    auto c = createCollection(path(), CF5, meta, profileVariables());
    ASSERT_TRUE(c);
    HUXVariable *depth = c->variable(0);
    // The extremes 10 and 50 are neither the first nor the last value, so a range taken from the
    // two ends of the column would be wrong.
    const QVector<double> set = {30, 10, 20, 50, 40};
    // A case sets the values, runs its edit on the station in memory and only then stores it. Low
    // and high are the extremes expected in the record, after the edit and after the conversion to
    // float.
    struct Case
    {
        const char *name;
        QVector<double> values;
        std::function<void(HUXStation &)> edit;
        double low;
        double high;
    };
    // Lowering the 50 to 5 moves both ends, giving 5 and 40. The refused call with two samples
    // must leave the five old ones. 1e39 does not fit a float and does not count as the maximum.
    // With values from 2e10 to 6e10 the low end comes out as 1e10, and the high end is 6e10
    // rounded to float. The long columns have 19 samples, no multiple of 4, 8 or 16, so their last
    // value falls into the remainder of a loop that works in blocks.
    const Case cases[] = {
        {"as set", set, [](HUXStation &) {}, 10, 50},
        {"one value lowered", set, [&](HUXStation &s) { ASSERT_EQ(s.setValue(depth, 3, 5.0, '1'), HUX::NoErr); }, 5, 40},
        {"the lowest made missing", set, [&](HUXStation &s) { ASSERT_EQ(s.setValue(depth, 1, M, '1'), HUX::NoErr); }, 20,
         50},
        {"set again",
         set,
         [&](HUXStation &s) {
             const double again[5] = {7, 8, 9, 10, 11};
             ASSERT_EQ(s.setValues(depth, 5, again, nullptr), HUX::NoErr);
         },
         7, 11},
        {"set again with fewer samples, refused",
         set,
         [&](HUXStation &s) {
             const double two[2] = {1, 2};
             EXPECT_EQ(s.setValues(depth, 2, two, nullptr), HUX::BadParameter);
         },
         10, 50},
        {"a flag changed", set, [&](HUXStation &s) { s.qualityFlags(depth)[0] = '4'; }, 10, 50},
        {"with a missing value", {30, M, 20, 50, 40}, [](HUXStation &) {}, 20, 50},
        {"with a zero", {30, 0, 20, 50, 40}, [](HUXStation &) {}, 0, 50},
        {"with a negative zero", {-0.0, 10, 20, 50, 40}, [](HUXStation &) {}, -0.0, 50},
        {"negative", {-30, -10, -20, -50, -40}, [](HUXStation &) {}, -50, -10},
        {"with a value beyond the float range", {30, 10, 1e39, 50, 40}, [](HUXStation &) {}, 10, 50},
        {"with values beyond the missing value's magnitude", {3e10, 2e10, 4e10, 5e10, 6e10}, [](HUXStation &) {},
         1e10, double(6e10f)},
        {"with a value in the tail of a longer column",
         {30, 10, 20, 50, 40, 31, 32, 33, 34, 35, 36, 37, 38, 39, 41, 42, 43, 44, 60}, [](HUXStation &) {}, 10, 60},
        {"with its lowest in the tail of a longer column",
         {30, 10, 20, 50, 40, 31, 32, 33, 34, 35, 36, 37, 38, 39, 41, 42, 43, 44, 2}, [](HUXStation &) {}, 2, 50},
    };
    // One station object serves all cases, so a range left over from the previous case would show
    // up as a wrong result in the next.
    HUXStation s(c.get(), 100);
    // Each case appends exactly one station, so this counter is also the index of the station just
    // stored.
    int stored = 0;
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const int n = k.values.size();
        s.resetMetaData();
        setMetaText(s, *c, V::METACRUISE, QStringLiteral("CR1"));
        setMetaText(s, *c, V::METASTATION, QLatin1String(k.name));
        setMeta(s, V::METALONGITUDE, 10.5);
        setMeta(s, V::METALATITUDE, -20.25);
        // The temporary vector of flags lives until the whole expression has been evaluated, so
        // its pointer is valid during the call.
        ASSERT_EQ(s.setValues(depth, n, k.values.constData(), QVector<quint8>(n, '1').constData()), HUX::NoErr);
        // A second column of the same length whose values are all 5, which would show as a wrong
        // low end in most cases if the range were taken over all variables.
        const QVector<double> temperature(n, 5.0);
        ASSERT_EQ(s.setValues(c->variable(1), n, temperature.constData(), nullptr), HUX::NoErr);
        k.edit(s);
        ASSERT_EQ(append(s, *c), HUX::NoErr);
        HUXStation r(c.get(), 100);
        ASSERT_EQ(r.readData(stored++), HUX::NoErr);
        // This comparison takes -0.0 and 0.0 as equal, so the sign of a zero minimum needs the
        // separate check below.
        EXPECT_EQ(r.metaValueByType(V::METAPRIMVARMIN), k.low);
        EXPECT_EQ(r.metaValueByType(V::METAPRIMVARMAX), k.high);
        // The sign of a zero extreme is that of the first zero in order.
        EXPECT_EQ(std::signbit(r.metaValueByType(V::METAPRIMVARMIN)), std::signbit(k.low)) << k.low;
        const double *v = r.varValues(depth, false);
        ASSERT_TRUE(v);
        // The recount works on the stored precision: the doubles read back are narrowed to floats
        // and scanned by minMaxOfFloats. The expected numbers above and this recount must both
        // agree with the record, so an error in the table does not go unnoticed.
        QVector<float> floats(n);
        for (int i = 0; i < n; ++i)
            floats[i] = static_cast<float>(v[i]);
        double low = 0;
        double high = 0;
        minMaxOfFloats(reinterpret_cast<const char *>(floats.constData()), n, &low, &high);
        EXPECT_EQ(r.metaValueByType(V::METAPRIMVARMIN), low);
        EXPECT_EQ(r.metaValueByType(V::METAPRIMVARMAX), high);
    }

    // A station stored twice, changed in between, takes the extremes of its
    // values as they are at the second store.
    s.resetMetaData();
    setMetaText(s, *c, V::METACRUISE, QStringLiteral("CR1"));
    setMetaText(s, *c, V::METASTATION, QStringLiteral("twice"));
    setMeta(s, V::METALONGITUDE, 10.5);
    setMeta(s, V::METALATITUDE, -20.25);
    ASSERT_EQ(s.setValues(depth, 5, set.constData(), nullptr), HUX::NoErr);
    ASSERT_EQ(append(s, *c), HUX::NoErr);
    // The append has given the station its place, and the index is needed to write over that same
    // station instead of adding another.
    const int index = s.stationIndex();
    // Raising the first depth from 30 to 70 makes it the new maximum, while the minimum stays 10.
    // A range kept from the first store would still say 50.
    ASSERT_EQ(s.setValue(depth, 0, 70.0, '1'), HUX::NoErr);
    ASSERT_EQ(s.write(index, false, true), HUX::NoErr);
    HUXStation r(c.get(), 100);
    ASSERT_EQ(r.readHeader(index), HUX::NoErr);
    EXPECT_EQ(r.metaValueByType(V::METAPRIMVARMIN), 10.0);
    EXPECT_EQ(r.metaValueByType(V::METAPRIMVARMAX), 70.0);
}

// Collects the station names in the collection's order. A station whose header cannot be read is
// left out, so the list is then shorter than stationCount() and a comparison with the expected
// names fails.
QStringList stationLabels(HUXCollection &c)
{
    QStringList labels;
    HUXStation s(&c, 100);
    for (int i = 0; i < c.stationCount(); ++i) {
        if (s.readHeader(i) == HUX::NoErr)
            labels << s.metaValueTextByType(V::METASTATION);
    }
    return labels;
}

TEST_F(CF5Test, ShrunkStationsStayGrownOnesMoveToTheEnd)
{
    auto c = profiles();
    ASSERT_TRUE(c);
    HUXStation s(c.get(), 100);
    // Three stations of ten samples each, so the blocks in the data file have equal size and S0
    // and S1 are both followed by another block.
    for (int i = 0; i < 3; ++i) {
        fillProfile(s, *c, QStringLiteral("S%1").arg(i), 10);
        ASSERT_EQ(append(s, *c), HUX::NoErr);
    }
    auto *b = static_cast<PCF5Collection *>(c->backEnd());
    const qint64 size = b->dataFileSize();

    // Six samples fit into the block that held ten. The station keeps index 1 and the data file
    // does not grow.
    fillProfile(s, *c, QStringLiteral("S1"), 6, 100.0);
    ASSERT_EQ(s.write(1, false, true), HUX::NoErr);
    EXPECT_EQ(s.stationIndex(), 1);
    EXPECT_EQ(b->dataFileSize(), size);

    // Twenty samples do not fit into the old block, so the station goes to the end: S0 moves from
    // index 0 to 2, while S1 and S2 move down to 0 and 1. Any index a caller held before such a
    // write may now mean another station, which is why stationIndex() is asked again.
    fillProfile(s, *c, QStringLiteral("S0"), 20, 200.0);
    ASSERT_EQ(s.write(0, false, true), HUX::NoErr);
    EXPECT_EQ(s.stationIndex(), 2);
    EXPECT_EQ(stationLabels(*c), (QStringList{QStringLiteral("S1"), QStringLiteral("S2"),
                                             QStringLiteral("S0")}));

    HUXStation r(c.get(), 100);
    ASSERT_EQ(r.readData(0), HUX::NoErr);
    EXPECT_EQ(r.sampleCount(), 6);
    // In the filled profiles, sample i of the temperature is the base value plus i: 100 + 5 = 105
    // here and 200 + 19 = 219 for the grown station. S2 was filled with the default base, and 14
    // is that base of 5 plus 9.
    EXPECT_DOUBLE_EQ(r.varValues(c->variable(1), false)[5], 105.0);
    ASSERT_EQ(r.readData(2), HUX::NoErr);
    EXPECT_EQ(r.sampleCount(), 20);
    EXPECT_DOUBLE_EQ(r.varValues(c->variable(1), false)[19], 219.0);
    // S2 was not written again, but its neighbours were. Its last value shows that neither write
    // ran into its block.
    ASSERT_EQ(r.readData(1), HUX::NoErr);
    EXPECT_DOUBLE_EQ(r.varValues(c->variable(1), false)[9], 14.0);
}

TEST_F(CF5Test, DeleteStations)
{
    auto c = profiles();
    ASSERT_TRUE(c);
    HUXStation s(c.get(), 100);
    for (int i = 0; i < 8; ++i) {
        fillProfile(s, *c, QStringLiteral("S%1").arg(i), 3);
        ASSERT_EQ(append(s, *c), HUX::NoErr);
    }
    PCollection *b = c->backEnd();
    const qint64 size = b->dataFileSize();
    // Both indices refer to the order before the call. S2 and S5 go, so the 5 is not shifted by
    // the removal of station 2.
    const int indices[] = {2, 5};
    EXPECT_EQ(b->deleteStations(indices, 2), 2);
    EXPECT_EQ(c->stationCount(), 6);
    // Deleting takes the records away but leaves the blocks in the data file, so its size is the
    // same as before.
    EXPECT_EQ(b->dataFileSize(), size);
    EXPECT_EQ(stationLabels(*c),
              (QStringList{QStringLiteral("S0"), QStringLiteral("S1"), QStringLiteral("S3"),
                           QStringLiteral("S4"), QStringLiteral("S6"), QStringLiteral("S7")}));
    // The indices must be in ascending order. A list that is not is refused as a whole, with 0
    // stations deleted, and an empty list deletes nothing either.
    const int unordered[] = {3, 1};
    EXPECT_EQ(b->deleteStations(unordered, 2), 0);
    EXPECT_EQ(b->deleteStations(indices, 0), 0);
    c->close();
    HUXCollection again(path(), QString());
    ASSERT_EQ(again.open(1, QString()), HUX::CollReadOnly);
    EXPECT_EQ(again.stationCount(), 6);
    HUXStation r(&again, 100);
    // After reopening, the last of the six stations is S7. Its data being readable shows that the
    // records that moved down still point to their own blocks.
    ASSERT_EQ(r.readData(5), HUX::NoErr);
    EXPECT_EQ(r.metaValueTextByType(V::METASTATION), QStringLiteral("S7"));
}

// --- Validation --------------------------------------------------------------

TEST_F(CF5Test, ValidationNormalisesTheHeader)
{
    auto c = profiles();
    ASSERT_TRUE(c);
    auto *b = static_cast<PCF5Collection *>(c->backEnd());
    HUXStation s(c.get(), 100);
    // A longitude is moved by one turn when that suffices: -10 becomes 350 and 370 becomes 10,
    // while 360 stays as it is. -400 is still negative after one turn, so it is replaced by -1e10
    // and the station is invalid. A latitude beyond 90 also makes the station invalid but leaves
    // the longitude alone; 90 itself is accepted.
    const struct
    {
        double lon, lat;
        bool valid;
        double lonAfter;
    } positions[] = {{-10, 5, true, 350}, {370, 5, true, 10}, {360, 90, true, 360},
                     {-400, 5, false, -1e10}, {10, 91, false, 10}, {10, -1e10, false, 10}};
    for (const auto &p : positions) {
        fillProfile(s, *c, QStringLiteral("S"), 3);
        setMeta(s, V::METALONGITUDE, p.lon);
        setMeta(s, V::METALATITUDE, p.lat);
        EXPECT_EQ(b->validateStation(&s), p.valid) << p.lon << " " << p.lat;
        EXPECT_DOUBLE_EQ(s.longitude(), p.lonAfter);
    }

    // Missing names and an unknown station type are repaired and do not make the station invalid.
    // The type then follows from the number of samples: 300 samples give "C" and the 250 further
    // down give "B".
    fillProfile(s, *c, QString(), 300);
    setMetaText(s, *c, V::METACRUISE, QString());
    setMetaText(s, *c, V::METATYPE, QStringLiteral("X"));
    EXPECT_TRUE(b->validateStation(&s));
    EXPECT_EQ(s.metaValueTextByType(V::METACRUISE), QStringLiteral("unknown"));
    EXPECT_EQ(s.metaValueTextByType(V::METASTATION), QStringLiteral("unknown"));
    EXPECT_EQ(s.metaValueTextByType(V::METATYPE), QStringLiteral("C"));
    fillProfile(s, *c, QStringLiteral("S"), 250);
    setMetaText(s, *c, V::METATYPE, QString());
    b->validateStation(&s);
    EXPECT_EQ(s.metaValueTextByType(V::METATYPE), QStringLiteral("B"));

    fillProfile(s, *c, QStringLiteral("S"), 3);
    setMeta(s, V::METALATITUDE, 91);
    // A store validates the station itself, so a caller that skips validateStation still cannot
    // write a bad position. The station count shows that nothing was added.
    EXPECT_EQ(s.write(-1, false, true), HUX::InvalidStationData);
    EXPECT_EQ(c->stationCount(), 0);
}

TEST_F(CF5Test, MidnightAtTheEndOfADayIsTheNextDay)
{
    auto c = profiles();
    ASSERT_TRUE(c);
    auto *b = static_cast<PCF5Collection *>(c->backEnd());
    HUXStation s(c.get(), 100);
    const struct
    {
        // The first five numbers are the date and time put in, the last four the date and hour
        // expected. Only 24:00 exactly rolls over, across the end of a month, a year or a leap
        // February; 24:01 is no valid midnight and is left untouched.
        int y, m, d, hour, minute;
        int y2, m2, d2, hour2;
    } cases[] = {
        {2023, 12, 31, 24, 0, 2024, 1, 1, 0},
        {2024, 2, 28, 24, 0, 2024, 2, 29, 0},
        {2023, 2, 28, 24, 0, 2023, 3, 1, 0},
        {2021, 6, 15, 24, 1, 2021, 6, 15, 24},
        {2021, 6, 15, 23, 0, 2021, 6, 15, 23},
    };
    for (const auto &k : cases) {
        fillProfile(s, *c, QStringLiteral("S"), 3);
        setMeta(s, V::METAYEAR, k.y);
        setMeta(s, V::METAMONTH, k.m);
        setMeta(s, V::METADAY, k.d);
        setMeta(s, V::METAHOUR, k.hour);
        setMeta(s, V::METAMINUTE, k.minute);
        b->validateStation(&s);
        EXPECT_EQ(s.metaValueByType(V::METAYEAR), k.y2);
        EXPECT_EQ(s.metaValueByType(V::METAMONTH), k.m2);
        EXPECT_EQ(s.metaValueByType(V::METADAY), k.d2);
        EXPECT_EQ(s.metaValueByType(V::METAHOUR), k.hour2);
    }
    // Without a date only the hour changes.
    fillProfile(s, *c, QStringLiteral("S"), 3);
    // With the day missing there is no date to advance. The hour still becomes 0, and the month
    // keeps the 6 that fillProfile gave it.
    setMeta(s, V::METADAY, HUX::MissingValue);
    setMeta(s, V::METAHOUR, 24);
    setMeta(s, V::METAMINUTE, 0);
    b->validateStation(&s);
    EXPECT_EQ(s.metaValueByType(V::METAHOUR), 0);
    EXPECT_EQ(s.metaValueByType(V::METAMONTH), 6);
}

// --- Files, opening and the lock ---------------------------------------------

TEST_F(CF5Test, NewCollectionFiles)
{
    auto c = profiles();
    ASSERT_TRUE(c);
    // An empty collection already has its signatures: the data file holds nothing else, and the
    // metadata file adds a station count of four zero bytes. The explicit length of 10 is needed
    // because the literal contains zero bytes.
    EXPECT_EQ(testsupport::readBytes(dataFile("data")), QByteArray("HUXCF5"));
    EXPECT_EQ(testsupport::readBytes(dataFile("metadata")), QByteArray("HUXCF5\0\0\0\0", 10));
    const QString log = QString::fromUtf8(testsupport::readBytes(dataFile("logfile")));
    EXPECT_TRUE(log.trimmed().endsWith(QLatin1String("\tCREATE"))) << log.toStdString();
    for (const char *sub : {"gobjects", "misc", "patches", "views", "web"})
        EXPECT_TRUE(QFileInfo::exists(dataFile(sub) + QStringLiteral("/readme.txt"))) << sub;
    // The folder name ends with a slash, so callers can append a file name directly.
    EXPECT_EQ(c->backEnd()->viewsDir(), dataFile("views") + QLatin1Char('/'));
    EXPECT_EQ(c->backEnd()->formatCode(), 101);
}

TEST_F(CF5Test, OpenRefusesForeignOrMissingFiles)
{
    auto c = profiles();
    ASSERT_TRUE(c);
    c->close();
    const QByteArray metadata = testsupport::readBytes(dataFile("metadata"));
    // With the data file moved away, even a read-write open must fail and must not create an empty
    // file in its place. A fresh empty file would no longer match the records in the metadata.
    ASSERT_TRUE(QFile::rename(dataFile("data"), dataFile("data.keep")));
    {
        HUXCollection again(path(), QString());
        EXPECT_EQ(again.open(3, QString()), HUX::CollOpenErr);
        EXPECT_FALSE(QFileInfo::exists(dataFile("data")));
    }
    EXPECT_EQ(testsupport::readBytes(dataFile("metadata")), metadata);
    ASSERT_TRUE(QFile::rename(dataFile("data.keep"), dataFile("data")));
    // The signature has the right length and differs only in its last character, so all six
    // characters have to be compared.
    ASSERT_TRUE(testsupport::writeBytes(dataFile("data"), QByteArray("HUXCF6")));
    HUXCollection foreign(path(), QString());
    EXPECT_EQ(foreign.open(3, QString()), HUX::CollOpenErr);
    // The failed open left no entry behind.
    EXPECT_EQ(foreign.backEnd()->accessLockState(), 0);
}

TEST_F(CF5Test, OpenModesFollowTheLock)
{
    auto first = profiles();
    ASSERT_TRUE(first);
    const QString lock = dataFile(".access");
    {
        RSettingsFile entries(lock, nullptr, QStringLiteral("Current Access"));
        // The entry is looked up by session number and its third field is the mode, "RW" for the
        // only program that has the collection open.
        const QString own = entries.stringValue(QString::number(first->sessionNumber()));
        EXPECT_EQ(own.split(QLatin1Char('\t')).value(2), QStringLiteral("RW")) << own.toStdString();
    }

    HUXCollection second(path(), QString());
    // The second open asks for read and write but gets read-only access, because the first one
    // already holds the collection for writing.
    EXPECT_EQ(second.open(3, QString()), HUX::CollReadOnly);
    // The lock entries are keyed by session number, so two equal numbers would share one entry and
    // the states below would mean nothing.
    if (second.sessionNumber() == first->sessionNumber())
        GTEST_SKIP() << "both programs drew the same session number";
    // The state is 2 while someone else has the collection open and goes back to 1 once the first
    // is alone again. Meanwhile its own effective mode falls to read-only.
    EXPECT_EQ(first->accessLockState(), 2);
    EXPECT_EQ(first->effectiveAccessMode(), 1);
    EXPECT_FALSE(second.setExclusiveAccess(true));
    second.close();
    EXPECT_EQ(first->accessLockState(), 1);

    EXPECT_TRUE(first->setExclusiveAccess(true));
    // The mode in the lock file changes a little after setExclusiveAccess returns. The third open
    // decides by that file, so it must not be tried before "RWL" is there.
    ASSERT_TRUE(waitForMode(lock, first->sessionNumber(), QStringLiteral("RWL")));
    HUXCollection third(path(), QString());
    EXPECT_EQ(third.open(1, QString()), HUX::CollOpenErr);
    EXPECT_TRUE(first->setExclusiveAccess(false));
    ASSERT_TRUE(waitForMode(lock, first->sessionNumber(), QStringLiteral("RW")));
    // The same object that was refused can be opened once the exclusive access has been given up,
    // so a failed open leaves it usable.
    EXPECT_EQ(third.open(1, QString()), HUX::CollReadOnly);
    third.close();

    first->close();
    RSettingsFile entries(lock, nullptr, QStringLiteral("Current Access"));
    // Every session takes its own entry out when it closes, and the refused open of the third left
    // none behind.
    EXPECT_EQ(entries.keyCount(), 0);
}

TEST_F(CF5Test, ReadOnlyFilesOpenForReading)
{
    auto c = profiles();
    ASSERT_TRUE(c);
    c->close();
    // Only the data file loses its write permission. That is enough to turn a read-write open into
    // a read-only one instead of an error.
    ASSERT_TRUE(QFile::setPermissions(dataFile("data"), QFileDevice::ReadOwner));
    // For a user such as root the permission bits do not prevent writing, so the situation cannot
    // be produced and the test is skipped.
    if (QFileInfo(dataFile("data")).isWritable())
        GTEST_SKIP() << "this user may write read-only files";
    HUXCollection again(path(), QString());
    EXPECT_EQ(again.open(3, QString()), HUX::CollReadOnly);
}

TEST_F(CF5Test, ReadOnlyCollectionRefusesWrites)
{
    auto c = profiles();
    ASSERT_TRUE(c);
    c->close();
    HUXCollection again(path(), QString());
    ASSERT_EQ(again.open(1, QString()), HUX::CollReadOnly);
    HUXStation s(&again, 100);
    // Filling the station changes only memory and is allowed; the refusal comes with the store.
    fillProfile(s, again, QStringLiteral("S"), 3);
    EXPECT_EQ(s.write(-1, false, true), HUX::CollWriteErr);
    // The back end refuses on its own as well, so a call that does not go through a station cannot
    // write to a read-only collection.
    EXPECT_EQ(again.backEnd()->writeStationCount(5), HUX::CollWriteErr);
}

TEST_F(CF5Test, ReadingOutOfRange)
{
    auto c = profiles();
    ASSERT_TRUE(c);
    HUXStation s(c.get(), 100);
    fillProfile(s, *c, QStringLiteral("S"), 3);
    ASSERT_EQ(append(s, *c), HUX::NoErr);
    HUXStation r(c.get(), 100);
    // Only station 0 exists, so 1 is the first index past the end. The station and the back end
    // each have to check it.
    EXPECT_NE(r.readHeader(1), HUX::NoErr);
    EXPECT_EQ(c->backEnd()->readStationRecord(1, &r), HUX::CollReadErr);
    // A null station is answered with a status even though the index is valid.
    EXPECT_EQ(c->backEnd()->readStationRecord(0, nullptr), HUX::CollReadErr);
    EXPECT_EQ(c->backEnd()->readDataValues(&r, 0, V::TEXT, nullptr), HUX::BadParameter);

    // A record whose block lies beyond the end of the data file: the open
    // refuses the collection, and a collection open when the record is
    // damaged fails that station's read.
    c->close();
    // This collection is opened while the files are still sound, so it meets the damage later,
    // when it reads the station.
    HUXCollection open(path(), QString());
    ASSERT_EQ(open.open(1, QString()), HUX::CollReadOnly);
    QFile meta(dataFile("metadata"));
    ASSERT_TRUE(meta.open(QIODevice::ReadWrite));
    // Byte 10 is the start of the first record, whose first eight bytes are the offset of its data
    // block. The value written there, 2 to the power of 40, lies far beyond the end of the small
    // data file.
    meta.seek(10);
    const qint64 far = 1ll << 40;
    meta.write(reinterpret_cast<const char *>(&far), 8);
    // Closing writes out what the file object has buffered, so the reads below see the changed
    // offset.
    meta.close();
    HUXStation t(&open, 100);
    // The header comes from the metadata record alone and can still be read. Only the data read
    // follows the offset, so only that one fails.
    ASSERT_EQ(t.readHeader(0), HUX::NoErr);
    EXPECT_EQ(t.readData(0), HUX::CollReadErr);
    HUXCollection again(path(), QString());
    // The failed read above may have left a message, so it is cleared to make sure that the text
    // checked belongs to this open. The message must name the data file and the station concerned.
    HUX::clearLastError();
    EXPECT_EQ(again.open(1, QString()), HUX::CollOpenErr);
    EXPECT_TRUE(HUX::lastErrorText().startsWith(dataFile("data") + QStringLiteral(": station 0 ")))
        << HUX::lastErrorText().toStdString();
}

TEST_F(CF5Test, DeleteFiles)
{
    // A name that does not end like a collection is refused with a status of its own, and no such
    // file has to exist for that.
    EXPECT_EQ(PCF5Collection::deleteFiles(path("x.var"), true), HUX::UnknownFileTypeErr);
    auto c = profiles();
    ASSERT_TRUE(c);
    c->close();
    // Files that a new collection does not have are added, so that both what is removed and what
    // is kept can be checked: "inventory" goes along with the data, "settings" and "info" stay.
    ASSERT_TRUE(testsupport::writeBytes(dataFile("settings"), "[Recent]\n"));
    ASSERT_TRUE(testsupport::writeBytes(dataFile("info"), "about"));
    ASSERT_TRUE(testsupport::writeBytes(dataFile("inventory"), "cache"));
    EXPECT_EQ(PCollection::deleteCollection(path(), false), HUX::NoErr);
    EXPECT_FALSE(QFileInfo::exists(path()));
    for (const char *gone : {"metadata", "data", "inventory"})
        EXPECT_FALSE(QFileInfo::exists(dataFile(gone))) << gone;
    for (const char *kept : {"settings", "logfile", "info", "views/readme.txt"})
        EXPECT_TRUE(QFileInfo::exists(dataFile(kept))) << kept;

    auto d = profiles("other.hux");
    ASSERT_TRUE(d);
    d->close();
    // With true as the second argument the whole data folder goes, including the log file and the
    // subfolders that the first deletion kept.
    EXPECT_EQ(PCollection::deleteCollection(path("other.hux"), true), HUX::NoErr);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("other.Data"))));
}

} // namespace

/*
 * Drives a CF6 collection through HUXCollection, HUXStation and the back end, and checks the
 * result both through those classes and in the raw bytes of the files. A typical test makes a
 * collection in its own temporary folder, stores stations, closes it and opens the same path with
 * a second HUXCollection, so that what is read comes from disk. The close matters: pools and
 * histories kept in memory or in journals reach their final files there, and a second open for
 * writing gets read-only access while the first one lasts. Later groups turn to copying, packing,
 * adopting files, failures half way and a reader beside a writer.
 */
#include "pcf6collection.h"

#include "huxcollection.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "missingvalues.h"
#include "rsettingsfile.h"
#include "support/binarycollections.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

using namespace binarytest;

namespace {

// Two texts with the same FNV-1a 64 code (see the string pool's tests).
const QString CollidingA = QStringLiteral("LLwCZu4z3qH");
const QString CollidingB = QStringLiteral("AuHH3scoLSF");

// Googletest builds a new fixture object for each test, so no test sees the files of another. The
// helpers take a collection name because some tests keep two or more collections side by side in
// the one folder.
class CF6Test : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with paths
    // into a folder that does not exist.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString &name = QStringLiteral("coll")) const
    {
        return dir.filePath(name + QStringLiteral(".hux"));
    }
    // Gives a file inside the data folder that belongs to the collection: "metadata" of "coll" is
    // coll.Data/metadata, next to coll.hux. The name goes through QLatin1String, so it must be
    // plain Latin-1.
    QString data(const char *file, const QString &coll = QStringLiteral("coll")) const
    {
        return dir.filePath(coll + QStringLiteral(".Data/") + QLatin1String(file));
    }

    // Depth, temperature, an indexed text and salinity.
    std::unique_ptr<HUXCollection> make(const QString &name = QStringLiteral("coll"))
    {
        QList<HUXVariable *> vars = profileVariables();
        // The insert at 2 moves salinity to index 3. The tests name variables by these numbers: 0
        // depth, 1 temperature, 2 the note, 3 salinity, with 4, 4, 4 and 8 bytes per value.
        vars.insert(2, dataVariable(QStringLiteral("Note"), V::INDEXED_TEXT, 4));
        return createCollection(path(name), QString(), mandatoryMeta(102), vars);
    }

    // Appends a station of n samples labelled label.
    static HUX::Status add(HUXCollection &c, const QString &label, int n = 3, double accession = -1e10)
    {
        HUXStation s(&c, 100);
        fillProfile(s, c, label, n);
        QVector<double> sal(n, 35.0);
        // Salinity is set by its index in this fixture's variable list. The note gets no values,
        // and PlainStationsCostNothingExtra counts on that when it adds up the block's bytes.
        s.setValues(c.variable(3), n, sal.constData(), nullptr);
        // The default argument stands for "no number given": the station is then stored without
        // one and the back end hands out the next from its counter. The exact comparison works
        // because the same literal is passed through unchanged.
        if (accession != -1e10)
            setMeta(s, V::METAACCESSIONNUMBER, accession);
        return append(s, c);
    }

    // Reads the numbers back from the station headers in storage order. A station whose header
    // cannot be read is left out, so the list comes out shorter and the comparison with the
    // expected list fails.
    static QList<int> accessionNumbers(HUXCollection &c)
    {
        QList<int> numbers;
        HUXStation s(&c, 100);
        for (int i = 0; i < c.stationCount(); ++i) {
            if (s.readHeader(i) == HUX::NoErr)
                numbers << s.accessionNumber();
        }
        return numbers;
    }

    // Reads the file anew at each call, so it shows what is on disk at that moment and not what
    // the back end holds in memory. The 34 bytes are 6 of format name, 4 of station count at 6, 4
    // of accession counter at 10 and a 20-byte SHA-1 digest at 14.
    QByteArray header() const { return testsupport::readBytes(data("metadata")).left(34); }

    // Removes the folder when the fixture is destroyed. Collections held in local variables of a
    // test body are gone by then, so their closing still finds the files.
    QTemporaryDir dir;
};

// SHA-1 digests from Debian's python3, hashlib.sha1(...).hexdigest():
// b'secret|secret', b'1:40510' (the text of counter 1) and 'Grüße|Grüße' in
// UTF-8.
const QByteArray SecretDigest = QByteArray::fromHex("a16f49b34a954b09de98be0b99ea54aa8c0a683c");
const QByteArray CounterOneDigest = QByteArray::fromHex("bfeb2f84dba507fcc06474a1d6fefb452cd94dbc");
const QByteArray UmlautDigest = QByteArray::fromHex("593e198a1f87a2e08973063786b378f41278804c");

// The digests are stored in the header, so they must come out the same in every build: a change of
// the joined text or of its encoding would lock users out of existing collections. The umlaut case
// pins UTF-8, the last line shows that the counter enters the default digest.
TEST_F(CF6Test, Digests)
{
    EXPECT_EQ(PCF6Collection::hashCollectionPassword(QStringLiteral("secret")), SecretDigest);
    EXPECT_EQ(PCF6Collection::hashCollectionPassword(QStringLiteral("Grüße")), UmlautDigest);
    EXPECT_EQ(PCF6Collection::hashCollectionDefaultKey(1), CounterOneDigest);
    EXPECT_NE(PCF6Collection::hashCollectionDefaultKey(2), CounterOneDigest);
}

TEST_F(CF6Test, NewCollection)
{
    auto c = make();
    ASSERT_TRUE(c);
    auto *b = static_cast<PCF6Collection *>(c->backEnd());
    EXPECT_EQ(b->formatCode(), 102);
    EXPECT_EQ(b->headerLength(), 34);
    // 29 fixed bytes, 5 for each of the 4 variables (a 4-byte count and a flag byte), 12 for the
    // metadata variables' flags and 49 for their values: 110 in total. Of the fixed bytes, the
    // first 28 are the block offset and five lengths.
    EXPECT_EQ(b->recordLength(), 29 + 5 * 4 + 12 + 49);
    const QByteArray h = header();
    EXPECT_EQ(h.left(6), QByteArray("HUXCF6"));
    EXPECT_EQ(int32At(h, 6), 0);
    EXPECT_EQ(uint32At(h, 10), 1u);
    // Without a password the digest field holds the digest of the counter's text. Counter and
    // digest therefore belong together: whoever writes a new counter to an unprotected collection
    // has to write a new digest too.
    EXPECT_EQ(h.mid(14), CounterOneDigest);
    EXPECT_FALSE(c->isPasswordProtected());
    // An empty data file is just the 6-byte format name, which is why the first station's block
    // starts at offset 6.
    EXPECT_EQ(testsupport::readBytes(data("data")), QByteArray("HUXCF6"));
    EXPECT_TRUE(QString::fromUtf8(testsupport::readBytes(path())).contains(
        QLatin1String("CollectionFormat = HUXCF6")));
    // The collection has to be closed first, or the open for writing below would return
    // CollReadOnly in place of NoErr.
    c->close();
    // Without a password any key opens it.
    HUXCollection again(path(), QString());
    EXPECT_EQ(again.open(3, QStringLiteral("whatever")), HUX::NoErr);
    EXPECT_FALSE(again.isPasswordProtected());
}

TEST_F(CF6Test, DescriptorIsUtf8)
{
    QList<HUXVariable *> vars = profileVariables();
    // The degree sign is one byte in Latin-1 and two in UTF-8, so the descriptor's bytes tell
    // which encoding was written.
    vars.at(1)->setUnits(QStringLiteral("°C"));
    auto c = createCollection(path(), QString(), mandatoryMeta(102), vars);
    ASSERT_TRUE(c);
    // The literal is split because a hex escape takes as many hex digits as follow: without the
    // break the C would be read as part of \xb0.
    EXPECT_TRUE(testsupport::readBytes(path()).contains("Temperature;\xc2\xb0" "C;FLOAT"));
    c->close();
    HUXCollection again(path(), QString());
    // CollReadOnly is the successful result of an open in mode 1; mode 3 asks for writing and
    // returns NoErr when it gets it.
    ASSERT_EQ(again.open(1, QString()), HUX::CollReadOnly);
    EXPECT_EQ(again.variable(1)->units(), QStringLiteral("°C"));
}

TEST_F(CF6Test, Password)
{
    auto c = make();
    ASSERT_TRUE(c);
    // The new password comes first and the current one second. The current one is empty because
    // the collection has none yet.
    ASSERT_TRUE(c->changePassword(QStringLiteral("secret"), QString()));
    EXPECT_TRUE(c->isPasswordProtected());
    EXPECT_EQ(header().mid(14), SecretDigest);
    c->close();
    // The protection is still reported after the close, so it does not depend on the collection
    // being open.
    EXPECT_TRUE(c->isPasswordProtected());

    // The key must match exactly: an empty key, another case and a trailing blank are each
    // refused. A new object is used for every try so that no state of a failed open carries over.
    for (const QString &wrong : {QString(), QStringLiteral("Secret"), QStringLiteral("secret ")}) {
        HUXCollection other(path(), QString());
        EXPECT_EQ(other.open(3, wrong), HUX::CollOpenErr) << wrong.toStdString();
    }
    HUXCollection again(path(), QString());
    ASSERT_EQ(again.open(3, QStringLiteral("secret")), HUX::NoErr);
    ASSERT_EQ(add(again, QStringLiteral("S0")), HUX::NoErr);
    // An import writes the counter but keeps the password's digest.
    again.backEnd()->logImportedFiles({QStringLiteral("/data/file.txt")}, QString());
    EXPECT_EQ(uint32At(header(), 10), 2u);
    EXPECT_EQ(header().mid(14), SecretDigest);

    const QByteArray before = header();
    // A refused change must leave the whole header as it was, counter included, hence the
    // comparison of all 34 bytes.
    EXPECT_FALSE(again.changePassword(QString(), QStringLiteral("wrong")));
    EXPECT_EQ(header(), before);
    EXPECT_TRUE(again.changePassword(QString(), QStringLiteral("secret")));
    EXPECT_FALSE(again.isPasswordProtected());
    // Removing the password writes the default digest of the current counter, 2 after the one
    // station added above, and not the digest of counter 1 that the new collection had.
    EXPECT_EQ(header().mid(14), PCF6Collection::hashCollectionDefaultKey(2));
    again.close();
    HUXCollection open(path(), QString());
    EXPECT_EQ(open.open(3, QStringLiteral("anything")), HUX::NoErr);
}

// The password change rewrites the header on disk, so it is refused when the collection is closed
// and when it is open for reading only. The reader's protection state must not change either.
TEST_F(CF6Test, PasswordNeedsAWritableOpenCollection)
{
    auto c = make();
    ASSERT_TRUE(c);
    c->close();
    EXPECT_FALSE(c->changePassword(QStringLiteral("x"), QString()));
    HUXCollection reader(path(), QString());
    ASSERT_EQ(reader.open(1, QString()), HUX::CollReadOnly);
    EXPECT_FALSE(reader.changePassword(QStringLiteral("x"), QString()));
    EXPECT_FALSE(reader.isPasswordProtected());
}

// The counter is the next free number. It starts at 1: S0 takes 1 and leaves 2; S1 brings its own
// 10 and lifts it to 11; S2 brings 5, which is below the counter and leaves it at 11; S3 takes 11
// and leaves 12.
TEST_F(CF6Test, AccessionNumbers)
{
    auto c = make();
    ASSERT_TRUE(c);
    auto *b = static_cast<PCF6Collection *>(c->backEnd());
    ASSERT_EQ(add(*c, QStringLiteral("S0")), HUX::NoErr);
    EXPECT_EQ(b->accessionCounter(), 2u);
    ASSERT_EQ(add(*c, QStringLiteral("S1"), 3, 10), HUX::NoErr);
    EXPECT_EQ(b->accessionCounter(), 11u);
    ASSERT_EQ(add(*c, QStringLiteral("S2"), 3, 5), HUX::NoErr);
    EXPECT_EQ(b->accessionCounter(), 11u);
    ASSERT_EQ(add(*c, QStringLiteral("S3")), HUX::NoErr);
    EXPECT_EQ(accessionNumbers(*c), (QList<int>{1, 10, 5, 11}));
    // Rewriting a station keeps its number.
    HUXStation s(c.get(), 100);
    ASSERT_EQ(s.readData(1), HUX::NoErr);
    ASSERT_EQ(s.write(1, false, true), HUX::NoErr);
    EXPECT_EQ(accessionNumbers(*c), (QList<int>{1, 10, 5, 11}));
    // Still 12: storing a station in its place takes no new number.
    EXPECT_EQ(b->accessionCounter(), 12u);
}

TEST_F(CF6Test, CounterReachesTheHeaderWhenTheCollectionCloses)
{
    auto c = make();
    ASSERT_TRUE(c);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(add(*c, QStringLiteral("S%1").arg(i)), HUX::NoErr);
    // While the writer runs, the header's counter is ahead of every number
    // handed out; closing puts it back to the next one.
    EXPECT_GE(uint32At(header(), 10), 4u);
    c->close();
    // Three stations took 1 to 3, so the next one is 4. The digest field must follow, since this
    // collection has no password and the digest is made from the counter.
    EXPECT_EQ(uint32At(header(), 10), 4u);
    EXPECT_EQ(header().mid(14), PCF6Collection::hashCollectionDefaultKey(4));

    HUXCollection again(path(), QString());
    ASSERT_EQ(again.open(3, QString()), HUX::NoErr);
    ASSERT_EQ(add(again, QStringLiteral("S3")), HUX::NoErr);
    // The station stored after the reopening gets 4, without a gap from the numbers the header was
    // ahead by while the first writer ran.
    EXPECT_EQ(accessionNumbers(again), (QList<int>{1, 2, 3, 4}));
}

// The counterpart for a collection with a password: closing writes the counter, 2 after one
// station, but must keep the password's digest. Writing the default digest there would drop the
// protection.
TEST_F(CF6Test, CounterOfAProtectedCollectionAtClose)
{
    auto c = make();
    ASSERT_TRUE(c);
    ASSERT_TRUE(c->changePassword(QStringLiteral("secret"), QString()));
    ASSERT_EQ(add(*c, QStringLiteral("S0")), HUX::NoErr);
    c->close();
    EXPECT_EQ(uint32At(header(), 10), 2u);
    EXPECT_EQ(header().mid(14), SecretDigest);
}

// Reads station 0 of a CF6 collection with python's struct module, by the
// file layout alone, and prints its record fields and block parts.
QJsonObject parseWithPython(const QString &folder, const QList<int> &widths, int metaBytes, int metaCount)
{
    QStringList w;
    for (int x : widths)
        w << QString::number(x);
    // The script shares no code with the back end, so a mistake made alike in writing and reading
    // still shows. The block holds the values by variable, then the quality flags, one flag per
    // sample, the error values and the info ids. A variable with count 0 takes no value bytes,
    // while any other takes one value for every sample, missing ones included. QString::arg
    // replaces only % signs followed by a digit, so Python's own %d formats pass through. The
    // folder must end in a slash, because file names are simply appended.
    const QString script = QStringLiteral(R"(
import json, struct
folder, widths, meta_bytes, meta_count = %1, [%2], %3, %4
nd = len(widths)
rec_len = 29 + 5 * nd + meta_count + meta_bytes
m = open(folder + "metadata", "rb").read()
count, counter = struct.unpack_from("<iI", m, 6)
r = m[34:34 + rec_len]
off, fl, vl, n, el, il = struct.unpack_from("<qiiiii", r, 0)
counts = list(struct.unpack_from("<%dI" % nd, r, 28))
vflags = list(r[28 + 4 * nd:28 + 5 * nd])
d = open(folder + "data", "rb").read()
b = d[off:off + fl + vl + n + el + il]
pos, values = 0, []
for i in range(nd):
    if counts[i]:
        values.append(b[pos:pos + n * widths[i]].hex()); pos += n * widths[i]
    else:
        values.append("")
flags = b[pos:pos + fl].decode(); pos += fl
sample_flags = b[pos:pos + n].decode(); pos += n
errors, infos = {}, {}
for i in range(nd):
    if counts[i] and vflags[i] & 1:
        fmt = {4: "<%df", 8: "<%dd"}[widths[i]] % n
        errors[str(i)] = list(struct.unpack_from(fmt, b, pos)); pos += n * widths[i]
for i in range(nd):
    if counts[i] and vflags[i] & 2:
        infos[str(i)] = list(struct.unpack_from("<%di" % n, b, pos)); pos += 4 * n
pool = open(folder + "stringpool", "rb").read()
texts, p = {}, 4
for k in range(struct.unpack_from("<i", pool, 0)[0]):
    i, ln = struct.unpack_from("<iI", pool, p); p += 8
    texts[str(i)] = pool[p:p + ln].decode("utf-8"); p += ln
print(json.dumps(dict(count=count, counter=counter, offset=off, flagBytes=fl, valueBytes=vl,
                      samples=n, errorBytes=el, infoBytes=il, counts=counts, varFlags=vflags,
                      values=values, flags=flags, sampleFlags=sample_flags, errors=errors,
                      infos=infos, blockEnd=pos, texts=texts)))
)")
                               .arg(QStringLiteral("\"%1\"").arg(folder), w.join(QLatin1Char(',')))
                               .arg(metaBytes)
                               .arg(metaCount);
    bool ok = false;
    const QByteArray out = testsupport::runPython(script, &ok);
    // A script that fails gives an empty object, which the caller has to check before it reads
    // fields: a missing field would otherwise read as 0.
    return ok ? QJsonDocument::fromJson(out).object() : QJsonObject();
}

// A store sets or clears the error and info marks of each variable by its
// parts, and passes over variables with neither part and no mark: one
// station object storing a station with both parts, the same station after
// its error values are cleared, and a new station without either.
TEST_F(CF6Test, ErrorAndInfoMarksFollowThePartsOfEachStore)
{
    auto c = make();
    ASSERT_TRUE(c);
    const double sal[] = {35.0, 35.5, 36.0};
    const double err[] = {0.125, 0.25, 0.5};
    // Error values that are all missing (-1e10) count as no error values: storing them clears the
    // variable's mark.
    const double none[] = {-1e10, -1e10, -1e10};
    HUXStation s(c.get(), 100);
    fillProfile(s, *c, QStringLiteral("S0"), 3);
    ASSERT_EQ(s.setValues(c->variable(3), 3, sal, nullptr), HUX::NoErr);
    ASSERT_EQ(s.setErrorValues(c->variable(3), 3, err), HUX::NoErr);
    ASSERT_EQ(s.setSampleInfos(c->variable(1), 3, {QStringLiteral("a"), QString(), QStringLiteral("c")}),
              HUX::NoErr);
    ASSERT_EQ(append(s, *c), HUX::NoErr);
    ASSERT_EQ(s.readData(0), HUX::NoErr);
    EXPECT_TRUE(s.hasErrorValues(3));
    EXPECT_TRUE(s.hasSampleInfos(1));
    // The same station again, its error values cleared, in its place.
    ASSERT_EQ(s.setErrorValues(c->variable(3), 3, none), HUX::NoErr);
    // Rewrites station 0 where it is. Its error mark has to go while the info mark of temperature
    // stays, as the reads after the reopening check.
    ASSERT_EQ(s.write(0, false, true), HUX::NoErr);
    // A new station without either part, through the same object.
    fillProfile(s, *c, QStringLiteral("S1"), 3);
    ASSERT_EQ(s.setValues(c->variable(3), 3, sal, nullptr), HUX::NoErr);
    // The object still served S0 a moment ago. Marks left over from that station would make the
    // record announce parts that the new block does not have.
    ASSERT_EQ(append(s, *c), HUX::NoErr);
    // A third one with both parts, then filled anew over its header alone:
    // its marks come from the header, its new values have neither part.
    fillProfile(s, *c, QStringLiteral("S2"), 3);
    ASSERT_EQ(s.setValues(c->variable(3), 3, sal, nullptr), HUX::NoErr);
    ASSERT_EQ(s.setErrorValues(c->variable(3), 3, err), HUX::NoErr);
    ASSERT_EQ(s.setSampleInfos(c->variable(1), 3, {QStringLiteral("a"), QString(), QStringLiteral("c")}),
              HUX::NoErr);
    ASSERT_EQ(append(s, *c), HUX::NoErr);
    {
        HUXStation t(c.get(), 100);
        // Only the header is read, so the marks are known but no error values or infos are loaded.
        // The values set next replace the data, and the store must clear the marks because nothing
        // stands behind them.
        ASSERT_EQ(t.readHeader(2), HUX::NoErr);
        EXPECT_TRUE(t.hasErrorValues(3));
        EXPECT_TRUE(t.hasSampleInfos(1));
        const double depth[] = {1, 2, 3};
        for (int v = 0; v < 4; ++v) {
            // The note is an indexed text and takes no numbers, so it is passed over.
            if (c->variable(v)->isNumeric()) {
                ASSERT_EQ(t.setValues(c->variable(v), 3, v == 3 ? sal : depth, nullptr), HUX::NoErr);
            }
        }
        ASSERT_EQ(t.write(2, false, true), HUX::NoErr);
    }
    c->close();

    HUXCollection again(path(), QString());
    ASSERT_EQ(again.open(1, QString()), HUX::CollReadOnly);
    HUXStation r(&again, 100);
    ASSERT_EQ(r.readData(2), HUX::NoErr);
    for (int v = 0; v < again.variableCount(); ++v) {
        EXPECT_FALSE(r.hasErrorValues(v)) << v;
        EXPECT_FALSE(r.hasSampleInfos(v)) << v;
    }
    const double *depth = r.varValues(again.variable(1), false);
    ASSERT_TRUE(depth);
    // The temperature was filled with 1, 2, 3, so a 3.0 in the last sample shows that the
    // rewritten block is read and that its parts lie where the record says.
    EXPECT_EQ(depth[2], 3.0);
    ASSERT_EQ(r.readData(0), HUX::NoErr);
    EXPECT_FALSE(r.hasErrorValues(3));
    EXPECT_TRUE(r.hasSampleInfos(1));
    EXPECT_EQ(r.sampleInfo(again.variable(1), 2), QStringLiteral("c"));
    ASSERT_EQ(r.readData(1), HUX::NoErr);
    for (int v = 0; v < again.variableCount(); ++v) {
        EXPECT_FALSE(r.hasErrorValues(v)) << v;
        EXPECT_FALSE(r.hasSampleInfos(v)) << v;
    }
    const int both[] = {0, 1};
    // Neither of the two stations has error values now, so no bit is set. The infos give one bit,
    // for temperature, which comes from station 0 alone.
    EXPECT_EQ(again.varsWithErrorValues(both, 2), QBitArray(4));
    EXPECT_EQ(again.varsWithSampleInfos(both, 2).count(true), 1);
}

TEST_F(CF6Test, ErrorValuesSampleInfosAndPoolTexts)
{
    auto c = make();
    ASSERT_TRUE(c);
    {
        HUXStation s(c.get(), 100);
        fillProfile(s, *c, QStringLiteral("S0"), 3);
        const double sal[] = {35.0, 35.5, 36.0};
        const double err[] = {0.125, 0.25, 0.5};
        ASSERT_EQ(s.setValues(c->variable(3), 3, sal, nullptr), HUX::NoErr);
        ASSERT_EQ(s.setErrorValues(c->variable(3), 3, err), HUX::NoErr);
        // The empty text in the middle is a missing value: the variable's count becomes 2 although
        // the station has 3 samples, and its place in the block holds the id for "none".
        ASSERT_EQ(s.setTextValues(c->variable(2), 3,
                                  {QStringLiteral("Niskin 1"), QString(), QStringLiteral("Öl")},
                                  nullptr),
                  HUX::NoErr);
        ASSERT_EQ(s.setSampleInfos(c->variable(1), 3,
                                   {QStringLiteral("ok"), QString(), QStringLiteral("check")}),
                  HUX::NoErr);
        ASSERT_EQ(append(s, *c), HUX::NoErr);
    }
    c->close();

    HUXCollection again(path(), QString());
    ASSERT_EQ(again.open(1, QString()), HUX::CollReadOnly);
    HUXStation s(&again, 100);
    ASSERT_EQ(s.readData(0), HUX::NoErr);
    EXPECT_TRUE(s.hasErrorValues(3));
    EXPECT_FALSE(s.hasErrorValues(1));
    EXPECT_TRUE(s.hasSampleInfos(1));
    EXPECT_FALSE(s.hasSampleInfos(3));
    const double *e = s.errorValues(again.variable(3));
    ASSERT_TRUE(e);
    EXPECT_DOUBLE_EQ(e[2], 0.5);
    EXPECT_EQ(s.sampleInfo(again.variable(1), 0), QStringLiteral("ok"));
    EXPECT_EQ(s.sampleInfo(again.variable(1), 1), QString());
    EXPECT_EQ(s.sampleInfo(again.variable(1), 2), QStringLiteral("check"));
    EXPECT_EQ(s.valueText(again.variable(2), 0), QStringLiteral("Niskin 1"));
    EXPECT_EQ(s.valueText(again.variable(2), 2), QStringLiteral("Öl"));
    EXPECT_EQ(s.valueText(again.variable(2), 1), QString());
    EXPECT_EQ(s.metaValueTextByType(V::METACRUISE), QStringLiteral("CR1"));
    double out[3];
    // Two refusals: temperature has no error part in this station, and a text type cannot hold
    // error values even for salinity, which has such a part.
    EXPECT_EQ(again.backEnd()->readErrorValues(&s, 1, V::FLOAT, out), HUX::BadParameter);
    EXPECT_EQ(again.backEnd()->readErrorValues(&s, 3, V::TEXT, out), HUX::BadParameter);
    // This is a list of one station, with index 0; the name refers to its length. The result has a
    // bit for each variable, not for each station.
    const int one = 0;
    QBitArray onlySalinity(4);
    onlySalinity.setBit(3);
    EXPECT_EQ(again.varsWithErrorValues(&one, 1), onlySalinity);
    EXPECT_EQ(again.varsWithSampleInfos(&one, 1).count(true), 1);
    // An empty station list needs no array. The answer still has four bits, all clear.
    EXPECT_EQ(again.varsWithErrorValues(nullptr, 0), QBitArray(4));

    // The checks through the classes are done by now, so a machine without Python loses just the
    // comparison with the raw files.
    if (!testsupport::pythonHas({QStringLiteral("json"), QStringLiteral("struct")}))
        GTEST_SKIP() << "python3 is missing";
    const QJsonObject f = parseWithPython(dir.filePath(QStringLiteral("coll.Data/")), {4, 4, 4, 8}, 49, 12);
    ASSERT_FALSE(f.isEmpty());
    EXPECT_EQ(f.value(QStringLiteral("count")).toInt(), 1);
    EXPECT_EQ(f.value(QStringLiteral("counter")).toInt(), 2);
    EXPECT_EQ(f.value(QStringLiteral("offset")).toInt(), 6);
    EXPECT_EQ(f.value(QStringLiteral("samples")).toInt(), 3);
    // With 3 samples: 12 flag bytes for 4 variables, 60 value bytes for 3 × (4 + 4 + 4 + 8), 24
    // error bytes for 3 values in salinity's own 8-byte type and 12 info bytes for 3 ids of 4
    // bytes.
    EXPECT_EQ(f.value(QStringLiteral("flagBytes")).toInt(), 12);
    EXPECT_EQ(f.value(QStringLiteral("valueBytes")).toInt(), 60);
    EXPECT_EQ(f.value(QStringLiteral("errorBytes")).toInt(), 24);
    EXPECT_EQ(f.value(QStringLiteral("infoBytes")).toInt(), 12);
    // Bit 1 marks error values and bit 2 marks infos: temperature at index 1 has infos, salinity
    // at index 3 has error values.
    EXPECT_EQ(f.value(QStringLiteral("varFlags")).toArray(), (QJsonArray{0, 2, 0, 1}));
    // The counts give the values that are present, so the note has 2. Its part in the block is
    // still 3 values long.
    EXPECT_EQ(f.value(QStringLiteral("counts")).toArray(), (QJsonArray{3, 3, 2, 3}));
    EXPECT_EQ(f.value(QStringLiteral("errors")).toObject().value(QStringLiteral("3")).toArray(),
              (QJsonArray{0.125, 0.25, 0.5}));
    // The parts laid end to end come to 111 bytes. A part out of place or of the wrong length
    // would leave the script's position elsewhere.
    EXPECT_EQ(f.value(QStringLiteral("blockEnd")).toInt(), 12 + 60 + 3 + 24 + 12);
    // Info ids name pool texts; -1 is no text.
    const QJsonArray infos = f.value(QStringLiteral("infos")).toObject().value(QStringLiteral("1")).toArray();
    const QJsonObject texts = f.value(QStringLiteral("texts")).toObject();
    ASSERT_EQ(infos.size(), 3);
    EXPECT_EQ(texts.value(QString::number(infos.at(0).toInt())).toString(), QStringLiteral("ok"));
    EXPECT_EQ(infos.at(1).toInt(), -1);
    EXPECT_EQ(texts.value(QString::number(infos.at(2).toInt())).toString(), QStringLiteral("check"));
    // The note holds pool ids as unsigned 32-bit values, all bits set for none.
    const QByteArray note = QByteArray::fromHex(
        f.value(QStringLiteral("values")).toArray().at(2).toString().toLatin1());
    ASSERT_EQ(note.size(), 12);
    EXPECT_EQ(texts.value(QString::number(int32At(note, 0))).toString(), QStringLiteral("Niskin 1"));
    EXPECT_EQ(uint32At(note, 4), 0xFFFFFFFFu);
    EXPECT_EQ(texts.value(QString::number(int32At(note, 8))).toString(), QStringLiteral("Öl"));
}

TEST_F(CF6Test, PlainStationsCostNothingExtra)
{
    auto c = make();
    ASSERT_TRUE(c);
    ASSERT_EQ(add(*c, QStringLiteral("S0"), 4), HUX::NoErr);
    const QByteArray meta = testsupport::readBytes(data("metadata"));
    // Flag bytes, value bytes and sample count of the first record, which follows the 34 header
    // bytes directly. Its first 8 bytes are the block's offset.
    const int f = int32At(meta, 34 + 8), v = int32At(meta, 34 + 12), n = int32At(meta, 34 + 16);
    EXPECT_EQ(int32At(meta, 34 + 20), 0);
    EXPECT_EQ(int32At(meta, 34 + 24), 0);
    // The note has no values and so takes neither flags nor value bytes; three variables remain.
    // With 4 samples that is 12 flag bytes, 64 value bytes and 4 sample flags, which makes a data
    // file of 6 + 80 = 86 bytes.
    EXPECT_EQ(f, 3 * 4);
    EXPECT_EQ(v, 4 * (4 + 4 + 8));
    EXPECT_EQ(testsupport::readBytes(data("data")).size(), 6 + f + v + n);
    // No sample flags of its own: the scheme's default flag, once per sample.
    EXPECT_EQ(testsupport::readBytes(data("data")).right(n), QByteArray(n, '1'));
}

TEST_F(CF6Test, FlagBitsOutOfRange)
{
    auto c = make();
    ASSERT_TRUE(c);
    PCollection *b = c->backEnd();
    // One byte per variable, with bit 1 for error values and bit 2 for infos. The array ends after
    // index 3, so a setter that did not refuse 4 or -1 would write outside it.
    quint8 flags[4] = {0, 3, 1, 2};
    EXPECT_FALSE(b->hasErrorValues(-1, flags));
    EXPECT_FALSE(b->hasErrorValues(4, flags));
    EXPECT_FALSE(b->hasErrorValues(1, nullptr));
    EXPECT_TRUE(b->hasErrorValues(1, flags));
    EXPECT_TRUE(b->hasSampleInfos(3, flags));
    b->setHasErrorValues(4, true, flags);
    b->setHasErrorValues(-1, true, flags);
    b->setHasSampleInfos(1, false, flags);
    b->setHasErrorValues(0, true, flags);
    // Index 0 gained the error bit (0 to 1), index 1 lost the info bit (3 to 1), indexes 2 and 3
    // were not touched, and the calls with 4 and -1 changed nothing. The length is given so that
    // exactly four bytes are compared.
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(flags), 4), QByteArray("\x01\x01\x01\x02", 4));
}

TEST_F(CF6Test, EveryValueTypeRoundTrips)
{
    const int types[] = {V::FLOAT, V::DOUBLE, V::BYTE, V::SHORT, V::INTEGER, V::UNSIGNED_SHORT,
                         V::UNSIGNED_INTEGER, V::SIGNED_BYTE};
    QList<HUXVariable *> vars;
    for (int t : types)
        vars << dataVariable(QStringLiteral("T%1").arg(t), t, 8);
    vars << dataVariable(QStringLiteral("Text"), V::TEXT, 4) << dataVariable(QStringLiteral("Pool"), V::INDEXED_TEXT, 4);
    auto c = createCollection(path(), QString(), mandatoryMeta(102), vars);
    ASSERT_TRUE(c);
    // Values that a neighbouring type would spoil: 200 does not fit a signed byte, 70000 needs
    // more than 16 bits, 60000 is too large for a signed short and 4000000000 for a signed 32-bit
    // integer. -1.5 is exact in a float, so the comparison needs no wider tolerance.
    const double values[] = {-1.5, 2.5, 200, -300, 70000, 60000, 4000000000.0, -100};
    const quint8 flags[2] = {'4', '8'};
    {
        HUXStation s(c.get(), 100);
        fillProfile(s, *c, QStringLiteral("S"), 2);
        for (int k = 0; k < 8; ++k) {
            // The second sample is missing in every type, integers included, and must come back as
            // MissingValue and not as an ordinary number.
            const double two[2] = {values[k], HUX::MissingValue};
            ASSERT_EQ(s.setValues(c->variable(k), 2, two, flags), HUX::NoErr);
        }
        ASSERT_EQ(s.setTextValues(c->variable(8), 2, {QStringLiteral("abcd"), QStringLiteral("x")}, flags),
                  HUX::NoErr);
        ASSERT_EQ(s.setTextValues(c->variable(9), 2, {QStringLiteral("long pooled text"), QStringLiteral("ü")},
                                  flags),
                  HUX::NoErr);
        ASSERT_EQ(append(s, *c), HUX::NoErr);
    }
    // Destroys the writing collection, so that the next open can get write access and has to take
    // its data from the files.
    c.reset();
    HUXCollection again(path(), QString());
    ASSERT_EQ(again.open(3, QString()), HUX::NoErr);
    HUXStation s(&again, 100);
    ASSERT_EQ(s.readData(0), HUX::NoErr);
    for (int k = 0; k < 8; ++k) {
        const double *v = s.varValues(again.variable(k), false);
        ASSERT_TRUE(v);
        EXPECT_DOUBLE_EQ(v[0], values[k]) << types[k];
        EXPECT_DOUBLE_EQ(v[1], HUX::MissingValue) << types[k];
        EXPECT_EQ(s.qualityFlags(again.variable(k))[0], '4');
    }
    // A TEXT variable of width 4 gives back three characters, so "abcd" returns as "abc". The
    // indexed text next to it has the same width but stores a pool id there, and its texts come
    // back in full.
    EXPECT_EQ(s.valueText(again.variable(8), 0), QStringLiteral("abc"));
    EXPECT_EQ(s.valueText(again.variable(8), 1), QStringLiteral("x"));
    EXPECT_EQ(s.valueText(again.variable(9), 0), QStringLiteral("long pooled text"));
    EXPECT_EQ(s.valueText(again.variable(9), 1), QStringLiteral("ü"));
    EXPECT_EQ(s.qualityFlags(again.variable(9))[1], '8');
}

TEST_F(CF6Test, Histories)
{
    auto c = make();
    ASSERT_TRUE(c);
    ASSERT_EQ(add(*c, QStringLiteral("S0")), HUX::NoErr);
    ASSERT_EQ(add(*c, QStringLiteral("S1")), HUX::NoErr);
    // The first argument is a number starting at 1 and not a station index: S0 and S1 got the
    // accession numbers 1 and 2. The returned id names the stored text and is negative on failure.
    const int id = c->addHistoryEntry(1, QStringLiteral("flags edited"));
    ASSERT_GE(id, 0);
    // Lets the second station refer to the same text by its id, so the text need not be entered
    // twice.
    c->backEnd()->addHistoryReference(2, id);
    c->addHistoryEntry(2, QStringLiteral("depth corrected"));
    // While the collection is open the entries stand in a journal whose name starts with a tilde.
    // Closing moves them into "history" and "historypool" and removes the journal.
    EXPECT_TRUE(QFileInfo::exists(data("~history")));
    c->close();
    EXPECT_TRUE(QFileInfo::exists(data("history")));
    EXPECT_TRUE(QFileInfo::exists(data("historypool")));
    EXPECT_FALSE(QFileInfo::exists(data("~history")));

    HUXCollection again(path(), QString());
    ASSERT_EQ(again.open(1, QString()), HUX::CollReadOnly);
    HUXStation s(&again, 100);
    ASSERT_EQ(s.readHeader(1), HUX::NoErr);
    // Index 1 is the station with number 2. It shows the shared entry first and then its own, in
    // the order they were added, while number 1 has just the first.
    EXPECT_EQ(s.history(), (QStringList{QStringLiteral("flags edited"), QStringLiteral("depth corrected")}));
    EXPECT_EQ(again.stationHistory(1), QStringList{QStringLiteral("flags edited")});
    EXPECT_TRUE(again.stationHistory(7).isEmpty());
}

// The pools are rewritten as a whole at close; two runs that store the same
// texts must leave the same bytes, whatever order the process's hashing
// gives (the two runs here hash with different seeds, as two programs do).
TEST_F(CF6Test, PoolsAreTheSameBytesAfterTwoEqualRuns)
{
    // Returns a bool because the ASSERT macros need a function that returns void. The caller
    // asserts both results.
    const auto run = [&](const QString &name) {
        auto c = make(name);
        if (!c)
            return false;
        for (int i = 0; i < 40; ++i) {
            HUXStation s(c.get(), 100);
            fillProfile(s, *c, QStringLiteral("S%1").arg(i), 2);
            const QStringList notes = {QStringLiteral("bottle %1").arg(i), QStringLiteral("cast %1").arg(i)};
            if (s.setTextValues(c->variable(2), 2, notes, nullptr) != HUX::NoErr || append(s, *c) != HUX::NoErr
                || c->addHistoryEntry(i + 1, QStringLiteral("checked %1").arg(i)) < 0)
                return false;
        }
        c->close();
        return true;
    };
    qSetGlobalQHashSeed(0);
    const bool first = run(QStringLiteral("a"));
    // Seed 0 makes the first run's hashing fixed; -1 lets Qt draw a random seed again, which also
    // leaves the process in its usual state for later tests.
    qSetGlobalQHashSeed(-1);
    const bool second = run(QStringLiteral("b"));
    ASSERT_TRUE(first && second);
    for (const char *file : {"stringpool", "historypool"}) {
        const QByteArray a = testsupport::readBytes(data(file, QStringLiteral("a")));
        // Two missing or empty files would compare equal as well. 40 different texts, each with at
        // least 8 bytes for id and length, must give more than 320 bytes.
        EXPECT_GT(a.size(), 40 * 8) << file;
        EXPECT_EQ(a, testsupport::readBytes(data(file, QStringLiteral("b")))) << file;
    }
}

TEST_F(CF6Test, UsageAgreement)
{
    auto c = make();
    ASSERT_TRUE(c);
    PCollection *b = c->backEnd();
    const QString file = data(".agreement");
    // An empty list of conditions is refused, and the refusal must not leave a file behind.
    EXPECT_FALSE(b->setUsageAgreement({}, 30));
    EXPECT_FALSE(QFileInfo::exists(file));
    {
        // Puts a foreign entry into the file beforehand, to show that writing the agreement keeps
        // entries it does not own. The block ends the settings object before the back end works on
        // the same file.
        RSettingsFile agreement(file, "UTF-8", QStringLiteral("Agreement"));
        agreement.setValue(QStringLiteral("AcceptedBy"), QStringLiteral("someone"));
    }
    EXPECT_TRUE(b->setUsageAgreement({QStringLiteral("Cite the data."), QStringLiteral("No resale,\nno ümläut lost.")}, 30));
    const QStringList lines = QString::fromUtf8(testsupport::readBytes(file)).split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("IntervalDays = 30")));
    // Each condition becomes a paragraph of its own, and the line break inside the second one
    // becomes a blank, since the settings file holds one entry per line.
    EXPECT_TRUE(lines.contains(
        QStringLiteral("Text = <p>Cite the data.</p><p>No resale, no ümläut lost.</p>")));
    EXPECT_TRUE(lines.contains(QStringLiteral("AcceptedBy = someone")));
}

TEST_F(CF6Test, CollidingPoolTexts)
{
    auto c = make();
    ASSERT_TRUE(c);
    PCollection *b = c->backEnd();
    const int a = b->insertPoolString(CollidingA);
    const int other = b->insertPoolString(CollidingB);
    // With equal hash codes the pool has to compare the texts themselves. Taking the code alone
    // would return the first text's id and show the wrong text for every value stored with the
    // second.
    EXPECT_NE(a, other);
    EXPECT_EQ(b->poolString(other), CollidingB);
    EXPECT_EQ(b->poolStringId(CollidingB), other);
    // An empty text is never put in the pool; -1 is the id for "no text", the same value the info
    // ids use in the data file.
    EXPECT_EQ(b->insertPoolString(QString()), -1);
    const QString log = QString::fromUtf8(testsupport::readBytes(data("logfile")));
    EXPECT_EQ(log.count(QLatin1String("\tSTRINGPOOLINSERT\t")), 1);
    // The log names the text being inserted first and the one already in the pool second. One line
    // in total: the lookups after the insert log nothing.
    EXPECT_TRUE(log.contains(QStringLiteral("'%1' collides with '%2'").arg(CollidingB, CollidingA)));
    // Replacing changes the text behind an id and keeps the id, so stored values that refer to it
    // show the new text. The lookup by text must follow the change.
    EXPECT_TRUE(b->replacePoolString(a, QStringLiteral("renamed")));
    EXPECT_EQ(b->poolStringId(QStringLiteral("renamed")), a);
}

TEST_F(CF6Test, CopyHoldsUnsavedPoolTexts)
{
    auto c = make();
    ASSERT_TRUE(c);
    PCollection *b = c->backEnd();
    // Without write-through new pool texts stay in memory, so copying the files of the folder as
    // they are would miss them. The copy must take the pools from the open collection.
    EXPECT_TRUE(b->setWriteThrough(false));
    {
        HUXStation s(c.get(), 100);
        fillProfile(s, *c, QStringLiteral("S0"), 2);
        ASSERT_EQ(s.setTextValues(c->variable(2), 2, {QStringLiteral("only in memory"), QString()}, nullptr),
                  HUX::NoErr);
        ASSERT_EQ(append(s, *c), HUX::NoErr);
    }
    c->addHistoryEntry(1, QStringLiteral("imported"));
    ASSERT_TRUE(b->setUsageAgreement({QStringLiteral("Cite.")}, 7));
    // A journal left in the target folder would be replayed over the copy.
    ASSERT_TRUE(testsupport::writeBytes(data("~stringpool", QStringLiteral("copy")),
                                        QByteArray::fromHex("02000000000000000178")));

    // The source stays open and unsaved during the copy; the two null arguments are optional to
    // the call.
    ASSERT_TRUE(b->copyTo(path(QStringLiteral("copy")), nullptr, nullptr));
    EXPECT_FALSE(QFileInfo::exists(data("~stringpool", QStringLiteral("copy"))));
    EXPECT_TRUE(QFileInfo::exists(data(".agreement", QStringLiteral("copy"))));
    HUXCollection copy(path(QStringLiteral("copy")), QString());
    ASSERT_EQ(copy.open(1, QString()), HUX::CollReadOnly);
    HUXStation s(&copy, 100);
    // The value in the copy is a pool id, so the text read below comes out right only if the
    // copied pool holds it under that id.
    ASSERT_EQ(s.readData(0), HUX::NoErr);
    EXPECT_EQ(s.valueText(copy.variable(2), 0), QStringLiteral("only in memory"));
    EXPECT_EQ(s.history(), QStringList{QStringLiteral("imported")});
}

TEST_F(CF6Test, FailedPoolCopyFailsTheCopy)
{
    auto c = make();
    ASSERT_TRUE(c);
    ASSERT_EQ(add(*c, QStringLiteral("S0")), HUX::NoErr);
    c->backEnd()->insertPoolString(QStringLiteral("pooled"));
    // A folder stands where the copy's pool file has to go, and since it is not empty it cannot be
    // replaced as easily as a file could.
    ASSERT_TRUE(QDir().mkpath(data("stringpool/in-the-way", QStringLiteral("copy"))));
    EXPECT_FALSE(c->backEnd()->copyTo(path(QStringLiteral("copy")), nullptr, nullptr));
    // A copy that fails part way removes the descriptor and the whole target folder, so no half
    // collection is left that could be opened without its texts. The source stays open and usable.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("copy"))));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("copy.Data"))));
    EXPECT_TRUE(c->isOpen());
}

TEST_F(CF6Test, PackToZipSavesThePools)
{
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        GTEST_SKIP() << "unzip is missing";
    auto c = make();
    ASSERT_TRUE(c);
    // Keeps the pools and histories in memory, so the archive can hold their files only if packing
    // saves them first.
    c->backEnd()->setWriteThrough(false);
    ASSERT_EQ(add(*c, QStringLiteral("S0")), HUX::NoErr);
    c->addHistoryEntry(1, QStringLiteral("packed"));
    const QString zip = dir.filePath(QStringLiteral("coll.zip"));
    ASSERT_EQ(c->backEnd()->packToZip(zip, nullptr), HUX::NoErr);
    QProcess p;
    // -Z1 lists the bare entry names, one per line; -tq below reads every entry and checks its
    // checksum, with the exit code as the result.
    p.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), zip});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString entries = QString::fromLocal8Bit(p.readAllStandardOutput());
    for (const char *entry : {"coll.Data/stringpool", "coll.Data/history", "coll.Data/historypool"})
        EXPECT_TRUE(entries.contains(QLatin1String(entry))) << entry;
    QProcess t;
    t.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), zip});
    ASSERT_TRUE(t.waitForFinished(30000));
    EXPECT_EQ(t.exitCode(), 0);
}

TEST_F(CF6Test, AdoptFilesKeepsPasswordCounterAndTakesThePool)
{
    auto c = make();
    ASSERT_TRUE(c);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(add(*c, QStringLiteral("Old%1").arg(i), 3, 20 + i), HUX::NoErr);
    ASSERT_TRUE(c->changePassword(QStringLiteral("secret"), QString()));
    // Logging an import writes the true counter to the header while the collection stays open.
    // Otherwise the header could hold a counter that runs ahead.
    c->backEnd()->logImportedFiles({QStringLiteral("x")}, QString());
    ASSERT_EQ(uint32At(header(), 10), 23u);

    // A rewritten copy: other pool ids, no password, a lower counter.
    auto other = make(QStringLiteral("rewritten"));
    ASSERT_TRUE(other);
    // Takes up an id first, so that the text stored next gets another id than it would in an empty
    // pool. Its value then reads right only with the copy's own pool.
    other->backEnd()->insertPoolString(QStringLiteral("filler"));
    {
        HUXStation s(other.get(), 100);
        fillProfile(s, *other, QStringLiteral("New0"), 2);
        setMeta(s, V::METAACCESSIONNUMBER, 21);
        ASSERT_EQ(s.setTextValues(other->variable(2), 2, {QStringLiteral("copied text"), QString()}, nullptr),
                  HUX::NoErr);
        ASSERT_EQ(append(s, *other), HUX::NoErr);
    }
    other->close();
    // A journal of the old pool must not be replayed over the adopted one.
    c->backEnd()->insertPoolString(QStringLiteral("journalled"));
    ASSERT_TRUE(QFileInfo::exists(data("~stringpool")));

    // The argument is the copy's path without the .hux ending. Stations and pool come from the
    // copy, while password and counter stay those of this collection.
    ASSERT_TRUE(c->backEnd()->adoptFiles(dir.filePath(QStringLiteral("rewritten")), nullptr));
    EXPECT_TRUE(c->isOpen());
    EXPECT_TRUE(c->isPasswordProtected());
    EXPECT_EQ(header().mid(14), SecretDigest);
    EXPECT_EQ(uint32At(header(), 10), 23u);
    EXPECT_FALSE(QFileInfo::exists(data("~stringpool")));
    // Old files set aside during the exchange are gone once it has succeeded.
    EXPECT_FALSE(QFileInfo::exists(data("stringpool.replaced")));
    HUXStation s(c.get(), 100);
    ASSERT_EQ(s.readData(0), HUX::NoErr);
    EXPECT_EQ(s.valueText(c->variable(2), 0), QStringLiteral("copied text"));
    // The old pool is dropped in memory too: a text that was only in its journal can no longer be
    // found.
    EXPECT_EQ(c->backEnd()->poolStringId(QStringLiteral("journalled")), -1);
    c->close();

    HUXCollection locked(path(), QString());
    EXPECT_EQ(locked.open(3, QString()), HUX::CollOpenErr);
    ASSERT_EQ(locked.open(3, QStringLiteral("secret")), HUX::NoErr);
    ASSERT_EQ(add(locked, QStringLiteral("New1")), HUX::NoErr);
    // The new station gets 23 from the kept counter. The copy's counter stood at 22, a number that
    // one of the replaced stations already had.
    EXPECT_EQ(accessionNumbers(locked), (QList<int>{21, 23}));
}

TEST_F(CF6Test, FailedAdoptKeepsOwnPoolAndPassword)
{
    auto c = make();
    ASSERT_TRUE(c);
    ASSERT_EQ(add(*c, QStringLiteral("Old0")), HUX::NoErr);
    c->backEnd()->insertPoolString(QStringLiteral("own text"));
    ASSERT_TRUE(c->changePassword(QStringLiteral("secret"), QString()));
    // Closing writes the pool to "stringpool", so there are saved bytes to compare with after the
    // failed exchange.
    c->close();
    const QByteArray pool = testsupport::readBytes(data("stringpool"));
    ASSERT_FALSE(pool.isEmpty());

    auto other = make(QStringLiteral("rewritten"));
    ASSERT_TRUE(other);
    other->backEnd()->insertPoolString(QStringLiteral("their text"));
    ASSERT_EQ(add(*other, QStringLiteral("New0")), HUX::NoErr);
    other->close();
    // Blocks the name under which the old data file would be set aside, with a folder that is not
    // empty. The exchange therefore fails after it has begun, and has to be undone.
    ASSERT_TRUE(QDir().mkpath(data("data.replaced/busy")));

    HUXCollection again(path(), QString());
    ASSERT_EQ(again.open(3, QStringLiteral("secret")), HUX::NoErr);
    EXPECT_FALSE(again.backEnd()->adoptFiles(dir.filePath(QStringLiteral("rewritten")), nullptr));
    // The pool file must be back byte for byte and the pool in memory must still know its own
    // text. With the foreign pool left in place, the ids in the old stations would name other
    // texts.
    EXPECT_EQ(testsupport::readBytes(data("stringpool")), pool);
    EXPECT_EQ(again.backEnd()->poolStringId(QStringLiteral("own text")) >= 0, true);
    again.close();
    HUXCollection reopened(path(), QString());
    EXPECT_EQ(reopened.open(3, QString()), HUX::CollOpenErr);
    // The same object is opened again after the refusal, so a failed open must leave it ready for
    // another try. The single station is the old one.
    EXPECT_EQ(reopened.open(3, QStringLiteral("secret")), HUX::NoErr);
    EXPECT_EQ(reopened.stationCount(), 1);
}

TEST_F(CF6Test, AReaderLeavesTheWritersPoolAlone)
{
    auto writer = make();
    ASSERT_TRUE(writer);
    ASSERT_EQ(add(*writer, QStringLiteral("S0")), HUX::NoErr);
    writer->backEnd()->insertPoolString(QStringLiteral("writer text"));
    writer->backEnd()->setWriteThrough(false);
    writer->backEnd()->insertPoolString(QStringLiteral("not yet saved"));
    // The journal as the writer left it. The reader's close is held against these bytes.
    const QByteArray journal = testsupport::readBytes(data("~stringpool"));

    HUXCollection reader(path(), QString());
    // Asks for writing but gets CollReadOnly, because the writer still has the collection open.
    ASSERT_EQ(reader.open(3, QString()), HUX::CollReadOnly);
    // The session number is what tells the two apart. They are drawn independently and can be
    // equal by chance, and then the checks below would mean nothing.
    if (reader.sessionNumber() == writer->sessionNumber())
        GTEST_SKIP() << "both programs drew the same session number";
    // A reader may add texts to its pool in memory, and its history entry is accepted as well, but
    // none of it may reach the folder. It cannot turn write-through on either.
    EXPECT_GE(reader.backEnd()->insertPoolString(QStringLiteral("reader text")), 0);
    EXPECT_FALSE(reader.backEnd()->setWriteThrough(true));
    reader.addHistoryEntry(1, QStringLiteral("seen"));
    reader.close();
    EXPECT_EQ(testsupport::readBytes(data("~stringpool")), journal);
    EXPECT_FALSE(QFileInfo::exists(data("stringpool")));
    EXPECT_FALSE(QFileInfo::exists(data("~history")));

    writer->close();
    HUXCollection again(path(), QString());
    ASSERT_EQ(again.open(1, QString()), HUX::CollReadOnly);
    // The writer's close saves its own text, including the one added without write-through, and
    // the reader's text has left no trace.
    EXPECT_GE(again.backEnd()->poolStringId(QStringLiteral("not yet saved")), 0);
    EXPECT_EQ(again.backEnd()->poolStringId(QStringLiteral("reader text")), -1);
}

TEST_F(CF6Test, OpenRefusesAForeignDataFile)
{
    auto c = make();
    ASSERT_TRUE(c);
    c->close();
    // Only the format name differs: the file has the length of an empty CF6 data file, so a check
    // of the size alone would let it pass.
    ASSERT_TRUE(testsupport::writeBytes(data("data"), QByteArray("HUXCF5")));
    HUXCollection again(path(), QString());
    EXPECT_EQ(again.open(3, QString()), HUX::CollOpenErr);
    EXPECT_FALSE(again.isOpen());
    // A CF5 header in "metadata" is no CF6 header either.
    ASSERT_TRUE(testsupport::writeBytes(data("data"), QByteArray("HUXCF6")));
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    // The data file was put right first, so the refusal can come only from this header, which also
    // has just 10 of the 34 bytes.
    ASSERT_TRUE(testsupport::writeBytes(data("metadata"), QByteArray("HUXCF5\0\0\0\0", 10)));
    EXPECT_EQ(again.open(3, QString()), HUX::CollOpenErr);
    // A header that was refused must not leave a protection state behind, or a user would be asked
    // for a password the collection does not have.
    EXPECT_FALSE(again.isPasswordProtected());
}

} // namespace

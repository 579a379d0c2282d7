/*
 * Tests the unpacking of tar, gzip, zlib, .Z and zip archives, singly and nested, by comparing
 * result codes, error texts and the files left on disk. Ready-made archives come from the test
 * data, while damaged or unusual ones are built in memory or by external programs and written to
 * the fixture's "in" folder. They are unpacked into its "dest" folder, and the result is compared
 * with the uncompressed originals. The last error text and the working folder outlive a single
 * call, so tests read the error right after the call that set it, and the fixture checks that the
 * working folder is unchanged.
 */
#include "archives.h"

#include "huxerror.h"

#include "rmessagelog.h"
#include "testsupport.h"
#include "zipdevice.h"
#include "qstringprinter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstring>

namespace archives_test {

namespace {

// The time every fixture entry carries (2021-03-04 05:06:07 UTC).
constexpr qint64 FixtureTime = 1614834367;

QString fixture(const QString &name)
{
    return testsupport::dataPath(QStringLiteral("archives/") + name);
}

// The uncompressed content that unpacked files are compared with, byte for byte. Some tests also
// search an archive for its first bytes to find where a stored entry's data begin.
QByteArray original(const char *name)
{
    return testsupport::readBytes(fixture(QStringLiteral("orig/") + QLatin1String(name)));
}

// The last part alone has 124 characters, more than the 100 of a tar header's name field, and a
// ustar prefix can only take over whole folders. Plain ustar therefore cannot hold this name; the
// GNU and pax archives can.
QString longName()
{
    return QStringLiteral("pack/sub/") + QString(120, QLatin1Char('n')) + QStringLiteral(".txt");
}

// With 107 characters this is too long for the 100-byte name field but can be split at a slash, so
// a ustar header holds it as prefix plus name. It checks that a reader joins the two again.
const char *const DeepCsv =
    "pack/a_rather_long_folder_name_for_the_prefix_field_of_ustar_headers/and_a_second_long_folder_name/deep.csv";

// Every file below a folder, as relative paths, sorted.
QStringList filesBelow(const QString &folder)
{
    // Folders appear only through the files in them, so an empty folder goes unnoticed here. Tests
    // that must rule one out look at the folder itself with QDir.
    QStringList out;
    QDir dir(folder);
    // Hidden entries are included so that a leftover temporary file with a leading dot shows up as
    // well, and System makes QDir list links whose target is missing.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &e : entries) {
        // QFileInfo::isDir() follows links, so the second test is needed: a link to a folder is
        // listed as an entry of its own, and the walk never leaves the tree through it.
        if (e.isDir() && !e.isSymLink()) {
            for (const QString &inner : filesBelow(e.absoluteFilePath()))
                out << e.fileName() + QLatin1Char('/') + inner;
        } else {
            out << e.fileName();
        }
    }
    return out;
}

// The thread's error detail begins with the system's message text and
// goes on with what failed where.
bool errorStartsWith(const QString &detail, const char *text)
{
    return detail.startsWith(QLatin1String(text));
}

// GoogleTest makes a new object for each test, so each one has its own temporary folder, which
// QTemporaryDir deletes at the end. Both dest and in end with "/", and the helpers rely on that
// when they append a relative name.
class ArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The destination sits alone in its parent, so anything written
        // beside it shows.
        parent = dir.path();
        dest = parent + QStringLiteral("/dest/");
        in = parent + QStringLiteral("/in/");
        ASSERT_TRUE(QDir().mkpath(dest));
        ASSERT_TRUE(QDir().mkpath(in));
        // The working folder belongs to the whole process. An unpacker that changed it and did not
        // return would redirect relative paths in later tests, so TearDown compares it with this
        // value.
        cwd = QDir::currentPath();
    }
    void TearDown() override
    {
        EXPECT_EQ(QDir::currentPath(), cwd) << "the working folder changed";
        // One entry of hostile.zip has an absolute name below this folder. It lies outside the
        // temporary folder, so it is checked by itself and then removed, or one failure would
        // carry over into later tests and runs.
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tidescope-evil")));
        QDir(QStringLiteral("/tidescope-evil")).removeRecursively();
    }
    // The list must be exactly "dest" and "in". A test that makes another folder in the parent has
    // to remove it before calling this, or call this first.
    void expectNothingBesideDestination()
    {
        EXPECT_EQ(QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  (QStringList{QStringLiteral("dest"), QStringLiteral("in")}));
    }
    // QFile::copy does not replace an existing file, so an earlier copy under the same name is
    // removed first.
    QString copy(const QString &name, const QString &as)
    {
        const QString target = in + as;
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(fixture(name), target));
        return target;
    }
    QString write(const QString &as, const QByteArray &bytes)
    {
        const QString target = in + as;
        EXPECT_TRUE(testsupport::writeBytes(target, bytes));
        return target;
    }
    QByteArray read(const QString &relative) const { return testsupport::readBytes(dest + relative); }

    QTemporaryDir dir;
    QString parent, dest, in, cwd;
};

// ---------------------------------------------------------------- tar

QByteArray tarHeader(const QByteArray &name, qint64 size, char type, const QByteArray &prefix = QByteArray())
{
    // Starting from zero bytes gives the fields their terminators: the seven digits copied to
    // offset 100 are followed by a zero at 107. Fields that are not set, such as the link name,
    // stay empty.
    QByteArray h(512, '\0');
    // A name of exactly 100 bytes or more fills the field with no terminating zero, which the tar
    // format allows. Longer names are cut here, so the caller has to supply a prefix or a
    // long-name record.
    std::memcpy(h.data(), name.constData(), std::min(100, name.size()));
    std::memcpy(h.data() + 100, "0000644", 7);
    std::memcpy(h.data() + 108, "0000000", 7);
    std::memcpy(h.data() + 116, "0000000", 7);
    // Sizes are octal text of eleven digits: 70000 becomes "00000210560".
    const QByteArray sizeText = QByteArray::number(size, 8).rightJustified(11, '0');
    std::memcpy(h.data() + 124, sizeText.constData(), 11);
    // This is FixtureTime in octal: 14020065277 is 1614834367 in decimal.
    std::memcpy(h.data() + 136, "14020065277", 11);
    h[156] = type;
    // The literal is in two pieces because "\000" in one piece would be read as a single octal
    // escape. Joined, they give the six bytes of the magic with its zero and the two digits of the
    // version.
    std::memcpy(h.data() + 257, "ustar\0" "00", 8);
    std::memcpy(h.data() + 345, prefix.constData(), std::min(155, prefix.size()));
    // The checksum counts its own eight bytes as blanks, so they are filled before the sum and the
    // digits written after it. Any field changed later makes the sum wrong; setTarChecksum then
    // has to be called again.
    std::memset(h.data() + 148, ' ', 8);
    unsigned sum = 0;
    for (char c : h)
        sum += static_cast<unsigned char>(c);
    const QByteArray check = QByteArray::number(sum, 8).rightJustified(6, '0');
    std::memcpy(h.data() + 148, check.constData(), 6);
    // Six digits, a zero and the blank left at 155 are the usual form of the field.
    // TarHeaderChecksums also tries the form with the last two swapped.
    h[154] = 0;
    return h;
}

// Sets the header's checksum: the sum of its bytes with the checksum field
// counted as blanks, taken as unsigned or (as some old tars wrote it) as
// signed characters, plus an error to make it wrong.
void setTarChecksum(QByteArray &h, bool signedSum = false, int error = 0)
{
    std::memset(h.data() + 148, ' ', 8);
    int sum = error;
    // The two sums differ by 256 for each byte above 0x7F: 0xC3 counts as 195 unsigned and as -61
    // signed. For pure ASCII headers they are equal, and signedSum makes no difference.
    for (char c : h)
        sum += signedSum ? static_cast<signed char>(c) : static_cast<unsigned char>(c);
    const QByteArray check = QByteArray::number(sum, 8).rightJustified(6, '0');
    std::memcpy(h.data() + 148, check.constData(), 6);
    h[154] = 0;
}

// Pads the data with zeros to whole 512-byte blocks, where the next header has to begin: 4 bytes
// get 508 more, and 70000 get 144. The outer remainder keeps data that already fill their blocks,
// or are empty, from getting a block too many.
QByteArray tarData(const QByteArray &data)
{
    QByteArray d = data;
    d.append(QByteArray((512 - data.size() % 512) % 512, '\0'));
    return d;
}

// Unpacks the same tree from three tar dialects, which differ in how they store long names. The
// list of extracted files is compared in order, so it also fixes that files are reported in
// archive order with absolute paths.
TEST_F(ArchiveTest, TarFormatsUnpackByteIdentical)
{
    struct Case { const char *archive; bool hasLongName; } cases[] = {
        {"ustar.tar", false}, {"gnu.tar", true}, {"pax.tar", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.archive);
        // The archives hold the same names, so dest is emptied between them; a file left by one
        // format could otherwise pass for the output of the next.
        QDir(dest).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dest));
        QStringList extracted;
        ASSERT_EQ(untarArchive(fixture(QLatin1String(c.archive)), dest, &extracted), HUX::NoErr);
        const QString root = QDir(dest).absolutePath() + QLatin1Char('/');
        QStringList expected{root + QLatin1String(DeepCsv), root + QStringLiteral("pack/sample.bin"),
                             root + QStringLiteral("pack/stations.csv"), root + QStringLiteral("pack/sub/empty.txt")};
        // The ustar archive is expected to lack this entry, since its header format has no room
        // for the name.
        if (c.hasLongName)
            expected << root + longName();
        EXPECT_EQ(extracted, expected);
        EXPECT_EQ(read(QLatin1String(DeepCsv)), original("stations.csv"));
        EXPECT_EQ(read(QStringLiteral("pack/stations.csv")), original("stations.csv"));
        EXPECT_EQ(read(QStringLiteral("pack/sample.bin")), original("sample.bin"));
        EXPECT_TRUE(QFileInfo(dest + QStringLiteral("pack/sub/empty.txt")).isFile());
        if (c.hasLongName) {
            EXPECT_EQ(read(longName()), original("sample.bin"));
        }
        EXPECT_EQ(QFileInfo(dest + QStringLiteral("pack/sample.bin")).lastModified().toSecsSinceEpoch(), FixtureTime);
        expectNothingBesideDestination();
    }
}

// Both the reported list and the folder are compared: a skipped file must neither be named to the
// caller nor be left on disk.
TEST_F(ArchiveTest, TarSkipsAppleDoubleFiles)
{
    QStringList extracted;
    ASSERT_EQ(untarArchive(fixture(QStringLiteral("appledouble.tar")), dest, &extracted), HUX::NoErr);
    EXPECT_EQ(extracted, QStringList{QDir(dest).absolutePath() + QStringLiteral("/dir/x")});
    EXPECT_EQ(filesBelow(dest), QStringList{QStringLiteral("dir/x")});
}

TEST_F(ArchiveTest, TarArgumentsAndDamage)
{
    const QString tar = fixture(QStringLiteral("ustar.tar"));
    EXPECT_EQ(untarArchive(QString(), dest), HUX::FileErr);
    EXPECT_EQ(untarArchive(tar, QString()), HUX::FileErr);
    // The destination has to exist already. A missing one is an error of its own and is told apart
    // from a missing archive.
    EXPECT_EQ(untarArchive(tar, parent + QStringLiteral("/missing")), HUX::NoSuchDirErr);
    EXPECT_EQ(untarArchive(parent + QStringLiteral("/missing.tar"), dest), HUX::FileOpenErr);

    // An empty first name ends the archive at once.
    QStringList extracted;
    EXPECT_EQ(untarArchive(write(QStringLiteral("zero.tar"), QByteArray(1024, '\0')), dest, &extracted), HUX::NoErr);
    EXPECT_TRUE(extracted.isEmpty());

    // Cut inside an entry's data: an error, and no partial file.
    const QByteArray whole = testsupport::readBytes(tar);
    // The entry's data lie uncompressed in a tar, so their first 64 bytes give the offset where
    // they begin. Cutting 1000 bytes further on leaves one full block and 488 bytes of the next,
    // and the error must name that end as its offset.
    const int at = whole.indexOf(original("sample.bin").left(64));
    ASSERT_GT(at, 0);
    EXPECT_EQ(untarArchive(write(QStringLiteral("cut.tar"), whole.left(at + 1000)), dest, &extracted), HUX::FileErr);
    EXPECT_EQ(HUX::lastErrorText(), QStringLiteral("tar entry \"pack/sample.bin\": archive ends inside the entry's "
                                                   "data at byte %1").arg(at + 1000));
    EXPECT_FALSE(QFileInfo::exists(dest + QStringLiteral("pack/sample.bin")));
    // Hidden files are listed too, so a partial file under a temporary name would also fail the
    // test.
    EXPECT_EQ(QDir(dest + QStringLiteral("pack")).entryList(QDir::Files | QDir::Hidden), QStringList());

    QByteArray badSize = tarHeader("x.txt", 1, '0');
    std::memcpy(badSize.data() + 124, "0000000009x", 11);
    // The size field was changed after the checksum was made. Without a new sum the header would
    // be refused for its checksum, and the size check would never be reached.
    setTarChecksum(badSize);
    EXPECT_EQ(untarArchive(write(QStringLiteral("bad.tar"), badSize + QByteArray(1024, '\0')), dest), HUX::FileErr);
    EXPECT_EQ(HUX::lastErrorText(), QStringLiteral("tar entry \"x.txt\" at byte 0: the size field is no number"));
}

TEST_F(ArchiveTest, TarHeaderChecksums)
{
    // GNU tar's archive of a.txt and b.txt with the name of the second header
    // turned into "c.txt": refused with its offset, never written as c.txt.
    QStringList extracted;
    // The second header starts at 1024 because the first entry takes one block for its header and
    // one for its six bytes of data. Turning "b" into "c" raises the sum by one, from octal 6726
    // to 6727. The entry before the damage stays unpacked.
    EXPECT_EQ(untarArchive(fixture(QStringLiteral("badsum.tar")), dest, &extracted), HUX::FileErr);
    EXPECT_FALSE(QFileInfo::exists(dest + QStringLiteral("c.txt")));
    EXPECT_EQ(read(QStringLiteral("a.txt")), QByteArray("first\n"));
    EXPECT_EQ(HUX::lastErrorText(),
              QStringLiteral("tar entry \"c.txt\" at byte 1024: header checksum 6726 does not match the "
                             "sum of its bytes, 6727 (octal)"));

    // A name byte above 0x7F makes the signed and the unsigned sum differ.
    struct Case { const char *what; bool signedSum; int error; const char *field; HUX::Status status; } cases[] = {
        {"unsigned sum", false, 0, nullptr, HUX::NoErr},
        {"signed sum", true, 0, nullptr, HUX::NoErr},
        {"unsigned sum off by one", false, 1, nullptr, HUX::FileErr},
        {"signed sum off by one", true, -1, nullptr, HUX::FileErr},
        {"old form: six digits, blank, zero", false, 0, "", HUX::NoErr},
        {"field not a number", false, 0, "12x4567", HUX::FileErr},
        {"field all blanks", false, 0, "        ", HUX::FileErr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(dest).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dest));
        // The two bytes above 0x7F make the signed sum 512 lower than the unsigned one. Each must
        // be accepted, but a value one beside either must not, so the errors of +1 and -1 step to
        // sums that match neither.
        QByteArray h = tarHeader("caf\xC3\xA9.txt", 4, '0');
        setTarChecksum(h, c.signedSum, c.error);
        // A null field keeps the computed checksum, a text replaces all eight bytes, and an empty
        // text selects the old form built below. The seven-character case is copied together with
        // its terminating zero.
        if (c.field && *c.field) {
            std::memcpy(h.data() + 148, c.field, 8);
        } else if (c.field) {
            h[154] = ' ';
            h[155] = 0;
        }
        const HUX::Status status =
            untarArchive(write(QStringLiteral("sum.tar"), h + tarData("data") + QByteArray(1024, '\0')), dest, &extracted);
        EXPECT_EQ(status, c.status);
        // The single entry is either there or not, so the count also shows that a refused header
        // leaves no file behind.
        EXPECT_EQ(filesBelow(dest).size(), c.status == HUX::NoErr ? 1 : 0);
    }
    expectNothingBesideDestination();
}

// Entries that would land outside dest are left out without failing the whole archive, so the call
// returns NoErr and the last entry, after.txt, still arrives.
TEST_F(ArchiveTest, TarEntriesStayInsideTheDestination)
{
    ASSERT_TRUE(QDir().mkpath(parent + QStringLiteral("/outside")));
    QStringList extracted;
    ASSERT_EQ(untarArchive(fixture(QStringLiteral("hostile.tar")), dest, &extracted), HUX::NoErr);
    const QString root = QDir(dest).absolutePath() + QLatin1Char('/');
    EXPECT_EQ(extracted, (QStringList{root + QStringLiteral("safe.txt"), root + QStringLiteral("link/evil_via_link.txt"),
                                      root + QStringLiteral("after.txt")}));
    // Here "link" must be a real folder made for the file below it. If the archive could create it
    // as a link, the next entry would be written through it to the link's target.
    EXPECT_FALSE(QFileInfo(dest + QStringLiteral("link")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/evil_via_link.txt")));
    EXPECT_EQ(filesBelow(dest), (QStringList{QStringLiteral("after.txt"), QStringLiteral("link/evil_via_link.txt"),
                                             QStringLiteral("safe.txt")}));
    EXPECT_TRUE(QDir(parent + QStringLiteral("/outside")).isEmpty());
    // Has to go before the next check, which accepts no third folder in the parent.
    QDir(parent + QStringLiteral("/outside")).removeRecursively();
    expectNothingBesideDestination();
}

// The link is in dest before unpacking starts, unlike in the test above. The entry below "link" is
// therefore dropped and two files remain instead of three.
TEST_F(ArchiveTest, TarDoesNotFollowALinkOutOfTheDestination)
{
    const QString outside = parent + QStringLiteral("/outside");
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(QFile::link(outside, dest + QStringLiteral("link")));
    QStringList extracted;
    ASSERT_EQ(untarArchive(fixture(QStringLiteral("hostile.tar")), dest, &extracted), HUX::NoErr);
    EXPECT_TRUE(QDir(outside).isEmpty());
    EXPECT_EQ(extracted.size(), 2);
}

TEST_F(ArchiveTest, TarLongNamesThatCannotBeReadSkipTheirEntry)
{
    // A GNU long-name record longer than any path: the entry it names is
    // skipped rather than written under its cut name; later entries follow.
    const QByteArray longRecord(70000, 'a');
    // A GNU long-name record is an entry of type 'L' whose data are the name of the entry after
    // it. It is padded like file data, here from 70000 to 70144 bytes.
    QByteArray tar = tarHeader("././@LongLink", longRecord.size(), 'L') + tarData(longRecord);
    tar += tarHeader("aaaaaaaaaa", 4, '0') + tarData("data");
    tar += tarHeader("next.txt", 4, '0') + tarData("next");
    // A readable long name is used whole.
    const QByteArray name = QByteArray("folder/") + QByteArray(150, 'b') + ".txt";
    // The record's size counts the name's closing zero: 7 + 150 + 4 characters and one more make
    // 162. The following header carries only the first 100 characters, so a file under that cut
    // name would show that the record was ignored.
    tar += tarHeader("././@LongLink", name.size() + 1, 'L') + tarData(name + '\0');
    tar += tarHeader(name.left(100), 4, '0') + tarData("long");
    tar += QByteArray(1024, '\0');
    QStringList extracted;
    ASSERT_EQ(untarArchive(write(QStringLiteral("long.tar"), tar), dest, &extracted), HUX::NoErr);
    EXPECT_EQ(filesBelow(dest), (QStringList{QStringLiteral("folder/") + QString(150, QLatin1Char('b')) + QStringLiteral(".txt"),
                                             QStringLiteral("next.txt")}));

    // A ustar prefix with a name that climbs out is refused like any other.
    QByteArray climbing = tarHeader("evil.txt", 4, '0', "..") + tarData("evil") + QByteArray(1024, '\0');
    // Prefix and name join to "../evil.txt", which would lie beside dest. The entry is passed
    // over, the call still succeeds, and the parent folder must look as before.
    ASSERT_EQ(untarArchive(write(QStringLiteral("climb.tar"), climbing), dest, &extracted), HUX::NoErr);
    expectNothingBesideDestination();
}

TEST_F(ArchiveTest, TarFolderThatCannotBeMade)
{
    // The archive needs "pack" as a folder, but a plain file has that name, so creating the folder
    // fails.
    ASSERT_TRUE(testsupport::writeBytes(dest + QStringLiteral("pack"), "a file in the way"));
    EXPECT_EQ(untarArchive(fixture(QStringLiteral("ustar.tar")), dest), HUX::DirCreateErr);
}

TEST_F(ArchiveTest, UntarToFolderAndTgz)
{
    RMessageLog log;
    // These wrappers return the unpacked files and report through the log instead of a status: a
    // success adds no line, and a failure returns an empty list and adds one line naming the
    // archive.
    EXPECT_EQ(untarToFolder(fixture(QStringLiteral("appledouble.tar")), dest, log).size(), 1);
    EXPECT_EQ(log.lineCount(), 0);
    EXPECT_TRUE(untarToFolder(parent + QStringLiteral("/missing.tar"), dest, log).isEmpty());
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("ERROR:\tfailed to untar file: tar file %1/missing.tar cannot be "
                                                      "opened").arg(parent)});

    QDir(dest).removeRecursively();
    QDir().mkpath(dest);
    log.clear();
    const QStringList extracted = unpackTarGz(copy(QStringLiteral("dir.tgz"), QStringLiteral("dir.tgz")), dest, log);
    EXPECT_EQ(extracted, QStringList{QDir(dest).absolutePath() + QStringLiteral("/dir/x")});
    // Looking at the folder as well as the returned names shows that the tar inside the .tgz is
    // not left in dest.
    EXPECT_EQ(filesBelow(dest), QStringList{QStringLiteral("dir/x")});
    EXPECT_EQ(log.lineCount(), 0);
}

// ------------------------------------------------------- gzip, zlib, .Z

TEST_F(ArchiveTest, SingleFileStreamsDecompressByteIdentical)
{
    const QByteArray csv = original("stations.csv");
    // The output is named after the archive without its last ending. For multi.gz the expected
    // content is two originals in a row, since a gzip file may consist of several members whose
    // data simply follow each other.
    struct Case { const char *archive; const char *output; QByteArray content; } cases[] = {
        {"stations.csv.gz", "stations.csv", csv},
        {"multi.gz", "multi", csv + original("sample.bin")},
        {"stations.zlib", "stations", csv},
        {"stations10.Z", "stations10", csv},
        {"stations12.Z", "stations12", csv},
        {"stations16.Z", "stations16", csv},
        {"stations_nb.Z", "stations_nb", csv},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(unpackArchive(fixture(QLatin1String(c.archive)), dest, nullptr, 0, 1), 0)
            << c.archive << ": " << HUX::lastErrorText().toStdString();
        EXPECT_EQ(read(QLatin1String(c.output)), c.content) << c.archive;
    }
    // The gzip header's time goes to the output.
    EXPECT_EQ(QFileInfo(dest + QStringLiteral("stations.csv")).lastModified().toSecsSinceEpoch(), FixtureTime);
    expectNothingBesideDestination();
}

TEST_F(ArchiveTest, OutputNamesOfSingleFiles)
{
    // With an empty destination the output goes beside the archive. A ".tgz" in either case
    // becomes ".tar", and a name with no ending gets "_unzipped", since it would otherwise be the
    // name of the archive itself.
    const QByteArray csv = original("stations.csv");
    struct Case { const char *as; const char *output; } cases[] = {
        {"name.txt.gz", "name.txt"}, {"data.tgz", "data.tar"}, {"data", "data_unzipped"}, {"upper.TGZ", "upper.tar"}};
    for (const Case &c : cases) {
        const QString archive = copy(QStringLiteral("stations.csv.gz"), QLatin1String(c.as));
        EXPECT_EQ(unpackArchive(archive, QString(), nullptr, 0, 1), 0) << c.as;
        EXPECT_EQ(testsupport::readBytes(in + QLatin1String(c.output)), csv) << c.as;
    }
    // A destination without its separator gets one.
    EXPECT_EQ(unpackArchive(fixture(QStringLiteral("stations.csv.gz")), QDir(dest).absolutePath(), nullptr, 0, 1), 0);
    EXPECT_EQ(read(QStringLiteral("stations.csv")), csv);
}

TEST_F(ArchiveTest, DamagedSingleFilesFailAndLeaveNoOutput)
{
    const QByteArray gz = testsupport::readBytes(fixture(QStringLiteral("stations.csv.gz")));
    QByteArray badCrc = gz;
    // A gzip file ends with four bytes of CRC and four of length. The sixth byte from the end is
    // in the CRC and the second from the end in the length, so each change triggers just its own
    // check.
    badCrc[badCrc.size() - 6] = static_cast<char>(badCrc.at(badCrc.size() - 6) ^ 0x55);
    QByteArray badLength = gz;
    badLength[badLength.size() - 2] = static_cast<char>(badLength.at(badLength.size() - 2) ^ 0x01);
    QByteArray badMethod = gz;
    // Byte 2 of the header is the compression method, where 8 means deflate, and byte 3 holds the
    // flags, of which 0x20 is a reserved bit.
    badMethod[2] = 7;
    QByteArray badFlags = gz;
    badFlags[3] = static_cast<char>(0x20);
    QByteArray badData = gz;
    for (int i = 40; i < 60; ++i)
        badData[i] = static_cast<char>(0xFF);
    const QByteArray z = testsupport::readBytes(fixture(QStringLiteral("stations16.Z")));
    const QByteArray z10 = testsupport::readBytes(fixture(QStringLiteral("stations10.Z")));
    QByteArray zlib = testsupport::readBytes(fixture(QStringLiteral("stations.zlib")));
    zlib[zlib.size() - 1] = static_cast<char>(zlib.at(zlib.size() - 1) ^ 1);

    // The third byte of a .Z file holds the largest code width in its low five bits, block mode in
    // 0x80 and reserved bits in 0x60. So 0x8f means 15 bits, 0x88 means 8, and 0xaf has a reserved
    // bit set. In code.Z the first nine bits give 511, but the first code has to be a plain byte;
    // cutcode.Z has only eight of the nine bits it needs.
    struct Case { const char *name; QByteArray bytes; int code; const char *message; } cases[] = {
        {"header.gz", gz.left(5), -5, "unexpected end of file"},
        {"cut.gz", gz.left(gz.size() / 2), -5, "unexpected end of file"},
        {"trailer.gz", gz.left(gz.size() - 3), -5, "unexpected end of file"},
        {"crc.gz", badCrc, -3, "incorrect data check"},
        {"length.gz", badLength, -3, "incorrect length check"},
        {"method.gz", badMethod, -3, "unknown compression method"},
        {"flags.gz", badFlags, -3, "unknown header flags set"},
        {"plain.gz", QByteArray("plain text, not compressed\n"), -3, "incorrect header check"},
        {"adler.zlib", zlib, -3, "incorrect data check"},
        {"bits15.Z", z.left(2) + QByteArray(1, '\x8f') + z.mid(3), 0, ""},
        // A width of 9 is read as 10, as compress has always done.
        {"bits9.Z", z10.left(2) + QByteArray(1, '\x89') + z10.mid(3), 0, ""},
        {"bits8.Z", z.left(2) + QByteArray(1, '\x88') + z.mid(3), -3, "lzw bits out of range"},
        {"flags.Z", z.left(2) + QByteArray(1, '\xaf') + z.mid(3), -3, "unknown lzw flags set"},
        {"code.Z", QByteArray("\x1f\x9d\x90\xff\xff", 5), -3, "invalid lzw code"},
        {"cutcode.Z", QByteArray("\x1f\x9d\x90\x41", 4), -5, "unexpected end of file"},
        {"empty.Z", QByteArray("\x1f\x9d\x90", 3), 0, ""},
        {"nothing.gz", QByteArray(), 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString archive = write(QLatin1String(c.name), c.bytes);
        // The error text stays from one call to the next. Without clearing it, a case that
        // succeeds would still show the message of the case before it.
        HUX::clearLastError();
        EXPECT_EQ(unpackArchive(archive, dest, nullptr, 0, 1), c.code);
        if (c.code == 0) {
            EXPECT_EQ(HUX::lastErrorText(), QString());
        } else {
            // The text, the file and where in it the decoder stopped.
            EXPECT_PRED2(errorStartsWith, HUX::lastErrorText(), c.message);
            EXPECT_TRUE(HUX::lastErrorText().contains(QStringLiteral(": %1 at byte ").arg(archive)))
                << HUX::lastErrorText().toStdString();
        }
        const QString output = dest + QFileInfo(archive).completeBaseName();
        // A plain file is expected exactly when the code is 0, even for empty input. The two
        // "flags" cases share an output name, which does no harm because neither leaves a file.
        EXPECT_EQ(QFileInfo(output).isFile(), c.code == 0);
        QFile::remove(archive);
    }
    EXPECT_EQ(read(QStringLiteral("bits15")), original("stations.csv"));
    EXPECT_EQ(read(QStringLiteral("bits9")), original("stations.csv"));
    EXPECT_EQ(read(QStringLiteral("empty")), QByteArray());
    // Nothing else was left in the destination, not even temporary files.
    EXPECT_EQ(filesBelow(dest), (QStringList{QStringLiteral("bits15"), QStringLiteral("bits9"), QStringLiteral("empty"),
                                   QStringLiteral("nothing")}));
}

TEST_F(ArchiveTest, OverwriteRulesAndFailedReplacementKeepsTheOldFile)
{
    const QString archive = fixture(QStringLiteral("stations.csv.gz"));
    ASSERT_TRUE(testsupport::writeBytes(dest + QStringLiteral("stations.csv"), "older"));
    // For a single file a forbidden overwrite is an error, -107. A zip treats it differently:
    // there the existing file is kept and the call succeeds.
    EXPECT_EQ(unpackArchive(archive, dest, nullptr, 0, 0), -107);
    EXPECT_PRED2(errorStartsWith, HUX::lastErrorText(), "file does already exist");
    EXPECT_EQ(read(QStringLiteral("stations.csv")), QByteArray("older"));

    const QByteArray gz = testsupport::readBytes(archive);
    const QString cut = write(QStringLiteral("stations.csv.gz"), gz.left(gz.size() / 2));
    EXPECT_EQ(unpackArchive(cut, dest, nullptr, 0, 1), -5);
    // The old content has to outlive a failure in the middle of decompression, so the target may
    // be replaced only after the whole input has been decoded and checked.
    EXPECT_EQ(read(QStringLiteral("stations.csv")), QByteArray("older"));

    EXPECT_EQ(unpackArchive(archive, dest, nullptr, 0, 1), 0);
    EXPECT_EQ(read(QStringLiteral("stations.csv")), original("stations.csv"));
}

TEST_F(ArchiveTest, DriverArgumentErrors)
{
    EXPECT_EQ(unpackArchive(QString(), dest, nullptr, 0, 1), -102);
    EXPECT_PRED2(errorStartsWith, HUX::lastErrorText(), "compressed file name not given");
    EXPECT_EQ(unpackArchive(parent + QStringLiteral("/missing.gz"), dest, nullptr, 0, 1), -102);
    EXPECT_PRED2(errorStartsWith, HUX::lastErrorText(), "could not open compressed file");
    EXPECT_EQ(unpackArchive(fixture(QStringLiteral("stations.csv.gz")), parent + QStringLiteral("/no/such/"), nullptr, 0, 1),
              -102);
    EXPECT_PRED2(errorStartsWith, HUX::lastErrorText(), "could not open uncompressed file for writing");
    // A zip reports a missing destination folder with a code and text of its own, while a single
    // file fails when its output is opened. The folder is not created in either case.
    EXPECT_EQ(unpackArchive(fixture(QStringLiteral("mixed.zip")), parent + QStringLiteral("/no/such/"), nullptr, 0, 1),
              -106);
    EXPECT_PRED2(errorStartsWith, HUX::lastErrorText(), "could not change into directory");
    EXPECT_EQ(unpackArchive(QString(), dest, nullptr, 0, 1), -102);
}

TEST_F(ArchiveTest, GunzipStreamReportsTheHeaderTime)
{
    // The local stream hides the fixture's folder of the same name. The caller opens and closes
    // both streams; the output has to be closed before it is read back, as its last bytes may
    // still be in the stdio buffer.
    FILE *in = std::fopen(QFile::encodeName(fixture(QStringLiteral("stations.csv.gz"))).constData(), "rb");
    ASSERT_NE(in, nullptr);
    const QString outPath = dest + QStringLiteral("out.csv");
    FILE *out = std::fopen(QFile::encodeName(outPath).constData(), "wb");
    ASSERT_NE(out, nullptr);
    uint32_t time = 0;
    EXPECT_EQ(gunzipStream(in, out, &time), 0);
    std::fclose(in);
    std::fclose(out);
    EXPECT_EQ(time, static_cast<uint32_t>(FixtureTime));
    EXPECT_EQ(read(QStringLiteral("out.csv")), original("stations.csv"));
}

// Input that makes compress use every code width and, in block mode, clear
// its table: text, then bytes of a fixed pseudo-random sequence.
QByteArray lzwInput()
{
    QByteArray data = original("stations.csv").repeated(20);
    uint32_t state = 12345;
    for (int i = 0; i < 300000; ++i) {
        // The arithmetic wraps at 32 bits, so the sequence is the same on every platform and run.
        state = state * 1103515245u + 12345u;
        // The alphabet changes every 50000 bytes: four letters for the first block, 26 for the
        // next two, then four again. A table learned on one kind of text fits the next one badly,
        // which is what leads compress to clear it.
        data.append(static_cast<char>('a' + (state >> 16) % ((i / 50000) % 3 == 0 ? 4 : 26)));
    }
    return data;
}

TEST_F(ArchiveTest, CompressAtEveryCodeWidth)
{
    const QString compress = QStandardPaths::findExecutable(QStringLiteral("compress"));
    if (compress.isEmpty())
        GTEST_SKIP() << "compress (ncompress) not installed";
    const QByteArray data = lzwInput();
    const QString input = write(QStringLiteral("input.dat"), data);
    // ncompress's own output at 9 bits and without block mode does not read
    // back even with its own decompressor, so those are left out here.
    for (int bits = 10; bits <= 16; ++bits) {
        SCOPED_TRACE(bits);
        QProcess p;
        // The output file is overwritten in each round, and so is the unpacked "input" in dest,
        // which is why overwriting is allowed below.
        p.setStandardOutputFile(in + QStringLiteral("input.Z"));
        p.start(compress, {QStringLiteral("-c"), QStringLiteral("-b"), QString::number(bits), input});
        ASSERT_TRUE(p.waitForFinished(30000));
        ASSERT_EQ(unpackArchive(in + QStringLiteral("input.Z"), dest, nullptr, 0, 1), 0) << HUX::lastErrorText().toStdString();
        // A plain comparison inside EXPECT_TRUE keeps a failure from printing several hundred
        // thousand bytes, as EXPECT_EQ would.
        EXPECT_TRUE(read(QStringLiteral("input")) == data);
    }
}

// ---------------------------------------------------------------- zip

TEST_F(ArchiveTest, ZipWithDeflatedAndStoredEntriesUnpacksByteIdentical)
{
    ASSERT_EQ(unpackArchive(fixture(QStringLiteral("mixed.zip")), dest, nullptr, 0, 1), 0) << HUX::lastErrorText().toStdString();
    EXPECT_EQ(read(QStringLiteral("stations.csv")), original("stations.csv"));
    EXPECT_EQ(read(QStringLiteral("sample.bin")), original("sample.bin"));
    EXPECT_EQ(read(QStringLiteral("sub/") + QString(120, QLatin1Char('n')) + QStringLiteral(".txt")), original("sample.bin"));
    EXPECT_TRUE(QFileInfo(dest + QStringLiteral("sub/empty.txt")).isFile());
    // The stored local time, as python's zipfile reads it (Info-ZIP rounds
    // up to the two seconds of the format).
    EXPECT_EQ(QFileInfo(dest + QStringLiteral("stations.csv")).lastModified().toString(Qt::ISODate),
              QStringLiteral("2021-03-04T05:06:08"));
    expectNothingBesideDestination();
}

TEST_F(ArchiveTest, ZipWithoutPathsAndWithoutOverwrite)
{
    ASSERT_TRUE(testsupport::writeBytes(dest + QStringLiteral("sample.bin"), "mine"));
    // The 1 drops the folders from the names, so "sub/empty.txt" lands directly in dest. The 0
    // forbids overwriting: the existing sample.bin is kept, the other entries are unpacked, and
    // the call still returns 0.
    ASSERT_EQ(unpackArchive(fixture(QStringLiteral("mixed.zip")), dest, nullptr, 1, 0), 0);
    EXPECT_EQ(read(QStringLiteral("sample.bin")), QByteArray("mine"));
    EXPECT_EQ(read(QStringLiteral("stations.csv")), original("stations.csv"));
    EXPECT_TRUE(QFileInfo(dest + QStringLiteral("empty.txt")).isFile());
    EXPECT_FALSE(QFileInfo::exists(dest + QStringLiteral("sub")));
}

TEST_F(ArchiveTest, ZipEntriesStayInsideTheDestination)
{
    // Of the eight entries only the first and the last may arrive. Refusing the others is no
    // failure, so the result is 0.
    ASSERT_EQ(unpackArchive(fixture(QStringLiteral("hostile.zip")), dest, nullptr, 0, 1), 0) << HUX::lastErrorText().toStdString();
    EXPECT_EQ(filesBelow(dest), (QStringList{QStringLiteral("after.txt"), QStringLiteral("safe.txt")}));
    expectNothingBesideDestination();

    // Nor through a link that was there before.
    const QString outside = parent + QStringLiteral("/outside");
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(QFile::link(outside, dest + QStringLiteral("sub")));
    // The entries below "sub" would go through the link and are left out, while stations.csv,
    // which does not pass it, is still written.
    ASSERT_EQ(unpackArchive(fixture(QStringLiteral("mixed.zip")), dest, nullptr, 0, 1), 0) << HUX::lastErrorText().toStdString();
    EXPECT_TRUE(QDir(outside).isEmpty());
    EXPECT_EQ(read(QStringLiteral("stations.csv")), original("stations.csv"));
}

// The listing that callers check before unpacking: names as stored (the
// hostile ones too), declared sizes, folders; the sizes are those of the
// originals that zip packed.
TEST_F(ArchiveTest, ZipEntriesAreListedWithoutUnpacking)
{
    QVector<ZipEntryInfo> entries;
    // The last argument is the largest number of entries accepted. The names come back unaltered,
    // with "..", backslashes and drive letters, so a caller must not use them as paths without
    // checking them.
    ASSERT_TRUE(listZipEntries(fixture(QStringLiteral("hostile.zip")), &entries, 100)) << HUX::lastErrorText().toStdString();
    QStringList names;
    for (const ZipEntryInfo &e : entries)
        names << e.name;
    EXPECT_EQ(names, (QStringList{"safe.txt", "../evil_zip.txt", "/tidescope-evil/abs_zip.txt", "sub/../../evil_zip2.txt",
                                  "..\\evil_zip_bs.txt", "C:/evil_drive.txt", "../evil_zip_dir/", "after.txt"}));
    EXPECT_EQ(entries.at(0).declaredSize, 5u);
    EXPECT_TRUE(entries.at(6).isFolder);
    EXPECT_FALSE(entries.at(0).isFolder || entries.at(0).isSymLink);
    // Listing must not write anything, neither files nor folders.
    EXPECT_TRUE(QDir(dest).isEmpty());

    ASSERT_TRUE(listZipEntries(fixture(QStringLiteral("mixed.zip")), &entries, 100));
    for (const ZipEntryInfo &e : entries) {
        if (e.name == QLatin1String("stations.csv") || e.name == QLatin1String("sample.bin")) {
            EXPECT_EQ(e.declaredSize, uint64_t(original(qPrintable(e.name)).size())) << e.name.toStdString();
        }
    }

    // More entries than allowed, and what is no zip, list nothing.
    EXPECT_FALSE(listZipEntries(fixture(QStringLiteral("hostile.zip")), &entries, 7));
    EXPECT_TRUE(entries.isEmpty());
    EXPECT_PRED2(errorStartsWith, HUX::lastErrorText(), qPrintable(fixture(QStringLiteral("hostile.zip")) + " declares 8 entries, more than 7"));
    EXPECT_FALSE(listZipEntries(fixture(QStringLiteral("stations.csv.gz")), &entries, 100));
    EXPECT_PRED2(errorStartsWith, HUX::lastErrorText(), "not recognized as a valid compressed file");
}

TEST_F(ArchiveTest, ZipFailures)
{
    EXPECT_EQ(unpackArchive(fixture(QStringLiteral("bzip2.zip")), dest, nullptr, 0, 1), -103);
    EXPECT_PRED2(errorStartsWith, HUX::lastErrorText(), "the file is compressed with method \"BZIP2\" - this is not supported but could be if wanted");
    EXPECT_TRUE(QDir(dest).isEmpty());

    // A stored entry whose data do not match its CRC is not kept.
    QByteArray zip = testsupport::readBytes(fixture(QStringLiteral("mixed.zip")));
    // This works only because sample.bin is stored uncompressed, so its bytes appear unchanged in
    // the zip. Flipping one bit 100 bytes into the data leaves the structure intact and spoils
    // just the CRC.
    const int at = zip.indexOf(original("sample.bin").left(32));
    ASSERT_GT(at, 0);
    zip[at + 100] = static_cast<char>(zip.at(at + 100) ^ 0x01);
    EXPECT_EQ(unpackArchive(write(QStringLiteral("crc.zip"), zip), dest, nullptr, 0, 1), -105);
    EXPECT_EQ(HUX::lastErrorText(),
              QStringLiteral("error in closing current file: entry \"sample.bin\" (zip error -105, its CRC does not match)"));
    EXPECT_FALSE(QFileInfo::exists(dest + QStringLiteral("sample.bin")));
    // Unpacking stops at the bad entry. The file finished before it stays, and the entries after
    // it are not reached.
    EXPECT_EQ(filesBelow(dest), QStringList{QStringLiteral("stations.csv")});

    // A deflated entry whose data end before the size its headers state
    // (made with python's zipfile, both size fields then raised): the zip
    // library checks no CRC for an entry it did not read to its stated end.
    {
        const QString shortZip = in + QStringLiteral("short.zip");
        bool ok = false;
        // The script writes cut.bin with 256 * 40 = 10240 bytes and then raises the stated size to
        // 20480 in the central directory and in the local header, so the two agree with each other
        // but not with the data. The path is passed as hex digits, so no character in it can upset
        // the Python string. If the script does not succeed, this check is left out.
        testsupport::runPython(QStringLiteral(R"(
import struct, zipfile
path = bytes.fromhex('%1').decode()
with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('whole.txt', b'all of it')
    z.writestr('cut.bin', bytes(range(256)) * 40)
b = bytearray(open(path, 'rb').read())
at = b.find(b'PK\x01\x02')
while at >= 0:
    n = struct.unpack_from('<H', b, at + 28)[0]
    if bytes(b[at + 46:at + 46 + n]) == b'cut.bin':
        struct.pack_into('<I', b, at + 24, 20480)
        local = struct.unpack_from('<I', b, at + 42)[0]
        struct.pack_into('<I', b, local + 22, 20480)
    at = b.find(b'PK\x01\x02', at + 4)
open(path, 'wb').write(b)
)").arg(QString::fromLatin1(shortZip.toUtf8().toHex())),
                               &ok);
        if (ok) {
            QDir(dest).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(dest));
            EXPECT_EQ(unpackArchive(shortZip, dest, nullptr, 0, 1), -103);
            EXPECT_EQ(HUX::lastErrorText(),
                      QStringLiteral("error in reading current file: entry \"cut.bin\" holds 10240 "
                                     "bytes, not the 20480 it states"));
            EXPECT_FALSE(QFileInfo::exists(dest + QStringLiteral("cut.bin")));
        }
    }

    // An entry that cannot be written fails the unpacking.
    QDir(dest).removeRecursively();
    // A folder stands where the file stations.csv should go, so its output cannot be opened even
    // though overwriting is allowed.
    ASSERT_TRUE(QDir().mkpath(dest + QStringLiteral("stations.csv")));
    EXPECT_EQ(unpackArchive(fixture(QStringLiteral("mixed.zip")), dest, nullptr, 0, 1), -1);
    EXPECT_PRED2(errorStartsWith, HUX::lastErrorText(), "error opening output file");

    // An archive without entries: the zip library does not open it, so it is
    // read as a compressed single file, which it is not either.
    const QString empty = in + QStringLiteral("empty.zip");
    {
        // The inner block ends the device's life, and with it the writing, before the archive is
        // opened for reading.
        ZipDevice device;
        ASSERT_TRUE(device.openArchive(empty, QIODevice::WriteOnly));
    }
    EXPECT_EQ(unpackArchive(empty, dest, nullptr, 0, 1), -3);
    EXPECT_PRED2(errorStartsWith, HUX::lastErrorText(), "incorrect header check");
    EXPECT_FALSE(QFileInfo::exists(dest + QStringLiteral("empty")));
}

TEST_F(ArchiveTest, SizeLimit)
{
    ArchiveLimits limits;
    // The CSV is longer than 5000 bytes and no longer than 7694, so the first limit stops it and
    // the second lets it through. Going over the limit gives -108 for gzip, .Z and zip alike and
    // must leave no file behind.
    limits.maxTotalBytes = 5000;
    EXPECT_EQ(unpackArchive(fixture(QStringLiteral("stations.csv.gz")), dest, nullptr, 0, 1, limits), -108);
    EXPECT_PRED2(errorStartsWith, HUX::lastErrorText(), "unpacked data exceed the size limit");
    EXPECT_EQ(unpackArchive(fixture(QStringLiteral("stations10.Z")), dest, nullptr, 0, 1, limits), -108);
    EXPECT_EQ(unpackArchive(fixture(QStringLiteral("mixed.zip")), dest, nullptr, 0, 1, limits), -108);
    EXPECT_TRUE(filesBelow(dest).isEmpty()) << filesBelow(dest).join(QLatin1Char(' ')).toStdString();
    limits.maxTotalBytes = 7694;
    EXPECT_EQ(unpackArchive(fixture(QStringLiteral("stations.csv.gz")), dest, nullptr, 0, 1, limits), 0);
}

// ------------------------------------------------------- nested archives

TEST_F(ArchiveTest, NestedArchivesUnpackRoundByRound)
{
    RMessageLog log;
    ASSERT_TRUE(unpackNestedArchives(fixture(QStringLiteral("nested.zip")), dest, true, log));
    EXPECT_EQ(log.lineCount(), 0);
    // Only the innermost file is left: the archives met on the way are removed once they are
    // unpacked. With false as the third argument, unpacking stops after the outer zip and a.zip
    // stays as it is.
    EXPECT_EQ(filesBelow(dest), QStringList{QStringLiteral("2/b")});
    EXPECT_EQ(read(QStringLiteral("2/b")), original("stations.csv"));

    QDir(dest).removeRecursively();
    QDir().mkpath(dest);
    ASSERT_TRUE(unpackNestedArchives(fixture(QStringLiteral("nested.zip")), dest, false, log));
    EXPECT_EQ(filesBelow(dest), QStringList{QStringLiteral("a.zip")});

    EXPECT_FALSE(unpackNestedArchives(parent + QStringLiteral("/missing.zip"), dest, true, log));
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("ERROR:\tcould not open compressed file: %1/missing.zip").arg(parent)});
}

TEST_F(ArchiveTest, NestedArchivesStayInsideADestinationWithoutItsSeparator)
{
    // A zip of a GNU tar.gz and of a zip holding d.gz, unpacked into dest/sub
    // named without its final "/": every round stays below dest/sub.
    const QString sub = dest + QStringLiteral("sub");
    ASSERT_TRUE(QDir().mkpath(sub));
    RMessageLog log;
    ASSERT_TRUE(unpackNestedArchives(fixture(QStringLiteral("nested_tgz.zip")), sub, true, log))
        << log.lines().join(QLatin1Char(' ')).toStdString();
    // A tar is not opened by this function, so inner.tar is an end result here, and the test
    // unpacks it by itself into "in" to check its content.
    EXPECT_EQ(filesBelow(dest), (QStringList{QStringLiteral("sub/2/inner.tar"), QStringLiteral("sub/3/d")}))
        << filesBelow(dest).join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(read(QStringLiteral("sub/3/d")), original("sample.bin"));
    QStringList extracted;
    ASSERT_EQ(untarArchive(dest + QStringLiteral("sub/2/inner.tar"), in, &extracted), HUX::NoErr);
    EXPECT_EQ(testsupport::readBytes(in + QStringLiteral("inner/stations.csv")), original("stations.csv"));
    expectNothingBesideDestination();
}

// A zip that holds a zip that holds ... depth levels deep.
QString nestedChain(const QString &folder, int depth, const QByteArray &content)
{
    QString inner = folder + QStringLiteral("/level%1.txt").arg(depth);
    testsupport::writeBytes(inner, content);
    // Builds from the inside out. With a depth of 6, level5.zip holds level6.txt, level4.zip holds
    // level5.zip and so on up to level0.zip, the outermost of six archives, whose path is
    // returned.
    for (int level = depth - 1; level >= 0; --level) {
        const QString zip = folder + QStringLiteral("/level%1.zip").arg(level);
        ZipDevice device;
        device.openArchive(zip, QIODevice::WriteOnly);
        device.addFile(QFileInfo(inner).fileName(), folder + QLatin1Char('/'));
        // The archive has to be closed before the next round packs it, or an unfinished file would
        // go into the outer zip.
        device.close();
        inner = zip;
    }
    return inner;
}

TEST_F(ArchiveTest, NestingIsBounded)
{
    const QString work = dir.path() + QStringLiteral("/work");
    ASSERT_TRUE(QDir().mkpath(work));
    const QString chain = nestedChain(work, 6, QByteArray(3000, 'x'));

    RMessageLog log;
    ArchiveLimits limits;
    // Three rounds are too few for a chain of six archives, so the call fails with a message about
    // the depth. With ten allowed, the innermost text comes out in folder 5.
    limits.maxRounds = 3;
    EXPECT_FALSE(unpackNestedArchives(chain, dest, true, log, limits));
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("ERROR:\tarchives are nested more than 3 levels deep")});

    QDir(dest).removeRecursively();
    QDir().mkpath(dest);
    // The log collects lines across calls, and the comparison below expects exactly one, so the
    // earlier error has to go first.
    log.clear();
    limits.maxRounds = 10;
    ASSERT_TRUE(unpackNestedArchives(chain, dest, true, log, limits));
    EXPECT_EQ(filesBelow(dest), QStringList{QStringLiteral("5/level6.txt")});

    // The size limit holds for the whole run, not for each archive.
    QDir(dest).removeRecursively();
    QDir().mkpath(dest);
    log.clear();
    // The text alone has 3000 bytes and passes this limit. The error names level6.txt, so the
    // inner zips before it, small because 3000 equal bytes pack well, stay under 2500 together.
    limits.maxTotalBytes = 2500;
    EXPECT_FALSE(unpackNestedArchives(chain, dest, true, log, limits));
    EXPECT_EQ(log.lines(),
              QStringList{QStringLiteral("ERROR:\tunpacked data exceed the size limit: entry \"level6.txt\"")});
}

} // namespace

} // namespace archives_test

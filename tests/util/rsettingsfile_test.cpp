/*
 * Checks RSettingsFile, a store of groups with keys and values that is read from a text file,
 * changed in memory and written back as a whole. Keys are reached through the selected group, set
 * by setGroup, by the constructor's third argument or by the last header read. The destructor
 * saves pending changes, so many tests put the object in a block of its own and look at the file
 * after it. Raw bytes are compared where the file format matters, and a second object where
 * reading back matters.
 */
#include "rsettingsfile.h"

#include "huxerror.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace rsettingsfile_test {

using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

class SettingsFileTest : public ::testing::Test
{
protected:
    // Gives a path in the test's folder and creates no file, so a store opened on it starts empty.
    QString file(const QString &name = QStringLiteral("s.settings")) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(SettingsFileTest, WritesSortedGroupsAndKeysWithBlankLineBeforeEachHeader)
{
    {
        // Groups and keys are set in reverse order, so the expected text shows that sorting
        // happens on writing and not by luck. The first header has its blank line too, hence the
        // file starts with a line end.
        RSettingsFile s(file());
        s.setGroup("Beta");
        s.setValue("x", "1");
        s.setGroup("Alpha");
        s.setValue("b", "2");
        s.setValue("a", "3");
        s.save();
    }
    EXPECT_EQ(readBytes(file()), QByteArray("\n[Alpha]\na = 3\nb = 2\n\n[Beta]\nx = 1\n"));
}

// Saving what the file already holds leaves the file alone (the same
// inode: nothing was replaced); any difference, also one written by another
// program in between, is written.
TEST_F(SettingsFileTest, UnchangedSettingsAreNotWrittenAgain)
{
    RSettingsFile s(file());
    s.setGroup("Main");
    s.setValue("key", "one");
    s.save();
    // A save that replaces the file puts a new inode under the name, so equal inode numbers show
    // that nothing was written.
    struct stat before;
    ASSERT_EQ(::stat(QFile::encodeName(file()).constData(), &before), 0);

    s.setValue("key", "one");
    s.save();
    // A store that has only read the file must produce the same bytes again, or its save would
    // replace the file.
    RSettingsFile again(file());
    again.save();
    struct stat after;
    ASSERT_EQ(::stat(QFile::encodeName(file()).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_FALSE(s.isModified());

    // Same size, other bytes: written.
    ASSERT_TRUE(writeBytes(file(), "\n[Main]\nkey = two\n"));
    // The store itself has no change here, so save must compare with the bytes on disk; neither
    // the modified mark nor the file size would reveal that "one" became "two".
    s.save();
    EXPECT_EQ(readBytes(file()), QByteArray("\n[Main]\nkey = one\n"));
    s.setValue("key", "three");
    s.save();
    EXPECT_EQ(readBytes(file()), QByteArray("\n[Main]\nkey = three\n"));
}

TEST_F(SettingsFileTest, OrderIsCaseSensitiveCodeUnitOrder)
{
    RSettingsFile s(file());
    // Selecting a group that does not exist creates it, even without keys.
    for (const char *g : {"setup", "Setup", "Font", "_x", "a"})
        s.setGroup(g);
    // Capitals come before the underscore and that before small letters (F 0x46, S 0x53, _ 0x5F, a
    // 0x61), independent of the locale.
    EXPECT_EQ(s.groups(), QStringList({"Font", "Setup", "_x", "a", "setup"}));
    s.setGroup("Font");
    for (const char *k : {"size", "Name", "name", "Bold"})
        s.setValue(k, "v");
    EXPECT_EQ(s.keys(), QStringList({"Bold", "Name", "name", "size"}));
}

TEST_F(SettingsFileTest, ReadsHandEditedFile)
{
    // CR LF line ends, a byte-order mark, keys before the first group, a
    // repeated header, blanks around keys and values, '=' inside a value.
    const QByteArray text = "\xEF\xBB\xBF"
                            "orphan = 1\r\n"
                            "[Setup]\r\n"
                            "old = gone\r\n"
                            "[Other]\r\n"
                            "  key   =   value  \r\n"
                            "key2=value=more\r\n"
                            "; note\r\n"
                            "# a = b\r\n"
                            "no equals sign\r\n"
                            "\r\n"
                            "[Setup]\r\n"
                            "HUXUSER = Grüße\r\n"
                            "empty =\r\n";
    ASSERT_TRUE(writeBytes(file(), text));
    RSettingsFile s(file());
    // The second [Setup] block replaces the first, so "old" is gone, and the group takes the place
    // of its last header.
    EXPECT_EQ(s.groups(), QStringList({"Other", "Setup"}));
    // The group whose header came last stays selected.
    EXPECT_EQ(s.keys(), QStringList({"HUXUSER", "empty"}));
    EXPECT_EQ(s.stringValue("HUXUSER"), QString::fromUtf8("Grüße"));
    // A key that is present with an empty value wins over the default here, unlike in intValue,
    // doubleValue and nonEmptyStringValue.
    EXPECT_EQ(s.stringValue("empty", "dflt"), QString());
    EXPECT_FALSE(s.isModified());

    s.setGroup("Other");
    EXPECT_EQ(s.stringValue("key"), "value");
    EXPECT_EQ(s.stringValue("key2"), "value=more");
    // "#" does not start a comment: any line with "=" is a key. The "; note" line is dropped just
    // because it has no "=".
    EXPECT_EQ(s.stringValue("# a"), "b");
    EXPECT_EQ(s.keyCount(), 3);
    // A key before the first header is dropped and does not open a group without a name.
    EXPECT_FALSE(s.hasGroup(""));
}

TEST_F(SettingsFileTest, HeaderNames)
{
    // After the outer blanks are cut, the leading "[" and one closing "]" are removed. The closing
    // one may be missing, a second one stays in the name, and blanks inside the brackets belong to
    // the name. "[" and "[]" open a group with an empty name.
    const struct {
        const char *line;
        const char *group;
    } cases[] = {
        {"[Setup]", "Setup"},   {"  [Setup]  ", "Setup"}, {"[ Setup ]", " Setup "},
        {"[Setup", "Setup"},    {"[", ""},                {"[]", ""},
        {"[a]]", "a]"},         {"[[x]", "[x"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(writeBytes(file(), QByteArray(c.line) + "\nk = v\n"));
        RSettingsFile s(file());
        EXPECT_EQ(s.groups(), QStringList{QString::fromLatin1(c.group)}) << c.line;
        EXPECT_EQ(s.stringValue("k"), "v") << c.line;
    }
}

TEST_F(SettingsFileTest, Utf8CodecRoundTripAndLocal8BitDefault)
{
    // The per-mille sign is not in Latin-1, so the default codec test below can tell Windows-1252
    // from it.
    const QString text = QString::fromUtf8("Température ° µ ‰");
    {
        RSettingsFile s(file(), "UTF-8", "G");
        s.setValue("t", text);
    }
    EXPECT_TRUE(readBytes(file()).contains(text.toUtf8()));
    // UTF-8 is written without a byte-order mark, although one is understood on reading.
    EXPECT_FALSE(readBytes(file()).startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(RSettingsFile(file(), "UTF-8", "G").stringValue("t"), text);

    // Without a codec the file is Windows-1252: one byte per letter here
    // except the per-mille sign, which that code page has as 0x89.
    {
        RSettingsFile s(file("w.settings"), nullptr, "G");
        s.setValue("t", text);
    }
    const QByteArray bytes = readBytes(file("w.settings"));
    EXPECT_TRUE(bytes.contains("Temp\xE9rature \xB0 \xB5 \x89")) << bytes.toHex().constData();
    EXPECT_EQ(RSettingsFile(file("w.settings"), nullptr, "G").stringValue("t"), text);

    // A UTF-8 byte-order mark wins over the missing codec.
    ASSERT_TRUE(writeBytes(file("bom.settings"), "\xEF\xBB\xBF[G]\nt = " + text.toUtf8() + "\n"));
    EXPECT_EQ(RSettingsFile(file("bom.settings"), nullptr, "G").stringValue("t"), text);
}

TEST_F(SettingsFileTest, Getters)
{
    // The rule behind these cases: a missing or blank number gives the default, but a text that is
    // no valid number gives 0. A caller therefore cannot count on its default for a damaged entry.
    RSettingsFile s(file(), nullptr, "G");
    s.setValue("n", "  42 ");
    s.setValue("bad", "12abc");
    s.setValue("big", "99999999999");
    s.setValue("empty", "");
    s.setValue("blank", "   ");
    s.setValue("d", " 2.5e3 ");
    s.setValue("comma", "2,5");
    s.setValue("list", "a,b,");
    s.setValue("hex", "00ff 1A-zz");
    s.setValue("str", "  spaced  ");

    EXPECT_EQ(s.intValue("n", 7), 42);
    EXPECT_EQ(s.intValue("bad", 7), 0);
    // 99999999999 is above 2147483647, the largest 32-bit int; it is neither cut nor clamped.
    EXPECT_EQ(s.intValue("big", 7), 0);
    EXPECT_EQ(s.intValue("empty", 7), 7);
    EXPECT_EQ(s.intValue("blank", 7), 7);
    EXPECT_EQ(s.intValue("missing", 7), 7);

    EXPECT_DOUBLE_EQ(s.doubleValue("d", 1.5), 2500.0);
    // The decimal sign is a point whatever the locale, so "2,5" is no number.
    EXPECT_DOUBLE_EQ(s.doubleValue("comma", 1.5), 0.0);
    EXPECT_DOUBLE_EQ(s.doubleValue("empty", 1.5), 1.5);
    EXPECT_DOUBLE_EQ(s.doubleValue("missing", 1.5), 1.5);

    EXPECT_EQ(s.stringValue("str", "x"), "spaced");
    // stringValue trims the default as well, while nonEmptyStringValue hands it back untouched.
    EXPECT_EQ(s.stringValue("missing", "  x "), "x");
    EXPECT_EQ(s.nonEmptyStringValue("missing", "  x "), "  x ");
    EXPECT_EQ(s.nonEmptyStringValue("blank", "  x "), "  x ");
    EXPECT_EQ(s.nonEmptyStringValue("str", "  x "), "spaced");

    // A separator at the end yields a last empty item, but a blank value yields no items at all.
    EXPECT_EQ(s.stringListValue("list", ','), QStringList({"a", "b", ""}));
    EXPECT_EQ(s.stringListValue("blank", ','), QStringList());
    EXPECT_EQ(s.stringListValue("missing", ','), QStringList());

    // Characters that are no hex digits are skipped: "00ff 1A-zz" leaves 00ff1A, three bytes. The
    // length is given because the first byte is zero and would end a C string.
    EXPECT_EQ(s.bytesValue("hex", "dflt"), QByteArray("\x00\xff\x1a", 3));
    EXPECT_EQ(s.bytesValue("empty", "dflt"), QByteArray("dflt"));
    EXPECT_EQ(s.bytesValue("missing", "dflt"), QByteArray("dflt"));
}

TEST_F(SettingsFileTest, ExistingPathValueTurnsBackslashesIntoSlashes)
{
    const QString existing = dir.path() + "/sub";
    ASSERT_TRUE(QDir().mkpath(existing));
    RSettingsFile s(file(), nullptr, "G");
    QString stored = existing;
    stored.replace('/', '\\');
    // Stored with backslashes and outer blanks, so the value names the folder only after trimming
    // and converting.
    s.setValue("there", " " + stored + " ");
    s.setValue("gone", dir.path() + "/nothing");
    EXPECT_EQ(s.existingPathValue("there", "x"), existing);
    // The stored path does not exist, so the default is used. It is trimmed and converted in the
    // same way but need not exist.
    EXPECT_EQ(s.existingPathValue("gone", " C:\\dflt\\x "), "C:/dflt/x");
    EXPECT_EQ(s.existingPathValue("missing", "a\\b"), "a/b");
}

TEST_F(SettingsFileTest, SettersStoreTheirTexts)
{
    RSettingsFile s(file(), nullptr, "G");
    s.setIntValue("i", -17);
    s.setDoubleValue("d1", 0.1);
    s.setDoubleValue("d2", 1e-5);
    // Doubles are written with six significant digits: 1234567 becomes 1.23457e+06 and reads back
    // as 1234570.
    s.setDoubleValue("d3", 1234567.0);
    s.setDoubleValue("d4", 100.0);
    // The separator follows each item, the last one included, so two items give "a;b;".
    s.setStringListValue("l", {"a", "b"}, ';');
    s.setStringListValue("e", {}, ';');
    s.setBytesValue("b", QByteArray("\x01\xAB\xff", 3));
    s.setValue("v", "  kept  ");
    const struct {
        const char *key;
        const char *text;
    } expected[] = {
        {"i", "-17"}, {"d1", "0.1"}, {"d2", "1e-05"}, {"d3", "1.23457e+06"}, {"d4", "100"},
        {"l", "a;b;"}, {"e", ""}, {"b", "01abff"},
    };
    // The object is still alive, so the file has to be written before its bytes are read.
    s.save();
    const QByteArray bytes = readBytes(file());
    for (const auto &e : expected)
        EXPECT_TRUE(bytes.contains(QByteArray("\n") + e.key + " = " + e.text + "\n")) << e.key;
    // Values are written untrimmed (the blanks are lost only on reading).
    EXPECT_TRUE(bytes.contains("\nv =   kept  \n"));
}

TEST_F(SettingsFileTest, ValuesAndKeysNeverChangeTheFileStructure)
{
    // Line ends become blanks on writing; blanks at both ends are lost on
    // reading, as for every value.
    const struct {
        const char *key;
        const char *value;
        // The key as it must be found after reading, which differs from the one set when that held
        // line ends or outer blanks.
        const char *readKey;
        const char *readValue;
    } cases[] = {
        {"inject", "x\n[General]\nkey=y", "inject", "x [General] key=y"},
        {"crlf", "a\r\nb\r\n", "crlf", "a  b"},
        {"cr", "a\rb", "cr", "a b"},
        {"header", "\n[General]", "header", "[General]"},
        {"padded", "  v  ", "padded", "v"},
        {"line\nkey", "1", "line key", "1"},
        {"cr\rkey", "2", "cr key", "2"},
        {" spaced ", "3", "spaced", "3"},
    };
    {
        RSettingsFile s(file(), nullptr, "Main");
        for (const auto &c : cases)
            s.setValue(c.key, c.value);
        // Group names get the same treatment, or the second part would stand as a line of its own
        // below the header.
        s.setGroup("Two\nLines");
        s.setValue("k", "v");
    }
    const QByteArray bytes = readBytes(file());
    // Two line ends for the blank line and header of Main, one for each of the 8 keys, and three
    // for the second group with its one key: 13. A line end that slipped through from a key or
    // value would raise the count.
    EXPECT_EQ(bytes.count('\n'), 2 + int(sizeof(cases) / sizeof(cases[0])) + 3) << bytes.constData();
    EXPECT_FALSE(bytes.contains('\r'));
    EXPECT_TRUE(bytes.contains("\ninject = x [General] key=y\n")) << bytes.constData();

    RSettingsFile back(file());
    EXPECT_EQ(back.groups(), QStringList({"Main", "Two Lines"}));
    // After reading, the last group in the file, "Two Lines", is selected.
    back.setGroup("Main");
    EXPECT_EQ(back.keyCount(), int(sizeof(cases) / sizeof(cases[0])));
    for (const auto &c : cases) {
        EXPECT_TRUE(back.keys().contains(c.readKey)) << c.readKey;
        // "a\r\nb\r\n" comes back with two blanks between the letters, since CR and LF are
        // replaced one by one; the pair at the end is trimmed away.
        EXPECT_EQ(back.stringValue(c.readKey, "missing"), c.readValue) << c.readKey;
    }
}

TEST_F(SettingsFileTest, KeysTheFileCannotHoldAreRefused)
{
    // A key with "=" would be cut at it and one starting with "[" (after
    // blanks or a line end) would open a group: neither is stored.
    RSettingsFile s(file(), nullptr, "Main");
    s.setValue("kept", "1");
    for (const char *key : {"a=b", "[x", "  [x", "\n[x", "=", "x=", "[x]"}) {
        // Cleared for each key, so the error text checked below cannot stem from an earlier one.
        HUX::clearLastError();
        s.setValue(key, "v");
        s.setIntValue(key, 7);
        // The default comes back, so the refused key is not in the store either, not just absent
        // from the file.
        EXPECT_EQ(s.stringValue(key, "refused"), "refused") << key;
        EXPECT_TRUE(HUX::lastErrorText().contains("cannot be stored")) << key;
    }
    // A "[" or "=" inside a key is harmless.
    s.setValue("a[1]", "2");
    EXPECT_EQ(s.keys(), QStringList({"a[1]", "kept"}));
    s.save();
    EXPECT_EQ(readBytes(file()), QByteArray("\n[Main]\na[1] = 2\nkept = 1\n"));
}

TEST_F(SettingsFileTest, FilesWrittenBeforeReadAsBefore)
{
    // No escape is decoded: backslashes, percent signs and quotes stay text.
    ASSERT_TRUE(writeBytes(file(), "[Paths]\nwin = C:\\new\\table\\%3D\nq = \"a\\nb\"\n"));
    RSettingsFile s(file(), nullptr, "Paths");
    EXPECT_EQ(s.stringValue("win"), "C:\\new\\table\\%3D");
    EXPECT_EQ(s.stringValue("q"), "\"a\\nb\"");
}

TEST_F(SettingsFileTest, NoGroupSelected)
{
    RSettingsFile s(file());
    // Without a selected group the value is dropped, which is why the store counts as unmodified
    // below.
    s.setValue("k", "v");
    s.clearGroup();
    EXPECT_FALSE(s.removeKey("k"));
    EXPECT_TRUE(s.keys().isEmpty());
    EXPECT_EQ(s.keyCount(), 0);
    EXPECT_EQ(s.stringValue("k", "d"), "d");
    EXPECT_FALSE(s.isModified());
    // A store without any group writes nothing and creates no file.
    s.save();
    EXPECT_FALSE(QFileInfo::exists(file()));
}

TEST_F(SettingsFileTest, ModifiedMark)
{
    RSettingsFile s(file());
    s.setGroup("G");
    EXPECT_FALSE(s.isModified()) << "creating a group marks nothing";
    EXPECT_FALSE(s.removeKey("none"));
    EXPECT_FALSE(s.isModified());
    s.setValue("a", "x=1");
    EXPECT_TRUE(s.isModified());
    s.save();
    EXPECT_FALSE(s.isModified());
    EXPECT_TRUE(s.removeKey("a"));
    EXPECT_TRUE(s.isModified());
    s.save();
    s.clearGroup();
    // The group had no keys left, yet clearing it still counts as a change.
    EXPECT_TRUE(s.isModified());
}

TEST_F(SettingsFileTest, ReplaceInValues)
{
    RSettingsFile s(file());
    s.setGroup("A");
    s.setValue("p", "C:/old/x;C:/old/y");
    s.setValue("q", "none");
    s.setGroup("B");
    s.setValue("p", "C:/old/z");
    s.save();
    // Counts changed values, not replacements: the text occurs twice in A's value p, but the
    // answer is 1.
    EXPECT_EQ(s.replaceInValues("C:/old", "/new", "A"), 1);
    EXPECT_TRUE(s.isModified());
    s.setGroup("A");
    EXPECT_EQ(s.stringValue("p"), "/new/x;/new/y");
    EXPECT_EQ(s.replaceInValues("C:/old", "/new", "Missing"), 0);
    // An empty group name means every group. A was already converted, so the one change left is in
    // B.
    EXPECT_EQ(s.replaceInValues("C:/old", "/new", ""), 1);
    s.setGroup("B");
    EXPECT_EQ(s.stringValue("p"), "/new/z");
    s.save();
    EXPECT_EQ(s.replaceInValues("absent", "x"), 0);
    // An empty search text matches nothing. The save before these calls resets the mark, so the
    // last check shows that neither call set it.
    EXPECT_EQ(s.replaceInValues("", "x"), 0);
    EXPECT_FALSE(s.isModified());
}

TEST_F(SettingsFileTest, ReloadDropsUnsavedChangesAndReselects)
{
    {
        RSettingsFile s(file(), nullptr, "G");
        s.setValue("k", "saved");
    }
    RSettingsFile s(file(), nullptr, "G");
    s.setValue("k", "unsaved");
    s.setGroup("New");
    // Without an argument reload selects the former group again. "New" was never saved, so it is
    // created anew and has no keys.
    s.reload();
    EXPECT_TRUE(s.hasGroup("New"));
    EXPECT_TRUE(s.keys().isEmpty());
    s.reload("G");
    EXPECT_EQ(s.stringValue("k"), "saved");
}

TEST_F(SettingsFileTest, DestructorSavesChangesAndSaveToNewPathSticks)
{
    {
        RSettingsFile s(file(), nullptr, "G");
        s.setValue("k", "v");
        // Saving under another name makes that the store's path: the later change goes there
        // through the destructor, and the first path is never created.
        s.save(file("other.settings"));
        s.setValue("k", "w");
    }
    EXPECT_FALSE(QFileInfo::exists(file()));
    EXPECT_EQ(RSettingsFile(file("other.settings"), nullptr, "G").stringValue("k"), "w");
}

TEST_F(SettingsFileTest, FailedWriteIntoMissingFolder)
{
    const QString path = dir.path() + "/missing/folder/s.settings";
    RSettingsFile s(path, nullptr, "G");
    s.setValue("k", "v");
    s.save();
    EXPECT_TRUE(s.isModified());
    // The failed save drops the selection but not the data, so keys() is empty while the value is
    // still held.
    EXPECT_TRUE(s.keys().isEmpty()) << "no group is selected after a failed write";
    EXPECT_FALSE(QFileInfo::exists(path));
    // Once the folder exists the next save (here the destructor's) succeeds.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    // Needed because the failure left no group selected; the value set before it is then written
    // without being set again.
    s.setGroup("G");
    s.save();
    EXPECT_FALSE(s.isModified());
    EXPECT_EQ(RSettingsFile(path, nullptr, "G").stringValue("k"), "v");
}

TEST_F(SettingsFileTest, WriteGoesThroughTemporaryFileAndRename)
{
    // The old file is replaced as a whole: a hard link to the old inode
    // still shows the old text, so the new text never overwrote it in place.
    {
        RSettingsFile s(file(), nullptr, "G");
        s.setValue("k", "old");
    }
    const QString link = file("link.settings");
    ASSERT_EQ(::link(QFile::encodeName(file()).constData(), QFile::encodeName(link).constData()), 0);
    {
        RSettingsFile s(file(), nullptr, "G");
        s.setValue("k", "new");
    }
    EXPECT_EQ(RSettingsFile(file(), nullptr, "G").stringValue("k"), "new");
    // Writing in place would change the text behind this second name too, as both would share one
    // inode.
    EXPECT_EQ(RSettingsFile(link, nullptr, "G").stringValue("k"), "old");
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

} // namespace

namespace {

// Both ways of saving replace the file as a whole, keep the permission bits
// of the file they replace, leave nothing beside it and write nothing when
// the folder is missing; the one without a sync only skips the wait for the
// disk.
TEST_F(SettingsFileTest, SavesWithAndWithoutSyncReplaceTheFileAlike)
{
    for (const bool sync : {true, false}) {
        SCOPED_TRACE(sync ? "with sync" : "without sync");
        // A folder for each pass, since files left by the first pass would falsify the entry count
        // and the permission bits of the second.
        QTemporaryDir folder;
        const QString path = folder.filePath("s.settings");
        {
            RSettingsFile s(path, nullptr, "G");
            // Set before the block ends, because the destructor does the saving here.
            s.setSyncOnSave(sync);
            s.setValue("k", "old");
        }
        // The new file is a different inode, so these bits survive only if the save carries them
        // over. Other users have no access under 0640, which a usual mask of 022 would grant them.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
        const QString link = folder.filePath("link.settings");
        ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);
        {
            RSettingsFile s(path, nullptr, "G");
            s.setSyncOnSave(sync);
            s.setValue("k", "new");
            EXPECT_TRUE(s.save());
            EXPECT_FALSE(s.isModified());
        }
        EXPECT_EQ(RSettingsFile(path, nullptr, "G").stringValue("k"), "new");
        EXPECT_EQ(RSettingsFile(link, nullptr, "G").stringValue("k"), "old");
        struct stat st = {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        // The mask removes the file type from st_mode and leaves the permission bits.
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        // Hidden files are listed too, so a leftover temporary file with a leading dot would be
        // counted beside the two expected names.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);

        const QString missing = folder.path() + "/missing/s.settings";
        RSettingsFile m(missing, nullptr, "G");
        m.setSyncOnSave(sync);
        m.setValue("k", "v");
        HUX::clearLastError();
        EXPECT_FALSE(m.save()) << "a save that wrote nothing says so";
        EXPECT_TRUE(HUX::lastErrorText().contains(QStringLiteral("could not be written")));
        EXPECT_TRUE(HUX::lastErrorText().contains(missing)) << HUX::lastErrorText().toStdString();
        EXPECT_TRUE(m.isModified());
        // A save must not create the missing folder by itself.
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(missing).absolutePath()));
    }
}

// A first file without a sync gets the bits the process's mask leaves of
// 0666, as one written with a sync does.
TEST_F(SettingsFileTest, FirstFileWithoutSyncFollowsTheMask)
{
    // The mask belongs to the whole process, so it is put back before any ASSERT could leave the
    // test early. It has to be in force while the block closes, when the destructor creates the
    // file.
    const mode_t old = ::umask(027);
    {
        RSettingsFile s(file(), nullptr, "G");
        s.setSyncOnSave(false);
        s.setValue("k", "v");
    }
    ::umask(old);
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(file()).constData(), &st), 0);
    // 0666 without the bits of 027 is 0640; a temporary file's private 0600 must not remain.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(RSettingsFile(file(), nullptr, "G").stringValue("k"), "v");
}

} // namespace

} // namespace rsettingsfile_test

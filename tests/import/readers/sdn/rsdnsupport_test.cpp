// The SeaDataNet support data read from the staged installation, the CDI
// store, the collection attributes of a primary variable, the merge by codes
// and the semantic-header and reference lines.

#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "rimportvariable.h"
#include "rmessagelog.h"
#include "rsdnsemanticheader.h"
#include "rsdnsupport.h"
#include "rsdntxtfilereader.h"
#include "rtextfile.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace rsdnsupport_test {

using V = HUXVariable;

namespace {

// The path ends in a slash, the form in which the user folder and the absent folder below are also
// handed to RSdnSupport::init.
QString stageFolder()
{
    return QStringLiteral(TIDESCOPE_STAGE_DIR) + QLatin1Char('/');
}

// Gives a test a temporary folder with a user tree inside. It does not call RSdnSupport::init
// itself, because a test has to write its user settings first; a test that needs the support data
// calls init in its body.
class SdnSupport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        user = dir.filePath(QStringLiteral("user/"));
        ASSERT_TRUE(QDir().mkpath(user + QStringLiteral("import")));
    }
    // googletest runs this even after a failed ASSERT has ended the test body early, so the static
    // support data does not leak into the next test. It also runs after tests that never called
    // init, such as CdiSummaryIdentifiers, so release has to work without one.
    void TearDown() override { RSdnSupport::release(); }

    // Takes a name relative to the temporary folder and returns the full path, so a call can be
    // nested in a load call. The check is an EXPECT because a fatal ASSERT cannot be used in a
    // function that returns a value.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(testsupport::writeBytes(path, bytes));
        return path;
    }

    QTemporaryDir dir;
    // Set in SetUp, with a trailing slash; the settings file belongs in its import subfolder.
    QString user;
};

TEST_F(SdnSupport, InstalledSettingsUserOverridesAndFixedLabels)
{
    // The file must exist before init reads it. Its three labels try three things: replace an
    // installed label through a P011 code, change a fixed label, and add an entry with an empty
    // value.
    write(QStringLiteral("user/import/sdn_import_settings.xml"),
          "<?xml version=\"1.0\"?><S><Labels>"
          "<Entry code=\"SDN:P011::TEMPPR01\" value=\"Water temperature\"/>"
          "<Entry code=\"SDN:P01::DTUT8601\" value=\"Time\"/>"
          "<Entry code=\"SDN:P01::EMPTY\" value=\"\"/>"
          "</Labels><PrimaryVarAttributes><Group>"
          "<Entry code=\"SDN:P011::XXXXXX01\" value=\"deep,Ocean,Profiles\"/></Group>"
          "</PrimaryVarAttributes></S>");
    RSdnSupport::init(stageFolder(), user);
    ASSERT_TRUE(RSdnSupport::isInitialized());
    // Refers to the static settings object, so it must not be used after release.
    const RSdnImportSettings &s = *RSdnSupport::settings;
    // Installed entries, one replaced by the user's file (its P011 code
    // rewritten), and the fixed entries the files cannot change.
    EXPECT_EQ(s.label(RSdnImportSettings::Labels, QStringLiteral("SDN:P06::UPDB"), {}), "dbar");
    EXPECT_EQ(s.label(RSdnImportSettings::Labels, QStringLiteral("SDN:P01::TEMPPR01"), {}),
              "Water temperature");
    // The user's file says "Time" for this code, yet the fixed text wins.
    EXPECT_EQ(s.label(RSdnImportSettings::Labels, QStringLiteral("SDN:P01::DTUT8601"), {}), "time_ISO8601");
    EXPECT_EQ(s.label(RSdnImportSettings::Labels, QStringLiteral("SDN:P06::TISO"), {}),
              "years since 0000-01-01");
    // An entry with an empty value counts as no label.
    EXPECT_FALSE(s.hasLabel(QStringLiteral("SDN:P01::EMPTY")));
    // P011 is rewritten to P01 in this section too, and the entry is found although it sits inside
    // a Group element.
    EXPECT_EQ(s.label(RSdnImportSettings::PrimaryVarAttributes, QStringLiteral("SDN:P01::XXXXXX01"), {}),
              "deep,Ocean,Profiles");

    // 34 vertical codes (DEPHPR01 twice), the fixed header columns, the
    // three template meta variables and one per CDI column line.
    EXPECT_EQ(RSdnSupport::verticalCodes->size(), 34);
    // The container keeps repeated keys, so this code counts twice in the size of 34.
    EXPECT_EQ(RSdnSupport::verticalCodes->count(QStringLiteral("SDN:P01::DEPHPR01")), 2);
    EXPECT_EQ(RSdnSupport::headerColumns->value(8), "Bot. Depth [m]");
    ASSERT_EQ(RSdnSupport::cdiColumns->size(), 7);
    EXPECT_EQ(RSdnSupport::cdiColumns->at(0), "Data set name");
    // The CDI variables follow the three template ones, so CDI column i sits at index 3 + i.
    ASSERT_EQ(RSdnSupport::extraMetaVariables->size(), 3 + 7);
    EXPECT_EQ(RSdnSupport::extraMetaVariables->at(0)->varType(), V::METASDNINSTRUMENTINFO);
    EXPECT_EQ(RSdnSupport::extraMetaVariables->at(2)->varType(), V::METAREFERENCE);
    const RImportVariable *cdi = RSdnSupport::extraMetaVariables->at(3);
    EXPECT_EQ(cdi->label(), "Data set name");
    EXPECT_EQ(cdi->varType(), V::METABASIC);
    EXPECT_EQ(cdi->valueType(), V::INDEXED_TEXT);
    EXPECT_EQ(cdi->qualityFlagSet()->id(), HUXQualityFlagSet::SEADATANET);
    // For a CDI variable errorSource holds the index of its CDI column: the variable at index 3
    // has 0 and the one at index 9 has 6.
    EXPECT_EQ(cdi->errorSource(), 0);
    EXPECT_EQ(RSdnSupport::extraMetaVariables->at(9)->errorSource(), 6);
}

TEST_F(SdnSupport, MissingFilesLeaveOnlyTheFixedEntries)
{
    // Neither folder holds a settings file here: the first does not exist and the user's import
    // folder is empty. What remains is built in: three labels and the three template meta
    // variables.
    RSdnSupport::init(dir.filePath(QStringLiteral("nowhere/")), user);
    EXPECT_EQ(RSdnSupport::settings->labels().size(), 3);
    EXPECT_TRUE(RSdnSupport::cdiColumns->isEmpty());
    EXPECT_EQ(RSdnSupport::extraMetaVariables->size(), 3);
    RSdnImportSettings s;
    // Malformed XML and an absent file both make load return false.
    EXPECT_FALSE(s.load(write(QStringLiteral("bad.xml"), "<not xml")));
    EXPECT_FALSE(s.load(dir.filePath(QStringLiteral("absent.xml"))));
}

TEST_F(SdnSupport, CdiSummaryIdentifiers)
{
    // The second name is missing from the summary on purpose. A value list has one item per
    // requested column, in this order, with an empty text where the summary lacks the column.
    const QStringList columns{QStringLiteral("Data set name"), QStringLiteral("Absent column")};
    RSdnCdiStore store;
    // Three of the five rows are kept: 17, 18 and "zz". Row 19 has no number in its partner text
    // and row 20 has three fields where the heading has four. The lower-case heading local_cdi_id
    // is accepted as well.
    ASSERT_TRUE(store.loadCsv(
        write(QStringLiteral("a.csv"),
              "\"CDI-record id\",\"local_cdi_id\",\"CDI-partner\",\"Data set name\"\n"
              "\"17\",\"X_1/V3\",\"Some Institute (12) Branch (486)\",\"First\"\n"
              "\"18\",\"X_2\",\"486\",\"Sec.|.ond\"\n"
              "\"19\",\"X_3\",\"no code\",\"Dropped\"\n"
              "\"20\",\"X_4\",\"486\"\n"
              "\"zz\",\"X_5\",\"7\",\"\"\n"),
        columns));
    // The last bracketed number is the EDMO code; the version suffix goes.
    EXPECT_EQ(store.values(QStringLiteral("X_1"), QStringLiteral("486")), (QStringList{"First", ""}));
    // The suffix is cut when the row is stored, not when it is looked up, so a caller has to pass
    // the identifier without it.
    EXPECT_TRUE(store.values(QStringLiteral("X_1/V3"), QStringLiteral("486")).isEmpty());
    EXPECT_EQ(store.valuesForRecord(17), (QStringList{"First", ""}));
    // The key is the EDMO code, a colon and the local identifier. The partner text of this row is
    // just "486", so a number without brackets is accepted too.
    EXPECT_EQ(store.keyOfRecord(18), "486:X_2");
    EXPECT_TRUE(store.values(QStringLiteral("X_3"), QString()).isEmpty());
    EXPECT_TRUE(store.valuesForRecord(20).isEmpty()); // short line skipped
    EXPECT_EQ(store.keyOfRecord(0), "7:X_5");         // no number: record 0
    EXPECT_EQ(store.size(), 3);

    // Without its identifier columns a summary loads nothing.
    RSdnCdiStore other;
    // The first summary has a record id but neither a local identifier nor a partner. The second
    // has the local identifier but still no partner, which is not enough, since the key needs
    // both.
    EXPECT_FALSE(other.loadCsv(write(QStringLiteral("b.csv"), "\"CDI-record id\",\"Data set name\"\n"
                                                               "\"1\",\"x\"\n"),
                               columns));
    EXPECT_FALSE(other.loadCsv(write(QStringLiteral("c.csv"), "\"LOCAL_CDI_ID\",\"Data set name\"\n"
                                                               "\"A\",\"x\"\n"),
                               columns));
    EXPECT_TRUE(other.isEmpty());
}

TEST_F(SdnSupport, PrimaryVariableAttributesAreSafe)
{
    write(QStringLiteral("user/import/sdn_import_settings.xml"),
          "<S><PrimaryVarAttributes>"
          "<Entry code=\"SDN:P01::SHORT001\" value=\"only_name\"/>"
          "<Entry code=\"SDN:P01::EVIL0001\" value=\"../../up,Ocean,Profiles\"/>"
          "</PrimaryVarAttributes></S>");
    RSdnSupport::init(stageFolder(), user);
    // A settings entry found by the codes gives the three items; otherwise the name is
    // "collection_" plus the label. Missing items are filled with GeneralField and GeneralType. In
    // names a slash, backslash, comma and the pair ".." each become one underscore: "../x,y" gives
    // "__x_y", and "../../up" gives "____up". A comma left in the name would be taken for an item
    // separator.
    const struct
    {
        const char *label;
        const char *codes;
        QStringList expected;
    } cases[] = {
        {"Pressure", "SDN:P01::PRESPR01 SDN:P06::UPDB", {"profiles_pressure", "Ocean", "Profiles"}},
        {"Depth", "", {"collection_Depth", "GeneralField", "GeneralType"}},
        {"../x,y", "SDN:P01::DBINAA01 SDN:P06::ULAA", {"collection___x_y", "GeneralField", "GeneralType"}},
        {"a\\b/c", "", {"collection_a_b_c", "GeneralField", "GeneralType"}},
        {"Whatever", "SDN:P01::SHORT001", {"only_name", "GeneralField", "GeneralType"}},
        {"Whatever", "SDN:P01::EVIL0001", {"____up", "Ocean", "Profiles"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        V v(QLatin1String(c.label), QStringLiteral("m"), 2, HUXQualityFlagSet::HUX, V::BASIC, V::FLOAT, 4);
        // Without this test the "Depth" case would set an empty code text instead of leaving the
        // variable without codes.
        if (*c.codes)
            v.setCodes(QLatin1String(c.codes));
        const QStringList a = RSdnSupport::primaryVarAttributes(&v);
        EXPECT_EQ(a, c.expected);
        EXPECT_EQ(RSdnSupport::collectionNameFor(&v, QStringLiteral("fallback")), c.expected.first());
    }
    // The fallback is used for a null variable. The variables above got a name of their own, even
    // the one without codes.
    EXPECT_EQ(RSdnSupport::collectionNameFor(nullptr, QStringLiteral("fallback")), "fallback");
}

TEST_F(SdnSupport, MergeByCodes)
{
    RSdnSupport::init(stageFolder(), user);
    auto var = [](const char *label, const char *codes) {
        auto *v = new V(QLatin1String(label), QStringLiteral("degC"), 3, HUXQualityFlagSet::SEADATANET,
                        V::BASIC, V::FLOAT, 4);
        v->setCodes(QLatin1String(codes));
        return v;
    };
    // Temp2 holds the code that the source file calls Temperature, so here name and code point to
    // different variables.
    HUXVariableSet target({}, {var("Pressure", "SDN:P01::PRESPR01"), var("Temperature", "SDN:P01::TEMPPR01"),
                               var("Temp2", "SDN:P01::TEMPS901")},
                          0, {}, 0, 0, 0, 0);
    HUXVariableSet source({}, {var("Pressure", "SDN:P01::PRESPR02"), var("Temperature", "SDN:P01::TEMPS901"),
                               var("Temperature", "SDN:P01::TEMPXX99"), var("Oxygen", "SDN:P01::DOXYZZXX")},
                          0, {}, 0, 0, 0, 0);
    // Traced by source variable: PRESPR02 joins the codes of Pressure; Temperature with TEMPS901
    // becomes Temp2, so nothing is added; Temperature with TEMPXX99 matches no code while its name
    // is taken, so it is added as Temperature_(1); Oxygen is added unchanged. Three variables
    // become five.
    RSdnSupport::mergeVariables(&target, &source, nullptr);
    QStringList labels;
    for (HUXVariable *v : target.variables())
        labels << v->label() + QLatin1Char('=') + v->codes();
    // The primary adds its codes; a same-named variable of other codes takes
    // the name of the variable that holds them, or a new unique name.
    EXPECT_EQ(labels, (QStringList{"Pressure=SDN:P01::PRESPR01 | SDN:P01::PRESPR02",
                                   "Temperature=SDN:P01::TEMPPR01", "Temp2=SDN:P01::TEMPS901",
                                   "Temperature_(1)=SDN:P01::TEMPXX99", "Oxygen=SDN:P01::DOXYZZXX"}));
    // The merge renames in the source set as well, so that its labels agree with those of the
    // target.
    EXPECT_EQ(source.variable(1)->label(), "Temp2");
}

// --- Semantic header ----------------------------------------------------------

TEST(SdnSemanticHeader, EntryLines)
{
    RSdnSupport::init(QString(), QString());
    // The three elements may come in any order, and a unit in brackets is cut from the name. A
    // missing local prefix costs a warning, a missing or empty element an error. Cruise and
    // Latitude name header columns, so they are turned down without a message: valid is false with
    // both counts at 0. The last line gives two errors, for the absent subject and the unclosed
    // units.
    const struct
    {
        const char *line;
        bool valid;
        const char *name;
        int errors, warnings;
    } cases[] = {
        {"//<subject>SDN:LOCAL:TEMP</subject><object>SDN:P01::TEMPPR01</object><units>SDN:P06::UPAA</units>",
         true, "TEMP", 0, 0},
        {"//<units>SDN:P06::UPAA</units><object>SDN:P01::X</object><subject>SDN:LOCAL:T2 [degC]</subject>",
         true, "T2", 0, 0},
        {"//<subject>TEMP</subject><object>SDN:P01::TEMPPR01</object><units>SDN:P06::UPAA</units>", true,
         "TEMP", 0, 1},
        {"//<subject>SDN:LOCAL:TEMP</subject><object>SDN:P01::TEMPPR01</object>", false, "TEMP", 1, 0},
        {"//<subject>SDN:LOCAL:Cruise</subject><object>SDN:P01::A</object><units>SDN:P06::B</units>", false,
         "Cruise", 0, 0},
        {"//<subject>SDN:LOCAL:Latitude [degrees_north]</subject><object>SDN:P01::A</object><units>B</units>",
         false, "Latitude", 0, 0},
        {"//<subject></subject><object>A</object><units>B</units>", false, "", 1, 0},
        {"//<subject>SDN:LOCAL:</subject><object>A</object><units>B</units>", false, "", 1, 0},
        {"//<object>A</object><units>B", false, "", 2, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        // A new log and entry for each line, so the counts belong to that line alone.
        RMessageLog log;
        RSdnHeaderEntry e;
        EXPECT_EQ(RSdnSemanticHeader::parseEntry(e, QLatin1String(c.line), 7, &log), c.valid);
        EXPECT_EQ(e.name, QLatin1String(c.name));
        EXPECT_EQ(log.errorCount(), c.errors) << log.lines().join('\n').toStdString();
        EXPECT_EQ(log.warningCount(), c.warnings) << log.lines().join('\n').toStdString();
    }
    RSdnSupport::release();
}

TEST(SdnSemanticHeader, ReadStopsAtDoubleSlashAndDropsDuplicates)
{
    RSdnSupport::init(QString(), QString());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("h.txt"));
    ASSERT_TRUE(testsupport::writeBytes(
        path, "//SDN_parameter_mapping\n"
              "//<subject>SDN:LOCAL:A</subject><object>SDN:P011::AAAA</object><units>SDN:P061::UPAA</units>\n"
              "//<subject>SDN:LOCAL:B</subject><object>SDN:P01::BBBB</object><units>SDN:P06::U</units>"
              "<instrument>SDN:L22::T1</instrument><fall_rate>F</fall_rate>\n"
              "//<subject>SDN:LOCAL:a</subject><object>SDN:P01::CCCC</object><units>SDN:P06::U</units>\n"
              "//<subject>SDN:LOCAL:C</subject><object>SDN:P011::DDDD</object>\n"
              "//\n"
              "//consumed\n"
              "//next\n"));
    RTextFile file(path, nullptr);
    ASSERT_TRUE(file.open());
    // Makes the mapping line the current one; read goes on from the line after it.
    file.readLine();
    RMessageLog log;
    RSdnHeaderEntries entries;
    EXPECT_TRUE(RSdnSemanticHeader::read(entries, file, &log));
    // Names are compared without regard to case, so "A" and "a" clash and both are dropped, not
    // just the second. C has no units and is invalid. Only B is left, and read still returns true.
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.at(0).name, "B");
    // The end mark "//" and the line after it have both been read when read returns, so a further
    // readLine would give "//next".
    EXPECT_EQ(file.currentLine(), "//consumed");
    EXPECT_EQ(RSdnSemanticHeader::instrumentInfo(entries), "SDN:P01::BBBB SDN:L22::T1 F");
    // The leading space is part of the result.
    EXPECT_EQ(RSdnSemanticHeader::codesText(entries, 0), " SDN:P01::BBBB SDN:P06::U");
    const QString all = log.lines().join('\n');
    EXPECT_TRUE(all.contains("Duplicate variable name 'a' found (line=4). None of the 'a' variables will be "
                             "imported."))
        << all.toStdString();
    EXPECT_TRUE(all.contains("Invalid semantic header found ('//<subject>SDN:LOCAL:C</subject>"))
        << all.toStdString();
    EXPECT_FALSE(all.contains("P011 and/or P061")); // the renamed entry was dropped as a duplicate

    // Tested directly, because read above dropped both entries that carried the old P011 codes.
    RSdnHeaderEntries renamed{{QStringLiteral("X"), QStringLiteral("SDN:P011::AAAA"),
                               QStringLiteral("SDN:P061::UPAA"), {}, {}}};
    EXPECT_TRUE(RSdnSemanticHeader::renameInvalidCodes(renamed));
    EXPECT_EQ(renamed.at(0).object, "SDN:P01::AAAA");
    EXPECT_EQ(renamed.at(0).units, "SDN:P06::UPAA");
    RSdnSupport::release();
}

TEST(SdnSemanticHeader, References)
{
    // One object serves all calls, so parsing must clear what an earlier line left in it.
    RSdnReference r;
    EXPECT_TRUE(RSdnSemanticHeader::parseReference(
        r, QStringLiteral("//<sdn_reference xlink:href=\"https://x/y\" xlink:role=\"isDescribedBy\" "
                          "xlink:type=\"SDN:L23::CDI\"/>")));
    EXPECT_EQ(r.href, "https://x/y");
    EXPECT_EQ(r.role, "isDescribedBy");
    EXPECT_EQ(r.type, "SDN:L23::CDI");
    EXPECT_EQ(r.scope, "");
    // The closing quote of href is missing, so the value runs on to the next quote, the one that
    // opens the role.
    EXPECT_TRUE(RSdnSemanticHeader::parseReference(
        r, QStringLiteral("//<sdn_reference xlink:href=\"https://broken xlink:role=\"r\"")));
    EXPECT_EQ(r.href, "https://broken xlink:role=");
    // With no closing quote at all the value is empty, not the text "open" nor the value of the
    // previous call, but the line still counts as a reference line.
    EXPECT_TRUE(RSdnSemanticHeader::parseReference(r, QStringLiteral("//<sdn_reference xlink:href=\"open")));
    EXPECT_EQ(r.href, "");
    // The second form holds plain text instead of attributes. It goes into href with its white
    // space trimmed and runs of blanks reduced to one.
    EXPECT_TRUE(RSdnSemanticHeader::parseReference(r, QStringLiteral("//<SDN_REFERENCES>  a   b  ")));
    EXPECT_EQ(r.href, "a b");
    EXPECT_FALSE(RSdnSemanticHeader::parseReference(r, QStringLiteral("//<sdn_ref")));
    EXPECT_EQ(RSdnSemanticHeader::referencesText({{"a", {}, {}, {}}, {"b", {}, {}, {}}}), "a | b");
}

} // namespace

} // namespace rsdnsupport_test

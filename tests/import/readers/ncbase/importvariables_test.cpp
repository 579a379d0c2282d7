// The class-wide name lists and standard variables, the import variables
// built from them, and the reading loop the importer drives.

#include "testncreader.h"

#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "huxvariableset.h"
#include "rimportvariable.h"

#include <netcdf.h>

namespace importvariables_test {

namespace {

const QString Profile = QStringLiteral("ncbase_profile.cdl");

// The source columns of the import variable with that label.
QList<int> sourcesOf(const TestNcReader &reader, const QString &label)
{
    // A label without an import variable gives an empty list. That differs from four times -1,
    // which means that the variable exists but the file has no source for it.
    const RImportVariable *v = reader.importVariableByLabel(label);
    if (!v)
        return {};
    return {v->valueSource(), v->flagSource(), v->errorSource(), v->extraSource()};
}

} // namespace

TEST(NcBaseLabels, BaseLabelAndCodeWithText)
{
    // The label is the text before the first bar, trimmed and with inner runs of blanks reduced to
    // one: "JULD  DESCENT |a|b" gives "JULD DESCENT". Nothing before the bar gives an empty label.
    const struct { const char *comment; const char *expected; } labels[] = {
        {"PRES | Sea water pressure, equals 0 at sea-level", "PRES"},
        {"  VERTICAL_SAMPLING_SCHEME  ", "VERTICAL_SAMPLING_SCHEME"},
        {"JULD  DESCENT |a|b", "JULD DESCENT"},
        {"| no name", ""},
        {"", ""},
    };
    for (const auto &c : labels) {
        // The tested text goes in as the variable's comment, while its label is the fixed "Label",
        // so the result can only come from the comment.
        const HUXVariable v(QStringLiteral("Label"), QString(), QString::fromUtf8(c.comment), 2,
                            HUXQualityFlagSet::HUX, HUXVariable::BASIC, 0, 4);
        EXPECT_EQ(RNcFileReader::baseLabel(&v), QLatin1String(c.expected)) << c.comment;
    }
    EXPECT_TRUE(RNcFileReader::baseLabel(nullptr).isEmpty());

    // Code 2 is in the table with an empty text and code 3 is not in it. Both come back bare,
    // without empty parentheses.
    const QHash<QString, QString> table{{"1", "Argo"}, {"2", ""}};
    EXPECT_EQ(RNcFileReader::codeWithText(QStringLiteral("1"), table), QStringLiteral("1 (Argo)"));
    EXPECT_EQ(RNcFileReader::codeWithText(QStringLiteral("2"), table), QStringLiteral("2"));
    EXPECT_EQ(RNcFileReader::codeWithText(QStringLiteral("3"), table), QStringLiteral("3"));
}

TEST(NcBaseLists, StandardVariablesGiveTheNetCdfNamesAfterTheCommonMetaVariables)
{
    // The lists are shared by the whole class, not held by a reader. They must be created before
    // anything is appended or built, and released at the end so that later tests do not see "OWN".
    RNcFileReader::initNameLists();
    ASSERT_TRUE(RNcFileReader::timeVariableNames());
    EXPECT_EQ(*RNcFileReader::timeVariableNames(), (QStringList{"juld", "juld_location", "time"}));
    EXPECT_TRUE(RNcFileReader::metaVariableNames()->isEmpty());
    // This name is added before the standard variables are built, to show that building appends to
    // the list: "OWN" stays first and PRES follows.
    RNcFileReader::dataVariableNames()->append(QStringLiteral("OWN"));
    RNcFileReader::buildStandardVariables(TestNcReader::ArgoProfileImport);

    ASSERT_TRUE(RNcFileReader::standardVariables());
    const QStringList &meta = *RNcFileReader::metaVariableNames();
    // The Argo profile's own meta variables, in set order; the common ones
    // (cruise, station, position, time, bottom depth, primary range) give none.
    EXPECT_EQ(meta.value(0), QStringLiteral("WMO_INST_TYPE"));
    EXPECT_EQ(meta.value(2), QStringLiteral("PLATFORM_NUMBER"));
    EXPECT_EQ(meta.last(), QStringLiteral("DATA_TYPE"));
    EXPECT_EQ(meta.size(), 12);
    const QStringList &data = *RNcFileReader::dataVariableNames();
    EXPECT_EQ(data.mid(0, 3), (QStringList{"OWN", "PRES", "PRES_ADJUSTED"}));
    EXPECT_LT(data.indexOf(QStringLiteral("PRES")), data.indexOf(QStringLiteral("TEMP")));
    EXPECT_LT(data.indexOf(QStringLiteral("TEMP")), data.indexOf(QStringLiteral("PSAL")));
    EXPECT_FALSE(data.contains(QString()));

    // The references meta and data above refer to the lists released here, so nothing below may
    // use them.
    RNcFileReader::freeNameLists();
    EXPECT_EQ(RNcFileReader::standardVariables(), nullptr);
    EXPECT_EQ(RNcFileReader::metaVariableNames(), nullptr);
    EXPECT_EQ(RNcFileReader::dataVariableNames(), nullptr);
    EXPECT_EQ(RNcFileReader::timeVariableNames(), nullptr);
    // With all pointers already null, a second release must do nothing.
    RNcFileReader::freeNameLists();
}

TEST_F(NcBaseTest, ImportVariablesComeFromTheStandardSet)
{
    TestNcReader reader(make(Profile), &m_buffer);
    ASSERT_TRUE(reader.readHeader(&m_log, true, false, true, nullptr));
    EXPECT_EQ(reader.stationCount(), 3);
    EXPECT_EQ(reader.stationIndex(), -1);
    // readHeader closes the file when it is done. The ids and companion maps used below are the
    // reader's own copies and stay readable.
    EXPECT_EQ(reader.ncId(), -1);

    const HUXVariableSet *set = TestNcReader::standardVariables();
    ASSERT_TRUE(reader.primaryImportVariable());
    // The two are compared by label because the reader builds its own import variables from the
    // set and does not hand out the set's variable.
    EXPECT_EQ(reader.primaryImportVariable()->label(), set->primaryVariable()->label());
    EXPECT_EQ(RNcFileReader::baseLabel(reader.primaryImportVariable()), QStringLiteral("PRES"));

    // Value, flag and error companions, -1 where there is none.
    const QString temp = QStringLiteral("Temperature (original)");
    EXPECT_EQ(sourcesOf(reader, temp),
              (QList<int>{reader.id("TEMP"), reader.qcVariableIds().value(reader.id("TEMP")),
                          reader.errorVariableIds().value(reader.id("TEMP")), -1}));
    // PSAL has neither flag nor error companion in this file, so only the value source is set.
    EXPECT_EQ(sourcesOf(reader, QStringLiteral("Practical Salinity (original)")),
              (QList<int>{reader.id("PSAL"), -1, -1, -1}));
    // Data variables the file lacks are left out; meta variables stay, without a source.
    EXPECT_TRUE(sourcesOf(reader, QStringLiteral("Temperature (adjusted)")).isEmpty());
    EXPECT_EQ(sourcesOf(reader, QStringLiteral("Platform Number")),
              (QList<int>{reader.id("PLATFORM_NUMBER"), -1, -1, -1}));
    EXPECT_EQ(sourcesOf(reader, QStringLiteral("WMO Instrument Type")), (QList<int>{-1, -1, -1, -1}));

    int data = 0;
    for (const RImportVariable *v : reader.importVariables()) {
        // These three kinds of meta variable are in the standard set but get no import variable,
        // which is the 3 subtracted in the size check below.
        EXPECT_NE(v->varType(), HUXVariable::METAACCESSIONNUMBER);
        EXPECT_NE(v->varType(), HUXVariable::METAPRIMVARMIN);
        EXPECT_NE(v->varType(), HUXVariable::METAPRIMVARMAX);
        // Types below METADRVD count as data variables.
        data += v->varType() < HUXVariable::METADRVD ? 1 : 0;
    }
    EXPECT_EQ(data, 3); // PRES, TEMP and PSAL
    // The first 3 are the meta variables left out, the second 3 the data variables PRES, TEMP and
    // PSAL. The other meta variables all count, with or without a source in the file.
    EXPECT_EQ(reader.importVariables().size(), set->metaVariableCount() - 3 + 3);

    // A new collection of the file gets the set's field, type and schemes.
    const HUXVariableSet *target = reader.targetVariableSet();
    EXPECT_EQ(target->dataField(), set->dataField());
    EXPECT_EQ(target->dataType(), set->dataType());
    EXPECT_EQ(target->sampleQFSetId(), set->sampleQFSetId());
    EXPECT_EQ(target->stationQFSetId(), set->stationQFSetId());

    // Built again, the lists are replaced, not appended to.
    const int count = reader.importVariables().size();
    EXPECT_TRUE(reader.buildImportVariables());
    EXPECT_EQ(reader.importVariables().size(), count);
}

TEST_F(NcBaseTest, FileWithoutThePrimaryVariableIsRejected)
{
    // The file has dimensions and a known variable, so it passes both earlier checks and fails
    // only for want of PRES. TEMP still gets its import variable before the header is refused.
    TestNcReader reader(make(QStringLiteral(
        "netcdf t { dimensions: N_PROF = 1; N_LEVELS = 2; variables: float TEMP(N_PROF, N_LEVELS);"
        " data: TEMP = 1, 2; }")), &m_buffer);
    EXPECT_FALSE(reader.readHeader(&m_log, true, false, true, nullptr));
    EXPECT_EQ(reader.primaryImportVariable(), nullptr);
    EXPECT_TRUE(reader.importVariableByLabel(QStringLiteral("Temperature (original)")));
    // This refusal logs no error, so a caller has to go by the return value and not by the log.
    EXPECT_EQ(m_log.errorCount(), 0);
}

TEST_F(NcBaseTest, ReadingLoopRunsOverTheStations)
{
    TestNcReader reader(make(Profile), &m_buffer);
    ASSERT_TRUE(reader.readHeader(&m_log, true, false, true, nullptr));
    // A loop on atEnd therefore reads nothing unless startReading was called first.
    EXPECT_TRUE(reader.atEnd()); // reading has not started
    ASSERT_TRUE(reader.startReading());
    QList<int> progress;
    int stations = 0;
    // The limit of 10 ends the loop if atEnd stays false while stations keep being returned.
    while (!reader.atEnd() && stations < 10) {
        // The call returns the number of stations read: 1 for each of the three, then 0. The loop
        // thus runs four times and the sum is still 3.
        stations += reader.readNextStation(nullptr, &m_log);
        progress << reader.progressPermille();
    }
    // The progress is the station's index in thousandths of the three stations, cut to a whole
    // number: 0, 333 for 1000/3, 666 for 2000/3. The fourth call, which finds no station, brings
    // it to 1000.
    EXPECT_EQ(stations, 3);
    // The call after the last station finds none.
    EXPECT_EQ(progress, (QList<int>{0, 333, 666, 1000}));
    reader.close(&m_log);
    EXPECT_EQ(reader.ncId(), -1);
    // The cache outlives the file: loadMetaVariables and loadDataVariables
    // read the meta variables, the data variables and their companions.
    EXPECT_EQ(reader.textValue(QStringLiteral("PLATFORM_NUMBER"), 1, QString()), QStringLiteral("ABC"));
    // Index 2 is the third station. The fallback of -1 would show a value missing from the cache,
    // and 35.5 is exact in a float, so plain equality holds.
    EXPECT_EQ(reader.floatValue(QStringLiteral("PSAL"), 2, -1.0f), 35.5f);
    // TEMP_SEADATANET_QC lost to TEMP_QC as the flags of TEMP. It is nobody's companion, so it is
    // not loaded.
    const QPair<const char *, bool> companions[] = {
        {"TEMP_QC", true}, {"TEMP_ERROR", true}, {"z_variable_quality_flag", true},
        {"TEMP_SEADATANET_QC", false}};
    // The file is opened again only to turn names into ids. The cache is keyed by variable id, and
    // the same file gives the same ids as before.
    ASSERT_TRUE(reader.openFile());
    for (const auto &c : companions) {
        int id = -1;
        ASSERT_EQ(nc_inq_varid(reader.ncId(), c.first, &id), NC_NOERR);
        EXPECT_EQ(m_buffer.recordLength(id) > 0, c.second) << c.first;
    }
    reader.closeFile();
}

} // namespace importvariables_test

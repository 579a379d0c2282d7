// The station front end over an in-memory back end: value and flag texts,
// labels, date, time and position texts, meta edits and writing.

#include "support/memorycollection.h"

#include "huxsamplefilter.h"
#include "huxstation.h"
#include "huxvariable.h"
#include "metavartemplates.h"
#include "pstation.h"

#include <gtest/gtest.h>

#include <QtGlobal>

namespace {

// Stands for a missing value, both stored and returned. A sample holding it gives an empty text
// and is left out of the sample counts.
constexpr double M = -1e10;

// Numeric types can leave byteLength at 0, because HUXVariable sets their size from the value
// type. TEXT must name its field width, such as 8 for Bottle. The caller owns the result.
HUXVariable *dataVar(const char *label, int valueType, int byteLength = 0, int digits = 2)
{
    return new HUXVariable(QString::fromLatin1(label), QString(), digits, 0, HUXVariable::BASIC,
                           valueType, byteLength);
}

HUXVariable *metaVar(const char *label, int varType, int valueType, int byteLength)
{
    return new HUXVariable(QString::fromLatin1(label), QString(), 0, 0, varType, valueType,
                           byteLength);
}

// Owns a collection, its variables and one station over it. Back end and station work on the raw
// variable pointers in meta and data, so these lists must outlive both.
struct Fixture
{
    QList<HUXVariable *> meta;
    QList<HUXVariable *> data;
    std::unique_ptr<MemoryCollection> memory;
    std::unique_ptr<HUXStation> station;

    // Mode 3 gives a writable collection and mode 1 a read-only one. Ownership of the extraMeta
    // variables passes to the fixture, which deletes them with the mandatory ones.
    explicit Fixture(const QList<HUXVariable *> &extraMeta = {},
                     int format = PCollection::CF6Format, int mode = 3)
        : meta(createMandatoryMetaVariablesFor(format))
    {
        meta += extraMeta;
        // The order fixes the indices used throughout: v(0) Depth, v(1) Temperature, v(2) Count,
        // v(3) Bottle, v(4) Method. Depth shows one decimal, the others are given two digits.
        data << dataVar("Depth", HUXVariable::FLOAT, 4, 1) << dataVar("Temperature", HUXVariable::FLOAT)
             << dataVar("Count", HUXVariable::SHORT) << dataVar("Bottle", HUXVariable::TEXT, 8)
             << dataVar("Method", HUXVariable::INDEXED_TEXT, 4);
        memory.reset(new MemoryCollection(meta, data, format, mode));
        station.reset(new HUXStation(c(), 100));
    }
    // Tears down in reverse order of use. Members are destroyed only after this body has run, so
    // without the explicit resets the station and the collection would still exist while their
    // variables are deleted.
    ~Fixture()
    {
        station.reset();
        memory.reset();
        deleteVariables(meta);
        deleteVariables(data);
    }
    HUXCollection *c() const { return memory->collection.get(); }
    HUXVariable *v(int i) const { return c()->variable(i); }
    HUXVariable *mt(int varType) const { return c()->metaVariableByType(varType); }
    HUXStation &s() const { return *station; }

    // A failing ASSERT leaves only this helper; the calling test is marked as failed but runs on.
    void setMeta(int varType, double value)
    {
        ASSERT_EQ(s().setMetaValueByType(varType, value, '1'), HUX::NoErr);
    }
    void setText(int varType, const QString &text)
    {
        ASSERT_EQ(s().setTextValue(mt(varType), 0, text, '1'), HUX::NoErr);
    }
    void setDate(double y, double mo, double d, double h, double mi, double sec)
    {
        setMeta(HUXVariable::METAYEAR, y);
        setMeta(HUXVariable::METAMONTH, mo);
        setMeta(HUXVariable::METADAY, d);
        setMeta(HUXVariable::METAHOUR, h);
        setMeta(HUXVariable::METAMINUTE, mi);
        setMeta(HUXVariable::METASECOND, sec);
    }
    // Three samples with one gap in every variable but Depth: Temperature and both texts lack
    // sample 1, Count lacks sample 2. The sample counts checked later, 3, 2, 2, 2, 2, follow from
    // these gaps, so a change here must be carried over to them.
    void fill()
    {
        const QVector<double> depth = {10, 20, 30};
        const QVector<double> temp = {1.23456789, M, 3.5};
        const QVector<double> count = {7, -3, M};
        // Flag '1' sits on the missing middle sample and '4' on the last one. The filter test
        // needs that '4' to have something to reject.
        const quint8 flags[] = {'0', '1', '4'};
        ASSERT_EQ(s().setValues(v(0), 3, depth.constData(), nullptr), HUX::NoErr);
        ASSERT_EQ(s().setValues(v(1), 3, temp.constData(), flags), HUX::NoErr);
        ASSERT_EQ(s().setValues(v(2), 3, count.constData(), nullptr), HUX::NoErr);
        ASSERT_EQ(s().setTextValues(v(3), 3, {"CTD  12", "", "B2"}, flags), HUX::NoErr);
        ASSERT_EQ(s().setTextValues(v(4), 3, {"Winkler", "", "Optode"}, nullptr), HUX::NoErr);
    }
};

// Without an open collection no index is valid, so reads fail with StatIDOutOfRange, and the
// getters must still answer without a header.
TEST(StationFrontEnd, AStationOverAClosedCollectionWarnsAndStaysEmpty)
{
    HUXCollection closed(QStringLiteral("not-open.nc"), QString());
    HUXStation s(&closed, 100);
    EXPECT_EQ(s.readHeader(0), HUX::StatIDOutOfRange);
    EXPECT_EQ(s.readData(0), HUX::StatIDOutOfRange);
    EXPECT_EQ(s.stationIndex(), -1);
    // Empty cruise, blank, empty station, blank and an empty type in parentheses.
    EXPECT_EQ(s.label(false, false), "  ()");
    EXPECT_EQ(s.stationQualityFlag(), '1');
    EXPECT_EQ(s.sampleQualityFlags(), nullptr);
}

TEST(StationFrontEnd, ValueTextsFollowTheValueType)
{
    Fixture f;
    f.fill();
    HUXStation &s = f.s();
    quint8 flag = 0;
    // The last argument picks the format. Here -2 gives six significant digits, -1 the variable's
    // own two decimals, and 4 exactly four decimals: 1.23456789 becomes 1.23457, 1.23 and 1.2346.
    EXPECT_EQ(s.valueText(f.v(1), 0, &flag, false, -2), "1.23457");
    EXPECT_EQ(flag, '0');
    EXPECT_EQ(s.valueText(f.v(1), 0, nullptr, false, -1), "1.23");
    EXPECT_EQ(s.valueText(f.v(1), 0, nullptr, false, 4), "1.2346");
    // The text of a missing value is empty, yet the flag stored with it is still delivered.
    EXPECT_EQ(s.valueText(f.v(1), 1, &flag), "");
    EXPECT_EQ(flag, '1');
    EXPECT_EQ(s.valueText(f.v(2), 1), "-3");
    EXPECT_EQ(s.valueText(f.v(2), 2), "");
    // Index 3 is one past the last sample and gives an empty text, not an error.
    EXPECT_EQ(s.valueText(f.v(1), 3), "");
    // The two blanks in the stored "CTD  12" come back as one.
    EXPECT_EQ(s.valueText(f.v(3), 0, &flag), "CTD 12");
    EXPECT_EQ(flag, '0');
    EXPECT_EQ(s.valueText(f.v(3), 2), "B2");
    EXPECT_EQ(s.valueText(f.v(3), 3), "");
    EXPECT_EQ(s.valueText(f.v(4), 2, &flag), "Optode");
    EXPECT_EQ(s.valueText(nullptr, 0), "");

    EXPECT_EQ(s.value(f.v(1), 2, &flag), 3.5);
    EXPECT_EQ(flag, '4');
    EXPECT_EQ(s.value(f.v(1), 5, &flag), M);
    // Beyond the samples there is no stored flag, so the variable supplies the one it assigns to a
    // missing value.
    EXPECT_EQ(flag, f.v(1)->qualityFlagForValue(M));
    EXPECT_EQ(s.value(f.mt(HUXVariable::METALATITUDE), 0), M);
}

TEST(StationFrontEnd, TextPointersAndQualityFiltersOfTexts)
{
    Fixture f;
    f.fill();
    HUXStation &s = f.s();
    EXPECT_STREQ(s.textValue(f.v(3), 2), "B2");
    EXPECT_EQ(s.textValue(f.v(3), 3), nullptr);
    // Indexed text has no character pointer to hand out, so textValue gives null even for sample
    // 0, where "Winkler" is stored. valueText is the way to read such variables.
    EXPECT_EQ(s.textValue(f.v(4), 0), nullptr);

    QBitArray good(128, false);
    good.setBit('0');
    good.setBit('1');
    // The filter is keyed by data variable index, here 3 for Bottle.
    f.s().sampleFilter()->setAcceptedFlags(3, good);
    // "B2" carries flag '4', which is not accepted. The filter takes effect only when the last
    // argument is true; with false the text comes back unchanged.
    EXPECT_EQ(s.textValue(f.v(3), 2, nullptr, true), nullptr);
    EXPECT_EQ(s.valueText(f.v(3), 2, nullptr, true), "");
    EXPECT_EQ(s.valueText(f.v(3), 2, nullptr, false), "B2");
    EXPECT_EQ(s.valueText(f.v(3), 0, nullptr, true), "CTD 12");
}

TEST(StationFrontEnd, MetaTextsByTypeAndPooledMetaTexts)
{
    Fixture f;
    f.fill();
    f.setText(HUXVariable::METACRUISE, "CR1");
    HUXStation &s = f.s();
    // Metadata has one value per station, so the sample index 5 is ignored.
    EXPECT_EQ(s.valueText(f.mt(HUXVariable::METACRUISE), 5), "CR1");
    EXPECT_EQ(s.metaValueTextByType(HUXVariable::METACRUISE), "CR1");
    EXPECT_EQ(s.metaValueTextByType(HUXVariable::METABOTDEPTH), "");
    f.setMeta(HUXVariable::METALATITUDE, 54.25);
    EXPECT_EQ(s.metaValueTextByType(HUXVariable::METALATITUDE, nullptr, -1), "54.250");
    // Bottom depth is an extra meta variable, and this fixture adds no extras. Reading it gives an
    // empty text, while writing it fails with BadParameter.
    EXPECT_EQ(s.setMetaValueByType(HUXVariable::METABOTDEPTH, 100, '1'), HUX::BadParameter);
    EXPECT_EQ(s.errorValueText(f.v(1), 0), "");
    const QVector<double> errors = {0.0125, M, 0.5};
    ASSERT_EQ(s.setErrorValues(f.v(1), 3, errors.constData()), HUX::NoErr);
    // Errors use the variable's two decimals unless told otherwise: 0.0125 shows as 0.01, and as
    // 0.013 with three.
    EXPECT_EQ(s.errorValueText(f.v(1), 0), "0.01");
    EXPECT_EQ(s.errorValueText(f.v(1), 0, 3), "0.013");
    EXPECT_EQ(s.errorValueText(f.v(1), 1), "");
}

// Day of year, decimal year and absolute time are computed from the date fields. Day 65 is 31 + 29
// + 5, and the decimal year is 2016 + 64.52089 / 366, with 64 full days elapsed before 5 March.
TEST(StationFrontEnd, DayOfYearDecimalYearAndAbsoluteTime)
{
    Fixture f;
    f.setDate(2016, 3, 5, 12, 30, 5);
    HUXStation &s = f.s();
    quint8 flag = 0;
    // Python: date(2016, 3, 5).timetuple().tm_yday and toordinal(), with the
    // day fraction (12 + 30/60 + 5/3600) / 24 and 366 days in 2016.
    EXPECT_EQ(s.metaValueByType(HUXVariable::METADAYOFYEAR, &flag), 65);
    EXPECT_EQ(flag, '1');
    EXPECT_NEAR(s.metaValueByType(HUXVariable::METATIME), 2016.1762865879882, 1e-9);
    EXPECT_NEAR(s.absoluteDayTime(), 736028.5208912037, 1e-7);

    // One missing date part makes the derived values missing too, and the flag then reads 0.
    f.setMeta(HUXVariable::METAMONTH, M);
    flag = 0;
    EXPECT_EQ(s.metaValueByType(HUXVariable::METADAYOFYEAR, &flag), M);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(s.absoluteDayTime(), M);
}

// The text stops at the first missing part: without an hour the time is dropped although minute
// and second are still set, and without a day only year and month remain.
TEST(StationFrontEnd, DateTimeTexts)
{
    Fixture f;
    f.setDate(2016, 3, 5, 12, 30, 5);
    HUXStation &s = f.s();
    EXPECT_EQ(s.dateTimeText(), "2016-03-05T12:30:05");
    f.setMeta(HUXVariable::METAHOUR, M);
    EXPECT_EQ(s.dateTimeText(), "2016-03-05");
    f.setMeta(HUXVariable::METADAY, M);
    EXPECT_EQ(s.dateTimeText(), "2016-03");
    quint8 yf = 0, mf = 0, df = 0;
    ASSERT_EQ(s.setValue(f.mt(HUXVariable::METAMONTH), 0, 3, '4'), HUX::NoErr);
    EXPECT_EQ(s.dateText(0, &yf, &mf, &df), "2016-03");
    EXPECT_EQ(mf, '4');
    // The hour is missing, so blanks stand in front of the minute 30. With argument 2 the seconds
    // are not shown.
    EXPECT_EQ(s.timeText(2), "  30");
}

TEST(StationFrontEnd, PositionAndPrimaryRangeTexts)
{
    Fixture f({metaVar("PrimaryVarMin", HUXVariable::METAPRIMVARMIN, HUXVariable::FLOAT, 4),
               metaVar("PrimaryVarMax", HUXVariable::METAPRIMVARMAX, HUXVariable::FLOAT, 4)});
    HUXStation &s = f.s();
    f.setMeta(HUXVariable::METALONGITUDE, 350.5);
    f.setMeta(HUXVariable::METALATITUDE, -10.25);
    // Longitudes above 180 are shown as west: 350.5 - 360 = -9.5, hence 9.5 W. With 0 decimals
    // this rounds to 10 W and the latitude to 10 S.
    EXPECT_EQ(s.positionText(-1), QString::fromUtf8("9.5\u00b0W / 10.25\u00b0S"));
    EXPECT_EQ(s.positionText(0), QString::fromUtf8("10\u00b0W / 10\u00b0S"));
    f.setMeta(HUXVariable::METALATITUDE, M);
    EXPECT_EQ(s.positionText(-1), QString::fromUtf8("9.5\u00b0W /  "));
    // The conversion affects the text alone; the value stays in the 0 to 360 form.
    EXPECT_EQ(s.longitude(), 350.5);

    f.setMeta(HUXVariable::METAPRIMVARMIN, 2.5);
    // The upper end has not been set yet and shows as 0.0. Once it is stored as missing, the text
    // has a blank there instead.
    EXPECT_EQ(s.primaryRangeText(), "[2.5, 0.0]");
    f.setMeta(HUXVariable::METAPRIMVARMAX, M);
    EXPECT_EQ(s.primaryRangeText(), "[2.5,  ]");
}

// The number in front of a label depends on the format: the accession number for CF6, the station
// index for CF5. The first argument asks for that number, the second for the enclosing brackets.
TEST(StationFrontEnd, LabelsWithAndWithoutAccessionNumbers)
{
    Fixture cf5({}, PCollection::CF5Format);
    cf5.setText(HUXVariable::METACRUISE, "CR1");
    cf5.setText(HUXVariable::METASTATION, "17");
    cf5.setText(HUXVariable::METATYPE, "C");
    const QVector<double> one = {1};
    ASSERT_EQ(cf5.s().setValues(cf5.v(0), 1, one.constData(), nullptr), HUX::NoErr);
    // Index -1 appends, so thirteen writes leave the station at index 12.
    for (int i = 0; i < 13; ++i)
        ASSERT_EQ(cf5.s().write(-1, false, true), HUX::NoErr);
    EXPECT_EQ(cf5.s().stationIndex(), 12);
    EXPECT_EQ(cf5.s().label(true, true), "<12: CR1 17 (C)>");
    EXPECT_EQ(cf5.s().label(false, false), "CR1 17 (C)");
    EXPECT_EQ(cf5.s().labelHeader(true, true), "<Station ID: Cruise Station (Type)>");
    // The argument is the fallback. "17" converts to 17, while "17a" below is no number and yields
    // -5.
    EXPECT_EQ(cf5.s().stationNumber(-5), 17);

    Fixture cf6;
    cf6.setText(HUXVariable::METACRUISE, "CR1");
    cf6.setText(HUXVariable::METASTATION, "17a");
    cf6.setMeta(HUXVariable::METAACCESSIONNUMBER, 4711);
    EXPECT_EQ(cf6.s().label(true, true), "[4711: CR1 17a ()]");
    EXPECT_EQ(cf6.s().labelHeader(true, false), "Accession Number: Cruise Station (Type)");
    EXPECT_EQ(cf6.s().labelHeader(false, true), "[Cruise Station (Type)]");
    EXPECT_EQ(cf6.s().stationNumber(-5), -5);
}

// With LOCAL_CDI_ID alone the usual cruise and station label stays. When EDMO_code is present as
// well, both header and label switch to the two identifiers.
TEST(StationFrontEnd, SeaDataNetLabelsNeedBothIdentifiers)
{
    Fixture one({metaVar("LOCAL_CDI_ID", HUXVariable::METALOCALCDIID, HUXVariable::TEXT, 20)});
    EXPECT_EQ(one.s().labelHeader(false, false), "Cruise Station (Type)");

    Fixture both({metaVar("LOCAL_CDI_ID", HUXVariable::METALOCALCDIID, HUXVariable::TEXT, 20),
                  metaVar("EDMO_code", HUXVariable::METAEDMOCODE, HUXVariable::INTEGER, 4)});
    both.setText(HUXVariable::METALOCALCDIID, "cdi-42");
    both.setMeta(HUXVariable::METAEDMOCODE, 486);
    EXPECT_EQ(both.s().labelHeader(false, false), "LOCAL_CDI_ID EDMO_code");
    EXPECT_EQ(both.s().label(false, false), "cdi-42 486");
}

TEST(StationFrontEnd, TypeLabelsAndCodes)
{
    struct Case
    {
        const char *type;
        const char *label;
        const char *code;
    };
    // A second, wider type variable takes the role, so that "CTD" fits.
    Fixture f({metaVar("Type", HUXVariable::METATYPE, HUXVariable::TEXT, 8)});
    f.setText(HUXVariable::METASTATION, "17");
    f.setText(HUXVariable::METACRUISE, "CR1");
    // A single letter is turned into upper case and used as the code. "CTD" and the empty text
    // have no code and leave the parentheses empty.
    for (const Case &c : {Case{"c", "17 (C)", "C"}, Case{"B", "17 (B)", "B"}, Case{"x", "17 (X)", "X"},
                          Case{"CTD", "17 ()", ""}, Case{"", "17 ()", ""}}) {
        f.setText(HUXVariable::METATYPE, QString::fromLatin1(c.type));
        EXPECT_EQ(f.s().stationTypeLabel(), QString::fromLatin1(c.label));
        EXPECT_EQ(f.s().typeCode(), QString::fromLatin1(c.code));
        EXPECT_EQ(f.s().cruiseStationTypeLabel(), QStringLiteral("CR1 ") + c.label);
    }
    // Up to and including 250 samples count as B, from 251 on as C.
    EXPECT_STREQ(HUXStation::typeCodeForSampleCount(250), "B");
    EXPECT_STREQ(HUXStation::typeCodeForSampleCount(251), "C");
}

// editMetaValue takes the new text, the old text, the new flag and the old flag. It returns true
// only if it made a change, and then describes that change in the log.
TEST(StationFrontEnd, EditingMetaValuesChecksRangesAndLogs)
{
    Fixture f;
    HUXStation &s = f.s();
    HUXVariable *lon = f.mt(HUXVariable::METALONGITUDE);
    HUXVariable *lat = f.mt(HUXVariable::METALATITUDE);
    HUXVariable *sec = f.mt(HUXVariable::METASECOND);
    HUXVariable *station = f.mt(HUXVariable::METASTATION);
    QString log;
    // The entered -10 is stored as 350, but the log shows the texts as typed.
    EXPECT_TRUE(s.editMetaValue(lon, "-10", "5", '1', '1', &log, 1));
    EXPECT_EQ(s.metaValue(lon), 350);
    EXPECT_EQ(log, "Longitude 5->-10\t");
    // Four rejected edits: latitude above 90, second 60, a text that is no number, and an entry
    // equal to the old one in both value and flag.
    EXPECT_FALSE(s.editMetaValue(lat, "95", "0", '1', '1', &log, 1));
    EXPECT_FALSE(s.editMetaValue(sec, "60", "0", '1', '1', &log, 1));
    EXPECT_FALSE(s.editMetaValue(lat, "north", "0", '1', '1', &log, 1));
    EXPECT_FALSE(s.editMetaValue(lat, "1", "1", '1', '1', &log, 1));
    log.clear();
    // Equal texts with a different flag are still an edit. It is logged under the label with _QF
    // added.
    EXPECT_TRUE(s.editMetaValue(lat, "12", "12", '4', '1', &log, 1));
    EXPECT_EQ(log, "Latitude_QF 1->4\t");
    quint8 flag = 0;
    EXPECT_EQ(s.metaValue(lat, &flag), 12);
    EXPECT_EQ(flag, '4');
    log.clear();
    // A count above 1 marks an edit of several stations, and the log entry then starts with "all".
    EXPECT_TRUE(s.editMetaValue(station, "S2", "S1", '1', '1', &log, 2));
    EXPECT_EQ(log, "all Station S1->S2\t");
    EXPECT_EQ(s.roleValueText(PStation::StationRole), "S2");
}

TEST(StationFrontEnd, ResettingTheMetadataLeavesMissingValuesWithDefaultFlags)
{
    Fixture f;
    f.fill();
    f.setMeta(HUXVariable::METALATITUDE, 54);
    f.setText(HUXVariable::METASTATION, "S1");
    f.s().setStationQualityFlag('4');
    EXPECT_EQ(f.s().stationQualityFlag(), '4');
    // Resetting drops the samples as well as the metadata: the sample count is 0, numbers read as
    // missing, texts are empty, and the '4' set on the station gives way to the default flag.
    f.s().resetMetaData();
    EXPECT_EQ(f.s().sampleCount(), 0);
    EXPECT_EQ(f.s().latitude(), M);
    EXPECT_EQ(f.s().roleValueText(PStation::StationRole), "");
    EXPECT_EQ(f.s().roleValueText(PStation::CruiseRole), "");
    EXPECT_EQ(f.s().varSampleCount(1), 0);
    EXPECT_EQ(f.s().stationQualityFlag(), f.c()->stationQualityFlagSet()->defaultFlag(false));
}

// The counts of all data variables at once are the ones asked for one by
// one, present values only, also for a variable without any.
TEST(StationFrontEnd, SampleCountsOfAllVariablesAtOnce)
{
    Fixture f;
    f.fill();
    const int n = f.c()->variableCount();
    ASSERT_EQ(n, 5);
    // Prefilled with -7, which is no possible count, so that an entry left unwritten would show
    // up.
    QVector<int> counts(n, -7);
    f.s().varSampleCounts(n, counts.data());
    EXPECT_EQ(counts, (QVector<int>{3, 2, 2, 2, 2}));
    for (int v = 0; v < n; ++v)
        EXPECT_EQ(counts.at(v), f.s().varSampleCount(v)) << v;
    f.s().resetMetaData();
    f.s().varSampleCounts(n, counts.data());
    EXPECT_EQ(counts, QVector<int>(n, 0));
}

TEST(StationFrontEnd, SampleFlagsAndStationFlag)
{
    Fixture f;
    f.fill();
    HUXStation &s = f.s();
    // fill sets flags per variable only; the flags per sample do not exist until they are set, so
    // the pointer is null.
    EXPECT_EQ(s.sampleQualityFlags(), nullptr);
    // Null flags mean the default flag for all three samples.
    s.setSampleQualityFlags(3, nullptr);
    const char dflt = f.c()->sampleQualityFlagSet()->defaultFlag(false);
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(s.sampleQualityFlags()), 3), QByteArray(3, dflt));
    const quint8 flags[] = {'4', '8', '0'};
    s.setSampleQualityFlags(3, flags);
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(s.sampleQualityFlags()), 3), QByteArray("480"));
    EXPECT_EQ(*s.qualityFlags(f.mt(HUXVariable::METALATITUDE)), '1');
    EXPECT_EQ(s.qualityFlags(nullptr), nullptr);
}

// Echoes the variable's label and the sample index, which shows that the station passes both on.
QString readerText(HUXCollection *, const HUXVariable *var, int sample)
{
    return QStringLiteral("%1#%2").arg(var->label()).arg(sample);
}

TEST(StationFrontEnd, NetCdfCollectionsReadLatin1TextsAndStringsThroughTheirReader)
{
    // Byte 0x80 is the euro sign in the local code page (Windows-1252) and
    // U+0080 in Latin-1.
    const QString euro = QString(QChar(0x20AC));
    Fixture cf6;
    // The euro sign is stored as the single byte 0x80. CF6 reads it back through the local code
    // page and gets the euro; the netCDF station below reads Latin-1 and gets U+0080.
    cf6.setText(HUXVariable::METASTATION, euro);
    EXPECT_EQ(cf6.s().roleValueText(PStation::StationRole), euro);

    Fixture nc({metaVar("Name", HUXVariable::METAPLATFORM, HUXVariable::NCSTRING, 0)},
               PCollection::NetCdfFormat);
    nc.setText(HUXVariable::METASTATION, euro);
    EXPECT_EQ(nc.s().roleValueText(PStation::StationRole), QString(QChar(0x80)));

    HUXVariable *name = nc.mt(HUXVariable::METAPLATFORM);
    EXPECT_EQ(nc.s().valueText(name, 0), "");
    // The reader is shared by all stations, so it must be set back to null at the end or it would
    // act in later tests. Without one, string variables read as empty.
    PStation::setNcStringReader(readerText);
    quint8 flag = 0;
    EXPECT_EQ(nc.s().valueText(name, 3, &flag), "Name#3");
    EXPECT_EQ(flag, name->missingValueQualityFlag());
    // A CF6 station does not consult the reader, even for the same variable.
    EXPECT_EQ(cf6.s().valueText(name, 3), "");
    PStation::setNcStringReader(nullptr);
}

TEST(StationFrontEnd, WritingChecksAccessSortsAndStores)
{
    Fixture readOnly({}, PCollection::CF6Format, 1);
    readOnly.fill();
    EXPECT_EQ(readOnly.s().write(-1, true, true), HUX::CollWriteErr);

    Fixture f;
    // A station without samples is refused.
    EXPECT_EQ(f.s().write(-1, false, true), HUX::InvalidStationData);
    const QVector<double> depth = {30, 10, 20};
    const QVector<double> temp = {3, 1, 2};
    ASSERT_EQ(f.s().setValues(f.v(0), 3, depth.constData(), nullptr), HUX::NoErr);
    ASSERT_EQ(f.s().setValues(f.v(1), 3, temp.constData(), nullptr), HUX::NoErr);
    // The second argument asks for sorting by depth. Depths 30, 10, 20 with temperatures 3, 1, 2
    // are stored as 10, 20, 30 with 1, 2, 3, so the values of a sample stay together.
    ASSERT_EQ(f.s().write(-1, true, true), HUX::NoErr);
    // Reading through a second station shows what the collection holds, not what the writing
    // station still has in memory.
    HUXStation back(f.c(), 10);
    ASSERT_EQ(back.readData(0), HUX::NoErr);
    EXPECT_EQ(back.valueText(f.v(0), 0), "10.0");
    EXPECT_EQ(back.valueText(f.v(1), 2), "3.00");
}

} // namespace

namespace {

// roleTextIs answers as roleValueText(role).compare(text, cs) == 0 would:
// the plain station field through its bytes, the pooled cruise and non-ASCII
// texts through the text.
TEST(StationFrontEnd, RoleTextIsAnswersAsTheTextComparison)
{
    Fixture f;
    // The pairs [z] and {Z}, and @ and `, differ by 0x20 just as upper and lower case letters do,
    // but are not letters. A byte comparison that merely ignores that bit would wrongly call them
    // equal.
    struct Case
    {
        int role;
        QString stored;
        QString text;
    } const cases[] = {
        {PStation::StationRole, QStringLiteral("St-12a"), QStringLiteral("St-12a")},
        {PStation::StationRole, QStringLiteral("St-12a"), QStringLiteral("ST-12A")},
        {PStation::StationRole, QStringLiteral("St-12a"), QStringLiteral("St-12")},
        {PStation::StationRole, QStringLiteral("St-12a"), QStringLiteral("St-12ab")},
        {PStation::StationRole, QStringLiteral("St-12a"), QStringLiteral("")},
        {PStation::StationRole, QStringLiteral(""), QStringLiteral("")},
        {PStation::StationRole, QStringLiteral("[z]"), QStringLiteral("{Z}")},
        {PStation::StationRole, QStringLiteral("@"), QStringLiteral("`")},
        // Windows-1252 bytes beyond ASCII.
        {PStation::StationRole, QStringLiteral("Caf\u00e9"), QStringLiteral("CAF\u00c9")},
        {PStation::StationRole, QStringLiteral("Caf\u00e9"), QStringLiteral("Cafe")},
        {PStation::StationRole, QString(QChar(0x20AC)), QString(QChar(0x20AC))},
        {PStation::CruiseRole, QStringLiteral("North"), QStringLiteral("nORTH")},
        {PStation::CruiseRole, QStringLiteral("North"), QStringLiteral("South")},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.role << " " << k.stored.toStdString() << " "
                                        << k.text.toStdString());
        f.setText(k.role == PStation::StationRole ? HUXVariable::METASTATION : HUXVariable::METACRUISE,
                  k.stored);
        const QString shown = f.s().roleValueText(k.role);
        // The expected answer comes from comparing the text itself, so both case modes are held to
        // what QString does.
        for (Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive})
            EXPECT_EQ(f.s().roleTextIs(k.role, k.text, cs), shown.compare(k.text, cs) == 0) << cs;
    }
    // An unknown role reads as an empty text. It differs from "x" but equals a null QString, since
    // Qt compares null and empty strings as equal.
    EXPECT_FALSE(f.s().roleTextIs(-1, QStringLiteral("x")));
    EXPECT_TRUE(f.s().roleTextIs(-1, QString()));
}

} // namespace

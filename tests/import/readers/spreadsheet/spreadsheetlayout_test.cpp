// The spreadsheet reader on small valid files: separators, typed comment
// definitions, the columns that feed the metadata, the primary variable,
// the flag, error and history columns, and what one station holds.

#include "huxvariable.h"
#include "huxvariableset.h"
#include "missingvalues.h"
#include "rimportstation.h"
#include "rimportvariable.h"
#include "rmessagelog.h"
#include "rspreadsheetfilereader.h"
#include "rvarassociation.h"
#include "typedvalues.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace spreadsheetlayout_test {

namespace {

class Reader : public RSpreadSheetFileReader
{
public:
    explicit Reader(const QString &path) : RSpreadSheetFileReader(nullptr, path, QString(), 0.1, 1.0) {}
    void associateOwnVariables()
    {
        HUXVariableSet *set = targetVariableSet();
        for (int d = 0; d < set->variableCount(); ++d) {
            RImportVariable *iv = importVariableByLabel(set->variable(d)->label());
            if (iv)
                m_dataAssociations.insert(d, new RVarAssociation(iv, 0, 1.0, 0.0, RDateTime(), QString()));
        }
    }
    int metaConversion(int index) const
    {
        const RVarAssociation *a = m_metaAssociations.value(index);
        return a ? a->conversion : -1;
    }
};

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

const QByteArray metaHeader = "Cruise\tStation\tType\tyyyy-mm-ddThh:mm:ss.sss\tLongitude [degrees_east]\t"
                              "Latitude [degrees_north]\tBot. Depth [m]";

} // namespace

TEST(SpreadSheetLayout, SeparatorIsChosenByColumnCountAndSuffix)
{
    QTemporaryDir dir;
    const struct {
        const char *name;
        QByteArray label;
        char separator;
        int columns;
        bool recognized;
    } cases[] = {
        // Eight tab fields win over the semicolons inside them.
        {"tabs.txt", "Cruise\tStation\tType\tYear\tMonth\tDay\tLongitude\tLatitude\tA;b;c;d;e;f;g;h;i", '\t', 9, true},
        // Seven fields do not stop the search; no candidate does better.
        {"seven.txt", "Cruise\tStation\tYear\tMonth\tDay\tLongitude\tLatitude", '\t', 7, true},
        {"semi.txt", "a;b;c;d;e", ';', 5, false},
        {"comma.csv", "Cruise,Station,Type,Year,Month,Day,Longitude,Latitude", ',', 8, true},
        {"comma.txt", "Cruise,Station,Type,Year,Month,Day,Longitude,Latitude", '\t', 1, false},
    };
    for (const auto &c : cases) {
        const QString path = writeFile(dir, QString::fromLatin1(c.name), c.label + "\n1\n");
        Reader r(path);
        RMessageLog log;
        r.readHeader(&log, false, false, true, nullptr);
        EXPECT_EQ(r.separator, QLatin1Char(c.separator)) << c.name;
        EXPECT_EQ(r.columns.size(), c.columns) << c.name;
        EXPECT_EQ(r.recognized, c.recognized) << c.name;
    }
}

TEST(SpreadSheetLayout, CommentDefinitionsGiveTypesDigitsSchemesAndMissingValues)
{
    QTemporaryDir dir;
    const QByteArray file = "//<Encoding>UTF-8</Encoding>\n"
                            "//<DataField>Ocean</DataField>\n"
                            "//<DataType>Profiles</DataType>\n"
                            "//<MissingValueIndicators>-99 -1e30</MissingValueIndicators>\n"
                            "//<MetaVariable> label=\"Note\" var_type=\"METABASIC\" value_type=\"TEXT:81\" "
                            "</MetaVariable>\n"
                            "//<MetaVariable> label=\"Tag\" value_type=\"TEXT\" </MetaVariable>\n"
                            "//<DataVariable> label=\"Oxygen [umol/kg]\" value_type=\"FLOAT\" </DataVariable>\n"
                            + metaHeader + "\tNote\tTag\tTemperature [degC]\tOxygen [umol/kg]\n";
    Reader r(writeFile(dir, "defs.txt", file + "C\tS\tB\t2020-01-01T00:00:00\t1\t2\t100\tn\tt\t1\t2\n"));
    RMessageLog log;
    ASSERT_TRUE(r.readHeader(&log, false, false, true, nullptr)) << log.lines().join('\n').toStdString();
    EXPECT_EQ(r.encodingName, "UTF-8");
    ASSERT_TRUE(r.definitions.contains("Note"));
    EXPECT_EQ(r.definitions.constFind("Note")->valueType, HUXVariable::TEXT);
    EXPECT_EQ(r.definitions.constFind("Note")->byteLength, 81);
    EXPECT_EQ(r.definitions.constFind("Note")->varType, HUXVariable::METABASIC);
    EXPECT_EQ(r.definitions.constFind("Tag")->byteLength, valueTypeSize(HUXVariable::TEXT, 4));
    ASSERT_TRUE(r.definitions.contains("Oxygen [umol/kg]"));
    const RImportVarSpec &ox = *r.definitions.constFind("Oxygen [umol/kg]");
    EXPECT_EQ(ox.significantDigits, 2);
    EXPECT_EQ(ox.qfSetId, 0);
    EXPECT_EQ(ox.varType, HUXVariable::BASIC);
    // -999 is added to the indicators the file names.
    for (double m : {-99.0, -1e30, -999.0})
        EXPECT_TRUE(r.missingValues.contains(m)) << m;
}

TEST(SpreadSheetLayout, MarkedColumnBecomesPrimaryOverAnEarlierOne)
{
    QTemporaryDir dir;
    const QByteArray body = "C\tS\tB\t2020-01-01T00:00:00\t1\t2\t100\t1\t2\t3\n";
    const struct {
        const char *name;
        QByteArray header;
        const char *primary;
    } cases[] = {
        {"plain.txt", metaHeader + "\tA [x]\tB [x]\tC [x]\n", "A"},
        {"marked.txt",
         "//<DataVariable> label=\"C [x]\" is_primary_variable=\"T\" </DataVariable>\n" + metaHeader +
             "\tA [x]\tB [x]\tC [x]\n",
         "C"},
        // The time of a time series is its primary variable wherever it stands.
        {"series.txt", metaHeader + "\tA [x]\tB [x]\ttime_ISO8601 [yyyy-mm-ddThh:mm:ss.sss]\n", "time_ISO8601"},
    };
    for (const auto &c : cases) {
        Reader r(writeFile(dir, QString::fromLatin1(c.name), c.header + body));
        RMessageLog log;
        ASSERT_TRUE(r.readHeader(&log, false, false, true, nullptr)) << c.name;
        ASSERT_TRUE(r.primaryImportVariable()) << c.name;
        EXPECT_EQ(r.primaryImportVariable()->label(), QString::fromLatin1(c.primary)) << c.name;
    }
}

TEST(SpreadSheetLayout, ColumnsFeedMetadataFlagsAndErrors)
{
    QTemporaryDir dir;
    const QByteArray header = "Cruise\tStation\tType\tyyyy-mm-ddThh:mm:ss.sss\tLongitude [deg min]\t"
                              "Latitude [deg min]\tBot. Depth [m]\tQF\tTemperature [degC]\tQF\t"
                              "Salinity [psu]\tQF\tOxygen [umol/kg]\tOxygen_err\tCTDSAL [psu]\tCTDSAL_FLAG_W\t"
                              "QV:SEADATANET:station\tQV:SEADATANET:sample\n";
    Reader r(writeFile(dir, "roles.txt", header + "C\tS\tB\t2020-01-01T00:00:00\t10 30\t5 15\t100\t0\t1\t0\t2\t0\t3\t0.1\t4\t2\t1\t1\n"));
    RMessageLog log;
    ASSERT_TRUE(r.readHeader(&log, false, false, true, nullptr)) << log.lines().join('\n').toStdString();
    // A flag column with no value column to its left belongs to nothing.
    RImportVariable *t = r.importVariableByColumn(8);
    RImportVariable *s = r.importVariableByColumn(10);
    RImportVariable *o = r.importVariableByColumn(12);
    RImportVariable *c = r.importVariableByColumn(14);
    ASSERT_TRUE(t && s && o && c);
    EXPECT_EQ(r.primaryImportVariable(), t);
    EXPECT_EQ(t->flagSource(), 9);
    EXPECT_EQ(s->flagSource(), 11);
    EXPECT_EQ(o->errorSource(), 13);
    EXPECT_EQ(c->flagSource(), 15);
    EXPECT_EQ(c->qualityFlagSet()->id(), HUXQualityFlagSet::WOCEBOTTLE);
    EXPECT_EQ(r.stationFlagColumn, 16);
    EXPECT_EQ(r.sampleFlagColumn, 17);
    EXPECT_EQ(r.importVariableByColumn(6)->varType(), HUXVariable::METABOTDEPTH);
    EXPECT_EQ(r.metaConversion(3), RVarAssociation::LongitudeDegreesMinutes);
    EXPECT_EQ(r.metaConversion(4), RVarAssociation::LatitudeDegreesMinutes);
}

TEST(SpreadSheetLayout, StationHoldsAveragesRepeatsHistoryAndMissingValues)
{
    QTemporaryDir dir;
    const QByteArray file = metaHeader + "\tTemperature [degC]\tQF\tSalinity [psu]\tSalinity_err\n"
                            "C1\tS\tB\t2020-01-01T10:00:00\t10.0\t5\t100\t12,5\t0\t35\t0\n"
                            "//<History>calibrated</History>\n"
                            "\tS\tB\t2020-01-01T10:10:00\t10.02\t5\t100\t-999.0000000001\t0\t35\t0.2\n"
                            "short\tline\n"
                            "END_DATA\n"
                            "C1\tS\tB\t2020-01-01T10:20:00\t10.04\t5\t100\tabc\t0\t35.1\t0.1\n";
    Reader r(writeFile(dir, "station.txt", file));
    RMessageLog log;
    ASSERT_TRUE(r.readHeader(&log, false, false, true, nullptr));
    r.associateOwnVariables();
    HUXVariableSet *set = r.targetVariableSet();
    RImportStation st(set);
    QList<int> all;
    for (int i = 0; i < set->variableCount(); ++i)
        all << i;
    st.clear(all);
    ASSERT_TRUE(r.startReading());
    ASSERT_EQ(r.readNextStation(&st, &log), 3);
    EXPECT_TRUE(r.atEnd());
    const QString lines = log.lines().join('\n');
    EXPECT_TRUE(lines.contains("Not enough columns 2 / 11 (line=5). Line discarded.")) << lines.toStdString();
    EXPECT_FALSE(lines.contains("END_DATA")) << lines.toStdString();
    EXPECT_EQ(r.stationHistory(), QStringList{"calibrated"});
    EXPECT_EQ(st.header().cruise, "C1");
    EXPECT_NEAR(st.header().longitude, 10.02, 1e-9);
    int temp = -1, sal = -1;
    for (int d = 0; d < set->variableCount(); ++d) {
        if (set->variable(d)->label() == "Temperature")
            temp = d;
        if (set->variable(d)->label() == "Salinity")
            sal = d;
    }
    ASSERT_GE(temp, 0);
    ASSERT_GE(sal, 0);
    const RImportStation::Column &T = st.column(temp);
    ASSERT_EQ(T.values.size(), 3);
    EXPECT_DOUBLE_EQ(T.values.at(0), 12.5);
    EXPECT_EQ(T.values.at(1), HUX::MissingValue);
    EXPECT_EQ(T.values.at(2), HUX::MissingValue);
    const char missingFlag = static_cast<char>(set->variable(temp)->qualityFlagSet()->missingValueFlag());
    EXPECT_EQ(T.flags.at(1), missingFlag);
    const RImportStation::Column &S = st.column(sal);
    ASSERT_EQ(S.errors.size(), 3);
    EXPECT_EQ(S.errors.at(0), HUX::MissingValue);
    EXPECT_DOUBLE_EQ(S.errors.at(1), 0.2);
    EXPECT_DOUBLE_EQ(S.values.at(2), 35.1);
}

} // namespace spreadsheetlayout_test

namespace spreadsheetlayout_test {

TEST(SpreadSheetLayout, WithoutAStationColumnAnyMoveStartsAStation)
{
    QTemporaryDir dir;
    const QByteArray withStation = "Cruise\tStation\tType\tyyyy-mm-ddThh:mm:ss.sss\tLongitude [degrees_east]\t"
                                   "Latitude [degrees_north]\tTemperature [degC]\n"
                                   "C\tS\tB\t2020-01-01T10:00:00\t10.00\t5\t1\n"
                                   "C\tS\tB\t2020-01-01T10:00:00\t10.01\t5\t2\n"
                                   "C\tS\tB\t2020-01-01T10:30:00\t10.01\t5\t3\n";
    QByteArray withoutStation = withStation;
    withoutStation.replace("\tS\t", "\t").replace("Station\t", "");
    const struct {
        const char *name;
        QByteArray bytes;
        int stations;
    } cases[] = {{"with.txt", withStation, 1}, {"without.txt", withoutStation, 3}};
    for (const auto &c : cases) {
        Reader r(writeFile(dir, QString::fromLatin1(c.name), c.bytes));
        RMessageLog log;
        ASSERT_TRUE(r.readHeader(&log, true, false, true, nullptr)) << c.name;
        r.associateOwnVariables();
        HUXVariableSet *set = r.targetVariableSet();
        RImportStation st(set);
        QList<int> all;
        for (int i = 0; i < set->variableCount(); ++i)
            all << i;
        st.clear(all);
        ASSERT_TRUE(r.startReading());
        int stations = 0;
        for (int guard = 0; !r.atEnd() && guard < 10; ++guard)
            stations += r.readNextStation(&st, &log) > 0;
        EXPECT_EQ(stations, c.stations) << c.name;
    }
}

} // namespace spreadsheetlayout_test

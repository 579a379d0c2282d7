// Data lines whose values fill their whole 11-character field and so run
// into the one before ("13.5181-218.764914"): they are read by the fixed
// columns Sea-Bird writes; a line that reads neither way is skipped with a
// log line naming the file and the line.

#include "cnvfixture.h"

namespace cnvfields_test {

using namespace importrun;

namespace {

const QList<cnv::Column> columns = {{QStringLiteral("scan"), QStringLiteral("Scan Count")},
                                    {QStringLiteral("prDM"), QStringLiteral("Pressure, Digiquartz [db]")},
                                    {QStringLiteral("t090C"), QStringLiteral("Temperature [ITS-90, deg C]")},
                                    {QStringLiteral("v0"), QStringLiteral("Voltage 0 [V]")},
                                    {QStringLiteral("sal00"), QStringLiteral("Salinity, Practical [PSU]")}};

// The fields of the scans, each written right-aligned in 11 characters.
const QStringList rows[] = {
    {"1", "1.000", "13.5190", "0.2187", "35.1001"},
    {"2", "2.000", "13.5181", "-218.764914", "35.1002"},
    {"3", "3.000", "-13.518123", "-218.764914", "-35.1003001"},
    {"4", "4.000", "13.5170", "0.2190", "35.1004"},
};

QString fixedLine(const QStringList &fields)
{
    QString line;
    for (const QString &f : fields)
        line += QStringLiteral("%1").arg(f, 11);
    return line;
}

struct LineCase
{
    const char *name;
    QString (*line)(); // the third data line (file line 16)
    int samples;
    const char *logged; // "": no log line about data lines
};

const LineCase lineCases[] = {
    // Both the voltage and the salinity fill their fields.
    {"FullFieldsRunTogether", [] { return fixedLine(rows[2]); }, 4, ""},
    // An editor cut the leading blanks: the first field is short, the
    // others keep their width.
    {"LeadingBlanksCut", [] { return fixedLine(rows[2]).trimmed(); }, 4, ""},
    {"TrailingBlanksAndTab", [] { return fixedLine(rows[2]) + QStringLiteral("  \t"); }, 4, ""},
    // A field that is no number in the fixed columns either.
    {"GarbageInAField",
     [] { return fixedLine(rows[2]).replace(QStringLiteral("-218.764914"), QStringLiteral("-218.7x4914")); }, 3,
     "runtogether.cnv (line=16): 3 fields for 5 columns. Line skipped."},
    // Too short for five fields of the fixed width.
    {"TooShortForTheColumns", [] { return QStringLiteral("     3.0000-218.764914"); }, 3,
     "runtogether.cnv (line=16): 1 fields for 5 columns. Line skipped."},
};

void PrintTo(const LineCase &c, std::ostream *os)
{
    *os << c.name;
}

class CnvFields : public cnv::SeabirdRunTest, public ::testing::WithParamInterface<LineCase>
{
};

TEST_P(CnvFields, FieldsThatRunTogetherAreReadByTheFixedColumns)
{
    if (!testsupport::pythonHas({QStringLiteral("numpy")}))
        GTEST_SKIP() << "python3 with numpy is needed";
    const LineCase &c = GetParam();
    cnv::File f;
    f.headerLines << QStringLiteral("* NMEA Latitude = 10 00.00 N") << QStringLiteral("* NMEA Longitude = 020 00.00 W");
    f.columns = columns;
    for (int i = 0; i < 4; ++i)
        f.dataLines << (i == 2 ? c.line() : fixedLine(rows[i]));
    // Title, two entries, nquan, nvalues, five columns, bad flag, file type
    // and "*END*": the data start at line 14.
    setReaderSettings(false, false, 1.0);
    const RunResult r = importCnv({write(QStringLiteral("runtogether.cnv"), f.utf8())});
    ASSERT_TRUE(r.stored.ok) << logText(r);
    ASSERT_EQ(r.stored.stations.size(), 1) << logText(r);
    const StoredStation &s = r.stored.stations[0];
    ASSERT_EQ(s.samples, c.samples) << logText(r);

    const std::string log = logText(r);
    if (*c.logged)
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    else
        EXPECT_EQ(log.find("Line skipped"), std::string::npos) << log;

    QList<int> stored;
    for (int i = 0; i < 4; ++i)
        if (c.samples == 4 || i != 2)
            stored << i;
    QStringList texts;
    for (int col = 0; col < columns.size(); ++col)
        for (int i : stored)
            texts << rows[i].at(col);
    bool ok = false;
    const std::vector<double> numbers = cnv::float32Of(texts, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(numbers.size(), size_t(texts.size()));
    for (int col = 0; col < columns.size(); ++col) {
        const HUXVariable v(columns[col].description, 2, HUXVariable::BASIC, HUXVariable::FLOAT, 4, 0);
        const QVector<double> got = s.columns.value(v.label()).values;
        ASSERT_EQ(got.size(), stored.size()) << v.label().toStdString();
        for (int k = 0; k < stored.size(); ++k)
            EXPECT_EQ(got[k], numbers[size_t(col * stored.size() + k)]) << v.label().toStdString() << " " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, CnvFields, ::testing::ValuesIn(lineCases),
                         [](const ::testing::TestParamInfo<LineCase> &info) { return std::string(info.param.name); });

} // namespace

} // namespace cnvfields_test

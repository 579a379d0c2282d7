// The spreadsheet reader's field handling on data lines: the number texts it
// takes, the field split of lines with and without quotes, and header fields
// repeated line after line.

#include "huxvariable.h"
#include "huxvariableset.h"
#include "missingvalues.h"
#include "rimportstation.h"
#include "rimportvariable.h"
#include "rmessagelog.h"
#include "rspreadsheetfilereader.h"
#include "rvarassociation.h"
#include "textutils.h"

#include <QFile>
#include <QLocale>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace spreadsheetfields_test {

namespace {

// What a field counted as a number before the reader parsed each field once:
// the C locale's reading of the trimmed text, finite values only.
bool referenceNumber(const QString &text, double *value)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    *value = v;
    return ok && std::isfinite(v);
}

void expectSameAsReference(const QString &text)
{
    double expected = 0.0;
    double got = -7.0;
    const bool refOk = referenceNumber(text, &expected);
    const bool ok = RSpreadSheetFileReader::parseNumber(text, &got);
    ASSERT_EQ(ok, refOk) << "text '" << text.toStdString() << "'";
    if (ok) {
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0)
            << "text '" << text.toStdString() << "': " << got << " vs " << expected;
    }
}

class Reader : public RSpreadSheetFileReader
{
public:
    explicit Reader(const QString &path) : RSpreadSheetFileReader(nullptr, path, QString(), 0.1, 1.0) {}
    using RSpreadSheetFileReader::splitLine;
    // Every data variable of the reader's own set from its import variable.
    void associateOwnVariables()
    {
        HUXVariableSet *set = targetVariableSet();
        for (int d = 0; d < set->variableCount(); ++d) {
            RImportVariable *iv = importVariableByLabel(set->variable(d)->label());
            if (iv)
                m_dataAssociations.insert(d, new RVarAssociation(iv, 0, 1.0, 0.0, RDateTime(), QString()));
        }
    }
};

} // namespace

TEST(SpreadSheetFields, NumberTextsAcceptedAndRefusedAsBefore)
{
    struct Case
    {
        const char *text;
        bool number;
    };
    const Case cases[] = {
        {"0", true},          {"12.5", true},      {"-3.25", true},      {"+4", true},
        {".5", true},         {"5.", true},        {"-.5e-3", true},     {"1e5", true},
        {"1E+05", true},      {"2.5e-300", true},  {"  7.5\t", true},    {"007", true},
        {"-0", true},         {"123456789012345678901234567890", true},
        {"0.1000000000000000055511151231257827", true},
        {"", false},          {" ", false},        {"abc", false},       {"1.2.3", false},
        {"1e", false},        {"e5", false},       {".", false},         {"-", false},
        {"+-1", false},       {"1 2", false},      {"12abc", false},     {"0x10", false},
        {"1,5", false},       {"1e400", false},    {"-1e400", false},    {"inf", false},
        {"nan", false},       {"NaN", false},      {"-inf", false},      {"1d5", false},
    };
    for (const Case &c : cases) {
        double v = 0.0;
        EXPECT_EQ(RSpreadSheetFileReader::parseNumber(QString::fromLatin1(c.text), &v), c.number)
            << "text '" << c.text << "'";
        expectSameAsReference(QString::fromLatin1(c.text));
    }
    // Forms outside the plain decimal ones take the general way; they must
    // still agree with it: non-breaking spaces, underflow, grouping.
    for (const QString &t : {QStringLiteral("\u00a012.5\u00a0"), QStringLiteral("1e-400"),
                             QStringLiteral("4.9e-324"), QStringLiteral("1,000"),
                             QStringLiteral("1,000.5"), QStringLiteral("\u0661"),
                             QStringLiteral("1.7976931348623157e308"), QStringLiteral("1.8e308")})
        expectSameAsReference(t);
}

TEST(SpreadSheetFields, RandomNumberTextsAgreeWithTheGeneralReading)
{
    // Texts drawn from the characters of numbers and their near misses.
    const char alphabet[] = "0123456789+-.eE ,x";
    QRandomGenerator rng(20261217);
    for (int k = 0; k < 20000; ++k) {
        const int n = 1 + static_cast<int>(rng.bounded(9));
        QString t;
        for (int i = 0; i < n; ++i)
            t += QLatin1Char(alphabet[rng.bounded(static_cast<int>(sizeof alphabet - 1))]);
        expectSameAsReference(t);
        if (HasFatalFailure())
            return;
    }
}

TEST(SpreadSheetFields, SplitGivesTheFieldsOfTheQuotedSplit)
{
    const char *lines[] = {
        "a\tb\tc",
        "a\t\tc",
        "\t\t",
        "a\tb\t",
        "\ta",
        " a \t  b\t c  ",
        "single field",
        "  untrimmed single  ",
        "",
        "\"q\"\tb",
        "\"a\tb\"\tc",
        "\"\"\t\"x\"",
        "a\t\"b",
        "x\"y\tz",
        "1;2;3",
        "a;\"b;c\";d;",
        "1,2,,4,",
    };
    for (const QChar sep : {QLatin1Char('\t'), QLatin1Char(';'), QLatin1Char(',')}) {
        Reader r(QStringLiteral("unused.txt"));
        r.separator = sep;
        for (const char *l : lines) {
            const QString line = QString::fromLatin1(l);
            const QStringList expected = splitQuotedLine(line, sep, QStringLiteral("\""));
            const QStringList got = r.splitLine(line);
            ASSERT_EQ(got, expected) << "line '" << l << "' at '" << sep.toLatin1() << "'";
            for (int i = 0; i < got.size(); ++i)
                EXPECT_EQ(got.at(i).isNull(), expected.at(i).isNull()) << "line '" << l << "' field " << i;
        }
    }
}

TEST(SpreadSheetFields, RepeatedHeaderTextsKeepStationBreaks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("repeats.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Cruise\tStation\tType\tyyyy-mm-ddThh:mm:ss.sss\tLongitude [degrees_east]\t"
            "Latitude [degrees_north]\tDepth [m]\tTemperature [degC]\n"
            // One station over two lines of the same texts.
            "C1\tS1\tB\t2020-01-02T03:04:00.000\t10.0\t20.0\t5\t1\n"
            "C1\tS1\tB\t2020-01-02T03:04:00.000\t10.0\t20.0\t10\t2\n"
            // The same time text one degree east: a new station.
            "C1\tS2\tB\t2020-01-02T03:04:00.000\t11.0\t20.0\t5\t3\n"
            // The same position text six hours later: a new station, whose
            // second line repeats the time through an empty field.
            "C1\tS3\tB\t2020-01-02T09:04:00.000\t11.0\t20.0\t5\t4\n"
            "C1\tS3\tB\t\t11.0\t20.0\t10\t5\n"
            "C1\tS4\tB\t2021-03-04T05:06:30.000\t-170.5\t-20.25\t5\t6\n"
            // Back to the first station's texts: a station of its own again.
            "C1\tS1\tB\t2020-01-02T03:04:00.000\t10.0\t20.0\t5\t7\n");
    f.close();

    Reader r(path);
    RMessageLog log;
    ASSERT_TRUE(r.readHeader(&log, false, false, true, nullptr)) << log.lines().join('\n').toStdString();
    HUXVariableSet *set = r.targetVariableSet();
    ASSERT_TRUE(set);
    r.associateOwnVariables();
    RImportStation st(set);
    QList<int> all;
    for (int i = 0; i < set->variableCount(); ++i)
        all << i;
    st.clear(all);
    ASSERT_TRUE(r.startReading());

    // Header longitudes are kept east of Greenwich, 0 to 360.
    struct Expected
    {
        const char *station;
        int samples;
        double year, month, day, hour, minute, second, longitude, latitude;
    };
    const Expected expected[] = {
        {"S1", 2, 2020, 1, 2, 3, 4, 0, 10.0, 20.0},   {"S2", 1, 2020, 1, 2, 3, 4, 0, 11.0, 20.0},
        {"S3", 2, 2020, 1, 2, 9, 4, 0, 11.0, 20.0},   {"S4", 1, 2021, 3, 4, 5, 6, 30, 189.5, -20.25},
        {"S1", 1, 2020, 1, 2, 3, 4, 0, 10.0, 20.0},
    };
    int k = 0;
    for (int guard = 0; !r.atEnd() && guard < 100; ++guard) {
        const int n = r.readNextStation(&st, &log);
        if (n <= 0)
            continue;
        ASSERT_LT(k, static_cast<int>(std::size(expected)));
        const Expected &e = expected[k++];
        const RImportStation::Header &h = st.header();
        SCOPED_TRACE(e.station);
        EXPECT_EQ(h.station, QLatin1String(e.station));
        EXPECT_EQ(n, e.samples);
        EXPECT_EQ(h.year, e.year);
        EXPECT_EQ(h.month, e.month);
        EXPECT_EQ(h.day, e.day);
        EXPECT_EQ(h.hour, e.hour);
        EXPECT_EQ(h.minute, e.minute);
        EXPECT_NEAR(h.second, e.second, 1e-9);
        EXPECT_NEAR(h.longitude, e.longitude, 1e-12);
        EXPECT_NEAR(h.latitude, e.latitude, 1e-12);
    }
    r.close(&log);
    EXPECT_EQ(k, static_cast<int>(std::size(expected))) << log.lines().join('\n').toStdString();
}

} // namespace spreadsheetfields_test

// Trace-gas histories read from files in the layout of the installed ones.

#include "rtracegashistory.h"
#include "missingvalues.h"
#include "testsupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace rtracegashistory_test {

namespace {

// Checks how RTraceGasHistory turns a text table of time, north and south columns into row counts,
// stored columns and a value blended over time and latitude. Two tests share a four-row data file;
// the others write small tables into a temporary directory, so an odd layout sits beside the row
// count it must give. The constant is the answer expected where no value exists.
constexpr double M = HUX::MissingValue;

QString fixture()
{
    return testsupport::dataPath(QStringLiteral("derived/tracegas_history.txt"));
}

TEST(TraceGasHistory, ReadsTheRowsAfterTheHeader)
{
    RTraceGasHistory h(fixture());
    ASSERT_EQ(h.rowCount(), 4);
    EXPECT_EQ(h.times(), (QVector<double>{1970, 1980, 1990, 2000}));
    EXPECT_EQ(h.northernValues(), (QVector<double>{100, 200, 300, 400}));
    EXPECT_EQ(h.southernValues(), (QVector<double>{80, 160, 240, 320}));
    EXPECT_EQ(h.fileName(), fixture());
    // Loading again replaces the table.
    EXPECT_EQ(h.load(fixture()), 4);
    // Appending instead would leave 8 rows here.
    EXPECT_EQ(h.rowCount(), 4);
}

TEST(TraceGasHistory, BlendsTheHemispheresByLatitude)
{
    const RTraceGasHistory h(fixture());
    struct Case
    {
        double time, lat, expected;
    };
    // Halfway between 1980 and 1990 the north is 250 and the south 200. Poleward of 30 degrees one
    // hemisphere counts alone; between, the weight is linear: at 15 it is (15 + 30) / 60 = 0.75,
    // so 200 + 0.75 * 50 = 237.5. Both end years still answer.
    const Case cases[] = {
        {1985, 30, 250},   {1985, 60, 250},   {1985, 90, 250},
        {1985, -30, 200},  {1985, -90, 200},  {1985, 0, 225},
        {1985, 15, 237.5}, {1970, 0, 90},     {2000, 0, 360},
        {1969.9, 0, M},    {2000.1, 0, M},    {1985, 90.01, M},
        {1985, -91, M},    {M, 0, M},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(h.value(c.time, c.lat), c.expected, 1e-9) << c.time << " " << c.lat;
}

class TraceGasFiles : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString write(const char *name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failed write is
        // recorded and the path still returned.
        EXPECT_TRUE(testsupport::writeBytes(path, bytes));
        return path;
    }
};

TEST_F(TraceGasFiles, DamagedAndUnusualFiles)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        int rows;
    };
    const QByteArray longHeader = "gas history " + QByteArray(300, 'x') + "\n";
    // The first row without three usable numbers ends the table: short.txt keeps 2 rows although
    // its 2010 row is complete. In longrow.txt the 9 9 9 after the padding must not count as a row
    // of its own.
    const Case cases[] = {
        {"header.txt", "time north south\n", 0},
        {"empty.txt", "", 0},
        {"short.txt", "t n s\n1980 1 2\n1990 3 4\n2000 5\n2010 7 8\n", 2},
        {"text.txt", "t n s\n1980 1 2\nend of table\n1990 3 4\n", 1},
        {"crlf.txt", "t n s\r\n1980 1 2\r\n1990 3 4\r\n", 2},
        {"nonewline.txt", "t n s\n1980 1 2\n1990 3 4", 2},
        // A header longer than a line piece is still one header line.
        {"longheader.txt", longHeader + "1980 1 2\n1990 3 4\n", 2},
        {"longrow.txt", "t n s\n1980 1 2 " + QByteArray(300, ' ') + "9 9 9\n1990 3 4\n", 2},
        {"nan.txt", "t n s\n1980 1 2\n1990 nan 4\n", 1},
    };
    for (const Case &c : cases) {
        RTraceGasHistory h(write(c.name, c.bytes));
        EXPECT_EQ(h.rowCount(), c.rows) << c.name;
    }
    RTraceGasHistory h(write("last.txt", "t n s\n1980 1 2\n1990 3 4\n2000 5\n"));
    EXPECT_EQ(h.northernValues(), (QVector<double>{1, 3}));
    EXPECT_EQ(h.value(1985, 30), 2.0);
}

TEST_F(TraceGasFiles, EmptyOrMissingTableAnswersMissing)
{
    RTraceGasHistory header(write("header.txt", "time north south\n"));
    EXPECT_EQ(header.value(1990, 0), M);
    RTraceGasHistory missing(dir.filePath(QStringLiteral("absent.txt")));
    EXPECT_EQ(missing.rowCount(), 0);
    EXPECT_EQ(missing.value(1990, 0), M);
    EXPECT_EQ(missing.load(dir.filePath(QStringLiteral("absent.txt"))), 0);
}

// The numbers are single precision: 1985.1 is kept as the float nearest it.
TEST_F(TraceGasFiles, NumbersAreParsedInSinglePrecision)
{
    RTraceGasHistory h(write("float.txt", "t n s\n1985.1 0.1 0.2\n1990 1 2\n"));
    // first() needs a non-empty vector, so a wrong count must stop the test here.
    ASSERT_EQ(h.rowCount(), 2);
    EXPECT_EQ(h.times().first(), double(1985.1f));
    EXPECT_EQ(h.northernValues().first(), double(0.1f));
}

} // namespace

} // namespace rtracegashistory_test

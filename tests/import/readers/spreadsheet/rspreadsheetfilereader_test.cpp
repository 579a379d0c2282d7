// The spreadsheet reader: header and column roles of plain column files, the
// data pass with station breaks and means, encodings and damaged input.

#include "huxvariable.h"
#include "huxvariableset.h"
#include "missingvalues.h"
#include "rimportstation.h"
#include "rimportvariable.h"
#include "rmessagelog.h"
#include "rspreadsheetfilereader.h"
#include "rvarassociation.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace rspreadsheetfilereader_test {

namespace {

QString fixture(const char *name)
{
    return testsupport::dataPath(QStringLiteral("spreadsheet/") + QString::fromLatin1(name));
}

// Associates every data variable of the reader's own target set with the
// import variable of the same label, as the automatic association does.
class Reader : public RSpreadSheetFileReader
{
public:
    explicit Reader(const QString &path) : RSpreadSheetFileReader(nullptr, path, QString(), 0.1, 1.0) {}
    // Call it between readHeader(), which the target set depends on, and startReading(). The key d
    // is the variable's index in the target set, the same index readAll() uses to fetch columns.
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

// A copy of one station's content, needed because readAll() reuses a single RImportStation for all
// of them. The outer index of values and flags is the target variable, the inner one the sample;
// count is what readNextStation() returned.
struct Station
{
    RImportStation::HeaderFields header;
    QVector<QVector<double>> values;
    QVector<QVector<quint8>> flags;
    int count = 0;
};

// Reads every station; a reader that does not get to its end within a
// generous number of calls is hanging.
QList<Station> readAll(Reader &r, RMessageLog &log)
{
    QList<Station> out;
    HUXVariableSet *set = r.targetVariableSet();
    RImportStation st(set);
    QList<int> all;
    for (int i = 0; i < set->variableCount(); ++i)
        all << i;
    st.clear(all);
    // EXPECT and ADD_FAILURE are used here because the ASSERT macros return without a value and do
    // not compile in a function that returns a list. After a failure the stations collected so far
    // are still returned.
    EXPECT_TRUE(r.startReading());
    for (int guard = 0; !r.atEnd(); ++guard) {
        if (guard > 1000) {
            ADD_FAILURE() << "reader does not reach its end";
            break;
        }
        const int n = r.readNextStation(&st, &log);
        // A result of zero or less adds no station but does not stop the loop, so stations that
        // come after a rejected one are still collected.
        if (n <= 0)
            continue;
        Station s;
        s.header = st.header();
        s.count = n;
        for (int i = 0; i < set->variableCount(); ++i) {
            s.values << st.column(i).values;
            s.flags << st.column(i).flags;
        }
        out << s;
    }
    // Closing with the log comes before the return, so messages written at close are there when
    // the tests search the log.
    r.close(&log);
    return out;
}

TEST(SpreadSheetReader, PlainColumnFileGivesRolesAndPrimary)
{
    Reader r(fixture("plain_columns.txt"));
    RMessageLog log;
    ASSERT_TRUE(r.readHeader(&log, false, false, true, nullptr)) << log.lines().join('\n').toStdString();
    EXPECT_TRUE(r.recognized);
    EXPECT_EQ(r.separator, QLatin1Char('\t'));
    EXPECT_EQ(r.labelLine, 1);
    EXPECT_EQ(r.firstDataLine, 2);
    EXPECT_TRUE(r.missingValues.contains(-999.0));
    ASSERT_TRUE(r.primaryImportVariable());
    EXPECT_EQ(r.primaryImportVariable()->label(), "Temperature");
    // These indexes count from zero, while log messages count columns from one: the temperature at
    // index 7 is "column 8" in the message the next test looks for. Each flag column directly
    // follows its variable, 8 after 7 and 10 after 9.
    RImportVariable *t = r.importVariableByColumn(7);
    RImportVariable *s = r.importVariableByColumn(9);
    ASSERT_TRUE(t && s);
    EXPECT_EQ(t->flagSource(), 8);
    EXPECT_EQ(s->flagSource(), 10);
    RImportVariable *depth = r.importVariableByColumn(6);
    ASSERT_TRUE(depth);
    EXPECT_GE(depth->varType(), 2000);
}

TEST(SpreadSheetReader, StationsBreakAverageAndReadMissingValues)
{
    Reader r(fixture("plain_columns.txt"));
    RMessageLog log;
    ASSERT_TRUE(r.readHeader(&log, false, false, true, nullptr));
    r.associateOwnVariables();
    const QList<Station> stations = readAll(r, log);
    ASSERT_EQ(stations.size(), 2) << log.lines().join('\n').toStdString();
    HUXVariableSet *set = r.targetVariableSet();
    // The variables are found by label, so the test does not depend on their order in the set. The
    // -1 start lets the assertions below stop the test before a missing label is used as an index.
    int temp = -1, sal = -1;
    for (int d = 0; d < set->variableCount(); ++d) {
        if (set->variable(d)->label() == "Temperature")
            temp = d;
        if (set->variable(d)->label() == "Salinity")
            sal = d;
    }
    ASSERT_GE(temp, 0);
    ASSERT_GE(sal, 0);
    // Lines 2 and 3: 40 minutes and 0.05 degrees apart, across the date line.
    const Station &a = stations.at(0);
    EXPECT_EQ(a.header.cruise, "C1"); // the empty field repeats the last value
    EXPECT_EQ(a.count, 2);
    // A plain mean of two longitudes on either side of the date line, such as 179.975 and
    // -179.975, would give 0. The expected 180 requires averaging across the line.
    EXPECT_NEAR(a.header.longitude, 180.0, 1e-9);
    EXPECT_NEAR(a.header.latitude, 10.025, 1e-9);
    EXPECT_NEAR(a.header.hour * 60 + a.header.minute + a.header.second / 60, 620.0, 1e-3);
    ASSERT_EQ(a.values.at(temp).size(), 2);
    EXPECT_DOUBLE_EQ(a.values.at(temp).at(0), 12.5);
    // A missing value keeps its place as a sample, so the column still has two entries and stays
    // in step with the other variables.
    EXPECT_EQ(a.values.at(temp).at(1), HUX::MissingValue);
    // Flags are stored as character codes, hence '8' and not the number 8.
    EXPECT_EQ(a.flags.at(sal).at(1), '8');
    // 90 minutes later: a new station, its non-numeric temperature missing.
    const Station &b = stations.at(1);
    // 730 is 12:10, which is 90 minutes after the 10:40 line that ended the first station.
    EXPECT_NEAR(b.header.hour * 60 + b.header.minute + b.header.second / 60, 730.0, 1e-3);
    EXPECT_EQ(b.values.at(temp).at(0), HUX::MissingValue);
    // The unreadable temperature does not cost the rest of the line: the salinity beside it is
    // still read.
    EXPECT_DOUBLE_EQ(b.values.at(sal).at(0), 35.3);
    EXPECT_TRUE(log.lines().join('\n').contains("'abc' in column 8 (line=4)"));
    // The short line that would start a third station is discarded with its line number.
    EXPECT_TRUE(log.lines().join('\n').contains("Not enough columns 9 / 11 (line=5)"));
}

struct Damaged
{
    const char *name;
    QByteArray bytes;
    const char *message; // expected in the log, empty for none
    int stations;
};

TEST(SpreadSheetReader, DamagedInputEndsWithAMessageNamingLine)
{
    const QByteArray header =
        "Cruise\tStation\tType\tyyyy-mm-ddThh:mm:ss.sss\tLongitude [degrees_east]\t"
        "Latitude [degrees_north]\tTemperature [degC]\n";
    const QByteArray good = "C\tS\tB\t2020-01-01T00:00:00\t1\t2\t3\n";
    // The station counts tell how far each kind of damage reaches. A line with a single field
    // stops the reading, so the good line after it is lost and the count is 0. An overlong line is
    // skipped and the good line after it is read, giving 1. Surplus fields are reported but the
    // station is kept. The binary case passes its length of 7 because its zero bytes would
    // otherwise end the text early.
    const Damaged cases[] = {
        {"truncated.txt", header + good + "C\tS\tB\t2020-01-01T00:00", "Not enough columns 4 / 7 (line=3)", 1},
        {"onefield.txt", header + "justone\n" + good, "data line 2 has fewer than two fields", 0},
        {"binary.txt", header + QByteArray("\x00\x01\xFF\xFE\x80\x81\x00", 7) + "\n" + good,
         "data line 2 has fewer than two fields. Reading stopped.", 0},
        {"long.txt", header + QByteArray(10 * 1024 * 1024, '7') + "\n" + good,
         "line 2 is longer than", 1},
        {"wide.txt", header + "C\tS\tB\t2020-01-01T00:00:00\t1\t2\t3\t4\t5\n", "more fields than columns 9 / 7 (line=2)", 1},
        // A station off the globe is not used, as its message says; its
        // lines are read, and the stations around it are kept.
        {"offglobe.txt",
         header + good + "C\tT\tB\t2020-01-02T00:00:00\t1\t95\t3\nC\tT\tB\t2020-01-02T00:00:00\t1\t95\t4\n"
             + "C\tU\tB\t2020-01-03T00:00:00\t5\t6\t3\n",
         "invalid position 1/95 (lon/lat). Station not used.", 2},
    };
    QTemporaryDir dir;
    for (const Damaged &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        // The file must be closed before the reader opens it, as QFile buffers what is written.
        f.close();
        Reader r(path);
        RMessageLog log;
        // The header line is intact in every case, so readHeader() has to succeed and the damage
        // shows only in the data pass.
        ASSERT_TRUE(r.readHeader(&log, false, false, true, nullptr)) << c.name;
        r.associateOwnVariables();
        const QList<Station> stations = readAll(r, log);
        EXPECT_EQ(stations.size(), c.stations) << c.name;
        EXPECT_TRUE(log.lines().join('\n').contains(QString::fromLatin1(c.message)))
            << c.name << ": " << log.lines().join('\n').toStdString();
    }
}

TEST(SpreadSheetReader, EncodingsAndLineEndsReadTheSame)
{
    // The byte FC is the letter ü in both cp1252 and ISO-8859-1, but it is not valid UTF-8.
    const QByteArray body =
        "Cruise\tStation\tType\tyyyy-mm-dd\tLongitude [degrees_east]\tLatitude [degrees_north]\t"
        "Temperature [degC]\nM\xFCller\tS\tB\t2020-01-01\t1\t2\t3\n";
    QByteArray utf8 = body;
    // UTF-8 writes the same letter as the two bytes C3 BC, so all cases must come out as one
    // cruise name.
    utf8.replace("\xFC", "\xC3\xBC");
    // The cases vary the encoding and the line end. cr.txt contains no line feed at all, so a
    // reader that splits only at line feeds would see a single line. tagged.txt names its encoding
    // in a comment line, which moves the column labels to the second line.
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"cp1252.txt", body},
        {"utf8.txt", utf8},
        {"crlf.txt", QByteArray(utf8).replace("\n", "\r\n")},
        {"cr.txt", QByteArray(body).replace("\n", "\r")},
        {"tagged.txt", "//<Encoding>ISO-8859-1</Encoding>\n" + body},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        Reader r(path);
        RMessageLog log;
        ASSERT_TRUE(r.readHeader(&log, false, false, true, nullptr)) << c.name;
        r.associateOwnVariables();
        const QList<Station> stations = readAll(r, log);
        ASSERT_EQ(stations.size(), 1) << c.name;
        EXPECT_EQ(stations.at(0).header.cruise, QString::fromUtf8("M\xC3\xBCller")) << c.name;
        EXPECT_EQ(stations.at(0).header.year, 2020.0) << c.name;
    }
}

TEST(SpreadSheetReader, RefusesUnknownLayoutsAndCommentOnlyFiles)
{
    QTemporaryDir dir;
    // The last line of comments.txt has no comment sign, yet the file is still refused as having
    // only comment lines.
    const struct {
        const char *name;
        QByteArray bytes;
        const char *message;
    } cases[] = {
        {"comments.txt", "//<Version>x</Version>\n//a\nlast line\n", "File only has comment lines."},
        {"semicolon.txt", "a;b;c;d;e\n1;2;3;4;5\n", "Non-generic HUX spreadsheet."},
    };
    for (const auto &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        Reader r(path);
        RMessageLog log;
        EXPECT_FALSE(r.readHeader(&log, false, false, true, nullptr)) << c.name;
        EXPECT_TRUE(log.lines().join('\n').contains(QString::fromLatin1(c.message))) << c.name;
    }
    // A refused header still leaves its findings in the reader: the separator and the five split
    // columns can be read afterwards. This reuses the file written in the loop above.
    Reader semi(dir.filePath("semicolon.txt"));
    RMessageLog log;
    semi.readHeader(&log, false, false, true, nullptr);
    EXPECT_EQ(semi.separator, QLatin1Char(';'));
    EXPECT_EQ(semi.columns.size(), 5);
}

TEST(SpreadSheetReader, LinkedFilesStayInsideTheSideFolder)
{
    QTemporaryDir dir;
    // The side folder takes its name from the data file, run.misc for run.txt, so the two names
    // have to change together.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("run.misc/docs")));
    ASSERT_TRUE(testsupport::writeBytes(dir.filePath("run.misc/docs/a.txt"), "a"));
    ASSERT_TRUE(testsupport::writeBytes(dir.filePath("secret.txt"), "s"));
    // This link lies inside the side folder but its target does not. Its path text looks harmless,
    // so it can only be told apart by resolving it.
    ASSERT_TRUE(QFile::link(dir.filePath("secret.txt"), dir.filePath("run.misc/docs/link.txt")));
    const QByteArray text =
        "Cruise\tStation\tType\tyyyy-mm-dd\tLongitude [degrees_east]\tLatitude [degrees_north]\t"
        "Temperature [degC]\tInfos\n"
        "C\tS\tB\t2020-01-01\t1\t2\t3\tlf:docs/a.txt\n"
        "C\tS\tB\t2020-01-01\t1\t2\t4\tlf:../secret.txt\n"
        "C\tS\tB\t2020-01-01\t1\t2\t5\tlf:docs/link.txt\n"
        "C\tS\tB\t2020-01-01\t1\t2\t6\tlf:/etc/passwd\n";
    const QString path = dir.filePath("run.txt");
    ASSERT_TRUE(testsupport::writeBytes(path, text));
    Reader r(path);
    RMessageLog log;
    ASSERT_TRUE(r.readHeader(&log, false, false, true, nullptr));
    r.associateOwnVariables();
    const QList<Station> stations = readAll(r, log);
    // All four lines share cruise, station, date and position and so form one station. A refused
    // link costs only the link, not the sample, which is why the count is 4.
    ASSERT_EQ(stations.size(), 1);
    EXPECT_EQ(stations.at(0).count, 4);
    EXPECT_TRUE(r.sideFolderExists);
    // The keys are paths relative to the side folder, without the "lf:" in front.
    EXPECT_EQ(r.linkedFiles.keys(), QStringList{"docs/a.txt"});
    // Each link left out is named in the log, once.
    r.close(&log);
    const QString lines = log.lines().join('\n');
    // readAll() has already closed the reader once, so a count of exactly 1 also requires that the
    // second close does not repeat the messages.
    for (const char *link : {"lf:../secret.txt", "lf:docs/link.txt", "lf:/etc/passwd"})
        EXPECT_EQ(lines.count(QStringLiteral("the link \"%1\" leads out of the folder").arg(QLatin1String(link))), 1)
            << link << "\n" << lines.toStdString();
    EXPECT_FALSE(lines.contains(QStringLiteral("lf:docs/a.txt"))) << lines.toStdString();
}

TEST(SpreadSheetReader, ColumnRolesOfFlagErrorAndInfoHeaders)
{
    EXPECT_EQ(RSpreadSheetFileReader::qualityFlagSchemeName("QV:SEADATANET:station"), "SEADATANET");
    EXPECT_EQ(RSpreadSheetFileReader::qualityFlagScheme("CTDSAL_FLAG_W"), 7);
    EXPECT_EQ(RSpreadSheetFileReader::qualityFlagScheme("X_FLAG_I"), 1);
    EXPECT_EQ(RSpreadSheetFileReader::qualityFlagScheme("QF"), 0);
    // Only the last version part is removed, and a capital V counts as well: "/V3" goes and "/v2"
    // stays.
    EXPECT_EQ(RSpreadSheetFileReader::stripVersionSuffix("abc/v2/V3"), "abc/v2");
    EXPECT_EQ(RSpreadSheetFileReader::attributeValue("label=\"T\" comment=\"x\"", "comment", "d"), "x");
    // The file is never opened. The columns are set by hand because ownerColumn() is tested on the
    // header texts alone.
    Reader r(QStringLiteral("/nonexistent"));
    r.columns = QStringList{"QF", "Oxygen [umol/kg]", "Oxygen_err", "QV:SEADATANET:station",
                            "QV:SEADATANET:sample", "QV:SEADATANET:Oxygen [umol/kg]"};
    // A result of zero or more is the index of the column that owns this one. Here -1 means no
    // owner, as nothing stands before the first column, -2 is given for the station flag and -3
    // for the sample flag.
    EXPECT_EQ(r.ownerColumn(r.columns.at(0), 0), -1);
    EXPECT_EQ(r.ownerColumn(r.columns.at(2), 2), 1);
    EXPECT_EQ(r.ownerColumn(r.columns.at(3), 3), -2);
    EXPECT_EQ(r.ownerColumn(r.columns.at(4), 4), -3);
    // The owner is found by the name inside the header, not by position: the column just before is
    // the sample flag at index 4, yet the result is the oxygen column at index 1.
    EXPECT_EQ(r.ownerColumn(r.columns.at(5), 5), 1);
}

} // namespace

} // namespace rspreadsheetfilereader_test

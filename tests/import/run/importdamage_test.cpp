// Damaged spreadsheet files through whole quiet runs: each damage is
// reported in the log with the file and the line, nothing crashes, and the
// collection holds only whole stations: those before the damage exactly as
// in the file, none cut short beyond what the damage itself removed.

#include "quietrunfixture.h"

#include <functional>
#include <random>

namespace importdamage_test {

using namespace importrun;

namespace {

const int Stations = 6;
const int Samples = 4;
const int Damaged = 3; // the station the damage lies in or in front of

QByteArray garbage(int bytes, bool withLineEnds)
{
    std::mt19937 gen(77);
    QByteArray out;
    while (out.size() < bytes) {
        char c = char(gen() & 0xff);
        if (c == '\t' || (!withLineEnds && (c == '\n' || c == '\r')))
            continue;
        out += c;
    }
    return out;
}

struct Damage
{
    const char *name;
    // The file: the header and the lines of every station, damaged; the
    // number of the line the log must name.
    std::function<QByteArray(const QVector<QVector<SheetLine>> &, int *line)> make;
    // What the damaged station holds afterwards; the stations after it
    // hold all their lines unless stationsAfter is false.
    std::function<QVector<SheetLine>(QVector<SheetLine>)> expected;
    bool stationsAfter;
    const char *logText; // a part of the entry that names the line
};

// The line number (1-based) of sample k of station s: the header is line 1.
int lineOf(int s, int k)
{
    return 2 + s * Samples + k;
}

QByteArray linesOf(const QVector<QVector<SheetLine>> &st, int from, int to)
{
    QByteArray b;
    for (int s = from; s < to; ++s)
        for (const SheetLine &l : st[s])
            b += sheetLine(l);
    return b;
}

const Damage Damages[] = {
    {"truncated",
     [](const QVector<QVector<SheetLine>> &st, int *line) {
         // Cut in the middle of the third line of the damaged station.
         QByteArray b = sheetHeader() + linesOf(st, 0, Damaged) + sheetLine(st[Damaged][0])
                        + sheetLine(st[Damaged][1]);
         const QByteArray third = sheetLine(st[Damaged][2]);
         b += third.left(third.indexOf("\t", third.indexOf("\t") + 1) + 3);
         *line = lineOf(Damaged, 2);
         return b;
     },
     [](QVector<SheetLine> l) { return l.mid(0, 2); }, false, "line="},
    {"binary garbage",
     [](const QVector<QVector<SheetLine>> &st, int *line) {
         // Garbage lines with no separator between two stations.
         QByteArray g = garbage(3000, false);
         for (int p = 500; p < g.size(); p += 700)
             g[p] = '\n';
         *line = lineOf(Damaged, 0);
         return sheetHeader() + linesOf(st, 0, Damaged) + g + "\n" + linesOf(st, Damaged, Stations);
     },
     [](QVector<SheetLine> l) { return l; }, true, "line="},
    {"10 MB line",
     [](const QVector<QVector<SheetLine>> &st, int *line) {
         *line = lineOf(Damaged, 0);
         return sheetHeader() + linesOf(st, 0, Damaged) + QByteArray(10 * 1024 * 1024, 'A') + "\n"
                + linesOf(st, Damaged, Stations);
     },
     [](QVector<SheetLine> l) { return l; }, true, "line"},
    {"more columns than the header",
     [](const QVector<QVector<SheetLine>> &st, int *line) {
         QByteArray extra = sheetLine(st[Damaged][1]);
         extra.chop(1);
         extra += "\t99.5\textra\n";
         *line = lineOf(Damaged, 1);
         return sheetHeader() + linesOf(st, 0, Damaged) + sheetLine(st[Damaged][0]) + extra
                + sheetLine(st[Damaged][2]) + sheetLine(st[Damaged][3]) + linesOf(st, Damaged + 1, Stations);
     },
     [](QVector<SheetLine> l) { return l; }, true, "line="},
    {"non-numeric value",
     [](const QVector<QVector<SheetLine>> &st, int *line) {
         QByteArray bad = sheetLine(st[Damaged][2]);
         bad = bad.left(bad.lastIndexOf('\t') + 1) + "12.x5\n";
         *line = lineOf(Damaged, 2);
         return sheetHeader() + linesOf(st, 0, Damaged) + sheetLine(st[Damaged][0]) + sheetLine(st[Damaged][1])
                + bad + sheetLine(st[Damaged][3]) + linesOf(st, Damaged + 1, Stations);
     },
     [](QVector<SheetLine> l) {
         l[2].temperature = HUX::MissingValue;
         return l;
     },
     true, "line="},
};

class ImportDamage : public ImportRunTest
{
};

TEST_F(ImportDamage, EachDamageIsLoggedWithItsLineAndLeavesOnlyWholeStations)
{
    QVector<QVector<SheetLine>> stations;
    for (int s = 0; s < Stations; ++s)
        stations << sheetStation(QStringLiteral("D1"), s, Samples);
    int n = 0;
    for (const Damage &d : Damages) {
        SCOPED_TRACE(d.name);
        const QString file = at(QStringLiteral("in%1/damaged_%1.txt").arg(n++));
        int line = 0;
        ASSERT_TRUE(testsupport::writeBytes(file, d.make(stations, &line)));
        const RunResult r = import({file});
        const QString log = r.log.join('\n');
        ASSERT_FALSE(r.collectionPath.isEmpty()) << log.toStdString();
        ASSERT_TRUE(r.stored.ok) << r.stored.error.toStdString();
        EXPECT_TRUE(logNamesFileAndLine(r.log, QFileInfo(file).fileName(), line, d.logText))
            << "line " << line << "\n" << log.left(4000).toStdString();

        const int expectedCount = d.stationsAfter ? Stations : Damaged + 1;
        ASSERT_EQ(r.stored.stations.size(), expectedCount) << log.toStdString();
        for (int s = 0; s < expectedCount; ++s) {
            SCOPED_TRACE(s);
            const QVector<SheetLine> expected = s == Damaged ? d.expected(stations[s]) : stations[s];
            const StoredStation &st = r.stored.stations.at(s);
            if (s == Damaged && expected.size() == Samples && expected[2].temperature == HUX::MissingValue) {
                ASSERT_EQ(st.samples, Samples);
                const StoredColumn t = st.columns.value(QStringLiteral("Temperature"));
                ASSERT_EQ(t.values.size(), Samples);
                EXPECT_EQ(t.values[2], HUX::MissingValue);
                EXPECT_FLOAT_EQ(t.values[3], expected[3].temperature);
                EXPECT_FLOAT_EQ(st.columns.value(QStringLiteral("Depth")).values.value(2), expected[2].depth);
                continue;
            }
            expectStation(st, expected);
        }
    }
}

// Files that are no spreadsheet at all give no station and are named in the
// log with a problem. (A quiet single-file run reads an unrecognised file
// with the automatic split, so a collection may be made for it; it stays
// empty.)
TEST_F(ImportDamage, GarbageFilesGiveNoStationsAndAreNamedInTheLog)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
    } files[] = {
        {"noise.txt", garbage(20000, true)},
        {"header_only.txt", sheetHeader()},
        {"nul_header.txt", QByteArray("Cruise\0Station\0Type", 20) + "\n" + garbage(500, false) + "\n"},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        const QString path = at(QStringLiteral("bad/") + QLatin1String(f.name));
        ASSERT_TRUE(testsupport::writeBytes(path, f.bytes));
        const RunResult r = import({path});
        EXPECT_TRUE(r.stored.stations.isEmpty());
        const QStringList log = r.analysisLog + r.log;
        EXPECT_TRUE(log.join('\n').contains(QLatin1String(f.name))) << log.join('\n').toStdString();
        bool problem = false;
        for (const QString &e : log)
            problem = problem || e.contains(QLatin1String("ERROR:")) || e.contains(QLatin1String("WARNING:"));
        EXPECT_TRUE(problem) << log.join('\n').toStdString();
    }
}

} // namespace

} // namespace importdamage_test

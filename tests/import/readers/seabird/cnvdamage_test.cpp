// Damaged CNV files: every kind of damage gives a log line that names the
// file (and the line where there is one), the rest of the file is read, and
// nothing crashes (the tests run under ASan and UBSan).

#include "cnvfixture.h"

#include <functional>

namespace cnvdamage_test {

using namespace importrun;

namespace {

// 40 samples from 1 to 40 dbar, no split, no bins.
cnv::File baseFile()
{
    // The pressure rises to the last sample, so the cast stays one station although the damage
    // test switches splitting on.
    cnv::File f;
    f.headerLines << QStringLiteral("* NMEA Latitude = 10 00.00 N") << QStringLiteral("* NMEA Longitude = 020 00.00 W")
                  << QStringLiteral("** Station: D1");
    f.columns = cnv::ctdColumns();
    std::vector<double> p;
    for (int i = 0; i < 40; ++i)
        p.push_back(1.0 + i);
    f.dataLines = cnv::ctdLines(p);
    return f;
}

// Line numbers of the base file: 1 title, 2-4 header entries, 5 nquan,
// 6 nvalues, 7-11 column entries, 12 bad flag, 13 file type, 14 "*END*",
// data from 15.
constexpr int FirstDataLine = 15;

// Lines count from 1 as in the log. The number of lines stays the same, so later lines keep the
// numbers given above; the line must exist.
QByteArray replaceLine(const QByteArray &bytes, int line, const QByteArray &text)
{
    QList<QByteArray> lines = bytes.split('\n');
    lines[line - 1] = text;
    return lines.join('\n');
}

// The new text takes the given number, and the old line of that number and all after it move down
// by one.
QByteArray insertLine(const QByteArray &bytes, int line, const QByteArray &text)
{
    QList<QByteArray> lines = bytes.split('\n');
    lines.insert(line - 1, text);
    return lines.join('\n');
}

// Cast 1 as given, cast 2 the samples 1 to 10.
QByteArray withCasts(const QByteArray &bytes, const char *firstRange)
{
    QByteArray t = insertLine(bytes, 5, QByteArray("* cast   1 07 Jun 2021 10:00:00 ") + firstRange);
    return insertLine(t, 6, "* cast   2 07 Jun 2021 11:00:00 samples 1 to 10, avg = 1");
}

// One kind of damage and what the import must make of it. The function gets the bytes of the base
// file and returns the damaged ones.
struct Damage
{
    const char *name;
    std::function<QByteArray(const QByteArray &)> damage;
    QStringList expected; // texts that one log line each must hold
    int stations;         // -1: not checked
    int samples;          // of the first station; -1: not checked
};

// The expected texts name damaged.cnv, the name under which the test writes the bytes, so the two
// must change together.
QList<Damage> damages()
{
    QList<Damage> d;
    d << Damage{"ShortGarbageLine",
                [](const QByteArray &b) { return insertLine(b, FirstDataLine + 3, "garbage here"); },
                {QStringLiteral("damaged.cnv (line=18): 2 fields for 5 columns. Line skipped.")}, 1, 40};
    // The sixth scan, 15 + 5 = 20, is replaced. One bad field costs that value, not the scan, so
    // the count stays at 40.
    d << Damage{"GarbageFields",
                [](const QByteArray &b) {
                    return replaceLine(b, FirstDataLine + 5, "  6   6.000  x19.94 35.0060 0.0000e+00");
                },
                {QStringLiteral("damaged.cnv (line=20): field 3 'x19.94' is not a number. Read as missing.")}, 1, 40};
    d << Damage{"BinaryBytes",
                [](const QByteArray &b) {
                    QByteArray junk;
                    for (int i = 0; i < 600; ++i)
                        junk += char((i * 37 + 11) % 256);
                    return insertLine(b, FirstDataLine + 10, junk);
                },
                {QStringLiteral("damaged.cnv (line=25)")}, 1, -1};
    d << Damage{"CutInTheLastLine",
                [](const QByteArray &b) { return b.left(b.size() - 30); },
                {QStringLiteral("damaged.cnv (line=54): 2 fields for 5 columns. Line skipped.")}, 1, 39};
    d << Damage{"CutInTheHeader",
                [](const QByteArray &b) { return b.left(b.indexOf("# bad_flag")); },
                {QStringLiteral("damaged.cnv: no '*END*' line ends the header (11 lines). The file holds "
                                "no data lines.")}, 0, -1};
    // The number does not fit 32 bits. The column entries decide how the data are read, so a bad
    // announcement costs a message and no samples.
    d << Damage{"AbsurdNquan",
                [](const QByteArray &b) { return replaceLine(b, 5, "# nquan = 99999999999999"); },
                {QStringLiteral("damaged.cnv (line=5): the header announces an unreadable number of columns but "
                                "has 5 column entries.")},
                1, 40};
    d << Damage{"WrongNquan",
                [](const QByteArray &b) { return replaceLine(b, 5, "# nquan = 3"); },
                {QStringLiteral("damaged.cnv (line=5): the header announces 3 columns but has 5 column entries.")}, 1, 40};
    d << Damage{"AbsurdNvalues",
                [](const QByteArray &b) { return replaceLine(b, 6, "# nvalues = 1000000000000"); },
                {QStringLiteral("damaged.cnv (line=6): the header announces 1000000000000 scans but the file has "
                                "40 data lines.")},
                1, 40};
    d << Damage{"NegativeNvalues",
                [](const QByteArray &b) { return replaceLine(b, 6, "# nvalues = -7"); },
                {QStringLiteral("damaged.cnv (line=6): the header announces an unreadable number of scans")}, 1, 40};
    d << Damage{"ColumnNumberOutOfRange",
                [](const QByteArray &b) { return replaceLine(b, 10, "# name 9 = sal00: Salinity, Practical [PSU]"); },
                {QStringLiteral("damaged.cnv (line=10): column number 9 of 'sal00' is outside 0 to 4. Column dropped.")},
                1, 40};
    // The lowest 32-bit integer reads as a number, so it is the range check that has to stop it,
    // before it can serve as an index.
    d << Damage{"NegativeColumnNumber",
                [](const QByteArray &b) { return replaceLine(b, 10, "# name -2147483648 = sal00: Salinity [PSU]"); },
                {QStringLiteral("damaged.cnv (line=10): column number -2147483648 of 'sal00' is outside 0 to 4.")}, 1, 40};
    d << Damage{"RepeatedColumnNumber",
                [](const QByteArray &b) { return replaceLine(b, 10, "# name 2 = sal00: Salinity, Practical [PSU]"); },
                {QStringLiteral("damaged.cnv (line=10): column number 2 of 'sal00' repeats an earlier column. "
                                "Column dropped.")},
                1, 40};
    d << Damage{"UnreadableColumnNumber",
                [](const QByteArray &b) { return replaceLine(b, 10, "# name x3 = sal00: Salinity, Practical [PSU]"); },
                {QStringLiteral("damaged.cnv (line=10): column entry '# name x3 = sal00: Salinity, Practical [PSU]' "
                                "does not read. Column dropped.")},
                1, 40};
    d << Damage{"ColonBeforeEquals",
                [](const QByteArray &b) { return replaceLine(b, 10, "# name 3: sal00 = Salinity"); },
                {QStringLiteral("damaged.cnv (line=10): column entry")}, 1, 40};
    // Among several casts a range that holds no stored sample gives no
    // station; the other cast is read.
    d << Damage{"ReversedCastRange",
                [](const QByteArray &b) { return withCasts(b, "samples 30 to 11, avg = 1"); },
                {QStringLiteral("damaged.cnv (line=5): cast 1 names samples 30 to 11 of 40 stored. No station.")}, 1, 10};
    d << Damage{"CastRangeBeyondTheData",
                [](const QByteArray &b) { return withCasts(b, "samples 500 to 600, avg = 1"); },
                {QStringLiteral("damaged.cnv (line=5): cast 1 names samples 500 to 600 of 40 stored. No station.")}, 1,
                10};
    // Samples count from 1. A range from 0 is refused as a whole, not moved to 1, although samples
    // 1 to 20 are there.
    d << Damage{"CastRangeFromZero",
                [](const QByteArray &b) { return withCasts(b, "samples 0 to 20, avg = 1"); },
                {QStringLiteral("damaged.cnv (line=5): cast 1 names samples 0 to 20 of 40 stored. No station.")}, 1, 10};
    // An end beyond the data is cut instead: 11 to 40 gives 30 samples, and with cast 2 there are
    // two stations.
    d << Damage{"CastRangePastTheEnd",
                [](const QByteArray &b) { return withCasts(b, "samples 11 to 999, avg = 1"); },
                {QStringLiteral("damaged.cnv (line=5): cast 1 names samples 11 to 999 of 40 stored. Cut to the stored "
                                "samples.")},
                2, 30};
    // A single cast is the whole file whatever its line says.
    d << Damage{"SingleCastReversed",
                [](const QByteArray &b) {
                    return insertLine(b, 5, "* cast   1 07 Jun 2021 10:00:00 samples 30 to 10, avg = 1");
                },
                {QStringLiteral("damaged.cnv (line=5): cast 1 names samples 30 to 10 of 40 stored. All samples are "
                                "read as the cast.")},
                1, 40};
    // Both oversized numbers are replaced by 1, giving samples 1 to 2. As the only cast it still
    // covers the file, hence 40 samples and not 2.
    d << Damage{"HugeCastNumbers",
                [](const QByteArray &b) {
                    return insertLine(b, 5, "* cast 99999999999 07 Jun 2021 10:00:00 samples 99999999999 to 2, avg");
                },
                {QStringLiteral("damaged.cnv (line=5): the numbers of cast line '99999999999 07 Jun 2021 10:00:00 "
                                "samples 99999999999 to 2, avg' do not all read. Read as cast 1, samples 1 to 2.")},
                1, 40};
    // 3 << 20 is 3145728 digits without a newline, inserted as the third data line, 15 + 2 = 17.
    // The expected text stops before the limit, so the case does not depend on its value.
    d << Damage{"LongLine",
                [](const QByteArray &b) { return insertLine(b, FirstDataLine + 2, QByteArray(3 << 20, '7')); },
                {QStringLiteral("damaged.cnv (line=17): line longer than")}, 1, 40};
    d << Damage{"ManyShortLines",
                [](const QByteArray &b) {
                    QByteArray t = b;
                    for (int i = 0; i < 30; ++i)
                        t += "1 2\n";
                    return t;
                },
                {QStringLiteral("damaged.cnv (line=55): 2 fields for 5 columns. Line skipped."),
                 QStringLiteral("damaged.cnv: 20 more lines skipped.")},
                1, 40};
    return d;
}

class CnvDamage : public cnv::SeabirdRunTest, public ::testing::WithParamInterface<Damage>
{
};

TEST_P(CnvDamage, TheLogNamesFileAndLineAndTheRestIsRead)
{
    const Damage &d = GetParam();
    setReaderSettings(true, false, 1.0);
    const RunResult r = importCnv({write(QStringLiteral("damaged.cnv"), d.damage(baseFile().utf8()))});
    // Messages can come from the analysis or from the import itself, so both logs are searched.
    // Each expected text must lie within one log line, but the texts may come in any order.
    const QStringList all = r.analysisLog + r.log;
    for (const QString &want : d.expected) {
        bool found = false;
        for (const QString &line : all)
            found = found || line.contains(want);
        EXPECT_TRUE(found) << want.toStdString() << "\n" << logText(r);
    }
    if (d.stations >= 0) {
        // An import that stored nothing counts as zero stations, which is what the case with the
        // cut header expects.
        const int stations = r.stored.ok ? r.stored.stations.size() : 0;
        ASSERT_EQ(stations, d.stations) << logText(r);
    }
    if (d.samples >= 0 && r.stored.ok && !r.stored.stations.isEmpty()) {
        EXPECT_EQ(r.stored.stations.first().samples, d.samples) << logText(r);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, CnvDamage, ::testing::ValuesIn(damages()),
                         [](const ::testing::TestParamInfo<Damage> &info) { return std::string(info.param.name); });

class CnvBounds : public cnv::SeabirdRunTest
{
};

// 3000 column entries and 200000 one-field lines would ask for 4.8 GB of
// value records by the line count; the file's size bounds what can be
// stored, so the import goes on and only reports the short lines.
TEST_F(CnvBounds, ManyColumnsOverManyShortLinesNeedNoHugeBuffer)
{
    // Three header lines, 3000 entries and the end line put the first data line at 3005. The file
    // itself is under half a megabyte; 3000 columns times 200000 lines times 8 bytes make the 4.8
    // GB.
    QByteArray bytes = "* Sea-Bird SBE 9 Data File:\n* NMEA Latitude = 10 00.00 N\n"
                       "* NMEA Longitude = 020 00.00 W\n# name 0 = prDM: Pressure, Digiquartz [db]\n";
    for (int i = 1; i < 3000; ++i)
        bytes += QByteArray("# name ") + QByteArray::number(i) + " = c" + QByteArray::number(i) + ": Value [1]\n";
    bytes += "*END*\n";
    for (int i = 0; i < 200000; ++i)
        bytes += "1\n";
    setReaderSettings(true, false, 1.0);
    const RunResult r = importCnv({write(QStringLiteral("wide.cnv"), bytes)});
    const std::string log = logText(r);
    EXPECT_NE(log.find("wide.cnv (line=3006): 1 fields for 3000 columns. Line skipped."), std::string::npos) << log;
    EXPECT_NE(log.find("wide.cnv: 199990 more lines skipped."), std::string::npos) << log;
    EXPECT_EQ(log.find("do not fit"), std::string::npos) << log;
}

TEST_F(CnvBounds, AFileWithoutColumnEntriesIsDiscardedWithALogLine)
{
    setReaderSettings(true, false, 1.0);
    // The data line has values, but with no column entry nothing says what they are. The empty
    // collection path shows that the import produced no collection; the log must at least name the
    // file.
    const RunResult r = importCnv({write(QStringLiteral("empty.cnv"), "* Sea-Bird SBE 9 Data File:\n*END*\n1 2 3\n")});
    EXPECT_TRUE(r.collectionPath.isEmpty());
    EXPECT_NE(logText(r).find("empty.cnv"), std::string::npos) << logText(r);
}

} // namespace

} // namespace cnvdamage_test

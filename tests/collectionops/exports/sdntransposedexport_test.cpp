// The SeaDataNet transposed spreadsheet: one line per value of each
// variable that the decomposition file lists, with the station columns, the
// primary value and the decomposition fields; checked field by field after
// python splits the file at TAB characters.

#include "sdnfixture.h"
#include "testsupport.h"

#include "huxerror.h"
#include "sdntransposedexport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace sdntest;

// The 14 decomposition columns in another order, with a column the export
// does not use; "S21_preflabel" last, so a missing one can be cut off.
const char *const DecompositionHeader =
    "P01_preflabel\tP01_conceptid\tExtra\tS06_preflabel\tS07_preflabel\tS27_preflabel\t"
    "S27_altlabel\tCAS no\tS02_preflabel\tS26_preflabel\tS25_preflabel\tS03_preflabel\t"
    "S04_preflabel\tS05_preflabel\tS21_preflabel";

// Builds one line of 15 fields in the order of DecompositionHeader: label, code, a filler for the
// unused column, then the code with the field's index. "ADEPZZ01" gives "ADEPZZ01-3" up to
// "ADEPZZ01-14", so a value that lands in the wrong export column can be traced to its source.
QString decompositionLine(const char *label, const char *code)
{
    QStringList fields = {QString::fromLatin1(label), QString::fromLatin1(code), "x"};
    for (int i = 3; i < 15; ++i)
        fields.append(QStringLiteral("%1-%2").arg(QLatin1String(code)).arg(i));
    return fields.join('\t');
}

// Each test gets a new collection and a new decomposition file in its own temporary folder. The
// tests read both, and the time test takes only the decomposition file from here.
class SdnTransposedTest : public ::testing::Test
{
protected:
    // Salinity is the primary variable here, Depth the first data variable.
    void SetUp() override
    {
        const QString path = dir.filePath("Sdn.hux");
        ASSERT_TRUE(makeSdnCollection(path, {}, {}, Sal));
        c = openSdnCollection(path);
        ASSERT_TRUE(c);
        decomposition = dir.filePath("P01_param_decompositions.txt");
        // The order matters: the two lines for TEMPPR01 show that the later one wins, so "old"
        // must stay above "Temperature". No output is expected for PHOSZZXX. The last line has
        // just a label and a code, which leaves Oxy1 with a label but empty decomposition fields.
        const QStringList lines = {
            QString::fromLatin1(DecompositionHeader),
            decompositionLine("old", "TEMPPR01"),
            decompositionLine("Depth", "ADEPZZ01"),
            decompositionLine("Salinity", "PSALST01"), // the primary: not exported
            decompositionLine("Temperature", "TEMPPR01"), // replaces the first
            decompositionLine("Phosphate", "PHOSZZXX"),
            "short\tDOXYZZXX"}; // too few fields: empty decomposition fields
        ASSERT_TRUE(testsupport::writeBytes(decomposition, (lines.join('\n') + '\n').toUtf8()));
    }

    QTemporaryDir dir;
    std::unique_ptr<RCollection> c;
    QString decomposition;
};

TEST_F(SdnTransposedTest, OneLinePerValueOfTheListedVariables)
{
    if (!testsupport::pythonHas({}))
        GTEST_SKIP() << "Debian's python3 is missing";
    const QString out = dir.filePath("transposed.txt");
    // Station 999 does not load: skipped and not counted.
    ASSERT_EQ(SdnTransposed::write(c.get(), out, {2, 999, 5}, decomposition), 2)
        << qPrintable(HUX::lastErrorText());

    bool ok = false;
    // newline='' stops python from translating line ends, so a stray carriage return would stay
    // visible in a field. The slice [:-1] drops the empty piece after the final newline. The path
    // is pasted between single quotes and so must not contain one.
    const QByteArray printed = testsupport::runPython(
        QStringLiteral("import sys\n"
                       "for line in open(%1, encoding='utf-8', newline='').read().split('\\n')[:-1]:\n"
                       "    sys.stdout.write(repr(line.split('\\t')) + '\\n')\n")
            .arg(QLatin1Char('\'') + out + QLatin1Char('\'')),
        &ok);
    ASSERT_TRUE(ok);
    QList<QStringList> rows;
    for (const QByteArray &line : printed.split('\n')) {
        if (line.isEmpty())
            continue;
        // repr of a list of plain strings: ['a', 'b', ...]
        QString text = QString::fromUtf8(line.mid(2, line.size() - 4));
        // Cutting two characters at each end turns ['a', 'b'] into a', 'b, which then splits into
        // a and b. This works only while the fields have no apostrophes, backslashes or control
        // characters, because repr would quote or escape those differently.
        rows.append(text.split(QStringLiteral("', '")));
    }
    ASSERT_FALSE(rows.isEmpty());
    QStringList header = SdnTransposed::columnTemplate();
    // The template's primary column is a placeholder that write() fills with the name and unit of
    // the collection's primary variable.
    header[SdnTransposed::PrimaryColumn] = QStringLiteral("Sal [psu]");
    EXPECT_EQ(rows.first(), header);

    // Per station: Depth, Oxy1 where present, Temp1 where present.
    int expectedLines = 1;
    // Row 0 is the header. The index moves on only for values that are present, so the loops below
    // must visit stations, samples and variables in the order in which the export writes them.
    int at = 1;
    for (int i : {2, 5}) {
        for (int k = 0; k < samplesOf(i); ++k) {
            for (int v : {Depth, Oxy1, Temp1}) {
                // A missing value gets no line at all, rather than a line with an empty value.
                if (HUX::isMissing(valueOf(v, i, k)))
                    continue;
                ++expectedLines;
                ASSERT_LT(at, rows.size());
                const QStringList &f = rows.at(at++);
                SCOPED_TRACE(QStringLiteral("station %1 sample %2 variable %3").arg(i).arg(k).arg(v).toStdString());
                // Must be fatal, since the checks below index the fields directly and a short row
                // would be read past its end.
                ASSERT_EQ(f.size(), SdnTransposed::ColumnCount);
                // Integer division puts station 2 in "CR0" and station 5 in "CR1". Month and day
                // come from the station number too: station 2 gives 2020-03-03 and station 5 gives
                // 2020-06-06.
                EXPECT_EQ(f.at(0), QStringLiteral("CR%1").arg(i / 4));
                EXPECT_EQ(f.at(1), QStringLiteral("S%1").arg(i));
                EXPECT_EQ(f.at(2), QStringLiteral("2020-%1-%2T06:30")
                                       .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                       .arg(1 + i, 2, 10, QLatin1Char('0')));
                EXPECT_NEAR(f.at(3).toDouble(), 10.5 + i, 1e-3);
                EXPECT_NEAR(f.at(4).toDouble(), -40.25 + i, 1e-3);
                // No meta variable of that name: empty, not the date.
                for (int col = 5; col < SdnTransposed::PrimaryColumn; ++col)
                    EXPECT_EQ(f.at(col), QString()) << col;
                // Columns 22 to 25 hold the primary value, its flag, the variable's value and its
                // flag. These literal indexes go together with PrimaryColumn, so moving that
                // column means changing them here and in the time test.
                EXPECT_NEAR(f.at(22).toDouble(), valueOf(Sal, i, k), 1e-2);
                EXPECT_EQ(f.at(23), QStringLiteral("1"));
                // The tolerance is a thousandth of the value, 0.1 for a value of 100. The small
                // constant keeps it above zero when the value itself is 0.
                EXPECT_NEAR(f.at(24).toDouble(), valueOf(v, i, k), 1e-3 * std::fabs(valueOf(v, i, k)) + 1e-9);
                EXPECT_EQ(f.at(25), QStringLiteral("1"));
                const char *code = v == Depth ? "ADEPZZ01" : v == Oxy1 ? "DOXYZZXX" : "TEMPPR01";
                EXPECT_EQ(f.at(26), QLatin1String(sdnVariables()[v].units));
                EXPECT_EQ(f.at(27), QString::fromLatin1(code));
                EXPECT_EQ(f.at(28), QLatin1String(v == Depth ? "Depth" : v == Oxy1 ? "short" : "Temperature"));
                // Subtracting 26 maps an export column back to the index used in
                // decompositionLine(): column 29 holds field 3, for example "ADEPZZ01-3". Oxy1
                // comes from the short line, so its columns are empty.
                for (int col = 29; col < SdnTransposed::ColumnCount; ++col)
                    EXPECT_EQ(f.at(col), v == Oxy1 ? QString()
                                                   : QStringLiteral("%1-%2").arg(QLatin1String(code)).arg(col - 26));
            }
        }
    }
    // The loops look only at rows they expect. This comparison also catches surplus ones, such as
    // lines for the primary variable, for PHOSZZXX or for station 999.
    EXPECT_EQ(rows.size(), expectedLines);
}

TEST_F(SdnTransposedTest, TimePrimaryWritesDateAndTime)
{
    // A collection whose primary variable is "time_ISO8601" in decimal years.
    QTemporaryDir d;
    const QString path = d.filePath("Time.hux");
    QList<HUXVariable *> data = {binarytest::dataVariable("time_ISO8601", V::DOUBLE, 8),
                                 binarytest::dataVariable("Temp", V::DOUBLE, 8, "degC")};
    // The P01 code ties this variable to the TEMPPR01 line of the fixture's decomposition file.
    // Without it the export would have no listed variable to write.
    data.at(1)->setCodes("SDN:P01::TEMPPR01 SDN:P06::UPAA");
    {
        // The inner block ends the life of the writing collection and its station before the file
        // is opened again for the export. The station is declared second and so is destroyed
        // first, while its collection still exists.
        std::unique_ptr<HUXCollection> w =
            binarytest::createCollection(path, QString(), binarytest::mandatoryMeta(102), data, 0);
        ASSERT_TRUE(w);
        HUXStation s(w.get(), 10);
        s.resetMetaData();
        binarytest::setMetaText(s, *w, V::METACRUISE, QStringLiteral("T"));
        binarytest::setMetaText(s, *w, V::METASTATION, QStringLiteral("1"));
        binarytest::setMetaText(s, *w, V::METATYPE, QStringLiteral("C"));
        binarytest::setMeta(s, V::METALONGITUDE, 1.0);
        binarytest::setMeta(s, V::METALATITUDE, 2.0);
        // 2021-07-02T12:00:00: day 182.5 of 365.
        const double t[2] = {2021.0 + 182.5 / 365.0, 2021.0};
        const double temp[2] = {4.5, 5.5};
        // The flags are characters, not the numbers 1 and 4. Both variables share them, so each
        // output line must show the same flag twice.
        const quint8 flags[2] = {'1', '4'};
        s.setValues(w->variable(0), 2, t, flags);
        s.setValues(w->variable(1), 2, temp, flags);
        ASSERT_EQ(s.write(-1, false, true), HUX::NoErr);
        w->backEnd()->writeStationCount(-1);
    }
    std::unique_ptr<RCollection> tc = openSdnCollection(path);
    ASSERT_TRUE(tc);
    EXPECT_EQ(SdnTransposed::columns(tc.get()).at(SdnTransposed::PrimaryColumn),
              QStringLiteral("time_ISO8601"));
    const QString out = d.filePath("t.txt");
    ASSERT_EQ(SdnTransposed::write(tc.get(), out, {0}, decomposition), 1);
    const QStringList lines = QString::fromUtf8(testsupport::readBytes(out)).split('\n');
    // The header, two value lines and the empty piece after the final newline make four.
    ASSERT_EQ(lines.size(), 4);
    // The four fields from column 22 on are the primary value, its flag, the temperature and its
    // flag. 182.5 / 365 is exactly half a year, which gives noon on 2 July, and the plain 2021.0
    // of the second sample gives the first midnight of the year.
    EXPECT_EQ(lines.at(1).split('\t').mid(22, 4).join('|').toStdString(), "2021-07-02T12:00:00|1|4.500|1");
    EXPECT_EQ(lines.at(2).split('\t').mid(22, 4).join('|').toStdString(), "2021-01-01T00:00:00|4|5.500|4");
}

TEST_F(SdnTransposedTest, RefusesWhatItCannotWrite)
{
    // Each case names a text that the last error must contain. For the unwritable target that is
    // only "transposed", part of the file name, so the check does not depend on the rest of the
    // message.
    struct Case
    {
        const char *name;
        QByteArray decomposition;
        bool unwritableTarget;
        const char *detail;
    } cases[] = {
        {"missing column", QByteArray(DecompositionHeader).replace("\tS21_preflabel", "") + "\n",
         false, "decomposition columns missing: S21_preflabel"},
        {"empty file", "", false, "no decomposition header line"},
        {"unwritable file", QByteArray(DecompositionHeader) + "\n", true, "transposed"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const QString dec = dir.filePath("dec.txt");
        ASSERT_TRUE(testsupport::writeBytes(dec, k.decomposition));
        const QString out = k.unwritableTarget ? dir.filePath("no/such/folder/transposed.txt")
                                               : dir.filePath("refused.txt");
        // The error text is kept outside the call, so without clearing it the message of the
        // previous case could satisfy the check below.
        HUX::clearLastError();
        // Refusal is -1, which keeps it apart from a count of stations. The target must not exist
        // afterwards either, so a caller finds no file holding just a header.
        EXPECT_EQ(SdnTransposed::write(c.get(), out, {0}, dec), -1);
        EXPECT_TRUE(HUX::lastErrorText().contains(QLatin1String(k.detail))) << qPrintable(HUX::lastErrorText());
        EXPECT_FALSE(QFile::exists(out));
    }
    // A decomposition file that does not exist is refused like an unusable one.
    EXPECT_EQ(SdnTransposed::write(c.get(), dir.filePath("x.txt"), {0}, dir.filePath("none.txt")), -1);
}

} // namespace

// Damaged GOSUD files through whole quiet import runs, under the
// sanitizers: files cut short and files with a bit flipped in the header
// end in a log line that names the file (and the variable where one is
// hit) or in stations whose values are the file's; variables shaped unlike
// the format are left out with a warning that names them.

#include "ncimportfixture.h"

#include "importformats.h"

namespace gosuddamage_test {

using namespace ncimport;

namespace {

class GosudDamage : public NcImportTest
{
protected:
    void SetUp() override
    {
        NcImportTest::SetUp();
        original = makeFile(QStringLiteral("good"), QStringLiteral("gosud_track.cdl"));
        bytes = readAll(original);
        ASSERT_FALSE(bytes.isEmpty());
        // The reference date is the first value of the data part.
        dataStart = bytes.indexOf("19500101000000");
        ASSERT_GT(dataStart, 100);
    }

    RunResult import(const QString &file) { return run(ImportAction::Gosud, {file}); }


    // Whatever arrived is what the file holds: no zeros for lost values.
    static void expectPlausible(const RunResult &r)
    {
        for (const StoredStation &st : r.stored.stations) {
            EXPECT_LE(st.samples, 1);
            for (double t : st.columns.value(QStringLiteral("Sea surface temperature")).values)
                EXPECT_TRUE(t == HUX::MissingValue || (t > 21.0 && t < 23.0)) << t;
            for (double s : st.columns.value(QStringLiteral("Sea surface salinity")).values)
                EXPECT_TRUE(s == HUX::MissingValue || (s > 37.0 && s < 38.0)) << s;
        }
    }

    QString original;
    QByteArray bytes;
    int dataStart = 0;
};

TEST_F(GosudDamage, AFileCutShortNamesTheFileAndTheVariablesItLost)
{
    const struct
    {
        const char *where;
        int length;
        const char *variable; // named in a warning, or none
    } cuts[] = {
        {"magic", 4, nullptr},
        {"dimensions", 48, nullptr},
        {"variables", dataStart - 40, nullptr},
        {"reference date", dataStart + 4, nullptr},
        {"records", bytes.size() - 30, "SSPS"},
        {"last value", bytes.size() - 4, "SSPS_QC"},
    };
    int n = 0;
    for (const auto &cut : cuts) {
        SCOPED_TRACE(cut.where);
        const QString file = writeDamaged(QStringLiteral("cut%1.nc").arg(++n), bytes.left(cut.length));
        const RunResult r = import(file);
        const QStringList problems = problemsNaming(r, file);
        EXPECT_FALSE(problems.isEmpty()) << r.log.join('\n').toStdString();
        if (cut.variable) {
            EXPECT_FALSE(linesWith(problems, {QStringLiteral("variable %1;").arg(QLatin1String(cut.variable))}).isEmpty())
                << problems.join('\n').toStdString();
        }
        expectPlausible(r);
    }
}

TEST_F(GosudDamage, ABitFlippedInTheHeaderGivesStationsOrANamedProblem)
{
    int n = 0;
    int imported = 0;
    for (int at = 0; at < dataStart; at += 17) {
        QByteArray damaged = bytes;
        damaged[at] = static_cast<char>(damaged.at(at) ^ (1 << (at % 8)));
        const QString file = writeDamaged(QStringLiteral("flip%1.nc").arg(++n), damaged);
        const RunResult r = import(file);
        SCOPED_TRACE(at);
        ASSERT_LE(r.stored.stations.size(), 5);
        if (r.stored.stations.isEmpty()) {
            EXPECT_FALSE(problemsNaming(r, file).isEmpty()) << r.log.join('\n').toStdString();
        } else {
            ++imported;
            expectPlausible(r);
        }
    }
    // Most bytes of a header are names and attribute texts.
    EXPECT_GT(imported, 0);
}

TEST_F(GosudDamage, VariablesShapedUnlikeTheFormatAreLeftOutWithAWarning)
{
    QString cdl = cdlText(QStringLiteral("gosud_track.cdl"));
    cdl.replace(QStringLiteral("float SSTP(DAYD)"), QStringLiteral("float SSTP(DAYD, STRING14)"));
    cdl.replace(QStringLiteral("SSTP = 21.5, 21.625, 21.75, 99999, 22.125 ;"), QStringLiteral("SSTP = 1 ;"));
    cdl.replace(QStringLiteral("byte SSPS_QC(DAYD)"), QStringLiteral("byte SSPS_QC(STRING14)"));
    cdl.replace(QStringLiteral("SSPS_QC = 1, 2, 3, 4, 1 ;"), QStringLiteral("SSPS_QC = 4 ;"));
    cdl.replace(QStringLiteral("char DATE(DAYD, STRING14)"), QStringLiteral("char DATE(DAYD)"));
    cdl.replace(QRegularExpression(QStringLiteral("\\n DATE =[^;]*;")), QStringLiteral("\n DATE = \"20180\" ;"));
    const QString file = makeFile(QStringLiteral("shapes"), cdl);
    const RunResult r = import(file);
    ASSERT_TRUE(r.stored.ok) << r.log.join('\n').toStdString();
    const QStringList problems = problemsNaming(r, file);
    EXPECT_EQ(linesWith(problems, {QStringLiteral("variable SSTP has the dimensions (DAYD = 5, STRING14 = 14)")}).size(), 1)
        << problems.join('\n').toStdString();
    EXPECT_EQ(linesWith(problems, {QStringLiteral("quality flags of variable SSPS")}).size(), 1)
        << problems.join('\n').toStdString();
    EXPECT_EQ(linesWith(problems, {QStringLiteral("variable DATE has the dimensions")}).size(), 1)
        << problems.join('\n').toStdString();

    ASSERT_EQ(r.stored.stations.size(), 3);
    for (const StoredStation &st : r.stored.stations) {
        // No date from a text laid out the other way round.
        EXPECT_EQ(st.year, HUX::MissingValue);
        const StoredColumn t = st.columns.value(QStringLiteral("Sea surface temperature"));
        for (double v : t.values)
            EXPECT_EQ(v, HUX::MissingValue);
        const StoredColumn s = st.columns.value(QStringLiteral("Sea surface salinity"));
        ASSERT_EQ(s.values.size(), 1);
        EXPECT_GT(s.values[0], 37.0);
        // No flag taken from the one value of the misshapen companion.
        EXPECT_NE(s.flags[0], '4');
    }
}

TEST_F(GosudDamage, AbsurdDimensionLengthsAreRefusedBeforeAnythingIsRead)
{
    // The length of STRING14 in the header, made huge: the header then
    // claims far more bytes than the file holds.
    QByteArray damaged = bytes;
    const int name = damaged.indexOf("STRING14");
    ASSERT_GT(name, 0);
    // Name, padding to 4 bytes, then the 32-bit big-endian length.
    const int length = name + 8;
    damaged[length] = char(0x7f);
    const QString file = writeDamaged(QStringLiteral("huge.nc"), damaged);
    const RunResult r = import(file);
    EXPECT_TRUE(r.stored.stations.isEmpty());
    EXPECT_FALSE(problemsNaming(r, file).isEmpty()) << r.log.join('\n').toStdString();
}

} // namespace

} // namespace gosuddamage_test

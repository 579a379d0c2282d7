// Damaged GTSPP files through whole quiet import runs, under the
// sanitizers: files cut short and files with a bit flipped in the header
// end in a log line that names the file (and the variable where one is
// hit) or in a station whose values are the file's; variables shaped
// unlike the format are left out with a warning that names them.

#include "ncimportfixture.h"

#include "importformats.h"

namespace gtsppdamage_test {

using namespace ncimport;

namespace {

class GtsppDamage : public NcImportTest
{
protected:
    void SetUp() override
    {
        NcImportTest::SetUp();
        original = makeFile(QStringLiteral("good"), QStringLiteral("gtspp_depth.cdl"));
        bytes = readAll(original);
        ASSERT_FALSE(bytes.isEmpty());
        // The cruise text is among the first values of the data part.
        dataStart = bytes.indexOf("GT4711");
        ASSERT_GT(dataStart, 100);
    }

    RunResult import(const QString &file) { return run(ImportAction::Gtspp, {file}); }


    QString original;
    QByteArray bytes;
    int dataStart = 0;
};

TEST_F(GtsppDamage, AFileCutShortNamesTheFileAndTheVariablesItLost)
{
    const struct
    {
        const char *where;
        int length;
        const char *variable; // named in a warning, or none
    } cuts[] = {
        {"magic", 4, nullptr},
        {"dimensions", 64, nullptr},
        {"variables", dataStart - 40, nullptr},
        {"first values", dataStart + 2, "format_version"},
        {"middle", bytes.size() / 2 + dataStart / 2, "salinity"},
        {"last flags", bytes.size() - 2, "salinity_quality_flag"},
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
        // Whatever arrived is what the file holds: no zeros for lost values.
        for (const StoredStation &st : r.stored.stations) {
            for (double t : st.columns.value(QStringLiteral("Temperature")).values)
                EXPECT_TRUE(t == HUX::MissingValue || t > 15.0) << t;
        }
        if (r.stored.stations.size() == 1 && cut.length == bytes.size() - 2) {
            // Only the salinity flags were lost.
            const StoredStation &st = r.stored.stations.first();
            EXPECT_EQ(st.samples, 5);
            EXPECT_EQ(st.columns.value(QStringLiteral("Salinity")).values.size(), 5);
        }
    }
}

TEST_F(GtsppDamage, ABitFlippedInTheHeaderGivesAStationOrANamedProblem)
{
    int n = 0;
    int imported = 0;
    for (int at = 0; at < dataStart; at += 19) {
        QByteArray damaged = bytes;
        damaged[at] = static_cast<char>(damaged.at(at) ^ (1 << (at % 8)));
        const QString file = writeDamaged(QStringLiteral("flip%1.nc").arg(++n), damaged);
        const RunResult r = import(file);
        SCOPED_TRACE(at);
        ASSERT_LE(r.stored.stations.size(), 1);
        if (r.stored.stations.isEmpty()) {
            EXPECT_FALSE(problemsNaming(r, file).isEmpty()) << r.log.join('\n').toStdString();
        } else {
            ++imported;
            EXPECT_LE(r.stored.stations.first().samples, 5);
        }
    }
    // Most bytes of a header are names and attribute texts.
    EXPECT_GT(imported, 0);
}

TEST_F(GtsppDamage, VariablesShapedUnlikeTheFormatAreLeftOutWithAWarning)
{
    QString cdl = cdlText(QStringLiteral("gtspp_depth.cdl"));
    cdl.replace(QStringLiteral("float temperature(time, z, latitude, longitude)"),
                QStringLiteral("float temperature(z, string2)"));
    cdl.replace(QStringLiteral("temperature = 21.5, 20.75, 99999, 18.125, 15.5 ;"),
                QStringLiteral("temperature = 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 ;"));
    cdl.replace(QStringLiteral("int salinity_quality_flag(time, z, latitude, longitude)"),
                QStringLiteral("int salinity_quality_flag(time, latitude)"));
    cdl.replace(QStringLiteral("salinity_quality_flag = 0, 1, 12, 5, -3 ;"), QStringLiteral("salinity_quality_flag = 4 ;"));
    const QString file = makeFile(QStringLiteral("shapes"), cdl);
    const RunResult r = import(file);
    ASSERT_TRUE(r.stored.ok) << r.log.join('\n').toStdString();
    ASSERT_EQ(r.stored.stations.size(), 1);
    const QStringList problems = problemsNaming(r, file);
    EXPECT_EQ(linesWith(problems, {QStringLiteral("variable temperature has the dimensions (z = 5, string2 = 2)")}).size(), 1)
        << problems.join('\n').toStdString();
    EXPECT_EQ(linesWith(problems, {QStringLiteral("quality flags of variable salinity")}).size(), 1)
        << problems.join('\n').toStdString();

    const StoredStation &st = r.stored.stations.first();
    EXPECT_FALSE(r.stored.units.contains(QStringLiteral("Temperature")));
    const StoredColumn salinity = st.columns.value(QStringLiteral("Salinity"));
    ASSERT_EQ(salinity.values.size(), 5);
    EXPECT_NEAR(salinity.values[4], 34.875, 1e-5);
    // No flag taken from the one value of the misshapen companion.
    EXPECT_EQ(salinity.flags[4], '0');
}

} // namespace

} // namespace gtsppdamage_test

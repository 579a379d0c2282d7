// Damaged Argo trajectory files through whole quiet import runs, under the
// sanitizers: a file cut short keeps the measurements of its whole records
// and names what it lost, a bit flipped in the header gives stations or a
// problem that names the file, and variables shaped unlike the format are
// left out with a warning that names them.

#include "ncimportfixture.h"

#include "importformats.h"

namespace argotrajdamage_test {

using namespace ncimport;

namespace {

// One measurement record of the core fixture: the record variables in
// their order, each padded to 4 bytes (JULD 8, JULD_QC 4, JULD_ADJUSTED 8,
// its flags 4, LATITUDE 8, LONGITUDE 8, and twelve of 4 bytes), as the
// netCDF classic format lays them out.
constexpr int RecordBytes = 88;
constexpr int Records = 36;

class ArgoTrajDamage : public NcImportTest
{
protected:
    void SetUp() override
    {
        NcImportTest::SetUp();
        original = makeFile(QStringLiteral("core"), QStringLiteral("argo_traj_core.cdl"));
        bytes = readAll(original);
        ASSERT_GT(bytes.size(), Records * RecordBytes);
        recordStart = bytes.size() - Records * RecordBytes;
        dataStart = bytes.indexOf("2901234");
        ASSERT_GT(dataStart, 100);
        ASSERT_LT(dataStart, recordStart);
    }

    RunResult import(const QString &file) { return run(ImportAction::ArgoTrajectory, {file}); }

    static const StoredStation *find(const RunResult &r, const QString &label)
    {
        for (const StoredStation &s : r.stored.stations)
            if (s.label == label)
                return &s;
        return nullptr;
    }

    QString original;
    QByteArray bytes;
    int recordStart = 0;
    int dataStart = 0;
};

TEST_F(ArgoTrajDamage, AFileCutShortKeepsItsWholeMeasurementsAndNamesTheCut)
{
    const std::vector<double> pres = ncdumpValues(original, QStringLiteral("PRES"));
    const struct
    {
        const char *where;
        int length;
        int stations;       // -1: none expected
        int samplesOf57;    // of station 57_D when it arrives
        const char *named;  // text of the warning
    } cuts[] = {
        {"magic", 4, -1, 0, "claims more bytes than the file holds"},
        {"header", dataStart / 2, -1, 0, "claims more bytes than the file holds"},
        {"cycle values", recordStart - 6, -1, 0, "variable CYCLE_NUMBER_INDEX;"},
        {"record 20", recordStart + 20 * RecordBytes + 30, 2, 10, "inside measurement 21 of 36"},
        {"last record", bytes.size() - 5, 3, 15, "inside measurement 36 of 36"},
    };
    int n = 0;
    for (const auto &cut : cuts) {
        SCOPED_TRACE(cut.where);
        const QString file = writeDamaged(QStringLiteral("cut%1.nc").arg(++n), bytes.left(cut.length));
        const RunResult r = import(file);
        const QStringList problems = problemsNaming(r, file);
        EXPECT_FALSE(problems.isEmpty()) << (r.log + r.analysisLog).join('\n').toStdString();
        if (cut.named) {
            EXPECT_FALSE(linesWith(problems, {QLatin1String(cut.named)}).isEmpty()) << problems.join('\n').toStdString();
        }
        if (cut.stations < 0) {
            EXPECT_TRUE(r.stored.stations.isEmpty());
            continue;
        }
        ASSERT_EQ(r.stored.stations.size(), cut.stations) << r.log.join('\n').toStdString();
        const StoredStation *s57 = find(r, QStringLiteral("57_D"));
        ASSERT_NE(s57, nullptr);
        ASSERT_EQ(s57->samples, cut.samplesOf57);
        // The values of the whole records, never zeros read beyond the end.
        const QVector<double> got = s57->columns.value(QStringLiteral("Pressure (original)")).values;
        for (int i = 0; i < cut.samplesOf57; ++i) {
            const int m = i < 10 ? 10 + i : 20 + i;
            EXPECT_FLOAT_EQ(got[i], pres[size_t(m)]) << i;
        }
    }
}

TEST_F(ArgoTrajDamage, ABitFlippedInTheHeaderGivesStationsOrANamedProblem)
{
    int n = 0;
    int imported = 0;
    for (int at = 0; at < dataStart; at += 19) {
        QByteArray damaged = bytes;
        damaged[at] = static_cast<char>(damaged.at(at) ^ (1 << (at % 8)));
        const QString file = writeDamaged(QStringLiteral("flip%1.nc").arg(++n), damaged);
        const RunResult r = import(file);
        SCOPED_TRACE(at);
        ASSERT_LE(r.stored.stations.size(), 3);
        if (r.stored.stations.isEmpty()) {
            EXPECT_FALSE(problemsNaming(r, file).isEmpty()) << (r.log + r.analysisLog).join('\n').toStdString();
        } else {
            ++imported;
            for (const StoredStation &st : r.stored.stations)
                EXPECT_LE(st.samples, 15);
        }
    }
    EXPECT_GT(imported, 0);
}

TEST_F(ArgoTrajDamage, VariablesShapedUnlikeTheFormatAreLeftOutWithAWarning)
{
    QString cdl = cdlText(QStringLiteral("argo_traj_bio.cdl"));
    cdl.replace(QStringLiteral("float DOXY(N_MEASUREMENT)"), QStringLiteral("float DOXY(N_MEASUREMENT, STRING4)"));
    cdl.replace(QStringLiteral("DOXY = 250.5, 200.25, _, 180, 251, 201, 190.5, 181 ;"),
                QStringLiteral("DOXY = %1 ;").arg(QStringLiteral("1, ").repeated(31) + QStringLiteral("1")));
    cdl.replace(QStringLiteral("char DOXY_ADJUSTED_QC(N_MEASUREMENT)"), QStringLiteral("char DOXY_ADJUSTED_QC(N_CYCLE)"));
    cdl.replace(QStringLiteral("DOXY_ADJUSTED_QC = \"11115555\""), QStringLiteral("DOXY_ADJUSTED_QC = \"44\""));
    const QString file = makeFile(QStringLiteral("shapes"), cdl);
    const RunResult r = import(file);
    ASSERT_TRUE(r.stored.ok) << r.log.join('\n').toStdString();
    ASSERT_EQ(r.stored.stations.size(), 2);
    const QStringList problems = problemsNaming(r, file);
    EXPECT_EQ(linesWith(problems, {QStringLiteral("variable DOXY has the dimensions (N_MEASUREMENT = 8, STRING4 = 4)")}).size(), 1)
        << problems.join('\n').toStdString();
    EXPECT_EQ(linesWith(problems, {QStringLiteral("quality flags of variable DOXY_ADJUSTED")}).size(), 1)
        << problems.join('\n').toStdString();
    EXPECT_FALSE(r.stored.units.contains(QStringLiteral("Dissolved Oxygen (original)")));
    const StoredColumn adjusted = r.stored.stations.first().columns.value(QStringLiteral("Dissolved Oxygen (adjusted)"));
    ASSERT_EQ(adjusted.values.size(), 4);
    EXPECT_FLOAT_EQ(adjusted.values[0], 248.5f);
    EXPECT_NE(adjusted.flags[0], '4');

    // Without a cycle index over the cycles no cycle can be found.
    cdl = cdlText(QStringLiteral("argo_traj_bio.cdl"));
    cdl.replace(QStringLiteral("int CYCLE_NUMBER_INDEX(N_CYCLE)"), QStringLiteral("int CYCLE_NUMBER_INDEX(N_MEASUREMENT)"));
    cdl.replace(QStringLiteral("CYCLE_NUMBER_INDEX = 1, 2 ;"), QStringLiteral("CYCLE_NUMBER_INDEX = 1, 2, 1, 2, 1, 2, 1, 2 ;"));
    const QString noIndex = makeFile(QStringLiteral("noindex"), cdl);
    const RunResult none = import(noIndex);
    EXPECT_TRUE(none.stored.stations.isEmpty());
    EXPECT_EQ(linesWith(problemsNaming(none, noIndex), {QStringLiteral("variable CYCLE_NUMBER_INDEX has the dimensions")}).size(), 1)
        << (none.log + none.analysisLog).join('\n').toStdString();
}

} // namespace

} // namespace argotrajdamage_test

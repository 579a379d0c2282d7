// NUL bytes inserted into a real Argo trajectory file shift the values
// behind them: cycle numbers and times read from the wrong bytes, and the
// cycles they no longer find were dropped without a word (91 stations
// became 65). Every cycle that does not decode is now named in the import
// log, so a run that stores fewer stations than the whole file says why
// (with the importer's own errors for cycles the collection refuses).

#include "ncimportfixture.h"

#include "importformats.h"

namespace argotrajnul_test {

using namespace ncimport;

namespace {

class ArgoTrajNul : public NcImportTest
{
protected:
    RunResult import(const QString &file) { return run(ImportAction::ArgoTrajectory, {file}); }

    // The real file of tests/data/import/argotraj with `count` NUL bytes
    // inserted at `at`, in a folder of its own.
    QString variant(const QString &name, const QByteArray &whole, int at, int count)
    {
        QDir().mkpath(at_(name));
        const QString path = at_(name) + QStringLiteral("/2900313_Rtraj.nc");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(whole.left(at));
        f.write(QByteArray(count, '\0'));
        f.write(whole.mid(at));
        return path;
    }
    QString at_(const QString &name) const { return at(name); }

    static int undecodedCycles(const RunResult &r, const QString &file)
    {
        return linesWith(r.log + r.analysisLog,
                         {QStringLiteral("WARNING:"), QFileInfo(file).fileName(), QStringLiteral("does not decode")})
            .size();
    }
};

} // namespace

TEST_F(ArgoTrajNul, EveryCycleLostToShiftedDataIsNamedInTheLog)
{
    const QByteArray whole = testsupport::readBytes(ncfixture::cdlPath(QStringLiteral("2900313_Rtraj.nc")));
    ASSERT_TRUE(whole.startsWith("CDF"));
    const RunResult good = import(variant(QStringLiteral("whole"), whole, whole.size(), 0));
    ASSERT_TRUE(good.stored.ok) << good.log.join('\n').toStdString();
    const int cycles = good.stored.stations.size();
    ASSERT_EQ(cycles, 8);
    EXPECT_EQ(undecodedCycles(good, at(QStringLiteral("whole/2900313_Rtraj.nc"))), 0);

    // Runs of NUL bytes at tenths of the file, from inside the header to
    // the last records.
    int lostRuns = 0;
    for (int tenth = 3; tenth <= 9; ++tenth) {
        for (int count : {1, 4, 13}) {
            const QString name = QStringLiteral("nul_%1_%2").arg(tenth).arg(count);
            SCOPED_TRACE(name.toStdString());
            const QString file = variant(name, whole, whole.size() * tenth / 10, count);
            const RunResult r = import(file);
            const int got = r.stored.ok ? r.stored.stations.size() : 0;
            if (got >= cycles)
                continue;
            ++lostRuns;
            const bool refused = got == 0 && !problemsNaming(r, file).isEmpty();
            // A cycle read but refused by the collection has an error of
            // its own.
            const int notWritten = linesWith(r.log, {QStringLiteral("ERROR:"), QStringLiteral("not written")}).size();
            EXPECT_TRUE(refused || undecodedCycles(r, file) + notWritten >= cycles - got)
                << got << " of " << cycles << " stations\n" << (r.log + r.analysisLog).join('\n').toStdString();
        }
    }
    EXPECT_GT(lostRuns, 0) << "no variant lost a cycle: the sweep shows nothing";
}

} // namespace argotrajnul_test

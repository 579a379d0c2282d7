// A GOSUD file whose header gives more records than the file could hold
// (a damaged record count) is refused at once with an error naming the
// file, instead of being gone through record by record; a file cut short
// within its records still imports, its lost values missing.

#include "ncimportfixture.h"

#include "importformats.h"

#include <QElapsedTimer>

namespace gosudrecordcount_test {

using namespace ncimport;

namespace {

class GosudRecordCount : public NcImportTest
{
protected:
    void SetUp() override
    {
        NcImportTest::SetUp();
        bytes = readAll(makeFile(QStringLiteral("good"), QStringLiteral("gosud_track.cdl")));
        ASSERT_GT(bytes.size(), 8);
        // A classic file: the magic, then the 32-bit big-endian record count.
        ASSERT_TRUE(bytes.startsWith(QByteArray("CDF\x01", 4)));
    }

    QString withRecordCount(const QString &name, quint32 records)
    {
        QByteArray damaged = bytes;
        for (int k = 0; k < 4; ++k)
            damaged[4 + k] = static_cast<char>((records >> (24 - 8 * k)) & 0xff);
        return writeDamaged(name, damaged);
    }

    QByteArray bytes;
};

TEST_F(GosudRecordCount, ARecordCountBeyondTheFileIsRefusedNamingTheFile)
{
    for (const quint32 records : {0x40000000u, 0x7fffffffu, 100000u}) {
        SCOPED_TRACE(records);
        const QString file = withRecordCount(QStringLiteral("count%1.nc").arg(records), records);
        QElapsedTimer clock;
        clock.start();
        const RunResult r = run(ImportAction::Gosud, {file});
        EXPECT_LT(clock.elapsed(), 5000);
        EXPECT_TRUE(r.stored.stations.isEmpty());
        const QStringList problems =
            linesWith(problemsNaming(r, file), {QStringLiteral("the netCDF header gives %1 records").arg(records)});
        EXPECT_FALSE(problems.isEmpty()) << r.log.join('\n').toStdString();
    }
}

TEST_F(GosudRecordCount, ARecordCountTheFileCouldHoldStillImportsWithItsLostValuesMissing)
{
    // Six records where the file holds five: the sixth station has no
    // values, and the log says so.
    const QString file = withRecordCount(QStringLiteral("six.nc"), 6);
    const RunResult r = run(ImportAction::Gosud, {file});
    EXPECT_FALSE(problemsNaming(r, file).isEmpty()) << r.log.join('\n').toStdString();
    EXPECT_LE(r.stored.stations.size(), 6);
    for (const StoredStation &st : r.stored.stations)
        for (double t : st.columns.value(QStringLiteral("Sea surface temperature")).values)
            EXPECT_TRUE(t == HUX::MissingValue || (t > 21.0 && t < 23.0)) << t;
}

} // namespace

} // namespace gosudrecordcount_test

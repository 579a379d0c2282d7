// Medatlas times of day far beyond any day (1e20, 1e309, inf): the sample's
// time is refused and missing, logged with its line, and the import goes on
// with the rest of the file.

#include "medatlasfixture.h"

namespace medatlastimes_test {

using namespace medatlastest;

class MedatlasTimes : public MedatlasRun
{
};

TEST_F(MedatlasTimes, TimesOutsideTheDayAreRefusedBeforeTheCarry)
{
    const QStringList whole = QString::fromLatin1(testsupport::readBytes(
                                                      testsupport::dataPath(QStringLiteral("import/medatlas/timeseries.med"))))
                                  .remove(QLatin1Char('\r'))
                                  .split(QLatin1Char('\n'));
    const QString good = QStringLiteral("2020 03 01 013000 13.1300 11112");
    const int at = whole.indexOf(good);
    ASSERT_GT(at, 0);
    for (const char *time : {"1e20", "1e309", "inf", "-1e20", "99999999999999999999"}) {
        SCOPED_TRACE(time);
        QStringList l = whole;
        l[at] = QStringLiteral("2020 03 01 %1 13.1300 11112").arg(QLatin1String(time));
        const QString sub = QStringLiteral("t%1/timeseries.med").arg(QString::number(qHash(QLatin1String(time))));
        const RunResult r = importFile(copyOf(sub, l.join(QLatin1Char('\n')).toLatin1()));
        ASSERT_TRUE(r.stored.ok) << joined(r).toStdString();
        ASSERT_EQ(r.stored.stations.size(), 2);
        const StoredColumn t = r.stored.stations.value(0).columns.value(QStringLiteral("Time"));
        ASSERT_EQ(t.values.size(), 3);
        EXPECT_NE(t.values[0], M);
        EXPECT_NE(t.values[1], M);
        EXPECT_EQ(t.values[2], M);
        const StoredColumn temp = r.stored.stations.value(0).columns.value(QStringLiteral("SEA TEMPERATURE"));
        EXPECT_TRUE(temp.values.contains(double(13.13f)));
        const QString log = joined(r);
        EXPECT_TRUE(log.contains(QStringLiteral("timeseries.med, line %1: the date or time does not read").arg(at + 1)))
            << log.toStdString();
    }
}

} // namespace medatlastimes_test

// Medatlas times of day far beyond any day (1e20, 1e309, inf): the sample's
// time is refused and missing, logged with its line, and the import goes on
// with the rest of the file.

#include "medatlasfixture.h"

#include <QRegularExpression>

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

// A time-series sample's time is made of four fields, each with its flag:
// the time takes the worst of them, whichever field carries it.
TEST_F(MedatlasTimes, TheTimeTakesTheWorstFlagOfItsDateAndTimeFields)
{
    QString text = QString::fromLatin1(
        testsupport::readBytes(testsupport::dataPath(QStringLiteral("import/medatlas/timeseries.med"))));
    const struct
    {
        const char *line;
        const char *flags; // YEAR MNTH DAYX TIME TEMP
        char time;
    } rows[] = {
        {"2020 03 01 000000 13.1250 ", "21111", '2'}, // the year's
        {"2020 03 01 013000 13.1300 ", "13112", '3'}, // the month's
        {"2020 03 01 231559 13.2000 ", "11414", '4'}, // the day's
        {"2020 03 02 120000 12.9000 ", "11131", '3'}, // the time of day's
        {"2020 12 31 235959 12.8000 ", "21141", '4'}, // the time of day's over the year's
    };
    QByteArray want;
    for (const auto &row : rows) {
        const QRegularExpression line(QStringLiteral("(?m)^%1\\d{5}")
                                          .arg(QRegularExpression::escape(QLatin1String(row.line))));
        ASSERT_TRUE(line.match(text).hasMatch()) << row.line;
        text.replace(line, QLatin1String(row.line) + QLatin1String(row.flags));
        want += row.time;
    }
    const RunResult r = importFile(copyOf(QStringLiteral("timeseries.med"), text.toLatin1()));
    ASSERT_TRUE(r.stored.ok) << joined(r).toStdString();
    ASSERT_EQ(r.stored.stations.size(), 2);
    QByteArray got;
    for (const StoredStation &st : r.stored.stations) {
        const StoredColumn t = st.columns.value(QStringLiteral("Time"));
        EXPECT_EQ(t.values.size(), t.flags.size());
        for (int k = 0; k < t.values.size(); ++k) {
            EXPECT_NE(t.values[k], M) << k;
            got += char(t.flags.value(k));
        }
    }
    EXPECT_EQ(got, want);
    EXPECT_EQ(r.stored.schemes.value(QStringLiteral("Time")), int(Q::GTSPP));
}

} // namespace medatlastimes_test

// The data usage agreement asked before a collection is opened.

#include "managerdoubles.h"
#include "opsfixture.h"
#include "rsettingsfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace managertest;

namespace {

// Opens one small collection with different agreement files beside its data, and checks whether
// the agreement was shown and whether the opening went through. writeAgreement() sets the starting
// state, open() makes one full round of opening and closing, and stored() reads back what the
// manager left in the file. The manager's clock is replaced by a fixed time, so the results do not
// depend on the day of the run.
class AgreementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = opstest::pathOf(dir.path(), 102);
        ASSERT_TRUE(opstest::makeCollection(path, 102, 2));
        // The folder has to exist before the file is written, since QFile creates no directories;
        // making the collection provides it.
        agreementPath = dir.filePath(QStringLiteral("Ops.Data/.agreement"));
        host.quiet = false;
        manager.setClock([this] { return now; });
    }

    // Writes the agreement file with the keys given (a null text leaves a
    // key out).
    void writeAgreement(const QString &last, const QString &interval,
                        const QString &text = QStringLiteral("<p>Use with care</p>"))
    {
        QFile f(agreementPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray bytes = "[Agreement]\n";
        // Null and empty differ here: a null QString drops the line, while an empty one would
        // write the key without a value.
        if (!interval.isNull())
            bytes += "IntervalDays = " + interval.toUtf8() + "\n";
        if (!last.isNull())
            bytes += "LastAgreeDate = " + last.toUtf8() + "\n";
        bytes += "Text = " + text.toUtf8() + "\n";
        f.write(bytes);
    }

    QString stored(const QString &key) const
    {
        // Reads the file anew at each call, so what the manager has just written is seen; a
        // missing key gives an empty text.
        return RSettingsFile(agreementPath, "UTF-8", QStringLiteral("Agreement")).stringValue(key);
    }

    // Opens the collection; whether it opened and whether the agreement
    // was shown.
    std::pair<bool, bool> open()
    {
        // Events pile up over several openings, so only a growth of the count shows that this one
        // asked.
        const int before = host.count("agreement");
        const bool opened = manager.openCollection(path, QString(), 3);
        const bool asked = host.count("agreement") > before;
        manager.closeCollection(true, false);
        return {opened, asked};
    }

    QTemporaryDir dir;
    QString path;
    QString agreementPath;
    // One minute past midnight separates calendar days from elapsed time: 23:59 of the day before
    // is two minutes ago but counts as one day.
    QDateTime now{QDate(2026, 3, 10), QTime(0, 1, 0)};
    FakeHost host;
    RCollectionManager manager{&host};
};

TEST_F(AgreementTest, WithoutAFileNothingIsAsked)
{
    EXPECT_EQ(open(), std::make_pair(true, false));
    EXPECT_FALSE(QFile::exists(agreementPath));
}

TEST_F(AgreementTest, AFileWithoutADateAsksAndRecordsTheAcceptanceAndTheInterval)
{
    writeAgreement(QString(), QString(), QStringLiteral("<p>Daten für Forschung – nur</p>"));
    EXPECT_EQ(open(), std::make_pair(true, true));
    EXPECT_EQ(host.events.back().title, QStringLiteral("Data Usage Agreement"));
    EXPECT_EQ(host.events.back().text, QStringLiteral("<p>Daten für Forschung – nur</p>"));
    EXPECT_EQ(stored(QStringLiteral("LastAgreeDate")), QStringLiteral("2026-03-10T00:01:00"));
    // The file gave no interval, so this 30 comes from the manager, which writes it out together
    // with the date.
    EXPECT_EQ(stored(QStringLiteral("IntervalDays")), QStringLiteral("30"));
    EXPECT_EQ(stored(QStringLiteral("Text")), QStringLiteral("<p>Daten für Forschung – nur</p>"));
    // Accepted now: the next opening does not ask.
    EXPECT_EQ(open(), std::make_pair(true, false));
}

TEST_F(AgreementTest, DueByCalendarDays)
{
    // The agreement is due when the calendar days since the last date are at least the interval: 8
    // February to 10 March makes 30 and asks, 9 February makes 29 and does not. An unreadable date
    // counts as 0 days and so asks only for intervals of 0 or less, whereas a missing date asks
    // even with the default interval.
    struct Case
    {
        const char *last;
        const char *interval;
        bool asked;
    };
    // "now" is 2026-03-10T00:01:00.
    const Case cases[] = {
        {"2026-02-09T12:00:00", "30", false}, // 29 days
        {"2026-02-08T12:00:00", "30", true},  // 30 days
        {"2026-03-09T23:59:00", "1", true},   // two minutes, but one calendar day
        {"2026-03-10T00:00:00", "1", false},
        {"2026-03-10T00:00:00", "0", true},   // every opening
        {"2026-03-10T00:00:00", "-3", true},
        {"not a date", "30", false},          // unreadable: 0 days
        {"not a date", "0", true},
        {"not a date", "-1", true},
        {"2026-13-45T00:00:00", "30", false},
        {"2026-03-11T08:00:00", "30", false}, // a day ahead of the clock
        {"2031-01-01T00:00:00", "3000", false},
        {"2026-03-11T08:00:00", "0", false},  // -1 days is below the interval
    };
    for (const Case &c : cases) {
        writeAgreement(QLatin1String(c.last), QLatin1String(c.interval));
        const auto result = open();
        EXPECT_TRUE(result.first) << c.last;
        EXPECT_EQ(result.second, c.asked) << c.last << " " << c.interval;
        if (c.asked)
            EXPECT_EQ(stored(QStringLiteral("LastAgreeDate")), QStringLiteral("2026-03-10T00:01:00"));
        else
            EXPECT_EQ(stored(QStringLiteral("LastAgreeDate")), QLatin1String(c.last));
    }
}

TEST_F(AgreementTest, ARefusalStopsTheOpeningSilentlyAndRecordsNothing)
{
    writeAgreement(QStringLiteral("2020-01-01T00:00:00"), QStringLiteral("30"));
    host.agree = false;
    // Set to another value first, so that the 1 found afterwards must come from the refused
    // opening.
    host.status = 2;
    EXPECT_EQ(open(), std::make_pair(false, true));
    EXPECT_EQ(stored(QStringLiteral("LastAgreeDate")), QStringLiteral("2020-01-01T00:00:00"));
    EXPECT_EQ(manager.currentCollection(), nullptr);
    EXPECT_EQ(host.status, 1);
    EXPECT_TRUE(host.log.isEmpty());
    EXPECT_EQ(host.count("message") + host.count("status"), 0);
    // The collection was never opened: no lock entry stays behind.
    EXPECT_FALSE(HUXCollection::isInUse(path));
    // A later opening starts afresh.
    host.agree = true;
    EXPECT_EQ(open(), std::make_pair(true, true));
}

TEST_F(AgreementTest, QuietModeCannotAgree)
{
    writeAgreement(QString(), QStringLiteral("30"));
    host.quiet = true;
    EXPECT_EQ(open(), std::make_pair(false, false));
    EXPECT_TRUE(stored(QStringLiteral("LastAgreeDate")).isEmpty());
    // An acceptance still valid lets a command file open the collection.
    writeAgreement(QStringLiteral("2026-03-01T10:00:00"), QStringLiteral("30"));
    // Nine of the 30 days have passed, so nothing has to be asked although the host is still
    // quiet.
    EXPECT_EQ(open(), std::make_pair(true, false));
}

} // namespace

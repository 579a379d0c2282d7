// Programs that open one collection at the same instant, with the program's
// own storage formats: every one of them gets the access the lock allows,
// none a failed open, and the collection's files stay whole. The holders are
// released together through their standard input, round after round, since
// a race shows itself only now and then.

#include "huxcollection.h"
#include "huxerror.h"
#include "huxvariable.h"
#include "pcollection.h"
#include "support/testformat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>
#include <vector>

namespace accesslock_race_test {

namespace {

constexpr int Rounds = 100;

struct Opener
{
    const char *name;
    bool readOnly;
};

// One holder's report: "opened <status> <effective mode> <session>".
HUX::Status reportedStatus(const QString &report, bool *ok)
{
    const QStringList fields = report.split(QLatin1Char(' '));
    *ok = fields.size() == 4 && fields[0] == QLatin1String("opened");
    return *ok ? HUX::Status(fields[1].toInt()) : HUX::CollOpenErr;
}

class AccessLockRaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        restoreProgramFormats();
        ASSERT_TRUE(dir.isValid());
        const QString made = dir.path() + QStringLiteral("/made/shared.hux");
        QDir().mkpath(QFileInfo(made).absolutePath());
        HUXCollection c(made, QString());
        QList<HUXVariable *> meta;
        HUXCollection::createMandatoryMetaVariables(meta);
        ASSERT_EQ(c.create(meta, {}, 0, 0, 0, 0, 0), HUX::NoErr);
        deleteVariables(meta);
        ASSERT_EQ(c.backEnd()->formatCode(), PCollection::CF6Format);
        QFile descriptorFile(made);
        ASSERT_TRUE(descriptorFile.open(QIODevice::ReadOnly));
        descriptor = descriptorFile.readAll();
    }

    // A collection of only its descriptor, as a copy of the ".hux" file
    // alone leaves it: its files are made by whoever opens it first.
    QString descriptorOnly(int round) const
    {
        const QString path = dir.path() + QStringLiteral("/round%1/shared.hux").arg(round);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(descriptor) != descriptor.size())
            return QString();
        return path;
    }

    // Starts one holder per opener, all waiting; releases them one after
    // the other, the given microseconds apart, and returns their reports,
    // then lets them close.
    QStringList openAtOnce(const QString &path, const std::vector<Opener> &openers, int apartUs)
    {
        std::vector<std::unique_ptr<QProcess>> holders;
        for (const Opener &o : openers) {
            auto p = std::make_unique<QProcess>();
            p->setProgram(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                          + QStringLiteral(TIDESCOPE_LOCK_HOLDER));
            QStringList args{path, QStringLiteral("program"), QStringLiteral("wait")};
            if (o.readOnly)
                args << QStringLiteral("readonly");
            p->setArguments(args);
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start();
            holders.push_back(std::move(p));
        }
        for (auto &p : holders)
            p->waitForStarted(10000);
        for (auto &p : holders) {
            p->write("go\n");
            p->waitForBytesWritten(1000);
            ::usleep(static_cast<useconds_t>(apartUs));
        }
        QStringList reports;
        for (auto &p : holders) {
            while (!p->canReadLine() && p->waitForReadyRead(20000)) {
            }
            reports << QString::fromLatin1(p->readLine()).trimmed();
        }
        for (auto &p : holders) {
            p->write("close\n");
            p->closeWriteChannel();
            p->waitForFinished(20000);
        }
        return reports;
    }

    QTemporaryDir dir;
    QByteArray descriptor;
};

TEST_F(AccessLockRaceTest, ProgramsOpeningANewCollectionAtOnceAllGetTheirAccess)
{
    const std::vector<Opener> openers = {{"writer", false}, {"writer", false}, {"reader", true}};
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(round);
        const QString path = descriptorOnly(round);
        ASSERT_FALSE(path.isEmpty());
        // The second opener comes while the first is at any step of its
        // open, making the files included.
        const QStringList reports = openAtOnce(path, openers, (round % 10) * 300);
        int writers = 0;
        for (int i = 0; i < reports.size(); ++i) {
            bool ok = false;
            const HUX::Status status = reportedStatus(reports[i], &ok);
            ASSERT_TRUE(ok) << openers[i].name << ": " << reports[i].toStdString();
            if (openers[i].readOnly)
                ASSERT_EQ(status, HUX::CollReadOnly) << openers[i].name;
            else
                ASSERT_TRUE(status == HUX::NoErr || status == HUX::CollReadOnly)
                    << openers[i].name << " got " << int(status);
            if (status == HUX::NoErr)
                ++writers;
        }
        // All hold the collection open at once: exactly one may write.
        EXPECT_EQ(writers, 1);
        // What the openers made is a whole collection, not one truncated by
        // a second maker.
        HUXCollection again(path, QString());
        ASSERT_EQ(again.open(PCollection::ReadWrite, QString()), HUX::NoErr);
        EXPECT_EQ(again.stationCount(), 0);
        again.close();
    }
}

TEST_F(AccessLockRaceTest, ProgramsOpeningAMadeCollectionAtOnceGetOneWriter)
{
    const std::vector<Opener> openers = {{"writer", false}, {"writer", false}, {"writer", false}};
    const QString path = descriptorOnly(Rounds + 1);
    ASSERT_FALSE(path.isEmpty());
    {
        HUXCollection made(path, QString());
        ASSERT_EQ(made.open(PCollection::ReadWrite, QString()), HUX::NoErr);
        made.close();
    }
    for (int round = 0; round < Rounds / 2; ++round) {
        SCOPED_TRACE(round);
        const QStringList reports = openAtOnce(path, openers, (round % 5) * 100);
        int writers = 0;
        for (int i = 0; i < reports.size(); ++i) {
            bool ok = false;
            const HUX::Status status = reportedStatus(reports[i], &ok);
            ASSERT_TRUE(ok) << reports[i].toStdString();
            ASSERT_TRUE(status == HUX::NoErr || status == HUX::CollReadOnly) << int(status);
            if (status == HUX::NoErr)
                ++writers;
        }
        EXPECT_EQ(writers, 1);
    }
}

} // namespace

} // namespace accesslock_race_test

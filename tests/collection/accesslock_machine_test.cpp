#include "huxcollection.h"
#include "huxvariable.h"
#include "pcollection.h"
#include "raccesslock.h"
#include "rsettingsfile.h"
#include "support/testformat.h"
#include "sysutils.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

namespace accesslock_machine_test {

namespace {

const QString lockGroupName = QStringLiteral("Current Access");

// A fresh entry with this machine's cut computer name, and the host and boot
// fields a writer gives (none at all for a writer that knows only three).
QString machineEntry(const QString &mode, const QStringList &hostAndBoot)
{
    QStringList fields = {QDateTime::currentDateTime().addSecs(-5).toString(Qt::ISODate),
                          userName() + QLatin1Char('@') + computerName(), mode};
    return (fields + hostAndBoot).join(QLatin1Char('\t'));
}

struct MachineCase
{
    const char *name;
    QStringList hostAndBoot;
    bool deadAtOnce;
};

// Every entry below carries our 15-character computer name and nobody holds
// its owner mark; only the one that names this machine whole, in this boot,
// is known dead before its time runs out.
QList<MachineCase> machineCases()
{
    const QString host = fullComputerName();
    const QString boot = currentBootId();
    return {
        {"another machine whose name shares the first 15 characters",
         {host + QStringLiteral("-annex"), boot},
         false},
        {"a writer that gives no host and boot", {}, false},
        {"this machine in an earlier boot", {host, QStringLiteral("00000000-0000-0000-0000-000000000000")}, false},
        {"an empty host and boot", {QString(), QString()}, false},
        {"this machine in this boot", {host, boot}, true},
    };
}

} // namespace

class AccessLockMachineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerTestFormats();
        ASSERT_TRUE(dir.isValid());
        path = dir.path() + QStringLiteral("/shared.hux");
        HUXCollection c(path, QString());
        QList<HUXVariable *> meta;
        HUXCollection::createMandatoryMetaVariables(meta);
        ASSERT_EQ(c.create(meta, {}, 0, 0, 0, 0, 0), HUX::NoErr);
        deleteVariables(meta);
        dataFolder = c.dataDirectory();
        lockPath = dataFolder + QStringLiteral(".access");
        ASSERT_FALSE(fullComputerName().isEmpty());
        ASSERT_FALSE(currentBootId().isEmpty());
    }

    void TearDown() override { restoreProgramFormats(); }

    void putEntry(const QString &value)
    {
        QFile::remove(lockPath);
        RSettingsFile file(lockPath, nullptr, lockGroupName);
        file.setValue(QStringLiteral("30001"), value);
    }

    QTemporaryDir dir;
    QString path;
    QString dataFolder;
    QString lockPath;
};

TEST_F(AccessLockMachineTest, OnlyAnEntryCertainlyOfThisMachineIsDeadAtOnce)
{
    // The marks file as ended programs leave it: nobody holds a byte.
    {
        QFile marks(lockPath + QStringLiteral(".locks"));
        ASSERT_TRUE(marks.open(QIODevice::WriteOnly));
    }
    for (const MachineCase &c : machineCases()) {
        // A writer that may still run limits the opener to reading.
        putEntry(machineEntry(QStringLiteral("RW"), c.hostAndBoot));
        {
            HUXCollection collection(path, QString());
            const int status = collection.open(PCollection::ReadWrite, QString());
            EXPECT_EQ(status, c.deadAtOnce ? HUX::NoErr : HUX::CollReadOnly) << c.name;
            EXPECT_EQ(collection.effectiveAccessMode(),
                      c.deadAtOnce ? PCollection::ReadWrite : PCollection::ReadOnly)
                << c.name;
            collection.close();
        }
        EXPECT_EQ(RSettingsFile(lockPath, nullptr, lockGroupName).keys().contains(QStringLiteral("30001")),
                  !c.deadAtOnce)
            << c.name;

        // An exclusive holder that may still run refuses the open.
        putEntry(machineEntry(QStringLiteral("RWL"), c.hostAndBoot));
        RAccessLock lock(dataFolder, 7);
        EXPECT_EQ(lock.availableAccess(), c.deadAtOnce ? PCollection::ReadWrite : PCollection::NoAccess)
            << c.name;
    }
}

TEST_F(AccessLockMachineTest, AnEntryGivesItsModeThirdAndThisMachineAfterIt)
{
    RAccessLock lock(dataFolder, 42);
    lock.setMode(PCollection::ReadWrite);
    lock.writeEntry();
    const QStringList fields =
        RSettingsFile(lockPath, nullptr, lockGroupName).stringValue(QStringLiteral("42")).split(QLatin1Char('\t'));
    ASSERT_EQ(fields.size(), 5);
    EXPECT_EQ(fields[1], userName() + QLatin1Char('@') + computerName());
    EXPECT_EQ(fields[2], QStringLiteral("RW"));
    EXPECT_EQ(fields[3], fullComputerName());
    EXPECT_EQ(fields[4], currentBootId());

    // A second lock of this program sees the entry live while its mark is
    // held, and dead once the owner is gone without removing it.
    RAccessLock other(dataFolder, 7);
    EXPECT_EQ(other.availableAccess(), PCollection::ReadOnly);
    lock.removeEntry();
    EXPECT_EQ(other.availableAccess(), PCollection::ReadWrite);
}

} // namespace accesslock_machine_test

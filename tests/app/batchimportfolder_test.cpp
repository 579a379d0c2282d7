// "import_data" of a folder's files (a wildcard) where one file reads and
// another is damaged: the good file's station is imported, and the line
// fails naming the damaged file, so the run does not pass for complete.
// Run in the program's own main window.

#include "rmainwindow.h"

#include "stagedwindow.h"

#include "huxcollection.h"
#include "huxerror.h"
#include "rcollectionmanager.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

namespace batchimportfolder_test {

namespace {

class BatchImportFolder : public stagedwindow::StagedWindowTest<>
{
protected:
    bool run(const QStringList &lines)
    {
        const QString cmdPath = dir + QStringLiteral("folder.cmd");
        QFile file(cmdPath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
        // Closing writes the buffered text out before the window reads the file.
        file.close();
        return w->processCommandFile(cmdPath, nullptr, false);
    }
    QString runLog() const { return QString::fromUtf8(testsupport::readBytes(w->runLogFile())); }

    // Opens the collection apart from the window and returns its station count, or -1 if it cannot
    // be opened.
    static int stationsIn(const QString &path)
    {
        HUXCollection c(path, QString());
        HUX::Status opened = c.open(1, QString());
        // Only CollOpenErr is tried again, up to 100 times with 20 ms between, about two seconds
        // in all; any other status ends the loop at once.
        for (int i = 0; i < 100 && opened == HUX::CollOpenErr; ++i) {
            QThread::msleep(20);
            opened = c.open(1, QString());
        }
        if (opened != HUX::NoErr && opened != HUX::CollReadOnly)
            return -1;
        const int n = c.stationCount();
        c.close();
        return n;
    }
};

struct DamageCase
{
    const char *name;
    QByteArray (*damage)(const QByteArray &good);
};

QByteArray garbageOf(const QByteArray &good)
{
    QByteArray junk;
    // The junk is as long as the good file and the same in every run: it begins with 13 and 151.
    for (int i = 0; i < good.size(); ++i)
        junk.append(char((i * 7919 + 13) % 251));
    return junk;
}

QByteArray cutShort(const QByteArray &good)
{
    // left() returns the whole input if it has fewer than 40 bytes, so the good file must be
    // longer to be damaged.
    return good.left(40);
}

TEST_F(BatchImportFolder, OneDamagedFileFailsTheLineAndTheGoodOneIsImported)
{
    const QByteArray good = testsupport::readBytes(testsupport::dataPath(QStringLiteral("app/wod_depth4.dat")));
    ASSERT_FALSE(good.isEmpty());
    const DamageCase cases[] = {{"garbage", garbageOf}, {"cut short", cutShort}};
    int n = 0;
    for (const DamageCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder and collection, so a station imported by the first cannot
        // count for the second.
        const QString folder = dir + QStringLiteral("in%1/").arg(++n);
        QDir().mkpath(folder);
        ASSERT_TRUE(testsupport::writeBytes(folder + QStringLiteral("a_good.dat"), good));
        const QString damaged = folder + QStringLiteral("b_damaged.dat");
        ASSERT_TRUE(testsupport::writeBytes(damaged, c.damage(good)));
        const QString target = dir + QStringLiteral("folder%1.hux").arg(n);
        // The old log goes first, so the message found below stems from this case.
        QFile::remove(w->runLogFile());
        EXPECT_FALSE(run({QStringLiteral("create_collection %1, WORLDOCEANDATABASE").arg(target),
                          QStringLiteral("open_collection ") + target,
                          QStringLiteral("import_data %1*.dat, WORLDOCEANDATABASE").arg(folder)}))
            << runLog().toStdString();
        const QString log = runLog();
        // The text ends behind the file name, as the reason that follows may differ between the
        // two kinds of damage.
        EXPECT_TRUE(log.contains(QStringLiteral("line 3: import_data failed: The import failed for 1 of 2 files: %1: ")
                                     .arg(QDir::toNativeSeparators(damaged))))
            << log.toStdString();
        // The window gives the collection up before stationsIn opens it by itself.
        w->collectionManager()->closeCollection(true, false);
        EXPECT_EQ(stationsIn(target), 1);
    }
}

} // namespace

} // namespace batchimportfolder_test

// Command-file lines that name what cannot be read or written: a FIFO given
// as a view, a collection or the command file itself is refused at once
// with a message naming it (never a run that waits for ever), and an export
// line that fails deletes nothing.

#include "rmainwindow.h"

#include "../views/viewscollection.h"
#include "fifowatch.h"
#include "stagedwindow.h"

#include "rcollectionmanager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace batchrefusals_test {

using fifowatch::FifoWatch;

// Runs command files in the test's own process, through the main window, and checks the result,
// the run log and the files on disk when a line names something that cannot be used. The fixture
// makes a home and a small collection and then shows the window; run writes its lines to a command
// file, hands it to processCommandFile and returns the answer. The FIFO test removes the run log
// before each case, so the messages it reads belong to that case. A file that cannot be opened
// reads as an empty text, so a missing log fails the checks that look for a message.
QString readWhole(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Replaces the old content. The file is closed on return, so the bytes are there for whoever opens
// it next. A failed ASSERT leaves only this helper, and the caller goes on.
void writeWhole(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

class BatchRefusals : public stagedwindow::StagedWindowTest<>
{
protected:
    // The collection is made on disk before the window is shown; the tests open it by its full
    // path through openLine.
    void SetUp() override
    {
        makeHome();
        if (HasFatalFailure())
            return;
        collectionPath = dir + QStringLiteral("data/Stations.hux");
        QDir().mkpath(dir + QStringLiteral("data"));
        ASSERT_TRUE(viewstest::makeViewsCollection(collectionPath, 6));
        showWindow();
    }

    // Overwrites the same run.cmd each time and keeps its path in cmdPath, which the checks need
    // to build the expected message. False means that the command file failed.
    bool run(const QStringList &lines)
    {
        cmdPath = dir + QStringLiteral("run.cmd");
        writeWhole(cmdPath, lines.join(QLatin1Char('\n')).toUtf8() + '\n');
        return w->processCommandFile(cmdPath, nullptr, false);
    }
    QString openLine() const { return QStringLiteral("open_collection ") + collectionPath; }

    QString collectionPath;
    QString cmdPath;
};

TEST_F(BatchRefusals, FifosAreRefusedWithTheirNameNotWaitedOn)
{
    const QString view = dir + QStringLiteral("pipe.xview");
    const QString cfg = dir + QStringLiteral("pipe.cfg");
    const QString collection = dir + QStringLiteral("pipe.hux");
    const QString commands = dir + QStringLiteral("pipe.cmd");
    for (const QString &fifo : {view, cfg, collection, commands})
        ASSERT_TRUE(fifowatch::makeFifo(fifo)) << fifo.toStdString();
    const struct
    {
        const char *what;
        QStringList lines;
        QString named;
    } cases[] = {
        {"load_view", {openLine(), QStringLiteral("load_view ") + view}, view},
        {"load_cfg", {openLine(), QStringLiteral("load_cfg ") + cfg}, cfg},
        {"open_collection", {QString(), QStringLiteral("open_collection ") + collection}, collection},
        {"view of open_collection", {QString(), openLine() + QStringLiteral(", ") + view}, view},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // An earlier case may have left its collection open; closing it gives each case the same
        // start.
        w->collectionManager()->closeCollection(true, false);
        QFile::remove(w->runLogFile());
        // Opening a FIFO for reading blocks until someone opens it for writing, and run works in
        // this thread, so the watch has to be set up before it. Here stop must return false,
        // meaning that nothing waited.
        FifoWatch watch({view, cfg, collection}, std::chrono::seconds(20));
        const bool ran = run(c.lines);
        EXPECT_FALSE(watch.stop()) << "the run waited on the FIFO";
        EXPECT_FALSE(ran);
        const QString log = readWhole(w->runLogFile());
        EXPECT_TRUE(log.contains(QStringLiteral("FAILURE\tCommand file %1, line 2: ").arg(cmdPath)))
            << log.toStdString();
        EXPECT_TRUE(log.contains(c.named + QStringLiteral(": is a FIFO (named pipe), not a regular file")))
            << log.toStdString();
    }

    // The command file itself.
    QFile::remove(w->runLogFile());
    // The command file cannot be read at all, so the expected message names the file without a
    // line number.
    FifoWatch watch({commands}, std::chrono::seconds(20));
    const bool ran = w->processCommandFile(commands, nullptr, false);
    EXPECT_FALSE(watch.stop()) << "the run waited on the FIFO";
    EXPECT_FALSE(ran);
    EXPECT_TRUE(readWhole(w->runLogFile())
                    .contains(QStringLiteral("Command file %1: is a FIFO (named pipe), not a regular file")
                                  .arg(commands)))
        << readWhole(w->runLogFile()).toStdString();
    // The collection is still there to be opened.
    EXPECT_TRUE(run({openLine()}));
}

TEST_F(BatchRefusals, AFailingExportLineDeletesNothing)
{
    const QString picture = dir + QStringLiteral("map.png");
    // Each line fails over a different argument, but all name the same picture, so each could have
    // cost the old file.
    const struct
    {
        const char *what;
        QString line;
    } cases[] = {
        {"no such window", QStringLiteral("export_graphics 9, %1, 72").arg(picture)},
        {"window id no number", QStringLiteral("export_graphics first, %1, 72").arg(picture)},
        {"resolution no number", QStringLiteral("export_graphics 0, %1, high").arg(picture)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Written again for each case, so that a picture lost in one case does not carry over into
        // the next.
        writeWhole(picture, "the picture of an earlier run");
        EXPECT_FALSE(run({openLine(), c.line}));
        EXPECT_EQ(readWhole(picture), QStringLiteral("the picture of an earlier run"));
    }
    // A good line replaces the old file.
    EXPECT_TRUE(run({openLine(), QStringLiteral("export_graphics 0, %1, 72").arg(picture)}));
    // Without this the test would also pass if export_graphics wrote nothing at all.
    EXPECT_NE(readWhole(picture), QStringLiteral("the picture of an earlier run"));
    EXPECT_GT(QFileInfo(picture).size(), 100);
}

} // namespace batchrefusals_test

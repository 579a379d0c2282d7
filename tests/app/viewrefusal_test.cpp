// A command file's load_view of a view file that cannot be read: the
// default view stands in, and the line fails, naming the file and what was
// wrong with it.
#include "rmainwindow.h"
#include "../views/viewscollection.h"
#include "stagedwindow.h"
#include "rcollection.h"
#include "rview.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace viewrefusal_test {

namespace {

// A file that cannot be opened gives an empty string, the same as an empty file, so a log that was
// never written fails the text check below.
QString readAllOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class ViewRefusalTest : public stagedwindow::StagedWindowTest<>
{
protected:
    void SetUp() override
    {
        makeHome();
        // A fatal failure inside makeHome() returns only from makeHome(), so it has to be checked
        // here before the folder is used.
        if (HasFatalFailure())
            return;
        collectionPath = dir + QStringLiteral("data/Stations.hux");
        QDir().mkpath(dir + QStringLiteral("data"));
        ASSERT_TRUE(viewstest::makeViewsCollection(collectionPath, 18));
        showWindow();
    }

    bool run(const QStringList &lines)
    {
        const QString cmdPath = dir + QStringLiteral("run.cmd");
        QFile f(cmdPath);
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and this
        // method returns bool.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
        // Closing flushes the buffered lines, so the window reads the complete command file.
        f.close();
        return w->processCommandFile(cmdPath, nullptr, false);
    }

    QString collectionPath;
};

} // namespace

TEST_F(ViewRefusalTest, AnUnreadableViewFailsItsLine)
{
    const QString deep = dir + QStringLiteral("Deep.xview");
    {
        QFile f(deep);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<View xview=\"0.20\">" + QByteArray("<a>").repeated(5000) + "</View>");
    }
    // With the old log gone, the text checked below can only come from this run.
    QFile::remove(w->runLogFile());
    EXPECT_FALSE(run({QStringLiteral("open_collection ") + collectionPath,
                      QStringLiteral("load_view ") + deep,
                      QStringLiteral("load_view $TwoScatterWin$")}));
    const QString log = readAllOf(w->runLogFile());
    EXPECT_TRUE(log.contains(QStringLiteral("line 2: load_view failed: the view file ") + deep
                             + QStringLiteral(" could not be read (view file ") + deep
                             + QStringLiteral(": elements nested more than 256 deep at line 1)")))
        << log.toStdString();
    // The run stops at the failing line, with the default view shown.
    ASSERT_NE(w->currentView(), nullptr);
    EXPECT_TRUE(w->currentView()->viewFilePath().endsWith(QStringLiteral("Default.xview")))
        << w->currentView()->viewFilePath().toStdString();
    // The refused file must still be on disk after the failed load.
    EXPECT_TRUE(QFileInfo(deep).isFile());
}

} // namespace viewrefusal_test

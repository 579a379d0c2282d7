// Sections opened through the main window: the section loader in the run
// folder, the run log line of a file that does not load, and the previous
// section kept.

#include "appwindowfixture.h"

#include "rmapwindow.h"
#include "rsection.h"
#include "rsectionloader.h"
#include "rview.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace sections_test {

namespace {

using apptest::writeFile;

class SectionsTest : public apptest::AppWindowTest
{
};

TEST_F(SectionsTest, FilesAreLoadedThroughTheRunFolder)
{
    RMainWindow *w = windowWithCollection();
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    RSection &section = view->mapWindow()->section();
    const QString good = root.filePath(QStringLiteral("data/Good.sec"));
    const QString bad = root.filePath(QStringLiteral("data/Bad.sec"));
    writeFile(good, ">Good\n0 0.04 2\n-40 -10 \n-10 15 \nStation Depths\n");
    writeFile(bad, ">Bad\n0 0.04 2\n-40 -10 \n-10\n");

    EXPECT_EQ(w->loadSection(view, good, false), RSectionLoader::Loaded);
    EXPECT_EQ(section.storedFilePath(), good);
    EXPECT_EQ(w->loadSection(view, bad, false), RSectionLoader::Restored);
    EXPECT_EQ(section.name(), QStringLiteral("Good"));
    EXPECT_EQ(section.storedFilePath(), good);
    EXPECT_FALSE(QFile::exists(QDir(w->sessionDir()).filePath(QLatin1String(RSectionLoader::BackupName))));

    QFile log(w->runLogFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("FAILURE\tsection file ") + bad + QStringLiteral(": line 4")))
        << text.toStdString();
}

} // namespace

} // namespace sections_test

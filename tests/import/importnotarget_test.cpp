// An import whose target collection has gone by the time the files are
// sorted into categories (closed while the run analysed them) ends with its
// reason where the user finds it: in the analysis log, which is written
// again with it, and in the box that points to that log.

#include "importrunfixture.h"

#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rimporter.h"

#include <QFileInfo>

namespace importnotarget_test {

using namespace importrun;

namespace {

// The task the tracker reports while the files are sorted into categories.
constexpr int CategorizingTask = 7;

using NoTargetTest = RunFixture;

} // namespace

TEST_F(NoTargetTest, TheReasonIsLoggedAndShown)
{
    // A collection to import into, open in the manager.
    importer()->importFiles({writeSheet(QStringLiteral("base.txt"), sheetText(cruiseStations(3)))});
    ASSERT_NE(manager.currentCollection(), nullptr);

    // It is closed while the run categorises the next file.
    host.withTracker = true;
    bool closed = false;
    host.tracker.setCallback([&](double, int id, int, bool) {
        if (id == CategorizingTask && !closed && manager.currentCollection()) {
            closed = true;
            manager.closeCollection(true, false);
        }
        return false;
    });
    RunDialogs dialogs;
    auto imp = importer();
    imp->setFileDialogs(&dialogs);
    imp->importFiles({writeSheet(QStringLiteral("more.txt"), sheetText(cruiseStations(2, QStringLiteral("X"))))});
    ASSERT_TRUE(closed) << "the tracker was asked while the run categorised";
    EXPECT_EQ(manager.currentCollection(), nullptr);
    EXPECT_EQ(imp->firstProblem(), QStringLiteral("no target collection"));

    // One box, pointing to the analysis log, which holds the reason.
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_TRUE(dialogs.boxes.at(0).text.contains(QStringLiteral("no target collection")))
        << qPrintable(dialogs.boxes.at(0).text);
    const QString log = dialogs.boxes.at(0).details;
    EXPECT_TRUE(QFileInfo(log).fileName().startsWith(QStringLiteral("analysis_log_"))) << qPrintable(log);
    ASSERT_TRUE(QFileInfo::exists(log)) << qPrintable(log);
    EXPECT_TRUE(QString::fromUtf8(testsupport::readBytes(log)).contains(QStringLiteral("no target collection")));
}

} // namespace importnotarget_test

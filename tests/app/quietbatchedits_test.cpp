// The duplicate search and the outlier checks in a command-file run (quiet
// mode): they need criteria and an answer for each duplicate or outlier,
// which nobody can give there, so they open no dialog, change nothing and
// leave a failure line in the run log instead of passing for a search that
// found nothing.

#include "appwindowfixture.h"

#include "../dialogs/collection/batcheditfixture.h"
#include "../views/modaldriver.h"

#include "rcollection.h"
#include "rcollectionmanager.h"
#include "rstation.h"
#include "rview.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quietbatchedits_test {

namespace {

using apptest::AppWindowTest;

QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

class QuietBatchEdits : public AppWindowTest
{
};

} // namespace

TEST_F(QuietBatchEdits, DuplicateAndOutlierActionsFailTheirLineInTheRunLog)
{
    const QString path = root.filePath(QStringLiteral("data/Batch.hux"));
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_TRUE(batchtest::makeBatchCollection(path, 102));
    RMainWindow *w = window();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->collectionManager()->openCollection(path, QString(), RCollectionManager::ReadWriteAccess));
    QApplication::processEvents();
    ASSERT_NE(w->currentView(), nullptr);
    const int stations = w->currentCollection()->stationCount();

    const struct
    {
        int id;
        const char *title;
    } actions[] = {{180, "Identifying duplicate stations"},
                   {187, "Identifying outliers"},
                   {190, "Identifying outliers"},
                   {394, "Identifying outliers"}};
    w->setQuiet(true);
    for (const auto &a : actions) {
        SCOPED_TRACE(a.id);
        const QString before = readText(w->runLogFile());
        modaltest::ModalDriver driver;
        w->dispatchAction(a.id);
        EXPECT_EQ(driver.unexpected(), 0) << "no dialog waits for an answer";
        const QString added = readText(w->runLogFile()).mid(before.size());
        EXPECT_TRUE(added.startsWith(QStringLiteral("FAILURE\t%1: not run in a command-file run")
                                         .arg(QLatin1String(a.title))))
            << qPrintable(added);
        EXPECT_EQ(w->currentCollection()->stationCount(), stations);
    }
}

} // namespace quietbatchedits_test

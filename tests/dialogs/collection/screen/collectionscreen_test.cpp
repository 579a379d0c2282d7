// The variable list editor, the export file properties and the duplicate
// station checks on a real screen, photographed whole by ImageMagick's
// import as a user would take a screenshot. The pictures are kept as
// varlisteditor_screenshot.png, exportproperties_screenshot.png and
// duplicatechecks_screenshot.png in the folder the test runs from.

#include "batcheditfixture.h"
#include "collectiondialogsfixture.h"

#include "dlgduplicatetol.h"
#include "dlgexportfileproperties.h"
#include "dlgvarlisteditor.h"
#include "screenshots.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace collectionscreen_test {

using namespace collectiondialogs;
using namespace screenshots;

namespace {

// Puts dialogs on a real display, photographs the screen and judges the picture partly by counting
// strongly coloured pixels inside a list's viewport. Each test is skipped where no screenshot can
// be taken; otherwise it opens a collection in the fixture's temporary folder, moves the dialog to
// a fixed place, shows it and takes the picture once it has had time to paint. The dialogs are
// given pointers to locals of the test, so those locals are declared before the dialog and outlive
// it.
class CollectionScreen : public ::testing::Test
{
protected:
    QTemporaryDir dir;
};

TEST_F(CollectionScreen, ListEditorShowsTheDataVariablesWithTheSecondSelected)
{
    if (!canTakeScreenshots())
        GTEST_SKIP() << "needs an X server (xvfb-run) and ImageMagick's import";
    auto c = openSource(dir.filePath(QStringLiteral("Src.hux")), 102);
    ASSERT_NE(c, nullptr);
    // The editor works on copies that belong to this test. The inner block ends the dialog before
    // deleteVariables frees them, so the dialog is gone by the time its list holds dead pointers.
    QList<HUXVariable *> list = cloneVariables(c->dataVariables(true, false));
    int level = 0;
    {
        DlgVarListEditor d(nullptr, c.get(), QStringLiteral("Data Variables"), &level, &list, -1,
                           false, 1, true);
        d.move(20, 20);
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        // Exposure only says that the window has reached the screen. The wait keeps the event loop
        // running so that the rows are painted before the picture is taken.
        QTest::qWait(300);
        const QImage screen = takeScreenshot(QStringLiteral("varlisteditor_screenshot.png"));
        ASSERT_FALSE(screen.isNull());
        EXPECT_GT(saturatedPixels(screen, d.list()->viewport()), 200) << "the selected row";
        EXPECT_TRUE(d.button("pbSelectEmpty")->isVisible());
        d.reject();
    }
    deleteVariables(list);
}

TEST_F(CollectionScreen, ExportPropertiesOfASpreadsheet)
{
    if (!canTakeScreenshots())
        GTEST_SKIP() << "needs an X server (xvfb-run) and ImageMagick's import";
    auto c = openSource(dir.filePath(QStringLiteral("Src.hux")), 102);
    ASSERT_NE(c, nullptr);
    QString missing;
    int lon = 0, metaDate = 0, dataDate = 0;
    bool filter = false, compact = false, metaQF = false, dataQF = false, errors = false,
         infos = false, history = false, linked = false;
    DlgExportFileProperties d(nullptr, QStringLiteral("Spreadsheet File Properties"),
                              DlgExportFileProperties::Spreadsheet, c.get(), &missing, &lon, &filter,
                              &metaDate, &dataDate, &compact, &metaQF, &dataQF, &errors, &infos,
                              &history, &linked);
    d.move(20, 20);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QTest::qWait(300);
    const QImage screen = takeScreenshot(QStringLiteral("exportproperties_screenshot.png"));
    ASSERT_FALSE(screen.isNull());
    // The dialog must be showing for this to mean anything, since isVisible is false for every
    // child of a window not yet shown.
    EXPECT_FALSE(d.findChild<QCheckBox *>(QStringLiteral("cbLinkedFiles"))->isVisible());
    d.reject();
}

TEST_F(CollectionScreen, DuplicateChecksWithTheCruiseChecked)
{
    if (!canTakeScreenshots())
        GTEST_SKIP() << "needs an X server (xvfb-run) and ImageMagick's import";
    const QString path = dir.filePath(QStringLiteral("Dup.hux"));
    ASSERT_TRUE(batchtest::makeBatchCollection(path, 102));
    RCollection c(path, QString());
    ASSERT_EQ(c.open(3, QString()), HUX::NoErr);
    QList<int> checks, outputs;
    double t = 0, lon = 0, lat = 0;
    DlgDuplicateTol d(nullptr, &c, &checks, &outputs, &t, &lon, &lat);
    // Selected before the dialog is shown, so that the highlight is there from the first painting.
    d.checksList()->item(0)->setSelected(true); // Cruise
    d.move(20, 20);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QTest::qWait(300);
    const QImage screen = takeScreenshot(QStringLiteral("duplicatechecks_screenshot.png"));
    ASSERT_FALSE(screen.isNull());
    EXPECT_GT(saturatedPixels(screen, d.checksList()->viewport()), 200) << "the selected row";
    // The counterpart of the check above: in the same picture a list without a selection gives no
    // coloured pixel at all, so the count there comes from the highlight and not from text or
    // background.
    EXPECT_EQ(saturatedPixels(screen, d.outputList()->viewport()), 0) << "nothing selected";
    EXPECT_TRUE(d.timeBox()->isVisible());
    d.reject();
}

} // namespace

} // namespace collectionscreen_test

// Importing a graphics-object file into a window of a view.
#include "viewfixture.h"

#include "appstatus.h"
#include "rgobject.h"
#include "rview.h"
#include "rwindow.h"
#include "testsupport.h"

#include <gtest/gtest.h>

namespace viewgobimport_test {

using viewstest::ViewFixture;

namespace {

class ViewGobImport : public ViewFixture
{
};

} // namespace

// The objects go to the window and, for "coordinates=0", to the canvas; the
// import is one undo step and marks the view modified.
TEST_F(ViewGobImport, AddsObjectsAsOneChange)
{
    RWindow *target = view->window(1);
    ASSERT_TRUE(target);
    const int before = target->gobjects.size();
    const int canvasBefore = view->canvasWindow()->gobjects.size();
    EXPECT_EQ(view->importGob(testsupport::dataPath("gobjects/version3.gob"), 1), 4);
    // Three objects and the legend of the symbol set read.
    EXPECT_EQ(target->gobjects.size(), before + 4);
    EXPECT_EQ(view->canvasWindow()->gobjects.size(), canvasBefore + 1);
    EXPECT_TRUE(view->isModified());
    EXPECT_EQ(host.undoLabels, QStringList{"Add Graphics Objects from GOB File"});
}

// A refused file adds nothing and records nothing; while the layout is
// edited an import records no change either.
TEST_F(ViewGobImport, RefusedFileAndLayoutEditing)
{
    ASSERT_TRUE(testsupport::writeBytes(dir.filePath("v5.gob"), "%GOB1.05 graphics objects\n\n"));
    EXPECT_EQ(view->importGob(dir.filePath("v5.gob"), 1), -1);
    EXPECT_FALSE(view->isModified());
    EXPECT_TRUE(host.undoLabels.isEmpty());

    AppStatus::instance().setStatus(AppStatus::LayoutEditing);
    EXPECT_EQ(view->importGob(testsupport::dataPath("gobjects/version2.gob"), 1), 2);
    EXPECT_TRUE(host.undoLabels.isEmpty());
}

} // namespace viewgobimport_test

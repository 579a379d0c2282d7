// The annotation and path dialogs on a real screen, over the objects of the
// fixture view, each in a screenshot of the whole screen taken by
// ImageMagick's import as a user would take one. The pictures are kept as
// gobject_annotation_screenshot.png and gobject_path_screenshot.png in the
// folder the test runs from.

#include "gobjectfixture.h"

#include "dlggoannotation.h"
#include "dlggopath.h"
#include "rannotation.h"
#include "rpath.h"
#include "rwindow.h"
#include "screenshots.h"

#include <QComboBox>
#include <QImage>
#include <QTableView>
#include <QTest>

namespace gobjecttest {
namespace {

using namespace screenshots;

// Pixels darker than mid grey: text and lines drawn into the widget.
int darkPixels(const QImage &screen, const QWidget *w)
{
    const QRect area = globalRect(w);
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (screen.pixelColor(x, y).value() < 100)
                ++n;
    return n;
}

class GObjectScreen : public GObjectFixture
{
protected:
    void SetUp() override
    {
        if (!onXScreen())
            GTEST_SKIP() << "needs an X server (run under xvfb-run)";
        if (importProgram().isEmpty())
            GTEST_SKIP() << "ImageMagick's import is not installed";
        GObjectFixture::SetUp();
    }
};

TEST_F(GObjectScreen, AnnotationDialogShowsTheMapAnnotation)
{
    auto *a = firstAs<RAnnotation>(0, RGObject::Annotation);
    ASSERT_NE(a, nullptr);
    DlgGOAnnotation dialog(nullptr, view.get(), idOf(a), false);
    dialog.move(20, 20);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::qWait(300);
    const QImage screen = takeScreenshot(QStringLiteral("gobject_annotation_screenshot.png"));
    ASSERT_FALSE(screen.isNull());
    // The frame colour 5 and the background colour 4 show their swatches.
    EXPECT_GT(saturatedPixels(screen, dialog.findChild<QComboBox *>("FrameColor")), 20);
    EXPECT_GT(saturatedPixels(screen, dialog.findChild<QComboBox *>("BackgroundColor")), 20);
    EXPECT_GT(darkPixels(screen, dialog.findChild<QWidget *>("LEXPos")), 20)
        << "the longitude";
    dialog.reject();
}

TEST_F(GObjectScreen, PathDialogShowsTheNodesOfTheMapLine)
{
    RPath *p = nullptr;
    for (RGObject *o : windowOf(0)->gobjects)
        if (o->type == RGObject::Polyline && (p = dynamic_cast<RPath *>(o)))
            break;
    ASSERT_NE(p, nullptr);
    DlgGOPath dialog(nullptr, view.get(), idOf(p), false, DlgGOPath::PathNodes);
    dialog.move(20, 20);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::qWait(300);
    const QImage screen = takeScreenshot(QStringLiteral("gobject_path_screenshot.png"));
    ASSERT_FALSE(screen.isNull());
    auto *table = dialog.findChild<QTableView *>("table");
    ASSERT_NE(table, nullptr);
    EXPECT_GT(darkPixels(screen, table->viewport()), 200) << "the node values";
    EXPECT_GT(saturatedPixels(screen, dialog.findChild<QComboBox *>("LineColor")), 20)
        << "the line colour swatch";
    dialog.reject();
}

} // namespace
} // namespace gobjecttest

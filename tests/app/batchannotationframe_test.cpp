// "set_annotation_style" of a command file gives the frame-width value as
// its fifth number; "create_annotation" then makes an annotation whose
// frame width is that value minus one (value 3: width 2), with the style's
// point size and colours. Run in the program's own main window.

#include "rmainwindow.h"

#include "../views/viewscollection.h"
#include "stagedwindow.h"

#include "rannotation.h"
#include "rdatawindow.h"
#include "rview.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace batchannotationframe_test {

namespace {

// Runs short command files in the main window and inspects the annotation objects they leave in
// the current view. SetUp prepares the home and the collection before showing the window; run()
// then writes its lines to a file and passes that to the window's command processor. The test
// reads the result from the view's data window, not from a saved file.
class BatchAnnotationFrame : public stagedwindow::StagedWindowTest<>
{
protected:
    void SetUp() override
    {
        makeHome();
        // A fatal assertion inside a helper returns only from that helper, so SetUp has to check
        // for it and stop itself.
        if (HasFatalFailure())
            return;
        collectionPath = dir + QStringLiteral("data/Stations.hux");
        QDir().mkpath(dir + QStringLiteral("data"));
        ASSERT_TRUE(viewstest::makeViewsCollection(collectionPath, 18));
        showWindow();
    }

    bool run(const QStringList &lines)
    {
        const QString cmdPath = dir + QStringLiteral("frame.cmd");
        QFile file(cmdPath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // join() puts newlines only between the lines; the added one ends the last command.
        file.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
        // Closing flushes the buffered text, which must be on disk before the file is read by its
        // path.
        file.close();
        return w->processCommandFile(cmdPath, nullptr, false);
    }

    QString collectionPath;
};

struct FrameCase
{
    const char *style;
    double ptSize;
    // frameWidth is the width expected in the annotation, already one less than the style's fifth
    // number.
    int textColor, backgroundColor, frameColor, frameWidth;
};

TEST_F(BatchAnnotationFrame, TheFrameWidthIsTheStyleValueLessOne)
{
    // The second case is the lower edge: a fifth number of 1 gives width 0.
    const FrameCase cases[] = {
        {"12,3,-1,5,3", 12, 3, -1, 5, 2},
        {"20,1,4,2,1", 20, 1, 4, 2, 0},
        {"9,0,-1,7,5", 9, 0, -1, 7, 4},
    };
    for (const FrameCase &c : cases) {
        SCOPED_TRACE(c.style);
        ASSERT_TRUE(run({QStringLiteral("open_collection ") + collectionPath,
                         QStringLiteral("load_view $OneScatterWin$"),
                         QStringLiteral("set_annotation_style ") + QLatin1String(c.style),
                         QStringLiteral("create_annotation 1, , , 0, 4, \"framed\"")}));
        RView *view = w->currentView();
        ASSERT_NE(view, nullptr);
        RDataWindow *window = view->dataWindow(1);
        ASSERT_NE(window, nullptr);
        // first() must not be called on an empty list.
        ASSERT_FALSE(window->gobjects.isEmpty());
        const auto *annotation = dynamic_cast<const RAnnotation *>(window->gobjects.first());
        ASSERT_NE(annotation, nullptr);
        EXPECT_EQ(annotation->text, QStringLiteral("framed"));
        EXPECT_DOUBLE_EQ(annotation->ptSize, c.ptSize);
        EXPECT_EQ(annotation->textColor, c.textColor);
        EXPECT_EQ(annotation->bckgrdColor, c.backgroundColor);
        EXPECT_EQ(annotation->frameColor, c.frameColor);
        EXPECT_EQ(annotation->frameWidth, c.frameWidth);
    }
}

} // namespace

} // namespace batchannotationframe_test

// The editor on an X screen, driven by QTest as a user would: keys, a mouse
// drag on a control point, and the answers to its questions and dialogs.

#include "swatchpadeditor.h"
#include "swatchpadwindow.h"

#include "testsupport.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <clocale>

namespace swatchpadscreen_test {

using namespace swatchpad;

namespace {

QList<QByteArray> lines(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll().split('\n');
}

// Window pixel of a red control point.
QPoint controlPointOnScreen(SwatchpadWindow &w, int j)
{
    curveSystem();
    const EditorState &s = editor();
    return QPoint(UserToPixelX(s.controlPoints[0][j][0]) - iHscrollPos,
                  UserToPixelY(s.controlPoints[0][j][1]) - iVscrollPos);
    (void)w;
}

void drag(QWidget *viewport, QPoint from, QPoint to)
{
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    for (int i = 1; i <= 5; ++i) {
        const QPoint p = from + (to - from) * i / 5;
        QMouseEvent move(QEvent::MouseMove, p, viewport->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &move);
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
}

} // namespace

TEST(SwatchpadScreen, DragSaveAndCloseChangeOnlyTheRedScale)
{
    std::setlocale(LC_NUMERIC, "C");
    initPlotwerk(nullptr);
    QTemporaryDir dir;
    const QString fixture = testsupport::dataPath(QStringLiteral("swatchpad/fixture177.pal"));
    const QString saved = dir.filePath("edited.pal");
    {
        SwatchpadWindow window(QFile::encodeName(dir.path() + '/').constData());
        window.resize(1280, 1000);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Without a window manager the window is made active by hand, so
        // that its shortcuts take keys.
        QApplication::setActiveWindow(&window);
        QTest::qWait(50);
        pwClearMessageBoxAnswers();
        pwQueueFileDialogAnswer(QFile::encodeName(fixture).constData());
        window.processCommand(40001);
        ASSERT_EQ(editor().colorCount, 177);
        // The view opened one page down: the swatch rows at the paper's foot
        // are in sight.
        EXPECT_GT(iVscrollPos, 0);
        EXPECT_STREQ(pwLastFileDialogFolder(), QFile::encodeName(dir.path() + '/').constData());
        EXPECT_EQ(window.windowTitle(), "Palette Editor - " + fixture);

        QTest::keyClick(&window, Qt::Key_R);
        ASSERT_EQ(editor().channel, Red);
        // Selecting the channel applies its curve: even a linear channel
        // takes, at each index, the last curve sample that falls on it.
        EXPECT_TRUE(editor().changed);

        // Scroll so that the curve area is in view, then drag point 6 up.
        QWidget *viewport = window.client()->viewport();
        const QPoint from = controlPointOnScreen(window, 6);
        ASSERT_TRUE(viewport->rect().contains(from)) << from.x() << "," << from.y();
        drag(viewport, from, from + QPoint(0, -60));
        EXPECT_TRUE(editor().changed);
        QTest::qWait(100);
        const QImage shot = window.grab().toImage();
        shot.save(QStringLiteral("swatchpad_screen.png"));

        // Exit: the close question, Yes; the Save As is cancelled first and
        // the window stays, then saved.
        pwQueueMessageBoxAnswer(PWIdYes);
        pwQueueFileDialogAnswer("");
        EXPECT_FALSE(window.close());
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(editor().changed);
        EXPECT_EQ(editor().colorCount, 177);
        pwQueueMessageBoxAnswer(PWIdYes);
        pwQueueFileDialogAnswer(QFile::encodeName(saved).constData());
        EXPECT_TRUE(window.close());
        EXPECT_EQ(pwMessageBoxCount(), 2);
    }
    freePlotwerk();

    const QList<QByteArray> before = lines(fixture), after = lines(saved);
    ASSERT_EQ(after.size(), 178);
    const QRegularExpression form(QStringLiteral("^([ \\d]{2}\\d) ([ -]\\d\\.\\d{3}) ([ -]\\d\\.\\d{3}) ([ -]\\d\\.\\d{3})$"));
    int changedRed = 0;
    for (int i = 0; i < 177; ++i) {
        const QRegularExpressionMatch a = form.match(QString::fromLatin1(after[i]));
        const QRegularExpressionMatch b = form.match(QString::fromLatin1(before[i]));
        ASSERT_TRUE(a.hasMatch()) << after[i].constData();
        ASSERT_TRUE(b.hasMatch());
        EXPECT_EQ(a.captured(3), b.captured(3)) << i; // green
        EXPECT_EQ(a.captured(4), b.captured(4)) << i; // blue
        if (a.captured(2) != b.captured(2)) {
            ++changedRed;
            EXPECT_GE(i, 32);
            EXPECT_LE(i, 144);
        }
    }
    EXPECT_GT(changedRed, 10);
}

} // namespace swatchpadscreen_test

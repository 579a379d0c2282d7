// The progress display lets the window's events through during long work
// (not at every report): the bar is painted and Cancel (Escape) reaches the
// work within a fraction of a second.

#include "rmainwindow.h"

#include "windowhome.h"

#include "appstatus.h"
#include "rprogress.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QProgressBar>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace progressevents_test {

// Counts the paints of a widget.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) : m_widget(widget) { widget->installEventFilter(this); }
    ~PaintCounter() override
    {
        if (m_widget)
            m_widget->removeEventFilter(this);
    }
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint)
            ++paints;
        return false;
    }

private:
    QPointer<QWidget> m_widget;
};

using ProgressEventsTest = windowhome::WindowHomeTest;

TEST_F(ProgressEventsTest, LongWorkPaintsItsBarAndCancelReachesIt)
{
    RMainWindow *w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->setQuiet(true);
    RProgress *p = w->progress();

    const int depth = p->begin(12, 100000);
    ASSERT_NE(w->progressBar(), nullptr);
    EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::Working));
    PaintCounter bar(w->progressBar());
    // Cancel comes in as the window's events: it is seen only when the
    // display lets them through.
    bool cancelled = false;
    QTimer::singleShot(300, w, [&] {
        cancelled = true;
        w->dispatchAction(367);
    });
    QElapsedTimer clock;
    clock.start();
    qint64 cancelledAt = -1;
    bool aborted = false;
    while (!aborted && clock.elapsed() < 5000) {
        QThread::msleep(2);
        aborted = p->step(true);
        if (cancelled && cancelledAt < 0)
            cancelledAt = clock.elapsed();
    }
    const qint64 abortedAt = clock.elapsed();
    p->end(depth);
    w->setQuiet(true);

    ASSERT_TRUE(aborted) << "Cancel never reached the work";
    ASSERT_GE(cancelledAt, 0);
    EXPECT_LT(abortedAt - cancelledAt, 500) << "the abort took effect late";
    EXPECT_GT(bar.paints, 0) << "the bar was not painted during the work";
    EXPECT_EQ(w->progressBar(), nullptr);
    p->setAborted(false);
    AppStatus::instance().setStatus(AppStatus::NoCollection);
}

} // namespace progressevents_test

// The canvas that follows the window is drawn again after Qt has laid the
// window out, not inside its layout pass. The map of a collection of more
// than 2,000 stations reports its progress, and the progress display
// processes events; run inside the layout of the canvas's scroll area (from
// a dock animation of the main window's layout) that let posted layout
// passes stop and delete animations still on the stack, which crashed
// optimised builds at the start-up of a large collection.

#include "viewwindow.h"

#include <QEvent>
#include <QPointer>
#include <QScrollArea>

namespace layoutreentry_test {

using binarytest::V;
using windowhome::waitFor;

constexpr int ManyStations = 2500;

bool makeManyStations(const QString &path)
{
    std::unique_ptr<HUXCollection> c = binarytest::createCollection(
        path, QString(), binarytest::mandatoryMeta(102), binarytest::profileVariables(), 0);
    if (!c) {
        ADD_FAILURE() << qPrintable(HUX::lastErrorText());
        return false;
    }
    for (int i = 0; i < ManyStations; ++i) {
        HUXStation s(c.get(), 100);
        binarytest::fillProfile(s, *c, QStringLiteral("S%1").arg(i), 2, i);
        binarytest::setMetaText(s, *c, V::METACRUISE, QStringLiteral("CR%1").arg(i / 100));
        binarytest::setMeta(s, V::METALONGITUDE, -170.0 + (i % 340));
        binarytest::setMeta(s, V::METALATITUDE, -60.0 + (i / 340) * 10.0);
        if (s.write(-1, false, true) != HUX::NoErr) {
            ADD_FAILURE() << "station " << i << ": " << qPrintable(HUX::lastErrorText());
            return false;
        }
    }
    c->backEnd()->writeStationCount(-1);
    return true;
}

// Wraps the scroll area's own handling of its resizes (where it lays the
// canvas out) and counts the posted events that were delivered while it
// ran: each resize posts one to the probe just before.
class ScrollAreaLayoutWatch : public QObject
{
public:
    explicit ScrollAreaLayoutWatch(QScrollArea *area) : m_area(area)
    {
        area->installEventFilter(this);
    }
    ~ScrollAreaLayoutWatch() override
    {
        if (m_area)
            m_area->removeEventFilter(this);
    }

    int resizes = 0;
    int deliveredInside = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_area || event->type() != QEvent::Resize || m_inside)
            return false;
        ++resizes;
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        m_inside = true;
        static_cast<QObject *>(m_area.data())->event(event);
        m_inside = false;
        return true;
    }

    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User) {
            if (m_inside)
                ++deliveredInside;
            return true;
        }
        return QObject::event(event);
    }

private:
    QPointer<QScrollArea> m_area;
    bool m_inside = false;
};

class LayoutReentryTest : public viewwindow::ViewWindowTest
{
protected:
    void SetUp() override
    {
        ViewWindowTest::SetUp();
        collectionPath = root.filePath(QStringLiteral("data/Many.hux"));
        ASSERT_TRUE(makeManyStations(collectionPath));
    }

    static QScrollArea *canvasArea(RMainWindow *w)
    {
        QWidget *viewport = w->canvas() ? w->canvas()->parentWidget() : nullptr;
        return viewport ? qobject_cast<QScrollArea *>(viewport->parentWidget()) : nullptr;
    }

    // The view drawn on a back buffer of the canvas's size.
    static bool drawnAtCanvasSize(RMainWindow *w)
    {
        RView *view = w->currentView();
        const QPixmap *buffer = view ? view->backBuffer() : nullptr;
        return buffer && view->isWindowReady(0) && w->canvas()
               && buffer->size() == w->canvas()->backBuffer()->size();
    }
};

TEST_F(LayoutReentryTest, TheFollowingCanvasIsDrawnAfterTheLayoutNotInsideIt)
{
    RMainWindow *w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);
    w->resize(1200, 850);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->setQuiet(true);
    w->releaseCollectionLayout(nullptr);
    QScrollArea *area = canvasArea(w);
    ASSERT_NE(area, nullptr);

    struct Step
    {
        const char *what;
        std::function<bool()> run;
    };
    const Step steps[] = {
        {"opening the collection into the shown window",
         [&] {
             return w->collectionManager()->openCollection(collectionPath, QString(),
                                                           RCollectionManager::ReadWriteAccess);
         }},
        {"making the window smaller",
         [&] {
             w->resize(w->width() - 200, w->height() - 120);
             return true;
         }},
        {"making the window larger",
         [&] {
             w->resize(w->width() + 300, w->height() + 200);
             return true;
         }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        const QSize canvasBefore = w->canvas()->size();
        ScrollAreaLayoutWatch watch(area);
        ASSERT_TRUE(step.run());
        EXPECT_TRUE(waitFor([&] { return drawnAtCanvasSize(w) && watch.resizes > 0; }));
        // Let the queued work of the layout run out before looking.
        QTest::qWait(200);
        EXPECT_GT(watch.resizes, 0);
        EXPECT_NE(w->canvas()->size(), canvasBefore);
        EXPECT_EQ(watch.deliveredInside, 0);
        EXPECT_TRUE(drawnAtCanvasSize(w));
        ASSERT_NE(w->currentView(), nullptr);
        EXPECT_EQ(listed(w).count(), ManyStations);
    }
}

} // namespace layoutreentry_test

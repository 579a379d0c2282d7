// A paint of the view asked for while the view is painting — by an event
// that the progress display of a long station listing lets through, as a
// batch import's closing view did — waits for the running paint instead
// of drawing into the same buffers at once. Drawn at once it began a second
// painter on the pixmap being painted on and listed the stations again
// under the running listing, which crashed the program now and then.

#include "viewwindow.h"

#include "rmaptiledownload.h"
#include "rprogress.h"
#include "rviewservice.h"

#include <QPointer>
#include <QtGlobal>

#include <functional>

namespace paintreentry_test {

using binarytest::V;

constexpr int ManyStations = 2500;
// The progress task of a map listing its stations.
constexpr int StationListingTask = 14;

bool makePaintReentryStations(const QString &path)
{
    std::unique_ptr<HUXCollection> c = binarytest::createCollection(
        path, QString(), binarytest::mandatoryMeta(102), binarytest::profileVariables(), 0);
    if (!c)
        return false;
    for (int i = 0; i < ManyStations; ++i) {
        HUXStation s(c.get(), 100);
        binarytest::fillProfile(s, *c, QStringLiteral("S%1").arg(i), 2, i);
        binarytest::setMeta(s, V::METALONGITUDE, -170.0 + (i % 340));
        binarytest::setMeta(s, V::METALATITUDE, -60.0 + (i / 340) * 10.0);
        if (s.write(-1, false, true) != HUX::NoErr)
            return false;
    }
    c->backEnd()->writeStationCount(-1);
    return true;
}

QStringList paintReentryWarnings;

void collectPaintReentryWarnings(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtWarningMsg || type == QtCriticalMsg)
        paintReentryWarnings << text;
}

class PaintReentryTest : public viewwindow::ViewWindowTest
{
protected:
    void SetUp() override
    {
        ViewWindowTest::SetUp();
        collectionPath = root.filePath(QStringLiteral("data/Many.hux"));
        ASSERT_TRUE(makePaintReentryStations(collectionPath));
    }
};

TEST_F(PaintReentryTest, APaintAskedForDuringAListingRunsAfterIt)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    ASSERT_NE(view->mapWindow(), nullptr);
    ASSERT_EQ(listed(w).count(), ManyStations);

    RProgress *progress = w->progress();
    ASSERT_NE(progress, nullptr);
    const RProgress::Callback display = progress->callback();
    int asked = 0;
    int listingsStarted = 0;
    int listedInside = -1;
    progress->setCallback([&](double percent, int task, int depth, bool check) {
        if (task == StationListingTask && asked == 0) {
            // In the middle of the listing: another paint is asked for.
            ++asked;
            listedInside = listed(w).count();
            view->mapWindow()->markForRedraw(0);
            view->updateView(0, true);
        }
        if (task == StationListingTask)
            ++listingsStarted;
        return display ? display(percent, task, depth, check) : false;
    });
    paintReentryWarnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectPaintReentryWarnings);
    view->mapWindow()->resetSavedArea();
    view->mapWindow()->markForRedraw(0);
    view->updateView(0, true);
    qInstallMessageHandler(previous);
    progress->setCallback(display);

    ASSERT_EQ(asked, 1);
    // The asked paint did not list the stations under the running listing:
    // the running one went on from where it was.
    EXPECT_LT(listedInside, ManyStations);
    EXPECT_GT(listingsStarted, 1);
    EXPECT_EQ(listed(w).count(), ManyStations);
    EXPECT_TRUE(paintReentryWarnings.filter(QStringLiteral("paint")).isEmpty())
        << paintReentryWarnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(view->isWindowReady(0));
}

// What can happen in the middle of a paint, through the events its progress
// display lets through: a map tile arrives (the download's end paints the
// map), the view being painted is closed (the import's closing view, a
// click on the tab), the canvas is resized (a view shown, a dock coming or
// going).
// None of them may start a paint inside the running one, nor take the
// buffers or the view from under it; what they ask for is painted once the
// running paint is over.
TEST_F(PaintReentryTest, WhatHappensDuringAPaintWaitsForItsEnd)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    RCollectionManager *manager = w->collectionManager();
    ASSERT_NE(manager->viewService(), nullptr);
    RView *first = w->currentView();
    ASSERT_NE(first, nullptr);
    const QString firstKey = manager->currentViewKey();
    RProgress *progress = w->progress();
    const RProgress::Callback display = progress->callback();

    struct Case
    {
        const char *name;
        // Done once, in the middle of the listing of the second view.
        std::function<void(RView *second)> during;
        // Whether the second view is closed by it.
        bool closes;
    };
    const Case cases[] = {
        {"a tile arrives",
         [](RView *second) {
             RMapTileDownload tiles(second);
             tiles.checkTilesAndPaint(0);
         },
         false},
        {"the view is closed", [&](RView *) { manager->closeView(QStringLiteral("Second")); }, true},
        // As showing a view does: the canvas takes its size, the view is
        // drawn on it.
        {"the canvas is resized",
         [&](RView *second) {
             RCanvas *canvas = w->canvas();
             canvas->resize(canvas->width() + 120, canvas->height() + 80);
             second->updateView(-1, true);
         },
         false},
        // While the window lays out its docks for a view being shown, the
        // canvas only notes a new size, and its buffers take it when they
        // are next asked for: here by the paint event of the canvas widget.
        {"the canvas is resized during a layout and repainted",
         [&](RView *second) {
             RCanvas *canvas = w->canvas();
             canvas->holdBufferResize(true);
             canvas->resize(canvas->width() + 60, canvas->height() + 40);
             canvas->repaint();
             second->updateView(-1, true);
             canvas->holdBufferResize(false);
             canvas->repaint();
         },
         false},
        {"the view is closed and a tile arrives",
         [&](RView *second) {
             manager->closeView(QStringLiteral("Second"));
             RMapTileDownload tiles(second);
             tiles.checkTilesAndPaint(0);
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RManagedView *made = manager->viewService()->makeView(w->currentCollection(),
                                                              QStringLiteral("$FullScreenMap$"));
        ASSERT_NE(made, nullptr);
        manager->addView(made, QStringLiteral("Second"));
        const QPointer<RView> second = dynamic_cast<RView *>(made);
        ASSERT_TRUE(second);
        ASSERT_EQ(w->currentView(), second.data());
        ASSERT_NE(second->mapWindow(), nullptr);

        // Each finished paint, with the view it painted and whether a paint
        // of the program was still running then.
        QList<QPair<RView *, int>> finished;
        int depth = 0;
        auto record = [&](RView *view) { finished.append({view, depth}); };
        const QMetaObject::Connection toFirst = QObject::connect(first, &RView::paintToCanvasFinished, record);
        const QMetaObject::Connection toSecond = QObject::connect(second.data(), &RView::paintToCanvasFinished, record);

        int done = 0;
        int listingDepth = -1;
        int nestedListings = 0;
        progress->setCallback([&](double percent, int task, int level, bool check) {
            if (task == StationListingTask) {
                if (listingDepth < 0)
                    listingDepth = level;
                else if (level > listingDepth)
                    ++nestedListings;
                if (done == 0) {
                    ++done;
                    c.during(second.data());
                }
            }
            // As on a busy machine, where the display lets the events
            // through at every step.
            if (done > 0)
                QApplication::processEvents();
            return display ? display(percent, task, level, check) : false;
        });
        paintReentryWarnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(collectPaintReentryWarnings);
        second->mapWindow()->resetSavedArea();
        second->mapWindow()->markForRedraw(0);
        depth = 1;
        second->updateView(0, true);
        depth = 0;
        qInstallMessageHandler(previous);
        progress->setCallback(display);

        ASSERT_EQ(done, 1);
        EXPECT_EQ(nestedListings, 0);
        EXPECT_TRUE(paintReentryWarnings.filter(QStringLiteral("paint")).isEmpty())
            << paintReentryWarnings.join(QLatin1Char('\n')).toStdString();
        // The paint that was asked for came after the running one: the
        // running paint finished first, with no other finished inside it.
        ASSERT_GE(finished.size(), 2);
        EXPECT_EQ(finished.first().first, second.data());
        RView *shown = c.closes ? first : second.data();
        EXPECT_EQ(w->currentView(), shown);
        EXPECT_EQ(finished.last().first, shown);
        // The window shows the current view whole, at the canvas's size.
        EXPECT_TRUE(shown->isWindowReady(0));
        EXPECT_EQ(shown->mapWindow()->stationPoints().count(), ManyStations);
        RCanvas *canvas = w->canvas();
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->backBuffer()->size(), canvas->size() * canvas->pixelRatio());
        EXPECT_EQ(shown->canvasWindow()->deviceWidth, canvas->backBuffer()->width());
        EXPECT_EQ(shown->canvasWindow()->deviceHeight, canvas->backBuffer()->height());

        QObject::disconnect(toFirst);
        QObject::disconnect(toSecond);
        // A view closed under its paint is deleted once the paint is over,
        // and the paints it waited for, and its caller is back.
        ASSERT_FALSE(second.isNull());
        QApplication::processEvents();
        if (c.closes)
            EXPECT_TRUE(second.isNull());
        else
            manager->closeView(QStringLiteral("Second"));
        QApplication::processEvents();
        ASSERT_TRUE(second.isNull());
        ASSERT_EQ(manager->currentViewKey(), firstKey);
    }
}

// A batch import ends by closing its view and then the collection; done by
// an event its view's paint let through, both go from under that paint.
// The view and the collection it reads stay until the paint is over, and
// go then.
TEST_F(PaintReentryTest, AViewAndItsCollectionClosedDuringItsPaintGoWhenThePaintEnds)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    RCollectionManager *manager = w->collectionManager();
    RManagedView *made =
        manager->viewService()->makeView(w->currentCollection(), QStringLiteral("$FullScreenMap$"));
    ASSERT_NE(made, nullptr);
    manager->addView(made, QStringLiteral("Import"));
    const QPointer<RView> importView = dynamic_cast<RView *>(made);
    ASSERT_TRUE(importView);
    ASSERT_EQ(w->currentView(), importView.data());

    RProgress *progress = w->progress();
    const RProgress::Callback display = progress->callback();
    int done = 0;
    bool closedInside = false;
    int listedAfterClose = 0;
    progress->setCallback([&](double percent, int task, int level, bool check) {
        if (task == StationListingTask && done++ == 0) {
            manager->closeView(QStringLiteral("Import"));
            closedInside = manager->closeCollection(true, false);
        } else if (task == StationListingTask && closedInside) {
            ++listedAfterClose;
        }
        return display ? display(percent, task, level, check) : false;
    });
    importView->mapWindow()->resetSavedArea();
    importView->mapWindow()->markForRedraw(0);
    importView->updateView(0, true);
    progress->setCallback(display);

    ASSERT_TRUE(closedInside);
    // The listing went on to its end on the closed view.
    EXPECT_GT(listedAfterClose, 0);
    EXPECT_EQ(importView->mapWindow()->stationPoints().count(), ManyStations);
    EXPECT_EQ(manager->currentCollection(), nullptr);
    EXPECT_TRUE(manager->viewKeys().isEmpty());
    QApplication::processEvents();
    EXPECT_TRUE(importView.isNull());
    // The file is free again: it opens as before.
    EXPECT_TRUE(manager->openCollection(collectionPath, QString(), RCollectionManager::ReadWriteAccess));
}

} // namespace paintreentry_test

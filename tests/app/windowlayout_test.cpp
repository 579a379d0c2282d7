// Window layout mode and the window commands on the real main window with
// the 20-station collection: a window moved or resized by the canvas is an
// undoable layout change that Accept records, Cancel takes back and closing
// saves; the canvas shows the page grid with every window's picture where
// the window now lies; the window order moves one level up and down; the
// window properties record their step; and the empty canvas shows the
// installed logo.

#include "viewwindow.h"

#include "../views/modaldriver.h"

#include "dlgmapproperties.h"
#include "dlgwinproperties.h"
#include "rdatawindow.h"
#include "rprogress.h"
#include "rviewhistory.h"

#include <QAbstractButton>
#include <QAction>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QSpinBox>

#include <cmath>
#include <set>
#include <utility>

namespace windowlayout_test {

namespace {

using namespace viewwindow;
using modaltest::ModalDriver;

using WindowLayoutTest = ViewWindowTest;

struct Placement
{
    double width = 0, x = 0, height = 0, y = 0;
};

Placement nominalPlacement(RView *view, int id)
{
    Placement p;
    RWindow *w = view->window(id);
    if (w)
        w->getNominalPlacement(&p.width, &p.x, &p.height, &p.y);
    return p;
}

Placement effectivePlacement(RView *view, int id)
{
    Placement p;
    RWindow *w = view->window(id);
    if (w)
        w->getPlacement(&p.width, &p.x, &p.height, &p.y);
    return p;
}

void expectPlacement(const Placement &actual, const Placement &expected)
{
    EXPECT_NEAR(actual.width, expected.width, 1e-9);
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.height, expected.height, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

// The rubber band of a move or resize as the canvas's zoomer hands it over:
// left, top (the larger y), right, bottom in page centimetres.
QRectF band(const Placement &p)
{
    return QRectF(QPointF(p.x, p.y + p.height), QPointF(p.x + p.width, p.y));
}

// A view of two data windows beside the map, saved, so that only what the
// test does marks it modified.
RView *twoWindowView(RMainWindow *w)
{
    w->dispatchAction(81);
    RView *view = w->currentView();
    if (!view || view->dataWindowCount() != 2 || !view->save(view->viewFilePath(), false))
        return nullptr;
    QApplication::processEvents();
    return view;
}

// What the canvas does at the end of a move or resize of window id: the
// window takes the band, rounded to millimetres.
void moveWithCanvas(RMainWindow *w, int id, const Placement &to)
{
    RView *view = w->currentView();
    w->canvas()->setCurrentWindow(id);
    w->canvas()->moveWindowFinish(view->window(id), band(to));
}

struct MoveCase
{
    const char *name;
    int window;
    double dWidth, dx, dHeight, dy;
};

const MoveCase MoveCases[] = {
    {"data window moved", 1, 0.0, 2.0, 0.0, -1.0},
    {"data window resized", 2, -3.0, 0.0, 2.5, 0.0},
    {"map moved", 0, 0.0, 1.5, 0.0, 1.0},
};

Placement shifted(const Placement &p, const MoveCase &c)
{
    return Placement{p.width + c.dWidth, p.x + c.dx, p.height + c.dHeight, p.y + c.dy};
}

TEST_F(WindowLayoutTest, AMoveInLayoutModeIsRecordedByAcceptAndTakenBackByCancel)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    RView *view = twoWindowView(w);
    ASSERT_NE(view, nullptr);
    for (const MoveCase &c : MoveCases) {
        SCOPED_TRACE(c.name);
        const Placement before = nominalPlacement(view, c.window);
        // The band starts from where the window lies on the page.
        const Placement to = shifted(effectivePlacement(view, c.window), c);

        // Cancel: the window is back where it was and nothing is recorded.
        view->setModified(false);
        const int steps = view->history()->undoCount();
        w->dispatchAction(57);
        moveWithCanvas(w, c.window, to);
        EXPECT_TRUE(w->layoutChanged());
        w->dispatchAction(367);
        EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::Ready));
        expectPlacement(nominalPlacement(view, c.window), before);
        EXPECT_EQ(view->history()->undoCount(), steps);
        EXPECT_FALSE(view->isModified());

        // Accept: one undoable step, the view modified, the new placement kept.
        w->dispatchAction(57);
        moveWithCanvas(w, c.window, to);
        const Placement moved = nominalPlacement(view, c.window);
        if (c.window >= 1)
            expectPlacement(moved, to);
        EXPECT_TRUE(std::abs(moved.x - before.x) > 0.5
                    || std::abs(moved.width - before.width) > 0.5);
        w->dispatchAction(366);
        EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::Ready));
        ASSERT_EQ(view->history()->undoCount(), steps + 1);
        EXPECT_EQ(view->history()->undoLabels().first(), QStringLiteral("Change Window Layout"));
        EXPECT_TRUE(view->isModified());
        expectPlacement(nominalPlacement(view, c.window), moved);

        // The step undoes like every other.
        w->dispatchAction(801);
        expectPlacement(nominalPlacement(view, c.window), before);
    }
}

TEST_F(WindowLayoutTest, TheAcceptedLayoutIsSavedWhenTheWindowCloses)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    RView *view = twoWindowView(w);
    ASSERT_NE(view, nullptr);
    const Placement to = shifted(effectivePlacement(view, 1), MoveCases[0]);
    w->dispatchAction(57);
    moveWithCanvas(w, 1, to);
    w->dispatchAction(366);
    ASSERT_TRUE(view->isModified());

    // Closing keeps the current view's changes for the next start.
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(w->collectionManager()->isCollectionOpen());

    // The collection, opened again with its own choice of view, shows the
    // window where it was moved to.
    ASSERT_TRUE(w->collectionManager()->openCollection(collectionPath, QString(),
                                                       RCollectionManager::ReadWriteAccess));
    RView *reopened = w->currentView();
    ASSERT_NE(reopened, nullptr);
    ASSERT_EQ(reopened->dataWindowCount(), 2);
    expectPlacement(nominalPlacement(reopened, 1), to);
}

// Pixels of the image with exactly the colour.
int pixelsOf(const QImage &image, const QColor &colour, const QRect &area = QRect())
{
    const QRect r = area.isNull() ? image.rect() : area.intersected(image.rect());
    const QRgb rgb = colour.rgb();
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += (image.pixel(x, y) & 0xffffff) == (rgb & 0xffffff);
    return n;
}

// Pixels of the area darker than mid grey: texts, lines and marks, not the
// page grid or the white ground.
int darkPixels(const QImage &image, const QRect &area)
{
    const QRect r = area.intersected(image.rect());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() + c.green() + c.blue() < 450;
        }
    return n;
}

// The smallest rectangle of the area around the pixels of the layout in
// the label's ground colour, leaving out those of the plot area where the
// window's picture has that colour itself.
QRect labelGround(const QImage &layout, const QImage &picture, const QRect &plot,
                  const QColor &ground, const QRect &area)
{
    const QRect r = area.intersected(layout.rect());
    const QRgb rgb = ground.rgb() & 0xffffff;
    QRect box;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            if ((layout.pixel(x, y) & 0xffffff) != rgb)
                continue;
            const QPoint inPicture = QPoint(x, y) - plot.topLeft();
            if (plot.contains(x, y) && picture.rect().contains(inPicture)
                && (picture.pixel(inPicture) & 0xffffff) == rgb)
                continue;
            box |= QRect(x, y, 1, 1);
        }
    return box;
}

TEST_F(WindowLayoutTest, LayoutModeShowsTheGridAndEachWindowsPictureWhereItNowLies)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    RView *view = twoWindowView(w);
    ASSERT_NE(view, nullptr);
    RDataWindow *window = view->dataWindow(2);
    RMapWindow *map = view->mapWindow();
    ASSERT_TRUE(window && map);
    const QColor grid = view->canvasWindow()->palette.colorAt(175);
    const QImage normal = w->canvas()->backBuffer()->toImage();
    EXPECT_EQ(pixelsOf(normal, grid), 0) << "no page grid outside layout mode";

    w->dispatchAction(57);
    // The pictures are what the windows showed.
    const QImage picture = w->layoutPixmaps().value(QStringLiteral("2")).toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture, normal.copy(window->plotRect));
    const QImage mapPicture = w->layoutPixmaps().value(QStringLiteral("M")).toImage();
    EXPECT_EQ(mapPicture, normal.copy(map->plotRect));
    EXPECT_GT(darkPixels(mapPicture, mapPicture.rect()), 100) << "the stations and the graticule";

    const QImage layout = w->canvas()->backBuffer()->toImage();
    // Lines every half centimetre across the page.
    EXPECT_GT(pixelsOf(layout, grid), layout.width() / 2);
    // The map's label "Map" on a light ground at the upper right of its
    // frame, hanging from a millimetre inside the corner.
    const QRect mapFrame = map->dirtyRect;
    const QRect mapCorner(mapFrame.right() - mapFrame.width() / 3, mapFrame.top(),
                          mapFrame.width() / 3, mapFrame.height() / 5);
    EXPECT_GT(pixelsOf(layout, map->palette.colorAt(30), mapCorner), 20);
    const QRect label = labelGround(layout, mapPicture, map->plotRect, map->palette.colorAt(30),
                                    mapFrame.adjusted(mapFrame.width() * 2 / 3, 0, 0,
                                                      -mapFrame.height() / 2));
    const int mm = int(std::ceil(0.1 * map->xPixelsPerCm));
    ASSERT_FALSE(label.isEmpty());
    EXPECT_NEAR(label.right(), mapFrame.right() - mm, 3);
    EXPECT_NEAR(label.top(), mapFrame.top() + mm, 3);
    // The map's picture in its plot area, but for the label where the frame
    // leaves it too little room above the plot area (the page of a small
    // canvas, a map taller than the world's).
    QImage shown = layout.copy(map->plotRect);
    QImage expected = mapPicture;
    const QRect covered = label.translated(-map->plotRect.topLeft()) & expected.rect();
    EXPECT_LT(covered.width() * covered.height(), expected.width() * expected.height() / 8);
    for (QImage *image : {&shown, &expected}) {
        QPainter p(image);
        p.fillRect(covered, Qt::magenta);
    }
    EXPECT_EQ(shown.copy(shown.rect().adjusted(3, 3, -3, -3)),
              expected.copy(expected.rect().adjusted(3, 3, -3, -3)));
    // The data window's picture inside its outline: its hint text in the
    // middle of the plot.
    const QRect middle = QRect(QPoint(0, 0), picture.size())
                             .adjusted(6, picture.height() / 3, -6, -picture.height() / 3);
    const int hint = darkPixels(picture, middle);
    ASSERT_GT(hint, 50);
    EXPECT_EQ(layout.copy(middle.translated(window->plotRect.topLeft())), picture.copy(middle));

    // Moved 3 cm to the right, the window's picture goes along, and where it
    // was only the page grid is left.
    const QRect oldPlot = window->plotRect;
    Placement to = effectivePlacement(view, 2);
    to.x += 3.0;
    moveWithCanvas(w, 2, to);
    const QImage moved = w->canvas()->backBuffer()->toImage();
    ASSERT_GT(window->plotRect.left(), oldPlot.left() + 40);
    EXPECT_NEAR(window->plotRect.width(), oldPlot.width(), 1);
    EXPECT_NEAR(darkPixels(moved, middle.translated(window->plotRect.topLeft())), hint, hint / 5);
    // Between the old left edge and the moved window's axis title.
    const QRect left(oldPlot.left() + 4, oldPlot.top() + middle.top(),
                     window->plotRect.left() - oldPlot.left() - 30, middle.height());
    ASSERT_GT(left.width(), 10);
    ASSERT_GT(darkPixels(layout, left), 0) << "the hint text lay there";
    EXPECT_EQ(darkPixels(moved, left), 0);
    EXPECT_GT(pixelsOf(moved, grid, left), 0);

    w->dispatchAction(367);
    EXPECT_EQ(pixelsOf(w->canvas()->backBuffer()->toImage(), grid), 0)
        << "the windows are drawn again after the layout mode";
}

// The window order, bottom first, each window known by where it lies (a
// view read again after Cancel or Undo has new window objects).
QList<QPointF> order(RView *view)
{
    QList<QPointF> places;
    for (RDataWindow *w : view->dataWindows())
        places << QPointF(w->nominalX, w->nominalY);
    return places;
}

TEST_F(WindowLayoutTest, WindowsMoveOneLevelUpAndDownTheOrderAndCancelTakesItBack)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    w->dispatchAction(82);
    RView *view = w->currentView();
    ASSERT_EQ(view->dataWindowCount(), 6);
    ASSERT_TRUE(view->save(view->viewFilePath(), false));
    const QList<QPointF> start = order(view);
    std::set<std::pair<double, double>> places;
    for (const QPointF &p : start)
        places.insert({p.x(), p.y()});
    ASSERT_EQ(places.size(), 6u) << "six places";
    const auto reordered = [&](std::initializer_list<int> numbers) {
        QList<QPointF> list;
        for (int n : numbers)
            list << start[n - 1];
        return list;
    };

    // Enabled for data windows only.
    for (int id : {271, 272}) {
        w->canvas()->setCurrentWindow(3);
        EXPECT_TRUE(w->action(id)->isEnabled()) << id;
        w->canvas()->setCurrentWindow(0);
        EXPECT_FALSE(w->action(id)->isEnabled()) << id;
    }

    struct Case
    {
        int current;
        int action;
        bool changed;
    };
    // Each case works on the order the previous one left.
    const Case cases[] = {
        {3, 271, true},  // 1 2 4 3 5 6
        {4, 271, true},  // 1 2 4 5 3 6
        {5, 271, true},  // 1 2 4 5 6 3
        {6, 271, false}, // on top already
        {6, 272, true},  // 1 2 4 5 3 6
        {1, 272, false}, // at the bottom already
        {2, 272, true},  // 2 1 4 5 3 6
    };
    const QList<QPointF> expected[] = {
        reordered({1, 2, 4, 3, 5, 6}), reordered({1, 2, 4, 5, 3, 6}),
        reordered({1, 2, 4, 5, 6, 3}), reordered({1, 2, 4, 5, 6, 3}),
        reordered({1, 2, 4, 5, 3, 6}), reordered({1, 2, 4, 5, 3, 6}),
        reordered({2, 1, 4, 5, 3, 6}),
    };
    w->dispatchAction(57);
    for (size_t k = 0; k < std::size(cases); ++k) {
        SCOPED_TRACE(k);
        w->setLayoutChanged(false);
        w->canvas()->setCurrentWindow(cases[k].current);
        w->dispatchAction(cases[k].action);
        EXPECT_EQ(order(view), expected[k]);
        EXPECT_EQ(w->layoutChanged(), cases[k].changed);
    }
    w->setLayoutChanged(true);
    // Cancel puts the order back; Accept keeps it as one step that undoes.
    w->dispatchAction(367);
    EXPECT_EQ(order(view), start);
    EXPECT_FALSE(view->isModified());

    w->dispatchAction(57);
    w->canvas()->setCurrentWindow(1);
    w->dispatchAction(271);
    EXPECT_EQ(order(view), reordered({2, 1, 3, 4, 5, 6}));
    w->dispatchAction(366);
    EXPECT_TRUE(view->isModified());
    EXPECT_EQ(view->history()->undoLabels().first(), QStringLiteral("Change Window Layout"));
    EXPECT_EQ(order(view), reordered({2, 1, 3, 4, 5, 6}));
    w->dispatchAction(801);
    EXPECT_EQ(order(view), start);
}

TEST_F(WindowLayoutTest, AWindowAndItsOverlayMoveAsOneLevel)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    w->dispatchAction(82);
    RView *view = w->currentView();
    ASSERT_EQ(view->dataWindowCount(), 6);
    // An overlay on window 1, at its place, drawn last.
    view->setDataWindow(new RDataWindow(view->dataWindow(1), w->progress(), true, 0.0, 0.0), 0);
    ASSERT_EQ(view->dataWindowCount(), 7);
    ASSERT_EQ(view->windowsToDraw(1), (QList<int>{1, 7}));
    const QList<RDataWindow *> start = view->dataWindows();

    w->canvas()->setCurrentWindow(7);
    w->dispatchAction(271);
    EXPECT_EQ(view->dataWindows(), (QList<RDataWindow *>{start[1], start[0], start[6], start[2],
                                                         start[3], start[4], start[5]}));
    EXPECT_EQ(view->windowsToDraw(2), (QList<int>{2, 3}));
    // Window 1 now lies below the pair: moving it up passes both.
    w->canvas()->setCurrentWindow(1);
    w->dispatchAction(271);
    EXPECT_EQ(view->dataWindows(), (QList<RDataWindow *>{start[0], start[6], start[1], start[2],
                                                         start[3], start[4], start[5]}));
    w->canvas()->setCurrentWindow(1);
    w->dispatchAction(272);
    EXPECT_EQ(view->dataWindows().mid(0, 2), (QList<RDataWindow *>{start[0], start[6]}))
        << "the pair at the bottom stays";
}

TEST_F(WindowLayoutTest, WindowPropertiesRecordTheirStepAndMarkTheLayout)
{
    RMainWindow *w = openWindow(false);
    ASSERT_NE(w, nullptr);
    RView *view = twoWindowView(w);
    ASSERT_NE(view, nullptr);
    RMapWindow *map = view->mapWindow();
    int type = 0, colour = 0;
    double size = 0, small = 0;
    map->getSymbol(&type, &colour, &size, &small);
    const double startSize = size;
    bool labels = false, startGrid = false, grid = false;
    int axisColour = 0;
    view->dataWindow(2)->getAxisFrameSettings(&labels, &startGrid, &axisColour);

    struct Case
    {
        int window;
        bool accept;
        const char *label;
    };
    const Case cases[] = {
        {0, false, nullptr},
        {0, true, "Edit Map Properties"},
        {1, false, nullptr},
        {2, true, "Edit Window 2 Properties"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window * 10 + c.accept);
        w->canvas()->setCurrentWindow(c.window);
        ASSERT_TRUE(w->action(380)->isEnabled());
        w->setLayoutChanged(false);
        view->setModified(false);
        const int steps = view->history()->undoCount();
        ModalDriver driver;
        if (c.window == 0)
            driver.expect<DlgMapProperties>([&](DlgMapProperties *d) {
                d->SpinBox1->setValue(d->SpinBox1->value() + 5);
                c.accept ? d->accept() : d->reject();
            });
        else
            driver.expect<DlgWinProperties>([&](DlgWinProperties *d) {
                d->cbDrawGrid->setChecked(!d->cbDrawGrid->isChecked());
                c.accept ? d->accept() : d->reject();
            });
        w->dispatchAction(380);
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(driver.unexpected(), 0);
        EXPECT_EQ(w->layoutChanged(), c.accept);
        EXPECT_EQ(view->isModified(), c.accept);
        if (!c.accept) {
            EXPECT_EQ(view->history()->undoCount(), steps);
            continue;
        }
        ASSERT_EQ(view->history()->undoCount(), steps + 1);
        EXPECT_EQ(view->history()->undoLabels().first(), QLatin1String(c.label));
        if (c.window == 0) {
            view->mapWindow()->getSymbol(&type, &colour, &size, &small);
            EXPECT_NEAR(size, startSize + 0.5, 1e-9);
            // Undo takes the new dot size back.
            w->dispatchAction(801);
            view->mapWindow()->getSymbol(&type, &colour, &size, &small);
            EXPECT_NEAR(size, startSize, 1e-9);
        } else {
            view->dataWindow(2)->getAxisFrameSettings(&labels, &grid, &axisColour);
            EXPECT_NE(grid, startGrid);
            w->dispatchAction(801);
            view->dataWindow(2)->getAxisFrameSettings(&labels, &grid, &axisColour);
            EXPECT_EQ(grid, startGrid);
        }
    }

    // The canvas itself has no properties, and a command file answers no
    // dialog: nothing opens.
    w->setLayoutChanged(false);
    ModalDriver none;
    w->canvas()->setCurrentWindow(-1);
    w->dispatchAction(380);
    w->setQuiet(true);
    w->canvas()->setCurrentWindow(1);
    w->dispatchAction(380);
    QTest::qWait(50);
    EXPECT_EQ(none.unexpected(), 0);
    EXPECT_FALSE(w->layoutChanged());
}

TEST_F(WindowLayoutTest, TheEmptyCanvasShowsTheInstalledLogo)
{
    const QString source = QStringLiteral(TIDESCOPE_SOURCE_DIR "/data/program/hux_logo.png");
    const QImage logo(source);
    ASSERT_FALSE(logo.isNull()) << qPrintable(source);
    ASSERT_TRUE(QFile::copy(source, install + QStringLiteral("bin_l64/hux_logo.png")));

    RMainWindow *w = RMainWindow::instance();
    ASSERT_NE(w, nullptr);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    w->releaseCollectionLayout(nullptr);
    EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::NoCollection));
    const QImage canvas = w->canvas()->backBuffer()->toImage();
    ASSERT_EQ(w->canvas()->pixelRatio(), 1.0);
    // The logo's dark ring, found on the canvas, places the logo.
    const QRgb ring = logo.pixel(12, 100);
    QRect found;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            if (canvas.pixel(x, y) == ring)
                found |= QRect(x, y, 1, 1);
    ASSERT_FALSE(found.isEmpty()) << "no logo on the canvas";
    EXPECT_NEAR(found.width(), 181, 3);
    const QPoint origin = found.center() - QPoint(logo.width() / 2, logo.height() / 2);
    // Centred on the canvas with the station dock's width beside it.
    EXPECT_NEAR(origin.y(), (canvas.height() - logo.height()) / 2, 1);
    EXPECT_GT(origin.x(), (canvas.width() - logo.width()) / 2);
    for (const QPoint &p : {QPoint(100, 30), QPoint(100, 150), QPoint(60, 120), QPoint(150, 60)}) {
        SCOPED_TRACE(p.x() * 1000 + p.y());
        const QColor expected = logo.pixelColor(p);
        ASSERT_EQ(expected.alpha(), 255);
        const QColor drawn = canvas.pixelColor(origin + p);
        EXPECT_NEAR(drawn.red(), expected.red(), 6);
        EXPECT_NEAR(drawn.green(), expected.green(), 6);
        EXPECT_NEAR(drawn.blue(), expected.blue(), 6);
    }
}

} // namespace

} // namespace windowlayout_test

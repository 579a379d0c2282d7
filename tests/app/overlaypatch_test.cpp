// "Create Overlay Window" and "Define Patch" on an offscreen main window
// with the 20-station collection: the overlay lies over the window it was
// made of with the Z variable the user chose and contour lines of its own,
// or asks for contour lines where it cannot show any, and goes with Cancel
// of the layout mode; a patch drawn with the mouse is asked a name for and
// stored in the collection's patches folder, where the patch variables
// find it.

#include "viewwindow.h"

#include "../views/modaldriver.h"

#include "dlgcomposepatches.h"
#include "dlgselectaxisvar.h"
#include "rdatawindow.h"
#include "rpatch.h"
#include "rpointgetter.h"
#include "rviewhistory.h"

#include <QAction>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

#include <cmath>

namespace overlaypatch_test {

namespace {

using namespace viewwindow;

using OverlayPatchTest = ViewWindowTest;


int rowOf(const QListWidget *list, const QString &text)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == text)
            return i;
    return -1;
}

TEST_F(OverlayPatchTest, OverlayTakesTheChosenVariableOrAsksForContourLines)
{
    struct Case
    {
        const char *what;
        int sourcePlotMode;
        const char *choice;   // the variable chosen, null: the choice cancelled
        bool expectMessage;   // "Please create some contour lines ..."
    };
    const Case cases[] = {
        {"gridded source, Temperature chosen", 2, "Temperature [degC]", false},
        {"the source's own variable chosen", 1, "Salinity", false},
        {"dots only: no contour lines to show", 0, "Temperature [degC]", true},
        {"choice cancelled", 2, nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RMainWindow *w = openWindow(false);
        ASSERT_NE(w, nullptr);
        RView *view = w->currentView();
        int source = 0;
        RDataWindow *base = addScatterWindow(w, c.sourcePlotMode, &source);
        ASSERT_NE(base, nullptr);
        ASSERT_GT(base->estimator.count, 0);
        const int before = view->dataWindowCount();
        const int undoBefore = view->history()->undoCount();

        w->dispatchAction(57);
        w->canvas()->setCurrentWindow(source);
        ASSERT_NE(w->action(345), nullptr);
        EXPECT_TRUE(w->action(345)->isEnabled());

        QStringList offered;
        QString title;
        modaltest::ModalDriver driver;
        driver.expect<DlgSelectAxisVar>([&](DlgSelectAxisVar *d) {
            title = d->windowTitle() + QLatin1Char('|') + d->label()->text();
            for (int i = 0; i < d->list()->count(); ++i)
                offered << d->list()->item(i)->text();
            if (!c.choice) {
                d->reject();
                return;
            }
            d->list()->setCurrentRow(rowOf(d->list(), QString::fromUtf8(c.choice)));
            d->accept();
        });
        QString message;
        if (c.expectMessage)
            driver.expect<QMessageBox>([&](QMessageBox *box) {
                message = box->windowTitle() + QLatin1Char('|') + box->text();
                box->accept();
            });
        w->dispatchAction(345);
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(driver.unexpected(), 0);

        EXPECT_TRUE(title.contains(QStringLiteral("Z-Axis Variable of Overlay-Window")))
            << title.toStdString();
        EXPECT_FALSE(offered.contains(QStringLiteral("(none)")));
        EXPECT_TRUE(offered.contains(QStringLiteral("Temperature [degC]")))
            << offered.join(',').toStdString();

        ASSERT_EQ(view->dataWindowCount(), before + 1);
        const int number = before + 1;
        RDataWindow *overlay = view->dataWindow(number);
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->windowType, 1);
        EXPECT_EQ(view->overlayPartner(number), source);
        double sw = 0, sx = 0, sh = 0, sy = 0, ow = 0, ox = 0, oh = 0, oy = 0;
        base->getNominalPlacement(&sw, &sx, &sh, &sy);
        overlay->getNominalPlacement(&ow, &ox, &oh, &oy);
        EXPECT_DOUBLE_EQ(ox, sx);
        EXPECT_DOUBLE_EQ(oy, sy);
        EXPECT_DOUBLE_EQ(ow, sw);
        EXPECT_DOUBLE_EQ(oh, sh);
        EXPECT_TRUE(w->layoutChanged());
        // An overlay is not the window an overlay is made of.
        w->canvas()->setCurrentWindow(number);
        EXPECT_FALSE(w->action(345)->isEnabled());
        w->dispatchAction(345);
        EXPECT_EQ(view->dataWindowCount(), before + 1);

        if (c.choice) {
            EXPECT_EQ(overlay->axisVarId(2), c.choice[0] == 'T' ? TemperatureId : SalinityId);
            EXPECT_EQ(overlay->plotMode, c.sourcePlotMode);
            EXPECT_TRUE(overlay->drawContours);
            EXPECT_FALSE(overlay->drawShaded);
            EXPECT_FALSE(overlay->contourLevels.isEmpty());
        } else {
            EXPECT_EQ(overlay->axisVarId(2), SalinityId);
            EXPECT_FALSE(overlay->drawContours);
        }
        if (c.expectMessage) {
            EXPECT_EQ(message, QStringLiteral("Creating Overlay Window|Please create some contour "
                                              "lines for window %1 via Properties>Contours\nor "
                                              "specify an appropriate display style via "
                                              "Properties > Display Style.")
                                   .arg(number));
        }

        // Accept records the layout with the overlay as one undo step.
        w->dispatchAction(366);
        EXPECT_EQ(view->dataWindowCount(), before + 1);
        ASSERT_EQ(view->history()->undoCount(), undoBefore + 1);
        EXPECT_EQ(view->history()->undoLabels().value(0), QStringLiteral("Change Window Layout"));
        EXPECT_TRUE(view->isModified());
        w->setQuiet(true);
        w->collectionManager()->closeCollection(true, false);
    }
}

TEST_F(OverlayPatchTest, CancelOfTheLayoutTakesTheOverlayAway)
{
    RMainWindow *w = openWindow(false);
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    int source = 0;
    ASSERT_NE(addScatterWindow(w, 2, &source), nullptr);
    view->recordChange(QStringLiteral("scatter window"));
    const int before = view->dataWindowCount();
    w->dispatchAction(57);
    w->canvas()->setCurrentWindow(source);
    modaltest::ModalDriver driver;
    driver.expect<DlgSelectAxisVar>([](DlgSelectAxisVar *d) {
        d->list()->setCurrentRow(rowOf(d->list(), QStringLiteral("Temperature [degC]")));
        d->accept();
    });
    w->dispatchAction(345);
    ASSERT_EQ(view->dataWindowCount(), before + 1);
    w->dispatchAction(367);
    EXPECT_EQ(driver.unexpected(), 0);
    EXPECT_EQ(view->dataWindowCount(), before);
    for (RDataWindow *d : view->dataWindows())
        EXPECT_EQ(d->windowType, 0);
}

// --- Define Patch ---------------------------------------------------------

// Clicks the data points into the window and ends the entry with the key
// (none: the entry ends by itself).
void enterPoints(RMainWindow *w, RDataWindow *window, const QVector<QPointF> &points, int key)
{
    for (const QPointF &p : points) {
        const QPoint at(window->toPixelX(p.x()), window->toPixelY(p.y()));
        QTest::mouseMove(w->canvas(), at);
        QTest::mouseClick(w->canvas(), Qt::LeftButton, Qt::NoModifier, at);
    }
    if (key)
        QTest::keyClick(w->canvas(), Qt::Key(key));
    QApplication::processEvents();
    // The getter goes when the event loop comes back to it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(OverlayPatchTest, DefinePatchAsksANameAndStoresThePolygon)
{
    const QVector<QPointF> square = {{10.0, 20.0}, {30.0, 20.0}, {30.0, 150.0}, {10.0, 150.0}};
    QVector<QPointF> twenty;
    for (int i = 0; i < 20; ++i)
        twenty << QPointF(5.0 + i * (30.0 / 19), i % 2 ? 40.0 : 120.0 + i);
    struct Case
    {
        const char *what;
        QVector<QPointF> points;
        int key;
        bool asked;
        const char *answer; // null: Cancel
        const char *file;   // the patch file expected, null for none
    };
    const Case cases[] = {
        {"four points named", square, Qt::Key_Return, true, "Shelf", "Shelf.ptc"},
        {"the proposed name", square, Qt::Key_Enter, true, "NewPatch", "NewPatch.ptc"},
        {"cancelled", square, Qt::Key_Return, true, nullptr, nullptr},
        {"an empty name", square, Qt::Key_Return, true, "", nullptr},
        {"two points make no patch", square.mid(0, 2), Qt::Key_Return, false, nullptr, nullptr},
        {"Escape", square, Qt::Key_Escape, false, nullptr, nullptr},
        {"twenty points end the entry", twenty, 0, true, "Twenty", "Twenty.ptc"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RMainWindow *w = openWindow(false);
        ASSERT_NE(w, nullptr);
        RView *view = w->currentView();
        int number = 0;
        RDataWindow *window = addScatterWindow(w, 0, &number);
        ASSERT_NE(window, nullptr);
        w->canvas()->setCurrentWindow(number);
        ASSERT_NE(w->action(400), nullptr);
        EXPECT_TRUE(w->action(400)->isEnabled());
        const QDir patches(w->currentCollection()->patchesDir());
        ASSERT_TRUE(patches.exists());
        const QStringList filesBefore = patches.entryList({QStringLiteral("*.ptc")});

        w->dispatchAction(400);
        EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::GettingPoints));
        EXPECT_TRUE(w->statusBarLabel(0)->text().startsWith(QStringLiteral("Get Points:")));

        QString asked;
        modaltest::ModalDriver driver;
        if (c.asked)
            driver.expect<QInputDialog>([&](QInputDialog *d) {
                asked = d->windowTitle() + QLatin1Char('|') + d->labelText() + QLatin1Char('|')
                        + d->textValue();
                if (!c.answer) {
                    d->reject();
                    return;
                }
                d->setTextValue(QString::fromUtf8(c.answer));
                d->accept();
            });
        enterPoints(w, window, c.points, c.key);
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_EQ(driver.unexpected(), 0);
        if (c.asked) {
            EXPECT_EQ(asked, QStringLiteral("Patch|Enter patch name:|NewPatch"));
        }
        EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::Ready));
        EXPECT_FALSE(w->statusBarLabel(0)->text().startsWith(QStringLiteral("Get Points:")));

        const QStringList filesAfter = patches.entryList({QStringLiteral("*.ptc")});
        if (!c.file) {
            EXPECT_EQ(filesAfter, filesBefore);
        } else {
            ASSERT_TRUE(filesAfter.contains(QString::fromLatin1(c.file)))
                << filesAfter.join(',').toStdString();
            RPatch patch;
            ASSERT_TRUE(patch.load(patches.filePath(QString::fromLatin1(c.file))));
            EXPECT_EQ(patch.xName, QStringLiteral("Temperature [degC]"));
            EXPECT_EQ(patch.yName, QStringLiteral("Depth [m]"));
            // The polygon comes back closed, each point within a pixel of
            // where it was clicked.
            const int n = c.points.size();
            ASSERT_EQ(patch.x.size(), n + 1);
            const double dx = 1.0 / std::abs(window->xPixelsPerUnit);
            const double dy = 1.0 / std::abs(window->yPixelsPerUnit);
            for (int i = 0; i <= n; ++i) {
                EXPECT_NEAR(patch.x[i], c.points[i % n].x(), dx) << i;
                EXPECT_NEAR(patch.y[i], c.points[i % n].y(), dy) << i;
            }
            // The axis variables are the file's first two lines.
            QFile file(patches.filePath(QString::fromLatin1(c.file)));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readLine(), QByteArray(" 1 Temperature [degC]\n"));
            EXPECT_EQ(file.readLine(), QByteArray(" 0 Depth [m]\n"));
        }
        (void)view;
        w->setQuiet(true);
        w->collectionManager()->closeCollection(true, false);
    }
}

TEST_F(OverlayPatchTest, ADefinedPatchComposesAPatchVariable)
{
    RMainWindow *w = openWindow(false);
    ASSERT_NE(w, nullptr);
    int number = 0;
    RDataWindow *window = addScatterWindow(w, 0, &number);
    ASSERT_NE(window, nullptr);
    w->canvas()->setCurrentWindow(number);
    w->dispatchAction(400);
    modaltest::ModalDriver driver;
    driver.expect<QInputDialog>([](QInputDialog *d) {
        d->setTextValue(QStringLiteral("Warm"));
        d->accept();
    });
    enterPoints(w, window, {{20.0, 10.0}, {40.0, 10.0}, {40.0, 100.0}}, Qt::Key_Return);

    // The patch is among the choices of the patch variable and comes back
    // with both axes found in the collection.
    QStringList choices;
    driver.expect<DlgComposePatches>([&](DlgComposePatches *d) {
        for (int i = 0; i < d->choicesList()->count(); ++i)
            choices << d->choicesList()->item(i)->text();
        d->choicesList()->setCurrentRow(rowOf(d->choicesList(), QStringLiteral("Warm.ptc")));
        d->addButton()->click();
        d->okButton()->click();
    });
    QVector<int> inputs;
    QList<RPatch *> *patches = nullptr;
    QString why;
    ASSERT_TRUE(composePatchVariable(w, w->currentCollection(), &inputs, &patches, &why))
        << why.toStdString();
    EXPECT_EQ(driver.unexpected(), 0);
    EXPECT_TRUE(choices.contains(QStringLiteral("Warm.ptc")));
    ASSERT_EQ(patches->size(), 1);
    EXPECT_EQ(inputs, QVector<int>({TemperatureId, DepthId}));
    EXPECT_EQ(patches->first()->x.size(), 4);
    EXPECT_EQ(patches->first()->contains(30.0, 40.0), 1);
    EXPECT_EQ(patches->first()->contains(25.0, 90.0), 0);
    qDeleteAll(*patches);
    delete patches;
}

// The patch shows as a filled area while its points are entered; in a
// window drawn with the map, clicks beside the map do not count.
TEST_F(OverlayPatchTest, DefinePatchShowsTheAreaAndKeepsMapPointsOnTheMap)
{
    RMainWindow *w = openWindow(false);
    ASSERT_NE(w, nullptr);
    int number = 0;
    RDataWindow *window = addScatterWindow(w, 0, &number);
    ASSERT_NE(window, nullptr);
    w->canvas()->setCurrentWindow(number);
    const QVector<QPointF> triangle = {{12.0, 40.0}, {28.0, 40.0}, {20.0, 160.0}};
    QPointF middle;
    for (const QPointF &p : triangle)
        middle += p / 3.0;
    const QPoint inside(window->toPixelX(middle.x()), window->toPixelY(middle.y()));
    const QImage before = w->canvas()->backBuffer()->toImage();

    w->dispatchAction(400);
    RPointGetter *getter = w->canvas()->findChild<RPointGetter *>();
    ASSERT_NE(getter, nullptr);
    // No limit outside maps: the whole back buffer.
    EXPECT_EQ(getter->limit(), w->canvas()->backBuffer()->rect());
    enterPoints(w, window, triangle, 0);
    const QImage during = w->canvas()->backBuffer()->toImage();
    EXPECT_NE(during.pixel(inside), before.pixel(inside)) << "the area is not filled";
    QTest::keyClick(w->canvas(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::Ready));

    // Longitude against latitude: the window is drawn with the map.
    RView *view = w->currentView();
    RDataWindow *lonLat = view->addDataWindow(nullptr, RDataWindow::SCATTER, 8.0, 14.0, 8.0, 2.0,
                                              RVarSpec::LongitudeId, false, RVarSpec::LatitudeId,
                                              false, TemperatureId, false);
    ASSERT_NE(lonLat, nullptr);
    view->resizeWindows(w->canvas()->backBuffer()->width(), w->canvas()->backBuffer()->height());
    view->updateView(-1, true);
    QApplication::processEvents();
    ASSERT_NE(lonLat->geographicMap(), nullptr);
    w->canvas()->setCurrentWindow(view->dataWindows().indexOf(lonLat) + 1);
    w->dispatchAction(400);
    getter = w->canvas()->findChild<RPointGetter *>();
    ASSERT_NE(getter, nullptr);
    EXPECT_EQ(getter->limit(), lonLat->plotRect.intersected(w->canvas()->backBuffer()->rect()));
    QTest::keyClick(w->canvas(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::Ready));
}

TEST_F(OverlayPatchTest, DefinePatchNeedsAWindowThatIsNoSurface)
{
    RMainWindow *w = openWindow(false);
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    int number = 0;
    ASSERT_NE(addScatterWindow(w, 0, &number), nullptr);
    RDataWindow *surface = view->addDataWindow(nullptr, RDataWindow::SURFACE, 8.0, 14.0, 8.0, 2.0,
                                               -1, false, -1, false, -1, false);
    ASSERT_NE(surface, nullptr);
    const int surfaceNumber = view->dataWindows().indexOf(surface) + 1;
    struct Case
    {
        int window;
        bool enabled;
    };
    for (const Case &c : {Case{number, true}, Case{surfaceNumber, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.window);
        w->canvas()->setCurrentWindow(c.window);
        EXPECT_EQ(w->action(400)->isEnabled(), c.enabled);
    }
    // The canvas holds no plot: the command starts no entry.
    w->dispatchAction(400);
    EXPECT_EQ(AppStatus::instance().status(), int(AppStatus::Ready));
}

} // namespace

} // namespace overlaypatch_test

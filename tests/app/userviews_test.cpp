// What a user meets on the screen of the main window: the colour bar of a
// data window drawn beside it with its labels, the name a view takes from
// the template loaded into it, the first variables of the template
// windows, the hints that name the program's own menus, the desktop's
// viewer when no viewer is set, and the right-click window properties.

#include "viewwindow.h"

#include "../views/modaldriver.h"

#include "allkinds.h"
#include "dlgderivedvar.h"
#include "dlgexpression.h"
#include "rcolorbar.h"
#include "rdockwidget.h"
#include "rdockwidgettable.h"
#include "rdatawindow.h"
#include "rviewdoc.h"

#include <QAction>
#include <QDesktopServices>
#include <QImage>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QTimer>
#include <QUrl>

namespace userviews_test {

namespace {

constexpr int FirstLayoutAction = 79;

// Pixels of a clear hue: the colour cells of a palette, never the black,
// grey and white of frames, labels and background.
int colouredPixels(const QImage &image, const QRect &area)
{
    int n = 0;
    const QRect r = area & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.hsvSaturation() > 100 && c.value() > 60)
                ++n;
        }
    return n;
}

int darkPixels(const QImage &image, const QRect &area)
{
    int n = 0;
    const QRect r = area & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                ++n;
    return n;
}

// The device pixels of a colour bar's cells, from its page geometry.
QRect barPixels(const RDataWindow &w)
{
    int horizontal = 0;
    double x = 0, y = 0, length = 0, thickness = 0;
    w.colorBar->geometry(&horizontal, &x, &y, &length, &thickness);
    const double across = horizontal ? length : thickness;
    const double up = horizontal ? thickness : length;
    const auto device = [&w](double cmX, double cmY) {
        return w.toDevice.map(QPointF((cmX - w.placeX) * w.xUnitsPerCm + w.rangeX0,
                                      (cmY - w.placeY) * w.yUnitsPerCm + w.rangeY0));
    };
    return QRectF(device(x, y), device(x + across, y + up)).normalized().toAlignedRect();
}

class UserViews : public viewwindow::ViewWindowTest
{
protected:
    void applyTemplate(RMainWindow *w, int templateId)
    {
        w->dispatchAction(FirstLayoutAction + templateId);
        QApplication::processEvents();
    }
};

// A surface window of the default canvas, coloured by temperature: its
// colour bar stands right of the axis rectangle, with cells in the
// palette's colours and value labels beside them, on the canvas the user
// sees (before, the window's saved image ended at its axis rectangle and
// the bar was lost when the canvas was composed).
TEST_F(UserViews, ColourBarIsOnTheCanvasWithItsLabels)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    w->resize(1280, 900);
    QApplication::processEvents();
    applyTemplate(w, RViewDoc::OneIsoSurfaceWin);
    QTest::qWait(200);
    RDataWindow *dw = w->currentView()->dataWindow(1);
    ASSERT_NE(dw, nullptr);
    ASSERT_EQ(dw->windowScope, RDataWindow::SURFACE);
    ASSERT_GT(dw->estimator.count, 0);
    ASSERT_NE(dw->colorBar, nullptr);
    const QRect bar = barPixels(*dw);
    ASSERT_FALSE(bar.isEmpty());
    EXPECT_GT(bar.left(), dw->plotRect.right()) << "a right-hand bar";
    // Readable: at least 6 pixels across and most of the axis height long.
    EXPECT_GE(bar.width(), 6);
    EXPECT_GT(bar.height(), dw->plotRect.height() / 2);

    const QImage canvas = w->canvas()->backBuffer()->toImage();
    const QRect cells = bar.adjusted(2, bar.width(), -2, -bar.width());
    EXPECT_GT(colouredPixels(canvas, cells), cells.width() * cells.height() / 2)
        << "the cells of the bar are on the canvas";
    const QRect labels(bar.right() + 2, bar.top() - 10, 40, bar.height() + 20);
    EXPECT_GT(darkPixels(canvas, labels), 40) << "value labels beside the bar";
}

// A view still named after a template takes the name of the template
// loaded next (its tab, and the file Save View As proposes); a view of
// another name keeps it.
TEST_F(UserViews, ViewNamedAfterATemplateTakesTheNextTemplatesName)
{
    RMainWindow *w = openWindow();
    ASSERT_NE(w, nullptr);
    RView *view = w->currentView();
    const QString named = view->viewName();
    ASSERT_LT(RViewDoc::templateIdFromName(named), 0) << named.toStdString();
    applyTemplate(w, RViewDoc::OneIsoSurfaceWin);
    EXPECT_EQ(view->viewName(), named) << "a view the user named keeps its name";

    ASSERT_TRUE(RViewDoc::loadView(view, QStringLiteral("$FullScreenMap$"), true));
    ASSERT_EQ(view->viewName(), QStringLiteral("FullScreenMap"));
    w->updateViewButtons(view);
    QApplication::processEvents();
    applyTemplate(w, RViewDoc::OneSectionWin);
    EXPECT_EQ(view->viewName(), QStringLiteral("OneSectionWin"));
    EXPECT_EQ(QFileInfo(view->viewFilePath()).fileName(), QStringLiteral("OneSectionWin.xview"));
    EXPECT_TRUE(w->tabTexts().contains(QStringLiteral("OneSectionWin")))
        << w->tabTexts().join(',').toStdString();
    EXPECT_FALSE(w->tabTexts().contains(QStringLiteral("FullScreenMap")));
}

QStringList sampleDockLabels(RMainWindow *w)
{
    QStringList labels;
    for (RDockWidget *dock : w->findChildren<RDockWidget *>())
        if (dock->objectName() == QLatin1String("CurrSample") && dock->table())
            for (int r = 0; r < dock->table()->rowCount(); ++r)
                if (QTableWidgetItem *item = dock->table()->item(r, 0))
                    labels << item->text();
    return labels;
}

// A derived variable defined with Derived Variables is a row of the sample
// dock at once, not only after the view is loaded again.
TEST_F(UserViews, NewDerivedVariableIsInTheSampleDock)
{
    registerAllDerivedKinds();
    RMainWindow *w = openWindow(false);
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(sampleDockLabels(w).isEmpty());
    ASSERT_FALSE(sampleDockLabels(w).join('|').contains(QStringLiteral("T plus S")));
    QPointer<DlgDerivedVar> dialog;
    modaltest::ModalDriver driver;
    driver.expect<DlgDerivedVar>([&dialog](DlgDerivedVar *d) {
        dialog = d;
        QTimer::singleShot(0, d, [d] {
            QTreeWidgetItem *group = d->choicesTreeWidget()
                                         ->findItems(QStringLiteral("Expressions, Derivatives, Integrals"),
                                                     Qt::MatchExactly)
                                         .value(0);
            d->processAdd(group ? group->child(2) : nullptr);
        });
    });
    driver.expect<DlgExpression>([&dialog](DlgExpression *e) {
        for (int row : {1, 2}) {
            e->choicesList()->setCurrentRow(row);
            e->processAdd();
        }
        e->labelEdit()->setText(QStringLiteral("T plus S"));
        e->expressionEdit()->setPlainText(QStringLiteral("#1 #2 +"));
        e->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
        QTimer::singleShot(0, dialog.data(), [&dialog] { dialog->button("okButton")->click(); });
    });
    w->dispatchAction(54);
    EXPECT_EQ(driver.pending(), 0);
    ASSERT_EQ(w->currentCollection()->derivedVariables().size(), 1);
    QApplication::processEvents();
    EXPECT_TRUE(sampleDockLabels(w).join('|').contains(QStringLiteral("T plus S")))
        << sampleDockLabels(w).join('|').toStdString();
}

// The right-click menu of a data window offers Properties whenever View >
// Window Properties offers that window.
TEST_F(UserViews, RightClickPropertiesFollowsViewWindowProperties)
{
    RMainWindow *w = openWindow(false);
    ASSERT_NE(w, nullptr);
    applyTemplate(w, RViewDoc::OneIsoSurfaceWin);
    QTest::qWait(100);
    // Properties (380) counts as built here, as it is once its command is.
    RMainWindow::setAvailabilityCheck(
        [](int id) { return id == 380 || RMainWindow::isActionAvailable(id); });
    QMenu *viewProperties = w->menu(23);
    ASSERT_NE(viewProperties, nullptr);
    emit viewProperties->aboutToShow();
    QStringList offered;
    for (QAction *a : viewProperties->actions())
        if (a->isEnabled())
            offered << a->text();
    ASSERT_TRUE(offered.contains(QStringLiteral("Window 1") + QChar(0x2026))) << offered.join('|').toStdString();
    ASSERT_TRUE(offered.contains(QStringLiteral("Map") + QChar(0x2026)));

    for (int window : {1, 0}) {
        w->canvas()->setCurrentWindow(window);
        const int menuId = window == 0 ? 30 : 8;
        QMenu *context = w->menu(menuId);
        ASSERT_NE(context, nullptr);
        QTimer::singleShot(50, context, [context] { context->close(); });
        w->showCanvasContextMenu(window, {}, w->mapToGlobal(QPoint(200, 200)), false, false);
        QAction *properties = w->action(380);
        ASSERT_NE(properties, nullptr);
        EXPECT_TRUE(context->actions().contains(properties));
        EXPECT_TRUE(properties->isEnabled()) << "window " << window;
        QTest::qWait(80);
    }
    RMainWindow::setAvailabilityCheck(nullptr);
}

// Catches the file the program hands to the desktop.
class OpenedFiles : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

// Without a viewer of its own the program opens the session log with the
// desktop's viewer.
TEST_F(UserViews, EmptyViewerSettingOpensTheDesktopsViewer)
{
    RMainWindow *w = openWindow(false);
    ASSERT_NE(w, nullptr);
    w->setProgramCommands(QString(), QString());
    OpenedFiles opened;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
    QStringList boxes;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&boxes] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(top); box && box->isVisible()) {
                boxes << box->text();
                box->done(QMessageBox::Ok);
            }
    });
    watcher.start(20);
    w->dispatchAction(63);
    QTest::qWait(100);
    watcher.stop();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(opened.urls.size(), 1) << boxes.join('|').toStdString();
    EXPECT_TRUE(opened.urls.first().isLocalFile());
    EXPECT_TRUE(QFileInfo::exists(opened.urls.first().toLocalFile()))
        << opened.urls.first().toString().toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
}

// The hints of the browser and the viewer name the menu entry that holds
// the program locations: View > Settings.
TEST_F(UserViews, ProgramLocationHintsNameTheRealMenu)
{
    RMainWindow *w = openWindow(false);
    ASSERT_NE(w, nullptr);
    QMenu *viewMenu = w->menu(2);
    ASSERT_NE(viewMenu, nullptr);
    ASSERT_EQ(viewMenu->title(), QStringLiteral("&View"));
    bool settings = false;
    for (QAction *a : viewMenu->actions())
        settings = settings || a->text() == QStringLiteral("Settings") + QChar(0x2026);
    ASSERT_TRUE(settings);

    // A browser that cannot be started and a viewer that cannot be started.
    w->setProgramCommands(root.filePath(QStringLiteral("no-such-browser")), QString());
    QStringList texts;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&texts] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(top); box && box->isVisible()) {
                texts << box->text();
                box->done(QMessageBox::Ok);
            }
    });
    watcher.start(20);
    w->spawnBrowser(QStringLiteral("https://example.org/"));
    QTest::qWait(100);
    watcher.stop();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.first().contains(QStringLiteral("'View>Settings>Program Locations'")))
        << texts.first().toStdString();
    EXPECT_FALSE(texts.first().contains(QStringLiteral("General Settings")));
}

} // namespace

} // namespace userviews_test

#include "userviews_test.moc"

// A view saved as a document and opened again, and undo and redo over a
// table of changes: the documents of the states that the history passes
// through must be the documents that those states had when they were
// recorded, element by element.

#include "viewfixture.h"
#include "domdifference.h"

#include "rviewdoc.h"

#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <functional>
#include <vector>

namespace viewroundtrip_test {

namespace {

using viewstest::ViewFixture;
using viewstest::firstDifference;

class ViewRoundTripTest : public ViewFixture
{
protected:
    QDomDocument document() const { return RViewDoc::writeViewDocument(view.get()); }

    static QString difference(const QDomDocument &a, const QDomDocument &b)
    {
        return firstDifference(a.documentElement(), b.documentElement(), QString());
    }
};

TEST_F(ViewRoundTripTest, SavedViewPassesXmllintAndReopensElementByElement)
{
    // A view with a section-like variety of settings beyond the fixture's.
    view->zoomWindow(view->window(0), QRectF(QPointF(-175, 5), QPointF(-90, -45)), false);
    view->zoomWindow(view->window(1), QRectF(QPointF(4, 10), QPointF(9, 2)), false);
    view->updateView(-1, true);
    ASSERT_GT(view->mapWindow()->stationPoints().count(), 1);
    view->mapWindow()->pickList().add(view->mapWindow()->stationPoints().stationId(1), 5);
    view->setVariableOrder({2, 0, 1});

    const QString path = dir.filePath(QStringLiteral("Saved.xview"));
    ASSERT_TRUE(view->save(path, true));
    EXPECT_FALSE(view->isModified());
    EXPECT_EQ(view->viewFilePath(), path);
    EXPECT_EQ(collection->recentViewFile(), path);

    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (!xmllint.isEmpty()) {
        QProcess p;
        p.start(xmllint, {QStringLiteral("--noout"), path});
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDomDocument saved;
    ASSERT_TRUE(saved.setContent(&file));
    ASSERT_TRUE(RViewDoc::checkViewDocument(saved, nullptr));

    RView reopened(&host, collection.get());
    reopened.onCanvasSizeChanged(SurfaceWidth, SurfaceHeight);
    ASSERT_TRUE(RViewDoc::readViewDocument(&reopened, saved));
    // The zoom of window 1 set the ranges of its variables, which the
    // document keeps; drawing later widens them to the data shown, so the
    // element is compared here and left out below.
    double lo, hi;
    collection->variable(viewstest::TemperatureId)->range(&lo, &hi);
    EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(4.0, 9.0));
    collection->variable(viewstest::DepthId)->range(&lo, &hi);
    EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(2.0, 10.0));
    reopened.updateView(-1, true);
    EXPECT_EQ(reopened.dataWindowCount(), 2);
    ASSERT_NE(reopened.mapWindow(), nullptr);
    EXPECT_EQ(reopened.variableOrder(), (QList<int>{2, 0, 1}));

    // Domain, projection, windows, ranges and variables: the whole document.
    QDomDocument again = RViewDoc::writeViewDocument(&reopened);
    for (QDomDocument *d : {&saved, &again}) {
        QDomElement root = d->documentElement();
        root.removeChild(root.firstChildElement(QStringLiteral("BasicVariables")));
    }
    EXPECT_EQ(difference(saved, again).toStdString(), "");
    EXPECT_EQ(reopened.mapWindow()->domain().lonMin(), view->mapWindow()->domain().lonMin());
    const Range a = axisRange(view->window(1)), b = axisRange(reopened.window(1));
    EXPECT_DOUBLE_EQ(a.x0, b.x0);
    EXPECT_DOUBLE_EQ(a.y1, b.y1);
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_EQ(view->dataWindow(2)->axisVarId(axis), reopened.dataWindow(2)->axisVarId(axis));
}

TEST_F(ViewRoundTripTest, UndoAndRedoOverATableOfChangesGiveTheRecordedDocuments)
{
    const struct
    {
        const char *label;
        std::function<void(RView *)> change;
    } changes[] = {
        {"Zoom Map",
         [](RView *v) {
             v->zoomWindow(v->window(0), QRectF(QPointF(-90, 60), QPointF(30, -45)), false);
         }},
        {"Zoom Window 1",
         [](RView *v) { v->zoomWindow(v->window(1), QRectF(QPointF(3, 12), QPointF(8, 1)), false); }},
        {"Map Symbol",
         [](RView *v) {
             v->mapWindow()->setSymbol(3, 5, 0.9, 0.3);
             v->mapWindow()->resetSavedArea();
             v->recordChange(QStringLiteral("Map Symbol"));
         }},
        {"Y Variable",
         [](RView *v) {
             v->dataWindow(2)->setAxisVar(1, RVarSpec(viewstest::DepthId, RVarSpec::VariableKind),
                                          true);
             v->recordChange(QStringLiteral("Y Variable"));
         }},
        {"Move to Background",
         [](RView *v) {
             v->reorderWindows(2, RView::MoveToBackground);
             v->recordChange(QStringLiteral("Move to Background"));
         }},
        {"Delete Window",
         [](RView *v) {
             v->deleteWindow(1);
             v->recordChange(QStringLiteral("Delete Window"));
         }},
    };

    // As the loaders leave a view: the collection's variable order and a
    // history that starts here.
    view->resetVariableOrder();
    view->resetHistory(false);
    std::vector<QDomDocument> states{document()};
    for (const auto &c : changes) {
        c.change(view.get());
        view->updateView(-1, true);
        states.push_back(document());
        EXPECT_NE(difference(states[states.size() - 2], states.back()), QString()) << c.label;
    }
    const int n = int(sizeof(changes) / sizeof(changes[0]));
    ASSERT_EQ(host.undoLabels.size(), n);
    EXPECT_TRUE(view->isModified());

    // Back one step at a time, then forward again. The windows' automatic
    // objects (axis titles) are stored but made again by the next drawing,
    // as after any undo in the program.
    for (int k = n - 1; k >= 0; --k) {
        view->undo(1);
        view->updateView(-1, true);
        EXPECT_EQ(difference(document(), states[size_t(k)]).toStdString(), "") << "undo to " << k;
    }
    EXPECT_FALSE(view->isModified());
    EXPECT_EQ(view->dataWindowCount(), 2);
    for (int k = 1; k <= n; ++k) {
        view->redo(1);
        view->updateView(-1, true);
        EXPECT_EQ(difference(document(), states[size_t(k)]).toStdString(), "") << "redo to " << k;
    }
    EXPECT_TRUE(view->isModified());
    EXPECT_EQ(view->dataWindowCount(), 1);

    // Several steps at once land on the same states.
    view->undo(3);
    EXPECT_EQ(difference(document(), states[size_t(n - 3)]).toStdString(), "");
    view->redo(2);
    EXPECT_EQ(difference(document(), states[size_t(n - 1)]).toStdString(), "");
    // A restored view draws.
    view->updateView(-1, true);
    EXPECT_TRUE(view->isWindowReady(0));
}

} // namespace

} // namespace viewroundtrip_test

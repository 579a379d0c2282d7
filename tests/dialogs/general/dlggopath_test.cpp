// The path dialog: the node table (exact untouched nodes, edits however
// small, rows past the nodes ignored, typed cells kept through a coordinate
// change), end symbols that keep sizes the user did not touch, the fill
// colour of open and closed paths and the restricted modes of a vector
// file's layer.

#include "gobjectfixture.h"

#include "dlggopath.h"
#include "rpath.h"
#include "rview.h"
#include "rwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QTableView>

namespace gobjecttest {
namespace {

// Gives the model behind the table, so the helpers below read and write cells without opening an
// editor in the view.
QAbstractItemModel *tableOf(QDialog *d)
{
    return control<QTableView>(d, "table")->model();
}

// Writes with the default edit role, as a cell editor does. The result of setData is dropped, so a
// test that enters text the table cannot use has to look at the outcome itself.
void setCell(QDialog *d, int row, int column, const QString &text)
{
    QAbstractItemModel *m = tableOf(d);
    m->setData(m->index(row, column), text);
}

// Reads the text as displayed. A cell without a value gives an invalid QVariant, which turns into
// an empty string.
QString cell(QDialog *d, int row, int column)
{
    QAbstractItemModel *m = tableOf(d);
    return m->data(m->index(row, column)).toString();
}

// Stops at the first object whose type number matches. The result is null when there is none, and
// also when that object is not an RPath, so callers check it first.
RPath *pathOfType(GObjectFixture *, RWindow *w, int type)
{
    for (RGObject *o : w->gobjects)
        if (o->type == type)
            return dynamic_cast<RPath *>(o);
    return nullptr;
}

using DlgGOPathTest = GObjectFixture;

// Checks that the table writes back by cell: a cell nobody edited keeps the stored double, not the
// shorter text on display.
TEST_F(DlgGOPathTest, TheNodeTableWritesExactlyWhatWasTyped)
{
    RWindow *w1 = windowOf(1);
    RPath *p = pathOfType(this, w1, RGObject::Polyline);
    ASSERT_TRUE(p && p->x.size() == 3);
    DlgGOPath dialog(nullptr, view.get(), idOf(p), false, DlgGOPath::PathNodes);
    QAbstractItemModel *m = tableOf(&dialog);
    // Ten rows for three nodes: rows 0 to 2 hold the nodes and rows 3 to 9 are spare and start
    // empty.
    EXPECT_EQ(m->rowCount(), 10);
    EXPECT_EQ(m->columnCount(), 2);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("X"));
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Y"));
    // The table shows six decimals, so the stored 11.11111111 appears as 11.111111. Reading this
    // text back would lose the last two digits, which the exact comparison after OK would catch.
    EXPECT_EQ(cell(&dialog, 0, 0), QStringLiteral("11.111111"));
    EXPECT_EQ(cell(&dialog, 2, 1), QStringLiteral("350.303030"));
    EXPECT_TRUE(cell(&dialog, 3, 0).isEmpty());

    // A change in the eleventh digit, an unreadable cell and rows past the
    // nodes.
    setCell(&dialog, 1, 0, QStringLiteral("15.55555556"));
    // This text is not a number, so the node has to keep its y of 350.3030303.
    setCell(&dialog, 2, 1, QStringLiteral("deep"));
    setCell(&dialog, 4, 0, QStringLiteral("1"));
    setCell(&dialog, 9, 1, QStringLiteral("2"));
    EXPECT_EQ(closeWithOk(&dialog), int(QDialog::Accepted));
    // Still three nodes: the values typed into rows 4 and 9 add none.
    EXPECT_EQ(p->x, (QVector<double>{11.11111111, 15.55555556, 19.99999999}));
    EXPECT_EQ(p->y, (QVector<double>{101.1010101, 205.2020202, 350.3030303}));
    EXPECT_EQ(p->strokeX, p->x) << "the stroke follows the nodes";
}

// The test repeats the dialog's conversion on its own copies of the nodes, with the typed value
// put in first, and then compares both the displayed cells and the stored path with the result.
TEST_F(DlgGOPathTest, ACoordinateChangeKeepsTypedCells)
{
    RWindow *map = windowOf(0), *page = windowOf(-1);
    RPath *p = pathOfType(this, map, RGObject::Polyline);
    ASSERT_TRUE(p && p->x.size() == 4);
    QVector<double> x = p->x, y = p->y;
    DlgGOPath dialog(nullptr, view.get(), idOf(p), false, DlgGOPath::PathNodes);
    setCell(&dialog, 0, 0, QStringLiteral("-61"));
    QComboBox *coords = control<QComboBox>(&dialog, "coordsCB");
    coords->setCurrentIndex(0);
    // Qt sends activated only when a user picks an entry, not when setCurrentIndex is called, so
    // the test emits it by hand. Entry 0 is the page, windowOf(-1).
    emit coords->activated(0);
    // The typed -61 is a map coordinate and has to be in place before the conversion. Put in
    // afterwards, it would be taken for a page coordinate.
    x[0] = -61;
    page->transformPointsFrom(map, x.data(), y.data(), x.size(), true);
    EXPECT_EQ(cell(&dialog, 0, 0), QString::number(x[0], 'f', 6));
    EXPECT_EQ(cell(&dialog, 3, 1), QString::number(y[3], 'f', 6));
    EXPECT_EQ(closeWithOk(&dialog), int(QDialog::Accepted));
    EXPECT_EQ(p->window, page);
    // An exact match is possible only if the nodes were converted from their full doubles and not
    // from the six decimals on display.
    EXPECT_EQ(p->x, x);
    EXPECT_EQ(p->y, y);
}

// A change of owner converts the nodes too, typed cells included, and moves
// the path into the new owner's objects.
TEST_F(DlgGOPathTest, AnOwnerChangeKeepsTypedCells)
{
    RWindow *map = windowOf(0), *data = windowOf(1);
    ASSERT_NE(data, nullptr);
    RPath *p = pathOfType(this, map, RGObject::Polyline);
    ASSERT_TRUE(p && p->x.size() == 4);
    QVector<double> x = p->x, y = p->y;
    DlgGOPath dialog(nullptr, view.get(), idOf(p), false, DlgGOPath::PathNodes);
    setCell(&dialog, 1, 1, QStringLiteral("-11.25"));
    QComboBox *owner = control<QComboBox>(&dialog, "ownerCB");
    owner->setCurrentIndex(2);
    // Entry 2 of the owner list is windowOf(1). As with the coordinates list, the signal has to be
    // sent by hand.
    emit owner->activated(2);
    y[1] = -11.25;
    data->transformPointsFrom(map, x.data(), y.data(), x.size(), true);
    // One cell that was typed and one that was not: the conversion has to cover the whole table.
    EXPECT_EQ(cell(&dialog, 1, 1), QString::number(y[1], 'f', 6));
    EXPECT_EQ(cell(&dialog, 2, 0), QString::number(x[2], 'f', 6));
    EXPECT_EQ(closeWithOk(&dialog), int(QDialog::Accepted));
    EXPECT_EQ(p->window, data);
    // The lists hold pointers, so these two checks demand that the same object changed lists,
    // neither copied nor left in both.
    EXPECT_TRUE(data->gobjects.contains(p));
    EXPECT_FALSE(map->gobjects.contains(p));
    EXPECT_EQ(p->x, x);
    EXPECT_EQ(p->y, y);
}

// Each case edits one control and checks all four end-symbol values. The cases build on each
// other: the start size of 0.5 from the second case is still expected in the third.
TEST_F(DlgGOPathTest, EndSymbolsKeepTheSizesNobodyTouched)
{
    RWindow *map = windowOf(0);
    RPath *p = pathOfType(this, map, RGObject::Polygon);
    ASSERT_NE(p, nullptr);
    struct Case
    {
        const char *what;
        std::function<void(QDialog *)> edit;
        int startType;
        double startSize;
        int endType;
        double endSize;
    };
    // The size boxes hold ten times the stored value, so 5 is stored as 0.5. Choosing no end
    // symbol changes the type alone and leaves its size of 2.35 in place.
    const Case cases[] = {
        {"end type only", [](QDialog *d) { control<QComboBox>(d, "cbEndType")->setCurrentIndex(3); },
         RPath::FilledDot, 0.05, RPath::OpenDot, 2.35},
        {"start size", [](QDialog *d) { control<QSpinBox>(d, "sbStartSize")->setValue(5); },
         RPath::FilledDot, 0.5, RPath::OpenDot, 2.35},
        {"no end symbol", [](QDialog *d) { control<QComboBox>(d, "cbEndType")->setCurrentIndex(0); },
         RPath::FilledDot, 0.5, RPath::NoSymbol, 2.35},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        DlgGOPath dialog(nullptr, view.get(), idOf(p), false, DlgGOPath::PathNodes);
        // The stored 2.35 shows as 23 each time the dialog opens. If an earlier OK had written the
        // box back, the size would now be 2.3.
        EXPECT_EQ(control<QSpinBox>(&dialog, "sbEndSize")->value(), 23);
        k.edit(&dialog);
        EXPECT_EQ(closeWithOk(&dialog), int(QDialog::Accepted));
        int startType, endType;
        double startSize, endSize;
        p->getEndSymbols(&startType, &startSize, &endType, &endSize);
        EXPECT_EQ(startType, k.startType);
        EXPECT_EQ(startSize, k.startSize);
        EXPECT_EQ(endType, k.endType);
        EXPECT_EQ(endSize, k.endSize);
    }
    // Three accepted dialogs later, the colours that no case touched are still the same.
    EXPECT_EQ(p->fillColor, 6.0);
    EXPECT_EQ(p->lineColor, 9.0);
}

// Fill depends on two things: in the ordinary mode on whether the path is closed, and in the layer
// modes on the mode, even though the path used there is open.
TEST_F(DlgGOPathTest, FillAndRestrictedModesFollowTheShapeAndTheLayer)
{
    RWindow *map = windowOf(0);
    RPath *open = pathOfType(this, map, RGObject::Polyline);
    RPath *closed = pathOfType(this, windowOf(-1), RGObject::Polygon);
    ASSERT_TRUE(open && closed && closed->isClosed() && !open->isClosed());
    {
        DlgGOPath dialog(nullptr, view.get(), idOf(open), false, DlgGOPath::PathNodes);
        EXPECT_FALSE(control<QComboBox>(&dialog, "FillColor")->isEnabled());
    }
    {
        DlgGOPath dialog(nullptr, view.get(), idOf(closed), false, DlgGOPath::PathNodes);
        EXPECT_TRUE(control<QComboBox>(&dialog, "FillColor")->isEnabled());
        // Entry 0 means no fill and is stored as -1. Later entries are stored as their index less
        // one.
        control<QComboBox>(&dialog, "FillColor")->setCurrentIndex(0);
        EXPECT_EQ(closeWithOk(&dialog), int(QDialog::Accepted));
        EXPECT_EQ(closed->fillColor, -1.0);
    }
    // The layer modes, on a path that stands in for a vector file's layer.
    for (int mode : {int(DlgGOPath::PolygonLayer), int(DlgGOPath::LineLayer)}) {
        SCOPED_TRACE(mode);
        // Kept from before the dialog, to show after OK that a layer mode moves neither the nodes
        // nor the path's window.
        const QVector<double> x = open->x;
        RWindow *coords = open->window;
        DlgGOPath dialog(nullptr, view.get(), idOf(open), true, mode);
        for (const char *name : {"table", "clipVwp", "allowDragging", "bezierSmoothing",
                                 "ownerCB", "coordsCB"})
            EXPECT_FALSE(control<QWidget>(&dialog, name)->isEnabled()) << name;
        EXPECT_EQ(control<QComboBox>(&dialog, "FillColor")->isEnabled(),
                  mode == DlgGOPath::PolygonLayer);
        // The box is switched on and a colour chosen in both modes. In the line layer the expected
        // -1 therefore has to come from the mode itself and not from the box being disabled.
        control<QComboBox>(&dialog, "FillColor")->setEnabled(true);
        control<QComboBox>(&dialog, "FillColor")->setCurrentIndex(5);
        // Entry 4 is stored as width 3, with the same shift by one as the fill colour, where entry
        // 5 becomes 4.
        control<QComboBox>(&dialog, "lineWidthCB")->setCurrentIndex(4);
        EXPECT_EQ(closeWithOk(&dialog), int(QDialog::Accepted));
        EXPECT_EQ(open->lineWidth, 3);
        EXPECT_EQ(open->fillColor, mode == DlgGOPath::PolygonLayer ? 4.0 : -1.0)
            << "a line layer has no fill";
        EXPECT_EQ(open->x, x);
        EXPECT_EQ(open->window, coords);
        // Puts back the open path's empty fill. Without it the line-layer pass would start with
        // the 4 that the polygon-layer pass stored.
        open->fillColor = -1;
    }
}

} // namespace
} // namespace gobjecttest

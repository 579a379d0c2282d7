/*
 * Fills the rows of a dock with text, colours and tooltips, and carries searches, clicks and menu
 * requests from the cells back to the dock and the main window. The row setters get their cells
 * from cell(), which creates them on first use. Colour is state here as well as looks: the setters
 * paint link cells in the link colour, and followLink() later tests for just that colour. A search
 * leaves two parallel lists of rows and columns, which the next and previous steps walk through.
 * Mouse events record their button before the base class sees them, because followLink() reads
 * that record.
 */
#include "rdockwidgettable.h"

#include "appstatus.h"
#include "rcanvas.h"
#include "huxqualityflagset.h"
#include "huxvariable.h"
#include "rdockwidget.h"
#include "rdockwidgettitlebar.h"
#include "rmainwindow.h"
#include "rsearchbox.h"
#include "textutils.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

RMainWindow *mainWindowOf(const RDockWidget *dock)
{
    return dock->mainWindow();
}

// The exact colour is the test, so a cell repainted in another colour stops being a link at once.
// A null item counts as no link.
bool isLinkColored(const QTableWidgetItem *item)
{
    return item && item->foreground().color() == RDockWidget::linkColor();
}

// The info mark of the sample dock, a circled small letter i, drawn as a
// ring with a dot and a stem: no installed font need have the character,
// and a missing glyph would show as an empty box.
class DockInfoMarkDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The delegate serves the whole column, so a cell with other text, or with none, is drawn
        // the usual way.
        if (index.data(Qt::DisplayRole).toString() != QString(QChar(RDockWidget::InfoMark))) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        // With the text cleared, the style still draws background and selection but no glyph
        // beneath the hand-drawn mark.
        background.text.clear();
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

        const QVariant foreground = index.data(Qt::ForegroundRole);
        // setForeground() stores a brush, so the mark takes the link or info colour the row setter
        // chose; a cell without one falls back to the palette.
        const QColor color = foreground.canConvert<QBrush>()
                                 ? foreground.value<QBrush>().color()
                                 : option.palette.color(QPalette::Text);
        const QRectF cell = option.rect;
        // The mark follows the font but stays within the row, with a floor of 6 pixels. For a row
        // 20 high and a font 16 high this is min(18, 13.6) = 13.6, so r is 6.8.
        const double diameter =
            std::max(6.0, std::min(cell.height() - 2.0, option.fontMetrics.height() * 0.85));
        const double r = diameter / 2;
        const QPointF centre = cell.center();
        const double penWidth = std::max(1.0, diameter / 12);

        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(QPen(color, penWidth));
        painter->setBrush(Qt::NoBrush);
        // Half the pen lies outside the path, so the radius shrinks by that half and the ring's
        // outer edge falls on r.
        painter->drawEllipse(centre, r - penWidth / 2, r - penWidth / 2);
        painter->setPen(Qt::NoPen);
        painter->setBrush(color);
        const double dot = std::max(1.5, diameter / 7);
        painter->drawEllipse(QPointF(centre.x(), centre.y() - r * 0.45), dot / 2 + 0.25,
                             dot / 2 + 0.25);
        const double stemWidth = std::max(1.0, diameter / 8);
        // The stem runs from 0.18 r above the centre to 0.57 r below it. With r = 6.8 the dot sits
        // 3.1 above the centre and ends 1.8 above it, while the stem starts at 1.2, which keeps a
        // small gap between them.
        painter->drawRect(QRectF(centre.x() - stemWidth / 2, centre.y() - r * 0.18, stemWidth,
                                 r * 0.75));
        painter->restore();
    }
};

// The horizontal room the item view leaves a cell's text.
int textRoom(const QWidget *widget, int cellWidth)
{
    const QStyle *style = widget ? widget->style() : QApplication::style();
    // This has to match the margin the style puts on both sides of item text, or labels would be
    // cut although they were judged to fit. A focus margin of 2 gives 3 on each side, so a cell
    // 100 wide leaves 94.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    return cellWidth - 2 * margin;
}

// Shortens labels only while they are drawn. The items keep the whole text, so searches and
// tooltips are not affected by the column's width.
class DockLabelDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base class has to run first, as it fills in the text and font metrics that the
        // fitting reads.
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = RDockWidgetTable::fittedLabel(option->text, option->fontMetrics,
                                                     textRoom(option->widget, option->rect.width()));
    }
};

} // namespace

QString RDockWidgetTable::fittedLabel(const QString &text, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    QString label = text;
    const int units = label.lastIndexOf(QLatin1String(" ["));
    // Only a bracket that closes the label counts as units: "Depth [m]" becomes "Depth", while
    // "Depth [m] (adjusted)" keeps its bracket. Asking for a position above 0 keeps a label from
    // being emptied. The elision below returns the shortened label unchanged when it now fits.
    if (units > 0 && label.endsWith(QLatin1Char(']')))
        label.truncate(units);
    return metrics.elidedText(label, Qt::ElideMiddle, width);
}

// Repeats the label delegate's calculation outside of painting, with the item's own font and the
// present column width. A change to how the delegate fits labels has to be made here too. A row
// without a label cell gives an empty string.
QString RDockWidgetTable::shownLabel(int row) const
{
    const QTableWidgetItem *it = item(row, 0);
    if (!it)
        return QString();
    return fittedLabel(it->text(), QFontMetrics(it->font()), textRoom(this, columnWidth(0)));
}

RDockWidgetTable::RDockWidgetTable(RDockWidget *dock) : QTableWidget(dock), m_dock(dock)
{
    // Without tracking, move events arrive only while a button is held, and the view could not
    // report the cell under the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAlternatingRowColors(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setShowGrid(false);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // The style's minimum section size could otherwise widen the narrow flag and info columns
    // beyond what adjustColumnWidths() asks for.
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setMinimumSectionSize(0);
    setWordWrap(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The view does not take ownership of a delegate; the parent passed here is what deletes it.
    setItemDelegateForColumn(0, new DockLabelDelegate(this));
    setItemDelegateForColumn(3, new DockInfoMarkDelegate(this));
}

// Row and column must lie within the table's present size, because setItem() takes an item over
// only there. From then on the table owns the item, and later calls return the same one.
QTableWidgetItem *RDockWidgetTable::cell(int row, int column)
{
    QTableWidgetItem *it = item(row, column);
    if (!it) {
        it = new QTableWidgetItem;
        // Selectable only, so that a search can show its match's row; the
        // cells are never edited or checked.
        it->setFlags(Qt::ItemIsSelectable);
        it->setForeground(Qt::black);
        setItem(row, column, it);
    }
    return it;
}

void RDockWidgetTable::setValueCell(int row, const QString &text)
{
    QTableWidgetItem *value = cell(row, 1);
    // The text goes in before the dock is asked about a link, so its answer can rest on the new
    // text. Black is set explicitly to remove a link colour left by an earlier value.
    value->setText(text);
    value->setForeground(m_dock->isLinkCell(row, 1) ? RDockWidget::linkColor()
                                                    : QColor(Qt::black));
}

void RDockWidgetTable::setRowValue(int row, const QString &text)
{
    setValueCell(row, text);
    const QString label = cell(row, 0)->text();
    // An empty value is spelled out in the tooltip only: the label "Depth" with no text gives
    // "Depth: no value", while the cell stays blank.
    const QString tip =
        label + QStringLiteral(": ") + (text.isEmpty() ? QStringLiteral("no value") : text);
    cell(row, 0)->setToolTip(tip);
    cell(row, 1)->setToolTip(tip);
}

void RDockWidgetTable::setMetaRow(int row, const QString &text, HUXVariable *var)
{
    setValueCell(row, text);
    // Rows that show no variable pass null and take their tooltip's label from column 0, so that
    // cell must have been filled before.
    QString tip = var ? textCodesToUnicode(var->displayLabel()) : cell(row, 0)->text();
    if (var && !var->comment().isEmpty())
        tip += QStringLiteral(" - ") + textCodesToUnicode(var->comment())
               + QStringLiteral("\n\nValue:\t") + text;
    else
        tip += QStringLiteral(": ") + text;
    cell(row, 0)->setToolTip(tip);
    cell(row, 1)->setToolTip(tip);
}

// var must not be null, as its label, comment and flag scheme are read without a test. All four
// cells are rewritten on each call, so nothing of the previous sample remains.
void RDockWidgetTable::setSampleRow(int row, const QString &value, quint8 flag,
                                    const QString &info, HUXVariable *var)
{
    QTableWidgetItem *valueCell = cell(row, 1);
    QTableWidgetItem *flagCell = cell(row, 2);
    QTableWidgetItem *infoCell = cell(row, 3);
    valueCell->setText(value);
    // An empty value has no flag to show: the flag stored beside a missing
    // value (often the scheme's default) would read as a judgement of data
    // that are not there.
    const bool empty = value.isEmpty();
    flagCell->setText(flag && !empty ? QString(QChar(flag)) : QStringLiteral(" "));

    QString tip = textCodesToUnicode(var->displayLabel());
    const QString comment = var->comment();
    if (!comment.isEmpty()) {
        // A comment with codes and a description is split where the description begins. "Codes: X
        // | Descr: y" becomes two lines, "Codes: X" and "Descr: y". The first part is left as it
        // is, since the conversion to Unicode would alter the very codes it lists.
        const int descr = comment.indexOf(QLatin1String("Descr:"));
        if (comment.contains(QLatin1String("Codes:")) && descr >= 0)
            tip += QStringLiteral("\n\n") + comment.left(descr).remove(QStringLiteral(" | "))
                   + QLatin1Char('\n') + textCodesToUnicode(comment.mid(descr));
        else
            tip += QStringLiteral(" - ") + textCodesToUnicode(comment);
    }
    tip += QStringLiteral("\n\nValue:\t");
    if (!value.isEmpty() && flag != 127) {
        tip += value;
        const QColor flagColor = RDockWidget::flagColor(flag, var);
        valueCell->setForeground(m_dock->isLinkCell(row, 1) ? RDockWidget::linkColor()
                                                            : flagColor);
        flagCell->setForeground(flagColor);
    } else {
        tip += QStringLiteral("no data");
        // Both colours are reset, link colour included, because the cells are reused from sample
        // to sample.
        valueCell->setForeground(Qt::black);
        flagCell->setForeground(Qt::black);
    }
    const HUXQualityFlagSet *scheme = var->qualityFlagSet();
    // A variable without a flag scheme still gets this line, with nothing between the brackets.
    if (!empty)
        tip += QStringLiteral("\nQF:\t%1 (%2)")
                   .arg(QString(QChar(flag)), scheme ? scheme->flagText(char(flag)) : QString());
    infoCell->setToolTip(info);
    if (!info.isEmpty()) {
        // This text is what the info delegate compares with before it draws the ring; the words
        // themselves go to the tooltips.
        infoCell->setText(QString(QChar(RDockWidget::InfoMark)));
        infoCell->setForeground(m_dock->isLinkCell(row, 3) ? RDockWidget::linkColor()
                                                           : RDockWidget::infoColor());
        tip += QStringLiteral("\nINFO:\t") + info;
    } else {
        infoCell->setText(QString());
    }
    cell(row, 0)->setToolTip(tip);
    valueCell->setToolTip(tip);
}

// Shares out the dock's width less the scroll bar. The percentages used as fallbacks and limits
// mostly take wm, which is at least 175, so a very narrow dock still gets usable value columns.
void RDockWidgetTable::adjustColumnWidths(int width)
{
    const int w = width - style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 2;
    const int wm = qMax(w, 175);
    int h1 = sizeHintForColumn(1);
    QList<int> widths;
    switch (m_dock->kind()) {
    case RDockWidget::StationDock: {
        if (h1 < 2)
            h1 = 63 * wm / 100;
        // The value column gets its content's width up to 75 percent. With w = 282 the limit is
        // 211: a hint of 200 gives widths 81 and 200, a hint of 260 gives 70 and 211.
        const int c1 = qMin(h1, 75 * w / 100);
        widths = {w - c1 - 1, c1};
        break;
    }
    case RDockWidget::IsosurfaceDock:
        if (h1 < 2)
            h1 = 27 * wm / 100;
        widths = {w - h1 - 1, h1};
        break;
    default: {
        // The value column stays between 31 and 50 percent. With w = 282 and a hint of 60 it gets
        // 87; a flag column of 20 then makes the info column 30 and leaves 144 for the label.
        const int c1 = qMax(31 * wm / 100, qMin(50 * wm / 100, h1));
        int c2 = sizeHintForColumn(2);
        if (c2 < 2)
            c2 = 7 * wm / 100;
        const int c3 = int(c2 * 1.5);
        widths = {w - c1 - c3 - c2 - 1, c1, c2, c3};
        break;
    }
    }
    // A resize can come before the table has its columns, hence the second bound. Unchanged widths
    // are skipped to spare the view a new layout.
    for (int c = 0; c < widths.size() && c < columnCount(); ++c) {
        if (columnWidth(c) != widths.at(c))
            setColumnWidth(c, widths.at(c));
    }
}

// --- Search ------------------------------------------------------------------

void RDockWidgetTable::performSearch(const QString &text)
{
    m_matchRows.clear();
    m_matchColumns.clear();
    m_currentMatch = -1;
    m_firstMatchRow = -1;
    if (text.isEmpty()) {
        clearSelection();
    } else {
        for (int r = 0; r < rowCount(); ++r) {
            for (int c = 0; c < columnCount(); ++c) {
                // item() is used rather than cell(), so that searching creates no cells.
                const QTableWidgetItem *it = item(r, c);
                if (it && it->text().contains(text, Qt::CaseInsensitive)) {
                    m_matchRows << r;
                    m_matchColumns << c;
                    // A row counts once, by its first matching column, so the number reported is
                    // one of rows and not of cells.
                    break;
                }
            }
        }
    }
    // The title bar has a search box only if it was built with one.
    if (RSearchBox *box = m_dock->titleBar()->searchBox())
        box->setMatchCount(m_matchRows.size());
    if (!m_matchRows.isEmpty()) {
        m_currentMatch = 0;
        m_firstMatchRow = m_matchRows.first();
        showMatch();
    }
}

void RDockWidgetTable::showMatch()
{
    // The default of -1 covers both an empty list and a position outside it.
    const int r = m_matchRows.value(m_currentMatch, -1);
    if (r < 0)
        return;
    clearSelection();
    if (QTableWidgetItem *it = item(r, m_matchColumns.value(m_currentMatch)))
        scrollToItem(it);
    // The cells are not selectable; the row is selected through the model.
    selectionModel()->select(model()->index(r, 0),
                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void RDockWidgetTable::findNextMatch()
{
    if (m_matchRows.isEmpty())
        return;
    // Wraps round at the end: with 3 matches, position 2 leads to 3 % 3 = 0. The focus moves to
    // the table here but not in performSearch(), where it would interrupt typing.
    m_currentMatch = (m_currentMatch + 1) % m_matchRows.size();
    showMatch();
    setFocus(Qt::OtherFocusReason);
}

void RDockWidgetTable::findPreviousMatch()
{
    if (m_matchRows.isEmpty())
        return;
    m_currentMatch = m_currentMatch <= 0 ? m_matchRows.size() - 1 : m_currentMatch - 1;
    showMatch();
    setFocus(Qt::OtherFocusReason);
}

// --- Pointer and menus -------------------------------------------------------

void RDockWidgetTable::followLink(QTableWidgetItem *it)
{
    // A right click on a link is meant for the context menu and must not open the browser as well.
    if (!it || m_rightButton || !isLinkColored(it))
        return;
    m_dock->openLink(it->row(), it->column());
}

void RDockWidgetTable::selectRowVariable(int row)
{
    RMainWindow *window = mainWindowOf(m_dock);
    if (!window)
        return;
    // A row outside the list, such as the -1 passed for a click below the last row, selects no
    // variable.
    const int id = m_dock->rowIds().value(row, RDockWidget::NoVariableRow);
    // Both arrays are indexed by RDockWidget::Kind and must keep its order. The selection codes do
    // not equal the kinds: the isosurface dock, kind 1, has code 2, and the sample dock, kind 2,
    // has code 1.
    static const int selectionCode[] = {0, 2, 1};
    static const int contextKind[] = {RMainWindow::StationDockContext,
                                      RMainWindow::IsosurfaceDockContext,
                                      RMainWindow::SampleDockContext};
    const int kind = qBound(0, m_dock->kind(), 2);
    window->setDockSelection(id, selectionCode[kind]);
    window->setContextKind(contextKind[kind]);
}

void RDockWidgetTable::setCurrentVar(QTableWidgetItem *it)
{
    if (it)
        selectRowVariable(it->row());
}

void RDockWidgetTable::openContextMenu(const QPoint &pos)
{
    RMainWindow *window = mainWindowOf(m_dock);
    if (!window)
        return;
    const QModelIndex index = indexAt(pos);
    // The selection is set before the menu opens, so that its commands apply to the row under the
    // pointer and not to an earlier one.
    selectRowVariable(index.isValid() ? index.row() : -1);
    const QPoint global = viewport()->mapToGlobal(pos);
    switch (m_dock->kind()) {
    case RDockWidget::StationDock:
        window->popupContextMenu(window->menu(60), global, RMainWindow::StationDockContext);
        break;
    case RDockWidget::IsosurfaceDock:
        window->popupContextMenu(window->menu(80), global, RMainWindow::IsosurfaceDockContext);
        break;
    default: {
        const int column = index.isValid() ? index.column() : 0;
        // Value and flag share menu 71 and the info column has 72; the label column, and a click
        // beside the rows, get 70.
        const int menu = column == 1 || column == 2 ? 71 : column == 3 ? 72 : 70;
        window->popupContextMenu(window->menu(menu), global, RMainWindow::SampleDockContext);
        break;
    }
    }
}

void RDockWidgetTable::mousePressEvent(QMouseEvent *event)
{
    // Recorded first, because the base class emits its signals from within the call below and
    // their slots may read the flag.
    m_rightButton = event->button() == Qt::RightButton;
    QTableWidget::mousePressEvent(event);
}

void RDockWidgetTable::mouseReleaseEvent(QMouseEvent *event)
{
    m_rightButton = event->button() == Qt::RightButton;
    QTableWidget::mouseReleaseEvent(event);
}

void RDockWidgetTable::enterEvent(QEvent *event)
{
    // The focus follows the pointer only in the Ready state, so that crossing the dock at other
    // times does not take it from elsewhere.
    if (AppStatus::instance().status() == AppStatus::Ready)
        setFocus(Qt::MouseFocusReason);
    // The pointer is over no window of the canvas now: the commands of the
    // window it left must not follow it into the dock.
    if (RMainWindow *window = mainWindowOf(m_dock)) {
        if (RCanvas *canvas = window->canvas())
            canvas->setCurrentWindow(RCanvas::NoCurrentWindow);
        else
            window->enableActionStatusChanged();
    }
    QTableWidget::enterEvent(event);
}

void RDockWidgetTable::resizeEvent(QResizeEvent *event)
{
    // The dock's width is used here, not the event's, since adjustColumnWidths() takes off the
    // scroll bar itself.
    adjustColumnWidths(m_dock->width());
    QTableWidget::resizeEvent(event);
    if (RMainWindow *window = mainWindowOf(m_dock)) {
        if (RCanvas *canvas = window->canvas())
            canvas->updateScrollable();
    }
}

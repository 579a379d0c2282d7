#ifndef RDOCKWIDGETTABLE_H
#define RDOCKWIDGETTABLE_H

#include <QList>
#include <QFontMetrics>
#include <QTableWidget>

class HUXVariable;
class RDockWidget;

// The table of a dock window: read-only cells, link cells that open on a
// left click, a text search (sample dock) and the main window's context
// menus for the variable under the pointer.
class RDockWidgetTable : public QTableWidget
{
    Q_OBJECT

public:
    explicit RDockWidgetTable(RDockWidget *dock);

    RDockWidget *dock() const { return m_dock; }
    // Rows and columns of the last search's matches, and the current one.
    const QList<int> &matchRows() const { return m_matchRows; }
    const QList<int> &matchColumns() const { return m_matchColumns; }
    int currentMatch() const { return m_currentMatch; }

    // A cell of its own text, read-only and not selectable.
    QTableWidgetItem *cell(int row, int column);
    void setRowValue(int row, const QString &text);
    void setMetaRow(int row, const QString &text, HUXVariable *var);
    void setSampleRow(int row, const QString &value, quint8 flag, const QString &info,
                      HUXVariable *var);
    void adjustColumnWidths(int width);

    // A label as the label column draws it in the given width: whole when
    // it fits, else without its units, and the label elided in the middle
    // when that is still too wide, so that labels differing only at their
    // end ("... (original)", "... (adjusted)") stay told apart. The cell's
    // tooltip has the whole label.
    static QString fittedLabel(const QString &text, const QFontMetrics &metrics, int width);
    // The label of the row as its cell shows it at the column's width.
    QString shownLabel(int row) const;

public slots:
    void performSearch(const QString &text);
    void findNextMatch();
    void findPreviousMatch();
    void followLink(QTableWidgetItem *item);
    void openContextMenu(const QPoint &pos);
    void setCurrentVar(QTableWidgetItem *item);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showMatch();
    void selectRowVariable(int row);
    void setValueCell(int row, const QString &text);

    RDockWidget *m_dock;
    bool m_rightButton = false;
    QList<int> m_matchRows;
    QList<int> m_matchColumns;
    int m_currentMatch = -1;
    int m_firstMatchRow = -1;
};

#endif

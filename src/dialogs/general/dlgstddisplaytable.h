#ifndef DLGSTDDISPLAYTABLE_H
#define DLGSTDDISPLAYTABLE_H

#include "rdialog.h"

#include <QList>
#include <QStringList>

class QModelIndex;
class QPushButton;
class QTableWidget;
class RSearchBox;

// A read-only table of texts given column by column, with a search over all
// cells and a button that copies the table to the clipboard as tab-separated
// text. Column widths are percentages of the dialog's width.
class DlgStdDisplayTable : public RDialog
{
    Q_OBJECT

public:
    // The row count is that of the first column; a shorter column shows
    // empty cells, a longer one is cut. Headers and tool tips may be null
    // (the caller keeps them alive while the dialog lives) and may have
    // fewer entries than there are columns. Width or height 0 or less keeps
    // the form's size; selectedRow -1 preselects none.
    DlgStdDisplayTable(QWidget *parent, const QString &title, const QStringList *headers,
                       const QList<QStringList> &columns, const QList<int> &widths,
                       const QStringList *toolTips, int width, int height, int selectedRow);

    QTableWidget *table() const { return m_table; }
    RSearchBox *search() const { return searchBox; }
    QPushButton *copyButton() const { return saveButton; }
    // The clipboard text: an optional header line, then one numbered line
    // per row.
    QString clipboardText() const;
    // The width a column of that percentage gets at a dialog width.
    static int columnWidth(int percent, int dialogWidth);

public slots:
    void performSearch(const QString &text);
    void findNextMatch();
    void findPreviousMatch();
    void processClick(const QModelIndex &index);
    void processSave();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void selectCell(int row, int column);
    QString cellText(int row, int column) const;
    int rowCount() const;

    RSearchBox *searchBox = nullptr;
    QTableWidget *m_table = nullptr;
    QPushButton *saveButton = nullptr;
    QPushButton *closeButton = nullptr;

    int m_width;
    int m_height;
    int m_selectedRow;
    QList<QStringList> m_columns;
    QList<int> m_widths;
    const QStringList *m_headers;
    QList<int> m_matchRows;
    QList<int> m_matchColumns;
    int m_matchPosition = -1;
};

#endif

#ifndef DLGSTDDISPLAYTABLE_H
#define DLGSTDDISPLAYTABLE_H

#include <QDialog>
#include <QList>
#include <QStringList>

class QLineEdit;
class QTableWidget;

// A read-only table of texts given column by column, with a search field
// that selects the next row holding the text, and buttons that copy the
// table to the clipboard or save it as a tab-separated text file.
class DlgStdDisplayTable : public QDialog
{
    Q_OBJECT

public:
    // Columns shorter than the first are filled with empty cells; header
    // tooltips may be empty. The relative widths share the table's width.
    DlgStdDisplayTable(QWidget *parent, const QString &title, const QStringList &headers,
                       const QList<QStringList> &columns, const QList<int> &relativeWidths,
                       const QStringList &headerToolTips, int width, int height,
                       int selectedRow);

    QTableWidget *table() const { return m_table; }
    QLineEdit *searchField() const { return m_search; }
    // The table as lines of tab-separated fields, the headers first.
    QString tableText() const;
    bool saveTo(const QString &path) const;

public slots:
    void findText(const QString &text);
    void copyTable();
    void saveTable();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void applyColumnWidths();

    QTableWidget *m_table = nullptr;
    QLineEdit *m_search = nullptr;
    QList<int> m_widths;
    int m_selectedRow = -1;
};

#endif

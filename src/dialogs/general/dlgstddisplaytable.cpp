#include "dlgstddisplaytable.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

DlgStdDisplayTable::DlgStdDisplayTable(QWidget *parent, const QString &title,
                                       const QStringList &headers,
                                       const QList<QStringList> &columns,
                                       const QList<int> &relativeWidths,
                                       const QStringList &headerToolTips, int width, int height,
                                       int selectedRow)
    : QDialog(parent), m_widths(relativeWidths), m_selectedRow(selectedRow)
{
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(QStringLiteral("Search"));
    layout->addWidget(m_search);

    const int rows = columns.isEmpty() ? 0 : columns.first().size();
    m_table = new QTableWidget(rows, headers.size(), this);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->hide();
    for (int c = 0; c < headers.size(); ++c) {
        auto *header = new QTableWidgetItem(headers.at(c));
        if (c < headerToolTips.size())
            header->setToolTip(headerToolTips.at(c));
        m_table->setHorizontalHeaderItem(c, header);
        const QStringList column = columns.value(c);
        for (int r = 0; r < rows; ++r) {
            auto *item = new QTableWidgetItem(column.value(r));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            m_table->setItem(r, c, item);
        }
    }
    layout->addWidget(m_table);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton *copy = buttons->addButton(QStringLiteral("Copy"), QDialogButtonBox::ActionRole);
    QPushButton *save = buttons->addButton(QStringLiteral("Save..."), QDialogButtonBox::ActionRole);
    connect(copy, &QPushButton::clicked, this, &DlgStdDisplayTable::copyTable);
    connect(save, &QPushButton::clicked, this, &DlgStdDisplayTable::saveTable);
    connect(buttons, &QDialogButtonBox::rejected, this, &DlgStdDisplayTable::reject);
    connect(m_search, &QLineEdit::textChanged, this, &DlgStdDisplayTable::findText);
    layout->addWidget(buttons);
    resize(width, height);

    if (selectedRow >= 0 && selectedRow < rows) {
        m_table->selectRow(selectedRow);
        m_table->scrollToItem(m_table->item(selectedRow, 0), QAbstractItemView::PositionAtCenter);
    }
}

void DlgStdDisplayTable::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    applyColumnWidths();
}

void DlgStdDisplayTable::applyColumnWidths()
{
    int sum = 0;
    for (int w : m_widths)
        sum += qMax(0, w);
    if (sum <= 0)
        return;
    const int available =
        m_table->viewport()->width() > 0 ? m_table->viewport()->width() : width() - 30;
    for (int c = 0; c < m_table->columnCount() && c < m_widths.size(); ++c)
        m_table->setColumnWidth(c, available * qMax(0, m_widths.at(c)) / sum);
}

void DlgStdDisplayTable::findText(const QString &text)
{
    if (text.isEmpty())
        return;
    // From the row after the selected one, wrapping around.
    const int rows = m_table->rowCount();
    const int start = m_table->currentRow() < 0 ? 0 : m_table->currentRow();
    for (int k = 0; k < rows; ++k) {
        const int r = (start + k) % rows;
        for (int c = 0; c < m_table->columnCount(); ++c) {
            const QTableWidgetItem *item = m_table->item(r, c);
            if (item && item->text().contains(text, Qt::CaseInsensitive)) {
                m_table->selectRow(r);
                m_table->scrollToItem(m_table->item(r, 0));
                return;
            }
        }
    }
}

QString DlgStdDisplayTable::tableText() const
{
    QStringList lines;
    QStringList fields;
    for (int c = 0; c < m_table->columnCount(); ++c) {
        const QTableWidgetItem *header = m_table->horizontalHeaderItem(c);
        fields << (header ? header->text() : QString());
    }
    lines << fields.join(QLatin1Char('\t'));
    for (int r = 0; r < m_table->rowCount(); ++r) {
        fields.clear();
        for (int c = 0; c < m_table->columnCount(); ++c) {
            const QTableWidgetItem *item = m_table->item(r, c);
            fields << (item ? item->text() : QString());
        }
        lines << fields.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool DlgStdDisplayTable::saveTo(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(tableText().toUtf8());
    return file.commit();
}

void DlgStdDisplayTable::copyTable()
{
    QApplication::clipboard()->setText(tableText());
}

void DlgStdDisplayTable::saveTable()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save Table"), QString(),
                                                      QStringLiteral("Text files (*.txt)"));
    if (!path.isEmpty())
        saveTo(path);
}

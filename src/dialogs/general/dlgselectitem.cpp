#include "dlgselectitem.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

DlgSelectItem::DlgSelectItem(QWidget *parent, const QString &title, const QString &prompt,
                             const QStringList &items, int *chosen, int width, int height)
    : QDialog(parent), m_chosen(chosen)
{
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    if (!prompt.isEmpty())
        layout->addWidget(new QLabel(prompt, this));
    m_list = new QListWidget(this);
    m_list->addItems(items);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    const int start = chosen && *chosen >= 0 && *chosen < items.size() ? *chosen : 0;
    if (!items.isEmpty())
        m_list->setCurrentRow(start);
    layout->addWidget(m_list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &DlgSelectItem::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DlgSelectItem::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &DlgSelectItem::accept);
    layout->addWidget(buttons);
    resize(width, height);
}

void DlgSelectItem::accept()
{
    // Nothing chosen is no answer.
    if (m_list->currentRow() < 0)
        return;
    if (m_chosen)
        *m_chosen = m_list->currentRow();
    QDialog::accept();
}

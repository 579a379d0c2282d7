#include "dlgselectitem.h"

#include "gobjectformparts.h"
#include "listsearch.h"
#include "rsearchbox.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

DlgSelectItem::DlgSelectItem(QWidget *parent, const QString &title, const QString &prompt,
                             const QStringList &items, int *index, int width, int height)
    : RDialog(parent), m_index(index), m_initialIndex(index ? *index : -1)
{
    resize(480, 520);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    addSearchableList(this, layout, false, &txtLabel, &searchBox, &listWidget);
    buttonRow = GObjectForm::okCancelRow(this, "okButton", "cancelButton", &okButton, &cancelButton);
    layout->addLayout(buttonRow);

    connect(listWidget, &QListWidget::clicked, this, &DlgSelectItem::processClick);
    connect(listWidget, &QListWidget::doubleClicked, this, &DlgSelectItem::accept);
    connect(searchBox, &RSearchBox::searchTextChanged, this, &DlgSelectItem::performSearch);
    connect(searchBox, &RSearchBox::nextMatchClicked, this, &DlgSelectItem::findNextMatch);
    connect(searchBox, &RSearchBox::previousMatchClicked, this, &DlgSelectItem::findPreviousMatch);

    if (parent)
        placeCentered(parent, width, height);
    else
        resize(width, height);
    setWindowTitle(title);
    txtLabel->setText(prompt);
    listWidget->addItems(items);
    if (m_initialIndex >= 0 && m_initialIndex < listWidget->count())
        listWidget->setCurrentRow(m_initialIndex);
    enableOK(m_initialIndex >= 0);
}

void DlgSelectItem::enableOK(bool enable)
{
    okButton->setEnabled(enable);
}

void DlgSelectItem::performSearch(const QString &text)
{
    const int row = m_search.start(listWidget, text);
    if (text.isEmpty()) {
        if (m_initialIndex >= 0 && m_initialIndex < listWidget->count())
            listWidget->setCurrentRow(m_initialIndex);
        else
            listWidget->setCurrentRow(-1);
        enableOK(m_initialIndex >= 0);
    }
    searchBox->setMatchCount(m_search.count());
    showMatch(row);
}

void DlgSelectItem::findNextMatch()
{
    showMatch(m_search.step(1));
}

void DlgSelectItem::findPreviousMatch()
{
    showMatch(m_search.step(-1));
}

void DlgSelectItem::showMatch(int row)
{
    if (row < 0)
        return;
    listWidget->setCurrentRow(row);
    enableOK(true);
}

void DlgSelectItem::processClick(const QModelIndex &index)
{
    searchBox->clearClicked();
    listWidget->setCurrentRow(index.row());
    enableOK(index.row() >= 0);
}

void DlgSelectItem::accept()
{
    const int row = listWidget->currentRow();
    if (m_index)
        *m_index = row;
    if (row < 0)
        RDialog::reject();
    else
        RDialog::accept();
}

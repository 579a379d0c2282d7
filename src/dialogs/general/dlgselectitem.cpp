#include "dlgselectitem.h"

#include "listsearch.h"
#include "rsearchbox.h"

#include <QFont>
#include <QHBoxLayout>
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
    auto *top = new QHBoxLayout;
    txtLabel = new QLabel(QStringLiteral("TextLabel"), this);
    txtLabel->setObjectName(QStringLiteral("txtLabel"));
    searchBox = new RSearchBox(this);
    searchBox->setObjectName(QStringLiteral("searchBox"));
    top->addWidget(txtLabel);
    top->addSpacing(10);
    top->addWidget(searchBox);
    layout->addLayout(top);
    listWidget = new QListWidget(this);
    listWidget->setObjectName(QStringLiteral("listWidget"));
    QFont font = listWidget->font();
    font.setPointSize(8);
    listWidget->setFont(font);
    layout->addWidget(listWidget);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setAutoDefault(false);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, this, &DlgSelectItem::accept);
    connect(cancelButton, &QPushButton::clicked, this, &DlgSelectItem::reject);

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
    m_matchRows = matchingRows(listWidget, text);
    m_matchPosition = -1;
    if (text.isEmpty()) {
        if (m_initialIndex >= 0 && m_initialIndex < listWidget->count())
            listWidget->setCurrentRow(m_initialIndex);
        else
            listWidget->setCurrentRow(-1);
        enableOK(m_initialIndex >= 0);
    }
    searchBox->setMatchCount(m_matchRows.size());
    if (!m_matchRows.isEmpty()) {
        m_matchPosition = 0;
        showMatch();
    }
}

void DlgSelectItem::findNextMatch()
{
    m_matchPosition = steppedMatch(m_matchPosition, 1, m_matchRows.size());
    showMatch();
}

void DlgSelectItem::findPreviousMatch()
{
    m_matchPosition = steppedMatch(m_matchPosition, -1, m_matchRows.size());
    showMatch();
}

void DlgSelectItem::showMatch()
{
    if (m_matchPosition < 0 || m_matchPosition >= m_matchRows.size())
        return;
    const int row = m_matchRows.at(m_matchPosition);
    listWidget->setCurrentRow(row);
    enableOK(row >= 0);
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

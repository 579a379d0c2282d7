#include "dlgselectaxisvar.h"

#include "listsearch.h"
#include "rsearchbox.h"

#include <QCheckBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

DlgSelectAxisVar::DlgSelectAxisVar(QWidget *parent, const QString &prompt,
                                   const QStringList &labels, int *index, bool *reversed)
    : QDialog(parent, Qt::WindowTitleHint), m_index(index), m_reversed(reversed),
      m_callerIndex(index ? *index : -1), m_callerReversed(reversed && *reversed)
{
    resize(460, 500);
    setWindowTitle(QStringLiteral("Select Variable"));
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    auto *top = new QHBoxLayout;
    txtLabel = new QLabel(QStringLiteral("TextLabel"), this);
    txtLabel->setObjectName(QStringLiteral("txtLabel"));
    searchBox = new RSearchBox(this);
    searchBox->setObjectName(QStringLiteral("searchBox"));
    top->addWidget(txtLabel);
    top->addStretch();
    top->addWidget(searchBox);
    layout->addLayout(top);
    listWidget = new QListWidget(this);
    listWidget->setObjectName(QStringLiteral("listWidget"));
    QFont font = listWidget->font();
    font.setPointSize(8);
    listWidget->setFont(font);
    listWidget->setAlternatingRowColors(true);
    txtLabel->setBuddy(listWidget);
    layout->addWidget(listWidget);
    cbReverse_2 = new QCheckBox(QStringLiteral("Reverse range"), this);
    cbReverse_2->setObjectName(QStringLiteral("cbReverse_2"));
    layout->addWidget(cbReverse_2);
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
    connect(okButton, &QPushButton::clicked, this, &DlgSelectAxisVar::accept);
    connect(cancelButton, &QPushButton::clicked, this, &DlgSelectAxisVar::reject);

    connect(listWidget, &QListWidget::clicked, this, &DlgSelectAxisVar::varListClicked);
    connect(listWidget, &QListWidget::doubleClicked, this, &DlgSelectAxisVar::accept);
    connect(searchBox, &RSearchBox::searchTextChanged, this, &DlgSelectAxisVar::performSearch);
    connect(searchBox, &RSearchBox::nextMatchClicked, this, &DlgSelectAxisVar::findNextMatch);
    connect(searchBox, &RSearchBox::previousMatchClicked, this,
            &DlgSelectAxisVar::findPreviousMatch);

    // The prompt's first character becomes the mnemonic that focuses the list.
    txtLabel->setText(QStringLiteral("&") + prompt);
    listWidget->addItems(labels);
    if (m_callerIndex >= 0)
        setCurrent(m_callerIndex);
}

void DlgSelectAxisVar::setCurrent(int row)
{
    listWidget->setCurrentRow(row >= 0 && row < listWidget->count() ? row : -1);
    updateReverseBox();
}

void DlgSelectAxisVar::updateReverseBox()
{
    const int row = listWidget->currentRow();
    cbReverse_2->setChecked(row >= 0 && row == m_callerIndex && m_callerReversed);
}

void DlgSelectAxisVar::varListClicked()
{
    const int row = listWidget->currentRow();
    searchBox->clearClicked();
    setCurrent(row);
}

void DlgSelectAxisVar::performSearch(const QString &text)
{
    m_matchRows = matchingRows(listWidget, text);
    m_matchPosition = -1;
    if (text.isEmpty())
        setCurrent(m_callerIndex);
    searchBox->setMatchCount(m_matchRows.size());
    if (!m_matchRows.isEmpty()) {
        m_matchPosition = 0;
        setCurrent(m_matchRows.first());
    }
}

void DlgSelectAxisVar::findNextMatch()
{
    m_matchPosition = steppedMatch(m_matchPosition, 1, m_matchRows.size());
    if (m_matchPosition >= 0)
        setCurrent(m_matchRows.at(m_matchPosition));
}

void DlgSelectAxisVar::findPreviousMatch()
{
    m_matchPosition = steppedMatch(m_matchPosition, -1, m_matchRows.size());
    if (m_matchPosition >= 0)
        setCurrent(m_matchRows.at(m_matchPosition));
}

void DlgSelectAxisVar::accept()
{
    if (m_reversed)
        *m_reversed = cbReverse_2->isChecked();
    const int row = listWidget->currentRow();
    if (m_index)
        *m_index = row;
    if (row < 0)
        QDialog::reject();
    else
        QDialog::accept();
}

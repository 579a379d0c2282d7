#include "dlgselectaxisvar.h"

#include "gobjectformparts.h"
#include "listsearch.h"
#include "rsearchbox.h"

#include <QCheckBox>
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
    addSearchableList(this, layout, true, &txtLabel, &searchBox, &listWidget);
    listWidget->setAlternatingRowColors(true);
    txtLabel->setBuddy(listWidget);
    cbReverse_2 = new QCheckBox(QStringLiteral("Reverse range"), this);
    cbReverse_2->setObjectName(QStringLiteral("cbReverse_2"));
    layout->addWidget(cbReverse_2);
    layout->addLayout(
        GObjectForm::okCancelRow(this, "okButton", "cancelButton", &okButton, &cancelButton));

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
    const int row = m_search.start(listWidget, text);
    if (text.isEmpty())
        setCurrent(m_callerIndex);
    searchBox->setMatchCount(m_search.count());
    if (row >= 0)
        setCurrent(row);
}

void DlgSelectAxisVar::findNextMatch()
{
    const int row = m_search.step(1);
    if (row >= 0)
        setCurrent(row);
}

void DlgSelectAxisVar::findPreviousMatch()
{
    const int row = m_search.step(-1);
    if (row >= 0)
        setCurrent(row);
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

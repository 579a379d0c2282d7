/*
 * Adds a check box to the item list dialog and ties it to the selected row and to a flag of the
 * caller. A row change runs validateCheckState, which sets the box; the box's own signal then runs
 * toggleCheckState, which writes the flag. The box takes its first state from the flag before
 * either signal is connected, and a null flag leaves it unticked.
 */
#include "dlgselectcollectiontemplate.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QListWidget>

DlgSelectCollectionTemplate::DlgSelectCollectionTemplate(QWidget *parent, const QStringList &rows,
                                                         int *index, bool *customized)
    : DlgSelectItem(parent, tr("Creating collection..."), tr("Definition of collection variables"),
                    rows, index, 440, 520),
      m_customized(customized)
{
    setObjectName(QStringLiteral("DlgSelectCollectionTemplate"));
    mMoreQueriesCheckBox = new QCheckBox(tr("&Customized collection creation"), this);
    mMoreQueriesCheckBox->setObjectName(QStringLiteral("mMoreQueriesCheckBox"));
    mMoreQueriesCheckBox->setChecked(m_customized && *m_customized);
    if (buttonRow)
        buttonRow->insertWidget(0, mMoreQueriesCheckBox);
    // Connected after the base's preselection, which must not change the box.
    connect(listWidget, &QListWidget::currentRowChanged, this,
            &DlgSelectCollectionTemplate::validateCheckState);
    connect(mMoreQueriesCheckBox, &QCheckBox::stateChanged, this,
            &DlgSelectCollectionTemplate::toggleCheckState);
}

void DlgSelectCollectionTemplate::toggleCheckState()
{
    // Follows the box, so the flag always equals its state.
    if (m_customized)
        *m_customized = mMoreQueriesCheckBox->isChecked();
}

void DlgSelectCollectionTemplate::validateCheckState(int index)
{
    // Rows 0 and 1 both tick the box, but only row 0 lets the user untick it; any other index
    // unticks it and leaves it free.
    if (index == 0 || index == 1) {
        if (!mMoreQueriesCheckBox->isChecked())
            mMoreQueriesCheckBox->setChecked(true);
        mMoreQueriesCheckBox->setEnabled(index == 0);
    } else {
        mMoreQueriesCheckBox->setEnabled(true);
        if (mMoreQueriesCheckBox->isChecked())
            mMoreQueriesCheckBox->setChecked(false);
    }
}

/*
 * Builds one radio button per label, preselects the caller's choice and hands back the position of
 * the checked button on OK. Both accept and reject delete the buttons before the base class closes
 * the dialog, so the button list is empty once either has run.
 */
#include "dlgselectradiobutton.h"

#include "gobjectformparts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

DlgSelectRadioButton::DlgSelectRadioButton(QWidget *parent, const QString &title,
                                           const QStringList &labels, int *choice, int width,
                                           int height)
    : RDialog(parent), m_choice(choice), m_optionCount(labels.size())
{
    resize(458, 313);
    auto *grid = new QGridLayout(this);
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    grid->addItem(new QSpacerItem(20, 10), 0, 0);
    auto *column = new QVBoxLayout;
    groupBox = new QGroupBox(this);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    groupBox->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    column->addWidget(groupBox);
    column->addItem(new QSpacerItem(427, 10));
    column->addLayout(
        GObjectForm::okCancelRow(this, "okButton", "cancelButton", &okButton, &cancelButton));
    grid->addLayout(column, 1, 0);

    if (parent)
        placeCentered(parent, width, height);
    else
        resize(width, height);
    setWindowTitle(title);

    auto *groupLayout = new QVBoxLayout(groupBox);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    m_container = new QWidget(groupBox);
    groupLayout->addWidget(m_container);
    auto *vBoxLayout = new QVBoxLayout(m_container);
    vBoxLayout->setObjectName(QStringLiteral("vBoxLayout"));
    vBoxLayout->setSpacing(6);
    vBoxLayout->setContentsMargins(11, 11, 11, 11);
    for (const QString &label : labels) {
        // Sharing m_container as parent makes the buttons exclude one another.
        auto *button = new QRadioButton(label, m_container);
        vBoxLayout->addWidget(button);
        m_buttons << button;
    }
    // Without labels there is nothing to check.
    if (!m_buttons.isEmpty()) {
        // A start value outside the labels is pulled to the nearest one: with three labels 7
        // checks the last and -1 the first. A null choice starts at the first.
        const int initial = choice ? *choice : 0;
        m_buttons.at(std::clamp(initial, 0, m_optionCount - 1))->setChecked(true);
    }
}

void DlgSelectRadioButton::deleteButtons()
{
    // The buttons are children of m_container and have to go first: deleting the container first
    // would destroy them too and leave m_buttons with dead pointers.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    delete m_container;
    m_container = nullptr;
}

void DlgSelectRadioButton::accept()
{
    // Stays 0 when no button is checked. The index has to be read before deleteButtons empties the
    // list.
    int checked = 0;
    for (int i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons.at(i)->isChecked()) {
            checked = i;
            break;
        }
    }
    if (m_choice)
        *m_choice = checked;
    deleteButtons();
    RDialog::accept();
}

void DlgSelectRadioButton::reject()
{
    deleteButtons();
    RDialog::reject();
}

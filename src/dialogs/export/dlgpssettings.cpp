/*
 * Edits three print options through pointers to the caller's flags. The constructor loads the
 * flags into the widgets and accept() writes the widgets back; in between, the caller's values
 * stay as they were. Cancel goes to the inherited reject(), so it writes nothing.
 */
#include "dlgpssettings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The pointers are read here and written in accept(), both times unchecked, so none may be null
// and the flags must outlive the dialog.
DlgPSSettings::DlgPSSettings(QWidget *parent, bool *portrait, bool *fit, bool *showInfo)
    : RDialog(parent), m_portrait(portrait), m_fit(fit), m_showInfo(showInfo)
{
    // The widget members are null until this has run, and the lines below use them.
    buildForm();
    setHelpButton(PushButton1, QStringLiteral("IDH_PostscriptSettings"));
    (*m_portrait ? RadioButton1 : RadioButton2)->setChecked(true);
    CheckBox1->setChecked(*m_fit);
    CheckBox3->setChecked(*m_showInfo);
}

void DlgPSSettings::buildForm()
{
    setObjectName(QStringLiteral("DlgPSSettings"));
    setWindowTitle(QStringLiteral("PostScript Settings"));
    resize(343, 187);
    auto *layout = new QVBoxLayout(this);

    auto *group = new QGroupBox(QStringLiteral("Orientation"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto *row = new QHBoxLayout(group);
    // Both radio buttons get the group box as parent, which makes Qt treat them as exclusive:
    // checking one clears the other.
    RadioButton1 = new QRadioButton(QStringLiteral("Portrait"), group);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("Landscape"), group);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    row->addStretch();
    row->addWidget(RadioButton1);
    row->addStretch();
    row->addWidget(RadioButton2);
    row->addStretch();
    layout->addWidget(group);

    CheckBox1 = new QCheckBox(QStringLiteral("Fit to page"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox3 = new QCheckBox(QStringLiteral("Show collection info"), this);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    layout->addWidget(CheckBox1);
    layout->addWidget(CheckBox3);

    auto *buttons = new QHBoxLayout;
    PushButton1 = new QPushButton(QStringLiteral("Help"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setAutoDefault(false);
    PushButton2 = new QPushButton(QStringLiteral("OK"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    PushButton2->setDefault(true);
    PushButton3 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton3->setObjectName(QStringLiteral("PushButton3"));
    PushButton3->setAutoDefault(false);
    buttons->addWidget(PushButton1);
    buttons->addStretch();
    buttons->addWidget(PushButton2);
    buttons->addWidget(PushButton3);
    layout->addLayout(buttons);

    connect(PushButton2, &QPushButton::clicked, this, &DlgPSSettings::accept);
    connect(PushButton3, &QPushButton::clicked, this, &DlgPSSettings::reject);
    // Puts Help last in the Tab order although it stands leftmost in its row.
    setTabOrder(RadioButton1, RadioButton2);
    setTabOrder(RadioButton2, CheckBox1);
    setTabOrder(CheckBox1, CheckBox3);
    setTabOrder(CheckBox3, PushButton2);
    setTabOrder(PushButton2, PushButton3);
    setTabOrder(PushButton3, PushButton1);
}

// Reading the portrait button is enough, because with an exclusive pair an unchecked Portrait
// means Landscape.
void DlgPSSettings::accept()
{
    *m_portrait = RadioButton1->isChecked();
    *m_fit = CheckBox1->isChecked();
    *m_showInfo = CheckBox3->isChecked();
    // Closes after the flags are written, so the caller finds the new values as soon as exec
    // returns.
    RDialog::accept();
}

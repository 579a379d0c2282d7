/*
 * Offers two follow-up options as check boxes that start from the opener's flags. The flags are
 * read once in the constructor and written only in accept, so Cancel leaves them as they were.
 * Either pointer may be null: its box then starts unchecked and its state is not stored.
 */
#include "dlgcheckresults.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DlgCheckResults::DlgCheckResults(QWidget *parent, const QString &objectName, const QString &title,
                                 const QString &viewText, const QString &inspectText,
                                 const QString &text, bool *viewList, bool *inspect,
                                 bool inspectEnabled)
    : RDialog(parent), m_viewList(viewList), m_inspect(inspect)
{
    setObjectName(objectName);
    setWindowTitle(title);
    resize(311, 203);
    TextLabel1 = new QLabel(text, this);
    TextLabel1->setObjectName(QStringLiteral("TextLabel1"));
    TextLabel1->setWordWrap(true);
    CheckBox1 = new QCheckBox(viewText, this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(m_viewList && *m_viewList);
    CheckBox2 = new QCheckBox(inspectText, this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    // The flag decides the tick even when the box is disabled below, so a disabled option can
    // still show as checked.
    CheckBox2->setChecked(m_inspect && *m_inspect);
    CheckBox2->setEnabled(inspectEnabled);
    PBOK = new QPushButton(tr("OK"), this);
    PBOK->setObjectName(QStringLiteral("PBOK"));
    PBOK->setDefault(true);
    pbCancel = new QPushButton(tr("Cancel"), this);
    pbCancel->setObjectName(QStringLiteral("pbCancel"));
    // Without this, Cancel would become the default button while it has the focus, and Enter would
    // press it instead of OK.
    pbCancel->setAutoDefault(false);
    connect(PBOK, &QPushButton::clicked, this, &DlgCheckResults::accept);
    connect(pbCancel, &QPushButton::clicked, this, &DlgCheckResults::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(PBOK);
    buttons->addWidget(pbCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TextLabel1);
    layout->addWidget(CheckBox1);
    layout->addWidget(CheckBox2);
    layout->addStretch();
    layout->addLayout(buttons);
}

void DlgCheckResults::accept()
{
    if (m_viewList)
        *m_viewList = CheckBox1->isChecked();
    // Testing the enabled state keeps a greyed-out box from overwriting the flag.
    if (m_inspect && CheckBox2->isEnabled())
        *m_inspect = CheckBox2->isChecked();
    RDialog::accept();
}

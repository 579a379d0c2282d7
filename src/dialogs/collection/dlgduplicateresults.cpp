#include "dlgduplicateresults.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DlgDuplicateResults::DlgDuplicateResults(QWidget *parent, const QString &text, bool *viewList,
                                         bool *inspect)
    : RDialog(parent), m_viewList(viewList), m_inspect(inspect)
{
    setObjectName(QStringLiteral("DlgDuplicateResults"));
    setWindowTitle(tr("Identifying Duplicate Stations"));
    resize(311, 203);
    TextLabel1 = new QLabel(text, this);
    TextLabel1->setObjectName(QStringLiteral("TextLabel1"));
    TextLabel1->setWordWrap(true);
    CheckBox1 = new QCheckBox(tr("View duplicate station list"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setChecked(m_viewList && *m_viewList);
    CheckBox2 = new QCheckBox(tr("Inspect and edit duplicate stations"), this);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    if (m_inspect)
        CheckBox2->setChecked(*m_inspect);
    else
        CheckBox2->setEnabled(false);
    PBOK = new QPushButton(tr("OK"), this);
    PBOK->setObjectName(QStringLiteral("PBOK"));
    PBOK->setDefault(true);
    pbCancel = new QPushButton(tr("Cancel"), this);
    pbCancel->setObjectName(QStringLiteral("pbCancel"));
    pbCancel->setAutoDefault(false);
    connect(PBOK, &QPushButton::clicked, this, &DlgDuplicateResults::accept);
    connect(pbCancel, &QPushButton::clicked, this, &DlgDuplicateResults::reject);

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

void DlgDuplicateResults::accept()
{
    if (m_viewList)
        *m_viewList = CheckBox1->isChecked();
    if (m_inspect)
        *m_inspect = CheckBox2->isChecked();
    RDialog::accept();
}

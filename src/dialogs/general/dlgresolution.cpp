#include "dlgresolution.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

DlgResolution::DlgResolution(QWidget *parent, int screenResolution, int *resolution,
                             bool *transparent)
    : RDialog(parent),
      m_resolution(resolution),
      m_screenResolution(screenResolution),
      m_transparent(transparent)
{
    buildForm();
    connect(pbUseScreenRes, &QPushButton::clicked, this, &DlgResolution::useScreenRes);
    SpinBox1->setValue(*m_resolution < 1 ? DefaultResolution : *m_resolution);
    SpinBox1->selectAll();
    if (m_transparent) {
        cbTransparency->setChecked(*m_transparent);
    } else {
        cbTransparency->setChecked(false);
        cbTransparency->setEnabled(false);
    }
}

void DlgResolution::buildForm()
{
    resize(265, 185);
    setWindowTitle(QStringLiteral("Image Properties"));
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    layout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));

    SpinBox1 = new QSpinBox(this);
    SpinBox1->setObjectName(QStringLiteral("SpinBox1"));
    SpinBox1->setSuffix(QStringLiteral(" dpi"));
    SpinBox1->setRange(MinimumResolution, MaximumResolution);
    SpinBox1->setSingleStep(5);
    SpinBox1->setValue(MinimumResolution);
    layout->addWidget(SpinBox1);

    pbUseScreenRes = new QPushButton(QStringLiteral("Screen Resolution"), this);
    pbUseScreenRes->setObjectName(QStringLiteral("pbUseScreenRes"));
    pbUseScreenRes->setAutoDefault(false);
    layout->addWidget(pbUseScreenRes);
    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    cbTransparency = new QCheckBox(QStringLiteral("Transparent background"), this);
    cbTransparency->setObjectName(QStringLiteral("cbTransparency"));
    layout->addWidget(cbTransparency);
    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    PushButton1 = new QPushButton(QStringLiteral("OK"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setDefault(true);
    PushButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    PushButton2->setAutoDefault(false);
    buttons->addWidget(PushButton1);
    buttons->addWidget(PushButton2);
    layout->addLayout(buttons);
    connect(PushButton1, &QPushButton::clicked, this, &DlgResolution::accept);
    connect(PushButton2, &QPushButton::clicked, this, &DlgResolution::reject);

    setTabOrder(SpinBox1, pbUseScreenRes);
    setTabOrder(pbUseScreenRes, PushButton1);
    setTabOrder(PushButton1, PushButton2);
}

void DlgResolution::useScreenRes()
{
    SpinBox1->setValue(m_screenResolution);
}

void DlgResolution::accept()
{
    // A value typed but not yet confirmed counts as entered.
    SpinBox1->interpretText();
    *m_resolution = SpinBox1->value();
    QDialog::accept();
    if (m_transparent)
        *m_transparent = cbTransparency->isChecked();
}

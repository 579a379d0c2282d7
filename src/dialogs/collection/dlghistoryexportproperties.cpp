/*
 * Asks which stations and which records a history export covers, and hands the answers back
 * through two pointers owned by the opener. The constructor builds the form with fixed starting
 * values and does not read the variables, so their earlier contents never show. Only accept writes
 * to them; after Cancel they hold what they held before.
 */
#include "dlghistoryexportproperties.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

DlgHistoryExportProperties::DlgHistoryExportProperties(QWidget *parent, const QString &title,
                                                       int *stationSet, QString *filter)
    : RDialog(parent), m_stationSet(stationSet), m_filter(filter)
{
    setObjectName(QStringLiteral("DlgHistoryExportProperties"));
    resize(446, 168);
    setWindowTitle(title);
    label = new QLabel(tr("Station set:"), this);
    label->setObjectName(QStringLiteral("label"));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    cbStatSet = new QComboBox(this);
    cbStatSet->setObjectName(QStringLiteral("cbStatSet"));
    // The entry order is the stored code, since accept writes the list index. A new entry belongs
    // at the end, or the existing codes shift.
    cbStatSet->addItems({tr("Current station set"), tr("Current station")});
    cbStatSet->setCurrentIndex(0);
    label_2 = new QLabel(tr("Filter sub-string:"), this);
    label_2->setObjectName(QStringLiteral("label_2"));
    label_2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    leSubString = new QLineEdit(this);
    leSubString->setObjectName(QStringLiteral("leSubString"));
    label_3 = new QLabel(tr("Leave the filter sub-string empty to export all records."), this);
    label_3->setObjectName(QStringLiteral("label_3"));
    pbOK = new QPushButton(tr("OK"), this);
    pbOK->setObjectName(QStringLiteral("pbOK"));
    pbCancel = new QPushButton(tr("Cancel"), this);
    pbCancel->setObjectName(QStringLiteral("pbCancel"));
    connect(pbOK, &QPushButton::clicked, this, &DlgHistoryExportProperties::accept);
    connect(pbCancel, &QPushButton::clicked, this, &DlgHistoryExportProperties::reject);

    auto *grid = new QGridLayout;
    grid->addWidget(label, 0, 0);
    grid->addWidget(cbStatSet, 0, 1);
    grid->addWidget(label_2, 1, 0);
    grid->addWidget(leSubString, 1, 1);
    grid->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(pbOK);
    buttons->addWidget(pbCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(label_3);
    layout->addStretch();
    layout->addLayout(buttons);
}

// Either pointer may be null, which drops that answer. The sub-string is not trimmed, so a blank
// typed before or after it counts as part of the filter.
void DlgHistoryExportProperties::accept()
{
    if (m_stationSet)
        *m_stationSet = cbStatSet->currentIndex();
    if (m_filter)
        *m_filter = leSubString->text();
    RDialog::accept();
}

/*
 * Asks for two yes/no options and hands them back through pointers supplied by the opener. The
 * constructor builds the form, sets the starting choice and connects the buttons; accept is the
 * one place that writes through the pointers, so a cancelled dialog leaves the opener's flags
 * alone.
 */
#include "dlgsdnaggregationproperties.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Both pointers are kept without a null test and written in accept, so they must point to flags
// that outlive the dialog.
DlgSdnAggregationProperties::DlgSdnAggregationProperties(QWidget *parent, bool *bestOf,
                                                         bool *createInfos)
    : RDialog(parent), m_bestOf(bestOf), m_createInfos(createInfos)
{
    buildForm();
    // The incoming flags aren't read, so a choice made earlier doesn't reappear. The widgets must
    // already exist here, which is why buildForm comes first.
    rbBestOf->setChecked(true);
    cbCreateInfos->setChecked(false);
    connect(okButton, &QPushButton::clicked, this, &DlgSdnAggregationProperties::accept);
    connect(cancelButton, &QPushButton::clicked, this, &DlgSdnAggregationProperties::reject);
}

void DlgSdnAggregationProperties::buildForm()
{
    resize(667, 435);
    setWindowTitle(QStringLiteral("P35 Aggregation Properties"));
    auto *layout = new QVBoxLayout(this);
    auto explanation = [](const QString &text, const QString &name, QWidget *parent) {
        auto *l = new QLabel(text, parent);
        l->setObjectName(name);
        l->setWordWrap(true);
        return l;
    };
    auto *gbAlgorithm = new QGroupBox(QStringLiteral("Algorithm"), this);
    gbAlgorithm->setObjectName(QStringLiteral("gbAlgorithm"));
    auto *algorithm = new QVBoxLayout(gbAlgorithm);
    // Radio buttons with the same parent exclude each other, so checking one clears the other and
    // accept needs to ask only this one. Moving one to another parent would break that.
    rbBestOf = new QRadioButton(QStringLiteral("Best-Of"), gbAlgorithm);
    rbBestOf->setObjectName(QStringLiteral("rbBestOf"));
    rbUseAll = new QRadioButton(QStringLiteral("Use-All"), gbAlgorithm);
    rbUseAll->setObjectName(QStringLiteral("rbUseAll"));
    algorithm->addWidget(rbBestOf);
    algorithm->addWidget(explanation(
        QStringLiteral("Uses only contributing values with the best available quality."),
        QStringLiteral("tlBestOf"), gbAlgorithm));
    algorithm->addSpacing(6);
    algorithm->addWidget(rbUseAll);
    algorithm->addWidget(explanation(
        QStringLiteral("Uses all contributing values. Poorest available quality inheritance."),
        QStringLiteral("tlUseAll"), gbAlgorithm));
    layout->addWidget(gbAlgorithm);
    layout->addSpacing(10);
    cbCreateInfos = new QCheckBox(QStringLiteral("Create per-sample infos"), this);
    cbCreateInfos->setObjectName(QStringLiteral("cbCreateInfos"));
    layout->addWidget(cbCreateInfos);
    layout->addWidget(explanation(
        QStringLiteral("Per-sample infos contain the P01/P06 codes of contributing variables and "
                       "thus provide provenance information. Avoid creating infos for large "
                       "collections with millions of stations and/or very many variables."),
        QStringLiteral("tlCreateInfos"), this));
    // Takes up spare height, which keeps the line and the buttons at the bottom when the dialog
    // grows.
    layout->addStretch();
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // Leaves OK as the button that Return presses, even while Cancel has the focus.
    cancelButton->setAutoDefault(false);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
}

void DlgSdnAggregationProperties::accept()
{
    *m_bestOf = rbBestOf->isChecked();
    *m_createInfos = cbCreateInfos->isChecked();
    // Runs after both flags are written, so an opener that sees Accepted can read them at once.
    QDialog::accept();
}

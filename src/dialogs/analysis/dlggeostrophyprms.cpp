#include "dlggeostrophyprms.h"

#include "closingbuttons.h"
#include "huxvariable.h"
#include "rcollection.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString g6(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

DlgGeostrophyPrms::DlgGeostrophyPrms(QWidget *parent, RCollection *collection, int *referenceVar,
                                     double *referenceValue, double *distanceTolerance,
                                     double *equatorTolerance)
    : RDialog(parent),
      collection(collection),
      m_referenceVar(referenceVar),
      m_referenceValue(referenceValue),
      m_distanceTolerance(distanceTolerance),
      m_equatorTolerance(equatorTolerance)
{
    buildForm();
    setHelpButton(pbHelp, QStringLiteral("IDH_GEOSTRFLOWS"));
    connect(pbOK, &QPushButton::clicked, this, &DlgGeostrophyPrms::accept);
    connect(pbCancel, &QPushButton::clicked, this, &DlgGeostrophyPrms::reject);
    if (collection) {
        varIds = collection->variableIds(true, true);
        cbVar->addItems(collection->variableLabels(true, true, true, false));
    }
    cbVar->setCurrentIndex(std::max(0, static_cast<int>(varIds.indexOf(*m_referenceVar))));
    leVal->setText(g6(*m_referenceValue));
    leDistTol->setText(g6(*m_distanceTolerance));
    leEquTol->setText(g6(*m_equatorTolerance));
    connect(cbVar, QOverload<int>::of(&QComboBox::activated), this, &DlgGeostrophyPrms::processCB);
}

void DlgGeostrophyPrms::buildForm()
{
    resize(536, 323);
    setWindowTitle(QStringLiteral("Geostrophy Parameters"));
    auto *layout = new QVBoxLayout(this);
    layout->addSpacing(10);

    auto *groupBox = new QGroupBox(QStringLiteral("Reference Level"), this);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    auto *reference = new QGridLayout(groupBox);
    cbVar = new QComboBox(groupBox);
    cbVar->setObjectName(QStringLiteral("cbVar"));
    leVal = new QLineEdit(groupBox);
    leVal->setObjectName(QStringLiteral("leVal"));
    leVal->setMaximumWidth(80);
    auto *varLabel = new QLabel(QStringLiteral("&Variable"), groupBox);
    varLabel->setObjectName(QStringLiteral("TextLabel1"));
    varLabel->setBuddy(cbVar);
    auto *valueLabel = new QLabel(QStringLiteral("V&alue"), groupBox);
    valueLabel->setObjectName(QStringLiteral("TextLabel2"));
    valueLabel->setBuddy(leVal);
    reference->addWidget(varLabel, 0, 0);
    reference->addWidget(cbVar, 1, 0);
    reference->addWidget(valueLabel, 0, 1);
    reference->addWidget(leVal, 1, 1);
    reference->setColumnStretch(0, 1);
    layout->addWidget(groupBox);
    layout->addSpacing(10);

    auto *groupBox_2 = new QGroupBox(QStringLiteral("Station pair exclusion..."), this);
    groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
    auto *exclusion = new QGridLayout(groupBox_2);
    auto label = [groupBox_2](const QString &text, const QString &name, Qt::Alignment a) {
        auto *l = new QLabel(text, groupBox_2);
        l->setObjectName(name);
        l->setAlignment(a);
        return l;
    };
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    leDistTol = new QLineEdit(groupBox_2);
    leDistTol->setObjectName(QStringLiteral("leDistTol"));
    leEquTol = new QLineEdit(groupBox_2);
    leEquTol->setObjectName(QStringLiteral("leEquTol"));
    exclusion->addWidget(label(QStringLiteral("if station distance is less than:"), QStringLiteral("label"), right), 0, 0);
    exclusion->addWidget(leDistTol, 0, 1);
    exclusion->addWidget(label(QStringLiteral("km"), QStringLiteral("label_2"), Qt::AlignLeft), 0, 2);
    exclusion->addWidget(label(QStringLiteral("if mean position is closer to the Equator than:"),
                               QStringLiteral("label_3"), right), 1, 0);
    exclusion->addWidget(leEquTol, 1, 1);
    exclusion->addWidget(label(QStringLiteral("degrees"), QStringLiteral("label_4"), Qt::AlignLeft), 1, 2);
    layout->addWidget(groupBox_2);
    layout->addSpacing(10);
    const ClosingButtons closing = makeClosingButtons(this, "pbHelp", "pbOK", "pbCancel");
    pbHelp = closing.help;
    pbOK = closing.ok;
    pbCancel = closing.cancel;
    layout->addWidget(closing.line);
    layout->addLayout(closing.row);
    setTabOrder(cbVar, leVal);
    setTabOrder(leVal, pbOK);
    setTabOrder(pbOK, pbCancel);
    setTabOrder(pbCancel, pbHelp);
}

void DlgGeostrophyPrms::processCB(int index)
{
    if (!collection || index < 0 || index >= varIds.size())
        return;
    if (HUXVariable *v = collection->variable(varIds.at(index)))
        leVal->setText(g6(v->rangeMaximum()));
}

void DlgGeostrophyPrms::accept()
{
    // A field that is no number would silently become a reference level or
    // a limit of 0: OK waits until each holds one.
    QLineEdit *edits[3] = {leVal, leDistTol, leEquTol};
    double values[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        values[i] = edits[i]->text().trimmed().toDouble(&ok);
        if (!ok) {
            edits[i]->setFocus();
            edits[i]->selectAll();
            return;
        }
    }
    const int index = cbVar->currentIndex();
    if (index >= 0 && index < varIds.size())
        *m_referenceVar = varIds.at(index);
    *m_referenceValue = values[0];
    *m_distanceTolerance = values[1];
    *m_equatorTolerance = values[2];
    QDialog::accept();
}

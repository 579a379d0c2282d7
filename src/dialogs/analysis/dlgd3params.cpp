#include "dlgd3params.h"

#include "closingbuttons.h"
#include "huxvariable.h"
#include "textutils.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

DlgD3Params::DlgD3Params(QWidget *parent, const QList<HUXVariable *> &variables, int *variable,
                         double *lonScale, double *latScale, double *depthScale)
    : RDialog(parent), m_variable(variable), m_scales{lonScale, latScale, depthScale}
{
    buildForm();
    setHelpButton(PushButton1, QStringLiteral("IDH_3DPointEstimation"));
    connect(PushButton2, &QPushButton::clicked, this, &DlgD3Params::accept);
    connect(PushButton3, &QPushButton::clicked, this, &DlgD3Params::reject);
    listBox1->clear();
    for (const HUXVariable *v : variables) {
        if (!v)
            continue;
        variableIds.append(v->id());
        listBox1->addItem(textCodesToUnicode(v->displayLabel(false, false)));
    }
    // The list's row of the variable given, or explicitly none, so that
    // the list's first focus does not make its first row current.
    const int row = *m_variable >= 0 ? variableIds.indexOf(*m_variable) : -1;
    if (row >= 0)
        listBox1->setCurrentRow(row);
    else
        listBox1->setCurrentIndex(QModelIndex());
    QLineEdit *edits[3] = {lineEdit1, lineEdit2, lineEdit3};
    for (int i = 0; i < 3; ++i)
        edits[i]->setText(QString::number(*m_scales[i], 'g', 6));
}

void DlgD3Params::buildForm()
{
    resize(454, 325);
    setWindowTitle(QStringLiteral("3D Estimation Parameters"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    listBox1 = new QListWidget(this);
    listBox1->setObjectName(QStringLiteral("listBox1"));
    auto *varLabel = new QLabel(QStringLiteral("&Variable"), this);
    varLabel->setObjectName(QStringLiteral("textLabel1_2"));
    varLabel->setBuddy(listBox1);
    left->addWidget(varLabel);
    left->addWidget(listBox1);
    top->addLayout(left, 1);

    auto *groupBox1 = new QGroupBox(QStringLiteral("Averaging Length Scales"), this);
    groupBox1->setObjectName(QStringLiteral("groupBox1"));
    auto *scales = new QVBoxLayout(groupBox1);
    const char *texts[3] = {"L&ongitude [permille]", "L&atitude [permille]", "&Depth [m]"};
    QLineEdit **edits[3] = {&lineEdit1, &lineEdit2, &lineEdit3};
    for (int i = 0; i < 3; ++i) {
        auto *l = new QLabel(QLatin1String(texts[i]), groupBox1);
        l->setObjectName(QStringLiteral("textLabel%1").arg(i + 1));
        *edits[i] = new QLineEdit(groupBox1);
        (*edits[i])->setObjectName(QStringLiteral("lineEdit%1").arg(i + 1));
        l->setBuddy(*edits[i]);
        if (i > 0)
            scales->addStretch();
        scales->addWidget(l);
        scales->addWidget(*edits[i]);
    }
    top->addWidget(groupBox1);
    layout->addLayout(top);
    const ClosingButtons closing = makeClosingButtons(this, "PushButton1", "PushButton2", "PushButton3");
    PushButton1 = closing.help;
    PushButton2 = closing.ok;
    PushButton3 = closing.cancel;
    layout->addWidget(closing.line);
    layout->addLayout(closing.row);
}

void DlgD3Params::accept()
{
    const int row = listBox1->currentRow();
    if (row < 0 || row >= variableIds.size()) {
        QDialog::reject();
        return;
    }
    *m_variable = variableIds.at(row);
    const QLineEdit *edits[3] = {lineEdit1, lineEdit2, lineEdit3};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const double v = edits[i]->text().trimmed().toDouble(&ok);
        if (ok)
            *m_scales[i] = v;
    }
    if (*m_variable < 0 || !(*m_scales[0] > 0) || !(*m_scales[1] > 0) || !(*m_scales[2] > 0)) {
        QDialog::reject();
        return;
    }
    QDialog::accept();
}

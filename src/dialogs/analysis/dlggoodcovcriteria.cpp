/*
 * Fills a form from a criteria object, lets the user edit it and writes the values back only when
 * at least one differs. The constructor builds the widgets before anything else, because
 * connecting the buttons and loading the values both use the pointers that buildForm sets. Until
 * OK is pressed, edits and the default values live in the fields alone. The accept step then reads
 * the object again, compares it with the fields and either stores and saves the whole set or
 * closes as rejected.
 */
#include "dlggoodcovcriteria.h"

#include "huxcollection.h"
#include "huxvariable.h"
#include "rgoodcovcriteria.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QString goodCovG6(double value)
{
    return QString::number(value, 'g', 6);
}

QLabel *label(const QString &text, QWidget *parent, const QString &name,
              Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAlignment(alignment);
    return l;
}

} // namespace

// The criteria pointer is kept and used again in accept, so the object must exist for as long as
// the dialog does, and it must not be null.
DlgGoodCovCriteria::DlgGoodCovCriteria(QWidget *parent, RGoodCovCriteria *criteria)
    : RDialog(parent), criteria(criteria)
{
    buildForm();
    setHelpButton(buttonHelp, QStringLiteral("IDH_GoodCovCriteria"));
    connect(buttonDfltSettings, &QPushButton::clicked, this, &DlgGoodCovCriteria::dfltSettings);
    connect(buttonOk, &QPushButton::clicked, this, &DlgGoodCovCriteria::accept);
    connect(buttonCancel, &QPushButton::clicked, this, &DlgGoodCovCriteria::reject);

    int count, percent;
    double gapMin, slope, gapMax;
    // The five outputs come in the order count, percent, gap minimum, slope, gap maximum; accept
    // passes them to set in the same order.
    criteria->get(&count, &percent, &gapMin, &slope, &gapMax);
    spinMinVals->setValue(count);
    spinMinVals->selectAll();
    spinMinPerc->setValue(percent);
    editGapMin->setText(goodCovG6(gapMin));
    editGapSlope->setText(goodCovG6(slope));
    editGapMax->setText(goodCovG6(gapMax));
    const HUXCollection *collection = criteria->collection();
    // Without a collection or a primary variable the label ends after "Z=".
    const HUXVariable *primary = collection ? collection->primaryVariable() : nullptr;
    tlPrimVarSpec->setText(
        QStringLiteral("with Z=%1").arg(primary ? primary->displayLabel(true, false) : QString()));
}

void DlgGoodCovCriteria::buildForm()
{
    resize(743, 344);
    setWindowTitle(QStringLiteral("Good Coverage Criteria"));
    auto *layout = new QVBoxLayout(this);
    QLabel *explanation = label(
        QStringLiteral("Calculation of derived variables such as Dynamic Height, Brunt Vaisala "
                       "Frequency, Derivative, Integral or Geostrophic Velocity requires good data "
                       "coverage. A derived variable is not calculated if any of the input "
                       "variables fails one or more of the tests below."),
        this, QStringLiteral("TextLabel4"), Qt::AlignTop | Qt::AlignLeft);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    layout->addSpacing(10);

    auto *grid = new QGridLayout;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    spinMinVals = new QSpinBox(this);
    spinMinVals->setObjectName(QStringLiteral("spinMinVals"));
    // The range also limits what accept can store, as the spin box clamps every value to 0 to 999.
    spinMinVals->setRange(0, 999);
    spinMinPerc = new QSpinBox(this);
    spinMinPerc->setObjectName(QStringLiteral("spinMinPerc"));
    spinMinPerc->setRange(0, 100);
    spinMinPerc->setSuffix(QStringLiteral(" %"));
    auto edit = [this](const QString &name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        return e;
    };
    editGapMin = edit(QStringLiteral("editGapMin"));
    editGapSlope = edit(QStringLiteral("editGapSlope"));
    editGapMax = edit(QStringLiteral("editGapMax"));
    QLabel *countLabel = label(QStringLiteral("&Number of samples with data:  >"), this,
                               QStringLiteral("TextLabel6"), right);
    // The ampersand in the label text makes a keyboard shortcut that moves the focus to the buddy,
    // here Alt+N to the count box.
    countLabel->setBuddy(spinMinVals);
    QLabel *percentLabel = label(QStringLiteral("&Fraction of samples with data:  >"), this,
                                 QStringLiteral("TextLabel6_2"), right);
    percentLabel->setBuddy(spinMinPerc);
    QLabel *gapLabel = label(QStringLiteral("&Data gaps:  <"), this, QStringLiteral("TextLabel10"), right);
    gapLabel->setBuddy(editGapMin);
    grid->addWidget(countLabel, 0, 0);
    grid->addWidget(spinMinVals, 0, 1);
    grid->addWidget(percentLabel, 1, 0);
    grid->addWidget(spinMinPerc, 1, 1);
    grid->addWidget(gapLabel, 2, 0);
    // Rows 2 to 4 spell out the gap rule as a formula, min(a + b * Z, c). With 175, 0.5 and 700
    // the allowed gap is 675 at Z=1000, and from Z=1050 on it stays at 700.
    grid->addWidget(label(QStringLiteral(" min ("), this, QStringLiteral("label")), 2, 1);
    grid->addWidget(editGapMin, 3, 1);
    grid->addWidget(label(QStringLiteral("+"), this, QStringLiteral("TextLabel7"), Qt::AlignCenter), 3, 2);
    grid->addWidget(editGapSlope, 3, 3);
    grid->addWidget(label(QStringLiteral("* Z ,"), this, QStringLiteral("TextLabel8"), Qt::AlignCenter), 3, 4);
    grid->addWidget(editGapMax, 4, 1);
    grid->addWidget(label(QStringLiteral(")"), this, QStringLiteral("TextLabel9")), 4, 2);
    layout->addLayout(grid);
    // The placeholder is visible only until the constructor sets the text with the primary
    // variable's label.
    tlPrimVarSpec = label(QStringLiteral("with Z=%1"), this, QStringLiteral("tlPrimVarSpec"));
    layout->addWidget(tlPrimVarSpec);
    layout->addSpacing(10);

    auto *defaults = new QHBoxLayout;
    defaults->addStretch();
    buttonDfltSettings = new QPushButton(QStringLiteral("Default Settings"), this);
    buttonDfltSettings->setObjectName(QStringLiteral("buttonDfltSettings"));
    buttonDfltSettings->setMinimumWidth(140);
    // Push buttons in a dialog are auto-default unless told otherwise; turning this off keeps
    // Return on OK while another button has the focus.
    buttonDfltSettings->setAutoDefault(false);
    defaults->addWidget(buttonDfltSettings);
    layout->addLayout(defaults);

    auto *buttons = new QHBoxLayout;
    buttonHelp = new QPushButton(QStringLiteral("Help"), this);
    buttonHelp->setObjectName(QStringLiteral("buttonHelp"));
    buttonHelp->setShortcut(QKeySequence(QStringLiteral("F1")));
    buttonHelp->setAutoDefault(false);
    buttonOk = new QPushButton(QStringLiteral("OK"), this);
    buttonOk->setObjectName(QStringLiteral("buttonOk"));
    buttonOk->setDefault(true);
    buttonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    buttonCancel->setAutoDefault(false);
    buttons->addWidget(buttonHelp);
    buttons->addStretch();
    buttons->addWidget(buttonOk);
    buttons->addWidget(buttonCancel);
    layout->addLayout(buttons);

    // Tab would otherwise follow the order of creation, in which Help comes before OK; this chain
    // moves it to the end.
    setTabOrder(spinMinVals, spinMinPerc);
    setTabOrder(spinMinPerc, editGapMin);
    setTabOrder(editGapMin, editGapSlope);
    setTabOrder(editGapSlope, editGapMax);
    setTabOrder(editGapMax, buttonDfltSettings);
    setTabOrder(buttonDfltSettings, buttonOk);
    setTabOrder(buttonOk, buttonCancel);
    setTabOrder(buttonCancel, buttonHelp);
}

void DlgGoodCovCriteria::dfltSettings()
{
    spinMinVals->setValue(4);
    spinMinPerc->setValue(60);
    editGapMin->setText(QStringLiteral("175"));
    editGapSlope->setText(QStringLiteral("0.5"));
    editGapMax->setText(QStringLiteral("700"));
}

void DlgGoodCovCriteria::accept()
{
    int count, percent;
    double values[3];
    // Starts from the stored values, so that a field that is unchanged or can't be read passes its
    // old value on to set.
    criteria->get(&count, &percent, &values[0], &values[1], &values[2]);
    bool changed = false;
    if (spinMinVals->value() != count) {
        count = spinMinVals->value();
        changed = true;
    }
    if (spinMinPerc->value() != percent) {
        percent = spinMinPerc->value();
        changed = true;
    }
    // A text that is no number keeps the current value.
    const QLineEdit *edits[3] = {editGapMin, editGapSlope, editGapMax};
    // The index ties each field to its value: 0 is the gap minimum, 1 the slope, 2 the upper
    // limit. Both arrays must keep this order.
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        // The fields show 6 significant digits: a value with more is
        // replaced by what is shown.
        const double v = edits[i]->text().trimmed().toDouble(&ok);
        if (ok && v != values[i]) {
            values[i] = v;
            changed = true;
        }
    }
    // Closing as rejected tells the opener that nothing needs recalculating; Accepted thus means
    // that a changed set was stored.
    if (!changed) {
        QDialog::reject();
        return;
    }
    // The call to save takes no values, so the object must hold the new ones first.
    criteria->set(count, percent, values[0], values[1], values[2]);
    criteria->save();
    QDialog::accept();
}

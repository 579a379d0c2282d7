/*
 * Turns eight settings owned by the caller into combo boxes and back. The constructor builds the
 * form, fills each box from its setting and keeps the vectors of stored values that the fillers
 * return, so that a box's index leads to its value. enableControls() then shows the rows that the
 * chosen input pair and the fixed kind call for, and runs again whenever the pair changes.
 * accept() reads the four pressure and temperature boxes first, refuses a typed number that
 * collides with a choice marker, and only then writes through the caller's pointers.
 */
#include "dlgcarbonproperties.h"

#include "dialoghelpers.h"
#include "drvdvartypes.h"
#include "widgetfillers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

using namespace DRVDVART;

namespace {

// Rows of the carbonate input-pair table.
enum { AlkDic = 0, AlkPh = 1, DicPh = 3, Fco2Ph = 5 };
// Combo-box positions of the pressure and temperature choices.
enum { InSitu = 0, PressureVariable = 1, PressureValue = 2, TemperatureVariable = 2, TemperatureValue = 3 };

// The smallest of the markers the choices store (1e10, 2e10, 3e10).
constexpr double CarbonTypedValueLimit = 1e10;

QComboBox *makeCombo(QWidget *parent, const char *name, bool editable, int minimumWidth)
{
    auto *c = new QComboBox(parent);
    // combo() finds the box by this name, so it has to stay unique within the dialog.
    c->setObjectName(QLatin1String(name));
    c->setEditable(editable);
    // A typed text stays the box's text; it never becomes an item.
    c->setInsertPolicy(QComboBox::NoInsert);
    // A width of 0 leaves the size to Qt's own hint.
    if (minimumWidth > 0)
        c->setMinimumWidth(minimumWidth);
    return c;
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, QWidget *buddy)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The buddy makes the & letter of the text work: Alt+H on "p&H Scale:" moves the focus to its
    // box. The box therefore has to be created before its label.
    l->setBuddy(buddy);
    return l;
}

// Label and box are hidden together, so that the grid row closes up instead of leaving half of it
// behind.
void showRow(QLabel *label, QComboBox *box, bool shown)
{
    label->setVisible(shown);
    box->setVisible(shown);
}

// Puts a box back to its first item if it still shows the given choice unedited. Index and text
// are both compared, because typing in an editable box can change the text and leave the index:
// with 500 typed over the item at index 1, the texts differ and the 500 stays.
void resetChoice(QComboBox *box, int choice)
{
    if (box->currentIndex() == choice && box->currentText() == box->itemText(choice))
        box->setCurrentIndex(InSitu);
}

} // namespace

DlgCarbonProperties::DlgCarbonProperties(QWidget *parent, const QString &title, RCollection *collection, int kind,
                                         int *constants, int *inputPair, double *inputPressure,
                                         double *inputTemperature, double *outputPressure,
                                         double *outputTemperature, int *inputPhScale, int *outputPhScale)
    : RDialog(parent),
      collection(collection),
      kind(kind),
      constants(constants),
      inputPair(inputPair),
      inputPressure(inputPressure),
      inputTemperature(inputTemperature),
      outputPressure(outputPressure),
      outputTemperature(outputTemperature),
      inputPhScale(inputPhScale),
      outputPhScale(outputPhScale)
{
    buildForm();
    setWindowTitle(title);
    // Each vector kept here runs parallel to the items of its box; accept() looks up the selected
    // index in it to get the value to store.
    constantChoices = fillCarbonConstantsCombo(cbConstants, *constants);
    pairChoices = fillCarbonInputPairCombo(cbInputVars, kind, *inputPair);
    phScaleChoices = fillPhScaleCombo(cbInpPHS, *inputPhScale);
    // The result is not kept: accept() reads both scale boxes through phScaleChoices, so both
    // fills must list the same scales in the same order.
    fillPhScaleCombo(cbPHS, *outputPhScale);
    pressureChoices = fillInputPressureCombo(cbPressIn, *inputPressure);
    outputPressureChoices = fillInputPressureCombo(cbPress, *outputPressure);
    temperatureChoices = fillInputTemperatureCombo(cbTempIn, *inputTemperature);
    outputTemperatureChoices = fillInputTemperatureCombo(cbTemp, *outputTemperature);
    // Called once by hand, because the connection below is made after the filling and so does not
    // report the initial pair.
    enableControls();
    connect(cbInputVars, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DlgCarbonProperties::enableControls);
}

void DlgCarbonProperties::buildForm()
{
    setWindowTitle(QStringLiteral("Carbon Parameter Settings"));
    resize(344, 409);
    cbConstants = makeCombo(this, "cbConstants", false, 150);
    auto *tlConstants = makeLabel(this, "tlConstants", QStringLiteral("&Equilibrium constants:"), cbConstants);
    auto *constantsRow = new QHBoxLayout;
    constantsRow->addWidget(tlConstants);
    constantsRow->addWidget(cbConstants, 1);

    gbInput = new QGroupBox(QStringLiteral("Input settings"), this);
    gbInput->setObjectName(QStringLiteral("gbInput"));
    cbInputVars = makeCombo(gbInput, "cbInputVars", false, 150);
    cbPressIn = makeCombo(gbInput, "cbPressIn", true, 150);
    cbTempIn = makeCombo(gbInput, "cbTempIn", true, 0);
    cbInpPHS = makeCombo(gbInput, "cbInpPHS", false, 0);
    auto *tlInputVars = makeLabel(gbInput, "tlInputVars", QStringLiteral("Input Variables:"), cbInputVars);
    tlInpPress = makeLabel(gbInput, "tlInpPress", QStringLiteral("&Pressure [dBar]:"), cbPressIn);
    tlInpTemp = makeLabel(gbInput, "tlInpTemp", QStringLiteral("&Temperature [deg C]:"), cbTempIn);
    tlInpPHS = makeLabel(gbInput, "tlInpPHS", QStringLiteral("p&H Scale:"), cbInpPHS);
    auto *inputGrid = new QGridLayout(gbInput);
    const QList<QPair<QLabel *, QComboBox *>> inputRows = {
        {tlInputVars, cbInputVars}, {tlInpPress, cbPressIn}, {tlInpTemp, cbTempIn}, {tlInpPHS, cbInpPHS}};
    for (int r = 0; r < inputRows.size(); ++r) {
        inputGrid->addWidget(inputRows.at(r).first, r, 0);
        inputGrid->addWidget(inputRows.at(r).second, r, 1);
    }
    inputGrid->setColumnStretch(1, 1);

    gbOutput = new QGroupBox(QStringLiteral("Output settings"), this);
    gbOutput->setObjectName(QStringLiteral("gbOutput"));
    cbPress = makeCombo(gbOutput, "cbPress", true, 150);
    cbTemp = makeCombo(gbOutput, "cbTemp", true, 0);
    cbPHS = makeCombo(gbOutput, "cbPHS", false, 0);
    tlPress = makeLabel(gbOutput, "tlPress", QStringLiteral("&Pressure [dBar]:"), cbPress);
    tlTemp = makeLabel(gbOutput, "tlTemp", QStringLiteral("&Temperature [deg C]:"), cbTemp);
    tlPHS = makeLabel(gbOutput, "tlPHS", QStringLiteral("p&H Scale:"), cbPHS);
    auto *outputGrid = new QGridLayout(gbOutput);
    const QList<QPair<QLabel *, QComboBox *>> outputRows = {{tlPress, cbPress}, {tlTemp, cbTemp}, {tlPHS, cbPHS}};
    for (int r = 0; r < outputRows.size(); ++r) {
        outputGrid->addWidget(outputRows.at(r).first, r, 0);
        outputGrid->addWidget(outputRows.at(r).second, r, 1);
    }
    outputGrid->setColumnStretch(1, 1);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("pbOK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("pbCancel"));
    // Without autoDefault, Cancel does not become the default button when it has the focus, so
    // Return still presses OK.
    cancel->setAutoDefault(false);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, &DlgCarbonProperties::accept);
    connect(cancel, &QPushButton::clicked, this, &DlgCarbonProperties::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(constantsRow);
    layout->addWidget(gbInput);
    layout->addWidget(gbOutput);
    layout->addStretch();
    layout->addLayout(bottom);
}

QComboBox *DlgCarbonProperties::combo(const char *name) const
{
    // The search is recursive, so boxes inside the two groups are found as well; an unknown name
    // gives null.
    return findChild<QComboBox *>(QLatin1String(name));
}

void DlgCarbonProperties::enableControls()
{
    // An index without an entry gives -1. That matches no pH pair, so the scale row is hidden, but
    // it also differs from AlkDic, so pressure and temperature stay shown.
    const int pair = pairChoices.value(cbInputVars->currentIndex(), -1);
    showRow(tlInpPHS, cbInpPHS, pair == AlkPh || pair == DicPh || pair == Fco2Ph);
    const bool inputPlace = pair != AlkDic;
    showRow(tlInpPress, cbPressIn, inputPlace);
    showRow(tlInpTemp, cbTempIn, inputPlace);
    // accept() stores hidden rows too, so a "variable" choice the user can no longer see goes back
    // to the first item. A typed number stays, and picking another pair later does not bring the
    // earlier choice back.
    if (!inputPlace) {
        resetChoice(cbPressIn, PressureVariable);
        resetChoice(cbTempIn, TemperatureVariable);
    }
    // The output rows depend on kind alone, which does not change with the input pair.
    const bool outputPh = kind == PH_TCO2TALK || kind == PH_ANYP;
    showRow(tlPHS, cbPHS, outputPh);
    // Relies on the order of the kind constants: from TCO2_ANYP to PCO2_FCO2, both included, there
    // are no output pressure and temperature rows.
    const bool outputPlace = kind < TCO2_ANYP || kind > PCO2_FCO2;
    showRow(tlPress, cbPress, outputPlace);
    showRow(tlTemp, cbTemp, outputPlace);
    if (!outputPlace) {
        resetChoice(cbPress, PressureVariable);
        resetChoice(cbTemp, TemperatureVariable);
    }
    // Hides the whole group when it would be an empty frame.
    gbOutput->setVisible(outputPh || outputPlace);
}

bool DlgCarbonProperties::isTypedNumber(const QComboBox *box)
{
    bool isNumber = false;
    QLocale::c().toDouble(box->currentText().trimmed(), &isNumber);
    return isNumber;
}

// The text goes before the index, because the two can disagree in an editable box: with index 0
// and " 250 " typed, the result is 250.
double DlgCarbonProperties::readValue(const QComboBox *box, const QVector<double> &choices)
{
    const QString text = box->currentText().trimmed();
    bool isNumber = false;
    // The C locale takes a dot as the decimal point whatever the user's system setting, so 12.5 is
    // read the same everywhere.
    const double number = QLocale::c().toDouble(text, &isNumber);
    if (isNumber)
        return number;
    // The last item is the place for a number; its own text is none.
    const int last = box->count() - 1;
    // With three items, last is 2 and items 0 and 1 are compared. The second bound covers a vector
    // shorter than the list.
    for (int i = 0; i < last && i < choices.size(); ++i) {
        if (box->itemText(i) == text)
            return choices.at(i);
    }
    // An index outside the vector, such as -1, gives the first choice, or 0.0 if the vector is
    // empty.
    return choices.value(box->currentIndex(), choices.value(InSitu));
}

void DlgCarbonProperties::accept()
{
    const struct
    {
        QComboBox *box;
        const QVector<double> &choices;
        double value;
    } places[] = {{cbPressIn, pressureChoices, 0.0},
                  {cbTempIn, temperatureChoices, 0.0},
                  {cbPress, outputPressureChoices, 0.0},
                  {cbTemp, outputTemperatureChoices, 0.0}};
    // Values are collected here and written after the loop, so a refusal at the fourth box still
    // leaves the caller's settings as they were.
    double values[4];
    // Hidden rows are written back as well, with whatever they hold.
    for (int i = 0; i < 4; ++i) {
        const auto &p = places[i];
        values[i] = readValue(p.box, p.choices);
        // 1e10, 2e10 and 3e10 stand for the list's choices: a typed
        // number there would be stored as one of them.
        if (p.box->isVisibleTo(this) && isTypedNumber(p.box) && values[i] >= CarbonTypedValueLimit) {
            // A box in a hidden group also counts as hidden and is not refused, since the user
            // could not reach it to correct it. Typed into a visible box, 9999 passes, while 1e10
            // and 2.5e10 are refused.
            showMessageBox(this, windowTitle(),
                           QStringLiteral("%1 cannot be used: typed pressures and temperatures "
                                          "must be below 1e10, which marks a choice of the list.")
                               .arg(p.box->currentText().trimmed()),
                           QString(), QMessageBox::Warning);
            p.box->setFocus();
            if (QLineEdit *edit = p.box->lineEdit())
                edit->selectAll();
            // Stops at the first refused box; a second one is reported at the next OK.
            return;
        }
    }
    *constants = constantChoices.value(cbConstants->currentIndex(), 3);
    *inputPair = pairChoices.value(cbInputVars->currentIndex(), *inputPair);
    *inputPhScale = phScaleChoices.value(cbInpPHS->currentIndex(), 0);
    *outputPhScale = phScaleChoices.value(cbPHS->currentIndex(), 0);
    *inputPressure = values[0];
    *inputTemperature = values[1];
    *outputPressure = values[2];
    *outputTemperature = values[3];
    QDialog::accept();
}

/*
 * Edits the label, units, digits, postfix expression and input list of an expression variable
 * through pointers supplied by the opener. The constructor builds the form, fills it from those
 * pointers and then connects the signals. Text and digits are copied back by storeInput when the
 * dialog is accepted, while the input list is changed in place by each add and delete. OK
 * validates the expression before storing; Save As stores without that step and raises a flag for
 * the opener to act on.
 */
#include "dlgexpression.h"

#include "derivedformparts.h"
#include "dialoghelpers.h"
#include "dlginfixexpression.h"
#include "huxerror.h"
#include "huxvariable.h"
#include "postfixvalidation.h"
#include "rcollection.h"
#include "rmacro.h"
#include "textutils.h"

#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

const QString ExpressionTitle = QStringLiteral("Expression Derived Variable");

using DerivedForm::makeButton;

QLabel *wrappedLabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

} // namespace

// Label, units, digits, expression and inputIds are dereferenced without a test, so they must be
// valid for as long as the dialog lives. Just saveAsMacro may be null.
DlgExpression::DlgExpression(QWidget *parent, RCollection *collection, QString *label, QString *units,
                             int *digits, QString *expression, QVector<int> *inputIds, bool *saveAsMacro)
    : RDialog(parent),
      opener(parent),
      collection(collection),
      label(label),
      units(units),
      digits(digits),
      expression(expression),
      inputIds(inputIds),
      saveAsMacro(saveAsMacro)
{
    // Has to come first, since the lines below use the widgets it creates.
    buildForm();
    mcrLabel->setText(*label);
    mcrLabel->selectAll();
    mcrUnit->setText(*units);
    fmtPrecision->setValue(*digits);

    // Row r of the choices list is later read as choiceIds[r], so both calls must deliver the same
    // variables in the same order.
    inpvChoices->addItems(collection->variableLabels(true, true, false, true));
    choiceIds = collection->variableIds(true, true);

    // The dialog owns this document, not the editor, which is why the destructor has to replace
    // it.
    document.reset(new QTextDocument);
    document->setPlainText(*expression);
    exprTextEdit->setDocument(document.get());
    // Nothing is selected yet; processLBChoices enables the button once a row becomes current.
    inpvAdd->setEnabled(false);
    fillDefinedList();

    // The connections follow the filling, so no slot runs on a half-filled form.
    connect(saveButton, &QPushButton::clicked, this, &DlgExpression::processSaveAs);
    // processValidate is overloaded, and the lambda picks the version without arguments.
    connect(pbValidate, &QPushButton::clicked, this, [this] { processValidate(); });
    connect(pbInfix, &QPushButton::clicked, this, &DlgExpression::getInfixExpr);
    connect(inpvAdd, &QPushButton::clicked, this, &DlgExpression::processAdd);
    connect(inpvDelete, &QPushButton::clicked, this, &DlgExpression::processDelete);
    connect(inpvChoices, &QListWidget::doubleClicked, this, &DlgExpression::processAdd);
    connect(inpvChoices, &QListWidget::currentRowChanged, this, &DlgExpression::processLBChoices);
    connect(inpvDefined, &QListWidget::doubleClicked, this, &DlgExpression::processDelete);
    connect(inpvDefined, &QListWidget::currentRowChanged, this, &DlgExpression::processLBDefined);
    connect(okButton, &QPushButton::clicked, this, &DlgExpression::accept);
    connect(cancelButton, &QPushButton::clicked, this, &DlgExpression::reject);
}

DlgExpression::~DlgExpression()
{
    // The editor must let go of the document before it goes.
    exprTextEdit->setDocument(new QTextDocument(exprTextEdit));
}

// The groups are made top to bottom: the order of making is the tab order.
void DlgExpression::buildForm()
{
    setWindowTitle(QStringLiteral("Edit Expression"));
    resize(760, 728);
    QFont listFont = font();
    listFont.setPointSize(8);
    QGroupBox *names = buildNamesGroup();
    QGroupBox *inputs = buildInputVariablesGroup(listFont);
    QGroupBox *postfix = buildPostfixGroup();
    QHBoxLayout *bottom = buildButtonRow();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(names);
    layout->addWidget(inputs, 1);
    layout->addWidget(postfix, 1);
    layout->addLayout(bottom);
    setHelpButton(helpButton, QStringLiteral("IDH_DerivedVarExpression"));
}

QGroupBox *DlgExpression::buildNamesGroup()
{
    auto *names = new QGroupBox(this);
    auto *grid = new QGridLayout(names);
    mcrLabel = new QLineEdit(names);
    mcrLabel->setObjectName(QStringLiteral("mcrLabel"));
    mcrUnit = new QLineEdit(names);
    mcrUnit->setObjectName(QStringLiteral("mcrUnit"));
    fmtPrecision = new QSpinBox(names);
    fmtPrecision->setObjectName(QStringLiteral("fmtPrecision"));
    // The spin box limits what it is given: 12 digits would show as 8, and OK would then store 8.
    fmtPrecision->setRange(0, 8);
    fmtPrecision->setValue(3);
    const struct
    {
        const char *text;
        QWidget *buddy;
    } labels[] = {{"&Label", mcrLabel}, {"&Units", mcrUnit}, {"Di&gits", fmtPrecision}};
    // Column c holds a label in row 0 and its field in row 1. The buddy link makes the label's
    // shortcut, such as Alt+L, move the focus to that field.
    for (int c = 0; c < 3; ++c) {
        auto *l = new QLabel(QLatin1String(labels[c].text), names);
        l->setBuddy(labels[c].buddy);
        grid->addWidget(l, 0, c);
        grid->addWidget(labels[c].buddy, 1, c);
    }
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    return names;
}

QGroupBox *DlgExpression::buildInputVariablesGroup(const QFont &listFont)
{
    auto *inputs = new QGroupBox(QStringLiteral("Input Variables"), this);
    inpvDefined = new QListWidget(inputs);
    inpvDefined->setObjectName(QStringLiteral("inpvDefined"));
    inpvDefined->setFont(listFont);
    inpvChoices = new QListWidget(inputs);
    inpvChoices->setObjectName(QStringLiteral("inpvChoices"));
    inpvChoices->setFont(listFont);
    inpvAdd = makeButton(inputs, "inpvAdd", QStringLiteral("<<"));
    inpvDelete = makeButton(inputs, "inpvDelete", QStringLiteral(">>"));
    inpvDelete->setEnabled(false);
    auto *definedLabel = new QLabel(QStringLiteral("&Defined"), inputs);
    definedLabel->setBuddy(inpvDefined);
    auto *choicesLabel = new QLabel(QStringLiteral("&Choices"), inputs);
    choicesLabel->setBuddy(inpvChoices);
    auto *middle = new QVBoxLayout;
    middle->addStretch();
    middle->addWidget(inpvAdd);
    middle->addWidget(inpvDelete);
    middle->addStretch();
    auto *inputGrid = new QGridLayout(inputs);
    inputGrid->addWidget(definedLabel, 0, 0);
    inputGrid->addWidget(choicesLabel, 0, 2);
    inputGrid->addWidget(inpvDefined, 1, 0);
    inputGrid->addLayout(middle, 1, 1);
    inputGrid->addWidget(inpvChoices, 1, 2);
    return inputs;
}

QGroupBox *DlgExpression::buildPostfixGroup()
{
    auto *postfix = new QGroupBox(QStringLiteral("Expression in Postfix Notation"), this);
    exprTextEdit = new QTextEdit(postfix);
    exprTextEdit->setObjectName(QStringLiteral("exprTextEdit"));
    // Pasted text loses its formatting, which suits an expression that is read back with
    // toPlainText.
    exprTextEdit->setAcceptRichText(false);
    // The Tab key leaves the editor for the next control and inserts no tab character into the
    // expression.
    exprTextEdit->setTabChangesFocus(true);
    pbValidate = makeButton(postfix, "pbValidate", QStringLiteral("Validate"));
    pbInfix = makeButton(postfix, "pbInfix", QStringLiteral("Enter Infix Expression"));
    auto *checks = new QHBoxLayout;
    checks->addWidget(pbValidate);
    checks->addWidget(pbInfix);
    checks->addStretch();
    auto *legend = new QFrame(postfix);
    legend->setFrameShape(QFrame::StyledPanel);
    auto *legendGrid = new QGridLayout(legend);
    legendGrid->addWidget(new QLabel(QStringLiteral("Operands:"), legend), 0, 0, Qt::AlignTop);
    legendGrid->addWidget(wrappedLabel(QStringLiteral("#1,..., #9    %0,...,%9    %t Time    %d Day-of-Year    "
                                                      "%x Longitude   %y Latitude    %H Height"),
                                       legend),
                          0, 1);
    legendGrid->addWidget(new QLabel(QStringLiteral("Operators:"), legend), 1, 0, Qt::AlignTop);
    legendGrid->addWidget(wrappedLabel(QStringLiteral("+  -  *  /  **  abs  arccos  arccot  arcsin  arctan  ceil  "
                                                      "cos  cot  exp  floor  int  ln  min  max  sin  sqrt  tan  == "
                                                      "<= >= != < > & | IFTE  =%0,...,=%9"),
                                       legend),
                          1, 1);
    legendGrid->setColumnStretch(1, 1);
    auto *postfixLayout = new QVBoxLayout(postfix);
    postfixLayout->addWidget(exprTextEdit);
    postfixLayout->addLayout(checks);
    postfixLayout->addWidget(legend);
    return postfix;
}

QHBoxLayout *DlgExpression::buildButtonRow()
{
    helpButton = makeButton(this, "helpButton", QStringLiteral("Help"));
    saveButton = makeButton(this, "saveButton", QStringLiteral("Save As"));
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setDefault(true);
    cancelButton = makeButton(this, "cancelButton", QStringLiteral("Cancel"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(helpButton);
    bottom->addWidget(saveButton);
    bottom->addStretch();
    bottom->addWidget(okButton);
    bottom->addWidget(cancelButton);
    return bottom;
}

// Rebuilds the whole list from inputIds, because the numbers are positions: deleting #1 of three
// inputs turns the former #2 into #1.
void DlgExpression::fillDefinedList()
{
    // Signals are blocked during the refill, so processLBDefined does not see the selection vanish
    // and the button has to be disabled here.
    inpvDelete->setEnabled(false);
    inpvDefined->blockSignals(true);
    inpvDefined->clear();
    for (int k = 0; k < inputIds->size(); ++k) {
        const HUXVariable *v = collection->variable(inputIds->at(k));
        // An id without a variable still gets a row with its number and no name, which keeps rows
        // and inputIds in step for processDelete.
        const QString name = v ? textCodesToUnicode(v->displayLabel(false, false)) : QString();
        // The name is inserted last, so a "%1" within it is not taken for a placeholder.
        inpvDefined->addItem(QStringLiteral("#%1 %2").arg(k + 1).arg(name));
    }
    inpvDefined->blockSignals(false);
}

void DlgExpression::processLBChoices(int row)
{
    // The row is -1 when the list has no current item.
    inpvAdd->setEnabled(row >= 0);
}

void DlgExpression::processLBDefined(int row)
{
    inpvDelete->setEnabled(row >= 0);
}

void DlgExpression::processAdd()
{
    const int row = inpvChoices->currentRow();
    if (row < 0 || row >= choiceIds.size())
        return;
    // A variable already among the inputs is not added twice, so it keeps a single # number.
    if (inputIds->contains(choiceIds.at(row)))
        return;
    // This changes the opener's vector at once, before OK. An opener that wants Cancel to undo it
    // has to pass a copy, as editExpression does.
    inputIds->append(choiceIds.at(row));
    fillDefinedList();
}

void DlgExpression::processDelete()
{
    const int row = inpvDefined->currentRow();
    if (row < 0 || row >= inputIds->size())
        return;
    inputIds->remove(row);
    fillDefinedList();
}

// Tests for a label and an expression, not for valid syntax. With both empty the message asks for
// the label first.
bool DlgExpression::checkInput()
{
    if (!mcrLabel->text().isEmpty() && !exprTextEdit->toPlainText().isEmpty())
        return true;
    showMessageBox(this, QStringLiteral("Information missing"),
                   QStringLiteral("You must enter ")
                       + (mcrLabel->text().isEmpty() ? QStringLiteral("a label!") : QStringLiteral("an expression!")),
                   QString(), QMessageBox::Warning);
    return false;
}

// Writes all four values or none. The inputs are missing here because processAdd and processDelete
// have already changed them in place.
bool DlgExpression::storeInput()
{
    if (!checkInput())
        return false;
    *label = mcrLabel->text();
    *units = mcrUnit->text();
    *digits = fmtPrecision->value();
    *expression = exprTextEdit->toPlainText();
    return true;
}

bool DlgExpression::processValidate(bool noMsgBoxIfOk)
{
    // Checks the text as it stands in the editor, not the stored expression. The button passes
    // false for noMsgBoxIfOk and accept passes true.
    return validatePostfixExpression(opener, ExpressionTitle, exprTextEdit->toPlainText(), noMsgBoxIfOk);
}

void DlgExpression::processValidate()
{
    processValidate(false);
}

// The opener's values change only when the dialog closes: an expression
// that does not compile keeps the dialog open and them as they were.
void DlgExpression::accept()
{
    // The order matters: an empty field is reported before the syntax is examined, and storeInput
    // comes last so that a rejected expression does not reach the opener's variables.
    if (checkInput() && processValidate(true) && storeInput())
        QDialog::accept();
}

void DlgExpression::processSaveAs()
{
    // Missing input keeps the dialog open with the flag untouched. The postfix text is not
    // validated on this path; editExpression compiles it after the dialog has closed.
    if (!storeInput())
        return;
    if (saveAsMacro)
        *saveAsMacro = true;
    // Calls the base class directly, since this class's accept would run the validation and store
    // the values again.
    QDialog::accept();
}

void DlgExpression::getInfixExpr()
{
    QString result;
    DlgInfixExpression infix(this, &result);
    // An accepted result replaces the whole text and is not inserted at the cursor; on Cancel the
    // present expression stays.
    if (infix.exec() == QDialog::Accepted)
        exprTextEdit->setPlainText(result);
}

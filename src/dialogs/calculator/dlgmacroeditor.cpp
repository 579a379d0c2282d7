/*
 * Edits one macro held in an RMacro object and writes it to a file on request. The constructor
 * builds the form, fills the macro with defaults or from the file, copies it into the widgets and
 * only then connects the signals. Input names go into the macro as soon as they are added or
 * removed, while the other fields stay in their widgets until storeInput() copies them. Saving
 * runs storeInput(), processValidate(), the file dialog and the write in that order, and a failure
 * at one step stops the rest. The window-modified flag links editing to closing: processModified()
 * sets it, a successful save clears it and reject() asks about it.
 */
#include "dlgmacroeditor.h"

#include "dlginfixexpression.h"
#include "postfixvalidation.h"

#include "dialoghelpers.h"
#include "fileutils.h"
#include "huxerror.h"
#include "rmacro.h"
#include "rviewhost.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

const QString Filter = QStringLiteral("HUX Macro Files (*.mac)");
const QString MarkupTip = QStringLiteral("~$   Switches to Symbol font (Greek symbols)\n"
                                         "~#   Switches to normal text font\n"
                                         "~%   Produces per mille character\n"
                                         "~^   Next character drawn as superscript\n"
                                         "~_   Next character drawn as subscript\n");

void warn(QWidget *parent, const QString &text, const QString &details = QString())
{
    showMessageBox(parent, QStringLiteral("Macro"), text, details, QMessageBox::Warning);
}

// A push button with the object name the tests find it by.
QPushButton *macroEditorButton(QWidget *parent, const QString &text, const char *name)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// The buddy makes the & letter of the text a shortcut that moves the focus to that field, so the
// field must exist before its label is made.
QLabel *macroEditorLabel(QWidget *parent, const QString &text, QWidget *buddy)
{
    auto *l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

// Word wrap lets the long token lists break over several lines instead of forcing the dialog to
// their full width.
QLabel *macroEditorCaption(QWidget *parent, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

} // namespace

// The defaults go in before the file is read, so a new macro opens with the label "New Macro", 2
// digits and the expression 1. A failed read does not stop the construction; it is kept in
// m_readStatus for the caller to test.
DlgMacroEditor::DlgMacroEditor(QWidget *parent, const QString &filePath, bool isNew)
    : RDialog(parent), m_mainWindow(parent), m_macro(std::make_unique<RMacro>()), m_filePath(filePath),
      m_isNew(isNew)
{
    buildForm();
    m_macro->setLabel(QStringLiteral("New Macro"));
    m_macro->setUnits(QString());
    m_macro->setComment(QString());
    m_macro->setDigits(2);
    m_macro->setExpression(QStringLiteral("1\n"));
    m_macro->setInputNames(QStringList());
    if (!m_isNew)
        m_readStatus = m_macro->readFile(m_filePath);
    // The title from buildForm() has no "[*]" mark, which Qt needs to show the modified state, so
    // this has to come before processModified() can run.
    setTitleFrom(m_filePath);

    mcrLabel->setText(m_macro->label());
    mcrUnit->setText(m_macro->units());
    fmtPrecision->setValue(m_macro->digits());
    fillDefinedList();
    // The signals that switch these two buttons are not connected yet, so their first state is set
    // by hand: no new name is typed and no row is selected.
    inpvAdd->setEnabled(false);
    inpvDelete->setEnabled(false);
    // QTextEdit does not take ownership of a document given to it; the dialog as parent deletes
    // both documents.
    m_expressionDocument = new QTextDocument(m_macro->expression(), this);
    exprTextEdit->setDocument(m_expressionDocument);
    m_commentsDocument = new QTextDocument(m_macro->comment(), this);
    commentsText->setDocument(m_commentsDocument);
    mcrLabel->selectAll();

    // The connections come after the widgets are filled. Made earlier, the textChanged signals of
    // the filling would call processModified(), and an untouched macro would ask to be saved on
    // closing.
    connect(saveButton_, &QPushButton::clicked, this, &DlgMacroEditor::processSave);
    // processValidate is overloaded, so the form without arguments is picked explicitly. The bool
    // form would take the checked flag of clicked() as its noMsgBoxIfOk.
    connect(pbValidate, &QPushButton::clicked, this, qOverload<>(&DlgMacroEditor::processValidate));
    connect(pbInfix, &QPushButton::clicked, this, &DlgMacroEditor::getInfixExpr);
    connect(inpvAdd, &QPushButton::clicked, this, &DlgMacroEditor::processAdd);
    connect(inpvAdd, &QPushButton::clicked, this, &DlgMacroEditor::processModified);
    connect(inpvDelete, &QPushButton::clicked, this, &DlgMacroEditor::processDelete);
    connect(inpvDelete, &QPushButton::clicked, this, &DlgMacroEditor::processModified);
    connect(inpvNewLabel, &QLineEdit::textChanged, this, &DlgMacroEditor::processLBChoices);
    connect(inpvDefined, &QListWidget::doubleClicked, this, &DlgMacroEditor::processDelete);
    connect(inpvDefined, &QListWidget::itemSelectionChanged, this, &DlgMacroEditor::processLBDefined);
    connect(mcrLabel, &QLineEdit::textChanged, this, &DlgMacroEditor::processModified);
    connect(mcrUnit, &QLineEdit::textChanged, this, &DlgMacroEditor::processModified);
    connect(fmtPrecision, &QSpinBox::textChanged, this,
            &DlgMacroEditor::processModified);
    connect(exprTextEdit, &QTextEdit::textChanged, this, &DlgMacroEditor::processModified);
    connect(commentsText, &QTextEdit::textChanged, this, &DlgMacroEditor::processModified);
}

// Defined here because the header only declares RMacro, and unique_ptr needs the complete type to
// delete it.
DlgMacroEditor::~DlgMacroEditor() = default;

// The constructor has already tried the file, so the status can be tested before exec() shows a
// window. The warning hangs on parent because the editor itself is never shown in that case.
void DlgMacroEditor::edit(QWidget *parent, const QString &filePath, bool isNew)
{
    DlgMacroEditor editor(parent, filePath, isNew);
    if (editor.readStatus() != HUX::NoErr) {
        showMessageBox(parent, QStringLiteral("Macro Editor"),
                       QStringLiteral("The macro file %1 cannot be read.").arg(QDir::toNativeSeparators(filePath)),
                       HUX::lastErrorText(), QMessageBox::Warning);
        return;
    }
    editor.exec();
}

// The groups are made top to bottom: the order of making is the tab order.
void DlgMacroEditor::buildForm()
{
    setObjectName(QStringLiteral("DlgMacroEditor"));
    setWindowTitle(tr("Macro Editor"));
    resize(760, 814);
    QGroupBox *top = buildLabelGroup();
    QGroupBox *comments = buildCommentsGroup();
    QGroupBox *inputs = buildInputVariablesGroup();
    QGroupBox *expression = buildExpressionGroup();
    QHBoxLayout *buttons = buildButtonRow();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(top);
    layout->addWidget(comments);
    layout->addWidget(inputs);
    // The only row with a stretch factor, so extra height goes to the expression when the window
    // is enlarged.
    layout->addWidget(expression, 1);
    layout->addSpacing(6);
    layout->addLayout(buttons);
}

QGroupBox *DlgMacroEditor::buildLabelGroup()
{
    mcrLabel = new QLineEdit(this);
    mcrLabel->setObjectName(QStringLiteral("mcrLabel"));
    mcrLabel->setToolTip(MarkupTip);
    mcrUnit = new QLineEdit(this);
    mcrUnit->setObjectName(QStringLiteral("mcrUnit"));
    mcrUnit->setToolTip(MarkupTip);
    fmtPrecision = new QSpinBox(this);
    fmtPrecision->setObjectName(QStringLiteral("fmtPrecision"));
    // QSpinBox clamps to its range: a macro read with 10 digits would show 8, and storeInput()
    // would then store 8.
    fmtPrecision->setRange(0, 8);
    // Only a starting value; the constructor replaces it with the digits of the macro.
    fmtPrecision->setValue(3);
    auto *top = new QGroupBox(this);
    auto *topGrid = new QGridLayout(top);
    topGrid->addWidget(macroEditorLabel(this, tr("&Label"), mcrLabel), 0, 0);
    topGrid->addWidget(macroEditorLabel(this, tr("&Units"), mcrUnit), 0, 1);
    topGrid->addWidget(macroEditorLabel(this, tr("D&igits"), fmtPrecision), 0, 2);
    topGrid->addWidget(mcrLabel, 1, 0);
    topGrid->addWidget(mcrUnit, 1, 1);
    topGrid->addWidget(fmtPrecision, 1, 2);

    return top;
}

QGroupBox *DlgMacroEditor::buildCommentsGroup()
{
    commentsText = new QTextEdit(this);
    commentsText->setObjectName(QStringLiteral("commentsText"));
    // Tab moves on to the next field, so it cannot be typed into the comments.
    commentsText->setTabChangesFocus(true);
    // Pasted text loses its formatting, which matches storeInput(), where only the plain text is
    // taken.
    commentsText->setAcceptRichText(false);
    auto *comments = new QGroupBox(tr("Comments"), this);
    (new QVBoxLayout(comments))->addWidget(commentsText);

    return comments;
}

QGroupBox *DlgMacroEditor::buildInputVariablesGroup()
{
    inpvDefined = new QListWidget(this);
    inpvDefined->setObjectName(QStringLiteral("inpvDefined"));
    QFont small = inpvDefined->font();
    small.setPointSize(8);
    inpvDefined->setFont(small);
    // Made between the list and the name field, so Tab goes from Defined to <<, then New, then >>.
    inpvAdd = macroEditorButton(this, tr("<<"), "inpvAdd");
    inpvAdd->setAutoDefault(false);
    inpvNewLabel = new QLineEdit(this);
    inpvNewLabel->setObjectName(QStringLiteral("inpvNewLabel"));
    inpvDelete = macroEditorButton(this, tr(">>"), "inpvDelete");
    inpvDelete->setAutoDefault(false);
    auto *inputs = new QGroupBox(tr("Input Variables"), this);
    auto *inputGrid = new QGridLayout(inputs);
    inputGrid->addWidget(macroEditorLabel(this, tr("&Defined"), inpvDefined), 0, 0);
    inputGrid->addWidget(macroEditorLabel(this, tr("&New"), inpvNewLabel), 0, 2);
    // The list spans both rows, which puts << beside its upper part and >> below it.
    inputGrid->addWidget(inpvDefined, 1, 0, 2, 1);
    inputGrid->addWidget(inpvAdd, 1, 1);
    inputGrid->addWidget(inpvNewLabel, 1, 2);
    inputGrid->addWidget(inpvDelete, 2, 1, Qt::AlignTop);

    return inputs;
}

QGroupBox *DlgMacroEditor::buildExpressionGroup()
{
    exprTextEdit = new QTextEdit(this);
    exprTextEdit->setObjectName(QStringLiteral("exprTextEdit"));
    exprTextEdit->setTabChangesFocus(true);
    exprTextEdit->setAcceptRichText(false);
    pbValidate = macroEditorButton(this, tr("Validate"), "pbValidate");
    pbInfix = macroEditorButton(this, tr("Enter Infix Expression"), "pbInfix");
    const auto caption = [this](const QString &text) { return macroEditorCaption(this, text); };
    auto *expression = new QGroupBox(tr("Expression in Postfix Notation"), this);
    auto *exprLayout = new QVBoxLayout(expression);
    exprLayout->addWidget(exprTextEdit);
    auto *exprButtons = new QHBoxLayout;
    exprButtons->addWidget(pbValidate);
    exprButtons->addWidget(pbInfix);
    exprButtons->addStretch();
    exprLayout->addLayout(exprButtons);
    auto *captions = new QGridLayout;
    captions->addWidget(caption(tr("Operands:")), 0, 0, Qt::AlignTop);
    // The tokens stay out of tr() because they are typed literally into the expression; only the
    // words in front of them are translated. #1 to #9 are the numbers shown in the Defined list.
    captions->addWidget(caption(QStringLiteral("#1,..., #9    %0,...,%9    %t Time    %d Day-of-Year    "
                                               "%x Longitude    %y Latitude    %H Height")),
                        0, 1);
    captions->addWidget(caption(tr("Operators:")), 1, 0, Qt::AlignTop);
    captions->addWidget(caption(QStringLiteral("+  -  *  /  **  abs  arccos  arccot  arcsin  arctan  ceil  cos  "
                                               "cot  exp  floor  int  ln  min  max  sin  sqrt  tan  == <= >= != "
                                               "< > & | IFTE =%0,...,=%9")),
                        1, 1);
    captions->setColumnStretch(1, 1);
    exprLayout->addLayout(captions);

    return expression;
}

QHBoxLayout *DlgMacroEditor::buildButtonRow()
{
    helpButton = macroEditorButton(this, tr("Help"), "helpButton");
    helpButton->setAutoDefault(false);
    saveButton_ = macroEditorButton(this, tr("Save As"), "saveButton");
    saveButton_->setAutoDefault(false);
    closeButton_ = macroEditorButton(this, tr("Close"), "closeButton");
    // Enter in a one-line field presses Close. That leads to reject(), so unsaved changes still
    // bring up the question.
    closeButton_->setDefault(true);
    connect(closeButton_, &QPushButton::clicked, this, &DlgMacroEditor::reject);
    setHelpButton(helpButton, QStringLiteral("IDH_MacroEditor"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(helpButton);
    buttons->addWidget(saveButton_);
    buttons->addStretch();
    buttons->addWidget(closeButton_);

    return buttons;
}

// Shows the file name without its folder. Qt replaces "[*]" by an asterisk while the window is
// modified and hides it otherwise: with the name flux.mac the text set is "Macro Editor -
// flux.mac[*]".
void DlgMacroEditor::setTitleFrom(const QString &path)
{
    QString folder, name;
    splitFilePath(path, folder, name);
    setWindowTitle(QStringLiteral("Macro Editor - ") + name + QStringLiteral("[*]"));
}

// Rebuilds the list from the macro, so the numbers follow the positions: Temp and Sal show as "#1
// Temp" and "#2 Sal", and once Temp is removed Sal becomes #1.
void DlgMacroEditor::fillDefinedList()
{
    inpvDefined->clear();
    const QStringList names = m_macro->inputNames();
    for (int k = 0; k < names.size(); ++k) {
        // The number is filled in before the name, so a name that itself contains something like
        // %1 is not expanded again. The item adds itself to the list, which then owns it.
        auto *item = new QListWidgetItem(QStringLiteral("#%1 %2").arg(k + 1).arg(names[k]), inpvDefined);
        item->setToolTip(QStringLiteral("Double-Click item to remove it from the list."));
    }
}

void DlgMacroEditor::processLBChoices()
{
    inpvAdd->setEnabled(!inpvNewLabel->text().isEmpty());
}

// An item can be current without being selected, so both are tested before >> is enabled.
void DlgMacroEditor::processLBDefined()
{
    QListWidgetItem *item = inpvDefined->currentItem();
    inpvDelete->setEnabled(item && item->isSelected());
}

// A new name goes to the end, so the numbers of the names already defined do not change.
void DlgMacroEditor::processAdd()
{
    QStringList names = m_macro->inputNames();
    names << inpvNewLabel->text().trimmed();
    m_macro->setInputNames(names);
    fillDefinedList();
    // Clearing the field emits textChanged, and processLBChoices() then disables << until
    // something is typed again.
    inpvNewLabel->clear();
}

// Serves the >> button and the double click. The row is read before fillDefinedList() clears the
// list, and with no current row (-1) the names go back unchanged.
void DlgMacroEditor::processDelete()
{
    QStringList names = m_macro->inputNames();
    const int row = inpvDefined->currentRow();
    if (row >= 0 && row < names.size())
        names.removeAt(row);
    m_macro->setInputNames(names);
    fillDefinedList();
}

void DlgMacroEditor::processModified()
{
    setWindowModified(true);
}

// Virtual, so a subclass can supply the text without running the dialog. *postfix is written only
// when true is returned.
bool DlgMacroEditor::askInfixExpression(QString *postfix)
{
    QString result;
    DlgInfixExpression infix(this, &result);
    if (infix.exec() != QDialog::Accepted || result.isEmpty())
        return false;
    *postfix = result;
    return true;
}

// Replaces the whole expression, not just a selection, and resets the undo history of the field.
// The change arrives as textChanged and so marks the window modified; the macro itself gets the
// text only in storeInput().
void DlgMacroEditor::getInfixExpr()
{
    QString postfix;
    if (askInfixExpression(&postfix))
        exprTextEdit->setPlainText(postfix);
}

// Copies the fields into the macro and compiles the expression. The steps are not undone on
// failure: after an empty expression or a syntax error the macro already holds the new label,
// units, digits and comment, but no file has been touched. Input names are absent here because
// processAdd() and processDelete() have already stored them.
bool DlgMacroEditor::storeInput()
{
    const QString label = mcrLabel->text();
    if (label.isEmpty()) {
        warn(this, tr("You must enter a label!"));
        return false;
    }
    m_macro->setLabel(label);
    m_macro->setUnits(mcrUnit->text());
    m_macro->setDigits(fmtPrecision->value());
    m_macro->setComment(commentsText->toPlainText());
    const QString expression = exprTextEdit->toPlainText();
    if (expression.isEmpty()) {
        warn(this, tr("You must enter an expression!"));
        return false;
    }
    m_macro->setExpression(expression);
    QString message;
    // Compiles what setExpression() has just stored, so the two calls must stay in this order.
    if (m_macro->compileExpression(&message) != HUX::NoErr) {
        warn(this, tr("Syntax error in expression!\n\n") + message);
        return false;
    }
    return true;
}

// Checks the text now in the field, not the expression stored in the macro, so the Validate button
// works before anything is stored and changes nothing in the macro. The flag is handed on:
// processSave() passes true, the button's overload false.
bool DlgMacroEditor::processValidate(bool noMsgBoxIfOk)
{
    return validatePostfixExpression(m_mainWindow, QStringLiteral("Macro Derived Variable"),
                                     exprTextEdit->toPlainText(), noMsgBoxIfOk);
}

bool DlgMacroEditor::processValidate()
{
    return processValidate(false);
}

// Returns true only when the file has been written. reject() relies on this to keep the editor
// open after a refused, cancelled or failed save.
bool DlgMacroEditor::processSave()
{
    // If storeInput() fails, the validation is skipped, so the user is not told twice about one
    // expression.
    if (!storeInput() || !processValidate(true))
        return false;
    // The file dialogs work on a copy, so cancelling leaves m_filePath alone. The current path
    // serves as the proposal.
    QString path = m_filePath;
    const QString title = QStringLiteral("Save HUX macro");
    bool chosen = false;
    if (RViewHost *host = RDialog::mainWindow())
        chosen = host->getSaveFileName(title, Filter, &path);
    else
        chosen = runFileDialog(title, SaveProposedFileMode, Filter, this, QString(), path, true, QString()) != 0;
    if (!chosen)
        return false;
    // A file that cannot be written keeps the editor modified and its path
    // unchanged, so that nothing looks saved that is not.
    if (m_macro->writeFile(path) != HUX::NoErr) {
        warn(this, tr("The macro could not be written to %1.").arg(QDir::toNativeSeparators(path)), HUX::lastErrorText());
        return false;
    }
    m_filePath = path;
    setWindowModified(false);
    setTitleFrom(path);
    return true;
}

// Qt also sends Escape and the window's close button here, so these get the same question as
// Close. Returning without calling RDialog::reject() keeps the editor open.
void DlgMacroEditor::reject()
{
    if (!isWindowModified()) {
        RDialog::reject();
        return;
    }
    const QMessageBox::StandardButton answer =
        QMessageBox::question(this, tr("Save Macro"), tr("Do you want to save your changes?"),
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    // No closes without writing, and Yes closes only if processSave() succeeds. Cancel, or a save
    // that was given up, leaves the editor open with its changes.
    if (answer == QMessageBox::No || (answer == QMessageBox::Yes && processSave()))
        RDialog::reject();
}

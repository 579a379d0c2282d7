#ifndef DLGMACROEDITOR_H
#define DLGMACROEDITOR_H

#include "huxstatus.h"
#include "rdialog.h"

#include <QString>

#include <memory>

class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTextDocument;
class QTextEdit;
class RMacro;

// Edits a macro file (".mac"): label, units, digits, comments, the named
// input variables ("#1", "#2", ... of the expression) and the postfix
// expression. Nothing is written without "Save As" or the Yes of the
// closing question; the window-modified mark shows unsaved changes. The
// dialog is only ever left through reject().
class DlgMacroEditor : public RDialog
{
    Q_OBJECT

public:
    DlgMacroEditor(QWidget *parent, const QString &filePath, bool isNew);
    ~DlgMacroEditor() override;

    // What the main window's "Macro Editor" action does with a chosen path:
    // runs the editor, or, when an existing file cannot be read, warns
    // naming the file and opens none.
    static void edit(QWidget *parent, const QString &filePath, bool isNew);

    // NoErr for a new macro or a file read completely.
    HUX::Status readStatus() const { return m_readStatus; }
    QString filePath() const { return m_filePath; }
    const RMacro &macro() const { return *m_macro; }

    QLineEdit *labelEdit() const { return mcrLabel; }
    QLineEdit *unitsEdit() const { return mcrUnit; }
    QSpinBox *digitsBox() const { return fmtPrecision; }
    QTextEdit *commentsEdit() const { return commentsText; }
    QTextEdit *expressionEdit() const { return exprTextEdit; }
    QListWidget *definedList() const { return inpvDefined; }
    QLineEdit *newLabelEdit() const { return inpvNewLabel; }
    QPushButton *addButton() const { return inpvAdd; }
    QPushButton *deleteButton() const { return inpvDelete; }
    QPushButton *validateButton() const { return pbValidate; }
    QPushButton *infixButton() const { return pbInfix; }
    QPushButton *saveButton() const { return saveButton_; }
    QPushButton *closeButton() const { return closeButton_; }

public slots:
    void getInfixExpr();
    void processAdd();
    void processDelete();
    void processLBChoices();
    void processLBDefined();
    void processModified();
    bool processSave();
    bool processValidate(bool noMsgBoxIfOk);
    bool processValidate();
    void reject() override;

protected:
    // The postfix text of an infix expression the user enters; false when
    // cancelled or the text does not parse.
    virtual bool askInfixExpression(QString *postfix);

private:
    void buildForm();
    // The parts of the form, top to bottom.
    QGroupBox *buildLabelGroup();
    QGroupBox *buildCommentsGroup();
    QGroupBox *buildInputVariablesGroup();
    QGroupBox *buildExpressionGroup();
    QHBoxLayout *buildButtonRow();
    void setTitleFrom(const QString &path);
    bool storeInput();
    void fillDefinedList();

    QWidget *m_mainWindow;
    std::unique_ptr<RMacro> m_macro;
    QTextDocument *m_commentsDocument = nullptr;
    QTextDocument *m_expressionDocument = nullptr;
    QString m_filePath;
    bool m_isNew;
    HUX::Status m_readStatus = HUX::NoErr;

    QLineEdit *mcrLabel = nullptr;
    QLineEdit *mcrUnit = nullptr;
    QSpinBox *fmtPrecision = nullptr;
    QTextEdit *commentsText = nullptr;
    QListWidget *inpvDefined = nullptr;
    QPushButton *inpvAdd = nullptr;
    QLineEdit *inpvNewLabel = nullptr;
    QPushButton *inpvDelete = nullptr;
    QTextEdit *exprTextEdit = nullptr;
    QPushButton *pbValidate = nullptr;
    QPushButton *pbInfix = nullptr;
    QPushButton *helpButton = nullptr;
    QPushButton *saveButton_ = nullptr;
    QPushButton *closeButton_ = nullptr;
};

#endif

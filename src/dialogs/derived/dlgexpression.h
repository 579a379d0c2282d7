#ifndef DLGEXPRESSION_H
#define DLGEXPRESSION_H

#include "rdialog.h"

#include <QList>
#include <QString>
#include <QVector>

#include <memory>

class QFont;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTextDocument;
class QTextEdit;
class RCollection;

// Edits the label, units, digits, input variables and postfix expression of
// an expression-derived variable. The opener owns the values; they are
// written in OK and "Save As" only, except the input list, which Add and
// Delete edit in place.
class DlgExpression : public RDialog
{
    Q_OBJECT

public:
    DlgExpression(QWidget *parent, RCollection *collection, QString *label, QString *units, int *digits,
                  QString *expression, QVector<int> *inputIds, bool *saveAsMacro);
    ~DlgExpression() override;

    QListWidget *definedList() const { return inpvDefined; }
    QListWidget *choicesList() const { return inpvChoices; }
    QTextEdit *expressionEdit() const { return exprTextEdit; }
    QLineEdit *labelEdit() const { return mcrLabel; }

public slots:
    void accept() override;
    void getInfixExpr();
    void processAdd();
    void processDelete();
    void processLBChoices(int row);
    void processLBDefined(int row);
    void processSaveAs();
    bool processValidate(bool noMsgBoxIfOk);
    void processValidate();

private:
    void buildForm();
    // The parts of the form, top to bottom.
    QGroupBox *buildNamesGroup();
    QGroupBox *buildInputVariablesGroup(const QFont &listFont);
    QGroupBox *buildPostfixGroup();
    QHBoxLayout *buildButtonRow();
    // Shows what is missing; false then.
    bool checkInput();
    bool storeInput();
    void fillDefinedList();

    QWidget *opener = nullptr;
    RCollection *collection = nullptr;
    QString *label = nullptr;
    QString *units = nullptr;
    int *digits = nullptr;
    QString *expression = nullptr;
    QVector<int> *inputIds = nullptr;
    bool *saveAsMacro = nullptr;
    QList<int> choiceIds;
    std::unique_ptr<QTextDocument> document;

    QLineEdit *mcrLabel = nullptr;
    QLineEdit *mcrUnit = nullptr;
    QSpinBox *fmtPrecision = nullptr;
    QListWidget *inpvDefined = nullptr;
    QListWidget *inpvChoices = nullptr;
    QPushButton *inpvAdd = nullptr;
    QPushButton *inpvDelete = nullptr;
    QTextEdit *exprTextEdit = nullptr;
    QPushButton *pbValidate = nullptr;
    QPushButton *pbInfix = nullptr;
    QPushButton *helpButton = nullptr;
    QPushButton *saveButton = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;
};

#endif

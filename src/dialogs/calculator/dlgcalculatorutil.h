#ifndef DLGCALCULATORUTIL_H
#define DLGCALCULATORUTIL_H

#include "calculatorfunctions.h"
#include "rdialog.h"
#include "ruserdrawnwidget.h"

#include <QString>
#include <QStringList>
#include <QVector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRegularExpressionValidator;
class QTableWidget;
class QTextEdit;

// The ocean calculator: a modeless tool window that evaluates one function
// of its catalogue for the values typed into its input table. An input
// written "start:step:end" is a range; with ranges every combination is
// evaluated (the first input changing fastest), the table goes to the
// clipboard as tab-separated text and one or two varying inputs are shown on
// a plot page. The settings and the last evaluated texts are kept in the
// group "Ocean Calculator" of the settings file given to the constructor.
//
// Unlike the modal dialogs it is a plain QDialog: it may stay open for the
// whole session and must not count among the main window's open dialogs,
// whose tool buttons wait while one is open.
class DlgCalculatorUtil : public QDialog
{
    Q_OBJECT

public:
    // One input's values; count 0 when the text gives none.
    struct Range
    {
        double start = Calculator::Missing;
        double step = Calculator::Missing;
        double end = Calculator::Missing;
        double count = 0;
        double value(double i) const { return start + i * step; }
    };

    DlgCalculatorUtil(QWidget *parent, const QString &settingsFilePath);
    ~DlgCalculatorUtil() override;

    // "start:step:end" or a single number. The number of values is counted in
    // double and a quotient within 1e-9 (relative) of a whole number counts
    // as that number, so that 0:0.1:0.3 gives its four values.
    static Range parseInputRange(const QString &text);
    // The missing value as "inputs_out_of_range", else 9 significant digits.
    static QString formatCalculatorResult(double value);

    int currentFunction() const { return m_currentFunction; }
    const QVector<CalculatorFunction> &functions() const { return m_functions; }
    const QVector<int> &rowMap() const { return m_rowMap; }
    // The row that shows the function, 0 when none does.
    int rowOfFunction(int function) const;
    QLineEdit *inputEdit(int row) const { return m_edits.value(row); }
    QTableWidget *inputTable() const { return tableInputVars; }
    QListWidget *functionList() const { return fctList; }
    QLineEdit *resultField() const { return textResult; }
    QTextEdit *descriptionField() const { return textComment; }
    QPushButton *evaluateButton() const { return btnEvaluate; }
    QPushButton *helpButton() const { return btnHelp; }
    QPushButton *settingsButton() const { return pbSettings; }
    QPushButton *closeButton() const { return btnClose; }

public slots:
    void functionChanged(int row);
    void inputValChanged(const QString &text);
    void onEvaluate();
    void processSettings();

protected:
    // Shows the sweep's values over one (page kind 3) or two (page kind 4)
    // varying inputs, modally; the data live until it returns.
    virtual void showPlotPage(int pageKind, RUserDrawnWidget::PointSet &data);

private:
    void buildForm();
    void buildInputTable();
    void loadSettings();
    void saveSettings();
    void updateVerticalCoordinateLabel();
    void buildCatalogue();
    void fillFunctionList();
    void copyOptions();

    QString m_settingsFilePath;
    int verticalCoordinate = 0;
    int salinityInputType = 0;
    int carbonInputPair = 0;
    int equilibriumConstants = 3;
    int inputPhScale = 0;
    int outputPhScale = 0;
    CalculatorOptions m_options;
    QVector<CalculatorFunction> m_functions;
    QVector<QVector<CalculatorFunction>> carbonateFamilies;
    int m_currentFunction = 0;
    QVector<int> m_rowMap;
    QStringList m_inputLabels;
    QStringList m_storedTexts;
    QVector<QLineEdit *> m_edits;
    QRegularExpressionValidator *m_validator = nullptr;

    QTableWidget *tableInputVars = nullptr;
    QLineEdit *textResult = nullptr;
    QPushButton *btnEvaluate = nullptr;
    QListWidget *fctList = nullptr;
    QTextEdit *textComment = nullptr;
    QPushButton *btnHelp = nullptr;
    QPushButton *pbSettings = nullptr;
    QPushButton *btnClose = nullptr;
};

#endif

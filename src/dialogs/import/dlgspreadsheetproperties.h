#ifndef DLGSPREADSHEETPROPERTIES_H
#define DLGSPREADSHEETPROPERTIES_H

#include "rdialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class RMessageLog;
class RSpreadSheetFileReader;

// Lets the user describe the layout of a column file that the spreadsheet
// reader could not make out: the column separator, the quotation
// character, the missing-value indicators, the lines of the column labels
// and units and the first data line. The file's first lines are listed
// numbered; clicking one makes it the labels line, and the column labels
// that the current settings give are previewed beside it. OK writes the
// layout into the reader; both OK and Cancel close the reader's file.
class DlgSpreadSheetProperties : public RDialog
{
    Q_OBJECT

public:
    // Lines listed at first and per "More".
    static constexpr int LinesPerStep = 100;

    DlgSpreadSheetProperties(QWidget *parent, RSpreadSheetFileReader *reader, RMessageLog *log);

    // The separator characters and their names, in the order of the list.
    static QChar separatorAt(int index);
    static QString separatorName(int index);
    static int separatorCount();

    QComboBox *separatorBox() const { return m_boxSeparator; }
    QLineEdit *quoteEdit() const { return m_leQuote; }
    QLineEdit *indicatorsEdit() const { return m_editIndicators; }
    QSpinBox *headerLineBox() const { return m_boxHeaderLine; }
    QSpinBox *unitsLineBox() const { return m_boxUnitsLine; }
    QSpinBox *dataLineBox() const { return m_boxDataLine; }
    QListWidget *linesList() const { return m_listLines; }
    QListWidget *labelsList() const { return m_listLabels; }
    QPushButton *moreButton() const { return m_btnMoreLines; }

public slots:
    void processColumnSeparatorChanged();
    void processHeaderLineChanged(int value);
    void processUnitsLineChanged(int value);
    void processLineSelected(int row);
    void readMoreLines(int count = LinesPerStep);
    void accept() override;
    void reject() override;

private:
    void buildForm();
    void connectLineBoxes();
    void disconnectLineBoxes();
    // The listed text of a 1-based line without its number; false when the
    // line is not listed even after reading on.
    bool listedLine(int line, QString *text);
    QChar currentSeparator() const;

    RSpreadSheetFileReader *m_reader;
    RMessageLog *m_log;

    QComboBox *m_boxSeparator = nullptr;
    QLineEdit *m_leQuote = nullptr;
    QLineEdit *m_editIndicators = nullptr;
    QSpinBox *m_boxHeaderLine = nullptr;
    QSpinBox *m_boxUnitsLine = nullptr;
    QSpinBox *m_boxDataLine = nullptr;
    QListWidget *m_listLines = nullptr;
    QListWidget *m_listLabels = nullptr;
    QPushButton *m_btnMoreLines = nullptr;
    QPushButton *m_buttonHelp = nullptr;
    QPushButton *m_buttonOk = nullptr;
    QPushButton *m_buttonCancel = nullptr;
};

#endif

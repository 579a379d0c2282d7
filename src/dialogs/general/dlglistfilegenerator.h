#ifndef DLGLISTFILEGENERATOR_H
#define DLGLISTFILEGENERATOR_H

#include "rdialog.h"

#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Builds list files (".lst"): one import file per line. Files and folders
// dropped on the dialog add the files below them whose names pass the
// start and end filters; the list can be edited, validated and saved, as a
// new file or appended to an existing one.
class DlgListFileGenerator : public RDialog
{
    Q_OBJECT

public:
    explicit DlgListFileGenerator(QWidget *parent);

    QPlainTextEdit *editor() const { return editFileNames; }
    QLabel *entryCountLabel() const { return tlEntryCount; }
    QLineEdit *startFilter() const { return lineFilterStart; }
    QLineEdit *endFilter() const { return lineFilterEnd; }
    QCheckBox *caseBox() const { return checkCase; }
    int entryCount() const { return m_entryCount; }
    const QString &saveLocation() const { return m_saveLocation; }

    // A pattern as typed, without surrounding blanks, one leading "*" and
    // one trailing ".*".
    static QString filterText(const QLineEdit *edit);
    // Appends the path when it is a file whose name passes both filters, or
    // every such file below it when it is a folder (symbolic links and
    // hidden entries are not followed).
    static void collectFiles(const QString &path, QStringList &list, const QString &prefix,
                             const QString &suffix, Qt::CaseSensitivity sensitivity);
    // Writes the lines as UTF-8 with LF line ends and a last line end;
    // appending to a file whose last line has no line end adds one first.
    static bool writeListFile(const QString &path, const QString &text, bool append,
                              QString *errorText);

public slots:
    void updateEntryCount();
    void processClear();
    void processValidation();
    void processWriteToFile();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QPlainTextEdit *editFileNames = nullptr;
    QLabel *tlEntryCount = nullptr;
    QLineEdit *lineFilterStart = nullptr;
    QLineEdit *lineFilterEnd = nullptr;
    QCheckBox *checkCase = nullptr;
    QPushButton *buttonValidate = nullptr;
    QPushButton *buttonClear = nullptr;
    QPushButton *buttonHelp = nullptr;
    QPushButton *buttonSaveList = nullptr;
    QPushButton *buttonClose = nullptr;

    QString m_lineSeparator = QStringLiteral("\n");
    QString m_saveLocation;
    int m_entryCount = 0;
};

#endif

#ifndef DLGWOCEWHPEXPORTSTAMP_H
#define DLGWOCEWHPEXPORTSTAMP_H

#include "rdialog.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class RSettingsFile;

// Asks for the stamp of a WHP exchange file's first line (division,
// institution and initials of the responsible person, up to three letters
// or digits each) and free comments. The last entries are kept in group
// "Export WHPX" of the collection's settings file, which the opener saves.
//
// The stamp follows the date in the line "BOTTLE,<date><stamp>", so only
// letters and digits may enter it: a "," would start a new field. Stored
// entries are read the same way.
class DlgWoceWhpExportStamp : public RDialog
{
    Q_OBJECT

public:
    DlgWoceWhpExportStamp(QWidget *parent, RSettingsFile *settings, QString *division,
                          QString *institution, QString *initials, QString *comments);

    QLineEdit *divisionEdit() const { return lineEditDivision; }
    QLineEdit *institutionEdit() const { return lineEditInstitution; }
    QLineEdit *initialsEdit() const { return lineEditInitials; }
    QPlainTextEdit *commentsEdit() const { return textEditComments; }

    // The text as a stamp field takes it: letters and digits, at most three.
    static QString stampField(const QString &text);

public slots:
    void accept() override;

private:
    QLabel *label_5 = nullptr;
    QLabel *label = nullptr;
    QLineEdit *lineEditDivision = nullptr;
    QLabel *label_2 = nullptr;
    QLineEdit *lineEditInstitution = nullptr;
    QLabel *label_3 = nullptr;
    QLineEdit *lineEditInitials = nullptr;
    QLabel *label_4 = nullptr;
    QPlainTextEdit *textEditComments = nullptr;
    QPushButton *buttonOk = nullptr;
    QPushButton *buttonCancel = nullptr;

    RSettingsFile *m_settings;
    QString *m_division;
    QString *m_institution;
    QString *m_initials;
    QString *m_comments;
};

#endif

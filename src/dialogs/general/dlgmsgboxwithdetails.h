#ifndef DLGMSGBOXWITHDETAILS_H
#define DLGMSGBOXWITHDETAILS_H

#include "rdialog.h"

class QDialogButtonBox;
class QLabel;
class QPushButton;
class QTextBrowser;

// A result message with OK, a "Details" button that opens a details file
// (typically a log) in the text viewer, and optionally "Undo". OK ends it
// Accepted; Undo, Escape and closing the window end it Rejected, which a
// caller that offered Undo takes as the request to take back what it did
// and any other caller ignores.
class DlgMsgBoxWithDetails : public RDialog
{
    Q_OBJECT

public:
    DlgMsgBoxWithDetails(QWidget *parent, const QString &title, const QString &text,
                         const QString &detailsFile, bool withUndo);
    ~DlgMsgBoxWithDetails() override;

    QLabel *message() const { return messageText; }
    QPushButton *detailsButton() const { return buttonDetails; }
    QPushButton *undoButton() const { return m_undo; }
    QDialogButtonBox *buttons() const { return buttonBox; }

public slots:
    void openEditor();
    void toggleDetails(bool visible);

private:
    QLabel *messageText = nullptr;
    QPushButton *buttonDetails = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
    QTextBrowser *detailsText = nullptr;
    QString m_detailsFile;
    QPushButton *m_undo = nullptr;
};

#endif

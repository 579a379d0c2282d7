#ifndef DLGHUXVERSION_H
#define DLGHUXVERSION_H

#include "rdialog.h"

class QFrame;
class QLabel;
class QPushButton;
class QTableWidget;
class RPixmapWidget;

// The About dialog: the logo and ten facts about the running installation,
// which "Clipboard Copy" hands on below the product identification.
class DlgHUXVersion : public RDialog
{
    Q_OBJECT

public:
    DlgHUXVersion(QWidget *parent, const QString &logoFile);
    ~DlgHUXVersion() override;

    QTableWidget *table() const { return tbl; }
    RPixmapWidget *logo() const { return m_logo; }
    // The name, version and copyright beside the badge where the banner
    // picture is missing; none otherwise.
    QLabel *title() const { return m_title; }
    QString clipboardText() const;

public slots:
    void clipboardCopy();

private:
    void fillBandWithoutLogo(const QString &badgeFile);

    QFrame *Frame1 = nullptr;
    QTableWidget *tbl = nullptr;
    QPushButton *pbCopy = nullptr;
    QPushButton *pbClose = nullptr;
    RPixmapWidget *m_logo = nullptr;
    QLabel *m_title = nullptr;
};

#endif

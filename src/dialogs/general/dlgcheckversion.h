#ifndef DLGCHECKVERSION_H
#define DLGCHECKVERSION_H

#include "rdialog.h"

class QLabel;
class QPushButton;

// The answer of the update check: the running and the latest version, a
// line saying whether a newer one is available, and a link to the download
// page of the product's web site. The link is never opened here: its
// linkActivated signal carries the address to whoever opens links.
class DlgCheckVersion : public RDialog
{
    Q_OBJECT

public:
    // difference > 0: the latest version is newer. webSite is the address
    // of the product's web site; empty takes the application's "URL".
    DlgCheckVersion(QWidget *parent, const QString &runningVersion, const QString &latestVersion,
                    int difference, const QString &webSite = QString());

    QLabel *linkLabel() const { return tlWeb; }
    QString message() const;
    QString downloadPage() const { return m_downloadPage; }
    // The download page below a web-site address.
    static QString downloadPageOf(const QString &webSite);

private:
    QLabel *verThis = nullptr;
    QLabel *verLatest = nullptr;
    QLabel *tlMsg = nullptr;
    QLabel *tlWeb = nullptr;
    QPushButton *pbClose = nullptr;
    QString m_downloadPage;
};

#endif

#ifndef DLGCHECKVERSION_H
#define DLGCHECKVERSION_H

#include <QDialog>

class QLabel;

// The answer of the update check: the running and the latest version, a
// line saying whether a newer one is available, and a link to the maker's
// download page when one is known (its linkActivated signal carries the
// address).
class DlgCheckVersion : public QDialog
{
    Q_OBJECT

public:
    DlgCheckVersion(QWidget *parent, const QString &runningVersion, const QString &latestVersion,
                    int difference, const QString &downloadPage);

    QLabel *linkLabel() const { return m_link; }
    QString message() const;

private:
    QLabel *m_message = nullptr;
    QLabel *m_link = nullptr;
};

#endif

#ifndef DLGSELECTNCEMULATION_H
#define DLGSELECTNCEMULATION_H

#include "rdialog.h"

#include <QStringList>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;

// "Open netCDF File": a new view (the set-up wizard follows) or one of the
// view files already in the collection's views folder.
class DlgSelectNcEmulation : public RDialog
{
    Q_OBJECT

public:
    // The path is emptied now and written only on acceptance with an
    // existing view chosen. viewsDir ends with a separator.
    DlgSelectNcEmulation(QWidget *parent, const QStringList &viewFiles, const QString &viewsDir,
                         QString *path);

    QRadioButton *newButton() const { return m_new; }
    QRadioButton *oldButton() const { return m_old; }
    QListWidget *listWidget() const { return m_list; }
    QPushButton *okButton() const { return m_ok; }

public slots:
    void newSelection();
    void accept() override;

private:
    QString *m_path;
    QString m_viewsDir;
    QRadioButton *m_new = nullptr;
    QRadioButton *m_old = nullptr;
    QListWidget *m_list = nullptr;
    QPushButton *m_ok = nullptr;
};

// Shows the choice; true when an existing view was chosen (its path in
// viewFile). Quiet runs answer false without showing it.
bool chooseNetCdfEmulation(QWidget *parent, const QString &viewsDir, const QStringList &viewFiles,
                           QString &viewFile);

#endif

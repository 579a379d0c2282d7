/*
 * Asks whether to define a new view or open an existing view file, and returns the path of the
 * file. Touching the list switches the choice to the existing view, and accept turns the state of
 * the buttons into a result. A new view and a cancelled dialog both end as a rejection with an
 * empty path, so the caller cannot tell them apart.
 */
#include "dlgselectncemulation.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

DlgSelectNcEmulation::DlgSelectNcEmulation(QWidget *parent, const QStringList &viewFiles,
                                           const QString &viewsDir, QString *path)
    : RDialog(parent), m_path(path), m_viewsDir(viewsDir)
{
    setObjectName(QStringLiteral("DlgSelectNcEmulation"));
    resize(491, 316);
    setWindowTitle(tr("Open netCDF File"));
    auto *outer = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    m_new = new QRadioButton(tr("Define new view"), this);
    m_new->setObjectName(QStringLiteral("rbNew"));
    m_old = new QRadioButton(tr("Select existing view"), this);
    m_old->setObjectName(QStringLiteral("rbOld"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("listWidget"));
    QFont font = m_list->font();
    font.setPointSize(8);
    m_list->setFont(font);
    grid->addWidget(m_new, 0, 0);
    grid->addWidget(m_old, 0, 1);
    grid->addWidget(m_list, 1, 1);
    outer->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(tr("OK"), this);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setDefault(true);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setAutoDefault(false);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &DlgSelectNcEmulation::accept);
    connect(cancel, &QPushButton::clicked, this, &DlgSelectNcEmulation::reject);
    connect(m_list, &QListWidget::itemClicked, this, &DlgSelectNcEmulation::newSelection);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] {
        newSelection();
        accept();
    });

    m_list->addItems(viewFiles);
    // A current row from the start means that choosing the existing view without clicking the list
    // still yields a file. Setting it here sends no click, so the choice does not switch.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    if (m_path)
        m_path->clear();
    m_new->setChecked(true);
}

// The two radio buttons share a parent and exclude each other, so checking this one clears the
// other.
void DlgSelectNcEmulation::newSelection()
{
    m_old->setChecked(true);
}

void DlgSelectNcEmulation::accept()
{
    QListWidgetItem *item = m_list->currentItem();
    // An empty list has no current item, so OK then acts like a new view even with the other
    // button checked.
    if (m_new->isChecked() || !item) {
        reject();
        return;
    }
    if (m_old->isChecked()) {
        // Plain joining: "views/" and "a" give "views/a".
        if (m_path)
            *m_path = m_viewsDir + item->text();
        RDialog::accept();
    }
}

bool chooseNetCdfEmulation(QWidget *parent, const QString &viewsDir, const QStringList &viewFiles,
                           QString &viewFile)
{
    // The dialog's parent could be destroyed while exec runs its own event loop, taking the dialog
    // with it. The guarded pointer is then null, and deleting null does nothing.
    QPointer<DlgSelectNcEmulation> dialog = new DlgSelectNcEmulation(parent, viewFiles, viewsDir, &viewFile);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    delete dialog;
    return accepted && !viewFile.isEmpty();
}

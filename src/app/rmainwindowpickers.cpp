// The common pickers the main window shows for the views, the exports and
// the collection manager, and the result box whose Details open a file.

#include "rmainwindow.h"

#include "dlgmsgboxwithdetails.h"
#include "dlgmultismplselect.h"
#include "dlgmultistatselect.h"
#include "rdatawindow.h"
#include "rmapwindow.h"
#include "rview.h"
#include "dlgselectaxisvar.h"
#include "dlgselectitems.h"

// The dialog works on copies of index and reversed, so a cancel leaves the caller's values as they
// were. A confirmed choice must also be a valid row: with three names only 0 to 2 pass, and with
// an empty list the result is false.
bool RMainWindow::selectAxisVariable(const QString &title, const QStringList &names, int *index,
                                     bool *reversed)
{
    if (m_quiet || !index || !reversed)
        return false;
    int chosen = *index;
    bool reverse = *reversed;
    DlgSelectAxisVar dialog(this, title, names, &chosen, &reverse);
    if (dialog.exec() != QDialog::Accepted || chosen < 0 || chosen >= names.size())
        return false;
    *index = chosen;
    *reversed = reverse;
    return true;
}

void RMainWindow::showMessageWithDetailsFile(const QString &title, const QString &text,
                                             const QString &detailsPath)
{
    if (m_quiet)
        return;
    DlgMsgBoxWithDetails box(this, title, text, detailsPath, false);
    box.exec();
}

bool RMainWindow::selectExportItems(const QString &title, const QStringList &items,
                                    const QList<int> &ids, QList<int> *selection)
{
    if (!selection)
        return false;
    // A quiet run counts as confirmed: the selection the caller passed in stands, whereas
    // selectAxisVariable answers false in the same case.
    if (m_quiet)
        return true;
    // The picker rewrites its list at every change; the exports' choice
    // changes only when the user confirms.
    QList<int> picked = *selection;
    DlgSelectItems dialog(this, title, items, ids, &picked, -1);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *selection = picked;
    return true;
}

int RMainWindow::chooseMatchingSample(RDataWindow *window, const QVector<int> &points)
{
    RView *view = currentView();
    RMapWindow *map = view ? view->mapWindow() : nullptr;
    if (m_quiet || !window)
        return -1;
    // The dialog reports through this variable and the return code of exec is not looked at, so -1
    // reaches the caller unless the dialog has written something else.
    int result = -1;
    // Without a current view or map the dialog gets a null pointer for the station points.
    DlgMultiSmplSelect dialog(this, window, &window->buffers, points,
                              map ? &map->stationPoints() : nullptr, &result);
    dialog.exec();
    return result;
}

int RMainWindow::chooseMatchingStation(RMapWindow *map, const QVector<int> &entries)
{
    if (m_quiet || !map)
        return -1;
    // As in chooseMatchingSample, -1 stands for no choice, and the dialog answers through the
    // pointer.
    int result = -1;
    DlgMultiStatSelect dialog(this, map, entries, &result);
    dialog.exec();
    return result;
}

/*
 * Runs each parameter dialog on the stack under m_dialogParent and tells the caller whether it was
 * accepted. The caller's pointers are handed straight to the dialog, so nothing is copied back
 * here.
 */
#include "ranalysisdialoghost.h"

#include "dlgd3params.h"
#include "dlggeostrophyprms.h"

bool RAnalysisDialogHost::editD3Params(const QList<HUXVariable *> &variables, int *variableId,
                                       double *lonScale, double *latScale, double *depthScale)
{
    DlgD3Params dialog(m_dialogParent, variables, variableId, lonScale, latScale, depthScale);
    // exec() blocks until the dialog closes; any result other than Accepted gives false.
    return dialog.exec() == QDialog::Accepted;
}

bool RAnalysisDialogHost::editGeostrophyParams(RCollection *collection, int *referenceVar,
                                               double *referenceValue, double *distanceTolerance,
                                               double *equatorTolerance)
{
    DlgGeostrophyPrms dialog(m_dialogParent, collection, referenceVar, referenceValue,
                             distanceTolerance, equatorTolerance);
    return dialog.exec() == QDialog::Accepted;
}

#ifndef RANALYSISDIALOGHOST_H
#define RANALYSISDIALOGHOST_H

#include "ranalysishost.h"

class QWidget;

// The parameter dialogs of the analysis runs as the main window shows
// them: modal, over the given parent. The runs ask only outside quiet mode;
// a dialog that ends in any other way than Accepted stops its run.
class RAnalysisDialogHost : public RAnalysisHost
{
public:
    explicit RAnalysisDialogHost(QWidget *dialogParent) : m_dialogParent(dialogParent) {}

    bool editD3Params(const QList<HUXVariable *> &variables, int *variableId, double *lonScale,
                      double *latScale, double *depthScale) override;
    bool editGeostrophyParams(RCollection *collection, int *referenceVar, double *referenceValue,
                              double *distanceTolerance, double *equatorTolerance) override;

private:
    QWidget *m_dialogParent;
};

#endif

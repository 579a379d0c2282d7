// The Identify Key Variables command.

#include "rmainwindow.h"

#include "dlgidentifykeyvars.h"
#include "rcollection.h"
#include "rcollectionmanager.h"

void RMainWindow::identifyKeyVariables()
{
    RCollection *collection = currentCollection();
    if (!collection)
        return;
    bool derivedRemoved = false;
    DlgIdentifyKeyVars dialog(this, collection, &derivedRemoved);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The views drop what they showed of the removed derived variables.
    if (derivedRemoved && m_manager)
        m_manager->onDerivedVariablesChanged();
    redrawCanvas(true, 0);
}

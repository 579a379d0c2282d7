// Enabling of the actions by the application status.

#include "rmainwindow.h"

void RMainWindow::enableActionStatusChanged(AppStatus::ID stat)
{
    (void)stat;
}

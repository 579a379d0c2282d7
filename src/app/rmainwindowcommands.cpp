// Command files: the program's batch mode.

#include "rmainwindow.h"

void RMainWindow::onProcessCommandFile(QString cmdFilePath)
{
    // The command-file processor joins here.
    (void)cmdFilePath;
}

#ifndef EXPORTDIALOGPROMPTS_H
#define EXPORTDIALOGPROMPTS_H

#include <functional>

class QWidget;
class RCollection;
struct RExportPrompts;

// Fills the option prompts of the collection manager's exports with the
// export dialogs: the export file properties, the station-history export
// options and the WHP exchange stamp. collection gives the collection
// being exported when a dialog opens.
void installExportDialogs(RExportPrompts *prompts, QWidget *parent,
                          std::function<RCollection *()> collection);

#endif

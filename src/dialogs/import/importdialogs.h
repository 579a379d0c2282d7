#ifndef IMPORTDIALOGS_H
#define IMPORTDIALOGS_H

// Makes the meta-variable association and the import options the dialogs
// that interactive imports into the open collection show, and the layout
// and variable dialogs those of unusual spreadsheet files; called once at
// start-up.
void installImportDialogs();

#endif

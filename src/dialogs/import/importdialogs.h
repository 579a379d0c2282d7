#ifndef IMPORTDIALOGS_H
#define IMPORTDIALOGS_H

// Makes the meta-variable association and the import options the dialogs
// that interactive imports into the open collection show; called once at
// start-up.
void installImportDialogs();

#endif

#ifndef DLGDUPLICATERESULTS_H
#define DLGDUPLICATERESULTS_H

#include "dlgcheckresults.h"

// The outcome of a duplicate search and what to do next: view the list
// file, and (only when the opener passes a flag for it) inspect and edit
// the duplicates. OK writes the flags.
class DlgDuplicateResults : public DlgCheckResults
{
    Q_OBJECT

public:
    DlgDuplicateResults(QWidget *parent, const QString &text, bool *viewList, bool *inspect);
};

#endif

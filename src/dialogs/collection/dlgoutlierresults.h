#ifndef DLGOUTLIERRESULTS_H
#define DLGOUTLIERRESULTS_H

#include "dlgcheckresults.h"

// The outcome of an outlier check and what to do next: view the list
// file, and (only when the opener enables it) inspect and edit the
// outliers. OK writes both flags.
class DlgOutlierResults : public DlgCheckResults
{
    Q_OBJECT

public:
    DlgOutlierResults(QWidget *parent, const QString &text, bool *viewList, bool *inspect,
                      bool inspectEnabled);
};

#endif

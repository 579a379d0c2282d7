/*
 * Supplies the name, title and texts for the shared check-results form and enables the inspect
 * option exactly when its flag pointer is not null.
 */
#include "dlgduplicateresults.h"

DlgDuplicateResults::DlgDuplicateResults(QWidget *parent, const QString &text, bool *viewList,
                                         bool *inspect)
    : DlgCheckResults(parent, QStringLiteral("DlgDuplicateResults"),
                      tr("Identifying Duplicate Stations"), tr("View duplicate station list"),
                      tr("Inspect and edit duplicate stations"), text, viewList, inspect,
                      inspect != nullptr)
{
}

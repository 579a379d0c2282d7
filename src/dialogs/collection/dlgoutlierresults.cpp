/*
 * Supplies the outlier title and option texts to DlgCheckResults and passes the opener's flag
 * pointers on to that base class.
 */
#include "dlgoutlierresults.h"

DlgOutlierResults::DlgOutlierResults(QWidget *parent, const QString &text, bool *viewList,
                                     bool *inspect, bool inspectEnabled)
    : DlgCheckResults(parent, QStringLiteral("DlgOutlierResults"), tr("Identifying Outliers"),
                      tr("View outlier list"), tr("Inspect and edit outliers"), text, viewList,
                      inspect, inspectEnabled)
{
}

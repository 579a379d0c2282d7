#ifndef DLGMULTISTATSELECT_H
#define DLGMULTISTATSELECT_H

#include "dlgmatchpicker.h"

class RMapWindow;

// Chooses one of the stations the map draws on one screen position. The
// matches are indices into the map's list of shown stations.
class DlgMultiStatSelect : public DlgMatchPicker
{
    Q_OBJECT

public:
    DlgMultiStatSelect(QWidget *parent, RMapWindow *map, const QVector<int> &matches,
                       int *result);
};

#endif

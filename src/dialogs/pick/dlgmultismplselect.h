#ifndef DLGMULTISMPLSELECT_H
#define DLGMULTISMPLSELECT_H

#include "dlgmatchpicker.h"

class RDataWindow;
class RStationPointList;
class RWindowDataBuffer;

// Chooses one of the samples a data window draws on one screen position.
// The matches are point indices of the window's buffer; the map's station
// list turns a point's listed-station index into the station id.
class DlgMultiSmplSelect : public DlgMatchPicker
{
    Q_OBJECT

public:
    DlgMultiSmplSelect(QWidget *parent, RDataWindow *window, RWindowDataBuffer *buffer,
                       const QVector<int> &matches, const RStationPointList *stations,
                       int *result);
};

#endif

#ifndef RHISTOGRAMPAINTER_H
#define RHISTOGRAMPAINTER_H

#include <QRect>

class QPainter;
class RColorPalette;
class RHistogram;
class RHistogram2D;
class RPostScriptWriter;

// Draws the value histograms as stand-alone plots: each call places a
// temporary window on the painter's device, gives it axes, draws into it
// and into PostScript in the same pass, and destroys it again. The
// histograms live below the drawing layer and cannot draw themselves.
//
// Placement is in centimetres on the painter's device: the lengths and the
// lower-left corner of the axis rectangle. Colours are palette indices.
// Either the painter or the writer may be none. The result is the device
// rectangle the drawing touched (null when there was nothing to draw);
// outside printing and exporting the histogram's pageRect receives the same
// area in page points.
class RHistogramPainter
{
public:
    // Outlined bars with count and value axes. A histogram whose window
    // (an RWindowField) has a logarithmic or stretched axis is labelled in
    // that axis' data units and with its tick settings.
    static QRect paint(RHistogram &histogram, QPainter *painter, RPostScriptWriter *writer,
                       double xLength, double xOrigin, double yLength, double yOrigin,
                       double fontScale, int lineColor, int fillColor,
                       const RColorPalette *palette);
    // The tile counts as a shaded field in the window's axis ranges and
    // shape, empty tiles left blank, with a colour bar of the counts. The
    // histogram's window must be set.
    static QRect paint(RHistogram2D &histogram, QPainter *painter, RPostScriptWriter *writer,
                       double xLength, double xOrigin, double yLength, double yOrigin,
                       double fontScale, const RColorPalette *palette);
};

#endif

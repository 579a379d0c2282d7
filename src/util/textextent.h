#ifndef TEXTEXTENT_H
#define TEXTEXTENT_H

#include <QString>

// Extent in cm of a marked-up text at the given point size, without a
// painter: 0.6 of the size per character, the symbol codes "~#" and "~$"
// not counted and the script codes "~^" and "~_" taking back 2.25
// characters each, plus 0.1 cm; 1.25 of the size high. Label thinning and
// the layers below the drawing that keep texts apart share this estimate.
void estimateTextExtent(const QString &text, double points, double *width, double *height);

#endif

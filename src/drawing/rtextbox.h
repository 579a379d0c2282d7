#ifndef RTEXTBOX_H
#define RTEXTBOX_H

#include <QPolygon>
#include <QVector>

// The layout of one rich text: filled by the layout pass of the text engine,
// read by its drawing pass and by the caller (frames, backgrounds, hit
// outlines). Coordinates are pixels in the text's own frame, whose x axis
// runs along the text and whose y axis points down the page; the anchor is
// the origin. The caller owns the box; it lives across one layout pass and
// the drawing pass that follows it.
struct RTextBox
{
    double x[5] = {0, 0, 0, 0, 0}; // closed outline
    double y[5] = {0, 0, 0, 0, 0};
    double width = 0;       // advance of all characters plus the side margins
    double lineHeight = 0;  // 1.3 x the font height
    double fx = 0;          // horizontal alignment fraction: -0.5, -1 or 0
    double fy = 0;          // vertical alignment fraction: 0.5, 1 or 0
    double fontHeight = 0;  // height of the normal font at the drawing size
    double penX = 0;        // current pen x; after layout the first character's x
    double baseline = 0;    // y of the text baseline
    QPolygon outline;       // the five outline points, truncated toward zero
    QVector<double> charWidths; // advance of each drawn character, in order
};

#endif

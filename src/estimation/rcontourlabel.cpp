/*
 * Writes one placed contour label as a text annotation block, first turning its position back to
 * data coordinates when a projector is given.
 */
#include "rcontourlabel.h"

#include "numericcast.h"
#include "rpointprojection.h"

#include <climits>
#include <cmath>

namespace {

} // namespace

void RContourLabel::writeAnnotation(FILE *stream, const RPointProjection *projector) const
{
    double px = x;
    double py = y;
    if (projector)
        projector->unproject(px, py);
    // Font size and colour are doubles, but %d needs an int.
    std::fprintf(stream,
                 ":ANNOTATION\nText=%g\ncoordinates=1\nclip=1\niOrder=1\nisFixed=1\nx=%g\ny=%g\nptSize=%d\n"
                 "Orientation=%g\ntextAlign=0\ntextColor=%d\nbckgrdColor=-1\nframeColor=-1\nframeWidth=0\n",
                 level.value, px, py, saturatingTrunc(level.fontSize), angle, saturatingTrunc(level.labelColor));
}

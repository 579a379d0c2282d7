#include "rcontourlabel.h"

#include "rpointprojection.h"

#include <climits>
#include <cmath>

namespace {

// Truncation toward zero that stays defined for values no int holds (a
// damaged view document may carry any double as a font size or colour).
int truncated(double v)
{
    if (!(v == v))
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

} // namespace

void RContourLabel::writeAnnotation(FILE *stream, const RPointProjection *projector) const
{
    double px = x;
    double py = y;
    if (projector)
        projector->unproject(px, py);
    std::fprintf(stream,
                 ":ANNOTATION\nText=%g\ncoordinates=1\nclip=1\niOrder=1\nisFixed=1\nx=%g\ny=%g\nptSize=%d\n"
                 "Orientation=%g\ntextAlign=0\ntextColor=%d\nbckgrdColor=-1\nframeColor=-1\nframeWidth=0\n",
                 level.value, px, py, truncated(level.fontSize), angle, truncated(level.labelColor));
}

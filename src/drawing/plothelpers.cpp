// Stand-in until the plot helpers land.
#include "plothelpers.h"

double deviceFontScale(double ratio) { return ratio * 1.125; }

void estimateTextExtent(const QString &text, double points, double *width, double *height)
{
    *width = text.size() * (points / 28.35 * 0.6) + 0.1;
    *height = points / 28.35 * 1.25;
}

int polylineBand(const double *, const double *, int, double *, double *, double, double *,
                 double *)
{
    return 0;
}

void polylineBandPolygon(const double *, const double *, int, QPolygon *out, double, double *,
                         double *)
{
    out->clear();
}
